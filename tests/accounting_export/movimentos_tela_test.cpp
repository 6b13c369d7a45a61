// The form's side of the search and the export: the history cleaner, the
// filter boxes, the linked kinds, the layout boxes, the export command's checks
// and the simplified writer's calls (SQLite).
#include "movimentos.h"

#include "core/estado.h"
#include "platform/ado.h"
#include "platform/dialogos.h"
#include "platform/erro.h"
#include "platform/pastas.h"
#include "platform/procedimentos.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/controles.h"

#include "shell/progresso.h"
#include "support/relogio_passo.h"
#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::LinhaMov;
using teste::TesteMovimentos;

namespace {

LinhaMov Linha(int lanc, int mov, const char* transa, const char* valor, int filial = 1)
{
    LinhaMov l;
    l.lanc = lanc;
    l.movimento = mov;
    l.transa = QString::fromLatin1(transa);
    l.valor = QString::fromLatin1(valor);
    l.hist = u"H"_s + QString::number(lanc);
    l.contaDeb = u"1101"_s;
    l.contaCred = u"4101"_s;
    l.filial = filial;
    return l;
}

QByteArray Le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
}

} // namespace

TEST(RetiraCaracteresEspeciaisContabil, CharacterMap)
{
    struct Caso {
        QString de, para;
    } casos[] = {
        {u"Pagto. nº 5, João"_s, u"Pagto. n  5 Joao"_s},
        {u"âmbito"_s, u"Ambito"_s},
        {u"ª º ° § * ? '"_s, u"             "_s},
        {u"áãàÁÃÂÀ"_s, u"aaaAAAA"_s},
        {u"éêÉÊíÍ"_s, u"eeEEiI"_s},
        {u"õôóÕÔÓúÚ"_s, u"oooOOOuU"_s},
        {u"çÇ¿"_s, u"cCC"_s},
        {u"1,234,56"_s, u"123456"_s},
        {u"èüñÜ \"aspas\" ; AÇÃO"_s, u"èüñÜ \"aspas\" ; ACAO"_s},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        const QString antes = c.de;
        EXPECT_EQ(CTB_EXP_LANCTO_CONT::RetiraCaracteresEspeciaisContabil(c.de), c.para) << c.de.toStdString();
        EXPECT_EQ(c.de, antes);
    }
}

TEST_P(TesteMovimentos, FilterKindEnablesItsBoxes)
{
    abre();
    struct Caso {
        int indice;
        bool ini, fim, controle, documento;
    } casos[] = {
        {0, true, false, true, true}, {1, true, false, true, true}, {2, true, false, true, true},
        {3, true, false, true, true}, {4, true, true, false, false}, {5, false, false, false, false},
    };
    form->TxtDocto->setText(u"TEXTO"_s);
    for (const Caso& c : casos) {
        form->CboTipoPesq->setCurrentIndex(c.indice);
        EXPECT_EQ(form->TxtVlrIni->isEnabled(), c.ini) << c.indice;
        EXPECT_EQ(form->TxtVlrFim->isEnabled(), c.fim) << c.indice;
        EXPECT_EQ(form->TxtCtrDupl->isEnabled(), c.controle) << c.indice;
        EXPECT_EQ(form->TxtDocto->isEnabled(), c.documento) << c.indice;
        EXPECT_EQ(form->TxtDocto->text(), u"TEXTO"_s);
    }
    // Letters are discarded by the value and control boxes.
    form->CboTipoPesq->setCurrentIndex(0);
    for (QLineEdit* t : {form->TxtVlrIni, form->TxtCtrDupl}) {
        t->setFocus();
        for (const QString& tecla : {u"1"_s, u"a"_s, u","_s, u"5"_s}) {
            QKeyEvent e(QEvent::KeyPress, tecla[0].toUpper().unicode(), Qt::NoModifier, tecla);
            QApplication::sendEvent(t, &e);
        }
        EXPECT_EQ(t->text(), u"1,5"_s) << t->objectName().toStdString();
    }
}

TEST_P(TesteMovimentos, KindTwoSelectsKindFourUnlessAllAreTicked)
{
    abre();
    escolhe({2});
    form->MarcarMovimentosVinculados();
    QList<int> marcados;
    for (int i = 0; i < form->LstMovimento->ListCount(); ++i)
        if (form->LstMovimento->Selected(i))
            marcados << form->LstMovimento->ItemData(i);
    EXPECT_EQ(marcados, (QList<int>{2, 4}));
    // Without kind 4 in the list nothing changes.
    form->LstMovimento->Clear();
    form->LstMovimento->AddItem(u"MOVIMENTO DE VENDAS"_s);
    form->LstMovimento->SetItemData(0, 2);
    form->LstMovimento->SetSelected(0, true);
    form->MarcarMovimentosVinculados();
    EXPECT_EQ(form->LstMovimento->SelCount(), 1);
    // With ChkTodosMovimentos ticked the rule is off: kind 2 alone stays alone.
    abre();
    escolhe({});
    form->ChkTodosMovimentos->setChecked(true);
    ASSERT_EQ(form->LstMovimento->SelCount(), 28);
    for (int i = 0; i < form->LstMovimento->ListCount(); ++i)
        form->LstMovimento->SetSelected(i, form->LstMovimento->ItemData(i) == 2);
    form->MarcarMovimentosVinculados();
    marcados.clear();
    for (int i = 0; i < form->LstMovimento->ListCount(); ++i)
        if (form->LstMovimento->Selected(i))
            marcados << form->LstMovimento->ItemData(i);
    EXPECT_EQ(marcados, QList<int>{2});
}

TEST_P(TesteMovimentos, SearchNeedsBranchesAndKinds)
{
    abre();
    form->PesquisarMovimentos();
    clicaGrupo(1);
    periodo(u"01/03/2024"_s, u"31/03/2024"_s);
    form->PesquisarMovimentos();
    escolhe({2});
    form->PesquisarMovimentos();
    QStringList textos;
    for (const auto& c : dialogos.Caixas())
        textos << c.texto;
    EXPECT_EQ(textos, (QStringList{u"Informe no minimo uma filial."_s, u"Escolha uma movimentacao para iniciar a pesquisa"_s,
                                   u"Registro solicitado não localizado."_s}));
    EXPECT_FALSE(form->CMDEXPORTAR->isEnabled());
    EXPECT_EQ(form->Flex_Mov_Morvane->Rows(), 2);

    // A search that fails is told by its error dialog alone.
    executa({u"DROP TABLE CTB_EXP_MOV"_s});
    dialogos.Limpa();
    form->PesquisarMovimentos();
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    EXPECT_TRUE(dialogos.Caixas().isEmpty());
    EXPECT_FALSE(form->CMDEXPORTAR->isEnabled());
}

TEST_P(TesteMovimentos, GridClickCopyAndContextMenu)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    escolhe({2});
    form->PesquisarMovimentos();
    GradeFlex& g = *form->Flex_Mov_Morvane;
    g.setCurrentCell(3, 0);
    emit g.cellClicked(3, 0);
    EXPECT_EQ(form->LBL_STATUS->text(), u"10,00"_s);   // the subtotal row's day total
    form->CmdCopiar->click();
    const QStringList copia = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(copia.size(), 4);
    EXPECT_TRUE(copia[0].contains(u"Filial"_s) && copia[0].contains(u"Transa"_s));
    EXPECT_FALSE(copia[0].contains(u"CdLanc"_s));
    EXPECT_TRUE(copia[1].contains(u"H1"_s));
    // A right click offers the menu on a "Sim" row only; a menu shown is
    // read and closed, so a wrong one fails here instead of blocking.
    const auto cliqueDireito = [&](int linha) {
        QStringList itens;
        QTimer::singleShot(0, [&itens] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    itens << a->text();
                menu->close();
            }
        });
        g.setCurrentCell(linha, 0);
        QMouseEvent clique(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &clique);
        QCoreApplication::processEvents();
        return itens;
    };
    EXPECT_EQ(cliqueDireito(1), QStringList());
    EXPECT_EQ(cliqueDireito(3), QStringList());   // the day's subtotal row
    g.SetTextMatrix(1, 25, u"Sim"_s);
    EXPECT_EQ(cliqueDireito(1), QStringList{u"Visualisar centro de custo"_s});
    EXPECT_FALSE(form->PF_RateioCentroCusto->isVisibleTo(form.get()));
}

TEST_P(TesteMovimentos, SimplifiedLayoutBoxTakesTheOthersAway)
{
    abre();
    form->CHK_CNT_REDUZIDA->setChecked(true);
    form->CHK_FECH_CX->setChecked(true);
    form->CHK_LAYOUT_SIMPL->setChecked(true);
    for (QCheckBox* c : {form->CHK_CARREGA_MOV, form->CHK_CNT_REDUZIDA, form->CHK_MOV_FINAN, form->CHK_FECH_CX}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_TRUE(form->ChkFilialMatrizGrpEco->isEnabled());
    EXPECT_EQ(form->LstMovimento->ListCount(), 28);
    form->ChkFilialMatrizGrpEco->setChecked(true);
    form->CHK_LAYOUT_SIMPL->setChecked(false);
    for (QCheckBox* c : {form->CHK_CARREGA_MOV, form->CHK_CNT_REDUZIDA, form->CHK_MOV_FINAN, form->CHK_FECH_CX})
        EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(form->ChkFilialMatrizGrpEco->isEnabled());
    EXPECT_FALSE(form->ChkFilialMatrizGrpEco->isChecked());
    // The reduced-account box is kept per user: a new form reads it back unticked.
    form->CHK_CNT_REDUZIDA->setChecked(true);
    abre();
    EXPECT_TRUE(form->CHK_CNT_REDUZIDA->isChecked());
}

TEST_P(TesteMovimentos, SimplifiedCallsKindsThenBranchesAndAsksHeadOfficesOnly)
{
    QStringList chamadas;
    procedimentos::Registra(u"P_GERA_MOV_VENDAS_MORVANE"_s, [&chamadas](ado::Conexao&, QVariantList& a) {
        chamadas << a.value(3).toString() + u'/' + a.value(0).toString();
        return ado::Recordset::DeLinhas(
            {{u"Dt_Mov"_s}, {u"COD_CONTA_DEBITO"_s}, {u"COD_CONTA_CREDITO"_s}, {u"Valor"_s}, {u"COD_HISTORICO"_s},
             {u"COMPLEMENTO_HISTORICO"_s}, {u"INICIA_LOTE"_s}, {u"CODIGO_FILIAL"_s}, {u"CENTRO_DE_CUSTO_DEBITO"_s},
             {u"CENTRO_DE_CUSTO_CREDITO"_s}},
            a.value(0).toInt() == 2 ? QList<QVariantList>{{QDate(2024, 3, 5), 1101, 2203, 10.5, 7, u"VENDAS DO DIA"_s,
                                                           u"S"_s, 1234, 4, 0}}
                                    : QList<QVariantList>{});
    });
    // `invertida`: the list shows kind 16 above kind 3 (a list by name); the
    // file's sections still follow the kinds' codes.
    struct Caso {
        bool matriz, invertida;
        QStringList chamadas;
        QByteArray arquivo;
    } casos[] = {
        {false,
         false,
         {u"3/1"_s, u"3/2"_s, u"16/1"_s, u"16/2"_s},
         "05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;1234;004;000;\r\n"
         "05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;1234;004;000;\r\n"},
        {true,
         false,
         {u"3/1"_s, u"3/2"_s, u"16/1"_s},
         "05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;1234;004;000;\r\n"},
        {false,
         true,
         {u"3/1"_s, u"3/2"_s, u"16/1"_s, u"16/2"_s},
         "05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;1234;004;000;\r\n"
         "05/03/2024;001101;002203;10,5;007;VENDAS DO DIA;S;1234;004;000;\r\n"},
    };
    for (const Caso& c : casos) {
        chamadas.clear();
        QFile::remove(caminho(u"Mov_01032024_a_31032024.txt"_s));
        abre();
        escolhe({3, 16});
        if (c.invertida) {
            CarregaListaVetor(*form->LstMovimento,
                              {{u"A PAGAMENTO FORNECEDOR"_s, 16}, {u"B MOVIMENTO RECBTO CREDIARIO - CHEQUES"_s, 3}},
                              -1);
            ASSERT_EQ(form->LstMovimento->ItemData(0), 16);
        }
        form->CHK_LAYOUT_SIMPL->setChecked(true);
        form->ChkFilialMatrizGrpEco->setChecked(c.matriz);
        EXPECT_EQ(exporta(), c.arquivo);
        EXPECT_EQ(chamadas, c.chamadas);
        EXPECT_EQ(dialogos.Caixas().last().texto,
                  u"Arquivo gerado com sucesso!\r\n"_s + caminho(u"Mov_01032024_a_31032024.txt"_s));
    }
    // No rows at all: the file is there, empty, and says so.
    procedimentos::Registra(u"P_GERA_MOV_VENDAS_MORVANE"_s, [](ado::Conexao&, QVariantList&) {
        return ado::Recordset::DeLinhas({{u"Dt_Mov"_s}, {u"Valor"_s}}, QList<QVariantList>{});
    });
    QFile::remove(caminho(u"Mov_01032024_a_31032024.txt"_s));
    abre();
    escolhe({3});
    form->CHK_LAYOUT_SIMPL->setChecked(true);
    EXPECT_EQ(exporta(), QByteArray());
    EXPECT_TRUE(QFile::exists(caminho(u"Mov_01032024_a_31032024.txt"_s)));
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Não há dados para geração de arquivo, neste movimento."_s);
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
}

// The procedure failing for one branch: the file would miss that branch's
// lines, so none is written; the error is shown once and no success follows.
TEST_P(TesteMovimentos, SimplifiedWritesNoFileWhenACallFails)
{
    procedimentos::Registra(u"P_GERA_MOV_VENDAS_MORVANE"_s, [](ado::Conexao&, QVariantList& a) -> ado::Recordset {
        if (a.value(0).toInt() == 2)
            throw Erro(erros::BancoDados, u"P_GERA_MOV_VENDAS_MORVANE"_s, u"falha na filial 2"_s);
        return ado::Recordset::DeLinhas(
            {{u"Dt_Mov"_s}, {u"COD_CONTA_DEBITO"_s}, {u"COD_CONTA_CREDITO"_s}, {u"Valor"_s}, {u"COD_HISTORICO"_s},
             {u"COMPLEMENTO_HISTORICO"_s}, {u"INICIA_LOTE"_s}, {u"CODIGO_FILIAL"_s}, {u"CENTRO_DE_CUSTO_DEBITO"_s},
             {u"CENTRO_DE_CUSTO_CREDITO"_s}},
            {{QDate(2024, 3, 5), 1101, 2203, 10.5, 7, u"VENDAS"_s, u"S"_s, 12, 0, 0}});
    });
    const QString final = caminho(u"Mov_01032024_a_31032024.txt"_s);
    QFile::remove(final);
    abre();
    escolhe({3, 16});
    form->CHK_LAYOUT_SIMPL->setChecked(true);
    EXPECT_EQ(exporta(), QByteArray());
    EXPECT_FALSE(QFile::exists(final));
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    for (const auto& c : dialogos.Caixas())
        EXPECT_FALSE(c.texto.startsWith(u"Arquivo gerado com sucesso!"_s));
    EXPECT_EQ(QDir(pastas.unidadeC() + u"/ExportacaoContabil"_s).entryList(QDir::Files), QStringList());
    RegistraMovimentoContabil();
}

TEST_P(TesteMovimentos, ExportCommandChecksAndKeepsTheOldFile)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    const QString final = caminho(u"Mov_01032024_a_31032024.txt"_s);

    // A path label of "C:\" stops before any folder is made.
    abre();
    escolhe({2});
    form->PesquisarMovimentos();
    QDir(pastas.unidadeC() + u"/ExportacaoContabil"_s).removeRecursively();
    form->LBL_CAMINHO->setText(u"C:\\"_s);
    form->ExportarArquivo();
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Por favor, escolha o caminho do arquivo."_s);
    EXPECT_FALSE(QDir(pastas.unidadeC() + u"/ExportacaoContabil"_s).exists());

    // A missing folder is reported, made, and the file written into it.
    form->LBL_CAMINHO->setText(u"x"_s);
    form->ExportarArquivo();
    QStringList textos;
    for (const auto& c : dialogos.Caixas())
        textos << c.texto;
    EXPECT_TRUE(textos.contains(u"Caminho não encontrado"_s));
    EXPECT_EQ(textos.last(), u"Arquivo gerado com sucesso!\r\n"_s + final);
    const QByteArray primeiro = Le(final);
    EXPECT_TRUE(primeiro.startsWith("L;10,00;0001101;;H1\r\n"));

    // "Não" to the replace question ends the run and keeps the old file.
    dialogos.Limpa();
    dialogos.Responde(6);
    dialogos.Responde(7);
    form->ExportarArquivo();
    EXPECT_EQ(dialogos.Caixas().size(), 2);
    EXPECT_EQ(Le(final), primeiro);

    // A step that fails ends the run with the error shown: no success and the
    // old file kept.
    dialogos.Limpa();
    form->RsMovimentos = ado::Recordset::DeLinhas({{u"TP_TRANSA"_s}, {u"VLR_LANC"_s}}, {{u"D"_s, 1.0}});
    dialogos.Responde(6);
    dialogos.Responde(6);
    form->ExportarArquivo();
    for (const auto& c : dialogos.Caixas())
        EXPECT_FALSE(c.texto.startsWith(u"Arquivo gerado com sucesso!"_s));
    EXPECT_EQ(dialogos.FormsMostrados(), QStringList{u"GLB_ERR_SIST"_s});
    EXPECT_EQ(Le(final), primeiro);
    EXPECT_EQ(QDir(pastas.unidadeC() + u"/ExportacaoContabil"_s).entryList(QDir::Files), QStringList{u"Mov_01032024_a_31032024.txt"_s});

    // No search yet: nothing to write, no file made.
    QFile::remove(final);
    abre();
    escolhe({2});
    form->ExportarArquivo();
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Não há dados para geração de arquivo, neste movimento."_s);
    EXPECT_FALSE(QFile::exists(final));
}

// A period box edited after a search drops the search's rows, so that no file
// is named after one period and written from another's rows; the box
// rewritten for the same date keeps them.
TEST_P(TesteMovimentos, EditingThePeriodAfterASearchDropsItsRows)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    struct Caso {
        const char* nome;
        bool inicio; // the start box, else the end box
        QString texto;
        bool descarta;
    } casos[] = {
        {"same end date", false, u"31/03/2024"_s, false},
        {"same start date with a two-digit year", true, u"01/03/24"_s, false},
        {"another end date", false, u"29/02/2024"_s, true},
        {"another start date", true, u"01/02/2024"_s, true},
        {"an end date being typed", false, u"3"_s, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        abre();
        escolhe({2});
        form->PesquisarMovimentos();
        ASSERT_TRUE(form->CMDEXPORTAR->isEnabled());
        (c.inicio ? form->MskDtInicial : form->MskFim)->SetText(c.texto);
        for (QPushButton* b : {form->CMDEXPORTAR, form->CMD_IMPRIMIR, form->CmdCopiar})
            EXPECT_EQ(b->isEnabled(), !c.descarta) << b->objectName().toStdString();
        EXPECT_EQ(linhasGrade().join(QString()).remove(u'|').isEmpty(), c.descarta);
        EXPECT_EQ(form->LBL_TOTAL_CRED->text().isEmpty(), c.descarta);
        EXPECT_EQ(form->PeriodoMovimentos.isEmpty(), c.descarta);
    }

    // The export of the new period finds nothing to write: no file of March's rows under February's name.
    dialogos.Limpa();
    form->MskDtInicial->SetText(u"01/02/2024"_s);
    form->MskFim->SetText(u"29/02/2024"_s);
    form->ExportarArquivo();
    EXPECT_EQ(dialogos.Caixas().last().texto, u"Não há dados para geração de arquivo, neste movimento."_s);
    EXPECT_FALSE(QFile::exists(caminho(u"Mov_01022024_a_29022024.txt"_s)));
}

// While the search reads its rows the form's bar says so under the busy
// pointer; both go when it ends, the bar as it was.
TEST_P(TesteMovimentos, SearchShowsItIsWorkingUntilItEnds)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    escolhe({2});
    ado::Conexao& conexao = *EstadoDoCore().ConexaoBanco;
    QStringList vistos;
    conexao.AoExecutar = [&](const QString& sql) {
        if (sql.startsWith(u"SELECT CTB_EXP_MOV.CD_EMP"_s))
            vistos << form->ProgressBar1->text()
                    + (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor
                           ? u" (busy)"_s
                           : QString());
    };
    form->ProgressBar1->setValue(0);
    const QString antes = form->ProgressBar1->text();
    form->PesquisarMovimentos();
    conexao.AoExecutar = nullptr;
    EXPECT_EQ(vistos, QStringList{u"Pesquisando... (busy)"_s});
    EXPECT_EQ(form->ProgressBar1->text(), antes);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_EQ(form->Flex_Mov_Morvane->Rows(), 4);
}

// A click on "Somente Fechamento de Caixa" and keys typed into the form while
// the search runs are dropped, not done once it has ended: the box keeps its
// value and the kinds list, the search its rows and totals.
TEST_P(TesteMovimentos, InputDuringASearchIsDropped)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    form->resize(1280, 800);
    form->show();
    escolhe({2});
    form->CmdRealizarPesquisa->setEnabled(true); // as a click in the kinds list does
    QApplication::processEvents();
    const QStringList kinds = textos(*form->LstMovimento);
    // The search lets the window's events run while it reads: the user acts then.
    bool agiu = false;
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, form.get(), [&] {
        if (agiu || form->ProgressBar1->text() != u"Pesquisando..."_s)
            return;
        agiu = true;
        QTest::mouseClick(form->CHK_FECH_CX, Qt::LeftButton);
        QTest::keyClicks(form->TxtDocto, u"12"_s);
        QTest::keyClick(form->LstMovimento, Qt::Key_Space);
    });
    usuario.start(0);
    QTest::mouseClick(form->CmdRealizarPesquisa, Qt::LeftButton);
    usuario.stop();
    ASSERT_TRUE(agiu);
    QApplication::processEvents();
    EXPECT_FALSE(form->CHK_FECH_CX->isChecked());
    EXPECT_EQ(textos(*form->LstMovimento), kinds);
    EXPECT_TRUE(form->TxtDocto->text().isEmpty());
    EXPECT_EQ(form->Flex_Mov_Morvane->Rows(), 4);
    EXPECT_EQ(form->LBL_TOTAL_CRED->text(), u"10,00"_s);
    EXPECT_TRUE(form->CMDEXPORTAR->isEnabled());
    EXPECT_TRUE(form->PesquisaVale());
    // Once the search has ended the form takes input again.
    QTest::mouseClick(form->CHK_FECH_CX, Qt::LeftButton);
    EXPECT_TRUE(form->CHK_FECH_CX->isChecked());
}

// While Gerar runs every control of the form is greyed, the buttons a search
// enabled (Imprimir, Gerar arquivo de exportação, Copiar) as the others.
TEST_P(TesteMovimentos, EveryControlIsGreyedWhileGerarRuns)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    form->resize(1280, 800);
    form->show();
    escolhe({2});
    form->PesquisarMovimentos();
    ASSERT_TRUE(form->CMD_IMPRIMIR->isEnabled());
    QStringList habilitados;
    QImage tela;
    procedimentos::Registra(u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s, [&](ado::Conexao&, QVariantList&) {
        QApplication::processEvents();
        for (QWidget* w : form->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(w)))
                habilitados << w->objectName() + u':' + QString::fromLatin1(w->metaObject()->className());
        tela = form->grab().toImage();
        return ado::Recordset();
    });
    QTest::mouseClick(form->CMD_GERAR, Qt::LeftButton);
    RegistraMovimentoContabil();
    EXPECT_TRUE(habilitados.isEmpty()) << habilitados.join(u", "_s).toStdString();
    ASSERT_FALSE(tela.isNull());
    // Each button's caption drawn in the same (disabled) colour.
    const auto tinta = [&](QPushButton* b) {
        const QRect r(b->mapTo(form.get(), QPoint(0, 0)), b->size());
        int escura = 255;
        for (int y = r.top() + 4; y < r.bottom() - 4; ++y)
            for (int x = r.left() + 6; x < r.right() - 6; ++x)
                escura = std::min(escura, qGray(tela.pixel(x, y)));
        return escura;
    };
    const int gerar = tinta(form->CMD_GERAR);
    for (QPushButton* b : {form->CmdRealizarPesquisa, form->CmdCopiar, form->CMD_IMPRIMIR, form->CMDEXPORTAR})
        EXPECT_EQ(tinta(b), gerar) << b->objectName().toStdString();
    if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty())
        tela.save(pasta + u"/CTB_EXP_LANCTO_CONT-gerar.png"_s);
}

namespace {

bool PonteiroOcupado()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// The boxes shown, each with whether the pointer was busy over it.
class CaixasComPonteiro : public Dialogos {
public:
    explicit CaixasComPonteiro(Dialogos& base) : base_(base) { InstalaDialogos(this); }
    ~CaixasComPonteiro() override { InstalaDialogos(&base_); }
    QList<bool> ocupados;

protected:
    int mostraMensagem(const CaixaMensagem& caixa) override
    {
        ocupados << PonteiroOcupado();
        return base_.Mensagem(caixa);
    }
    QVariant mostraModal(const QString& nome, const std::function<QVariant()>& mostra, const QVariant& padrao) override
    {
        ocupados << PonteiroOcupado();
        return base_.Modal(nome, mostra, padrao);
    }

private:
    Dialogos& base_;
};

} // namespace

// From the answer to the question to the end, an export shows what the
// searches show: the busy pointer, the window's events run (the form
// repainted, the question's box gone from it) while the bar moves, and each
// box of the run shown with the normal pointer; all as before at the end.
TEST_P(TesteMovimentos, ExportRunShowsItIsWorkingUntilItEnds)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    escolhe({2});
    form->PesquisarMovimentos();
    QList<bool> passos;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&] { passos << PonteiroOcupado(); });
    // Every reading of the display's pace a tick of its own: the bar shows
    // each step the run reports, whatever this machine's speed.
    qint64 leituras = 0;
    progresso::DefineRelogio([&leituras] { return leituras++ * progresso::Intervalo; });
    const auto volta = qScopeGuard([] { progresso::DefineRelogio({}); });
    CaixasComPonteiro caixas(dialogos);
    dialogos.Responde(6);
    // Posted before the run: it runs only where the run lets the window's events run.
    std::optional<bool> eventosNaExecucao;
    QTimer::singleShot(0, form.get(), [&] { eventosNaExecucao = PonteiroOcupado(); });
    form->ExportarArquivo();
    EXPECT_EQ(eventosNaExecucao, std::optional<bool>(true));
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_FALSE(passos.contains(false));
    // The question, then the end message.
    EXPECT_EQ(caixas.ocupados, (QList<bool>{false, false}));
    EXPECT_TRUE(dialogos.Caixas().last().texto.startsWith(u"Arquivo gerado com sucesso!"_s));
    EXPECT_FALSE(PonteiroOcupado());
    EXPECT_TRUE(QFile::exists(caminho(u"Mov_01032024_a_31032024.txt"_s)));
}

// The bar through a search and an export run one after the other: the
// search's "Pesquisando..." and the export's steps both go at the display's
// pace. However the ticks fall (all in one, or a tick at each reading of the
// clock), the search gives the bar back as it found it and the export ends it
// at 0 over its rows and the two around them, in the bar's own format.
TEST_P(TesteMovimentos, SearchThenExportLeaveTheBarAtTheRunsLastValue)
{
    linhas({Linha(1, 2, "D", "10.00"), Linha(2, 2, "C", "10.00")});
    abre();
    escolhe({2});
    QProgressBar& barra = *form->ProgressBar1;
    const QString formato = barra.format();
    QList<int> passos;
    QObject::connect(&barra, &QProgressBar::valueChanged, form.get(), [&](int v) {
        EXPECT_LE(v, barra.maximum());
        passos << v;
    });
    for (const bool cadaLeitura : {false, true}) {
        SCOPED_TRACE(kadrel::teste::NomeDoRelogio(cadaLeitura));
        const auto volta = kadrel::teste::UsaRelogio(cadaLeitura);
        const int valorAntes = barra.value(), maximoAntes = barra.maximum();
        form->PesquisarMovimentos();
        EXPECT_EQ(barra.format(), formato);
        EXPECT_EQ(barra.value(), valorAntes);
        EXPECT_EQ(barra.maximum(), maximoAntes);
        EXPECT_EQ(form->Flex_Mov_Morvane->Rows(), 4);

        passos.clear();
        QFile::remove(caminho(u"Mov_01032024_a_31032024.txt"_s));
        dialogos.Limpa();
        dialogos.Responde(6);
        form->ExportarArquivo();
        ASSERT_FALSE(dialogos.Caixas().isEmpty());
        EXPECT_TRUE(dialogos.Caixas().last().texto.startsWith(u"Arquivo gerado com sucesso!"_s));
        EXPECT_EQ(barra.value(), 0);
        EXPECT_EQ(barra.maximum(), 4);
        EXPECT_EQ(barra.format(), formato);
        // A tick at each reading: every step was shown, up to the run's end.
        if (cadaLeitura) {
            EXPECT_EQ(passos, (QList<int>{1, 2, 4, 0}));
        }
    }
    if (const QString pasta = qEnvironmentVariable("KADREL_TELAS"); !pasta.isEmpty())
        form->grab().save(pasta + u"/CTB_EXP_LANCTO_CONT-fim-exportacao.png"_s);
}
