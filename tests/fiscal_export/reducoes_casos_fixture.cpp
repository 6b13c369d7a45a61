// Cases of the Z-reduction and coupon records, run on each engine.
#include "form_fiscal.h"
#include "reducoes_motores.h"

#include "core/estado.h"
#include "core/leituras_antecipadas.h"
#include "fiscal_export/reducoes.h"
#include "platform/erro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QThread>

using namespace Qt::StringLiterals;

namespace kadrel::teste {

namespace {

// Branch 7 (in "DF") and its till 1 in March 2025.
// Z reductions: 501 on the 10th (coupons below), 502 on the 15th with nothing
// to account (VLR_CONTAB 0), 503 on the 31st (the end of the period) without
// coupons, 504 in April; 505 of branch 8.
// Clients: 1 in DF, 2 in GO, 3 without city or document.
// Products: 100 pays PIS/COFINS (type 9, unit UN), 200 unit CX (type 0),
// 300 a service (type 10).
// Coupons of the 10th: 9001 (DF), 9002 (GO), 9003 cancelled, 9004 client
// without city (with a cancelled item), 9005 client unknown, 9006 of value 0;
// 9101 on the 15th, 9201 of till 2, 9301 of branch 8.
const QStringList Dados = {
    u"INSERT INTO PDV_CX (CD_EMP, CD_FILIAL, CD_CX, NR_SERIE_IMP) VALUES (1, 7, 1, 'BE0910SC5560011223'),"
    " (1, 8, 1, 'BE0910SC5560099887')"_s,
    u"INSERT INTO PDV_MAPA_RESUMO (CD_EMP, CD_FILIAL, CD_CTR, CD_CX, DT_ECF, CONT_REINICIO, CONT_RED_Z,"
    " CONT_ORD_OP_INI, CONT_ORD_OP_FIN, VLR_GT_INI, VLR_GT_FIN, VLR_CONTAB, VLR_CANC, VLR_DESC, VLR_ISSQN,"
    " VLR_CANCEL_ISSQN, VLR_DESC_ISSQN, VLR_BASE_ICMS_SUBS, VLR_ISENTAS, VLR_N_TRIB) VALUES"
    " (1, 7, 501, 1, '2025-03-10', 1, 230, 1000, 1050, 150000.00, 150250.40, 250.40, 12.00, 1.50, 20.00, 3.00,"
    "  0.00, 35.90, 10.00, 5.00),"
    " (1, 7, 502, 1, '2025-03-15', 1, 231, 1051, 1060, 150250.40, 150250.40, 0.00, 0, 0, 0, 0, 0, 0, 7.00, 0),"
    " (1, 7, 503, 1, '2025-03-31', 1, 232, 1100, 1101, 150300.00, 150310.00, 10.00, NULL, NULL, NULL, NULL,"
    "  NULL, NULL, NULL, 10.00),"
    " (1, 7, 504, 1, '2025-04-01', 1, 233, 1102, 1110, 150310.00, 150400.00, 90.00, 0, 0, 0, 0, 0, 0, 0, 90.00),"
    " (1, 8, 505, 1, '2025-03-10', 1, 12, 10, 20, 100.00, 200.00, 100.00, 0, 0, 0, 0, 0, 0, 0, 100.00)"_s,
    u"INSERT INTO PDV_MAPA_RESUMO_CPL (CD_EMP, CD_FILIAL, CD_CTR, TIPO_IMPOSTO, TX_ICMS, BASE_CALC) VALUES"
    " (1, 7, 501, 0, 18.00, 100.00), (1, 7, 501, 0, 12.50, 40.00), (1, 7, 501, 1, 5.00, 20.00)"_s,
    u"INSERT INTO GLB_CID (CD_CID, DS_CID, UF) VALUES (1, 'BRASILIA', 'DF'), (2, 'GOIANIA', 'GO')"_s,
    u"INSERT INTO RC_CLI (CD_EMP, CD_CLI, CGC_CPF, CD_CID) VALUES (1, 1, '123.456.789-09', 1),"
    " (1, 2, '12.345.678/0001-95', 2), (1, 3, NULL, NULL)"_s,
    u"INSERT INTO EST_PROD_UN_MED (CD_EMP, CD_CTR_UN, DS_UN) VALUES (1, 1, 'UN'), (1, 2, 'CX')"_s,
    u"INSERT INTO EST_PROD (CD_EMP, CD_PROD, PIS_COFINS, CD_UN_VD) VALUES (1, 100, 1, 1), (1, 200, 0, 2),"
    " (1, 300, 0, 1)"_s,
    u"INSERT INTO EST_PROD_CPL (CD_EMP, CD_FILIAL, CD_PROD, TP_PROD) VALUES (1, 7, 100, 9), (1, 7, 200, 0),"
    " (1, 7, 300, 10)"_s,
    u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, NR_ECF, VLR_VD, VLR_DESC_ITENS, ST_VD)"
    " VALUES (1, 7, 9001, 1, 1, '2025-03-10', '001234', 14.00, 0.10, 0),"
    " (1, 7, 9002, 1, 2, '2025-03-10', '001235', 50.00, 0.00, 0),"
    " (1, 7, 9003, 1, 1, '2025-03-10', '001236', 8.00, 0.00, 1),"
    " (1, 7, 9004, 1, 3, '2025-03-10', '001237', 10.00, 0.10, 0),"
    " (1, 7, 9005, 1, 99, '2025-03-10', '001238', 7.00, 0.00, 0),"
    " (1, 7, 9006, 1, 1, '2025-03-10', '001239', 0.00, 0.00, 0),"
    " (1, 7, 9101, 1, 1, '2025-03-15', '001300', 20.00, 0.00, 0),"
    " (1, 7, 9201, 2, 1, '2025-03-10', '000010', 30.00, 0.00, 0),"
    " (1, 8, 9301, 1, 1, '2025-03-10', '000500', 40.00, 0.00, 0)"_s,
    u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT, TOT_IT_BRUTO,"
    " TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD) VALUES"
    " (1, 7, 9001, 1, 100, 1, 10.00, 0.10, 10.00, 9.90, '000', 18.00, 0, 1),"
    " (1, 7, 9001, 2, 300, 1, 4.00, 0.00, 4.00, 4.00, '090', 5.00, 0, 2),"
    " (1, 7, 9002, 1, 200, 2, 12.50, 0.00, 25.00, 25.00, '060', 0.00, 0, 0),"
    " (1, 7, 9002, 2, 100, 1, 25.00, 0.00, 25.00, 25.00, '040', 0.00, 0, 3),"
    " (1, 7, 9003, 1, 100, 1, 8.00, 0.00, 8.00, 8.00, '000', 18.00, 0, 1),"
    " (1, 7, 9004, 1, 200, 1, 5.00, 0.00, 5.00, 5.00, '010', 0.00, 0, 0),"
    " (1, 7, 9004, 2, 100, 1, 5.00, 0.10, 5.00, 4.90, '041', 0.00, 0, NULL),"
    " (1, 7, 9004, 3, 100, 1, 3.00, 0.00, 3.00, 3.00, '000', 18.00, 2, 1),"
    " (1, 7, 9005, 1, 100, 1, 7.00, 0.00, 7.00, 7.00, '000', 18.00, 0, 1),"
    " (1, 7, 9101, 1, 100, 2, 10.00, 0.00, 20.00, 20.00, '000', 18.00, 0, 1),"
    " (1, 7, 9201, 1, 100, 3, 10.00, 0.00, 30.00, 30.00, '000', 18.00, 0, 1),"
    " (1, 8, 9301, 1, 100, 4, 10.00, 0.00, 40.00, 40.00, '000', 18.00, 0, 1)"_s,
    // Rates, and the accumulators of 5.102 (10), 6.102 (11), 6.405 (12), of
    // cancellations (20) and of discounts (30).
    u"INSERT INTO GLB_IMPOSTOS (TIPO_IMPOSTO, PERC_IMP) VALUES (1, 1.65), (2, 7.60)"_s,
    u"INSERT INTO GLB_NT_OP (CD_NT_OP, CD_NT_OP_FC, DS_NT_OP, TP_TRANSA) VALUES (1, '5.102', 'VENDA', 1),"
    " (2, '6.102', 'VENDA FORA', 1), (3, '6.405', 'VENDA ST FORA', 1), (4, '5.929', 'CUPOM', 1)"_s,
    u"INSERT INTO CTB_MORVANE_ACUMULADOR (CD_ACUMULADOR, DS_ACUMULADOR, REDUCAO_SEM_MOV, FLAG_DESC, FLAG_CANC)"
    " VALUES (10, 'VENDAS', 0, 0, 0), (11, 'VENDAS FORA', 0, 0, 0), (12, 'ST FORA', 0, 0, 0),"
    " (20, 'CANCELAMENTOS', 0, 0, 1), (30, 'DESCONTOS', 0, 1, 0)"_s,
    u"INSERT INTO CTB_MORVANE_ACUMULADOR_GLB_NT_OP (CD_ACUMULADOR, CD_NT_OP) VALUES (10, 1), (11, 2), (12, 3),"
    " (20, 4), (30, 4)"_s,
};

} // namespace

void ReducoesMotores::SetUp()
{
    SessaoTeste::SetUp();
    if (IsSkipped())
        return;
    abreSessao();
    executa(Dados);
    bytes_.clear();
    concluido_ = false;
    form = std::make_unique<GLB_GERA_ARQ>();
    FilialEmMarco(*form, u"FILIAL 7"_s, 7);
    form->FilialEscolhida = 7;
    form->CBO_CFOP->addItems({u"5.403"_s, u"5.405"_s});
    form->CBO_CFOP->setCurrentIndex(1);
    form->Geracao().UfFilial = u"DF"_s;
    form->Geracao().AliquotaPis = 1.65;
    form->Geracao().AliquotaCofins = 7.6;
    form->Geracao().NaturezaReceita[0][1] = u"0101"_s;
    form->Geracao().NaturezaReceita[1][1] = u"202"_s;
    form->Geracao().NaturezaReceita[2][1] = u"0303"_s;
    form->Geracao().NumArquivo.Abre(pastas.unidadeC() + u"/D10032025.txt"_s);
}

void ReducoesMotores::TearDown()
{
    form.reset();
    SessaoTeste::TearDown();
}

void ReducoesMotores::recomeca()
{
    TearDown();
    SetUp();
}

QByteArray ReducoesMotores::conteudo()
{
    if (!concluido_) {
        const QString caminho = form->Geracao().NumArquivo.CaminhoFinal();
        (void)form->Geracao().NumArquivo.Conclui();
        bytes_ = PastasTemporarias::Le(caminho);
        concluido_ = true;
    }
    return bytes_;
}

QList<QStringList> ReducoesMotores::registros(const QString& tipo)
{
    QList<QStringList> r;
    for (const QByteArray& linha : conteudo().split('\n')) {
        QString texto = QString::fromLatin1(linha);
        if (texto.endsWith(u'\r'))
            texto.chop(1);
        QStringList campos = texto.split(u'|');
        if (campos.size() < 3 || campos[1] != tipo)
            continue;
        r << campos.mid(2, campos.size() - 3);
    }
    return r;
}

void ReducoesMotores::comparaGolden(const QString& nome)
{
    const QString caminho = QStringLiteral(KADREL_TESTS_DIR "/fiscal_export/golden/") + nome;
    if (!qEnvironmentVariableIsEmpty("KADREL_GRAVA_GOLDEN")) {
        PastasTemporarias::Escreve(caminho, conteudo());
        return;
    }
    EXPECT_EQ(conteudo(), PastasTemporarias::Le(caminho)) << nome.toStdString();
}

// ---- Records 4700, 4750 and 4710 -----------------------------------------

TEST_P(ReducoesMotores, CuponsDeUmaReducaoNoDF)
{
    form->Gera4700_CuponsFiscais(filial, dia, caixa);
    comparaGolden(u"cupons_df.txt"_s);
    // Four coupons of value, the fifth row of the bar left for the caller.
    EXPECT_EQ(form->ProgressBar1->maximum(), 5);
    EXPECT_EQ(form->ProgressBar1->value(), 4);
}

TEST_P(ReducoesMotores, SoNoDFOsCuponsTrazemSituacoes)
{
    const struct {
        const char* uf;
        qsizetype linhas4750;
    } casos[] = {{"DF", 6}, {"GO", 0}, {"df", 0}, {"", 0}};
    for (const auto& c : casos) {
        recomeca();
        form->Geracao().UfFilial = QString::fromLatin1(c.uf);
        form->Gera4700_CuponsFiscais(filial, dia, caixa);
        EXPECT_EQ(registros(u"4700"_s).size(), 4) << c.uf;
        EXPECT_EQ(registros(u"4750"_s).size(), c.linhas4750) << c.uf;
        EXPECT_EQ(registros(u"4710"_s).size(), 7) << c.uf;
    }
}

TEST_P(ReducoesMotores, DocumentoDoClienteOuConsumidorFinal)
{
    const struct {
        bool consumidorFinal;
        QStringList documentos;
    } casos[] = {
        {false, {u"12345678909"_s, u"12345678000195"_s, u"12345678909"_s, QString()}},
        {true, {u"00000000000"_s, u"00000000000"_s, u"00000000000"_s, u"00000000000"_s}},
    };
    for (const auto& c : casos) {
        recomeca();
        form->CHK_CONS_FINAL->setChecked(c.consumidorFinal);
        form->Gera4700_CuponsFiscais(filial, dia, caixa);
        QStringList documentos;
        for (const QStringList& r : registros(u"4700"_s))
            documentos << r[1];
        EXPECT_EQ(documentos, c.documentos) << c.consumidorFinal;
    }
}

TEST_P(ReducoesMotores, CfopDosItensPorEstadoDoClienteESubstituicao)
{
    // Items in file order: 9001 (DF) 000 and 090; 9002 (GO) 060 and 040;
    // 9003 (DF, cancelled) 000; 9004 (no city) 010 and 041.
    const struct {
        const char* cfop;
        bool consumidorFinal;
        QStringList esperados;
    } casos[] = {
        {"5.405", false, {u"5.102"_s, u"5.102"_s, u"6.405"_s, u"6.102"_s, u"5.102"_s, u"6.405"_s, u"6.102"_s}},
        {"5.403", false, {u"5.102"_s, u"5.102"_s, u"6.403"_s, u"6.102"_s, u"5.102"_s, u"6.403"_s, u"6.102"_s}},
        {"5.405", true, {u"5.102"_s, u"5.102"_s, u"5.405"_s, u"5.102"_s, u"5.102"_s, u"5.405"_s, u"5.102"_s}},
        {"12", false, {u"5.102"_s, u"5.102"_s, u"6.12"_s, u"6.102"_s, u"5.102"_s, u"6.12"_s, u"6.102"_s}},
    };
    for (const auto& c : casos) {
        recomeca();
        form->CBO_CFOP->setEditText(QString::fromLatin1(c.cfop));
        form->CHK_CONS_FINAL->setChecked(c.consumidorFinal);
        form->Gera4700_CuponsFiscais(filial, dia, caixa);
        QStringList cfops;
        for (const QStringList& r : registros(u"4710"_s))
            cfops << r[10];
        EXPECT_EQ(cfops, c.esperados) << c.cfop << " " << c.consumidorFinal;
    }
}

TEST_P(ReducoesMotores, UnidadeFixaUN)
{
    form->CHK_UN->setChecked(true);
    form->Gera4700_CuponsFiscais(filial, dia, caixa);
    for (const QStringList& r : registros(u"4710"_s))
        EXPECT_EQ(r[3], u"UN"_s);
}

TEST_P(ReducoesMotores, ValorNuloNoCupomInterrompeComErro94)
{
    executa({u"UPDATE PDV_VD SET NR_ECF = NULL WHERE CD_VD = 9002"_s});
    try {
        form->Gera4700_CuponsFiscais(filial, dia, caixa);
        FAIL() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 94);
    }
    // The first coupon was written with its lines before the failing one.
    EXPECT_EQ(registros(u"4700"_s).size(), 1);
}

// An empty or non-numeric nature is an empty field 36, and an item without a
// list writes 0: no item takes the previous one's nature.
TEST_P(ReducoesMotores, NaturezaDeReceitaVaziaOuNaoNumericaDeixaOCampoVazio)
{
    for (const QString& natureza : {QString(), u"1O1"_s, u"0101"_s}) {
        SCOPED_TRACE(natureza.toStdString());
        TearDown();
        SetUp();
        form->Geracao().NaturezaReceita[1][1] = natureza;
        form->Gera4700_CuponsFiscais(filial, dia, caixa);
        QStringList campos;
        for (const QStringList& r : registros(u"4710"_s))
            campos << r.value(35);
        ASSERT_FALSE(campos.isEmpty());
        EXPECT_EQ(campos.first(), natureza == u"0101"_s ? u"101"_s : QString());
        EXPECT_TRUE(campos.contains(u"0"_s));
        EXPECT_FALSE(campos.mid(1).contains(u"101"_s) && campos.count(u"101"_s) == campos.size());
    }
}

TEST_P(ReducoesMotores, ReducaoSemCuponsDeValor)
{
    form->ProgressBar1->setMaximum(40);
    form->ProgressBar1->setValue(17);
    QString outroDia = u"31/03/2025"_s;
    form->Gera4700_CuponsFiscais(filial, outroDia, caixa);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 40);
    EXPECT_TRUE(conteudo().isEmpty());
}

TEST_P(ReducoesMotores, SituacoesPelaReducaoSemChamador)
{
    Gera4750_Situacoes_Tributarias_ant(form->Geracao(), filial, dia, caixa);
    comparaGolden(u"situacoes_ant.txt"_s);
}

// ---- Records 4000, 4010, 4015 and 4020 -------------------------------------

TEST_P(ReducoesMotores, ItensCanceladosDaReducao)
{
    const struct {
        const char* dia;
        int16_t esperado;
    } casos[] = {{"10/03/2025", 2}, {"31/03/2025", 0}};
    for (const auto& c : casos) {
        QString d = QString::fromLatin1(c.dia);
        EXPECT_EQ(BuscaCancelmentos(form->Geracao(), filial, d, caixa), c.esperado) << c.dia;
    }
    EXPECT_EQ(EstadoDoCore().TabelaPesquisa, u"V_PDV_VD_IT_CANCEL"_s);
}

TEST_P(ReducoesMotores, SituacoesTributariasComSeusDetalhes)
{
    form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa);
    comparaGolden(u"situacoes_df.txt"_s);
}

TEST_P(ReducoesMotores, DetalhesDoConsumidorFinalFicamNoEstado)
{
    form->CHK_CONS_FINAL->setChecked(true);
    form->CBO_CFOP->setCurrentIndex(0);
    form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa);
    QStringList detalhes;
    for (const QStringList& r : registros(u"4015"_s))
        detalhes << r.join(u'|');
    // 9005's client is unknown and 9004's has no city: both count in the state now.
    EXPECT_EQ(detalhes, (QStringList{u"10|5.102|16,9|3,042"_s, u"10|5.102|4|0,2"_s, u"0|5.403|30|0"_s,
                                     u"10|5.102|25|0"_s, u"10|5.102|4,9|0"_s, u"20|5.102|12|0"_s,
                                     u"30|5.102|0,2|0"_s}));
}

TEST_P(ReducoesMotores, TaxaMeiaArredondaParaOPar)
{
    // 12.5 reaches the detail writer as 12 and 17.5 as 18: only items at that whole rate count.
    executa({u"UPDATE PDV_MAPA_RESUMO_CPL SET TX_ICMS = 17.50 WHERE TX_ICMS = 12.50"_s,
             u"DELETE FROM PDV_MAPA_RESUMO_CPL WHERE TX_ICMS = 18.00"_s});
    form->Gera4010_ReducaoZ_SituacaoTributaria(filial, dia, caixa);
    const auto linhas = registros(u"4010"_s);
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas[0], (QStringList{u"T"_s, u"40"_s, u"17,5"_s, u"7"_s}));
    const auto detalhes = registros(u"4015"_s);
    ASSERT_FALSE(detalhes.isEmpty());
    EXPECT_EQ(detalhes[0], (QStringList{u"10"_s, u"5.102"_s, u"9,9"_s, u"1,782"_s}));
}

TEST_P(ReducoesMotores, ImpostosPisCofinsDaReducao)
{
    const struct {
        const char* acao;
        QList<QStringList> esperados;
    } casos[] = {
        {"", {{u"4"_s, u"46,8"_s, u"46,8"_s, u"1,65"_s, u"0,7722"_s, u"10"_s, u"5"_s, u"10"_s, u"5.102"_s},
              {u"5"_s, u"46,8"_s, u"46,8"_s, u"7,6"_s, u"3,5568"_s, u"10"_s, u"5"_s, u"10"_s, u"5.102"_s}}},
        {"DELETE FROM CTB_MORVANE_ACUMULADOR_GLB_NT_OP WHERE CD_NT_OP = 1",
         {{u"4"_s, u"46,8"_s, u"46,8"_s, u"1,65"_s, u"0,7722"_s, u"10"_s, u"5"_s, u"0"_s, u"5.102"_s},
          {u"5"_s, u"46,8"_s, u"46,8"_s, u"7,6"_s, u"3,5568"_s, u"10"_s, u"5"_s, u"0"_s, u"5.102"_s}}},
        {"UPDATE EST_PROD SET PIS_COFINS = 0", {}},
    };
    for (const auto& c : casos) {
        recomeca();
        if (*c.acao)
            executa({QString::fromLatin1(c.acao)});
        form->Geracao().AliquotaPis = form->Geracao().AliquotaCofins = 0; // the writer loads them itself
        form->Gera4020_ReducaoZ_Impostos(filial, dia, caixa);
        EXPECT_EQ(registros(u"4020"_s), c.esperados) << c.acao;
    }
}

// Two Z reductions of one day and till (a second reading of the 10th) each
// carry every record of that day and till, as each reduction's own selection
// would give them: the rows the run reads once are found again for the second.
TEST_P(ReducoesMotores, DuasReducoesDoMesmoDiaECaixaTrazemOMesmoGrupo)
{
    executa({u"INSERT INTO PDV_MAPA_RESUMO (CD_EMP, CD_FILIAL, CD_CTR, CD_CX, DT_ECF, CONT_REINICIO, CONT_RED_Z,"
             " CONT_ORD_OP_INI, CONT_ORD_OP_FIN, VLR_GT_INI, VLR_GT_FIN, VLR_CONTAB, VLR_CANC, VLR_DESC, VLR_ISSQN,"
             " VLR_CANCEL_ISSQN, VLR_DESC_ISSQN, VLR_BASE_ICMS_SUBS, VLR_ISENTAS, VLR_N_TRIB) VALUES"
             " (1, 7, 506, 1, '2025-03-10', 1, 234, 1051, 1052, 150250.40, 150260.40, 10.00, 0, 0, 0, 0, 0, 0,"
             " 10.00, 5.00)"_s});
    form->Gera4000_Reducoes();
    // The lines under each 4000 of the 10th, up to the next 4000.
    QList<QList<QByteArray>> grupos;
    for (const QByteArray& linha : conteudo().split('\n')) {
        if (linha.startsWith("|4000|"))
            grupos.append(QList<QByteArray>());
        else if (!grupos.isEmpty())
            grupos.last().append(linha);
    }
    ASSERT_EQ(grupos.size(), 3);   // 501 and 506 on the 10th, 503 on the 31st
    EXPECT_GT(grupos[0].size(), 10);
    EXPECT_EQ(grupos[0], grupos[1]);
}

// The coupon totals take the items whose own coupon is of the reduction's
// day and till: an item of another company that shares a coupon's number in
// the branch, on another day, is not counted in it.
TEST_P(ReducoesMotores, TotaisDoCupomSoComItensDoProprioDia)
{
    form->Gera4700_CuponsFiscais(filial, dia, caixa);
    const QList<QStringList> antes = registros(u"4750"_s);
    recomeca();
    executa({u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, NR_ECF, VLR_VD, VLR_DESC_ITENS,"
             " ST_VD) VALUES (2, 7, 9001, 1, 1, '2025-03-11', '000001', 5.00, 0.00, 0)"_s,
             u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
             " TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD) VALUES"
             " (2, 7, 9001, 1, 100, 1, 5.00, 0.00, 5.00, 5.00, '000', 18.00, 0, 0)"_s});
    form->Gera4700_CuponsFiscais(filial, dia, caixa);
    ASSERT_FALSE(antes.isEmpty());
    EXPECT_EQ(registros(u"4750"_s), antes);
}

TEST_P(ReducoesMotores, ReducoesDoPeriodo)
{
    form->Gera4000_Reducoes();
    comparaGolden(u"reducoes_df.txt"_s);
    EXPECT_EQ(form->LBL_INF->text(), u"Exportando Reduções Z - Filial 0007 Dia: 31/03/2025"_s);
}

// Read ahead on connections of their own, the whole-run totals, the
// reductions and their coupons, items and tax totals give the same file.
TEST_P(ReducoesMotores, ReducoesDoPeriodoLidasAdiante)
{
    LeiturasAntecipadas antecipadas(*EstadoDoCore().ConexaoBanco, 3);
    ASSERT_TRUE(antecipadas.ativa());
    form->antecipaReducoes();
    // Those five under way before the run asks: it waits for them, not reads them itself.
    for (QDeadlineTimer prazo(20000); antecipadas.naFila() > 0 && !prazo.hasExpired();)
        QThread::msleep(5);
    form->Gera4000_Reducoes();
    comparaGolden(u"reducoes_df.txt"_s);
    // Four of them: no reduction of the first week has 4015 details, so its read
    // is never asked for. The reads the run queues itself are taken only when a
    // connection started them in time, which the machine's load decides.
    EXPECT_GE(antecipadas.tomadas(), 4);
}

} // namespace kadrel::teste

namespace kadrel::teste {

// Codes the tables name only in passing: "020" is taxed ("T", or "Can-T" on a
// cancelled coupon) in the items but "N" among the coupon's totals; "010" and
// "060" at one rate stay two "F" lines; a coupon of status 2 counts as
// cancelled; a Null code is "N" with an empty field 12.
TEST_P(ReducoesMotores, CodigosDeTributacaoMenosComuns)
{
    executa({u"INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, NR_ECF, VLR_VD, VLR_DESC_ITENS,"
             " ST_VD) VALUES (1, 7, 9007, 1, 1, '2025-03-10', '001240', 30.00, 0.00, 2),"
             " (1, 7, 9008, 1, 2, '2025-03-10', '001241', 40.00, 0.00, 0)"_s,
             u"INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT, VLR_DESC_IT,"
             " TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD) VALUES"
             " (1, 7, 9007, 1, 100, 1, 10.00, 0.00, 10.00, 10.00, '020', 7.00, 0, 1),"
             " (1, 7, 9008, 1, 200, 1, 10.00, 0.00, 10.00, 10.00, '010', 0.00, 0, 0),"
             " (1, 7, 9008, 2, 200, 1, 10.00, 0.00, 10.00, 10.00, '060', 0.00, 0, 0),"
             " (1, 7, 9008, 3, 100, 1, 10.00, 0.00, 10.00, 10.00, '020', 7.00, 0, 0),"
             " (1, 7, 9008, 4, 100, 1, 10.00, 0.00, 10.00, 10.00, NULL, 7.00, 0, 0)"_s,
             u"DELETE FROM PDV_VD WHERE CD_VD < 9007"_s});
    form->Gera4700_CuponsFiscais(filial, dia, caixa);
    const QByteArray esperado =
        "|4700|001240|12345678909|30|0|30|0|\r\n"
        "|4710|100|1|1|UN|10|10|0|10|10|Can-T|5.102|020|10|7|0|10|1,65|0,165|10|7,6|0,76||0|0||0,7||||1|10|0,165|1|10"
        "|0,76|202||\r\n"
        "|4700|001241|12345678000195|40|0|40|0|\r\n"
        "|4750|N|10|7|0,7|\r\n"
        "|4750|F|10|0|0|\r\n"
        "|4750|N|10|7|0,7|\r\n"
        "|4750|F|10|0|0|\r\n"
        "|4710|200|1||CX|10|10|0||10|F|6.405|010||0|0||||||||0|0||||||||||||101||\r\n"
        "|4710|200|1||CX|10|10|0||10|F|6.405|060||0|0||||||||0|0||||||||||||101||\r\n"
        "|4710|100|1||UN|10|10|0||10|T|6.102|020|10|7|0,7|10|1,65|0,165|10|7,6|0,76||0|0||0,7||||1|10|0,165|1|10"
        "|0,76|101||\r\n"
        "|4710|100|1||UN|10|10|0||10|N|6.102||10|7|0,7|10|1,65|0,165|10|7,6|0,76||0|0||0,7||||1|10|0,165|1|10"
        "|0,76|101||";
    EXPECT_EQ(conteudo(), esperado);
}

} // namespace kadrel::teste

namespace kadrel::teste {

// Days stored with a time of day (midnight), as another program of the suite
// may write them, are found by every date condition of the run: the file is
// the one of days stored as dates, the period's last day included.
TEST_P(ReducoesMotores, DiasGravadosComHoraComoNoServidor)
{
    executa({u"UPDATE PDV_MAPA_RESUMO SET DT_ECF = '2025-03-31 00:00:00' WHERE CD_CTR = 503"_s,
             u"UPDATE PDV_MAPA_RESUMO SET DT_ECF = '2025-03-10 00:00:00' WHERE CD_CTR = 501"_s,
             u"UPDATE PDV_VD SET DT_VD = '2025-03-10 00:00:00' WHERE CD_VD IN (9001, 9003, 9004)"_s});
    form->Gera4000_Reducoes();
    comparaGolden(u"reducoes_df.txt"_s);
}

// An amount stored with more decimals than its column keeps is written at the
// column's scale in every record, the 4010 lines read through a UNION too.
TEST_P(ReducoesMotores, ValoresNaEscalaDaColunaEmTodoRegistro)
{
    executa({u"UPDATE PDV_MAPA_RESUMO SET VLR_GT_INI = 150000.005, VLR_N_TRIB = 5.005, VLR_DESC = 1.499"
             " WHERE CD_CTR = 501"_s});
    form->Gera4000_Reducoes();
    const auto r4000 = registros(u"4000"_s);
    ASSERT_FALSE(r4000.isEmpty());
    EXPECT_EQ(r4000.first().value(9), u"150000,01"_s);
    QStringList situacoes;
    for (const QStringList& r : registros(u"4010"_s))
        if (r.value(0) == u"N" || r.value(0) == u"DT")
            situacoes << r.value(0) + u'=' + r.value(1);
    EXPECT_EQ(situacoes.mid(0, 2), (QStringList{u"N=5,01"_s, u"DT=1,5"_s}));
}

} // namespace kadrel::teste
