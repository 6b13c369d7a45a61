// Scenario cases that run alike on every engine (instantiated in
// cenarios_test.cpp for SQLite and in cenarios_pgtest.cpp for PostgreSQL).
#include "visor_motores.h"

#include "core/estado.h"
#include "core/fim_programa.h"
#include "dynamic_reports/cuboformula.h"
#include "platform/campo_limpo.h"
#include "platform/cubo/cubo.h"
#include "platform/dialogos.h"
#include "platform/dialeto.h"
#include "platform/valor.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/rotulo_elidido.h"
#include "platform/cubo_fixture.h"
#include "shell/estado.h"
#include "support/telas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using namespace kadrel;
using namespace Qt::StringLiterals;
using kadrel::teste::VisorMotores;

namespace {

const QString Tela = u"PDV_RESUMO_FILIAL"_s;

QByteArray Arquivo(const QString& tela, const QString& nome)
{
    ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
        u"SELECT ARQUIVO_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE NM_FRM = '"_s + tela + u"' AND NM_CENARIO = '"_s
        + nome + u"'"_s);
    return rs.Eof() ? QByteArray() : rs.Fields(0).Value().toByteArray();
}

// "a" and `n` combining marks, two kinds in turn (the key's normalisation reorders them).
QString LetraComMarcas(qsizetype n)
{
    QString r = u"a"_s;
    for (qsizetype i = 0; i < n; ++i)
        r += QChar(i % 2 ? 0x316 : 0x301);
    return r;
}

// The names' work (platform/campo_limpo.h PontosDeNomes) that `f` does.
qint64 PontosDe(const std::function<void()>& f)
{
    const qint64 antes = PontosDeNomes();
    f();
    return PontosDeNomes() - antes;
}

// Double-click on a row of the scenario list.
void CarregaLinha(CUBOAPRESENTACAO& janela, int linha)
{
    janela.Grid_Cenarios->setCurrentCell(linha, 0);
    janela.Grid_Cenarios_DblClick();
}

} // namespace

TEST_P(VisorMotores, CenarioNovoGuardaLayoutComNomeAparadoEmMaiusculas)
{
    auto janela = abre();
    EXPECT_FALSE(janela->Botao(u"cmd_abre_cenario"_s)->isEnabled());
    dialogos.RespondeModal(u"InputBox"_s, u"  vendas por filial "_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_TRUE(janela->isEnabled());
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->CenarioAtual, u"VENDAS POR FILIAL"_s);
    EXPECT_EQ(Arquivo(Tela, u"VENDAS POR FILIAL"_s), janela->ContourCubeX1->cubo().BytesLayout());
    EXPECT_EQ(valor(u"SELECT CD_USU FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s).toInt(), 1);
    // Listed with its owner and creation time; the label names it.
    const QDateTime criado = valor(u"SELECT DT_CAD FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s).toDateTime();
    ASSERT_TRUE(criado.isValid());
    EXPECT_EQ(linhasCenarios(*janela),
              QStringList{u"VENDAS POR FILIAL|MASTER|"_s + criado.toString(u"dd/MM/yyyy hh:mm"_s)});
    EXPECT_TRUE(janela->Botao(u"cmd_abre_cenario"_s)->isEnabled());
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: VENDAS POR FILIAL"_s);
    // A new window of the same screen finds it at once.
    auto outra = abre();
    EXPECT_TRUE(outra->Botao(u"cmd_abre_cenario"_s)->isEnabled());
}

TEST_P(VisorMotores, NomeJaUsadoNaTelaEPedidoDeNovo)
{
    gravaCenario(Tela, u"MENSAL"_s, 2, "x");
    gravaCenario(u"OUTRA_TELA"_s, u"ANUAL"_s, 1, "x");
    struct Caso {
        const char* nome;
        QStringList respostas;
        QString gravado;   // "" nothing stored
        int perguntas;
    } casos[] = {
        {"nome de outra tela aceito", {u"anual"_s}, u"ANUAL"_s, 0},
        {"nome da tela recusado, de quem quer que seja", {u"mensal"_s, u"semanal"_s}, u"SEMANAL"_s, 1},
        {"recusado e depois em branco", {u"Mensal "_s, u"  "_s}, QString(), 1},
        {"caixa cancelada", {QString()}, QString(), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE NM_FRM = 'PDV_RESUMO_FILIAL' AND NM_CENARIO <> 'MENSAL'"_s});
        dialogos.Limpa();
        auto janela = abre();
        for (const QString& r : c.respostas)
            dialogos.RespondeModal(u"InputBox"_s, r);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(dialogos.FormsMostrados().count(u"InputBox"_s), c.respostas.size());
        EXPECT_EQ(textos().count(u"Cenário já existente. Por favor, escolha outro nome."_s), c.perguntas);
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"NM_FRM = 'PDV_RESUMO_FILIAL'"_s), c.gravado.isEmpty() ? 1 : 2);
        EXPECT_EQ(janela->CenarioAtual, c.gravado);
        if (!c.gravado.isEmpty()) {
            EXPECT_FALSE(Arquivo(Tela, c.gravado).isEmpty());
        }
    }
}

TEST_P(VisorMotores, DonoSubstituiOuCriaOutro)
{
    gravaCenario(Tela, u"MEU"_s, 1, "antigo", u"2026-02-03 08:09:00"_s);
    struct Caso {
        const char* nome;
        int resposta;
        QString novoNome;   // answer to the name box, when asked
        bool substituido;
    } casos[] = {{"Sim substitui", respostas::Sim, {}, true}, {"Não pede um nome novo", respostas::Nao, u"outro"_s, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, u"MEU"_s, 1, "antigo", u"2026-02-03 08:09:00"_s);
        dialogos.Limpa();
        auto janela = abre();
        janela->CenarioAtual = u"MEU"_s;
        dialogos.Responde(c.resposta);
        if (!c.novoNome.isEmpty())
            dialogos.RespondeModal(u"InputBox"_s, c.novoNome);
        clica(*janela, u"cmd_salva_cenario"_s);
        ASSERT_FALSE(dialogos.Caixas().isEmpty());
        EXPECT_EQ(dialogos.Caixas()[0].texto, u"Deseja substituir o cenário atual?"_s);
        EXPECT_EQ(dialogos.Caixas()[0].respostaPadrao(), respostas::Sim);
        const QByteArray layout = janela->ContourCubeX1->cubo().BytesLayout();
        EXPECT_EQ(Arquivo(Tela, u"MEU"_s) == layout, c.substituido);
        if (c.substituido) {
            // Only the bytes change: owner and creation date stay.
            EXPECT_EQ(valor(u"SELECT DT_CAD FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE NM_CENARIO = 'MEU'"_s).toDateTime(),
                      QDateTime(QDate(2026, 2, 3), QTime(8, 9)));
            EXPECT_EQ(janela->CenarioAtual, u"MEU"_s);
        } else {
            EXPECT_EQ(Arquivo(Tela, u"OUTRO"_s), layout);
            EXPECT_EQ(janela->CenarioAtual, u"OUTRO"_s);
        }
    }
}

TEST_P(VisorMotores, CenarioDeOutroUsuarioNaoEAlterado)
{
    gravaCenario(Tela, u"DELA"_s, 2, "dela");
    const QString pergunta =
        u"Este cenário não pode ser alterado porque pertence a outro usuário.\r\nDeseja Criar um cenário novo?"_s;
    {
        auto janela = abre();
        janela->CenarioAtual = u"DELA"_s;
        dialogos.Responde(respostas::Nao);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(textos(), QStringList{pergunta});
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s), 1);
        EXPECT_EQ(Arquivo(Tela, u"DELA"_s), "dela");
    }
    dialogos.Limpa();
    auto janela = abre();
    janela->CenarioAtual = u"DELA"_s;
    dialogos.Responde(respostas::Sim);
    dialogos.RespondeModal(u"InputBox"_s, u"minha copia"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_EQ(Arquivo(Tela, u"DELA"_s), "dela");
    EXPECT_FALSE(Arquivo(Tela, u"MINHA COPIA"_s).isEmpty());
    // Her scenario is not deleted either; one's own is.
    for (const QString& nome : {u"DELA"_s, u"MINHA COPIA"_s}) {
        for (int l = 1; l < janela->Grid_Cenarios->Rows(); ++l)
            if (janela->Grid_Cenarios->TextMatrix(l, 0) == nome)
                janela->Grid_Cenarios->setCurrentCell(l, 0);
        janela->ApagaCenarioSelecionado(1);
    }
    EXPECT_EQ(linhasCenarios(*janela).size(), 1);
    EXPECT_TRUE(linhasCenarios(*janela)[0].startsWith(u"DELA|ANA PAULA|"_s));
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s), 1);
}

TEST_P(VisorMotores, SalvarDepoisDeApagadoPedeNome)
{
    auto janela = abre();
    janela->CenarioAtual = u"SUMIU"_s;
    dialogos.RespondeModal(u"InputBox"_s, u"novo"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"InputBox"_s});
    EXPECT_EQ(janela->CenarioAtual, u"NOVO"_s);
}

TEST_P(VisorMotores, CarregaDoPainelEApagaComBotaoDireito)
{
    // A layout with both dimensions on the rows, stored by another user.
    std::string padrao, linhas;
    {
        auto outra = abre();
        padrao = grade(*outra);
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        linhas = grade(*outra);
        gravaCenario(Tela, u"EM LINHAS"_s, 2, outra->ContourCubeX1->cubo().BytesLayout());
    }
    ASSERT_NE(padrao, linhas);
    auto janela = abre();
    EXPECT_EQ(linhasCenarios(*janela).size(), 1);
    clica(*janela, u"cmd_abre_cenario"_s);
    EXPECT_TRUE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
    EXPECT_FALSE(janela->ContourCubeX1->isEnabled());
    EXPECT_FALSE(janela->GridToolBar->isEnabled());
    EXPECT_FALSE(janela->Frame1->isEnabled());
    CarregaLinha(*janela, 1);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(grade(*janela), linhas);
    EXPECT_EQ(janela->CenarioAtual, u"EM LINHAS"_s);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: EM LINHAS"_s);
    EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
    EXPECT_TRUE(janela->ContourCubeX1->isEnabled());
    EXPECT_TRUE(janela->GridToolBar->isEnabled());

    // The scenario in use, changed since, loads again as stored and the panel closes.
    clica(*janela, u"cmd_abre_cenario"_s);
    janela->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasColunas);
    EXPECT_EQ(grade(*janela), padrao);
    CarregaLinha(*janela, 1);
    EXPECT_EQ(grade(*janela), linhas);
    EXPECT_EQ(janela->CenarioAtual, u"EM LINHAS"_s);
    EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));

    // The right button offers the delete; her scenario stays.
    clica(*janela, u"cmd_abre_cenario"_s);
    janela->Grid_Cenarios->setCurrentCell(1, 0);
    QString item;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        item = menu->actions().value(0)->text();
        menu->setActiveAction(menu->actions().at(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    janela->Grid_Cenarios_MouseDown(2);
    EXPECT_EQ(item, u"Apagar cenário: EM LINHAS"_s);
    EXPECT_EQ(estadoShell().MenuContexto, 0u);
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s), 1);

    // Her scenario deleted by herself: the list keeps its header and one empty line,
    // and a double-click there only closes the panel.
    EstadoDoCore().UsuarioAtual = 2;
    janela->Grid_Cenarios->setCurrentCell(1, 0);
    janela->ApagaCenarioSelecionado(1);
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s), 0);
    EXPECT_EQ(linhasCenarios(*janela), QStringList{u"||"_s});
    EXPECT_TRUE(janela->Grid_Cenarios->TextMatrix(0, 0).startsWith(u"Nome do cenário   "_s));
    CarregaLinha(*janela, 1);
    EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
    EXPECT_EQ(janela->CenarioAtual, u"EM LINHAS"_s);
    EXPECT_TRUE(textos().isEmpty());
}

TEST_P(VisorMotores, CenarioRecemSalvoApareceEVoltaAoSerCarregado)
{
    // Another scenario listed first, then hers saved over the default layout.
    std::string emLinhas;
    {
        auto outra = abre();
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = grade(*outra);
        gravaCenario(Tela, u"A PRIMEIRA"_s, 2, outra->ContourCubeX1->cubo().BytesLayout());
    }
    auto janela = abre();
    janela->resize(1280, 800);
    janela->show();
    const std::string salvo = grade(*janela);
    dialogos.RespondeModal(u"InputBox"_s, u"minha visao"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: MINHA VISAO"_s);
    EXPECT_TRUE(janela->LBL_CENARIO->isVisible());
    EXPECT_GE(janela->LBL_CENARIO->width(), janela->LBL_CENARIO->sizeHint().width());
    // Changed, then hers double-clicked in the list: her layout comes back.
    janela->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
    ASSERT_EQ(grade(*janela), emLinhas);
    clica(*janela, u"cmd_abre_cenario"_s);
    QApplication::processEvents();
    if (const QByteArray png = qgetenv("KADREL_PNG_VISOR"); !png.isEmpty())
        janela->grab().save(QString::fromLocal8Bit(png).replace(u".png"_s, u"-lista.png"_s));
    GradeFlex& lista = *janela->Grid_Cenarios;
    int linha = -1;
    for (int l = lista.FixedRows(); l < lista.Rows(); ++l)
        if (lista.TextMatrix(l, 0) == u"MINHA VISAO"_s)
            linha = l;
    ASSERT_GE(linha, 1) << linhasCenarios(*janela).join(u" / "_s).toStdString();
    const QRect celula = lista.visualRect(lista.model()->index(linha, 0));
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(grade(*janela), salvo);
    EXPECT_EQ(janela->CenarioAtual, u"MINHA VISAO"_s);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: MINHA VISAO"_s);
    EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
}

TEST_P(VisorMotores, CenarioDanificadoDeixaOVisorComoEstava)
{
    QByteArray bom;
    {
        auto outra = abre();
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        bom = outra->ContourCubeX1->cubo().BytesLayout();
    }
    QByteArray cortado = bom.left(bom.size() / 2);
    QByteArray outraVersao = bom;
    outraVersao[15] = 2;   // the format's version, after the 14-byte signature
    gravaCenario(Tela, u"CORTADO"_s, 1, cortado);
    gravaCenario(Tela, u"LIXO"_s, 1, "isto não é um layout");
    gravaCenario(Tela, u"ALTERADO"_s, 1, outraVersao);
    // Whole layouts that no longer fit the screen's data: a column it has lost.
    const auto semColuna = [&](const QString& nome, const std::function<void(cubo::Cubo&)>& muda) {
        auto outra = abre();
        muda(outra->ContourCubeX1->cubo());
        gravaCenario(Tela, nome, 1, outra->ContourCubeX1->cubo().BytesLayout());
    };
    semColuna(u"CLIENTE NAS LINHAS"_s, [](cubo::Cubo& c) { c.AdicionaDimensao(u"Cliente"_s, u"CLIENTE"_s, 0, cubo::NasLinhas); });
    semColuna(u"CLIENTE FORA DOS EIXOS"_s,
              [](cubo::Cubo& c) { c.AdicionaDimensao(u"Cliente"_s, u"CLIENTE"_s, 0, cubo::Disponivel); });
    semColuna(u"CUSTO"_s, [](cubo::Cubo& c) {
        c.AdicionaCampoFonte(u"CUSTO"_s);
        c.AdicionaFato(u"Custo"_s, u"CUSTO"_s, 1);
    });
    // A calculated fact 40,000 parentheses deep.
    semColuna(u"ANINHADO"_s, [](cubo::Cubo& c) {
        c.AdicionaFatoCalculado(u"Fundo"_s, u"Valor*2"_s);
        c.FatoPorNome(u"Fundo"_s)->Formula = QString(40000, u'(') + u"Valor"_s + QString(40000, u')');
    });
    const QString mensagem = u"Não foi possível carregar o cenário.\r\n"
                             u"O cenário selecionado não foi criado para este relatório ou houve mudanças no layout.\r\n"
                             u"Tente novamente no relatório correto ou exclua e recrie o cenário."_s;
    auto janela = abre();
    janela->show();
    const std::string antes = grade(*janela);
    const auto campos = janela->CamposApresentacao.size();
    ASSERT_EQ(janela->Grid_Cenarios->Rows(), 8);
    for (int l = 1; l < janela->Grid_Cenarios->Rows(); ++l) {
        const QString nome = janela->Grid_Cenarios->TextMatrix(l, 0);
        SCOPED_TRACE(nome.toStdString());
        dialogos.Limpa();
        clica(*janela, u"cmd_abre_cenario"_s);
        CarregaLinha(*janela, l);
        // The usual words for a layout cut short, of another version or of other data; a layout that
        // reads whole but holds what the cube refuses gives that reason alone.
        ASSERT_EQ(textos().size(), 1);
        if (nome == u"ANINHADO"_s)
            EXPECT_TRUE(textos()[0].startsWith(u"Não foi possível carregar o cenário.\r\nFórmula do fato \"Fundo\": "_s)
                        && textos()[0].contains(u"aninhada em mais de 256 níveis"_s))
                << textos()[0].toStdString();
        else
            EXPECT_TRUE(textos()[0] == mensagem || textos()[0].startsWith(mensagem + u"\r\nArquivo inválido: "_s))
                << textos()[0].toStdString();
        EXPECT_EQ(grade(*janela), antes);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(janela->isEnabled());
        EXPECT_EQ(janela->CenarioAtual, QString());
        EXPECT_EQ(janela->CamposApresentacao.size(), campos);
        EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: PADRÃO"_s);
        EXPECT_FALSE(janela->FRM_CENARIOS->isVisibleTo(janela.get()));
    }
}

// "tbSwap" shows whether the grid is swapped after a scenario is loaded.
TEST_P(VisorMotores, BotaoDeTrocaMostraOCenarioCarregado)
{
    {
        auto outra = abre();
        gravaCenario(Tela, u"SIMPLES"_s, 1, outra->ContourCubeX1->cubo().BytesLayout());
        outra->ContourCubeX1->cubo().DefineTroca(true);
        gravaCenario(Tela, u"TROCADO"_s, 1, outra->ContourCubeX1->cubo().BytesLayout());
    }
    auto janela = abre();
    cubo::Cubo& c = janela->ContourCubeX1->cubo();
    QAction* troca = janela->Botao(u"tbSwap"_s);
    clica(*janela, u"tbSwap"_s);
    ASSERT_TRUE(troca->isChecked() && c.Troca());
    for (int l = 1; l < janela->Grid_Cenarios->Rows(); ++l) {
        const QString nome = janela->Grid_Cenarios->TextMatrix(l, 0);
        SCOPED_TRACE(nome.toStdString());
        clica(*janela, u"cmd_abre_cenario"_s);
        CarregaLinha(*janela, l);
        EXPECT_EQ(janela->CenarioAtual, nome);
        EXPECT_EQ(c.Troca(), nome == u"TROCADO"_s);
        EXPECT_EQ(troca->isChecked(), c.Troca());
        // The next click turns it over.
        const bool antes = c.Troca();
        clica(*janela, u"tbSwap"_s);
        EXPECT_EQ(c.Troca(), !antes);
        EXPECT_EQ(troca->isChecked(), c.Troca());
    }
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
}

// The end of the program during a scenario's load ends it: no "could not load"
// message, no viewer put back as if the scenario were only damaged.
TEST_P(VisorMotores, FimDoProgramaNaCargaDoCenarioNaoViraAviso)
{
    auto janela = abre();
    gravaCenario(Tela, u"POR DIA"_s, 1, janela->ContourCubeX1->cubo().BytesLayout());
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    const EncerramentoSimulado encerramento;
    conexao.AoExecutar = [](const QString& sql) {
        if (sql.startsWith(u"SELECT ARQUIVO_CENARIO"_s))
            EncerraPrograma(7);
    };
    dialogos.Limpa();
    EXPECT_THROW(janela->CarregaApresentacao(Tela, nullptr, QString(), QString(), QString(), u"POR DIA"_s),
                 ProgramaEncerrado);
    conexao.AoExecutar = nullptr;
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
}

TEST_P(VisorMotores, DataAparecePelosMesesEDimensoesMovidasPeloCabecalhoFicamNoCenario)
{
    const ListaCampos comData = {campo(1, u"PROD"_s, u"Produto"_s, 1), campo(2, u"DATA"_s, u"Venda"_s),
                                 campo(3, u"VALOR"_s, u"Valor"_s)};
    auto janela = abre(Tela, comData);
    janela->resize(1100, 700);
    janela->show();
    ASSERT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    for (const char* mes : {"Janeiro", "Fevereiro", "Março", "Dezembro"})
        EXPECT_NE(grade(*janela).find(mes), std::string::npos) << mes;
    const QString pasta = qEnvironmentVariable("KADREL_TELAS");
    if (!pasta.isEmpty())
        janela->grab().save(pasta + u"/CUBOAPRESENTACAO_data.png"_s);

    // The right button on a header: the dimensions between rows, columns and at hand.
    cubo::ControleCubo& controle = *janela->ContourCubeX1;
    QStringList itens;
    const auto item = [](const QString& texto) {
        return [texto](const QStringList& l) { return int(l.indexOf(texto)); };
    };
    escolheNoMenu(item(u"Retirar \"MesVenda\" das linhas"_s), &itens);
    QTest::mouseClick(controle.tabela()->viewport(), Qt::RightButton, {},
                      controle.tabela()->visualRect(controle.modelo()->index(0, 0)).center());
    EXPECT_EQ(itens, (QStringList{u"Mover \"AnoVenda\" para as colunas"_s, u"Retirar \"AnoVenda\" das linhas"_s,
                                  u"Mover \"TrimestreVenda\" para as colunas"_s, u"Retirar \"TrimestreVenda\" das linhas"_s,
                                  u"Mover \"MesVenda\" para as colunas"_s, u"Retirar \"MesVenda\" das linhas"_s,
                                  u"Mover \"Produto\" para as linhas"_s, u"Retirar \"Produto\" das colunas"_s,
                                  u"Incluir \"Venda\" nas linhas"_s, u"Incluir \"Venda\" nas colunas"_s,
                                  u"Incluir \"DiaSemanaVenda\" nas linhas"_s, u"Incluir \"DiaSemanaVenda\" nas colunas"_s}));
    EXPECT_EQ(estadoShell().MenuContexto, 0u);
    EXPECT_EQ(grade(*janela).find("Fevereiro"), std::string::npos);
    cubo::Cubo& c = janela->ContourCubeX1->cubo();
    escolheNoMenu(item(u"Incluir \"DiaSemanaVenda\" nas colunas"_s));
    janela->ContourCubeX1_MenuCabecalho();
    escolheNoMenu(item(u"Mover \"Produto\" para as linhas"_s));
    janela->ContourCubeX1_MenuCabecalho();
    EXPECT_EQ(c.Linhas().QtdeDimensoes(), 3);
    EXPECT_EQ(c.Linhas().Dimensao(2), u"Produto"_s);
    EXPECT_EQ(c.Linhas().ProfundidadeExpandida(), 2);   // opened down to it
    EXPECT_EQ(c.Colunas().Dimensao(0), u"DiaSemanaVenda"_s);
    EXPECT_NE(grade(*janela).find("Domingo"), std::string::npos);
    const std::string movida = grade(*janela);
    if (!pasta.isEmpty())
        janela->grab().save(pasta + u"/CUBOAPRESENTACAO_dimensoes.png"_s);

    // Kept by a scenario, and by a cube file.
    dialogos.RespondeModal(u"InputBox"_s, u"por dia da semana"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    const QByteArray arquivo = c.BytesCubo();
    auto outra = abre(Tela, comData);
    EXPECT_NE(grade(*outra), movida);
    CarregaLinha(*outra, 1);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(outra->LBL_CENARIO->text(), u"Cenário: POR DIA DA SEMANA"_s);
    EXPECT_EQ(grade(*outra), movida);
    auto terceira = abre(Tela, comData);
    terceira->ContourCubeX1->cubo().DeBytesCubo(arquivo);
    EXPECT_EQ(grade(*terceira), movida);
}

// A name longer than NM_CENARIO holds is cut to the column's 100 characters,
// counted once it is trimmed, on every engine alike.
TEST_P(VisorMotores, NomeDoCenarioCortadoNoTamanhoDaColuna)
{
    auto janela = abre();
    dialogos.RespondeModal(u"InputBox"_s, u"  "_s + QString(4995, u'v'));
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    const QString nome = QString(100, u'V');
    EXPECT_EQ(janela->CenarioAtual, nome);
    EXPECT_EQ(valor(u"SELECT NM_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s).toString(), nome);
    EXPECT_EQ(Arquivo(Tela, nome), janela->ContourCubeX1->cubo().BytesLayout());
}

namespace {

// The scripted dialogs, but the name box is the real one: the test types and pastes into it.
class CaixaDeNomeReal : public DialogosRoteirizados {
public:
    QVariant mostraModal(const QString& nomeForm, const std::function<QVariant()>& mostra,
                         const QVariant& padrao) override
    {
        if (nomeForm == u"InputBox"_s)
            return mostra();
        return DialogosRoteirizados::mostraModal(nomeForm, mostra, padrao);
    }
};

// Each time the name box comes up, the next of `preenche` acts on its line, then Enter.
class CaixasDeNome {
public:
    explicit CaixasDeNome(QList<std::function<void(QLineEdit*)>> preenche) : preenche_(std::move(preenche))
    {
        QObject::connect(&relogio_, &QTimer::timeout, [this] {
            auto* caixa = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!caixa || !caixa->isVisible() || preenche_.isEmpty())
                return;
            auto* linha = caixa->findChild<QLineEdit*>();
            ASSERT_NE(linha, nullptr);
            linha->setFocus();
            preenche_.takeFirst()(linha);
            QTest::keyClick(linha, Qt::Key_Return);
        });
        relogio_.start(10);
    }
    int restantes() const { return int(preenche_.size()); }

private:
    QList<std::function<void(QLineEdit*)>> preenche_;
    QTimer relogio_;
};

} // namespace

// A name typed or pasted in the name box loses its control characters (C1
// controls, zero-width marks; a tab, a line break or a separator becomes a
// blank) before it is checked and stored.
TEST_P(VisorMotores, NomeDoCenarioDigitadoOuColadoSemCaracteresDeControle)
{
    gravaCenario(Tela, u"VENDAS MARCO"_s, 2, "x");
    const QString invisiveis = QString(QChar(0x85)) + QChar(0x2028) + QChar(0x200B) + QChar(0xFEFF) + QChar(0x2060);
    const struct Caso {
        const char* nome;
        QString digitado;
        QString colado; // pasted after what is typed
        QString gravado;
        bool jaExistente; // then asked again, and left blank
    } casos[] = {
        {"digitado", u" vendas abril "_s, {}, u"VENDAS ABRIL"_s, false},
        {"colado com TAB, SOH, BEL, ESC e CR", {}, u"vendas\tabril\x01\x07\x1b\r\n"_s, u"VENDAS ABRIL"_s, false},
        {"colado com C1, separador e marcas invisíveis", u"vendas"_s, invisiveis + u" maio"_s, u"VENDAS   MAIO"_s,
         false},
        {"limpo, o nome de outro cenário", u"vendas "_s, u"\x1b"_s + invisiveis + u"marco"_s, QString(), true},
        {"só controles: nome em branco", {}, u"\t\r\n"_s + invisiveis, QString(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS WHERE CD_USU = 1"_s});
        CaixaDeNomeReal dialogosDoCaso;
        auto janela = abre();
        QList<std::function<void(QLineEdit*)>> respostas{[c](QLineEdit* linha) {
            QTest::keyClicks(linha, c.digitado);
            if (!c.colado.isEmpty()) {
                QApplication::clipboard()->setText(c.colado);
                QTest::keyClick(linha, Qt::Key_V, Qt::ControlModifier);
            }
        }};
        if (c.jaExistente)
            respostas.append([](QLineEdit*) {});
        CaixasDeNome caixas(respostas);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(caixas.restantes(), 0);
        EXPECT_EQ(dialogosDoCaso.Textos().count(u"Cenário já existente. Por favor, escolha outro nome."_s),
                  c.jaExistente ? 1 : 0);
        EXPECT_EQ(janela->CenarioAtual, c.gravado);
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"CD_USU = 1"_s), c.gravado.isEmpty() ? 0 : 1);
        if (!c.gravado.isEmpty()) {
            EXPECT_FALSE(Arquivo(Tela, c.gravado).isEmpty());
        }
    }
}

// Names stored with control characters (by an older program, or pasted
// before) show cleaned in the list, and its load and delete act on the
// scenario of their row, never on a namesake of what the grid shows.
TEST_P(VisorMotores, ListaCarregaEApagaOCenarioDaSuaLinha)
{
    std::string padrao, emLinhas;
    QByteArray layoutLinhas;
    {
        auto outra = abre();
        padrao = grade(*outra);
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = grade(*outra);
        layoutLinhas = outra->ContourCubeX1->cubo().BytesLayout();
        gravaCenario(Tela, u"VENDAS"_s, 1, outra->ContourCubeX1->cubo().BytesLayout());
    }
    ASSERT_NE(padrao, emLinhas);
    const QString comTab = u"VENDAS\tMARCO"_s,
                  comControles = u"\x01"
                                 "ABRIL\x07\x1b\r"_s;
    gravaCenario(Tela, comTab, 1, layoutLinhas);
    gravaCenario(Tela, comControles, 1, layoutLinhas);
    const auto nomes = [] {
        QStringList r;
        ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
            u"SELECT NM_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s);
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Fields(0).Value().toString();
        r.sort();
        return r;
    };

    auto janela = abre();
    clica(*janela, u"cmd_abre_cenario"_s);
    const QStringList linhas = linhasCenarios(*janela);
    ASSERT_EQ(linhas.size(), 3);
    const int linhaTab = 1 + int(linhas.indexOf(QRegularExpression(u"^VENDAS MARCO\\|MASTER\\|01/03/2026 10:15$"_s)));
    const int linhaControles = 1
        + int(linhas.indexOf(QRegularExpression(u"^ ABRIL   \\|MASTER\\|01/03/2026 10:15$"_s)));
    ASSERT_GT(linhaTab, 0) << linhas.join(u" / "_s).toStdString();
    ASSERT_GT(linhaControles, 0) << linhas.join(u" / "_s).toStdString();
    EXPECT_EQ(janela->NomeCenarioDaLinha(linhaTab), comTab);

    // Loaded from its row: its own layout, by its own name.
    CarregaLinha(*janela, linhaControles);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->CenarioAtual, comControles);
    EXPECT_EQ(grade(*janela), emLinhas);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário:  ABRIL   "_s);

    // The right button on the TAB row names it as shown and deletes that one only.
    clica(*janela, u"cmd_abre_cenario"_s);
    janela->Grid_Cenarios->setCurrentCell(linhaTab, 0);
    QStringList itens;
    escolheNoMenu([](const QStringList&) { return 0; }, &itens);
    janela->Grid_Cenarios_MouseDown(2);
    EXPECT_EQ(itens, QStringList{u"Apagar cenário: VENDAS MARCO"_s});
    EXPECT_EQ(nomes(), (QStringList{comControles, u"VENDAS"_s}));
    EXPECT_EQ(linhasCenarios(*janela).size(), 2);

    // With no namesake left to hit, the one with controls goes too, by its row.
    const int linha = 1 + int(linhasCenarios(*janela).indexOf(QRegularExpression(u"^ ABRIL   \\|.*"_s)));
    ASSERT_GT(linha, 0);
    janela->Grid_Cenarios->setCurrentCell(linha, 0);
    janela->ApagaCenarioSelecionado(1);
    EXPECT_EQ(nomes(), QStringList{u"VENDAS"_s});
    EXPECT_EQ(linhasCenarios(*janela), QStringList{u"VENDAS|MASTER|01/03/2026 10:15"_s});
}

// A name that is another's but for letter case, blanks at its ends, invisible
// marks, direction marks, a soft hyphen or a ligature, or that is a field's or
// a dimension's, is refused at every door: typed or pasted in the formula
// editor, in a cube's file, in a scenario, and from a caller (that definition
// told by name and left out, the rest shown).
TEST_P(VisorMotores, NomeDeOutroRecusadoEmCadaPorta)
{
    CampoCubo minimo = campo(4, u"VALOR"_s, u"Ação Maßa"_s);
    minimo.TpAgregacao = 1;
    const ListaCampos campos = {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                                campo(3, u"VALOR"_s, u"Vendido"_s), campo(3, u"QTDE"_s, u"Qtde"_s), minimo};
    auto janela = abre(Tela, campos);
    janela->show();
    ASSERT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    cubo::Cubo& c = janela->ContourCubeX1->cubo();
    const std::string antes = grade(*janela);
    const int fatos = c.QtdeFatos();
    const QString porque = u": "_s + cubo::ChavesDosNomes::Motivo();
    QDir().mkpath(pastas.unidadeC());

    const QString etiquetas = QString::fromUcs4(U"\U000E0062\U000E0072\U000E007F", 3);
    const struct Caso {
        const char* tipo;
        QString nome, dono;
        QString mostrado = {}; // the name as the messages show it, when not as it is
    } casos[] = {
        {"maiúsculas", u"VENDIDO"_s, u"do fato \"Vendido\""_s},
        {"brancos", u" Vendido  "_s, u"do fato \"Vendido\""_s},
        {"marcas invisíveis", u"Ven\u200Bdido\uFEFF"_s, u"do fato \"Vendido\""_s, u"Ven<U+200B>dido<U+FEFF>"_s},
        {"marcas de direção e hífen suave", u"\u200FVen\u00ADdido\u202C"_s, u"do fato \"Vendido\""_s,
         u"<U+200F>Ven<U+00AD>dido<U+202C>"_s},
        {"ligadura", u"\uFB01lial"_s, u"da dimensão \"Filial\""_s, u"<U+FB01>lial"_s},
        {"nome de um campo", u"valor"_s, u"do campo \"VALOR\""_s},
        {"nome de uma dimensão", u"PRODUTO"_s, u"da dimensão \"Produto\""_s},
        {"ẞ maiúsculo", u"AÇÃO MA\u1E9EA"_s, u"do fato \"Ação Maßa\""_s},
        {"marca de letra árabe", u"Vendi\u061Cdo"_s, u"do fato \"Vendido\""_s, u"Vendi<U+061C>do"_s},
        {"acentos decompostos", u"Ac\u0327a\u0303o Maßa"_s, u"do fato \"Ação Maßa\""_s, u"Ac<U+0327>a<U+0303>o Maßa"_s},
        {"dois brancos", u"Ação  Maßa"_s, u"do fato \"Ação Maßa\""_s},
        {"letras largas", u"\uFF36\uFF25\uFF2E\uFF24\uFF29\uFF24\uFF2F"_s, u"do fato \"Vendido\""_s,
         u"<U+FF36><U+FF25><U+FF2E><U+FF24><U+FF29><U+FF24><U+FF2F>"_s},
        {"junção de grafemas e seletor de variação", u"Ven\u034Fdido\uFE0F"_s, u"do fato \"Vendido\""_s,
         u"Ven<U+034F>dido<U+FE0F>"_s},
        {"marcas matemáticas invisíveis e separador mongol", u"V\u2061e\u2062n\u2063dido\u2064\u180E"_s,
         u"do fato \"Vendido\""_s, u"V<U+2061>e<U+2062>n<U+2063>dido<U+2064><U+180E>"_s},
        {"etiquetas", u"Vendido"_s + etiquetas, u"do fato \"Vendido\""_s, u"Vendido<U+E0062><U+E0072><U+E007F>"_s},
        {"branco braille", u"Vendido\u2800"_s, u"do fato \"Vendido\""_s, u"Vendido<U+2800>"_s},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        // Typed and pasted in the editor: refused with the editor open.
        for (const bool colado : {false, true}) {
            SCOPED_TRACE(colado ? "colado no editor" : "digitado no editor");
            QString noEditor;
            dialogos.AoMostrarModal([&](const QString& form) {
                if (form != u"CUBOFORMULA"_s)
                    return;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                        e->show();
                        e->eFieldName->clear();
                        e->eFieldName->setFocus();
                        if (colado) {
                            QApplication::clipboard()->setText(caso.nome);
                            QTest::keyClick(e->eFieldName, Qt::Key_V, Qt::ControlModifier);
                        } else {
                            // Key by key, each with its text (keyClicks takes ASCII only).
                            for (const QChar letra : caso.nome)
                                QTest::sendKeyEvent(QTest::Click, e->eFieldName, Qt::Key_unknown, QString(letra),
                                                    Qt::NoModifier);
                        }
                        noEditor = e->eFieldName->text();
                        e->eCaption->setText(u"Dobro"_s);
                        e->mFormula->setPlainText(u"Qtde*2"_s);
                        e->bbOK->click();
                    }
            });
            dialogos.Limpa();
            clica(*janela, u"tbNew"_s);
            dialogos.AoMostrarModal({});
            EXPECT_EQ(ChaveDeNome(noEditor), ChaveDeNome(caso.nome));
            // The name in use named beside it.
            EXPECT_EQ(textos(), QStringList{CUBOFORMULA::MensagemNomeEmUso(noEditor, caso.dono.section(u'"', 1, 1))});
            EXPECT_EQ(c.QtdeFatos(), fatos);
        }

        cubo::Cubo molde;
        molde.DeBytesCubo(c.BytesCubo());
        molde.AdicionaFatoCalculado(caso.nome, u"Qtde*2"_s);
        const QString mostrado = caso.mostrado.isEmpty() ? caso.nome : caso.mostrado;
        const QString motivo = u"o fato \""_s + mostrado + u"\" tem o nome "_s + caso.dono + porque;

        // A cube's file: refused with which name and why, the cube shown before kept.
        const QString arquivo = pastas.unidadeC() + u"/gemeo.zlt"_s;
        QFile::remove(arquivo);
        molde.Salva(arquivo);
        // For a look at the real program: the file of each kind kept where asked.
        if (const QByteArray pasta = qgetenv("KADREL_ZLT_GEMEOS"); !pasta.isEmpty())
            QFile::copy(arquivo, QString::fromLocal8Bit(pasta) + u'/' + QString::fromUtf8(caso.tipo) + u".zlt"_s);
        dialogos.Limpa();
        dialogos.RespondeModal(u"Consultar"_s, arquivo);
        clica(*janela, u"cmd_abre"_s);
        EXPECT_EQ(textos(), QStringList{u"Arquivo inválido: "_s + motivo});
        EXPECT_EQ(grade(*janela), antes);
        EXPECT_EQ(c.QtdeFatos(), fatos);

        // A scenario: its own message, the cube kept.
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, u"GEMEO"_s, 1, molde.BytesLayout());
        janela->ListaCenarios();
        dialogos.Limpa();
        clica(*janela, u"cmd_abre_cenario"_s);
        CarregaLinha(*janela, 1);
        ASSERT_EQ(textos().size(), 1);
        EXPECT_TRUE(textos()[0].startsWith(u"Não foi possível carregar o cenário."_s));
        EXPECT_TRUE(textos()[0].endsWith(u"\r\nArquivo inválido: "_s + motivo)) << textos()[0].toStdString();
        EXPECT_EQ(grade(*janela), antes);
        EXPECT_EQ(c.QtdeFatos(), fatos);

        // A caller's definition: told once, by name, and left out; the rest shown.
        ListaCampos comGemeo = campos;
        CampoCubo calculado = campo(5, caso.nome, u"Dobro"_s);
        calculado.Formula = u"Qtde*2"_s;
        comGemeo.push_back(calculado);
        dialogos.Limpa();
        auto outra = abre(Tela, comGemeo);
        EXPECT_EQ(textos(),
                  QStringList{u"Definições deixadas de fora do relatório:\r\n- \""_s + NomeComCodigos(caso.nome)
                              + u"\": "_s + motivo});
        EXPECT_EQ(outra->ContourCubeX1->cubo().FatoPorNome(caso.nome), nullptr);
        EXPECT_EQ(grade(*outra), antes);
    }

    // A caller's dimension and field of another's name: both told in the one message.
    ListaCampos gemeos = campos;
    gemeos.push_back(campo(1, u"PROD"_s, u"produto "_s));
    CampoCubo media = campo(4, u"QTDE"_s, u"VENDIDO"_s);
    media.TpAgregacao = 4;
    gemeos.push_back(media);
    dialogos.Limpa();
    auto outra = abre(Tela, gemeos);
    EXPECT_EQ(textos(),
              QStringList{u"Definições deixadas de fora do relatório:\r\n"
                          u"- \"produto \": a dimensão \"produto \" tem o nome da dimensão \"Produto\""_s
                          + porque + u"\r\n- \"VENDIDO\": o campo \"VENDIDO\" tem o nome do fato \"Vendido\""_s
                          + porque});
    EXPECT_EQ(grade(*outra), antes);
}

// A scenario's name loses the direction marks and the soft hyphen with the
// other invisible marks; upper case comes before the cut to the column's 100
// characters, counted in code points as the database counts them and never
// inside what a reader sees as one character (a surrogate pair, a letter and
// its accent, a flag); the viewer names the row stored.
TEST_P(VisorMotores, NomeDoCenarioSemMarcasCortadoDepoisDasMaiusculas)
{
    const QString lig = QString(QChar(0xFB01));
    const QString riso = QString::fromUcs4(U"\U0001F600");
    const QString bandeira = QString::fromUcs4(U"\U0001F1E7\U0001F1F7", 2);
    const struct Caso {
        const char* nome;
        QString digitado, colado, gravado;
    } casos[] = {
        {"maiúsculas", u"vendas"_s, {}, u"VENDAS"_s},
        {"brancos", u"  vendas  abril "_s, {}, u"VENDAS  ABRIL"_s},
        {"marcas invisíveis", {}, u"ven\u200Bdas\uFEFF"_s, u"VENDAS"_s},
        {"marcas de direção e hífen suave", {}, u"\u202Even\u00ADdas\u200E maio\u2066\u2069"_s, u"VENDAS MAIO"_s},
        {"ligaduras que dobram", {}, lig.repeated(100), u"FI"_s.repeated(50)},
        {"ligadura no fim", u"a"_s.repeated(99), lig, u"A"_s.repeated(99) + u"F"_s},
        {"pares substitutos", u"a"_s, riso.repeated(60), u"A"_s + riso.repeated(60)},
        {"pares substitutos além do limite", {}, riso.repeated(120), riso.repeated(100)},
        {"bandeira no limite", u"a"_s.repeated(99), bandeira, u"A"_s.repeated(99)},
        {"bandeira dentro do limite", u"a"_s.repeated(98), bandeira + u"b"_s, u"A"_s.repeated(98) + bandeira},
        {"letra e acento no limite", u"a"_s.repeated(99), u"e\u0301"_s, u"A"_s.repeated(99)},
        {"letra e acento dentro do limite", u"a"_s.repeated(98), u"e\u0301x"_s, u"A"_s.repeated(98) + u"E\u0301"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        CaixaDeNomeReal dialogosDoCaso;
        auto janela = abre();
        CaixasDeNome caixas({[c](QLineEdit* linha) {
            QTest::keyClicks(linha, c.digitado);
            if (!c.colado.isEmpty()) {
                QApplication::clipboard()->setText(c.colado);
                QTest::keyClick(linha, Qt::Key_V, Qt::ControlModifier);
            }
        }});
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(caixas.restantes(), 0);
        EXPECT_TRUE(dialogosDoCaso.Textos().isEmpty()) << dialogosDoCaso.Textos().join(u" / "_s).toStdString();
        EXPECT_EQ(janela->CenarioAtual, c.gravado);
        EXPECT_LE(c.gravado.toUcs4().size(), 100);
        ado::Recordset rs = EstadoDoCore().ConexaoBanco->Execute(
            u"SELECT NM_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).Value().toString(), c.gravado);
        EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: "_s + c.gravado);
        EXPECT_FALSE(Arquivo(Tela, c.gravado).isEmpty());
    }
}

// A name stored with direction marks or a soft hyphen (by an older program)
// shows without them, loads, and is deleted by the name stored.
TEST_P(VisorMotores, CenarioGuardadoComMarcasDeDirecaoCarregaESeApaga)
{
    QByteArray layout;
    std::string emLinhas;
    {
        auto outra = abre();
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = grade(*outra);
        layout = outra->ContourCubeX1->cubo().BytesLayout();
    }
    const QString guardado = u"\u200FVEN\u00ADDAS\u202A MAIO\u202C"_s;
    gravaCenario(Tela, guardado, 1, layout);
    auto janela = abre();
    clica(*janela, u"cmd_abre_cenario"_s);
    ASSERT_EQ(linhasCenarios(*janela), QStringList{u"VENDAS MAIO|MASTER|01/03/2026 10:15"_s});
    CarregaLinha(*janela, 1);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->CenarioAtual, guardado);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: VENDAS MAIO"_s);
    EXPECT_EQ(grade(*janela), emLinhas);
    clica(*janela, u"cmd_abre_cenario"_s);
    janela->Grid_Cenarios->setCurrentCell(1, 0);
    janela->ApagaCenarioSelecionado(1);
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 0);
}

// A name of 100 wide letters leaves the chart's buttons on the viewer's bar at
// 1280x800: the label cuts it and holds it whole in its tool tip, as the
// scenario list's cell does.
TEST_P(VisorMotores, NomeLongoDoCenarioCortadoNaBarraComODicaInteira)
{
    auto janela = abre();
    janela->resize(1280, 800);
    janela->show();
    const QString nome = u"W"_s.repeated(100);
    dialogos.RespondeModal(u"InputBox"_s, nome);
    clica(*janela, u"cmd_salva_cenario"_s);
    ASSERT_EQ(janela->CenarioAtual, nome);
    QApplication::processEvents();
    const QImage imagem = janela->grab().toImage();
    if (const QByteArray png = qgetenv("KADREL_PNG_VISOR"); !png.isEmpty())
        imagem.save(QString::fromLocal8Bit(png));
    for (QAction* a : janela->ChartToolBar->actions()) {
        QWidget* b = janela->ChartToolBar->widgetForAction(a);
        if (!b)
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_LE(b->mapTo(janela.get(), QPoint(b->width(), 0)).x(), janela->width());
    }
    auto* rotulo = qobject_cast<RotuloElidido*>(janela->LBL_CENARIO);
    ASSERT_NE(rotulo, nullptr);
    EXPECT_EQ(rotulo->text(), u"Cenário: "_s + nome);
    EXPECT_NE(rotulo->TextoVisivel(), rotulo->text());
    EXPECT_TRUE(rotulo->TextoVisivel().endsWith(QChar(0x2026)));
    EXPECT_EQ(rotulo->toolTip(), rotulo->text());
    EXPECT_LE(rotulo->mapTo(janela.get(), QPoint(rotulo->width(), 0)).x(), janela->width());

    // The list's name cell: cut by its column, whole as its tool tip.
    clica(*janela, u"cmd_abre_cenario"_s);
    QApplication::processEvents();
    if (const QByteArray png = qgetenv("KADREL_PNG_VISOR"); !png.isEmpty())
        janela->grab().save(QString::fromLocal8Bit(png).replace(u".png"_s, u"-lista.png"_s));
    GradeFlex& lista = *janela->Grid_Cenarios;
    const QRect celula = lista.visualRect(lista.model()->index(1, 0));
    QHelpEvent dica(QEvent::ToolTip, celula.center(), lista.viewport()->mapToGlobal(celula.center()));
    QApplication::sendEvent(lista.viewport(), &dica);
    EXPECT_EQ(QToolTip::text(), nome);
    QToolTip::hideText();
}

// A new scenario's name is compared with the stored ones by the names' key,
// in the program, on every engine alike: one that reads as a stored one, but
// for case, letter forms, invisible characters or blanks, is refused.
TEST_P(VisorMotores, NomeDeMesmaChaveQueUmGuardadoJaExiste)
{
    const struct Caso {
        const char* tipo;
        QString guardado, digitado;
    } casos[] = {
        {"marca de letra árabe", u"VENDAS"_s, u"ven\u061Cdas"_s},
        {"hífen suave", u"VENDAS"_s, u"VEN\u00ADDAS"_s},
        {"ẞ guardado, ß digitado", u"MA\u1E9EA"_s, u"maßa"_s},
        {"SS guardado, ẞ digitado", u"MASSA"_s, u"MA\u1E9EA"_s},
        {"composto guardado, decomposto digitado", u"AÇÃO"_s, u"ac\u0327a\u0303o"_s},
        {"decomposto guardado, composto digitado", u"AC\u0327A\u0303O"_s, u"ação"_s},
        {"letras largas", u"VAL"_s, u"\uFF36\uFF21\uFF2C"_s},
        {"junção de grafemas", u"VENDAS"_s, u"ven\u034Fdas"_s},
        {"seletor de variação", u"VENDAS"_s, u"vendas\uFE0F"_s},
        {"marcas matemáticas invisíveis", u"VENDAS"_s, u"v\u2061e\u2062n\u2063d\u2064as"_s},
        {"separador mongol", u"VENDAS"_s, u"ven\u180Edas"_s},
        {"etiquetas", u"VENDAS"_s, u"vendas"_s + QString::fromUcs4(U"\U000E0062\U000E0072\U000E007F", 3)},
        {"branco braille", u"VENDAS MAIO"_s, u"vendas\u2800maio"_s},
        {"dois brancos", u"VENDAS MAIO"_s, u"vendas  maio"_s},
        {"guardado com marca, digitado sem", u"VEN\u061CDAS"_s, u"vendas"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, c.guardado, 2, "x");
        dialogos.Limpa();
        auto janela = abre();
        dialogos.RespondeModal(u"InputBox"_s, c.digitado);
        dialogos.RespondeModal(u"InputBox"_s, QString());
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(dialogos.FormsMostrados().count(u"InputBox"_s), 2);
        EXPECT_EQ(textos(), QStringList{u"Cenário já existente. Por favor, escolha outro nome."_s});
        EXPECT_TRUE(janela->CenarioAtual.isEmpty());
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 1);
        // The stored row keeps its bytes.
        EXPECT_FALSE(Arquivo(Tela, c.guardado).isEmpty());
    }
    // A name of another key is taken, as typed but in upper case.
    executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
    gravaCenario(Tela, u"VENDAS"_s, 2, "x");
    dialogos.Limpa();
    auto janela = abre();
    dialogos.RespondeModal(u"InputBox"_s, u"vendas\u00E1"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->CenarioAtual, u"VENDAS\u00C1"_s);
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 2);
}

// Two scenarios stored when their names were told apart by an older key
// (one with an invisible character, one composed and one decomposed) are
// both listed, and each loads and is deleted by its own stored name.
TEST_P(VisorMotores, CenariosDeChaveAntigaCarregamESeApagamPeloNomeGuardado)
{
    QByteArray padrao, emLinhas;
    std::string gradePadrao, gradeEmLinhas;
    {
        auto outra = abre();
        padrao = outra->ContourCubeX1->cubo().BytesLayout();
        gradePadrao = grade(*outra);
        outra->ContourCubeX1->cubo().MoveDimensao(u"Produto"_s, cubo::NasLinhas);
        emLinhas = outra->ContourCubeX1->cubo().BytesLayout();
        gradeEmLinhas = grade(*outra);
    }
    ASSERT_NE(gradePadrao, gradeEmLinhas);
    const struct Caso {
        const char* tipo;
        QString primeiro, segundo;
    } casos[] = {
        {"marca de letra árabe", u"VENDAS"_s, u"VEN\u061CDAS"_s},
        {"composto e decomposto", u"AÇÃO"_s, u"AC\u0327A\u0303O"_s},
        {"SS e ẞ", u"MASSA"_s, u"MA\u1E9EA"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, c.primeiro, 1, padrao);
        gravaCenario(Tela, c.segundo, 1, emLinhas, u"2026-03-02 10:15:00"_s);
        dialogos.Limpa();
        auto janela = abre();
        janela->ContourCubeX1->cubo().MoveDimensao(u"Filial"_s, cubo::NasColunas);
        const auto linhaDe = [&](const QString& nome) {
            clica(*janela, u"cmd_abre_cenario"_s);
            for (int linha = 1; linha < janela->Grid_Cenarios->Rows(); ++linha)
                if (janela->NomeCenarioDaLinha(linha) == nome)
                    return linha;
            return 0;
        };
        ASSERT_EQ(linhasCenarios(*janela).size(), 2);
        const int linhaSegundo = linhaDe(c.segundo);
        ASSERT_GT(linhaSegundo, 0);
        CarregaLinha(*janela, linhaSegundo);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(janela->CenarioAtual, c.segundo);
        EXPECT_EQ(grade(*janela), gradeEmLinhas);
        CarregaLinha(*janela, linhaDe(c.primeiro));
        EXPECT_EQ(janela->CenarioAtual, c.primeiro);
        EXPECT_EQ(grade(*janela), gradePadrao);
        // Deleted by its row's stored name: the other stays.
        janela->Grid_Cenarios->setCurrentCell(linhaDe(c.segundo), 0);
        janela->ApagaCenarioSelecionado(1);
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 1);
        EXPECT_EQ(Arquivo(Tela, c.primeiro), padrao);
        EXPECT_TRUE(Arquivo(Tela, c.segundo).isEmpty());
    }
}

// A caller's definition left out for a name another's takes is told with what
// tells the two apart: an invisible character as its code, and, where the two
// read alike, where each comes from.
TEST_P(VisorMotores, NomesRepetidosDoChamadorDizemDeOndeVemCadaUm)
{
    const QString porque = u": "_s + cubo::ChavesDosNomes::Motivo();
    const struct Caso {
        const char* tipo;
        ListaCampos campos;
        QString recusa;
        QString ausente; // a dimension or fact the cube then lacks
    } casos[] = {
        {"dimensão e o nível de uma data",
         {campo(1, u"FILIAL"_s, u"AnoDia"_s), campo(2, u"DATA"_s, u"Dia"_s), campo(3, u"VALOR"_s, u"Valor"_s)},
         u"- \"Dia\": a dimensão \"AnoDia\" (nível ano da data \"Dia\", definição 2 do chamador) tem o nome da "
         u"dimensão \"AnoDia\" (definição 1 do chamador)"_s,
         u"Dia"_s},
        {"o nível de uma data e uma dimensão",
         {campo(2, u"DATA"_s, u"Dia"_s), campo(1, u"FILIAL"_s, u"AnoDia"_s), campo(3, u"VALOR"_s, u"Valor"_s)},
         u"- \"AnoDia\": a dimensão \"AnoDia\" (definição 2 do chamador) tem o nome da dimensão \"AnoDia\" (nível "
         u"ano da data \"Dia\", definição 1 do chamador)"_s,
         {}},
        {"hífen suave",
         {campo(1, u"FILIAL"_s, u"Filial"_s), campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Val\u00ADor"_s)},
         u"- \"Val<U+00AD>or\": o fato \"Val<U+00AD>or\" tem o nome do fato \"Valor\""_s,
         u"Val\u00ADor"_s},
        {"o mesmo nome em duas definições",
         {campo(1, u"FILIAL"_s, u"Loja"_s), campo(1, u"PROD"_s, u"Loja"_s), campo(3, u"VALOR"_s, u"Valor"_s)},
         u"- \"Loja\": a dimensão \"Loja\" (definição 2 do chamador) tem o nome da dimensão \"Loja\" (definição 1 "
         u"do chamador)"_s,
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        dialogos.Limpa();
        auto janela = abre(Tela, c.campos);
        EXPECT_EQ(textos(), QStringList{u"Definições deixadas de fora do relatório:\r\n"_s + c.recusa + porque});
        cubo::Cubo& cubo = janela->ContourCubeX1->cubo();
        EXPECT_NE(cubo.FatoPorNome(u"Valor"_s), nullptr);
        if (!c.ausente.isEmpty()) {
            EXPECT_EQ(cubo.FatoPorNome(c.ausente), nullptr);
            for (int i = 0; i < cubo.QtdeDimensoes(); ++i)
                EXPECT_NE(cubo.DimensaoEm(i).Nome, c.ausente);
        }
    }
}

// Each kind of definition the cube refuses, through each door: a caller's
// definition left out with one message naming it and why, the rest shown with
// its data; a cube's file refused with that reason, the cube shown kept; a
// scenario holding it refused at load with that reason alone, and at save
// before any question, the scenario stored before left as it was.
TEST_P(VisorMotores, DefinicaoRecusadaEmCadaPorta)
{
    const ListaCampos campos = {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                                campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s)};
    auto janela = abre(Tela, campos);
    janela->show();
    ASSERT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    cubo::Cubo& c = janela->ContourCubeX1->cubo();
    const std::string antes = grade(*janela);
    const QByteArray bytesAntes = c.BytesCubo();
    std::string semQtde;
    {
        auto outra = abre(Tela, {campos[0], campos[1], campos[2]});
        semQtde = grade(*outra);
    }
    QDir().mkpath(pastas.unidadeC());
    const auto calculado = [](const QString& nome, const QString& formula) {
        CampoCubo r = campo(5, nome, u"Calculado"_s);
        r.Formula = formula;
        return r;
    };
    const auto qtde = [&](const std::function<void(CampoCubo&)>& muda) {
        CampoCubo r = campos[3];
        muda(r);
        return r;
    };
    // A calculated fact whose formula is then replaced, as a file may hold it.
    const auto formula = [](const QString& nome, const QString& texto) {
        return [nome, texto](cubo::Cubo& m) {
            m.AdicionaFatoCalculado(nome, u"Qtde"_s);
            m.FatoPorNome(nome)->Formula = texto;
        };
    };
    const auto sintaxe = [](const QString& texto) {
        cubo::AnalisadorFormula a;
        EXPECT_FALSE(a.VerificaSintaxe(texto));
        return a.UltimoErro();
    };
    const QString longo(1001, u'N');
    const QString nomeLongo = u"nome com mais de 1.000 caracteres (o limite do cubo): \""_s + QString(40, u'N')
        + u"…\"."_s;
    const QString formulaLonga = u"Qtde"_s + QString(100000, u' ');
    const QString aninhada = QString(300, u'(') + u"Qtde"_s + QString(300, u')');
    const QString termos = u"Qtde"_s + u"+1"_s.repeated(4096);
    const QString invalido = u"Arquivo inválido: "_s;
    // A name of 32,000 combining marks, as a name and inside a formula: refused by name, shown cut.
    const QString marcas = LetraComMarcas(32000);
    const QString porMarcas = u"nome com mais de 30 marcas combinadas seguidas, acentos sobre uma só letra (o limite "
                              u"do cubo): \""_s
        + teste::LetraComMarcasMostrada(30) + u"…\"."_s;
    const QString nomeDeMarcas = u"{"_s + marcas + u"}*2"_s;
    const struct Caso {
        const char* tipo;
        CampoCubo definicao; // handed beside the others; one of Qtde's name takes its place
        QString nome;        // as the message names it
        QString motivo;
        std::function<void(cubo::Cubo&)> muda; // the same in a cube; none when a cube cannot hold it
        QString noArquivo;                     // what a file or a scenario says
    } casos[] = {
        {"legenda longa",
         [&] {
             CampoCubo r = calculado(u"Longo"_s, u"Qtde*2"_s);
             r.DsCampo = longo;
             return r;
         }(),
         u"Longo"_s, nomeLongo,
         [&](cubo::Cubo& m) {
             m.AdicionaFatoCalculado(u"Longo"_s, u"Qtde*2"_s);
             m.VisaoDeFato(u"Longo"_s).Legenda = longo;
         },
         invalido + nomeLongo},
        {"formato longo", qtde([](CampoCubo& r) { r.Formato = QString(1001, u'0'); }), u"Qtde"_s,
         u"formato de número do fato \"Qtde\" com mais de 1.000 caracteres (o limite do cubo)."_s,
         [](cubo::Cubo& m) { m.VisaoDeFato(u"Qtde"_s).Formato = QString(1001, u'0'); },
         invalido + u"formato de número do fato \"Qtde\" com mais de 1.000 caracteres (o limite do cubo)."_s},
        {"fórmula longa", calculado(u"Longa"_s, formulaLonga), u"Longa"_s,
         u"fórmula do fato \"Longa\" com mais de 100.000 caracteres (o limite do cubo)."_s,
         formula(u"Longa"_s, formulaLonga),
         invalido + u"fórmula do fato \"Longa\" com mais de 100.000 caracteres (o limite do cubo)."_s},
        {"cor em palavra",
         qtde([](CampoCubo& r) { r.Cor = u"azul"_s; }),
         u"Qtde"_s,
         u"cor do fato \"Qtde\" não é um número: \"azul\"."_s,
         {},
         {}},
        {"cor além do limite", qtde([](CampoCubo& r) { r.Cor = u"16777216"_s; }), u"Qtde"_s,
         u"cor do fato \"Qtde\" fora do limite de 0 a 16.777.215."_s,
         [](cubo::Cubo& m) { m.VisaoDeFato(u"Qtde"_s).Cor = 16777216u; },
         invalido + u"cor do fato \"Qtde\" fora do limite de 0 a 16.777.215."_s},
        {"cor negativa",
         qtde([](CampoCubo& r) { r.Cor = u"-1"_s; }),
         u"Qtde"_s,
         u"cor do fato \"Qtde\" fora do limite de 0 a 16.777.215."_s,
         {},
         {}},
        {"nome de 32.000 marcas", calculado(marcas, u"Qtde*2"_s), teste::LetraComMarcasMostrada(30) + u"…"_s, porMarcas,
         [&](cubo::Cubo& m) { m.AdicionaFatoCalculado(marcas, u"Qtde*2"_s); }, invalido + porMarcas},
        {"fórmula que usa um nome de 32.000 marcas", calculado(u"Marcas"_s, nomeDeMarcas), u"Marcas"_s,
         sintaxe(nomeDeMarcas), formula(u"Marcas"_s, nomeDeMarcas),
         u"Fórmula do fato \"Marcas\": "_s + sintaxe(nomeDeMarcas)},
        {"fórmula incompleta", calculado(u"Soma"_s, u"Valor+"_s), u"Soma"_s, sintaxe(u"Valor+"_s),
         formula(u"Soma"_s, u"Valor+"_s), u"Fórmula do fato \"Soma\": "_s + sintaxe(u"Valor+"_s)},
        {"300 parênteses", calculado(u"Fundo"_s, aninhada), u"Fundo"_s, sintaxe(aninhada),
         formula(u"Fundo"_s, aninhada), u"Fórmula do fato \"Fundo\": "_s + sintaxe(aninhada)},
        {"4.097 termos", calculado(u"Termos"_s, termos), u"Termos"_s, sintaxe(termos), formula(u"Termos"_s, termos),
         u"Fórmula do fato \"Termos\": "_s + sintaxe(termos)},
        {"fórmula vazia", calculado(u"Vazio"_s, QString()), u"Vazio"_s, sintaxe(QString()), {}, {}},
        {"fórmula de si mesma", calculado(u"Eco"_s, u"Eco*2"_s), u"Eco"_s, u"A fórmula refere-se a ela mesma: Eco"_s,
         formula(u"Eco"_s, u"Eco*2"_s), u"A fórmula refere-se a ela mesma: Eco"_s},
        {"fato ausente", calculado(u"Dobro"_s, u"Custo*2"_s), u"Dobro"_s,
         u"a fórmula do fato \"Dobro\" usa \"Custo\", que não é um fato do cubo."_s,
         [](cubo::Cubo& m) { m.AdicionaFatoCalculado(u"Dobro"_s, u"Custo*2"_s); },
         invalido + u"a fórmula do fato \"Dobro\" usa \"Custo\", que não é um fato do cubo."_s},
    };
    EXPECT_TRUE(sintaxe(termos).endsWith(u"mais de 4.096 termos encadeados (o limite do cubo)"_s))
        << sintaxe(termos).toStdString();
    EXPECT_EQ(sintaxe(nomeDeMarcas), u"Erro de sintaxe na fórmula (posição 1): "_s + porMarcas);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        // The caller's door: the definition left out, told once; the rest shown with its data.
        ListaCampos lista = campos;
        const bool emLugarDeQtde = caso.definicao.NmCampo == u"QTDE"_s;
        if (emLugarDeQtde)
            lista.back() = caso.definicao;
        else
            lista.push_back(caso.definicao);
        dialogos.Limpa();
        {
            auto outra = abre(Tela, lista);
            EXPECT_EQ(textos(),
                      QStringList{u"Definições deixadas de fora do relatório:\r\n- \""_s + caso.nome + u"\": "_s
                                  + caso.motivo});
            EXPECT_EQ(grade(*outra), emLugarDeQtde ? semQtde : antes);
            EXPECT_TRUE(outra->ContourCubeX1->cubo().Ativo());
        }
        if (!caso.muda)
            continue;
        cubo::Cubo molde;
        molde.DeBytesCubo(bytesAntes);
        caso.muda(molde);

        // A cube's file: refused with the reason, the cube shown kept.
        abreArquivoCubo(*janela, molde);
        EXPECT_EQ(textos(), QStringList{caso.noArquivo});
        EXPECT_EQ(grade(*janela), antes);

        // A scenario holding it: the reason alone at load, the cube kept.
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, u"RECUSADO"_s, 1, molde.BytesLayout());
        janela->ListaCenarios();
        dialogos.Limpa();
        clica(*janela, u"cmd_abre_cenario"_s);
        CarregaLinha(*janela, 1);
        EXPECT_EQ(textos(), QStringList{u"Não foi possível carregar o cenário.\r\n"_s + caso.noArquivo});
        EXPECT_EQ(grade(*janela), antes);

        // The same in the cube shown: "Salvar cenário" refuses before any question, the scenario
        // in use stored as it was.
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        const QByteArray guardado = c.BytesLayout();
        gravaCenario(Tela, u"GUARDADO"_s, 1, guardado);
        janela->CenarioAtual = u"GUARDADO"_s;
        caso.muda(c);
        dialogos.Limpa();
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(textos(),
                  QStringList{u"Não foi possível gravar o cenário: ele não poderia ser carregado depois.\r\n"_s
                              + caso.noArquivo});
        EXPECT_EQ(dialogos.FormsMostrados().count(u"InputBox"_s), 0);
        EXPECT_EQ(Arquivo(Tela, u"GUARDADO"_s), guardado);
        c.DeBytesCubo(bytesAntes);
        janela->CenarioAtual.clear();
        EXPECT_EQ(grade(*janela), antes);
    }
}

// A scenario saved after "Abrir" is stored only when a load of its row on this screen (the screen's
// definitions, then the layout, then the data) takes it, in this window and in the screen's next one:
// it then loads in a new window of the screen as it was saved. Otherwise the save is refused with the
// load's reason before any question, and the scenario stored before stays as it was.
TEST_P(VisorMotores, CenarioSalvoDepoisDeAbrirCarregaNumaJanelaNovaOuERecusado)
{
    const auto dec = [](const char* t) { return QVariant::fromValue(Decimal::DeTexto(QString::fromLatin1(t))); };
    // A file of another report: Filial, Dia on the DATA column and the fact Valor, over its own data.
    const auto outroRelatorio = [&](cubo::Cubo& m) {
        ado::Recordset rs = ado::Recordset::DeLinhas(
            {{u"FILIAL"_s, ado::adVarChar}, {u"DATA"_s, ado::adDBTimeStamp}, {u"VALOR"_s, ado::adNumeric}},
            {{u"F1"_s, QDate(2024, 2, 29), dec("10.00")}, {u"F2"_s, QDate(2024, 3, 3), dec("7.00")}});
        m.AdicionaDimensao(u"Filial"_s, u"FILIAL"_s, 0, cubo::NasLinhas);
        m.AdicionaDimensao(u"Dia"_s, u"DATA"_s, 0, cubo::NasColunas);
        m.AdicionaCampoFonte(u"VALOR"_s);
        m.AdicionaFato(u"Valor"_s, u"VALOR"_s, 1);
        m.Vincula(rs);
    };
    // The screen's report and a dimension on a column the screen's data lacks, over data that has it.
    const auto comCliente = [&](cubo::Cubo& m) {
        ado::Recordset rs = ado::Recordset::DeLinhas({{u"FILIAL"_s, ado::adVarChar},
                                                      {u"PROD"_s, ado::adVarChar},
                                                      {u"VALOR"_s, ado::adNumeric},
                                                      {u"QTDE"_s, ado::adInteger},
                                                      {u"CLIENTE"_s, ado::adVarChar}},
                                                     {{u"F1"_s, u"A"_s, dec("10.00"), 1, u"C1"_s},
                                                      {u"F2"_s, u"B"_s, dec("7.00"), 2, u"C2"_s}});
        m.AdicionaDimensao(u"Filial"_s, u"FILIAL"_s, 0, cubo::NasLinhas);
        m.AdicionaDimensao(u"Produto"_s, u"PROD"_s, 0, cubo::NasColunas);
        m.AdicionaDimensao(u"Cliente"_s, u"CLIENTE"_s, 0, cubo::NasLinhas);
        m.AdicionaCampoFonte(u"VALOR"_s);
        m.AdicionaCampoFonte(u"QTDE"_s);
        m.AdicionaFato(u"Valor"_s, u"VALOR"_s, 1);
        m.AdicionaFato(u"Qtde"_s, u"QTDE"_s, 1);
        m.Vincula(rs);
    };
    const QString recusa = u"Não foi possível gravar o cenário: ele não poderia ser carregado depois.\r\n"_s;
    const struct Caso {
        const char* nome;
        std::function<void(cubo::Cubo& tela, cubo::Cubo& m)> monta;
        QString motivo;                  // empty: stored, and loaded again in a new window
        bool falhaNaMesmaJanela = false; // where a load of the refused bytes fails: this window, or the next
    } casos[] = {
        {"um arquivo da mesma tela",
         [](cubo::Cubo& tela, cubo::Cubo& m) {
             m.DeBytesCubo(tela.BytesCubo());
             m.MoveDimensao(u"Produto"_s, cubo::NasLinhas);
         },
         {}},
        // The column missing from the opened file's data, told as theirs: the screen's data have it.
        {"um arquivo de outro relatório", [&](cubo::Cubo&, cubo::Cubo& m) { outroRelatorio(m); },
         u"Campo inexistente nos dados do arquivo aberto: PROD"_s, true},
        {"um arquivo com uma coluna que os dados da tela não têm", [&](cubo::Cubo&, cubo::Cubo& m) { comCliente(m); },
         u"Campo inexistente nos dados: CLIENTE"_s, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        dialogos.Limpa();
        auto janela = abre();
        cubo::Cubo arquivo;
        caso.monta(janela->ContourCubeX1->cubo(), arquivo);
        abreArquivoCubo(*janela, arquivo);
        ASSERT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        const std::string doArquivo = grade(*janela);
        // Saved as a new scenario: stored, or refused before the name is asked.
        dialogos.RespondeModal(u"InputBox"_s, u"do arquivo"_s);
        clica(*janela, u"cmd_salva_cenario"_s);
        if (!caso.motivo.isEmpty()) {
            EXPECT_EQ(textos().join(u" / "_s).toStdString(), (recusa + caso.motivo).toStdString());
            EXPECT_EQ(dialogos.FormsMostrados().count(u"InputBox"_s), 0);
            EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 0);
            // Over the scenario in use: that one stays as it was.
            const QByteArray guardado = "o de antes";
            gravaCenario(Tela, u"GUARDADO"_s, 1, guardado);
            janela->CenarioAtual = u"GUARDADO"_s;
            dialogos.Limpa();
            dialogos.Responde(respostas::Sim);
            clica(*janela, u"cmd_salva_cenario"_s);
            EXPECT_EQ(textos().join(u" / "_s).toStdString(), (recusa + caso.motivo).toStdString());
            EXPECT_EQ(Arquivo(Tela, u"GUARDADO"_s), guardado);
            // Those bytes stored all the same: their load fails where the save said.
            executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
            gravaCenario(Tela, u"DIRETO"_s, 1, janela->ContourCubeX1->cubo().BytesLayout());
            std::unique_ptr<CUBOAPRESENTACAO> nova = caso.falhaNaMesmaJanela ? nullptr : abre();
            CUBOAPRESENTACAO& onde = nova ? *nova : *janela;
            onde.ListaCenarios();
            dialogos.Limpa();
            clica(onde, u"cmd_abre_cenario"_s);
            CarregaLinha(onde, 1);
            ASSERT_EQ(textos().size(), 1);
            EXPECT_TRUE(textos()[0].startsWith(u"Não foi possível carregar o cenário.\r\nO cenário selecionado não foi "
                                               u"criado para este relatório"_s))
                << textos()[0].toStdString();
            continue;
        }
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        ASSERT_EQ(Arquivo(Tela, u"DO ARQUIVO"_s), janela->ContourCubeX1->cubo().BytesLayout());
        // A new window of the same screen loads it, as it was saved.
        janela.reset();
        dialogos.Limpa();
        auto nova = abre();
        clica(*nova, u"cmd_abre_cenario"_s);
        CarregaLinha(*nova, 1);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(nova->CenarioAtual, u"DO ARQUIVO"_s);
        EXPECT_EQ(grade(*nova), doArquivo);
    }
}

// A name of 32,000 combining marks is refused by name at every door, and never keyed: the work on
// names stays far below the name's length (the caller's definitions, a cube's file, a scenario, the
// formula editor, a scenario's name typed).
TEST_P(VisorMotores, NomeDeMarcasDemaisRecusadoSemSerChaveadoEmCadaPorta)
{
    const QString marcas = LetraComMarcas(32000);
    const QString porMarcas = u"nome com mais de 30 marcas combinadas seguidas, acentos sobre uma só letra (o limite "
                              u"do cubo): \""_s
        + teste::LetraComMarcasMostrada(30) + u"…\"."_s;
    constexpr qint64 Pouco = 2000;
    auto janela = abre();
    janela->show();
    const std::string antes = grade(*janela);
    cubo::Cubo& c = janela->ContourCubeX1->cubo();
    QDir().mkpath(pastas.unidadeC());

    // The caller's: a fact of that name and a formula naming it, each told once and left out.
    CampoCubo fato = campo(5, marcas, u"Marcas"_s);
    fato.Formula = u"Qtde*2"_s;
    CampoCubo formula = campo(5, u"Dobro"_s, u"Dobro"_s);
    formula.Formula = u"{"_s + marcas + u"}*2"_s;
    dialogos.Limpa();
    EXPECT_LT(PontosDe([&] {
                  abre(Tela,
                       {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                        campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s), fato, formula});
              }),
              Pouco);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].contains(u"- \""_s + teste::LetraComMarcasMostrada(30) + u"…\": "_s + porMarcas));
    EXPECT_TRUE(textos()[0].contains(u"- \"Dobro\": Erro de sintaxe na fórmula (posição 1): "_s + porMarcas));
    EXPECT_LT(textos()[0].size(), 1000);

    // A cube's file and a scenario holding a fact of that name.
    cubo::Cubo molde;
    molde.DeBytesCubo(c.BytesCubo());
    molde.AdicionaFatoCalculado(marcas, u"Qtde*2"_s);
    EXPECT_LT(PontosDe([&] { abreArquivoCubo(*janela, molde); }), Pouco);
    EXPECT_EQ(textos(), QStringList{u"Arquivo inválido: "_s + porMarcas});
    executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
    gravaCenario(Tela, u"MARCAS"_s, 1, molde.BytesLayout());
    janela->ListaCenarios();
    dialogos.Limpa();
    clica(*janela, u"cmd_abre_cenario"_s);
    EXPECT_LT(PontosDe([&] { CarregaLinha(*janela, 1); }), Pouco);
    EXPECT_EQ(textos(), QStringList{u"Não foi possível carregar o cenário.\r\nArquivo inválido: "_s + porMarcas});
    EXPECT_EQ(grade(*janela), antes);

    // The formula editor: the name typed is not keyed at each change, and OK refuses it, the editor open.
    qint64 noEditor = -1;
    bool aberto = false;
    dialogos.AoMostrarModal([&](const QString& form) {
        if (form != u"CUBOFORMULA"_s)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<CUBOFORMULA*>(w)) {
                e->show();
                noEditor = PontosDe([&] {
                    e->eFieldName->setText(marcas);
                    e->eCaption->setText(u"Dobro"_s);
                    e->mFormula->setPlainText(u"Qtde*2"_s);
                    e->bbOK->click();
                });
                aberto = e->isVisible();
            }
    });
    dialogos.Limpa();
    const int fatos = c.QtdeFatos();
    clica(*janela, u"tbNew"_s);
    dialogos.AoMostrarModal({});
    EXPECT_GE(noEditor, 0);
    EXPECT_LT(noEditor, Pouco);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(textos(), QStringList{u"O nome do novo fato não pode ser usado: "_s + porMarcas});
    EXPECT_EQ(c.QtdeFatos(), fatos);

    // A scenario's name typed: told, and asked again.
    executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
    janela->CenarioAtual.clear();
    dialogos.Limpa();
    dialogos.RespondeModal(u"InputBox"_s, marcas);
    dialogos.RespondeModal(u"InputBox"_s, u"vendas"_s);
    EXPECT_LT(PontosDe([&] { clica(*janela, u"cmd_salva_cenario"_s); }), Pouco);
    EXPECT_EQ(textos(),
              QStringList{u"O nome \""_s + teste::LetraComMarcasMostrada(30)
                          + u"…\" tem mais de 30 marcas combinadas seguidas (acentos sobre uma só letra). "
                            u"Por favor, escolha outro nome."_s});
    EXPECT_EQ(janela->CenarioAtual, u"VENDAS"_s);
}

// A scenario's name typed with line separators over a letter of too many marks: the message shows the
// separators as codes, in a box that fits the screen.
TEST_P(VisorMotores, NomeDeCenarioComQuebrasMostradoEmCodigos)
{
    auto janela = abre();
    janela->show();
    dialogos.Limpa();
    dialogos.RespondeModal(u"InputBox"_s, QString(99, QChar(0x2028)) + u"a"_s + QString(31, QChar(0x0301)));
    dialogos.RespondeModal(u"InputBox"_s, QString());
    clica(*janela, u"cmd_salva_cenario"_s);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_EQ(textos()[0],
              u"O nome \""_s + u"<U+2028>"_s.repeated(99)
                  + u"…\" tem mais de 30 marcas combinadas seguidas (acentos sobre uma só letra). "
                    u"Por favor, escolha outro nome."_s);
    EXPECT_EQ(teste::CaixaForaDaTela(textos()[0], u"cenario"_s), QString());
    EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 0);
}

// A stored scenario name past the bounds a typed one keeps (an older program's, or written by hand) is
// never keyed: a save costs no more work with it than with a short name stored.
TEST_P(VisorMotores, NomeGuardadoComMarcasDemaisNaoPesaNoSalvar)
{
    const auto custoDoSalvar = [&](const QString& guardado) {
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, guardado, 2, "x");
        dialogos.Limpa();
        auto janela = abre();
        dialogos.RespondeModal(u"InputBox"_s, u"vendas por filial"_s);
        const qint64 custo = PontosDe([&] { clica(*janela, u"cmd_salva_cenario"_s); });
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(janela->CenarioAtual, u"VENDAS POR FILIAL"_s);
        return custo;
    };
    const qint64 curto = custoDoSalvar(u"RESUMO MENSAL DE VENDAS POR FILIAL"_s);
    // 99 marks fit the column on every engine; 32,000 where the engine takes them (SQLite).
    EXPECT_LE(custoDoSalvar(LetraComMarcas(99)), curto);
    bool guardado = true;
    try {
        gravaCenario(u"OUTRA_TELA"_s, LetraComMarcas(32000), 2, "x");
    } catch (const Erro&) {
        guardado = false;
    }
    if (guardado) {
        EXPECT_LE(custoDoSalvar(LetraComMarcas(32000)), curto);
    }
}

// A scenario's name keeps an emoji's sequence whole; a name the cut to the column would leave empty is
// refused with a message and asked again, never dropped silently; a tab inside is a blank.
TEST_P(VisorMotores, NomeDoCenarioGuardaSequenciasERecusaNomeVazio)
{
    const QString familia = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    // One character of 119 code points: 60 people joined.
    QString multidao = u"\U0001F468"_s;
    for (int i = 0; i < 59; ++i)
        multidao += u"\u200D\U0001F468"_s;
    const struct Caso {
        const char* nome;
        QStringList digitados;
        QString gravado;
        QStringList mensagens;
    } casos[] = {
        {"família", {familia + u" vendas"_s}, familia + u" VENDAS"_s, {}},
        {"tab", {u"vendas\tabril"_s}, u"VENDAS ABRIL"_s, {}},
        {"um caractere além da coluna",
         {multidao, u"vendas"_s},
         u"VENDAS"_s,
         {u"O nome \""_s + NomeComCodigos(NomeCortado(multidao, 100))
          + u"\" não cabe nos 100 caracteres do nome de um cenário. Por favor, escolha outro nome."_s}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        dialogos.Limpa();
        auto janela = abre();
        for (const QString& d : c.digitados)
            dialogos.RespondeModal(u"InputBox"_s, d);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_EQ(janela->CenarioAtual, c.gravado);
        EXPECT_EQ(valor(u"SELECT NM_CENARIO FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s).toString(), c.gravado);
        EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: "_s + c.gravado);
    }
}

// Emoji's sequences are whole characters of a name: a flag beside another, a family beside its three
// people, the rainbow flag beside a white flag and a rainbow are other names, taken as typed.
TEST_P(VisorMotores, NomeDoCenarioDeOutraSequenciaDeEmojiEOutroNome)
{
    const QString escocia = u"\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F"_s;
    const QString gales = u"\U0001F3F4\U000E0067\U000E0062\U000E0077\U000E006C\U000E0073\U000E007F"_s;
    const struct Caso {
        const char* tipo;
        QString guardado, digitado;
    } casos[] = {
        {"bandeiras", escocia + u" VENDAS"_s, gales + u" vendas"_s},
        {"bandeira e bandeira preta", u"\U0001F3F4 VENDAS"_s, gales + u" vendas"_s},
        {"família e três pessoas", u"\U0001F468\U0001F469\U0001F467"_s,
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s},
        {"arco-íris", u"\U0001F3F3\U0001F308"_s, u"\U0001F3F3\uFE0F\u200D\U0001F308"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        gravaCenario(Tela, c.guardado, 1, "x");
        dialogos.Limpa();
        auto janela = abre();
        dialogos.RespondeModal(u"InputBox"_s, c.digitado);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(janela->CenarioAtual, c.digitado.toUpper());
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 2);
        // Typed again, the new one is the one that exists.
        dialogos.Limpa();
        dialogos.RespondeModal(u"InputBox"_s, c.digitado);
        dialogos.RespondeModal(u"InputBox"_s, QString());
        auto outra = abre();
        clica(*outra, u"cmd_salva_cenario"_s);
        EXPECT_EQ(textos(), QStringList{u"Cenário já existente. Por favor, escolha outro nome."_s});
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 2);
    }
}

// A name of blank-looking characters alone (the braille blank, the Hangul fillers) is nothing typed, as
// the key has it: no scenario without a name to show, the question given up; at a name's ends they go.
TEST_P(VisorMotores, NomeDoCenarioSoDeBrancosAparentesENadaDigitado)
{
    for (const QString& digitado :
         {u"\u2800"_s, u"\u2800\u2800"_s, u"\u3164"_s, u"\uFFA0"_s, u"\u115F\u1160"_s, u" \u2800\u3000"_s}) {
        SCOPED_TRACE(NomeComCodigos(digitado).toStdString());
        executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
        dialogos.Limpa();
        auto janela = abre();
        dialogos.RespondeModal(u"InputBox"_s, digitado);
        clica(*janela, u"cmd_salva_cenario"_s);
        EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
        EXPECT_EQ(dialogos.FormsMostrados().count(u"InputBox"_s), 1);
        EXPECT_TRUE(janela->CenarioAtual.isEmpty());
        EXPECT_EQ(conta(u"GLB_CONSULTA_DINAMICA_CENARIOS"_s, u"1 = 1"_s), 0);
    }
    executa({u"DELETE FROM GLB_CONSULTA_DINAMICA_CENARIOS"_s});
    dialogos.Limpa();
    auto janela = abre();
    dialogos.RespondeModal(u"InputBox"_s, u"\u2800vendas\u2800maio \u2800"_s);
    clica(*janela, u"cmd_salva_cenario"_s);
    EXPECT_TRUE(textos().isEmpty()) << textos().join(u" / "_s).toStdString();
    EXPECT_EQ(janela->CenarioAtual, u"VENDAS\u2800MAIO"_s);
    EXPECT_EQ(janela->LBL_CENARIO->text(), u"Cenário: VENDAS\u2800MAIO"_s);
}

// 25 pairs of long names that clash, from a caller: one box of a screen's size, the first lines and a
// count of the rest, each name shown whole within the limit of a name.
TEST_P(VisorMotores, MuitosNomesLongosRepetidosNumaCaixaQueCabe)
{
    ListaCampos campos = {campo(1, u"FILIAL"_s, u"Filial"_s), campo(1, u"PROD"_s, u"Produto"_s, 1),
                          campo(3, u"VALOR"_s, u"Valor"_s), campo(3, u"QTDE"_s, u"Qtde"_s)};
    for (int i = 0; i < 25; ++i) {
        const QString nome = u"%1 "_s.arg(i, 2, 10, QChar(u'0')) + QString(990, u'n');
        campos.push_back(campo(1, u"FILIAL"_s, nome));
        campos.push_back(campo(1, u"FILIAL"_s, nome.toUpper()));
    }
    dialogos.Limpa();
    auto janela = abre(Tela, campos);
    ASSERT_EQ(textos().size(), 1);
    const QString texto = textos()[0];
    EXPECT_LE(texto.size(), 4500);
    EXPECT_TRUE(texto.contains(u"\"00 "_s + QString(990, u'N') + u"\": a dimensão"_s));
    EXPECT_TRUE(texto.endsWith(u"- e mais 24."_s)) << texto.right(40).toStdString();
}
