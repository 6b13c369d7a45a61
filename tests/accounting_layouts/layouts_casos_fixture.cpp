// Cases of the other accounting systems that run alike on every engine
// (instantiated in layouts_test.cpp for SQLite and layouts_pgtest.cpp for
// PostgreSQL): the same bytes from both.
#include "layouts.h"

#include "accounting_layouts/layouts_recordset.h"
#include "core/arquivo_exportacao.h"
#include "core/dados.h"

#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/trata_erro.h"
#include "platform/dialeto.h"
#include "platform/dialogos.h"
#include "platform/pastas.h"
#include "platform/widgets/caixa_mascara.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/lista_itens.h"
#include "shell/erro_sistema.h"
#include "support/golden.h"
#include "support/pastas_temporarias.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace kadrel;
using teste::ConfereGolden;
using teste::PastasTemporarias;
using teste::TesteLayouts;

namespace {
const QString Periodo = u"Mov_01032024_a_31032024.txt"_s;
// The end messages name the file written on a line of their own.
QString FimRecordset(const QString& caminho)
{
    return u"Arquivo gerado com sucesso!\r\nMovimento bloqueado para Filial(is) e Data(s) Exportadas.\r\n"_s + caminho;
}
QString FimInconsistente(const QString& caminho)
{
    return u"O Arquivo foi gerado mas existem inconsistências no mesmo! Favor verificar!\r\n"
           u"Movimento bloqueado para Filial(is) e Data(s) Exportadas.\r\n"_s
        + caminho;
}
} // namespace

TEST_P(TesteLayouts, GeneralSearchFillsTheGridWithDayTotals)
{
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    EXPECT_TRUE(layouts().Pesquisa());
    const GradeFlex& g = *f.Flex_Mov_Geral;
    EXPECT_TRUE(g.isVisibleTo(&f));
    EXPECT_FALSE(f.Flex_Mov_Morvane->isVisibleTo(&f));
    ASSERT_EQ(g.Rows(), 9);
    EXPECT_EQ(g.Cols(), 34);   // the titled columns and ORIG_CONTA, hidden
    // The columns the form's reset hid stay hidden under the titles of the first search.
    for (const int c : {8, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 23, 27, 28, 29, 33})
        EXPECT_EQ(g.ColWidth(c), 0) << c;
    for (const int c : {0, 1, 6, 7, 9})
        EXPECT_GT(g.ColWidth(c), 0) << c;
    const QStringList coluna8{u"CdLanc"_s, u"1"_s, u"2"_s, QString(), u"3"_s, u"4"_s, QString(), u"5"_s, QString()};
    for (int r = 0; r < g.Rows(); ++r)
        EXPECT_EQ(g.TextMatrix(r, 8).trimmed(), coluna8[r]) << r;
    EXPECT_EQ(g.TextMatrix(1, 0), u"001"_s);
    EXPECT_EQ(g.TextMatrix(1, 3), u"01/03/2024"_s);
    EXPECT_EQ(g.TextMatrix(1, 7), u"1.500,75"_s);
    EXPECT_EQ(g.TextMatrix(1, 24), u"Sim"_s);
    EXPECT_EQ(g.TextMatrix(2, 24), u"Não"_s);
    EXPECT_EQ(g.TextMatrix(3, 6), u" Valor total do dia: 01/03/2024"_s);
    EXPECT_EQ(g.TextMatrix(3, 7), u"1.500,75"_s);
    EXPECT_EQ(g.TextMatrix(6, 6), u" Valor total do dia: 02/03/2024"_s);
    EXPECT_EQ(g.TextMatrix(6, 7), u"1.234,50"_s);
    EXPECT_EQ(g.TextMatrix(8, 7), u"100,00"_s);
    EXPECT_EQ(g.TextMatrix(5, 4), QString());   // no account
    EXPECT_EQ(g.TextMatrix(5, 5), u"0"_s);
    EXPECT_EQ(g.TextMatrix(1, 25), u"02/04/2024"_s);
    EXPECT_EQ(f.LBL_TOTAL_CRED->text(), u"2.835,25"_s);
    EXPECT_EQ(f.LBL_TOTAL_DEB->text(), u"1.501,25"_s);
    EXPECT_EQ(f.LBL_DIF->text(), u"Diferença: 1.334,00"_s);
    EXPECT_TRUE(f.CMDEXPORTAR->isEnabled());
    EXPECT_EQ(f.RsMovimentos.RecordCount(), 5);
    EXPECT_TRUE(dialogos.Caixas().isEmpty());

    // A second search empties #MOV first.
    layouts().PesquisarMovimentosTemporaria();
    EXPECT_EQ(conta(LayoutsContabeis::TabelaMov()), 5);
    // The view shows every row; credit rows painted whole, the others (day totals too) not.
    GradeFlex& grade = *f.Flex_Mov_Geral;
    EXPECT_EQ(grade.model()->rowCount(), grade.Rows());
    for (int r = 1; r < grade.Rows(); ++r)
        for (const int c : {0, 7, 32}) {
            grade.SetRow(r);
            grade.SetCol(c);
            EXPECT_EQ(grade.CellBackColor(), grade.TextMatrix(r, 1) == u"C"_s ? 0xC0FFFF : 0) << r << " " << c;
        }
}

// Lines alike in every key of the search's order come in the order of their
// codes on every engine, whatever order the table holds them in.
TEST_P(TesteLayouts, GeneralSearchListsLinesAlikeByTheirCodes)
{
    QStringList linhas;
    for (const int lanc : {30, 10, 20})
        linhas << u"(%1, 1, 1, 1, '2024-03-20', 2, 'D', 'V', %1.00, 'DOC', 'MESMA CHAVE')"_s.arg(lanc);
    executa({u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, CD_MOVIMENTO, TP_TRANSA,"
             " TIPO_LANCTO, VLR_LANC, NR_DOC, HIST) VALUES "_s
             + linhas.join(u", "_s)});
    auto& f = abre(u"KADREL"_s);
    escolhe(5, {2}, u"20/03/2024"_s, u"20/03/2024"_s);
    layouts().PesquisarMovimentosTemporaria();
    const GradeFlex& g = *f.Flex_Mov_Geral;
    QStringList codigos;
    for (int r = 1; r < g.Rows(); ++r)
        codigos << g.TextMatrix(r, 8).trimmed();
    EXPECT_EQ(codigos, (QStringList{u"10"_s, u"20"_s, u"30"_s}));
}

TEST_P(TesteLayouts, SearchWithoutBranchOrKindOrRows)
{
    auto& f = abre(u"KADREL"_s);
    escolhe(5, {});
    layouts().PesquisarMovimentosTemporaria();
    soFiliais({});
    layouts().PesquisarMovimentosTemporaria();
    escolhe(5, {2}, u"01/01/2020"_s, u"31/01/2020"_s);
    soFiliais({1, 7});
    layouts().PesquisarMovimentosTemporaria();
    EXPECT_EQ(textosCaixas(), (QStringList{u"Escolha uma movimentação para iniciar a pesquisa"_s,
                                           u"Informe no minimo uma filial."_s,
                                           u"Registro solicitado não localizado."_s}));
    EXPECT_EQ(f.Flex_Mov_Geral->Rows(), 2);
    EXPECT_FALSE(f.CMDEXPORTAR->isEnabled());
    EXPECT_TRUE(f.LBL_TOTAL_CRED->text().isEmpty());
}

TEST_P(TesteLayouts, EbsFileAndTheLockOfItsBranches)
{
    auto& f = abre();
    escolhe(5);
    exporta(u"EBS"_s);
    EXPECT_TRUE(ConfereGolden(arquivo(Periodo), u"layouts/ebs.txt"_s));
    EXPECT_EQ(textosCaixas(), QStringList{FimRecordset(final())});
    EXPECT_EQ(f.LayoutDestino, u"EBS"_s);
    // The search result is released.
    EXPECT_NE(f.RsMovimentos.State(), ado::adStateOpen);
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N' AND CD_USU_FECHAMENTO = 1 AND CD_FILIAL IN (1, 7)"_s), 2);
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
}

TEST_P(TesteLayouts, CordilheiraOneBranchAndSeveral)
{
    auto& f = abre();
    escolhe(5);
    soFiliais({1});
    exporta(u"Brisanel"_s);
    EXPECT_TRUE(ConfereGolden(arquivo(Periodo), u"layouts/cordilheira.txt"_s));
    EXPECT_EQ(f.RsMovimentos.State(), ado::adStateOpen);
    soFiliais({1, 7});
    dialogos.Responde(6);   // replace the first file
    exporta(u"Brisanel"_s);
    EXPECT_TRUE(ConfereGolden(arquivo(Periodo), u"layouts/cordilheira_filiais.txt"_s));
    // The second run asked before replacing the first file.
    EXPECT_EQ(textosCaixas().size(), 3);
    EXPECT_EQ(textosCaixas().value(2), FimRecordset(final()));
}

TEST_P(TesteLayouts, CordilheiraSeveralBranchesWithoutHeadOffice)
{
    abre();
    escolhe(6);
    ListaItens& l = *form->LST_FILIAL;
    ASSERT_EQ(l.ListCount(), 1);
    layouts().PesquisarMovimentosTemporaria();
    layouts().GerarArquivoCordilheira(true);
    EXPECT_EQ(textosCaixas(), QStringList{u"Não é possível gerar arquivo de exportação Multi-Estabelecimento para "
                                          u"grupo econômico sem filial configurada como Matriz."_s});
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
}

TEST_P(TesteLayouts, MultAndRadarFiles)
{
    auto& f = abre();
    escolhe(5);
    exporta(u"Mult"_s);
    EXPECT_TRUE(ConfereGolden(arquivo(Periodo), u"layouts/mult.txt"_s));
    // The entry without accounts: one warning, one question (answered Sim), the inconsistency end.
    QStringList caixas = textosCaixas();
    ASSERT_EQ(caixas.size(), 3);
    EXPECT_TRUE(caixas[0].startsWith(u"Existem contas reduzidas com código zero!\r\n\r\nFavor Verificar !\r\n\r\nFilial.: 007"
                                     u"\r\n\r\nData.: 02/03/2024\r\n\r\n\r\n\r\nValor: 0,50"_s));
    EXPECT_EQ(caixas[1], u"Deseja continuar informando sobre contas zeradas?"_s);
    EXPECT_EQ(caixas[2], FimInconsistente(final()));
    EXPECT_EQ(f.RsMovimentos.State(), ado::adStateOpen);

    dialogos.Limpa();
    dialogos.Responde(6);   // replace the Mult file
    exporta(u"RADAR"_s);
    EXPECT_TRUE(ConfereGolden(arquivo(Periodo), u"layouts/radar.txt"_s));
    caixas = textosCaixas();
    ASSERT_EQ(caixas.size(), 3);   // replace question, warning, end
    EXPECT_TRUE(caixas[1].startsWith(u"Existem contas reduzidas com código zero!"_s));
    EXPECT_EQ(caixas[2], FimInconsistente(final()));
    EXPECT_NE(f.RsMovimentos.State(), ado::adStateOpen);
}

TEST_P(TesteLayouts, LockInsertsUpdatesAndRelocks)
{
    abre();
    escolhe(5);
    executa({u"INSERT INTO CTB_CONTROLE_EXPORTACAO (CD_EMP, CD_FILIAL, DT_EXPORT, LIBERADO, CD_USU_FECHAMENTO,"
              " CD_USU_LIBERACAO) VALUES (1, 7, "_s
             + FormataDataBanco(QVariant(QDate(2024, 3, 31))) + u", 'S', 3, 4)"_s});
    EstadoDoCore().UsuarioAtual = 2;
    ArquivoExportacao arquivo; // the run whose journal keeps the rows
    layouts().GravarBloqueioExportacao(arquivo, {u"1"_s, u"07"_s});
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"LIBERADO = 'N' AND CD_USU_FECHAMENTO = 2 AND DT_FECHAMENTO IS NOT NULL"_s), 2);
    EXPECT_EQ(valor(u"SELECT CD_USU_LIBERACAO FROM CTB_CONTROLE_EXPORTACAO WHERE CD_FILIAL = 7"_s).toInt(), 4);
    // Nothing for an empty list.
    layouts().GravarBloqueioExportacao(arquivo, {});
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
}

TEST_P(TesteLayouts, FailingLockWritesNoneOfTheList)
{
    abre();
    escolhe(5);
    try {
        ArquivoExportacao arquivo;
        layouts().GravarBloqueioExportacao(arquivo, {u"9"_s, u"1 AND X"_s});
        FAIL() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 9999);
        EXPECT_TRUE(e.descricao().startsWith(u"Problemas ao gravar o bloqueio de movimento !"_s));
    }
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
}

TEST_P(TesteLayouts, FailingCopyIsShownAndLeavesTheGridEmpty)
{
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    // A #MOV of another shape on the connection: the copy into it fails.
    executa({dialeto::CriaTabelaTemporaria(banco().tipoBanco(), u"#MOV"_s, u"X INT"_s)});
    EXPECT_TRUE(layouts().Pesquisa());
    EXPECT_EQ(dialogos.FormsMostrados().size(), 1);
    EXPECT_EQ(f.Flex_Mov_Geral->Rows(), 2);
    EXPECT_TRUE(f.Flex_Mov_Geral->TextMatrix(1, 8).isEmpty());
    EXPECT_FALSE(f.CMDEXPORTAR->isEnabled());
    EXPECT_NE(f.RsMovimentos.State(), ado::adStateOpen);
}

// A branch linked to two economic groups copies its lines once, under the
// lowest of the chosen groups, as the form's own search lists them.
TEST_P(TesteLayouts, BranchOfTwoGroupsCountsOnceUnderTheLowestChosenGroup)
{
    executa({u"INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (6, 1, 7)"_s});
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    layouts().PesquisarMovimentosTemporaria();
    const QString mov = LayoutsContabeis::TabelaMov();
    EXPECT_EQ(conta(mov), 5);
    EXPECT_EQ(conta(mov, u"CD_GRP_ECON = 5"_s), 5);
    EXPECT_EQ(f.RsMovimentos.RecordCount(), 5);
    EXPECT_EQ(f.LBL_TOTAL_CRED->text(), u"2.835,25"_s);
    EXPECT_EQ(f.LBL_TOTAL_DEB->text(), u"1.501,25"_s);
    // Groups 5 and 6 chosen, the branches of 6 searched: branch 7 stays under 5.
    f.CHK_GRUPOS_ECON->setChecked(true);
    escolhe(5);
    escolhe(6);
    soFiliais({7, 9});
    layouts().PesquisarMovimentosTemporaria();
    EXPECT_EQ(conta(mov), 3);
    EXPECT_EQ(conta(mov, u"CD_FILIAL = 7 AND CD_GRP_ECON = 5"_s), 2);
    EXPECT_EQ(conta(mov, u"CD_FILIAL = 9 AND CD_GRP_ECON = 6"_s), 1);
}

// Several branches, one without CGC: its entries carry an empty branch CNPJ.
TEST_P(TesteLayouts, CordilheiraSeveralBranchesOneWithoutCgc)
{
    executa({u"UPDATE PRC_FILIAL SET CGC = NULL WHERE CD_FILIAL = 7"_s});
    abre();
    escolhe(5);
    soFiliais({1, 7});
    exporta(u"Brisanel"_s);
    QFile golden(QStringLiteral(KADREL_TESTS_DIR "/golden/layouts/cordilheira_filiais.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray esperado = golden.readAll().replace("12345678000712", QByteArray(14, ' '));
    EXPECT_EQ(arquivo(Periodo), esperado);
    EXPECT_EQ(textosCaixas(), QStringList{FimRecordset(final())});
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
}

// Every kind of the value filter runs on every engine, in the search and in
// the Prosoft passes over #MOV; "Diferente" compares the document as a number.
TEST_P(TesteLayouts, EveryValueFilterKindRunsInTheSearchAndProsoft)
{
    executa({u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, DT_MOV, CD_MOVIMENTO, TP_TRANSA,"
             " TIPO_LANCTO, VLR_LANC, NR_DOC, NR_DP, HIST) VALUES (20, 1, 1, 1, "_s
             + FormataDataBanco(QVariant(QDate(2024, 3, 20))) + u", 2, 'C', 'V', 10, '77', 5, 'DOC 77'), (21, 1, 1, 1, "_s
             + FormataDataBanco(QVariant(QDate(2024, 3, 21))) + u", 2, 'D', 'V', 20, '077', 5, 'DOC 077')"_s});
    auto& f = abre(u"Prosoft"_s);
    f.CHK_CNT_REDUZIDA->setChecked(true);
    escolhe(5);
    const struct {
        int indice;
        QString ini, fim, controle, documento;
        qint64 linhas;
    } casos[] = {
        {0, u"10"_s, {}, u"5"_s, u"77"_s, 1},
        {1, u"10"_s, {}, u"5"_s, u"77"_s, 1},
        {1, {}, {}, {}, u"77"_s, 2},
        {2, u"1000"_s, {}, u"12"_s, {}, 3},
        {3, u"100"_s, {}, {}, u"NF12"_s, 1},
        {4, u"1"_s, u"150"_s, {}, {}, 3},
        {5, {}, {}, {}, {}, 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indice);
        dialogos.Limpa();
        f.CboTipoPesq->setCurrentIndex(c.indice);
        f.TxtVlrIni->setText(c.ini);
        f.TxtVlrFim->setText(c.fim);
        f.TxtCtrDupl->setText(c.controle);
        f.TxtDocto->setText(c.documento);
        exporta(u"Prosoft"_s);
        EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
        EXPECT_EQ(conta(LayoutsContabeis::TabelaMov()), c.linhas);
        EXPECT_EQ(f.RsMovimentos.RecordCount(), c.linhas);
        const QString caminho = CaminhoLocal(f.LBL_CAMINHO->text());
        EXPECT_EQ(textosCaixas().value(textosCaixas().size() - 1), u"Arquivo gerado com sucesso!\r\n"_s + caminho);
        EXPECT_TRUE(QFile::exists(caminho));
        QFile::remove(caminho);
    }
}

// #MOV takes the widest texts of the columns it copies.
TEST_P(TesteLayouts, GeneralSearchCopiesTheWidestTexts)
{
    const QString documento(50, u'D'), centro(50, u'7'), procedimento(100, u'P');
    executa({u"UPDATE CTB_EXP_MOV SET NR_DOC = "_s + dialeto::TextoSql(documento) + u", CNT_CENTRO_CUSTO = "_s
             + dialeto::TextoSql(centro) + u", NM_PROCEDURE = "_s + dialeto::TextoSql(procedimento)
             + u" WHERE CD_LANC = 3"_s});
    auto& f = abre(u"KADREL"_s);
    escolhe(5);
    layouts().PesquisarMovimentosTemporaria();
    EXPECT_TRUE(dialogos.FormsMostrados().isEmpty());
    const GradeFlex& g = *f.Flex_Mov_Geral;
    ASSERT_EQ(g.TextMatrix(4, 8), u"3"_s);
    EXPECT_EQ(g.TextMatrix(4, 19), documento);
    EXPECT_EQ(g.TextMatrix(4, 12), centro);
    EXPECT_EQ(g.TextMatrix(4, 10), procedimento);
}

// The bank-account rows of a search, marked 'CNT BANC' in ORIG_CONTA, get their
// bank record before the entry record.
TEST_P(TesteLayouts, FortesBankRecordsFromTheSearch)
{
    executa({u"UPDATE CTB_EXP_MOV SET ORIG_CONTA = 'CNT BANC' WHERE CD_LANC = 2"_s});
    auto& f = abre(u"FORTES"_s);
    f.TXT_EMPRESA->setText(u"12"_s);
    f.CHK_MSG->setChecked(true);
    escolhe(5);
    exporta(u"FORTES"_s);
    EXPECT_EQ(f.Flex_Mov_Geral->TextMatrix(2, 33), u"CNT BANC"_s);
    const QList<QByteArray> linhas = arquivo(u"Movimento010324.ct"_s).split('\n');
    QList<int> bancos;
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].startsWith("10040"))
            bancos << i;
    ASSERT_EQ(bancos.size(), 1);
    EXPECT_EQ(linhas[bancos[0]], "1004020240301" + QByteArray(30, ' ') + "        1500.75" + QByteArray(10, ' ')
                                     + "MOVIMENTO 16\r");
    EXPECT_TRUE(linhas.value(bancos[0] + 1).startsWith("10050D0"));
    EXPECT_TRUE(linhas.value(bancos[0] - 1).startsWith("10050C0"));
}

// Both writers ask once, before anything is written, whatever CHK_MSG says:
// "Sim" writes the unsigned amounts, "Não" ends the run with nothing.
TEST_P(TesteLayouts, NegativeAmountsAskOnceBeforeWriting)
{
    executa({u"UPDATE CTB_EXP_MOV SET VLR_LANC = -12.30 WHERE CD_LANC = 3"_s,
             u"UPDATE CTB_EXP_MOV SET VLR_LANC = -0.50 WHERE CD_LANC = 4"_s});
    const QString pergunta = u"Existem lançamentos com valor negativo!\r\n\r\nQuantidade: 2\r\n\r\n"
                             u"Primeiro lançamento negativo:\r\nFilial.: 001\r\nData.: 02/03/2024\r\n"_s
        + u"VENDA, À VISTA \"BALCAO\" ª LOJA UM - "_s + QString(84, u'X')
        + u"\r\nValor: -12,30\r\n\r\nO arquivo grava os valores sem o sinal.\r\n\r\nDeseja continuar a exportação?"_s;
    for (const QString& layout : {u"EBS"_s, u"Brisanel"_s})
        for (const int resposta : {respostas::Sim, respostas::Nao})
            for (const bool semMensagens : {false, true}) {
                SCOPED_TRACE(layout.toStdString() + " " + std::to_string(resposta) + " " + std::to_string(semMensagens));
                // The form's own search, as the screen runs it for these targets.
                auto& f = abre(layout);
                f.CHK_MSG->setChecked(semMensagens);
                escolhe(5);
                emit f.LstMovimento->Click();   // enables the search button
        f.CmdRealizarPesquisa->click();
                ASSERT_EQ(f.RsMovimentos.RecordCount(), 5);
                dialogos.Limpa();
                dialogos.Responde(resposta);
                layouts().Despacha();
                const QStringList caixas = textosCaixas();
                ASSERT_FALSE(caixas.isEmpty());
                EXPECT_EQ(caixas[0], pergunta);
                if (resposta == respostas::Sim) {
                    EXPECT_EQ(caixas, (QStringList{pergunta, FimRecordset(final())}));
                    EXPECT_TRUE(arquivo(Periodo).contains("000000000001230"));
                    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 2);
                } else {
                    EXPECT_EQ(caixas, QStringList{pergunta});
                    EXPECT_TRUE(arquivo(Periodo).isEmpty());
                    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
                }
                QFile::remove(QDir(pastas.unidadeC()).filePath(u"ExportacaoContabil/"_s + Periodo));
                executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s});
            }
}

// The recordset-fed writers as the screen feeds them: the form's own search
// (its button, with the target chosen), then the export.
TEST_P(TesteLayouts, RecordsetWritersFedFromTheFormsOwnSearch)
{
    const struct {
        QString layout, golden;
    } casos[] = {
        {u"EBS"_s, u"layouts/ebs_pesquisa_form.txt"_s},
        {u"Brisanel"_s, u"layouts/cordilheira_filiais_pesquisa_form.txt"_s},
        {u"Mult"_s, u"layouts/mult_pesquisa_form.txt"_s},
        {u"RADAR"_s, u"layouts/radar_pesquisa_form.txt"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout.toStdString());
        auto& f = abre(c.layout);
        f.CHK_MSG->setChecked(true);
        escolhe(5);
        dialogos.Limpa();
        emit f.LstMovimento->Click();   // enables the search button
        f.CmdRealizarPesquisa->click();
        EXPECT_TRUE(f.Flex_Mov_Morvane->isVisibleTo(&f));
        EXPECT_EQ(f.RsMovimentos.RecordCount(), 5);
        layouts().Despacha();
        EXPECT_EQ(f.LayoutDestino, c.layout);
        EXPECT_TRUE(ConfereGolden(arquivo(Periodo), c.golden));
        EXPECT_EQ(textosCaixas().value(textosCaixas().size() - 1),
                  (c.layout == u"Mult"_s || c.layout == u"RADAR"_s ? FimInconsistente : FimRecordset)(final()));
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s, u"CD_FILIAL IN (1, 7) AND LIBERADO = 'N'"_s), 2);
        QFile::remove(QDir(pastas.unidadeC()).filePath(u"ExportacaoContabil/"_s + Periodo));
    }
}

// The recordset-fed writers run on rows read straight from the table, as the
// general search gives them, with no form made: the bytes of the form's files,
// and the branches of the run handed to the lock.
TEST_P(TesteLayouts, RecordsetWritersWithoutTheForm)
{
    using Escritor = ResultadoLayout (*)(const EntradaLayout&);
    const struct {
        Escritor escritor;
        QString filiais, golden;
        bool inconsistente;
    } casos[] = {
        {GerarArquivoEBS, u"1, 7"_s, u"layouts/ebs.txt"_s, false},
        {GerarArquivoMult, u"1, 7"_s, u"layouts/mult.txt"_s, true},
        {GerarArquivoRadar, u"1, 7"_s, u"layouts/radar.txt"_s, true},
        {[](const EntradaLayout& e) { return GerarArquivoCordilheira(e, false); }, u"1"_s, u"layouts/cordilheira.txt"_s,
         false},
        {[](const EntradaLayout& e) { return GerarArquivoCordilheira(e, true); }, u"1, 7"_s,
         u"layouts/cordilheira_filiais.txt"_s, false},
    };
    int caso = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden.toStdString());
        ado::Recordset rs;
        ASSERT_TRUE(SelecionaRegistros(
            rs, {}, {}, {}, {}, 0, -1,
            u"SELECT CD_LANC AS Cd_Lanc, CD_FILIAL, DT_MOV AS Dt_Mov, COALESCE(CD_CNT_RED_DEBITO, 0) AS CD_CNT_RED_DEBITO,"
            " COALESCE(CD_CNT_RED, 0) AS CD_CNT_RED, COALESCE(CD_CNT_DEBITO, '') AS CD_CNT_DEBITO,"
            " COALESCE(CD_CNT, '') AS Cd_Cnt, COALESCE(VLR_LANC, 0) AS vlr_lanc, COALESCE(HIST, '') AS Hist,"
            " CNT_CENTRO_CUSTO FROM CTB_EXP_MOV WHERE CD_FILIAL IN ("_s
                + c.filiais + u") AND CD_MOVIMENTO IN (2, 16, 18) AND VLR_LANC > 0 AND DT_MOV BETWEEN "_s
                + FormataDataBanco(QVariant(QDate(2024, 3, 1))) + u" AND "_s
                + FormataDataBanco(QVariant(QDate(2024, 3, 31)))
                + u" ORDER BY CD_FILIAL, DT_MOV, CD_MOVIMENTO, NR_DOC, TP_TRANSA, CD_LANC"_s));
        QStringList filiais;
        int bloqueios = 0;
        QList<int> progresso;
        EntradaLayout e;
        e.movimentos = &rs;
        const QString nome = u"sem_form_%1.txt"_s.arg(++caso);
        e.caminho = final(nome);
        e.semMensagens = true;
        e.fimTexto = u"31/03/2024"_s;
        e.grupo = 5;
        e.progresso = [&](int valor, int) { progresso << valor; };
        e.adicionaFilial = [&](int16_t f) { AdicionarFilialExportada(f, filiais); };
        e.gravaBloqueio = [&](ArquivoExportacao&) { ++bloqueios; };
        dialogos.Limpa();
        const ResultadoLayout r = c.escritor(e);
        EXPECT_TRUE(r.gerado);
        EXPECT_EQ(r.inconsistente, c.inconsistente);
        EXPECT_TRUE(ConfereGolden(arquivo(nome), c.golden));
        EXPECT_EQ(filiais.join(u", "_s), c.filiais);
        EXPECT_EQ(bloqueios, 1);
        ASSERT_FALSE(progresso.isEmpty());
        EXPECT_EQ(progresso.last(), 0);
        EXPECT_EQ(textosCaixas().value(0), c.inconsistente ? FimInconsistente(e.caminho) : FimRecordset(e.caminho));
    }
    EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
}

// The writers whose record carries both accounts write an entry once: with the
// debit row of the supplier payment under its credit row's code, each file is
// the one of the data without that row, byte for byte (the header total too).
TEST_P(TesteLayouts, RecordsetWritersWriteAnEntryOnce)
{
    const auto gera = [&](const QString& layout) {
        auto& f = abre(layout);
        f.CHK_MSG->setChecked(true);
        escolhe(5);
        if (layout == u"Brisanel"_s)
            soFiliais({1});
        emit f.LstMovimento->Click();
        f.CmdRealizarPesquisa->click();
        dialogos.Limpa();
        for (int i = 0; i < 3; ++i)
            dialogos.Responde(6);
        layouts().Despacha();
        const QByteArray bytes = arquivo(Periodo);
        QFile::remove(final());
        return bytes;
    };
    const QStringList alvos = {u"EBS"_s, u"Brisanel"_s, u"Mult"_s, u"RADAR"_s};
    executa({u"UPDATE CTB_EXP_MOV SET CD_LANC = 1 WHERE CD_LANC = 2"_s});
    QList<QByteArray> partilhado;
    for (const QString& layout : alvos)
        partilhado << gera(layout);
    executa({u"DELETE FROM CTB_EXP_MOV WHERE CD_LANC = 1 AND TP_TRANSA = 'D'"_s});
    for (qsizetype i = 0; i < alvos.size(); ++i) {
        SCOPED_TRACE(alvos[i].toStdString());
        const QByteArray umaLinha = gera(alvos[i]);
        ASSERT_FALSE(umaLinha.isEmpty());
        EXPECT_EQ(partilhado[i].toStdString(), umaLinha.toStdString());
        EXPECT_EQ(partilhado[i].count("PAGTO FORNECEDOR"), alvos[i] == u"Mult"_s || alvos[i] == u"RADAR"_s ? 1 : 2);
    }
}

// The file and the lock of its branches are one unit: a lock that cannot be
// written leaves the older file as it was, no work file and no lock row, and
// is told in one error dialog that does not blame what the user typed.
TEST_P(TesteLayouts, AFailingLockLeavesTheOlderFileAndNoRow)
{
    const struct {
        const char* layout;
        QString arquivo;
    } destinos[] = {
        {"EBS", Periodo},
        {"Brisanel", Periodo},
        {"Mult", Periodo},
        {"RADAR", Periodo},
        {"Config", Periodo},
        {"KADREL", u"Mov_010324.txt"_s},
        {"FORTES", u"Movimento010324.ct"_s},
        {"ALTERDATA", u"AlterdataRedeSul010324.txt"_s},
    };
    const struct {
        const char* falha;
        QStringList comandos, desfaz;
        QString explicacao; // how the dialog begins
    } falhas[] = {
        // The second branch's row breaks a rule of the table: the first one's is rolled back.
        {"second row refused",
         {u"CREATE UNIQUE INDEX IX_UM_POR_DIA ON CTB_CONTROLE_EXPORTACAO (CD_EMP, DT_EXPORT)"_s},
         {u"DROP INDEX IX_UM_POR_DIA"_s},
         u"Erro gerado pelo banco de dados.\r\n"_s},
        {"table dropped",
         {u"DROP TABLE CTB_CONTROLE_EXPORTACAO"_s},
         {u"CREATE TABLE CTB_CONTROLE_EXPORTACAO (CD_EMP INTEGER NOT NULL, CD_FILIAL INTEGER NOT NULL, DT_EXPORT DATE"
          " NOT NULL, LIBERADO CHAR(1), CD_USU_FECHAMENTO INTEGER, DT_FECHAMENTO DATE, CD_USU_LIBERACAO INTEGER,"
          " DT_LIBERACAO DATE, PRIMARY KEY (CD_EMP, CD_FILIAL, DT_EXPORT))"_s},
         u"A tabela CTB_CONTROLE_EXPORTACAO não existe no banco de dados."_s},
    };
    QStringList explicacoes;
    const auto volta = qScopeGuard([] { InstalaDialogoErro(); });
    DefineDialogoErro([&](const TelaErro& t) {
        explicacoes << t.explicacao;
        return u"CANCELAR"_s;
    });
    auto& f = abre();
    escolhe(5);
    f.CHK_MSG->setChecked(true);
    f.TXT_EMPRESA->setText(u"12"_s);
    const QByteArray anterior = "ARQUIVO ANTERIOR\r\n";
    for (const auto& falha : falhas) {
        executa(falha.comandos);
        for (const auto& d : destinos) {
            SCOPED_TRACE(std::string(falha.falha) + " " + d.layout);
            PastasTemporarias::Escreve(final(d.arquivo), anterior);
            dialogos.Limpa();
            explicacoes.clear();
            dialogos.Responde(respostas::Sim); // replace the older file
            exporta(QString::fromLatin1(d.layout));
            ASSERT_EQ(explicacoes.size(), 1) << explicacoes.join(u" / "_s).toStdString();
            EXPECT_TRUE(explicacoes[0].startsWith(falha.explicacao)) << explicacoes[0].toStdString();
            // The replace question alone: no end message.
            EXPECT_EQ(textosCaixas().size(), 1) << textosCaixas().join(u" / "_s).toStdString();
            EXPECT_EQ(arquivo(d.arquivo), anterior);
            EXPECT_EQ(QDir(final(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{d.arquivo});
            if (QString::fromLatin1(falha.falha) != u"table dropped"_s) {
                EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), 0);
            }
            QFile::remove(final(d.arquivo));
        }
        executa(falha.desfaz);
    }
}

// After an export the form shows what the next one would take. A run that let
// the search's rows go (EBS and Brisanel refusing a value too wide for its
// columns, EBS and RADAR once their file is stored) leaves the grids and the
// totals empty and Exportar, Imprimir and Copiar disabled until the next
// search; a run that kept them ("Não" to the older file, a failed lock, a
// refusal of a file read from the general search) keeps the grid, and the next
// export takes its rows again.
TEST_P(TesteLayouts, AfterAnExportTheFormShowsWhatTheNextOneWouldTake)
{
    const QString largo =
        u"UPDATE CTB_EXP_MOV SET CD_CNT_RED = 1000000, CD_CNT_RED_DEBITO = 1000000 WHERE CD_LANC = 3"_s;
    const QString estreito = u"UPDATE CTB_EXP_MOV SET CD_CNT_RED = 4101, CD_CNT_RED_DEBITO = 1101 WHERE CD_LANC = 3"_s;
    const QString indice = u"CREATE UNIQUE INDEX IX_UM_POR_DIA ON CTB_CONTROLE_EXPORTACAO (CD_EMP, DT_EXPORT)"_s;
    const QString recusaEmpresa = u"O código da empresa 12345 não cabe nas 4 posições"_s;
    const QString recusaProsoft = u"A conta contábil 4.1.01 não cabe nas 5 posições"_s;
    const QString recusaConta = u"A conta reduzida de débito 1000000 não cabe"_s;
    const QString fim = FimRecordset(final());
    const QString fimInconsistente = FimInconsistente(final());
    const struct Caso {
        const char* nome;
        QString layout;
        QStringList prepara; // before the search
        bool anterior;       // an older file at the final name
        int resposta;        // to the first question after the start's
        QString caixa;       // how the run's last box begins ("" none)
        int bloqueios;       // lock rows after the run
        bool esvazia;
        QStringList libera = {}; // before the next export (of a form that kept its rows)
        QString proxima = {};    // how the next export's last box begins
    } casos[] = {
        {"EBS refuses", u"EBS"_s, {largo}, false, 0, recusaConta, 0, true},
        {"Brisanel refuses", u"Brisanel"_s, {largo}, false, 0, recusaConta, 0, true},
        {"EBS stored", u"EBS"_s, {}, false, 0, fim, 2, true},
        {"RADAR stored", u"RADAR"_s, {}, false, 0, fimInconsistente, 2, true},
        {"FORTES refuses", u"FORTES"_s, {}, false, 0, recusaEmpresa, 0, false, {}, recusaEmpresa},
        {"Prosoft refuses", u"Prosoft"_s, {}, false, 0, recusaProsoft, 0, false, {}, recusaProsoft},
        {"EBS: Não to the older file", u"EBS"_s, {}, true, respostas::Nao, {}, 0, false, {}, fim},
        {"EBS: the lock fails", u"EBS"_s, {indice}, false, 0, {}, 0, false, {u"DROP INDEX IX_UM_POR_DIA"_s}, fim},
        {"Mult stored", u"Mult"_s, {}, false, 0, fimInconsistente, 2, false, {}, fimInconsistente},
    };
    int erros = 0;
    const auto volta = qScopeGuard([] { InstalaDialogoErro(); });
    DefineDialogoErro([&](const TelaErro&) {
        ++erros;
        return u"CANCELAR"_s;
    });
    const QDir pasta(final(QString()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa({u"DELETE FROM CTB_CONTROLE_EXPORTACAO"_s, estreito});
        executa(c.prepara);
        auto& f = abre(c.layout);
        f.CHK_MSG->setChecked(true);
        // A company code past FORTES's 4 digits; Prosoft with the full accounts, wider than its 5.
        f.TXT_EMPRESA->setText(c.layout == u"FORTES"_s ? u"12345"_s : u"12"_s);
        escolhe(5);
        emit f.LstMovimento->Click(); // enables the search button
        f.CmdRealizarPesquisa->click();
        GradeFlex& grade = layouts().LeGradeGeral() ? *f.Flex_Mov_Geral : *f.Flex_Mov_Morvane;
        const int linhas = grade.Rows();
        const QString total = f.LBL_TOTAL_CRED->text();
        ASSERT_GT(linhas, 2);
        ASSERT_FALSE(total.isEmpty());
        ASSERT_TRUE(f.CMDEXPORTAR->isEnabled());
        const long movimentos = f.RsMovimentos.RecordCount();

        QDir().mkpath(pasta.path());
        for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden))
            QFile::remove(pasta.filePath(nome));
        const QByteArray antigo = "ARQUIVO ANTERIOR\r\n";
        if (c.anterior)
            PastasTemporarias::Escreve(final(), antigo);
        dialogos.Limpa();
        erros = 0;
        dialogos.Responde(respostas::Sim); // "Deseja iniciar geração do arquivo de exportação?"
        if (c.resposta)
            dialogos.Responde(c.resposta);
        f.CMDEXPORTAR->click();
        QStringList caixas = textosCaixas();
        ASSERT_FALSE(caixas.isEmpty());
        EXPECT_EQ(caixas[0], u"Deseja iniciar geração do arquivo de exportação?"_s);
        if (c.caixa.isEmpty()) {
            EXPECT_EQ(caixas.size(), c.anterior ? 2 : 1) << caixas.join(u" / "_s).toStdString();
        } else {
            EXPECT_TRUE(caixas.last().startsWith(c.caixa)) << caixas.join(u" / "_s).toStdString();
        }
        EXPECT_EQ(erros, c.prepara.contains(indice) ? 1 : 0);
        EXPECT_EQ(conta(u"CTB_CONTROLE_EXPORTACAO"_s), c.bloqueios);
        const QStringList arquivos = pasta.entryList(QDir::Files | QDir::Hidden);
        if (c.bloqueios > 0)
            EXPECT_EQ(arquivos.size(), 1) << arquivos.join(u", "_s).toStdString();
        else if (c.anterior)
            EXPECT_EQ(arquivo(Periodo), antigo);
        else
            EXPECT_TRUE(arquivos.isEmpty()) << arquivos.join(u", "_s).toStdString();

        if (c.esvazia) {
            // As when a box changes: both grids and the totals empty, nothing to export, print or copy.
            for (GradeFlex* g : {f.Flex_Mov_Morvane, f.Flex_Mov_Geral}) {
                EXPECT_EQ(g->Rows(), 2);
                EXPECT_TRUE(g->TextMatrix(1, 1).isEmpty());
            }
            for (QLabel* l : {f.LBL_TOTAL_CRED, f.LBL_TOTAL_DEB, f.LBL_DIF})
                EXPECT_TRUE(l->text().isEmpty());
            for (QPushButton* b : {f.CMDEXPORTAR, f.CMD_IMPRIMIR, f.CmdCopiar})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_NE(f.RsMovimentos.State(), ado::adStateOpen);
            EXPECT_FALSE(f.PesquisaVale());
            // Exportar asks nothing more: no "Não há dados" after a grid full of rows.
            dialogos.Limpa();
            f.CMDEXPORTAR->click();
            EXPECT_TRUE(textosCaixas().isEmpty()) << textosCaixas().join(u" / "_s).toStdString();
            continue;
        }
        // The rows shown are still the export's: the next one takes them.
        EXPECT_EQ(grade.Rows(), linhas);
        EXPECT_EQ(f.LBL_TOTAL_CRED->text(), total);
        for (QPushButton* b : {f.CMDEXPORTAR, f.CMD_IMPRIMIR, f.CmdCopiar})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        ASSERT_EQ(f.RsMovimentos.State(), ado::adStateOpen);
        EXPECT_EQ(f.RsMovimentos.RecordCount(), movimentos);
        executa(c.libera);
        dialogos.Limpa();
        dialogos.Responde(respostas::Sim);
        dialogos.Responde(respostas::Sim); // replace the older file, if any
        f.CMDEXPORTAR->click();
        caixas = textosCaixas();
        EXPECT_TRUE(caixas.last().startsWith(c.proxima)) << caixas.join(u" / "_s).toStdString();
        EXPECT_FALSE(caixas.contains(u"Não há dados para geração de arquivo, neste movimento."_s));
    }
    executa({estreito});
}
