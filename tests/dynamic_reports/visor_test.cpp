// The viewer window's commands, chart and formula editor, and the demo's
// viewer on screen (SQLite).
#include "visor_motores.h"
#include "support/trabalho.h"

#include "app/demo_cubo.h"
#include "app/demo_dados.h"
#include "core/estado.h"
#include "dynamic_reports/cuboformula.h"
#include "dynamic_reports/grafico.h"
#include "platform/cubo/cubo.h"
#include "platform/cubo/cubo_exporta.h"
#include "platform/dialogos.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/dialogo_comum.h"
#include "shell/estado.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QApplication>
#include <QBarSet>
#include <QClipboard>
#include <QChart>
#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QChartView>
#include <QHelpEvent>
#include <QToolTip>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kadrel;
using namespace kadrel::cubo;
using namespace Qt::StringLiterals;

namespace {

class Visor : public teste::VisorMotores {
protected:
    // The first member's text of each row position of the cube.
    static QStringList linhas(Cubo& c)
    {
        QStringList r;
        for (const PosicaoEixo& p : c.PosicoesLinha())
            r << (p.Caminho.empty() ? u"Total"_s : c.TextoMembro(c.Linhas().Dimensao(0), p.Caminho[0]));
        return r;
    }
    static QStringList colunas(Cubo& c)
    {
        QStringList r;
        for (const PosicaoEixo& p : c.PosicoesColuna())
            r << (p.Caminho.empty() ? u"Total"_s : c.TextoMembro(c.Colunas().Dimensao(0), p.Caminho[0]));
        return r;
    }
    // Chooses an item of the context menu that the next call shows; -1 dismisses it.
    static void escolheNoMenu(int indice, QStringList* itens = nullptr)
    {
        VisorMotores::escolheNoMenu([indice](const QStringList&) { return indice; }, itens);
    }
    // Selects the first data cell of a fact view.
    static void selecionaFato(CUBOAPRESENTACAO& janela, const QString& fato)
    {
        Cubo& c = janela.ContourCubeX1->cubo();
        for (int k = 0; k < c.QtdeColunasDados(); ++k) {
            c.Seleciona(0, k);
            if (VisaoFato* v = c.VisaoFatoSelecionada(); v && v->Nome == fato) {
                janela.ContourCubeX1->SelecionaCelula(0, k);
                return;
            }
        }
        FAIL() << "fato sem coluna: " << fato.toStdString();
    }
    // The editor that "tbNew" opens gets `nome` (as it is at each opening), a caption and `formula`, then
    // OK; a name it refuses leaves it open, and it is given up.
    void respondeEditor(const QString& nome, const QString& formula)
    {
        dialogos.AoMostrarModal([&nome, formula](const QString& form) {
            if (form != u"CUBOFORMULA"_s)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                    e->eFieldName->setText(nome);
                    e->eCaption->setText(u"Novo"_s);
                    e->mFormula->setPlainText(formula);
                    e->bbOK->click();
                    if (e->isVisible())
                        e->bbCancel->click();
                }
        });
    }
    // A layout the cube refuses, stored as the only scenario and loaded from
    // its list: one box, the scenario's words with the cube's reason last.
    void abreCenarioRecusado(CUBOAPRESENTACAO& janela, const QByteArray& layout, const QString& motivo)
    {
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(janela.FormChamador, u"RECUSADO"_s, 1, layout);
        janela.ListaCenarios();
        dialogos.Limpa();
        clica(janela, u"cmd_abre_cenario"_s);
        janela.Grid_Cenarios->setCurrentCell(1, 0);
        janela.Grid_Cenarios_DblClick();
        ASSERT_EQ(textos().size(), 1);
        EXPECT_TRUE(textos()[0].startsWith(u"Não foi possível carregar o cenário."_s));
        EXPECT_TRUE(textos()[0].endsWith(u"\r\nArquivo inválido: "_s + motivo)) << textos()[0].left(300).toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(SQLite, Visor, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

namespace {

// The editor's refusal of a name in use, `outro` the name it is one with (both plain letters here).
QString JaExiste(const QString& digitado, const QString& outro)
{
    return u"Já existe um fato ou campo com o nome \""_s + digitado + u"\""_s
        + (digitado == outro ? QString() : u" (\""_s + outro + u"\", o mesmo nome escrito de outra forma)"_s)
        + u".\r\nEscolha outro nome para o novo fato."_s;
}

} // namespace

TEST_P(Visor, JanelaAbreComBarrasEEstadoInicial)
{
    auto janela = abre();
    EXPECT_EQ(janela->windowTitle(), u"Visualização de relatórios dinâmicos"_s);
    QStringList chaves;
    for (QAction* a : janela->GridToolBar->actions())
        chaves << (a->isSeparator() ? u"-"_s : a->objectName());
    EXPECT_EQ(chaves.join(u' '),
              u"tbSwap tbCollapse tbExpand tbPercentRows - tbSortRows tbSortCols tbScale - tbHTML tbExcel tbCSV tbPDF - "
              u"tbPrint tbHFilter tbFilterClk tbWrap tbTreeMode cmd_salva cmd_abre - cmd_salva_cenario cmd_abre_cenario"_s);
    EXPECT_EQ(janela->Botao(u"tbCollapse"_s)->toolTip(), u"Fechar \"nó\" de linhas e colunas"_s);
    EXPECT_TRUE(janela->Botao(u"tbWrap"_s)->isChecked());
    EXPECT_TRUE(janela->Botao(u"tbHFilter"_s)->isChecked());
    EXPECT_FALSE(janela->Botao(u"tbHFilter"_s)->isEnabled());
    EXPECT_FALSE(janela->Botao(u"tbFilterClk"_s)->isEnabled());
    EXPECT_FALSE(janela->Botao(u"cmd_abre_cenario"_s)->isEnabled());
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: PADRÃO"_s);
    EXPECT_EQ(janela->FormulaText->text(), u"FormulaText"_s);
    EXPECT_EQ(janela->Consultar->Filter, u"Arquivos de Consulta Salvos|*.zlt"_s);
    EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
    EXPECT_FALSE(janela->FRM_FILTRO->isVisibleTo(janela.get()));
    EXPECT_FALSE(janela->Chart1->isVisibleTo(janela.get()));
    EXPECT_FALSE(janela->Chart2->isVisibleTo(janela.get()));
    EXPECT_EQ(janela->GraficoAtual, janela->Chart1);
}

TEST_P(Visor, CadaComandoDaBarraDaGrade)
{
    auto janela = abre();
    Cubo& c = janela->ContourCubeX1->cubo();
    EXPECT_EQ(linhas(c), (QStringList{u"F1"_s, u"F2"_s, u"Total"_s}));

    clica(*janela, u"tbSwap"_s);
    EXPECT_TRUE(c.Troca());
    clica(*janela, u"tbSwap"_s);
    EXPECT_FALSE(c.Troca());

    c.MoveDimensao(u"Produto"_s, NasLinhas);
    clica(*janela, u"tbExpand"_s);
    EXPECT_EQ(c.Linhas().ProfundidadeExpandida(), 1);
    clica(*janela, u"tbCollapse"_s);
    EXPECT_EQ(c.Linhas().ProfundidadeExpandida(), 0);
    clica(*janela, u"tbExpand"_s);
    c.MoveDimensao(u"Produto"_s, NasColunas);

    clica(*janela, u"tbTreeMode"_s);
    EXPECT_TRUE(c.Linhas().ModoArvore() && c.Colunas().ModoArvore());
    clica(*janela, u"tbTreeMode"_s);
    EXPECT_FALSE(c.Linhas().ModoArvore() || c.Colunas().ModoArvore());

    // The load leaves the wrap off while the button shows down.
    EXPECT_FALSE(c.Quebra());
    clica(*janela, u"tbWrap"_s);
    EXPECT_FALSE(c.Quebra());
    clica(*janela, u"tbWrap"_s);
    EXPECT_TRUE(c.Quebra());

    // Sorts at the selected cell; the descending switch is left as it is.
    // Products come in descending order (B, A).
    c.DefineDecrescente(true);
    janela->ContourCubeX1->SelecionaCelula(1, 2);   // F2, product A, Valor
    clica(*janela, u"tbSortRows"_s);
    EXPECT_EQ(linhas(c).mid(0, 2), (QStringList{u"F2"_s, u"F1"_s}));
    janela->ContourCubeX1->SelecionaCelula(0, 2);   // F2 now first
    clica(*janela, u"tbSortCols"_s);
    EXPECT_EQ(colunas(c).mid(0, 2), (QStringList{u"A"_s, u"B"_s}));
    clica(*janela, u"tbSortRows"_s);   // released: only the rows' sort goes
    EXPECT_EQ(linhas(c).mid(0, 2), (QStringList{u"F1"_s, u"F2"_s}));
    EXPECT_EQ(colunas(c).mid(0, 2), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_TRUE(c.Decrescente());
    clica(*janela, u"tbSortCols"_s);
    EXPECT_EQ(colunas(c).mid(0, 2), (QStringList{u"B"_s, u"A"_s}));

    // The scale and its items run nothing.
    const std::string antes = grade(*janela);
    clica(*janela, u"tbScale"_s);
    for (QAction* a : janela->Botao(u"tbScale"_s)->menu()->actions())
        a->trigger();
    EXPECT_EQ(grade(*janela), antes);
    EXPECT_EQ(janela->Botao(u"tbScale"_s)->menu()->actions().size(), 4);

    // Print: the description stands in for the title only meanwhile.
    janela->TxtDsRelatorio->setText(u"Relatório do mês"_s);
    clica(*janela, u"tbPrint"_s);
    EXPECT_EQ(c.TituloRelatorio().Texto, u"Vendas"_s);
    EXPECT_EQ(c.Impressao().MargemEsquerda, 10);
    EXPECT_EQ(c.Impressao().MargemInferior, 10);
    EXPECT_TRUE(c.Impressao().AjustaLargura);
    EXPECT_TRUE(janela->isEnabled());
}

TEST_P(Visor, PercentuaisDoTotal)
{
    auto janela = abre();
    Cubo& c = janela->ContourCubeX1->cubo();
    const int fatos = c.QtdeFatos();
    clica(*janela, u"tbPercentRows"_s);
    EXPECT_EQ(c.QtdeFatos(), fatos);
    EXPECT_TRUE(c.VisaoDeFato(u"PERCENTTOTOTALVALOR"_s).Visivel);
    EXPECT_TRUE(c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s).Visivel);
    clica(*janela, u"tbPercentRows"_s);
    EXPECT_FALSE(c.VisaoDeFato(u"PERCENTTOTOTALVALOR"_s).Visivel);
    EXPECT_FALSE(c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s).Visivel);
    EXPECT_TRUE(c.Atualizacao());

    // A missing one is made, once; another letter case counts as existing.
    c.ExcluiFato(u"PERCENTTOTOTALQTDE"_s);
    c.ExcluiFato(u"PERCENTTOTOTALVALOR"_s);
    c.AdicionaFatoCalculado(u"PercentToTotalValor"_s, u"PercentsToTotal(Valor)"_s);
    clica(*janela, u"tbPercentRows"_s);
    ASSERT_NE(c.FatoPorNome(u"PERCENTTOTOTALQTDE"_s), nullptr);
    EXPECT_EQ(c.FatoPorNome(u"PERCENTTOTOTALVALOR"_s), nullptr);
    const Fato& f = *c.FatoPorNome(u"PERCENTTOTOTALQTDE"_s);
    EXPECT_EQ(f.Formula, u"PercentsToTotal({Qtde})"_s);
    EXPECT_TRUE(f.ChaveExtra);
    const VisaoFato& v = c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s);
    EXPECT_EQ(v.Legenda, u"% Qtde"_s);
    EXPECT_EQ(v.Formato, u"#####0.00%"_s);
    EXPECT_EQ(v.Cor, 0xFF0000u);
    EXPECT_TRUE(c.VisaoDeFato(u"PercentToTotalValor"_s).Visivel);
    EXPECT_NEAR(*c.Valor(u"PERCENTTOTOTALQTDE"_s, {0}, {}), 3.0 / 11, 1e-12);
    const int depois = c.QtdeFatos();
    clica(*janela, u"tbPercentRows"_s);
    clica(*janela, u"tbPercentRows"_s);
    EXPECT_EQ(c.QtdeFatos(), depois);
    EXPECT_TRUE(c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s).Visivel);

    // With a name-only list (a cube file opened) nothing changes.
    janela->RecarregaFatosEstaticos();
    clica(*janela, u"tbPercentRows"_s);
    EXPECT_EQ(c.QtdeFatos(), depois);
    EXPECT_TRUE(c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s).Visivel);
    EXPECT_TRUE(c.Atualizacao());
}

TEST_P(Visor, OrdenacaoPeloMenuDaColuna)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    janela->ContourCubeX1->SelecionaCelula(0, 0);   // F1, product B, Valor: B 20, A 10
    struct Caso {
        int item;   // index in the menu
        QStringList colunas;
        bool decrescente;
        int ordem;
    } casos[] = {{0, {u"A"_s, u"B"_s}, false, 1}, {1, {u"B"_s, u"A"_s}, true, 2}, {0, {u"A"_s, u"B"_s}, false, 1},
                 {2, {u"B"_s, u"A"_s}, false, 0}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.item);
        QStringList itens;
        bool habilitada = true;
        escolheNoMenu(k.item, &itens);
        QTimer::singleShot(0, [&] { habilitada = janela->isEnabled(); });
        janela->ContourCubeX1_BotaoMouse(2);
        EXPECT_EQ(itens, (QStringList{u"Ordernar (Crescente) valores pela coluna Valor"_s,
                                      u"Ordernar (Decrescente) valores pela coluna Valor"_s, u"Remover Ordenação"_s}));
        EXPECT_EQ(colunas(c).mid(0, 2), k.colunas);
        EXPECT_EQ(c.Decrescente(), k.decrescente);
        EXPECT_EQ(janela->OrdemColuna, k.ordem);
        EXPECT_TRUE(janela->isEnabled());
        EXPECT_EQ(estadoShell().MenuContexto, 0u);
    }
    // Dismissed, or another button: nothing.
    escolheNoMenu(-1);
    janela->ContourCubeX1_BotaoMouse(2);
    janela->ContourCubeX1_BotaoMouse(1);
    EXPECT_EQ(janela->OrdemColuna, 0);
    // A sort refused (a column the grid lacks) leaves the direction and the choice as they were.
    c.Seleciona(0, 99);
    EXPECT_THROW(janela->OrdenaPorColuna(2), Erro);
    EXPECT_FALSE(c.Decrescente());
    EXPECT_EQ(janela->OrdemColuna, 0);
}

TEST_P(Visor, DetalhamentoMostraAsVisualizacoesDisponiveis)
{
    auto janela = abre();
    const QString lista = u"Visualizações disponíveis: \r\nDuplicata: Filial,NumeroDuplicata,Parcela\r\n"
                          u"Produtos: CodigoProduto\r\nCupomFiscal: Filial,DataVenda,NumeroCupomFiscal,Caixa"_s;
    struct Caso {
        QStringList campos;
        bool mostra;
    } casos[] = {
        {{u"CD_FILIAL"_s, u"NR_DP"_s, u"PARC"_s}, false}, {{u"CD_PROD"_s}, false},
        {{u"CD_FILIAL"_s, u"DT_VD"_s, u"NR_ECF"_s, u"CD_CX"_s}, false}, {{u"CD_FILIAL"_s, u"DT_VD"_s}, true},
        {{u"cd_prod"_s}, true}, {{}, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.campos.join(u'|').toStdString());
        dialogos.Limpa();
        std::vector<MembroCaminho> membros;
        for (const QString& campo : k.campos)
            membros.push_back({u"D"_s, campo, 1, u"1"_s});
        janela->ContourCubeX1_Detalhamento(membros);
        EXPECT_EQ(textos(), k.mostra ? QStringList{lista} : QStringList{});
    }
    // A double-click on a cell of the cube: "|FILIAL|PROD".
    dialogos.Limpa();
    janela->show();
    const QModelIndex celula = janela->ContourCubeX1->modelo()->index(3, 1);
    emit janela->ContourCubeX1->tabela()->doubleClicked(celula);
    EXPECT_EQ(textos(), QStringList{lista});
    EXPECT_EQ(dialogos.Caixas().value(0).icone, Icone::Informacao);
}

TEST_P(Visor, ExportacoesEArquivosDeCubo)
{
    auto janela = abre();
    Cubo& c = janela->ContourCubeX1->cubo();
    const QString pasta = pastas.unidadeC();
    QDir().mkpath(pasta);
    // Cancelled: nothing written, nothing said.
    for (const QString& chave : {u"tbHTML"_s, u"tbExcel"_s, u"tbCSV"_s, u"tbPDF"_s}) {
        dialogos.RespondeModal(u"Consultar"_s, QString());
        clica(*janela, chave);
    }
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(dialogos.FormsMostrados().size(), 4);

    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas"_s);
    clica(*janela, u"tbCSV"_s);
    QFile csv(pasta + u"/vendas.csv"_s);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), ExportaCsv(c));
    EXPECT_EQ(janela->Consultar->Filter, u"Arquivos CSV|*.csv"_s);
    EXPECT_EQ(janela->Consultar->DefaultExt, u"csv"_s);
    EXPECT_EQ(janela->Consultar->DialogTitle, u"Salvar como"_s);
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas.xls"_s);
    clica(*janela, u"tbExcel"_s);
    EXPECT_TRUE(QFile::exists(pasta + u"/vendas.xlsx"_s));
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas.pdf"_s);
    clica(*janela, u"tbPDF"_s);
    EXPECT_TRUE(QFile::exists(pasta + u"/vendas.pdf"_s));
    // Each export names the file it wrote.
    EXPECT_EQ(textos(),
              (QStringList{u"Arquivo gerado com sucesso!\r\n"_s + pasta + u"/vendas.csv"_s,
                           u"Arquivo gerado com sucesso!\r\n"_s + pasta + u"/vendas.xlsx"_s,
                           u"Arquivo gerado com sucesso!\r\n"_s + pasta + u"/vendas.pdf"_s}));
    // "Não" to replacing a file writes nothing and says nothing more.
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas.csv"_s);
    dialogos.Responde(respostas::Nao);
    clica(*janela, u"tbCSV"_s);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_FALSE(textos()[0].startsWith(u"Arquivo gerado"_s)) << textos()[0].toStdString();

    // A failed export says so and leaves no file.
    dialogos.Limpa();
    QFile bloqueio(pasta + u"/bloqueio"_s);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/bloqueio/vendas.html"_s);
    clica(*janela, u"tbHTML"_s);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].startsWith(u"Não foi possível exportar o relatório para"_s)) << textos()[0].toStdString();
    EXPECT_TRUE(textos()[0].endsWith(u"  Exportação não efetuada."_s));

    // The cube's own files keep the last export's filter.
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, QString());
    clica(*janela, u"cmd_salva"_s);
    EXPECT_EQ(janela->Consultar->DialogTitle, u"Salvar consulta para arquivo"_s);
    EXPECT_EQ(janela->Consultar->Filter, u"Arquivos HTML|*.html"_s);
    EXPECT_EQ(janela->Consultar->DefaultExt, u"html"_s);
    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas.zlt"_s);
    clica(*janela, u"cmd_salva"_s);
    ASSERT_TRUE(QFile::exists(pasta + u"/vendas.zlt"_s));

    CUBOAPRESENTACAO vazia;
    dialogos.Limpa();
    clica(vazia, u"cmd_salva"_s);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    ASSERT_EQ(dialogos.Caixas().size(), 1);
    EXPECT_EQ(dialogos.Caixas()[0].titulo, u"Consulta"_s);
    EXPECT_EQ(dialogos.Caixas()[0].texto, u"É necessário realizar uma consulta primeiro"_s);

    dialogos.RespondeModal(u"Consultar"_s, pasta + u"/vendas.zlt"_s);
    clica(vazia, u"cmd_abre"_s);
    EXPECT_EQ(vazia.Consultar->DialogTitle, u"Abrir Consulta Pré-salva"_s);
    EXPECT_EQ(grade(vazia), grade(*janela));
    EXPECT_EQ(vazia.CamposApresentacao.size(), 3u);   // Valor, Qtde and the spare
    EXPECT_EQ(vazia.CamposApresentacao.back().DsCampo, QString());
}

TEST_P(Visor, FatosCalculadosEBarraDeFormula)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();

    // Cancelled: nothing added.
    const int fatos = c.QtdeFatos();
    clica(*janela, u"tbNew"_s);
    EXPECT_EQ(c.QtdeFatos(), fatos);
    EXPECT_TRUE(estadoDinamico().CamposCubo.empty());

    dialogos.AoMostrarModal([](const QString& nome) {
        if (nome != u"CUBOFORMULA"_s)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                EXPECT_EQ(e->eFieldName->text(), u"NovoFato"_s);
                EXPECT_EQ(e->eCaption->text(), u"NovoFatoDescrição"_s);
                EXPECT_EQ(e->lstAvailFields->count(), 2);
                e->eFieldName->setText(u"Dobro"_s);
                e->eCaption->setText(u"Valor em dobro"_s);
                e->mFormula->setPlainText(u"Valor*2"_s);
                e->bbOK->click();
            }
    });
    clica(*janela, u"tbNew"_s);
    ASSERT_NE(c.FatoPorNome(u"Dobro"_s), nullptr);
    EXPECT_TRUE(c.FatoPorNome(u"Dobro"_s)->ChaveExtra);
    const VisaoFato& v = c.VisaoDeFato(u"Dobro"_s);
    EXPECT_EQ(v.Legenda, u"Valor em dobro"_s);
    EXPECT_TRUE(v.Visivel && v.Negrito);
    EXPECT_EQ(v.Cor, 0x0000FFu);
    EXPECT_EQ(c.Valor(u"Dobro"_s, {}, {}), 84);

    // Selecting facts: the formula and the delete button.
    selecionaFato(*janela, u"Valor"_s);
    EXPECT_EQ(janela->FormulaText->text(), QString());
    EXPECT_FALSE(janela->Botao(u"tbDelete"_s)->isEnabled());
    clica(*janela, u"tbDelete"_s);
    EXPECT_NE(c.FatoPorNome(u"Valor"_s), nullptr);
    selecionaFato(*janela, u"Dobro"_s);
    EXPECT_EQ(janela->FormulaText->text(), u"Valor*2"_s);
    EXPECT_TRUE(janela->Botao(u"tbDelete"_s)->isEnabled());

    // Enter: a refused formula is put back silently; a good one stays.
    janela->FormulaText->setText(u"Valor*"_s);
    QTest::keyClick(janela->FormulaText, Qt::Key_Return);
    EXPECT_EQ(janela->FormulaText->text(), u"Valor*2"_s);
    EXPECT_EQ(c.FatoPorNome(u"Dobro"_s)->Formula, u"Valor*2"_s);
    janela->FormulaText->setText(u"Valor*3"_s);
    QTest::keyClick(janela->FormulaText, Qt::Key_Return);
    EXPECT_EQ(c.Valor(u"Dobro"_s, {}, {}), 126);
    EXPECT_TRUE(textos().isEmpty());

    // A fact another formula uses is not deleted, and the user is told which: its cube's file would be
    // refused, that formula naming a fact of none.
    c.AdicionaFatoCalculado(u"Quadruplo"_s, u"Dobro * 2"_s);
    selecionaFato(*janela, u"Dobro"_s);
    clica(*janela, u"tbDelete"_s);
    EXPECT_EQ(textos(), QStringList{u"O fato Dobro é usado na fórmula do fato Quadruplo."_s});
    EXPECT_NE(c.FatoPorNome(u"Dobro"_s), nullptr);
    Cubo copia;
    EXPECT_NO_THROW(copia.DeBytesCubo(c.BytesCubo()));
    c.ExcluiFato(u"Quadruplo"_s);
    dialogos.Limpa();
    clica(*janela, u"tbDelete"_s);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(c.FatoPorNome(u"Dobro"_s), nullptr);
}

TEST_P(Visor, FormulaQueChegaAoProprioFatoERecusadaNoEditorENaBarra)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    c.AdicionaFatoCalculado(u"A"_s, u"B * 2"_s);
    const int fatos = c.QtdeFatos();
    struct Caso { QString nome, formula; } casos[] = {{u"Dobro"_s, u"Dobro + Dobro"_s}, {u"B"_s, u"A + 1"_s}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formula.toStdString());
        dialogos.Limpa();
        bool aberto = false;
        dialogos.AoMostrarModal([&](const QString& nome) {
            if (nome != u"CUBOFORMULA"_s)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                    e->eFieldName->setText(k.nome);
                    e->eCaption->setText(k.nome);
                    e->mFormula->setPlainText(k.formula);
                    e->bbOK->click();
                    aberto = e->ModalResult == 0 && !e->bbOK->isEnabled();
                }
        });
        clica(*janela, u"tbNew"_s);
        EXPECT_TRUE(aberto);
        EXPECT_EQ(textos(), QStringList{u"Invalid fields used in formula"_s});
        EXPECT_EQ(c.QtdeFatos(), fatos);
    }
    dialogos.AoMostrarModal({});

    // The formula bar: put back, with the same message.
    dialogos.Limpa();
    c.AdicionaFatoCalculado(u"Dobro"_s, u"Valor*2"_s);
    selecionaFato(*janela, u"Dobro"_s);
    janela->FormulaText->setText(u"dobro * 2"_s);
    QTest::keyClick(janela->FormulaText, Qt::Key_Return);
    EXPECT_EQ(janela->FormulaText->text(), u"Valor*2"_s);
    EXPECT_EQ(c.FatoPorNome(u"Dobro"_s)->Formula, u"Valor*2"_s);
    EXPECT_EQ(textos(), QStringList{u"Invalid fields used in formula"_s});
    EXPECT_EQ(c.Valor(u"Dobro"_s, {}, {}), 84);
}

// A new fact named as a fact or a field of the data (in any case) is refused
// with a message naming it; the fact of that name keeps its formula and look.
TEST_P(Visor, NovoFatoComNomeEmUsoERecusado)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    struct Novo {
        QString nome, legenda, formula;
    };
    Novo novo;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome != u"CUBOFORMULA"_s)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                e->eFieldName->setText(novo.nome);
                e->eCaption->setText(novo.legenda);
                e->mFormula->setPlainText(novo.formula);
                e->bbOK->click();
            }
    });
    novo = {u"NovoFato"_s, u"Dobro"_s, u"Valor*2"_s};
    clica(*janela, u"tbNew"_s);
    ASSERT_NE(c.FatoPorNome(u"NovoFato"_s), nullptr);
    EXPECT_TRUE(textos().isEmpty());
    const std::string antes = grade(*janela);
    const int fatos = c.QtdeFatos();
    const struct {
        Novo novo;
        QString emUso;
    } casos[] = {
        {{u"NovoFato"_s, u"Triplo"_s, u"Valor*3"_s}, u"NovoFato"_s},
        {{u"Valor"_s, u"Margem"_s, u"Qtde*2"_s}, u"Valor"_s},
        {{u" qtde"_s, u"Margem"_s, u"Valor*2"_s}, u"Qtde"_s},
        {{u"PRODUTO"_s, u"Margem"_s, u"Valor*2"_s}, u"Produto"_s}, // a field of the data, a dimension's
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.novo.nome.toStdString());
        dialogos.Limpa();
        novo = caso.novo;
        clica(*janela, u"tbNew"_s);
        EXPECT_EQ(textos(), QStringList{JaExiste(caso.novo.nome, caso.emUso)});
        EXPECT_EQ(c.QtdeFatos(), fatos);
        EXPECT_EQ(c.FatoPorNome(u"NovoFato"_s)->Formula, u"Valor*2"_s);
        EXPECT_EQ(c.VisaoDeFato(u"NovoFato"_s).Legenda, u"Dobro"_s);
        EXPECT_EQ(c.VisaoDeFato(u"Valor"_s).Cor, std::nullopt);
        EXPECT_FALSE(c.VisaoDeFato(u"Valor"_s).Negrito);
        EXPECT_EQ(grade(*janela), antes);
    }
    dialogos.AoMostrarModal({});
}

// A taken name is refused while the editor is open: the message comes over
// it, the name is selected for another, and the formula stays to be sent.
TEST_P(Visor, NomeEmUsoRecusadoComOEditorAbertoEAFormulaGuardada)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    const int fatos = c.QtdeFatos();
    bool abertoDepoisDaRecusa = false, modalDepoisDaRecusa = true;
    QString formulaDepoisDaRecusa, selecionado;
    QStringList textosComOEditor;
    dialogos.AoMostrarModal([&](const QString& nome) {
        if (nome != u"CUBOFORMULA"_s)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                e->show();
                e->eFieldName->setText(u"qtde "_s);
                e->eCaption->setText(u"Triplo da quantidade"_s);
                e->mFormula->setPlainText(u"Qtde*3"_s);
                e->bbOK->click();
                textosComOEditor = textos();
                abertoDepoisDaRecusa = e->isVisible();
                modalDepoisDaRecusa = e->ModalResult != 0;
                formulaDepoisDaRecusa = e->mFormula->toPlainText();
                selecionado = e->eFieldName->selectedText();
                e->eFieldName->setText(u"Triplo"_s);
                e->bbOK->click();
            }
    });
    clica(*janela, u"tbNew"_s);
    dialogos.AoMostrarModal({});
    EXPECT_EQ(textosComOEditor, QStringList{JaExiste(u"qtde "_s, u"Qtde"_s)});
    EXPECT_TRUE(abertoDepoisDaRecusa);
    EXPECT_FALSE(modalDepoisDaRecusa);
    EXPECT_EQ(formulaDepoisDaRecusa, u"Qtde*3"_s);
    EXPECT_EQ(selecionado, u"qtde "_s);
    EXPECT_EQ(textos().size(), 1);
    EXPECT_EQ(c.QtdeFatos(), fatos + 1);
    EXPECT_EQ(c.FatoPorNome(u"Triplo"_s)->Formula, u"Qtde*3"_s);
    EXPECT_EQ(c.VisaoDeFato(u"Triplo"_s).Legenda, u"Triplo da quantidade"_s);
    EXPECT_EQ(c.Valor(u"Triplo"_s, {}, {}), 33);
}

// With a caller's date, the editor refuses each of its levels' names as a new fact's (in any case), with
// the reason "Abrir" would give for a file holding it; nothing is added, and what "Salvar" writes opens.
TEST_P(Visor, NovoFatoComONomeDeUmNivelDaDataRecusadoComoOArquivoORecusaria)
{
    auto janela = abre(u"PDV_RESUMO_FILIAL"_s,
                       {campo(1, u"FILIAL"_s, u"Filial"_s), campo(2, u"DATA"_s, u"Dia"_s),
                        campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s)});
    janela->show();
    ASSERT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    Cubo& c = janela->ContourCubeX1->cubo();
    QString nome;
    respondeEditor(nome, u"Valor*2"_s);
    const int fatos = c.QtdeFatos();
    const QString porque = u": "_s + ChavesDosNomes::Motivo();
    const struct {
        QString nome, nivel, de;
    } casos[] = {
        {u"AnoDia"_s, u"AnoDia"_s, u"ano"_s},
        {u"anodia"_s, u"AnoDia"_s, u"ano"_s},
        {u"MesDia"_s, u"MesDia"_s, u"mês"_s},
        {u"DIASEMANADIA"_s, u"DiaSemanaDia"_s, u"dia da semana"_s},
        {u"TrimestreDia"_s, u"TrimestreDia"_s, u"trimestre"_s},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome.toStdString());
        dialogos.Limpa();
        nome = caso.nome;
        clica(*janela, u"tbNew"_s);
        // Where both read alike, where each comes from.
        const QString origem = caso.nome == caso.nivel ? u" (calculado)"_s : QString();
        const QString origemNivel = caso.nome == caso.nivel ? u" (nível "_s + caso.de + u" da data \"Dia\")"_s
                                                            : QString();
        EXPECT_EQ(textos(),
                  QStringList{u"O nome do novo fato não pode ser usado: o fato \""_s + caso.nome + u"\""_s + origem
                              + u" tem o nome da dimensão \""_s + caso.nivel + u"\""_s + origemNivel + porque});
        EXPECT_EQ(c.QtdeFatos(), fatos);
        EXPECT_EQ(c.FalhaDosNomes(), QString());
    }
    // A name of no level goes in, and the cube saved opens.
    dialogos.Limpa();
    nome = u"AnoDiaDobro"_s;
    clica(*janela, u"tbNew"_s);
    dialogos.AoMostrarModal({});
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(c.QtdeFatos(), fatos + 1);
    Cubo aberto;
    EXPECT_NO_THROW(aberto.DeBytesCubo(c.BytesCubo()));
}

// "Salvar" runs the load's checks on the bytes it writes: a cube that "Abrir" would refuse (here a
// calculated fact of a date level's name, added by the engine past the viewer's checks) is refused with
// the load's reason before any question, and no file is written; one that opens is written and opens.
TEST_P(Visor, SalvarRecusaOCuboQueAbrirRecusariaSemGravarNada)
{
    auto janela = abre(u"PDV_RESUMO_FILIAL"_s,
                       {campo(1, u"FILIAL"_s, u"Filial"_s), campo(2, u"DATA"_s, u"Dia"_s),
                        campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s)});
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    const QString pasta = pastas.unidadeC();
    QDir().mkpath(pasta);
    const QString arquivo = pasta + u"/dia.zlt"_s;
    c.AdicionaFatoCalculado(u"AnoDia"_s, u"Valor*2"_s);
    const QString motivo = c.FalhaDosNomes();
    ASSERT_FALSE(motivo.isEmpty());
    Cubo prova;
    try {
        prova.DeBytesCubo(c.BytesCubo());
        ADD_FAILURE() << "aberto";
    } catch (const Erro& e) {
        EXPECT_EQ(e.descricao(), u"Arquivo inválido: "_s + motivo);
    }
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(*janela, u"cmd_salva"_s);
    EXPECT_EQ(textos(),
              QStringList{u"Não foi possível salvar a consulta: ela não poderia ser aberta depois.\r\n"
                          u"Arquivo inválido: "_s
                          + motivo});
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_TRUE(QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());

    c.ExcluiFato(u"AnoDia"_s);
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(*janela, u"cmd_salva"_s);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    ASSERT_TRUE(QFile::exists(arquivo));
    CUBOAPRESENTACAO outra;
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(outra, u"cmd_abre"_s);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(grade(outra), grade(*janela));
}

// The editor's refusal names both names, the one in use beside the one typed, what tells them apart as
// codes: a fullwidth name, a Kelvin sign, a syllable in its letters.
TEST_P(Visor, NomeEmUsoNoEditorNomeiaOsDois)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    c.AdicionaFatoCalculado(u"Key"_s, u"Valor*2"_s);
    c.AdicionaFatoCalculado(u"\uAC00"_s, u"Valor*3"_s);
    QString nome;
    respondeEditor(nome, u"Valor*4"_s);
    const int fatos = c.QtdeFatos();
    const struct {
        QString nome, mensagem;
    } casos[] = {
        {u"\uFF36\uFF41\uFF4C\uFF4F\uFF52"_s,
         u"Já existe um fato ou campo com o nome \"<U+FF36><U+FF41><U+FF4C><U+FF4F><U+FF52>\" (\"Valor\", o mesmo "
         u"nome escrito de outra forma).\r\nEscolha outro nome para o novo fato."_s},
        {u"\u212Aey"_s,
         u"Já existe um fato ou campo com o nome \"<U+212A>ey\" (\"Key\", o mesmo nome escrito de outra "
         u"forma).\r\nEscolha outro nome para o novo fato."_s},
        {u"\u1100\u1161"_s,
         u"Já existe um fato ou campo com o nome \"<U+1100><U+1161>\" (\"<U+AC00>\", o mesmo nome "
         u"escrito de outra forma).\r\nEscolha outro nome para o novo fato."_s},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        dialogos.Limpa();
        nome = caso.nome;
        clica(*janela, u"tbNew"_s);
        EXPECT_EQ(textos(), QStringList{caso.mensagem});
        EXPECT_EQ(c.QtdeFatos(), fatos);
    }
    dialogos.AoMostrarModal({});
}

// A formula nested too deep: put back in the bar, refused by the editor's check,
// and a cube's file holding one is refused with the viewer as it was.
TEST_P(Visor, FormulaAninhadaDemaisRecusadaNaBarraNoEditorENoArquivo)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    c.AdicionaFatoCalculado(u"Dobro"_s, u"Valor*2"_s);
    selecionaFato(*janela, u"Dobro"_s);
    janela->FormulaText->setText(QString(30000, u'('));
    QTest::keyClick(janela->FormulaText, Qt::Key_Return);
    EXPECT_EQ(janela->FormulaText->text(), u"Valor*2"_s);
    EXPECT_EQ(c.Valor(u"Dobro"_s, {}, {}), 84);

    const int fatos = c.QtdeFatos();
    dialogos.AoMostrarModal([](const QString& nome) {
        if (nome != u"CUBOFORMULA"_s)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                e->mFormula->setPlainText(QString(30000, u'(') + u"Valor"_s + QString(30000, u')'));
                e->bbOK->click();
            }
    });
    clica(*janela, u"tbNew"_s);
    dialogos.AoMostrarModal({});
    EXPECT_EQ(textos(), QStringList{u"Syntax error"_s});
    EXPECT_EQ(c.QtdeFatos(), fatos);

    // A cube's file whose calculated fact is 40,000 parentheses deep.
    Cubo fundo;
    fundo.DeBytesCubo(c.BytesCubo());
    fundo.AdicionaFatoCalculado(u"Fundo"_s, u"Valor*3"_s);
    fundo.FatoPorNome(u"Fundo"_s)->Formula = QString(40000, u'(') + u"Valor"_s + QString(40000, u')');
    const QString arquivo = pastas.unidadeC() + u"/fundo.zlt"_s;
    QDir().mkpath(pastas.unidadeC());
    fundo.Salva(arquivo);
    const std::string antes = grade(*janela);
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(*janela, u"cmd_abre"_s);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].contains(u"aninhada em mais de 256 níveis"_s)) << textos()[0].toStdString();
    EXPECT_EQ(grade(*janela), antes);
    EXPECT_EQ(c.FatoPorNome(u"Fundo"_s), nullptr);
    EXPECT_EQ(c.Valor(u"Dobro"_s, {}, {}), 84);
}

// A cube's file whose row dimension names a column its data lacks: refused
// naming it, the cube shown before kept; the chart opens on that cube. A
// failure inside a chart button is shown, and the program goes on.
TEST_P(Visor, ArquivoComCampoAusenteRecusadoEBotoesDoGraficoSemExcecao)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    Cubo molde;
    molde.DeBytesCubo(c.BytesCubo());
    molde.DimensaoEm(0).Coluna = u"NAO_EXISTE"_s; // Filial, on the rows
    const QString arquivo = pastas.unidadeC() + u"/sem_campo.zlt"_s;
    QDir().mkpath(pastas.unidadeC());
    molde.Salva(arquivo);
    const std::string antes = grade(*janela);
    const ListaCampos campos = janela->CamposApresentacao;
    dialogos.RespondeModal(u"Consultar"_s, arquivo);
    clica(*janela, u"cmd_abre"_s);
    EXPECT_EQ(textos(), QStringList{u"Arquivo inválido: campo NAO_EXISTE ausente dos dados."_s});
    EXPECT_EQ(grade(*janela), antes);
    EXPECT_EQ(janela->CamposApresentacao.size(), campos.size());
    // The same layout as a scenario: made for other data, so the usual words.
    executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
    gravaCenario(janela->FormChamador, u"OUTROS DADOS"_s, 1, molde.BytesLayout());
    janela->ListaCenarios();
    dialogos.Limpa();
    clica(*janela, u"cmd_abre_cenario"_s);
    janela->Grid_Cenarios->setCurrentCell(1, 0);
    janela->Grid_Cenarios_DblClick();
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].contains(u"não foi criado para este relatório ou houve mudanças no layout"_s))
        << textos()[0].toStdString();
    EXPECT_EQ(grade(*janela), antes);
    dialogos.Limpa();
    clica(*janela, u"tbLegend"_s);
    EXPECT_TRUE(janela->Chart1->isVisible());
    EXPECT_EQ(janela->Chart1->Categorias(), (QStringList{u"B"_s, u"A"_s})); // Produto descending
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty()) << dialogos.FormsMostrados().join(u' ').toStdString();

    // The cube put past its data by hand: the chart's failure goes to the error dialog.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(janela->Chart1, &esc);
    c.DimensaoEm(0).Coluna = u"NAO_EXISTE"_s;
    c.DeBytesDados(c.BytesDados());
    clica(*janela, u"tbMarks"_s);
    EXPECT_EQ(dialogos.FormsMostrados().count(u"GLB_ERR_SIST"_s), 1)
        << dialogos.FormsMostrados().join(u' ').toStdString();
}

// Cube files holding what the viewer refuses when it is made by hand (two
// dimensions or two facts of one name, a formula naming a fact of none): "Abrir
// cubo salvo" and a load from a file refuse them with the fault named, a
// scenario with its own message; the cube shown before is kept.
TEST_P(Visor, ArquivoComNomesOuFormulaQueOVisorRecusariaERecusado)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> muda;
        QString motivo;
    } casos[] = {
        {"duas dimensões de um nome",
         [](Cubo& m) {
             m.AdicionaDimensao(u"Outra"_s, u"FILIAL"_s, 0, NasColunas);
             m.DimensaoEm(m.QtdeDimensoes() - 1).Nome = u"Produto"_s;
         },
         u"dimensão \"Produto\" repetida."_s},
        {"dois fatos de um nome",
         [](Cubo& m) {
             m.AdicionaFato(u"Outro"_s, u"QTDE"_s, 1);
             m.FatoEm(m.QtdeFatos() - 1).Nome = u"Valor"_s;
         },
         u"fato \"Valor\" repetido."_s},
        {"fórmula com um fato inexistente", [](Cubo& m) { m.AdicionaFatoCalculado(u"Razao"_s, u"Valor / Nada"_s); },
         u"a fórmula do fato \"Razao\" usa \"Nada\", que não é um fato do cubo."_s},
    };
    QDir().mkpath(pastas.unidadeC());
    const std::string antes = grade(*janela);
    const int fatos = c.QtdeFatos();
    const ListaCampos campos = janela->CamposApresentacao;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Cubo molde;
        molde.DeBytesCubo(c.BytesCubo());
        caso.muda(molde);
        const QString arquivo = abreArquivoCubo(*janela, molde);
        EXPECT_EQ(textos(), QStringList{u"Arquivo inválido: "_s + caso.motivo});
        EXPECT_EQ(grade(*janela), antes);
        EXPECT_EQ(c.QtdeFatos(), fatos);
        EXPECT_EQ(janela->CamposApresentacao.size(), campos.size());

        // Handed to the viewer by a caller: the error dialog, the cube kept.
        dialogos.Limpa();
        estadoDinamico().CamposCubo = janela->CamposApresentacao;
        EXPECT_FALSE(
            janela->CarregaApresentacao(janela->FormChamador, nullptr, QString(), QString(), arquivo, QString()));
        EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
        EXPECT_EQ(grade(*janela), antes);

        // Its layout stored as a scenario: the scenario's message.
        abreCenarioRecusado(*janela, molde.BytesLayout(), caso.motivo);
        EXPECT_EQ(grade(*janela), antes);
        EXPECT_EQ(c.QtdeFatos(), fatos);
    }
}

// After a cube's file is opened the definition list holds the facts' names
// only; a new fact is still refused the names of the data's fields and of the
// dimensions, as in a viewer just loaded.
TEST_P(Visor, NovoFatoRecusaCamposEDimensoesDepoisDeAbrirArquivo)
{
    auto janela = abre(u"PDV_RESUMO_FILIAL"_s,
                       {campo(1, u"FILIAL"_s, u"Loja"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                        campo(3, u"VALOR"_s, u"Vendido"_s), campo(3, u"QTDE"_s, u"Itens"_s)});
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    const QString arquivo = pastas.unidadeC() + u"/vendas.zlt"_s;
    QDir().mkpath(pastas.unidadeC());
    c.Salva(arquivo);
    QString nome;
    respondeEditor(nome, u"Vendido*2"_s); // reads `nome` as each case sets it
    for (const bool aberto : {false, true}) {
        SCOPED_TRACE(aberto ? "depois de abrir o arquivo" : "recem carregado");
        if (aberto) {
            dialogos.RespondeModal(u"Consultar"_s, arquivo);
            clica(*janela, u"cmd_abre"_s);
            ASSERT_EQ(janela->CamposApresentacao.size(), 3u); // the two facts' names and the spare record
        }
        const int fatos = c.QtdeFatos();
        for (const auto& [emUso, outro] : {std::pair{u"valor"_s, u"VALOR"_s}, std::pair{u"Qtde"_s, u"QTDE"_s},
                                           std::pair{u"filial"_s, u"FILIAL"_s}, std::pair{u"Loja"_s, u"Loja"_s},
                                           std::pair{u"PRODUTO"_s, u"Produto"_s}, std::pair{u"prod"_s, u"PROD"_s}}) {
            SCOPED_TRACE(emUso.toStdString());
            dialogos.Limpa();
            nome = emUso;
            clica(*janela, u"tbNew"_s);
            EXPECT_EQ(textos(), QStringList{JaExiste(emUso, outro)});
            EXPECT_EQ(c.QtdeFatos(), fatos);
        }
        // A name of no field goes in.
        dialogos.Limpa();
        nome = aberto ? u"Margem2"_s : u"Margem1"_s;
        clica(*janela, u"tbNew"_s);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(c.Valor(nome, {}, {}), 84);
    }
    dialogos.AoMostrarModal({});
}

// A cube's file of thousands of facts each naming the one before opens with
// work that grows with their number: four times the facts within six times the
// work, the engine's and the grid's on screen (minutes for 3,000 before; times
// in bench_cubo).
TEST_P(Visor, ArquivoDeMilharesDeFatosEmCadeiaAbreSemDemora)
{
    auto janela = abre();
    janela->resize(1280, 800);
    janela->show();
    const QByteArray base = janela->ContourCubeX1->cubo().BytesCubo();
    QDir().mkpath(pastas.unidadeC());
    const auto trabalho = [&](int n) {
        Cubo molde;
        molde.DeBytesCubo(base);
        molde.AdicionaFatoCalculado(u"H0"_s, u"Valor"_s);
        for (int i = 1; i < n; ++i)
            molde.AdicionaFatoCalculado(u"H%1"_s.arg(i), u"H%1 + 1"_s.arg(i - 1));
        const QString arquivo = pastas.unidadeC() + u"/cadeia%1.zlt"_s.arg(n);
        molde.Salva(arquivo);
        return teste::TrabalhoDe([&] {
            dialogos.RespondeModal(u"Consultar"_s, arquivo);
            clica(*janela, u"cmd_abre"_s);
            QApplication::processEvents();
        });
    };
    const Trabalho poucos = trabalho(750), muitos = trabalho(3000);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->ContourCubeX1->cubo().Valor(u"H2999"_s, {}, {}), 42 + 2999);
    // The open read the file, its formulas and names, worked the cells out and laid the grid on screen.
    EXPECT_GT(poucos.Registros, 0);
    EXPECT_GE(poucos.Formulas, 750);
    EXPECT_GE(poucos.Nomes, 750);
    EXPECT_GE(poucos.Celulas, 750);
    EXPECT_GE(poucos.Vista, 750);
    EXPECT_TRUE(teste::CresceAte(poucos, muitos, 6));
}

// A caller's thousands of definitions (facts, calculated facts beside them, and
// dimensions) open with work that grows with their number: four times the
// definitions within six times the work, the engine's, the caller's and the
// grid's on screen (times in bench_cubo).
TEST_P(Visor, MilharesDeDefinicoesDoChamadorAbremSemDemora)
{
    const auto definicoes = [](int n) {
        ListaCampos campos{campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1)};
        for (int i = 0; i < n; ++i) {
            CampoCubo fato = campo(4, u"VALOR"_s, u"F%1"_s.arg(i));
            fato.TpAgregacao = 4;
            fato.Cor = u"255"_s;
            campos.push_back(fato);
            CampoCubo dobro = campo(5, u"C%1"_s.arg(i), u"Dobro %1"_s.arg(i));
            dobro.Formula = u"F%1*2"_s.arg(i);
            campos.push_back(dobro);
        }
        campos.push_back(campo(3, u"QTDE"_s, u"Qtde"_s));
        return campos;
    };
    const auto trabalho = [&](int n) {
        std::unique_ptr<CUBOAPRESENTACAO> janela;
        const Trabalho t = teste::TrabalhoDe([&] {
            janela = abre(u"PDV_RESUMO_FILIAL"_s, definicoes(n));
            janela->resize(1280, 800);
            janela->show();
            QApplication::processEvents();
        });
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        Cubo& c = janela->ContourCubeX1->cubo();
        EXPECT_EQ(c.QtdeFatos(), 2 * n + 2);
        EXPECT_EQ(c.Valor(u"C%1"_s.arg(n - 1), {}, {}), 84);
        EXPECT_EQ(c.VisaoDeFato(u"PERCENTTOTOTALQTDE"_s).Formato, u"##0.00%"_s);
        return t;
    };
    const Trabalho poucos = trabalho(500), muitos = trabalho(2000);
    // The open checked and added the definitions, laid the grid out and measured it on screen.
    EXPECT_GE(poucos.Nomes, 1000);
    EXPECT_GE(poucos.Formulas, 500);
    EXPECT_GE(poucos.Celulas, 1000);
    EXPECT_GE(poucos.Vista, 1000);
    EXPECT_TRUE(teste::CresceAte(poucos, muitos, 6));
}

// A file past what a cube may hold (limites, cubo.h) is refused at once with one
// message naming the limit, the cube shown before kept; one at the limits opens,
// and a number format as long as it may be is drawn with work that grows with
// its length.
TEST_P(Visor, ArquivoAlemDosLimitesRecusadoComUmaMensagem)
{
    auto janela = abre();
    janela->resize(1280, 800);
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    const QByteArray base = c.BytesCubo();
    QDir().mkpath(pastas.unidadeC());
    const auto salva = [&](const std::function<void(Cubo&)>& muda) {
        Cubo molde;
        molde.DeBytesCubo(base);
        muda(molde);
        const QString arquivo = pastas.unidadeC() + u"/limite.zlt"_s;
        QFile::remove(arquivo);
        molde.Salva(arquivo);
        return arquivo;
    };
    const struct Caso {
        const char* nome;
        std::function<void(Cubo&)> muda;
        QString motivo;
    } casos[] = {
        {"dimensões",
         [](Cubo& m) {
             for (int i = m.QtdeDimensoes(); i <= limites::Dimensoes; ++i)
                 m.AdicionaDimensao(u"D%1"_s.arg(i), u"FILIAL"_s, 0, NasLinhas);
         },
         u"mais de 1.000 dimensões (o limite do cubo)."_s},
        {"formato", [](Cubo& m) { m.VisaoDeFato(u"Valor"_s).Formato = QString(30000, u'0'); },
         u"formato de número do fato \"Valor\" com mais de 1.000 caracteres (o limite do cubo)."_s},
        {"nome de 10 MB", [](Cubo& m) { m.VisaoDeFato(u"Valor"_s).Legenda = QString(5'000'000, u'N'); },
         u"nome com mais de 1.000 caracteres (o limite do cubo): \""_s + QString(40, u'N') + u"…\"."_s},
        {"fonte", [](Cubo& m) { m.VisaoDeFato(u"Valor"_s).TamanhoFonte = 1e9; },
         u"tamanho de fonte fora do limite de 0 a 100 pontos."_s},
        {"altura do cabeçalho", [](Cubo& m) { m.CabecalhoRelatorio().Altura = 100000000; },
         u"altura do cabeçalho fora do limite de 0 a 500 pixels."_s},
        {"título de um milhão de caracteres", [](Cubo& m) { m.TituloRelatorio().Texto = QString(1000000, u'T'); },
         u"título com mais de 1.000 caracteres (o limite do cubo): \""_s + QString(40, u'T') + u"…\"."_s},
        {"cabeçalho de 100.000 linhas", [](Cubo& m) { m.CabecalhoRelatorio().Texto = u"L\r\n"_s.repeated(100000); },
         // A cube's header holds a caller's 1,000 characters and the viewer's own lines.
         u"cabeçalho com mais de 2.100 caracteres (o limite do cubo): \""_s + u"L\r\n"_s.repeated(14).left(40)
             + u"…\"."_s},
        {"cor", [](Cubo& m) { m.VisaoDeFato(u"Valor"_s).Cor = 0xFFFFFFFFu; },
         u"cor do fato \"Valor\" fora do limite de 0 a 16.777.215."_s},
    };
    const std::string antes = grade(*janela);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString arquivo = salva(caso.muda);
        dialogos.Limpa();
        dialogos.RespondeModal(u"Consultar"_s, arquivo);
        clica(*janela, u"cmd_abre"_s);
        EXPECT_EQ(textos(), QStringList{u"Arquivo inválido: "_s + caso.motivo});
        EXPECT_EQ(grade(*janela), antes);

        // The same layout stored as a scenario: the scenario's message names the limit too.
        Cubo molde;
        molde.DeBytesCubo(base);
        caso.muda(molde);
        abreCenarioRecusado(*janela, molde.BytesLayout(), caso.motivo);
        EXPECT_EQ(grade(*janela), antes);
    }

    // At the limits: 1,000 dimensions on the rows, expanded, each header drawn, and the
    // largest font and header height.
    dialogos.Limpa();
    dialogos.RespondeModal(u"Consultar"_s, salva([](Cubo& m) {
                               for (int i = m.QtdeDimensoes(); i < limites::Dimensoes; ++i)
                                   m.AdicionaDimensao(u"D%1"_s.arg(i), u"FILIAL"_s, 0, NasLinhas);
                               m.Linhas().DefineProfundidadeExpandida(limites::Dimensoes);
                               m.VisaoDeFato(u"Valor"_s).TamanhoFonte = limites::Fonte;
                               m.CabecalhoRelatorio().Texto = u"Cabeçalho"_s;
                               m.CabecalhoRelatorio().Altura = limites::Altura;
                           }));
    clica(*janela, u"cmd_abre"_s);
    QApplication::processEvents();
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(c.QtdeDimensoes(), limites::Dimensoes);
    EXPECT_EQ(c.Valor(u"Valor"_s, {}, {}), 42);
    EXPECT_GE(c.Monta().ColunasCabecalho, limites::Dimensoes - 2);

    // A format at the limit, opened and drawn: four times its length, about four times the work.
    const auto trabalho = [&](int n) {
        const QString arquivo = salva([&](Cubo& m) { m.VisaoDeFato(u"Valor"_s).Formato = QString(n, u'0'); });
        return teste::TrabalhoDe([&] {
            dialogos.RespondeModal(u"Consultar"_s, arquivo);
            clica(*janela, u"cmd_abre"_s);
            QApplication::processEvents();
        });
    };
    const Trabalho curto = trabalho(limites::Formato / 4), longo = trabalho(limites::Formato);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(c.VisaoDeFato(u"Valor"_s).Formato.size(), limites::Formato);
    EXPECT_GE(curto.Formatos, limites::Formato / 4);
    EXPECT_TRUE(teste::CresceAte(curto, longo, 6));
}

TEST_P(Visor, GraficoTiposCodigos3DEEsc)
{
    auto janela = abre();
    janela->show();
    GraficoCubo& g = *janela->Chart1;
    EXPECT_EQ(janela->QtdeColunasGrafico(), -1);

    struct Caso {
        int tipo;
        bool pressionado;
        int esperado;
    } casos3D[] = {{3, true, 2}, {2, false, 3}, {2, true, 2}, {1, true, 0}, {0, false, 1}, {5, true, 4}, {14, true, 14}};
    for (const Caso& k : casos3D) {
        g.DefineTipoGrafico(k.tipo);
        janela->Botao(u"tb3D"_s)->setChecked(!k.pressionado);
        clica(*janela, u"tb3D"_s);
        EXPECT_EQ(g.TipoGrafico(), k.esperado) << k.tipo << " " << k.pressionado;
    }
    EXPECT_TRUE(g.isVisible());

    const QList<QAction*> itens = janela->MenuEstilo->actions();
    struct Item {
        int posicao;
        int tipo;
    } menu[] = {{5, 0}, {1, 3}, {2, 1}, {3, 5}, {4, 2}};
    for (const Item& m : menu) {
        itens[m.posicao - 1]->trigger();
        EXPECT_EQ(g.TipoGrafico(), m.tipo) << m.posicao;
        EXPECT_EQ(janela->EstiloGraficoAtual, m.posicao);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(itens[i]->isEnabled(), i != m.posicao - 1);
    }
    // Without OpenGL the 3D types are drawn in 2D; the code keeps the 3D flag.
    EXPECT_EQ(g.TipoGrafico(), 2);
    EXPECT_FALSE(g.DesenhadoEm3D());

    // Esc hides it; type and disabled item stay; the next click shows it again.
    QTest::keyClick(&g, Qt::Key_Escape);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(janela->mView, nullptr);
    EXPECT_EQ(g.TipoGrafico(), 2);
    EXPECT_FALSE(itens[3]->isEnabled());
    clica(*janela, u"tbLegend"_s);
    EXPECT_TRUE(g.isVisible());
    EXPECT_TRUE(g.Legenda());
    EXPECT_EQ(g.TipoGrafico(), 2);

    // Columns per page.
    EXPECT_EQ(janela->QtdeColunasGrafico(), 2);   // products A and B
    janela->DefineColunasPorPagina(1);
    EXPECT_EQ(janela->mColumnsOnPage, 2);
    janela->DefineColunasPorPagina(100);
    EXPECT_EQ(janela->mColumnsOnPage, 64);

    // Axis divisions saved on press and put back on release.
    g.Eixo(1).DivisaoPrincipal = 4;
    g.Eixo(1).DivisaoSecundaria = 2;
    clica(*janela, u"tbAxis"_s);
    EXPECT_EQ(janela->md2, 4);
    EXPECT_EQ(janela->mid2, 2);
    EXPECT_EQ(g.Eixo(1).DivisaoPrincipal, 1);
    EXPECT_FALSE(g.Eixo(3).Oculta);
    EXPECT_EQ(g.Eixo(0).Ajuste, 0);
    clica(*janela, u"tbAxis"_s);
    EXPECT_EQ(g.Eixo(1).DivisaoPrincipal, 4);
    EXPECT_EQ(g.Eixo(1).DivisaoSecundaria, 2);
    EXPECT_TRUE(g.Eixo(1).Oculta);
    EXPECT_EQ(g.Eixo(1).Ajuste, 1);
    clica(*janela, u"tbMarks"_s);
    EXPECT_TRUE(g.Marcas());
}

TEST_P(Visor, OsMembrosDasBarrasRodamOComandoDoBotao)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    QAction* troca = janela->Botao(u"tbSwap"_s);
    troca->setChecked(true);
    janela->GridToolBar_ButtonClick(troca);
    EXPECT_TRUE(c.Troca());

    // A menu item is no button: the style menu's items do not bring the chart forward.
    janela->MenuEstilo->actions()[0]->trigger();
    EXPECT_FALSE(janela->Chart1->isVisible());
    QAction* legenda = janela->Botao(u"tbLegend"_s);
    legenda->setChecked(true);
    janela->ChartToolBar_ButtonClick(legenda);
    EXPECT_TRUE(janela->Chart1->isVisible());
    EXPECT_TRUE(janela->Chart1->Legenda());
}

TEST_P(Visor, GraficoRecebeAsCelulasDoCubo)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    GraficoCubo& g = *janela->Chart1;
    clica(*janela, u"tbLegend"_s);
    // Rows F1 and F2 by the visible facts Valor and Qtde; columns B and A, as shown.
    ASSERT_EQ(g.LinhasDados(), 4);
    ASSERT_EQ(g.ColunasDados(), 2);
    EXPECT_EQ(g.NomesSeries(), (QStringList{u"F1 - Valor"_s, u"F1 - Qtde"_s, u"F2 - Valor"_s, u"F2 - Qtde"_s}));
    EXPECT_EQ(g.Categorias(), (QStringList{u"B"_s, u"A"_s}));
    const QStringList fatos{u"Valor"_s, u"Qtde"_s};
    for (int l = 0; l < 2; ++l)
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(g.Valor(l * 2 + f + 1, k + 1),
                          c.Valor(fatos[f], c.PosicoesLinha()[size_t(l)].Caminho, c.PosicoesColuna()[size_t(k)].Caminho)
                              .value_or(0.0))
                    << l << f << k;
    EXPECT_EQ(g.Valor(3, 1), 0);   // F2, B: no value
    EXPECT_EQ(g.Valor(3, 2), 12);
    // The Qt chart draws the same: one bar set per data row.
    const auto series = g.grafico()->series();
    ASSERT_EQ(series.size(), 1);
    auto* barras = qobject_cast<QAbstractBarSeries*>(series[0]);
    ASSERT_NE(barras, nullptr);
    ASSERT_EQ(barras->count(), 4);
    EXPECT_EQ(barras->barSets()[0]->label(), u"F1 - Valor"_s);
    EXPECT_EQ(barras->barSets()[0]->at(0), 20);
    EXPECT_EQ(barras->barSets()[0]->at(1), 10);
    EXPECT_EQ(barras->barSets()[3]->at(1), 4);

    // The 2D line of the menu: one line per data row.
    janela->MenuEstilo->actions()[0]->trigger();
    EXPECT_EQ(g.grafico()->series().size(), 4);
}

TEST_P(Visor, OrdenarSemCelulaEscolhidaExplicaEmPalavras)
{
    auto janela = abre();
    janela->show();
    Cubo& c = janela->ContourCubeX1->cubo();
    ASSERT_LT(c.ColunaSelecionada(), 0);
    const QStringList antes = colunas(c);
    struct Caso {
        const char* nome;
        std::function<void()> ordena;
    } casos[] = {
        {"tbSortRows", [&] { clica(*janela, u"tbSortRows"_s); }},
        {"tbSortCols", [&] { clica(*janela, u"tbSortCols"_s); }},
        {"menu da coluna",
         [&] {
             escolheNoMenu(0);
             janela->ContourCubeX1_BotaoMouse(2);
         }},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        dialogos.Limpa();
        k.ordena();
        ASSERT_EQ(textos().size(), 1);
        EXPECT_TRUE(textos()[0].startsWith(u"Selecione primeiro uma célula de valores"_s)) << textos()[0].toStdString();
        EXPECT_FALSE(textos()[0].contains(u"-1"_s));
        EXPECT_EQ(colunas(c), antes);
        EXPECT_TRUE(janela->isEnabled());
    }
    // A sort that did not happen leaves its button up.
    EXPECT_FALSE(janela->Botao(u"tbSortRows"_s)->isChecked());
    EXPECT_FALSE(janela->Botao(u"tbSortCols"_s)->isChecked());
}

TEST_P(Visor, GraficoComRotulosDistintosNumerosBrasileirosELegendaQueRola)
{
    // 31 branches by two facts (62 series) over 12 products named alike at the start.
    QList<QVariantList> linhas;
    QStringList produtos;
    for (int p = 0; p < 12; ++p)
        produtos << u"PARACETAMOL 500MG COMPRIMIDO REVESTIDO CAIXA COM %1 UNIDADES"_s.arg(10 + p * 10);
    for (int f = 1; f <= 31; ++f)
        for (int p = 0; p < 12; ++p)
            linhas.append({u"FILIAL %1"_s.arg(f, 2, 10, QLatin1Char('0')), produtos[p],
                           QVariant::fromValue(Decimal::DeTexto(u"%1.50"_s.arg(100 + f * 10 + p))), f + p});
    ado::Recordset rs = ado::Recordset::DeLinhas({{u"FILIAL"_s, ado::adVarChar},
                                                  {u"PROD"_s, ado::adVarChar},
                                                  {u"VALOR"_s, ado::adNumeric},
                                                  {u"QTDE"_s, ado::adInteger}},
                                                 linhas);
    // Under LANG=C too the axis writes "400,0".
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    estadoDinamico().CamposCubo = {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                                   campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s), CampoCubo()};
    CUBOAPRESENTACAO janela;
    janela.CarregaApresentacao(u"PDV_RESUMO_FILIAL"_s, &rs, u"Vendas"_s, u"Teste"_s, QString(), QString());
    janela.resize(1280, 800);
    janela.show();
    clica(janela, u"tbLegend"_s);
    QTest::qWait(50);
    GraficoCubo& g = *janela.Chart1;
    ASSERT_EQ(g.LinhasDados(), 62);
    // The products in the cube's order: each label checked against its own name.
    QStringList ordenados = produtos;
    ordenados.sort();
    QStringList categorias = g.Categorias();
    categorias.sort();
    ASSERT_EQ(categorias.join(u'|').toStdString(), ordenados.join(u'|').toStdString());
    produtos = g.Categorias();
    if (const QString destino = qEnvironmentVariable("KADREL_CAPTURAS"); !destino.isEmpty())
        janela.grab().save(destino + u"/visor_grafico_62.png"_s);

    // Each label whole or cut in the middle: its start and its end stay.
    const QStringList rotulos = g.RotulosCategorias();
    ASSERT_EQ(rotulos.size(), 12);
    EXPECT_EQ(QSet<QString>(rotulos.begin(), rotulos.end()).size(), 12);
    for (qsizetype k = 0; k < rotulos.size(); ++k) {
        const QString& r = rotulos[k];
        if (r == produtos[k])
            continue;
        const QStringList partes = r.split(QChar(0x2026));
        ASSERT_EQ(partes.size(), 2) << r.toStdString();
        EXPECT_TRUE(produtos[k].startsWith(partes[0]) && produtos[k].endsWith(partes[1])) << r.toStdString();
        EXPECT_GE(partes[1].size(), 3) << r.toStdString();
    }
    // As drawn: the same labels, and the values in the Brazilian format.
    QStringList desenhados;
    for (QGraphicsItem* item : g.grafico()->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            desenhados << t->toPlainText();
    for (const QString& r : rotulos)
        EXPECT_TRUE(desenhados.contains(r)) << r.toStdString() << " / " << desenhados.join(u" | "_s).toStdString();
    static const QRegularExpression numeroPonto(u"^\\d+\\.\\d+$"_s), numeroVirgula(u"^[\\d.]+,\\d+$"_s);
    EXPECT_FALSE(desenhados.filter(numeroPonto).size()) << desenhados.join(u" | "_s).toStdString();
    EXPECT_FALSE(desenhados.filter(numeroVirgula).isEmpty()) << desenhados.join(u" | "_s).toStdString();

    // The 62 series: listed beside the chart, scrolling, each named.
    QListWidget* legenda = g.ListaLegenda();
    EXPECT_TRUE(legenda->isVisible());
    EXPECT_FALSE(g.grafico()->legend()->isVisible());
    ASSERT_EQ(legenda->count(), 62);
    EXPECT_EQ(legenda->item(0)->text(), u"FILIAL 01 - Valor"_s);
    EXPECT_EQ(legenda->item(61)->text(), u"FILIAL 31 - Qtde"_s);
    EXPECT_GT(legenda->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(legenda->geometry().bottom(), g.height());
    // Off again: neither shows.
    clica(janela, u"tbLegend"_s);
    EXPECT_FALSE(legenda->isVisible());
    QLocale::setDefault(antes);
}

class EditorFormula : public Visor {
protected:
    // The editor as "tbNew" fills it, on the loaded viewer.
    std::unique_ptr<CUBOFORMULA> editor(CUBOAPRESENTACAO& janela)
    {
        estadoDinamico().CamposCubo = janela.CamposApresentacao;
        auto e = std::make_unique<CUBOFORMULA>();
        e->eFieldName->setText(u"NovoFato"_s);
        e->eCaption->setText(u"NovoFatoDescrição"_s);
        e->mFormula->clear();
        e->CarregaFatos(janela.ContourCubeX1);
        e->show();
        return e;
    }
    static void seleciona(QPlainTextEdit* t, int de, int ate)
    {
        QTextCursor c = t->textCursor();
        c.setPosition(de);
        c.setPosition(ate, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
    }
};

INSTANTIATE_TEST_SUITE_P(SQLite, EditorFormula, ::testing::Values(teste::MotorTeste::SQLite), teste::NomeMotor);

// The formula box holds what the formula bar holds, 32,767 characters: a
// 10 MB paste is cut before the box lays it out, typing stops at the limit.
TEST_P(EditorFormula, CaixaDaFormulaLimitadaComoABarra)
{
    auto janela = abre();
    auto e = editor(*janela);
    EXPECT_EQ(janela->FormulaText->maxLength(), 32767);
    // The box's text never holds more than the limit, not for a moment: laying out the 10 MB took minutes.
    int maiorAcrescimo = 0;
    QObject::connect(e->mFormula->document(), &QTextDocument::contentsChange,
                     [&](int, int, int acrescidos) { maiorAcrescimo = std::max(maiorAcrescimo, acrescidos); });
    QApplication::clipboard()->setText(u"Valor+"_s.repeated(10 * 1024 * 1024 / 6));
    e->mFormula->setFocus();
    e->mFormula->paste();
    QApplication::processEvents();
    EXPECT_EQ(e->mFormula->toPlainText().size(), 32767);
    EXPECT_LE(maiorAcrescimo, 32767);
    QTest::keyClicks(e->mFormula, u"12"_s);
    EXPECT_EQ(e->mFormula->toPlainText().size(), 32767);
    // Room made by a selection takes what fits.
    seleciona(e->mFormula, 0, 6);
    QApplication::clipboard()->setText(u"Qtde+Qtde+"_s);
    e->mFormula->paste();
    EXPECT_EQ(e->mFormula->toPlainText().size(), 32767);
    EXPECT_TRUE(e->mFormula->toPlainText().startsWith(u"Qtde+QValor+"_s));
    // Text set otherwise is cut too; below the limit typing goes on.
    e->mFormula->setPlainText(QString(40000, u'1'));
    EXPECT_EQ(e->mFormula->toPlainText().size(), 32767);
    e->mFormula->setPlainText(u"Valor"_s);
    e->mFormula->moveCursor(QTextCursor::End);
    QTest::keyClicks(e->mFormula, u"*2"_s);
    EXPECT_EQ(e->mFormula->toPlainText(), u"Valor*2"_s);
}

TEST_P(EditorFormula, ListasEHabilitacao)
{
    auto janela = abre();
    Cubo& c = janela->ContourCubeX1->cubo();
    c.AdicionaFatoCalculado(u"SemLegenda"_s, u"Valor+1"_s);
    c.AdicionaFatoCalculado(u"Triplo"_s, u"Valor*3"_s);
    c.VisaoDeFato(u"Triplo"_s).Legenda = u"Valor triplo"_s;
    auto e = editor(*janela);
    EXPECT_EQ(e->windowTitle(), u"Editor de fórmulas"_s);
    EXPECT_TRUE(estadoDinamico().CamposCubo.empty());
    EXPECT_EQ(e->ModalResult, 0);
    QStringList disponiveis, calculados;
    for (int i = 0; i < e->lstAvailFields->count(); ++i)
        disponiveis << e->lstAvailFields->item(i)->text();
    for (int i = 0; i < e->lstCalcFields->count(); ++i)
        calculados << e->lstCalcFields->item(i)->text();
    EXPECT_EQ(disponiveis, (QStringList{u"Valor"_s, u"Qtde"_s}));
    EXPECT_EQ(calculados, (QStringList{u"% Valor"_s, u"% Qtde"_s, u"Valor triplo"_s}));

    EXPECT_FALSE(e->bbOK->isEnabled());
    EXPECT_FALSE(e->bbCheck->isEnabled());
    EXPECT_FALSE(e->btnInsMathSymbol[4]->isEnabled());
    struct Caso {
        QString nome, descricao, formula;
        bool habilita;
    } casos[] = {{u"NovoFato"_s, u"NovoFatoDescrição"_s, u"1"_s, true},
                 {u"NovoFato"_s, u"NovoFatoDescrição"_s, u"   "_s, false},
                 {u"  "_s, u"NovoFatoDescrição"_s, u"1"_s, false},
                 {u"NovoFato"_s, u" "_s, u"1"_s, false}};
    for (const Caso& k : casos) {
        e->eFieldName->setText(k.nome);
        e->eCaption->setText(k.descricao);
        e->mFormula->setPlainText(k.formula);
        EXPECT_EQ(e->bbOK->isEnabled(), k.habilita) << k.nome.toStdString() << k.descricao.toStdString();
        EXPECT_EQ(e->bbCheck->isEnabled(), k.habilita);
    }

    // Operators and parentheses on the selection.
    e->mFormula->setPlainText(u"Valor+Qtde"_s);
    seleciona(e->mFormula, 0, 3);
    e->HabilitaParenteses();
    EXPECT_TRUE(e->btnInsMathSymbol[4]->isEnabled());
    e->btnInsMathSymbol[4]->click();
    EXPECT_EQ(e->mFormula->toPlainText(), u"(Val)or+Qtde"_s);
    seleciona(e->mFormula, 1, 2);
    e->HabilitaParenteses();
    EXPECT_TRUE(e->btnInsMathSymbol[4]->isEnabled());
    e->btnInsMathSymbol[4]->click();
    EXPECT_EQ(e->mFormula->toPlainText(), u"(Val)or+Qtde"_s);
    e->mFormula->setPlainText(u"Valor+Qtde"_s);
    seleciona(e->mFormula, 5, 6);
    e->btnInsMathSymbol[0]->click();
    EXPECT_EQ(e->mFormula->toPlainText(), u"Valor*Qtde"_s);
    e->mFormula->moveCursor(QTextCursor::End);
    e->HabilitaParenteses();
    EXPECT_FALSE(e->btnInsMathSymbol[4]->isEnabled());
    e->btnInsMathSymbol[5]->click();
    e->lstAvailFields->setCurrentRow(1);
    e->lstAvailFields_DblClick();
    EXPECT_EQ(e->mFormula->toPlainText(), u"Valor*Qtde^Qtde"_s);
    e->mFormula->clear();
    e->lstCalcFields->setCurrentRow(2);
    e->lstCalcFields_DblClick();
    EXPECT_EQ(e->mFormula->toPlainText(), u"Valor*3"_s);

    // After a cube file (a name-only list) nothing is available.
    janela->RecarregaFatosEstaticos();
    auto depois = editor(*janela);
    EXPECT_EQ(depois->lstAvailFields->count(), 0);
}

TEST_P(EditorFormula, NomeComSimbolosEntraNaFormulaEntreChaves)
{
    auto janela = abre();
    janela->CamposApresentacao[2].DsCampo = u"Valor (R$)"_s;
    auto e = editor(*janela);
    e->lstAvailFields->setCurrentRow(0);
    e->lstAvailFields_DblClick();
    e->mFormula->moveCursor(QTextCursor::End);
    e->btnInsMathSymbol[0]->click();
    e->lstAvailFields->setCurrentRow(1);
    e->lstAvailFields_DblClick();
    EXPECT_EQ(e->mFormula->toPlainText(), u"{Valor (R$)}*Qtde"_s);
}

TEST_P(EditorFormula, ChecagemESuasTresMensagens)
{
    auto janela = abre();
    auto e = editor(*janela);
    struct Caso {
        QString formula;
        int mostra;
        QString mensagem;   // "" none shown
        bool ok;
    } casos[] = {
        {u"Valor*2+Qtde"_s, -1, u"Formula is OK"_s, true},
        {u"Valor*"_s, -1, u"Syntax error"_s, false},
        {u"Nada+1"_s, -1, u"Invalid fields used in formula"_s, false},
        {u"Valor/2"_s, 0, QString(), true},
        {u"(Valor"_s, 0, u"Syntax error"_s, false},
        {u"Nada"_s, 1, QString(), false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.formula.toStdString());
        dialogos.Limpa();
        e->mFormula->setPlainText(k.formula);
        e->Check(int16_t(k.mostra));
        EXPECT_EQ(textos(), k.mensagem.isEmpty() ? QStringList{} : QStringList{k.mensagem});
        if (!k.mensagem.isEmpty()) {
            EXPECT_EQ(dialogos.Caixas()[0].icone, Icone::Nenhum);
            EXPECT_EQ(dialogos.Caixas()[0].botoes, Botoes::OK);
        }
        EXPECT_EQ(e->bbOK->isEnabled(), k.ok);
    }
    dialogos.Limpa();
    e->mFormula->setPlainText(u"Valor+1"_s);
    e->bbCheck->click();
    EXPECT_EQ(textos(), QStringList{u"Formula is OK"_s});
    e->bbOK->click();
    EXPECT_EQ(e->ModalResult, -1);
    e->show();
    e->bbCancel->click();
    EXPECT_EQ(e->ModalResult, 0);
}

// The demo's products on the chart's axis, from its first drawing: side by
// side when they fit, else upright, none over another and none left out; as a
// later drawing shows them. The narrow window is one where they fit beside
// each other until the list of the series takes its place beside the chart.
TEST_P(Visor, GraficoDaDemonstracaoComProdutosLegiveisDesdeOPrimeiroDesenho)
{
    executa({u"DELETE FROM GLB_USU"_s});
    demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
    int estreita = 0;
    for (const int largura : {1280, 0}) {
        std::unique_ptr<CUBOAPRESENTACAO> janela(demo::AbreCubo());
        ASSERT_NE(janela, nullptr);
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        GraficoCubo& g = *janela->Chart1;
        janela->resize(largura ? largura : estreita, 800);
        SCOPED_TRACE(janela->width());
        janela->show();
        QApplication::processEvents();
        // The axis and its labels as drawn, from the left, and whether any lies over the one before.
        const auto desenho = [&] {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QBarCategoryAxis* eixo = nullptr;
            for (QAbstractAxis* a : g.grafico()->axes(Qt::Horizontal))
                eixo = qobject_cast<QBarCategoryAxis*>(a);
            std::vector<QGraphicsTextItem*> itens;
            for (QGraphicsItem* item : g.grafico()->scene()->items())
                if (auto* t = dynamic_cast<QGraphicsTextItem*>(item);
                    t && t->isVisible() && eixo && eixo->categories().contains(t->toPlainText()))
                    itens.push_back(t);
            std::sort(itens.begin(), itens.end(), [](auto* a, auto* b) {
                return a->sceneBoundingRect().center().x() < b->sceneBoundingRect().center().x();
            });
            QStringList textos;
            bool sobrepostos = false;
            for (size_t i = 0; i < itens.size(); ++i) {
                textos << itens[i]->toPlainText();
                sobrepostos |= i > 0 && itens[i]->sceneBoundingRect().intersects(itens[i - 1]->sceneBoundingRect());
            }
            return std::tuple{textos, sobrepostos, eixo ? eixo->labelsAngle() : 1};
        };
        clica(*janela, u"tbLegend"_s);
        const auto [primeiro, sobrepostos, angulo] = desenho();
        if (const QString destino = qEnvironmentVariable("KADREL_CAPTURAS"); !destino.isEmpty())
            janela->grab().save(destino + u"/visor_grafico_primeiro_%1.png"_s.arg(janela->width()));
        EXPECT_TRUE(g.ListaLegenda()->isVisible());
        EXPECT_EQ(primeiro, g.RotulosCategorias());
        EXPECT_EQ(primeiro.size(), g.ColunasDados());
        EXPECT_FALSE(sobrepostos) << primeiro.join(u" | "_s).toStdString();
        EXPECT_EQ(angulo, largura ? 0 : -90);
        if (largura) {
            // Wide enough for the products side by side with the chart alone, not beside the list.
            QFontMetricsF medida(QFont{});
            for (QAbstractAxis* a : g.grafico()->axes(Qt::Horizontal))
                medida = QFontMetricsF(a->labelsFont());
            double maior = 0;
            for (const QString& t : g.Categorias())
                maior = std::max(maior, medida.horizontalAdvance(t));
            estreita = int(120 + (maior + 8) * g.ColunasDados() + 120);
        }
        clica(*janela, u"tbMarks"_s);
        EXPECT_EQ(std::get<0>(desenho()), primeiro);
    }
}

// Twenty products of 80-character names, at 1280x800: the labels are cut to
// leave the plot most of the chart's height, each inside the chart, and the
// whole name shows as the tooltip of its label.
TEST_P(Visor, GraficoComNomesLongosGuardaAAlturaDoGraficoEMostraONomeInteiro)
{
    QList<QVariantList> linhas;
    QStringList produtos;
    for (int p = 0; p < 20; ++p) {
        const QString nome = u"%1 CREME HIDRATANTE CORPORAL COM OLEO DE AMENDOAS E VITAMINA E FRASCO %2 ML"_s
                                 .arg(u"LINHA %1"_s.arg(p + 1, 2, 10, QLatin1Char('0')))
                                 .arg(100 + 10 * p);
        produtos << nome.leftJustified(80, u'.');
    }
    for (int f = 1; f <= 3; ++f)
        for (int p = 0; p < 20; ++p)
            linhas.append({u"FILIAL %1"_s.arg(f), produtos[p],
                           QVariant::fromValue(Decimal::DeTexto(u"%1.25"_s.arg(50 * f + p))), f});
    ado::Recordset rs = ado::Recordset::DeLinhas({{u"FILIAL"_s, ado::adVarChar},
                                                  {u"PROD"_s, ado::adVarChar},
                                                  {u"VALOR"_s, ado::adNumeric},
                                                  {u"QTDE"_s, ado::adInteger}},
                                                 linhas);
    estadoDinamico().CamposCubo = {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                                   campo(3, u"VALOR"_s, u"Valor"_s), CampoCubo()};
    CUBOAPRESENTACAO janela;
    janela.CarregaApresentacao(u"PDV_RESUMO_FILIAL"_s, &rs, u"Vendas"_s, u"Teste"_s, QString(), QString());
    janela.resize(1280, 800);
    janela.show();
    clica(janela, u"tbLegend"_s);
    QTest::qWait(50);
    GraficoCubo& g = *janela.Chart1;
    if (const QString destino = qEnvironmentVariable("KADREL_CAPTURAS"); !destino.isEmpty())
        janela.grab().save(destino + u"/visor_grafico_nomes_longos.png"_s);
    QChart* grafico = g.grafico();
    const QRectF area = grafico->plotArea();
    EXPECT_GT(area.height(), 0.6 * grafico->size().height()) << area.height() << " of " << grafico->size().height();
    const QStringList inteiros = g.Categorias();
    ASSERT_EQ(inteiros.size(), g.ColunasDados());
    const QStringList rotulos = g.RotulosCategorias();
    ASSERT_EQ(rotulos.size(), inteiros.size());
    QList<QGraphicsTextItem*> itens;
    for (QGraphicsItem* item : grafico->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible() && rotulos.contains(t->toPlainText()))
            itens << t;
    ASSERT_EQ(itens.size(), rotulos.size());
    const QRectF cena = grafico->sceneBoundingRect();
    QChartView* vista = nullptr;
    for (QChartView* v : g.findChildren<QChartView*>())
        vista = v;
    ASSERT_NE(vista, nullptr);
    for (QGraphicsTextItem* t : itens) {
        const QString rotulo = t->toPlainText();
        const QString inteiro = inteiros.value(rotulos.indexOf(rotulo));
        SCOPED_TRACE(inteiro.toStdString());
        EXPECT_NE(rotulo, inteiro);
        EXPECT_TRUE(cena.contains(t->sceneBoundingRect())) << "past the chart";
        // Over the label, the whole name.
        const QPoint ponto = vista->mapFromScene(t->sceneBoundingRect().center());
        QHelpEvent dica(QEvent::ToolTip, ponto, vista->viewport()->mapToGlobal(ponto));
        QApplication::sendEvent(vista->viewport(), &dica);
        EXPECT_EQ(QToolTip::text(), inteiro);
        QToolTip::hideText();
    }
}

// A cube of many facts at 1280x800: every column, the last ones too, is as
// wide as the widest text it shows (numbers whole, the totals' headers whole),
// through the whole grid and after a scroll to its end.
TEST_P(Visor, CuboDeMuitosFatosComColunasDoTamanhoDoQueMostram)
{
    constexpr int Fatos = 30;
    std::vector<ado::Coluna> colunas{{u"FILIAL"_s, ado::adVarChar}, {u"PROD"_s, ado::adVarChar}};
    for (int f = 1; f <= Fatos; ++f)
        colunas.push_back({u"V%1"_s.arg(f, 2, 10, QLatin1Char('0')), ado::adDouble});
    QList<QVariantList> linhas;
    for (int l = 0; l < 1200; ++l) {
        QVariantList r{QString::number(l % 60 + 1), u"PRODUTO %1"_s.arg(l % 20 + 1)};
        for (int f = 1; f <= Fatos; ++f)
            r.append(5041.374823 * f + l / 7.0);
        linhas.append(r);
    }
    ado::Recordset rs = ado::Recordset::DeLinhas(colunas, linhas);
    ListaCampos campos{campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1)};
    for (int f = 1; f <= Fatos; ++f)
        campos.push_back(campo(3, u"V%1"_s.arg(f, 2, 10, QLatin1Char('0')), u"Fato %1"_s.arg(f)));
    campos.emplace_back();
    estadoDinamico().CamposCubo = campos;
    CUBOAPRESENTACAO janela;
    janela.CarregaApresentacao(u"PDV_RESUMO_FILIAL"_s, &rs, u"Vendas"_s, u"Teste"_s, QString(), QString());
    janela.resize(1280, 800);
    janela.show();
    QTest::qWait(50);
    QTableView* t = janela.ContourCubeX1->tabela();
    const Grade& g = janela.ContourCubeX1->modelo()->grade();
    ASSERT_GT(g.Colunas, 3 * Fatos);
    const auto confere = [&] {
        for (int l = 0; l < g.Linhas; ++l)
            for (int k = 0; k < g.Colunas; ++k) {
                const CelulaGrade& x = g.Celula(l, k);
                if (x.Linhas == 0 || x.Texto.isEmpty())
                    continue;
                const QModelIndex i = t->model()->index(l, k);
                const QFontMetrics fm(t->model()->data(i, Qt::FontRole).value<QFont>());
                int largura = 0;
                for (int j = k; j < k + std::max(1, x.Colunas); ++j)
                    largura += t->columnWidth(j);
                ASSERT_GE(largura, fm.horizontalAdvance(t->model()->data(i).toString()) + 6)
                    << "row " << l << " column " << k << ": " << x.Texto.toStdString();
            }
    };
    // Laid out again while it shows, as after any command (the display option as a load leaves it): the
    // total lies below the rows in sight.
    janela.ContourCubeX1->cubo().DefineOpcaoExibicao(0);
    clica(janela, u"tbSwap"_s);
    QTest::qWait(20);
    confere();
    clica(janela, u"tbSwap"_s);
    QTest::qWait(20);
    if (const QString destino = qEnvironmentVariable("KADREL_CAPTURAS"); !destino.isEmpty())
        janela.grab().save(destino + u"/visor_muitos_fatos.png"_s);
    confere();
    t->scrollTo(t->model()->index(g.Linhas - 1, g.Colunas - 1));
    QTest::qWait(20);
    confere();
}

TEST_P(Visor, DemonstracaoAbreOVisorComDados)
{
    executa({u"DELETE FROM GLB_USU"_s});
    demo::Preenche(*EstadoDoCore().ConexaoBanco, 1);
    CUBOAPRESENTACAO* janela = demo::AbreCubo();
    ASSERT_NE(janela, nullptr);
    std::unique_ptr<CUBOAPRESENTACAO> dono(janela);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    Cubo& c = janela->ContourCubeX1->cubo();
    EXPECT_TRUE(c.Ativo());
    EXPECT_GT(c.QtdeLinhasDados(), 2);
    EXPECT_GT(c.QtdeColunasDados(), 2);
    janela->resize(1280, 800);
    janela->show();
    QApplication::processEvents();
    const QImage imagem = janela->grab().toImage();
    if (const QString destino = qEnvironmentVariable("KADREL_CAPTURAS"); !destino.isEmpty()) {
        imagem.save(destino + u"/visor.png"_s);
        clica(*janela, u"tbLegend"_s);
        QTest::qWait(100);
        janela->grab().save(destino + u"/visor_grafico.png"_s);
        QTest::keyClick(janela->Chart1, Qt::Key_Escape);
        dialogos.RespondeModal(u"InputBox"_s, u"Por dia"_s);
        clica(*janela, u"cmd_salva_cenario"_s);
        clica(*janela, u"cmd_abre_cenario"_s);
        janela->grab().save(destino + u"/visor_cenarios.png"_s);
        janela->CMD_FECHA_PFORM_Click();
        estadoDinamico().CamposCubo = janela->CamposApresentacao;
        CUBOFORMULA editor;
        editor.eFieldName->setText(u"NovoFato"_s);
        editor.eCaption->setText(u"NovoFatoDescrição"_s);
        editor.CarregaFatos(janela->ContourCubeX1);
        editor.show();
        editor.grab().save(destino + u"/cuboformula.png"_s);
    }
    // Not blank: many colours, and text drawn over much of it.
    QSet<QRgb> cores;
    qint64 escuros = 0;
    for (int y = 0; y < imagem.height(); y += 2)
        for (int x = 0; x < imagem.width(); x += 2) {
            const QRgb p = imagem.pixel(x, y);
            cores.insert(p);
            escuros += qGray(p) < 128;
        }
    EXPECT_GT(cores.size(), 20);
    EXPECT_GT(escuros, 2000);
}

} // namespace
