// Cases of the fiscal file's sound behaviour where the plain rules would lose
// or corrupt data, on every engine (SessaoFiscal and ReducoesMotores are
// instantiated for SQLite and PostgreSQL).
#include "reducoes_motores.h"
#include "sessao_fiscal.h"

#include "fiscal_export/arquivo_fiscal.h"
#include "fiscal_export/operacoes_form.h"
#include "platform/widgets/grade_flex.h"
#include "platform/widgets/ponteiro.h"
#include "shell/controles.h"
#include "support/filhos.h"
#include "support/numero_do_erro.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using namespace kadrel;
using kadrel::teste::Filho;
using kadrel::teste::MotorTeste;
using kadrel::teste::NumeroDoErro;
using kadrel::teste::ReducoesMotores;
using kadrel::teste::SessaoFiscal;

TEST_P(SessaoFiscal, BarOrLineBreakInANameKeepsTheRecordOnOneLine)
{
    executa({u"UPDATE RC_CLI SET RZ_CLI = 'JOAO | SILVA', END_CLI = 'QNM 12\nCASA 5' WHERE CD_CLI = 10"_s});
    int32_t cliente = 10;
    abreArquivo();
    form->Gera0010_Clientes(cliente);
    const QStringList l = linhas(concluiArquivo());
    ASSERT_EQ(l.size(), 1);
    const QStringList campos = l[0].split(u'|');
    ASSERT_EQ(campos.size(), 26 + 3);   // "", the type, 26 fields and what follows the last bar
    EXPECT_EQ(campos[3], u"JOAO   SILVA"_s);
    EXPECT_EQ(campos[5], u"QNM 12 CASA 5"_s);
    EXPECT_EQ(campos[27], u"CNF"_s);
}

// The trade name is the first 10 characters of the name as the file holds them:
// a character outside the basic plane is one byte ("?"), and none is split.
TEST_P(SessaoFiscal, ATradeNameKeepsTenCharactersOutsideTheBasicPlaneToo)
{
    executa({u"UPDATE RC_CLI SET RZ_CLI = '\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
             u"\U0001F600\U0001F600 SILVA' WHERE CD_CLI = 10"_s});
    int32_t cliente = 10;
    abreArquivo();
    form->Gera0010_Clientes(cliente);
    const QList<QByteArray> campos = concluiArquivo().split('|');
    ASSERT_GT(campos.size(), 4);
    EXPECT_EQ(campos[3], "???????? SILVA");
    EXPECT_EQ(campos[4], "???????? S");
}

// The same codes in company 2, movement of company 2 at branch 1, and a second
// account row of the supplier: none of them adds a line.
TEST_P(SessaoFiscal, ParticipantsAndAccountsOfTheCurrentCompanyOnly)
{
    executa({
        u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, RZ_CLI, CD_CID, INSC_EST, DT_CAD) VALUES"
        " (2, 10, '111.111.111-11', 'CLIENTE DA OUTRA EMPRESA', 1, '', '2024-01-01'),"
        " (2, 77, '222.222.222-22', 'SO DA OUTRA EMPRESA', 1, '', '2024-01-01')"_s,
        u"INSERT INTO PG_FORN (CD_EMP, CD_FORN, CGC_CPF, RZ_FORN, NM_FANT, END_FORN, BAIRRO_FORN, CD_CID, CEP,"
        " INSC_EST, TEL, FAX, EMAIL) VALUES (2, 20, '33.333.333/0001-33', 'FORNECEDOR DA OUTRA', 'OUTRA', 'RUA', 'B', 2,"
        " '1', '', '1', '1', 'x@y')"_s,
        u"INSERT INTO PG_FORN_CNT_CTB (CD_EMP, CD_FORN, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
        " (1, 20, 1, '2.1.1.02.0020', 2102), (2, 20, 0, '9.9', 9901)"_s,
        u"INSERT INTO RC_CLI_CNT_CTB (CD_EMP, CD_CLI, TP_CNT_CTB, CD_CTB_CNT, CD_CTB_CNT_RED) VALUES"
        " (2, 10, 0, '9.8', 9902), (2, 77, 0, '9.7', 9903)"_s,
        u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD) VALUES (2, 1, 1, 1, 77, '2025-03-02')"_s,
        u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD) VALUES (2, 1, 1, 1, 501)"_s,
    });
    form->Geracao().UfFilial = u"DF"_s;
    form->CHK_CNT_CTB->setChecked(true);
    abreArquivo();
    form->GeraParticipantes();
    form->Gera0200_ContaContabil();
    QStringList nomes, contas;
    for (const QString& l : linhas(concluiArquivo())) {
        const QStringList c = l.split(u'|');
        if (c.value(1) == u"0200")
            contas << c.value(2);
        else if (c.size() > 3)
            nomes << c.value(1) + u' ' + c.value(3);
    }
    contas.sort();
    EXPECT_EQ(nomes, (QStringList{u"0010 JOAO DA SILVA COMERCIO"_s, u"0020 DISTRIBUIDORA FARMA BRASIL LTDA"_s,
                                  u"0010 DROGARIA KADREL LTDA"_s, u"0020 DROGARIA KADREL LTDA"_s}));
    EXPECT_EQ(contas, (QStringList{u"2101"_s, u"2102"_s, u"3101"_s, u"3102"_s}));
}

// The writers of the participants give the form back its pointer; the screen
// keeps the hourglass until the run ends.
TEST_P(SessaoFiscal, HourglassStaysThroughTheParticipants)
{
    CursorAmpulheta(form.get());
    abreArquivo();
    form->GeraParticipantes();
    concluiArquivo();
    EXPECT_EQ(PonteiroTela(), ponteiros::Ampulheta);
    CursorNormal(form.get());
}

// A link that cannot be stored leaves the accumulator's links as they were;
// a deletion that fails halfway deletes nothing.
TEST_P(SessaoFiscal, AccumulatorChangesAreAllOrNothing)
{
    executa({u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
             " (3, '5.405', 'VENDA ST', 1)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
             " VALUES (12, 'VENDAS', 0, 0, 0)"_s,
             u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (12, 1)"_s,
             u"CREATE UNIQUE INDEX UX_VINCULO_TESTE ON CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP)"_s});
    Filho<QLineEdit>(form.get(), "MSK_ACUM_CFOP")->setText(u"12"_s);
    auto* vinculos = Filho<GradeFlex>(form.get(), "FlexNaturezas");
    vinculos->SetRows(3);
    vinculos->SetTextMatrix(1, 0, u"3"_s);
    vinculos->SetTextMatrix(2, 0, u"3"_s);
    dialogos.Limpa();
    EXPECT_FALSE(GravaVinculos(*form));
    EXPECT_FALSE(dialogos.Caixas().isEmpty() && dialogos.FormsMostrados().isEmpty());
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s), 1);
    EXPECT_EQ(valor(u"SELECT CD_NT_OP FROM CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s).toInt(), 1);

    // An accumulator still referred to cannot go: the links deleted before it come back.
    if (GetParam() == MotorTeste::SQLite)
        executa({u"PRAGMA foreign_keys = ON"_s});
    executa({u"CREATE TABLE T_TESTE_REFERENCIA (CD_ACUMULADOR INTEGER REFERENCES CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR))"_s,
             u"INSERT INTO T_TESTE_REFERENCIA (CD_ACUMULADOR) VALUES (12)"_s});
    dialogos.Limpa();
    ExcluiAcumulador(*form, 12);
    EXPECT_FALSE(dialogos.Caixas().isEmpty() && dialogos.FormsMostrados().isEmpty());
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR"_s), 1);
    EXPECT_EQ(conta(u"CTB_MORVANE_ACUMULADOR_GLB_NT_OP"_s), 1);
}

// A tax row without rate and a Z reduction without exempt values are written
// with 0 and the run goes on.
TEST_P(ReducoesMotores, ValoresSemValorDaReducaoSaemComZero)
{
    executa({u"UPDATE PDV_MAPA_RESUMO_CPL SET TX_ICMS = NULL WHERE TX_ICMS = 12.50"_s,
             u"UPDATE PDV_MAPA_RESUMO SET VLR_ISENTAS = NULL, VLR_N_TRIB = NULL"_s});
    EXPECT_EQ(NumeroDoErro([&] { form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa); }), 0);
    EXPECT_EQ(NumeroDoErro([&] { form->Gera4020_ReducaoZ_Impostos(filial, dia, caixa); }), 0);
    QStringList semTaxa;
    for (const QStringList& r : registros(u"4010"_s))
        if (r.value(0) == u"T" && r.value(1) == u"40")
            semTaxa = r;
    EXPECT_EQ(semTaxa, (QStringList{u"T"_s, u"40"_s, u"0"_s, u"0"_s}));
    const QList<QStringList> impostos = registros(u"4020"_s);
    ASSERT_FALSE(impostos.isEmpty());
    for (const QStringList& r : impostos) {
        EXPECT_EQ(r.value(5), u"0"_s);
        EXPECT_EQ(r.value(6), u"0"_s);
    }
}

// The CFOP details match a coupon's client within the item's company: a
// client code that another company also has does not count the item twice.
TEST_P(ReducoesMotores, DetalhesNaoContamDuasVezesOClienteDeDuasEmpresas)
{
    form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa);
    const QList<QStringList> antes = registros(u"4015"_s);
    ASSERT_FALSE(antes.isEmpty());
    recomeca();
    executa({u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, CD_CID) VALUES (2, 1, '999', 2), (2, 2, '998', 1)"_s});
    form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa);
    EXPECT_EQ(registros(u"4015"_s), antes);
}

// A taxed coupon item without rate gives its 4750 and 4710 lines with rate and tax 0.
TEST_P(ReducoesMotores, ItemSemTaxaDaSuaLinha4750ComZero)
{
    executa({u"UPDATE PDV_VD_IT SET TX_ICMS_IT = NULL WHERE CD_VD = 9001 AND NR_ITEM = 1"_s});
    form->Geracao().UfFilial = u"DF"_s;
    EXPECT_EQ(NumeroDoErro([&] { form->Gera4700_CuponsFiscais(filial, dia, caixa); }), 0);
    EXPECT_TRUE(registros(u"4750"_s).contains(QStringList{u"T"_s, u"9,9"_s, u"0"_s, u"0"_s}));
    const QStringList item = registros(u"4710"_s).value(0);
    EXPECT_EQ(item.value(9), u"T"_s);
    EXPECT_EQ(item.value(13), u"0"_s);
    EXPECT_EQ(item.value(14), u"0"_s);
}
