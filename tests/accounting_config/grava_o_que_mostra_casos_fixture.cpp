// The configuration form saves what it shows: a list moved from the keyboard
// shows (and saves) the item it moved to, emptied grids choose no branch, the
// cash account refuses empty boxes, the lock tab reads its rows as the lock
// check does, and a failed step ends with the default pointer. On every engine.
#include "correcoes_conf.h"

#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "shell/erro_sistema.h"
#include "platform/dialogos.h"
#include "platform/widgets/abas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/ponteiro.h"
#include "shell/controles.h"
#include "support/filhos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::CorrecoesConf;

namespace {

// Moves the list's selection one item on from `de` with the arrow key.
void desceDe(ListaItens& l, int de)
{
    l.window()->show();
    l.setFocus();
    QTest::keyClick(&l, de + 1 < l.ListCount() ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
}

} // namespace

// Each list of the form that shows one item's data: clicked on the first item,
// then moved on with the keyboard, the form shows the item moved to.
TEST_P(CorrecoesConf, ListMovedFromTheKeyboardShowsTheItemMovedTo)
{
    executa({u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB,"
             " DS_MOV_OP_CONTABIL, CD_CTA_DEB) VALUES (1, 0, '3.1.01', 3101, 'VENDAS CTB', 101),"
             " (2, 0, '3.1.02', 3102, 'COMPRAS CTB', 101)"_s,
             u"INSERT INTO PDV_VD_GLB_DESP_REC (CD_EMP, CD_DESP_REC) VALUES (1, 101)"_s,
             u"INSERT INTO PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO (CD_EMP, CD_DESP_REC, CD_CENTRO_CTB, CD_FILIAL, CD_USU)"
             " VALUES (1, 101, 2, 1, 1)"_s});
    struct Caso {
        const char* lista;
        std::function<ListaItens*(CTB_CONF&)> prepara;      // the list, its first item clicked
        std::function<QString(CTB_CONF&, qint32)> mostrado; // what shows the chosen item
        std::function<QString(qint32)> esperado;
    };
    const Caso casos[] = {
        {"LstGlbMovOp",
         [](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaNatureza);
             return f.LstGlbMovOp;
         },
         [](CTB_CONF& f, qint32) { return f.LBL_DS_MOV_OP->text() + u" "_s + f.TxtDsMovimentacaoContabil->text(); },
         [](qint32 c) { return c == 1 ? u"00001 - vendas VENDAS CTB"_s : u"00002 - compras COMPRAS CTB"_s; }},
        {"LST_FILIAIS",
         [](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
             return f.LST_FILIAIS;
         },
         [](CTB_CONF& f, qint32) { return f.VetorContasFiliais.Value(1, 2).toString(); },
         [](qint32 c) { return c == 1 ? u"1101"_s : QString(); }},
        {"LST_FILIAIS_FECH_CAIXA",
         [](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaCentroCustoCaixa);
             return f.LST_FILIAIS_FECH_CAIXA;
         },
         [](CTB_CONF& f, qint32) { return f.VetorCentroCustoCaixa.Value(1, 5).toString(); },
         [](qint32 c) { return c == 1 ? u"2"_s : QString(); }},
        {"LST_FILIAIS_ORIGEM",
         [](CTB_CONF& f) {
             f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
             f.LST_FILIAIS->SetListIndex(0);
             f.AbreReplicacao();
             return f.LST_FILIAIS_ORIGEM;
         },
         [](CTB_CONF& f, qint32) {
             QStringList destinos;
             for (int i = 0; i < f.LST_FILIAIS_DESTINO->ListCount(); ++i)
                 destinos << QString::number(f.LST_FILIAIS_DESTINO->ItemData(i));
             return destinos.join(u","_s);
         },
         [](qint32 c) { return c == 1 ? u"2,3"_s : u"1,3"_s; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lista);
        CTB_CONF& f = abreTela();
        ListaItens* l = c.prepara(f);
        ASSERT_GE(l->ListCount(), 2);
        const int primeiro = indice(*l, 1);
        l->SetSelected(primeiro, true);
        l->SetListIndex(primeiro);
        EXPECT_EQ(c.mostrado(f, 1), c.esperado(1));
        desceDe(*l, primeiro);
        const qint32 agora = l->ItemData(l->ListIndex());
        ASSERT_NE(agora, 1);
        EXPECT_EQ(ItensSelecionados(*l, 1), QString::number(agora));
        EXPECT_EQ(c.mostrado(f, agora), c.esperado(agora));
        f.hide();
    }
}

// The nature and the branch moved to from the keyboard are saved with their
// own data; the item left keeps its rows.
TEST_P(CorrecoesConf, SaveAfterAKeyboardMoveWritesTheItemShown)
{
    executa({u"INSERT INTO GLB_MOV_OP_CNT_CTB (CD_MOV_OP, TIPO_CONTA, CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB,"
             " DS_MOV_OP_CONTABIL, CD_CTA_DEB) VALUES (1, 0, '3.1.01', 3101, 'VENDAS CTB', 101),"
             " (2, 0, '3.1.02', 3102, 'COMPRAS CTB', 101)"_s});
    {
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaNatureza);
        const int vendas = indice(*f.LstGlbMovOp, 1);
        f.LstGlbMovOp->SetListIndex(vendas);
        desceDe(*f.LstGlbMovOp, vendas);
        dialogos.Limpa();
        f.ClicaGravarNatureza();
        EXPECT_TRUE(textos().contains(u"Informações atualizadas com sucesso."_s))
            << textos().join(u"|"_s).toStdString();
        EXPECT_EQ(conta(u"GLB_MOV_OP_CNT_CTB"_s, u"CD_MOV_OP = 1 AND DS_MOV_OP_CONTABIL = 'VENDAS CTB'"_s), 1);
        EXPECT_EQ(conta(u"GLB_MOV_OP_CNT_CTB"_s,
                        u"CD_MOV_OP = 2 AND DS_MOV_OP_CONTABIL = 'COMPRAS CTB'"_s
                        " AND CD_CTB_CNT_RED_DEB = 3102"_s),
                  1);
        f.hide();
    }
    {
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
        const int um = indice(*f.LST_FILIAIS, 1);
        f.LST_FILIAIS->SetSelected(um, true);
        f.LST_FILIAIS->SetListIndex(um);
        desceDe(*f.LST_FILIAIS, um);
        f.GravaAbaAtual();
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 1 AND CD_FILIAL = 1"_s), 3);
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 1 AND CD_FILIAL <> 1"_s), 0);
        f.hide();
    }
}

// A command that empties the grids leaves no branch chosen: tab 1's save
// then deletes nothing of the branch whose grid is gone.
TEST_P(CorrecoesConf, EmptiedGridsLeaveNoBranchForTab1ToReplace)
{
    const struct {
        const char* comando;
        std::function<void(CTB_CONF&)> esvazia;
    } casos[] = {
        {"Listar contas (tab 2)", [](CTB_CONF& f) { f.CMD_LISTAR_BANCOS->click(); }},
        {"branch of tab 10", [](CTB_CONF& f) { f.LST_FILIAIS_FECH_CAIXA->SetListIndex(1); }},
        {"Limpar (tab 1)", [](CTB_CONF& f) { f.CMD_LIMPAR_FILIAIS->click(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        CTB_CONF& f = abreTela();
        f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
        const int um = indice(*f.LST_FILIAIS, 1);
        f.LST_FILIAIS->SetSelected(um, true);
        f.LST_FILIAIS->SetListIndex(um);
        ASSERT_EQ(f.VetorContasFiliais.Value(1, 2).toString(), u"1101"_s);
        c.esvazia(f);
        EXPECT_EQ(f.LST_FILIAIS->SelCount(), 0);
        f.SSTab1->SetTab(CTB_CONF::AbaFiliais);
        dialogos.Limpa();
        f.GravaAbaAtual();
        EXPECT_FALSE(textos().contains(u"Informações atualizadas com sucesso."_s));
        EXPECT_EQ(conta(u"PRC_FILIAL_CNT_CTB"_s, u"CD_EMP = 1 AND CD_FILIAL = 1"_s), 3);
    }
}

// Tab 8 refuses a save with an empty or zero box, naming it in a plain
// message box (not the error dialog) and leaving the box as typed, also the
// second save that follows a first one (which empties both boxes).
TEST_P(CorrecoesConf, CashAccountSaveRefusesEmptyBoxes)
{
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaContasCaixa);
    const struct {
        const char *filial, *conta, *mensagem;
    } casos[] = {
        {"", "000101", "Informe a filial."},
        {"0", "000101", "Informe a filial."},
        {"001", "", "Informe a conta contábil."},
        {"001", "0", "Informe a conta contábil."},
        {"", "", "Informe a filial."},
        {"001", "000101", nullptr},
        {nullptr, nullptr, "Informe a filial."}, // Gravar again: the save emptied the boxes
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filial ? std::string(c.filial) + "/" + c.conta : "again");
        if (c.filial) {
            f.TXT_FILIAL->setText(QString::fromLatin1(c.filial));
            f.TXT_CD_CNT->setText(QString::fromLatin1(c.conta));
        }
        const QString filial = f.TXT_FILIAL->text(), contaCaixa = f.TXT_CD_CNT->text();
        dialogos.Limpa();
        f.GravaAbaAtual();
        EXPECT_FALSE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
        if (c.mensagem) {
            ASSERT_EQ(dialogos.Caixas().size(), 2);
            EXPECT_EQ(dialogos.Caixas().at(1).texto, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(dialogos.Caixas().at(1).icone, Icone::Exclamacao);
            EXPECT_EQ(f.TXT_FILIAL->text(), filial);
            EXPECT_EQ(f.TXT_CD_CNT->text(), contaCaixa);
        } else {
            EXPECT_TRUE(textos().contains(u"Informações atualizadas com sucesso."_s));
        }
    }
    dialogos.AoMostrarModal({});
    EXPECT_EQ(conta(u"PRC_FILIAL_GLB_DESP_REC_PARAM"_s), 1);
    EXPECT_EQ(conta(u"PRC_FILIAL_GLB_DESP_REC_PARAM"_s, u"CD_FILIAL = 1 AND CD_DESP_REC = 101"_s), 1);
}

// The lock tree shows a branch once under a day, whatever the rows of that
// day; a NULL LIBERADO reads as released ("Não"), as the lock check reads it.
TEST_P(CorrecoesConf, LockTreeAndGridReadTheRowsAsTheLockCheck)
{
    const QString d = FormataDataBanco(QVariant(QDate(2024, 3, 5)));
    executa({u"INSERT INTO CTB_EXP_CTR (CD_EMP, CD_FILIAL, DT_EXP, TP_EXP, CD_USU, LIBERADO) VALUES"
             " (1, 1, %1, 0, 1, NULL), (1, 1, %1, 1, 1, 'N'), (1, 1, %1, 2, 1, 'S'), (1, 2, %1, 0, 1, 'N')"_s.arg(d),
             u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, CD_USU_FECHAMENTO)"
             " VALUES (1, 1, %1, NULL, 1), (1, 2, %1, 'N', 1)"_s.arg(d)});
    CTB_CONF& f = abreTela();
    f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
    f.MSK_DT_INI->SetText(u"01/03/2024"_s);
    f.MSK_DT_FIM->SetText(u"31/03/2024"_s);
    for (const int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        f.CboTipoBlqConta->setCurrentIndex(tipo);
        f.MontaArvoreBloqueios(u"GRUPO"_s);
        QTreeWidgetItem* raiz = f.trvParametroCont->topLevelItem(0);
        ASSERT_TRUE(raiz);
        ASSERT_EQ(raiz->childCount(), 1);
        QStringList filiais;
        for (int i = 0; i < raiz->child(0)->childCount(); ++i)
            filiais << raiz->child(0)->child(i)->text(0);
        EXPECT_EQ(filiais, (QStringList{u"01"_s, u"02"_s}));
        f.MostraDatasBloqueio(1, u"GRUPO"_s, u"05/03/2024"_s);
        QStringList bloqueado;
        for (int r = 1; r < f.flxDatasBloqueio->Rows(); ++r)
            bloqueado << f.flxDatasBloqueio->TextMatrix(r, 2);
        bloqueado.sort();
        EXPECT_EQ(bloqueado, tipo == 0 ? QStringList{u"Não"_s} : (QStringList{u"Não"_s, u"Não"_s, u"Sim"_s}));
    }
}

// After Repetir in the form's error steps, nothing is repeated and the
// pointer is the default again. A step fails on a row that a view gives
// with a value the form cannot take (the data layer reports the failures of
// its own statements itself).
TEST_P(CorrecoesConf, RepetirInAFailedStepLeavesTheDefaultPointer)
{
    executa({u"INSERT INTO PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO (CD_EMP, CD_DESP_REC, CD_CENTRO_CTB, CD_FILIAL, CD_USU)"
             " VALUES (1, 101, 2, 1, 1)"_s});
    // A group without a name cannot be put in a list (error 94).
    const QString grupos = u"PRC_GRP_ECON|CD_GRP_ECON, CAST(NULL AS VARCHAR(60)) AS NM_GRP_ECON, STS_GRP_ECON"_s;
    const struct {
        const char* passo;
        QString tabela; // table|the columns of the view standing in for it
        std::function<void(CTB_CONF&)> roda;
    } casos[] = {
        {"Load", grupos, [](CTB_CONF& t) { t.Carrega(); }},
        {"Limpar", grupos, [](CTB_CONF& t) { t.Limpar(); }},
        {"LST_FILIAIS Click",
         u"PRC_FILIAL_CNT_CTB|CD_EMP, CD_FILIAL, 'X' AS TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED,"
         " CD_CENTRO_CTB"_s,
         [](CTB_CONF& t) { t.LST_FILIAIS->SetListIndex(indice(*t.LST_FILIAIS, 1)); }},
        {"ListaCentroCustoCaixa",
         u"PDV_VD_GLB_DESP_REC_CTB_CENTRO_CUSTO|CD_EMP, 'X' AS CD_DESP_REC, CD_CENTRO_CTB,"
         " CD_FILIAL, CD_USU"_s,
         [](CTB_CONF& t) {
             t.LST_FILIAIS_FECH_CAIXA->SetListIndex(indice(*t.LST_FILIAIS_FECH_CAIXA, 1));
             t.ListaCentroCustoCaixa();
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.passo);
        const QString tabela = c.tabela.section(u'|', 0, 0);
        const bool carga = QByteArray(c.passo) == "Load";
        if (!carga)
            abreTela();
        executa({u"ALTER TABLE "_s + tabela + u" RENAME TO X_"_s + tabela,
                 u"CREATE VIEW "_s + tabela + u" AS SELECT "_s + c.tabela.section(u'|', 1) + u" FROM X_"_s + tabela});
        dialogos.Limpa();
        for (int i = 0; i < 5; ++i)
            dialogos.RespondeModal(u"GLB_ERR_SIST"_s, u"REPETIR"_s);
        if (carga)
            tela = std::make_unique<CTB_CONF>();
        c.roda(*tela);
        EXPECT_TRUE(dialogos.FormsMostrados().contains(u"GLB_ERR_SIST"_s));
        EXPECT_EQ(PonteiroTela(), ponteiros::Padrao);
        executa({u"DROP VIEW "_s + tabela, u"ALTER TABLE X_"_s + tabela + u" RENAME TO "_s + tabela});
        tela.reset();
        DefinePonteiroTela(ponteiros::Padrao);
    }
}

// The end date of a lock is checked against the server's date, the one the
// lock rows get, not the computer's: the session is put in a time zone whose
// day differs from the computer's.
TEST_P(CorrecoesConf, LockEndDateIsCheckedAgainstTheServersDate)
{
    if (GetParam() != teste::MotorTeste::PostgreSQL)
        GTEST_SKIP() << "the server's day can be moved on PostgreSQL only";
    CTB_CONF& f = abreTela();
    const QDate computador = QDate::currentDate();
    QDate servidor;
    for (const char* zona : {"+14:00", "-12:00"}) {
        executa({u"SET TIME ZONE INTERVAL '"_s + QString::fromLatin1(zona) + u"' HOUR TO MINUTE"_s});
        servidor = valor(u"SELECT CURRENT_DATE"_s).toDate();
        if (servidor != computador)
            break;
    }
    ASSERT_NE(servidor, computador);
    // The earlier of the two todays: before the server's today when the
    // computer is behind it, the server's today itself when it is ahead.
    const QDate fim = std::min(servidor, computador);
    f.SSTab1->SetTab(CTB_CONF::AbaBloqueios);
    f.Cmd_Eft_Bloq->click();
    f.LST_GRP_ECO_BLQ->SetSelected(0, true);
    f.LST_GRP_ECO_BLQ->SetListIndex(0);
    seleciona(*f.LST_FILIAIS_BLOQ, {1});
    const QString recusa = u"Data final de bloqueio igual ou superior a data atual.\r\n Bloqueio não será realizado!"_s;
    for (const QDate& d : {fim, servidor}) {
        dialogos.Limpa();
        f.MSK_DATA_BLOQ_INI->SetText(dia(d.addDays(-1)));
        f.MSK_DATA_BLOQ_FIM->SetText(dia(d));
        f.CMD_EFETUAR_BLOQUEIO->click();
        const bool recusado = d >= servidor;
        EXPECT_EQ(textos().contains(recusa), recusado)
            << dia(d).toStdString() << " " << textos().join(u"|"_s).toStdString();
    }
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"CD_FILIAL = 1"_s), fim < servidor ? 2 : 0);
}
