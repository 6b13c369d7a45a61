#include "app/demo_dados.h"
#include "core/arquivo_ini.h"
#include "platform/esquema.h"

#include <QFile>

#include <QStringList>
#include <algorithm>

namespace kadrel::demo {

namespace {

void Executa(ado::Conexao& c, const QStringList& comandos)
{
    for (const QString& sql : comandos)
        c.Execute(sql, nullptr, ado::adExecuteNoRecords);
}

// Rows the other parts of the demo may already hold are added only when missing.
QString SeFaltar(const QString& tabela, const QString& colunas, const QString& valores, const QString& chave)
{
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4)")
        .arg(tabela, colunas, valores, chave);
}

// Inserts rows in batches of multi-row VALUES; grava() sends what is left.
class Lote {
public:
    Lote(ado::Conexao& c, QString cabecalho) : c_(c), cabecalho_(std::move(cabecalho)) {}
    void adiciona(const QString& valores)
    {
        linhas_ << QStringLiteral("(") + valores + QStringLiteral(")");
        if (linhas_.size() == 200)
            grava();
    }
    void grava()
    {
        if (linhas_.isEmpty())
            return;
        c_.Execute(cabecalho_ + QStringLiteral(" VALUES ") + linhas_.join(QStringLiteral(", ")), nullptr,
                   ado::adExecuteNoRecords);
        linhas_.clear();
    }

private:
    ado::Conexao& c_;
    QString cabecalho_;
    QStringList linhas_;
};

QString Dinheiro(qint64 centavos)
{
    return QString::number(centavos / 100) + QStringLiteral(".") + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

// The head office's tills in March 2025: a Z reduction per till and day with
// its ICMS rows, and its coupons (3 x escala a day per till, two items each;
// every twentieth cancelled), sold to the final consumer (no city), to a
// client in Brasília or to one in Goiás. The items' product lists are 1 and 2,
// whose exit side carries a nature of revenue.
void PreencheFiscalReducoes(ado::Conexao& c, int escala)
{
    // Master rows: table, columns, values and the key that tells whether the row is there.
    const struct {
        const char* tabela;
        const char* colunas;
        const char* valores;
        const char* chave;
    } cadastros[] = {
        {"GLB_CID", "CD_CID, NM_CID, UF", "1, 'BRASILIA', 'DF'", "CD_CID = 1"},
        {"GLB_CID", "CD_CID, NM_CID, UF", "2, 'GOIANIA', 'GO'", "CD_CID = 2"},
        {"RC_CLI", "CD_EMP, CD_CLI, CGC_CPF, CD_CID, CONS_FINAL", "1, 9, '000.000.000-00', NULL, 1",
         "CD_EMP = 1 AND CD_CLI = 9"},
        {"RC_CLI", "CD_EMP, CD_CLI, CGC_CPF, CD_CID, CONS_FINAL", "1, 10, '123.456.789-09', 1, 0",
         "CD_EMP = 1 AND CD_CLI = 10"},
        {"RC_CLI", "CD_EMP, CD_CLI, CGC_CPF, CD_CID, CONS_FINAL", "1, 13, '04.252.011/0001-10', 2, 0",
         "CD_EMP = 1 AND CD_CLI = 13"},
        {"EST_PROD_UN_MED", "CD_EMP, CD_CTR_UN, DS_UN", "1, 1, 'UN'", "CD_EMP = 1 AND CD_CTR_UN = 1"},
        {"EST_PROD_UN_MED", "CD_EMP, CD_CTR_UN, DS_UN", "1, 2, 'CX'", "CD_EMP = 1 AND CD_CTR_UN = 2"},
        // 1001 a medicine under tax substitution, 1002 a cosmetic taxed at 18%
        // paying PIS/COFINS, 1003 an exempt item.
        {"EST_PROD", "CD_EMP, CD_PROD, PIS_COFINS, CD_UN_VD", "1, 1001, 0, 2", "CD_EMP = 1 AND CD_PROD = 1001"},
        {"EST_PROD", "CD_EMP, CD_PROD, PIS_COFINS, CD_UN_VD", "1, 1002, 1, 1", "CD_EMP = 1 AND CD_PROD = 1002"},
        {"EST_PROD", "CD_EMP, CD_PROD, PIS_COFINS, CD_UN_VD", "1, 1003, 0, 1", "CD_EMP = 1 AND CD_PROD = 1003"},
        {"EST_PROD_CPL", "CD_EMP, CD_FILIAL, CD_PROD, TP_PROD", "1, 1, 1001, 0",
         "CD_EMP = 1 AND CD_FILIAL = 1 AND CD_PROD = 1001"},
        {"EST_PROD_CPL", "CD_EMP, CD_FILIAL, CD_PROD, TP_PROD", "1, 1, 1002, 0",
         "CD_EMP = 1 AND CD_FILIAL = 1 AND CD_PROD = 1002"},
        {"EST_PROD_CPL", "CD_EMP, CD_FILIAL, CD_PROD, TP_PROD", "1, 1, 1003, 0",
         "CD_EMP = 1 AND CD_FILIAL = 1 AND CD_PROD = 1003"},
        {"GLB_IMPOSTOS", "TIPO_IMPOSTO, PERC_IMP", "1, 1.65", "TIPO_IMPOSTO = 1"},
        {"GLB_IMPOSTOS", "TIPO_IMPOSTO, PERC_IMP", "2, 7.60", "TIPO_IMPOSTO = 2"},
        {"PDV_CX", "CD_EMP, CD_FILIAL, CD_CX, NR_SERIE_IMP", "1, 1, 1, 'BE091010100011200001'",
         "CD_EMP = 1 AND CD_FILIAL = 1 AND CD_CX = 1"},
        {"PDV_CX", "CD_EMP, CD_FILIAL, CD_CX, NR_SERIE_IMP", "1, 1, 2, 'BE091010100011200002'",
         "CD_EMP = 1 AND CD_FILIAL = 1 AND CD_CX = 2"},
    };
    Executa(c, {QStringLiteral("UPDATE EST_PROD_UN_MED SET CD_EMP = 1, CD_CTR_UN = CD_UN WHERE CD_CTR_UN IS NULL")});
    for (const auto& r : cadastros)
        Executa(c, {SeFaltar(QString::fromUtf8(r.tabela), QString::fromUtf8(r.colunas), QString::fromUtf8(r.valores),
                             QString::fromUtf8(r.chave))});
    Executa(c, {QStringLiteral("UPDATE PRC_FILIAL SET CD_CID = 1 WHERE CD_CID IS NULL")});
    // The branch's CST PIS/COFINS and nature of revenue per product list and direction.
    for (int lista = 0; lista < 3; ++lista)
        for (int tipo = 0; tipo < 2; ++tipo)
            Executa(c, {SeFaltar(QStringLiteral("LISTA_PROD_CST_PIS_COFINS"),
                                 QStringLiteral("CD_FILIAL, CD_LISTA, TP_TRANSA, CD_CST, CD_NAT_RECEITA"),
                                 QStringLiteral("1, %1, %2, '%3', '%4'")
                                     .arg(lista)
                                     .arg(tipo)
                                     .arg(lista == 1 ? (tipo == 0 ? QStringLiteral("50") : QStringLiteral("01"))
                                                     : (tipo == 0 ? QStringLiteral("70") : QStringLiteral("04")))
                                     .arg(QStringLiteral("%1").arg(101 + lista * 100, 4, 10, QLatin1Char('0'))),
                                 QStringLiteral("CD_FILIAL = 1 AND CD_LISTA = %1 AND TP_TRANSA = %2").arg(lista).arg(tipo))});

    Lote reducoes(c, QStringLiteral("INSERT INTO PDV_MAPA_RESUMO (CD_EMP, CD_FILIAL, CD_CTR, CD_CX, DT_ECF, CONT_REINICIO,"
                                    " CONT_RED_Z, CONT_ORD_OP_INI, CONT_ORD_OP_FIN, VLR_GT_INI, VLR_GT_FIN, VLR_CONTAB,"
                                    " VLR_CANC, VLR_DESC, VLR_ISSQN, VLR_CANCEL_ISSQN, VLR_DESC_ISSQN,"
                                    " VLR_BASE_ICMS_SUBS, VLR_ISENTAS, VLR_N_TRIB)"));
    Lote impostos(c, QStringLiteral("INSERT INTO PDV_MAPA_RESUMO_CPL (CD_EMP, CD_FILIAL, CD_CTR, TIPO_IMPOSTO, TX_ICMS, BASE_CALC)"));
    Lote cupons(c, QStringLiteral("INSERT INTO PDV_VD (CD_EMP, CD_FILIAL, CD_VD, CD_CX, CD_CLI, DT_VD, NR_ECF, VLR_VD,"
                                  " VLR_DESC_ITENS, ST_VD)"));
    Lote itens(c, QStringLiteral("INSERT INTO PDV_VD_IT (CD_EMP, CD_FILIAL, CD_VD, NR_ITEM, CD_PROD, QT_IT, VLR_IT,"
                                 " VLR_DESC_IT, TOT_IT_BRUTO, TOT_IT, CD_TRIB_FC, TX_ICMS_IT, ST_IT, LISTA_PROD)"));
    const int porDia = 3 * std::max(1, escala);
    int cupom = 0;
    qint64 grandeTotal[3] = {0, 125000000, 98000000};
    for (int dia = 1; dia <= 31; ++dia) {
        const QString data = QStringLiteral("'2025-03-%1'").arg(dia, 2, 10, QLatin1Char('0'));
        for (int caixa = 1; caixa <= 2; ++caixa) {
            const int ctr = dia * 10 + caixa;
            qint64 contabil = 0, cancelado = 0, desconto = 0, substituicao = 0, isentas = 0, base18 = 0;
            for (int k = 0; k < porDia; ++k) {
                ++cupom;
                const bool cancelada = cupom % 20 == 0;
                const int cliente = cupom % 7 == 0 ? 13 : cupom % 2 == 0 ? 10 : 9;
                const qint64 preco1 = 1290 + (cupom % 9) * 150;    // cosmetic, 18%
                const qint64 preco2 = 2450 + (cupom % 5) * 310;    // medicine, two boxes
                const qint64 desc1 = cupom % 4 == 0 ? 100 : 0;
                const bool isento = cupom % 3 == 0;                // the cosmetic swapped for an exempt item
                const qint64 total = preco1 - desc1 + 2 * preco2;
                cupons.adiciona(QStringLiteral("1, 1, %1, %2, %3, %4, '%5', %6, %7, %8")
                                    .arg(cupom).arg(caixa).arg(cliente).arg(data)
                                    .arg(cupom, 6, 10, QLatin1Char('0'))
                                    .arg(Dinheiro(total + desc1), Dinheiro(desc1))
                                    .arg(cancelada ? 1 : 0));
                itens.adiciona(QStringLiteral("1, 1, %1, 1, %2, 1, %3, %4, %3, %5, '%6', %7, 0, 2")
                                   .arg(cupom).arg(isento ? 1003 : 1002)
                                   .arg(Dinheiro(preco1), Dinheiro(desc1), Dinheiro(preco1 - desc1))
                                   .arg(isento ? QStringLiteral("040") : QStringLiteral("000"))
                                   .arg(isento ? QStringLiteral("0") : QStringLiteral("18")));
                itens.adiciona(QStringLiteral("1, 1, %1, 2, 1001, 2, %2, 0, %3, %3, '060', 0, 0, 1")
                                   .arg(cupom).arg(Dinheiro(preco2), Dinheiro(2 * preco2)));
                if (cancelada) {
                    cancelado += total;
                    continue;
                }
                contabil += total;
                desconto += desc1;
                substituicao += 2 * preco2;
                (isento ? isentas : base18) += preco1 - desc1;
            }
            const qint64 inicio = grandeTotal[caixa];
            grandeTotal[caixa] += contabil + cancelado;
            reducoes.adiciona(QStringLiteral("1, 1, %1, %2, %3, 1, %4, %5, %6, %7, %8, %9, %10, %11, 0, 0, 0, %12, %13, 0")
                                  .arg(ctr).arg(caixa).arg(data).arg(100 + dia)
                                  .arg((dia - 1) * (porDia + 1) + 1).arg(dia * (porDia + 1))
                                  .arg(Dinheiro(inicio), Dinheiro(grandeTotal[caixa]), Dinheiro(contabil),
                                       Dinheiro(cancelado), Dinheiro(desconto), Dinheiro(substituicao), Dinheiro(isentas)));
            impostos.adiciona(QStringLiteral("1, 1, %1, 0, 18, %2").arg(ctr).arg(Dinheiro(base18)));
        }
    }
    for (Lote* l : {&reducoes, &impostos, &cupons, &itens})
        l->grava();
}

} // namespace

void Preenche(ado::Conexao& c, int escala)
{
    Executa(c, {
        // The company, its economic group and three branches (1 the head office).
        QStringLiteral("INSERT INTO PRC_EMP (CD_EMP, NM_FANT, TP_CTR_PERC_DESC) VALUES (1, 'DROGARIA KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON (CD_GRP_ECON, NM_GRP_ECON, STS_GRP_ECON) VALUES (1, 'GRUPO KADREL', 0)"),
        QStringLiteral("INSERT INTO PRC_FILIAL (CD_EMP, CD_FILIAL, NM_FANT, NM_FILIAL_LISTA, RZ_FILIAL, TEL, END_FILILAL, CGC,"
                       " ORDEM_LST_FILIAL, STS_FILIAL, ESPECIE_FILIAL, FILIAL_MTZ, FILIAL_MTZ_GRP_ECON) VALUES"
                       " (1, 1, 'KADREL CENTRO', 'CENTRO', 'DROGARIA KADREL LTDA', '(61) 3321-4400',"
                       " 'SCS QUADRA 2 BLOCO C, BRASILIA', '12.345.678/0001-95', 1, 0, 0, 1, 1),"
                       " (1, 2, 'KADREL ASA NORTE', 'ASA NORTE', 'DROGARIA KADREL LTDA', '(61) 3340-1020',"
                       " 'SCLN 308 BLOCO A, BRASILIA', '12.345.678/0002-76', 2, 0, 0, 0, 0),"
                       " (1, 3, 'KADREL TAGUATINGA', 'TAGUATINGA', 'DROGARIA KADREL LTDA', '(61) 3351-7788',"
                       " 'QSA 1 LOTE 5, TAGUATINGA', '12.345.678/0003-57', 3, 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO PRC_GRP_ECON_PRC_FILIAL (CD_GRP_ECON, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3)"),
        // Users: the master (1) sees every branch; a clerk (2) only the head office.
        QStringLiteral("INSERT INTO GLB_GRP_USU (CD_GRP, DS_GRP, TD_PRIV, STS_GRP) VALUES (1, 'ADMINISTRADORES', 1, 0),"
                       " (2, 'CONTABILIDADE', 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU (CD_USU, CD_CARGO, NM_USU, DBA, SIT, USU_TELE, MASTER) VALUES"
                       " (1, 1, 'MASTER', 1, 0, 0, 1), (2, 2, 'ANA CONTABIL', 0, 0, 0, 0)"),
        QStringLiteral("INSERT INTO GLB_USU_GRP (CD_USU, CD_GRP) VALUES (1, 1), (2, 2)"),
        QStringLiteral("INSERT INTO GLB_USU_FILIAL (CD_USU, CD_EMP, CD_FILIAL) VALUES (1, 1, 1), (1, 1, 2), (1, 1, 3), (2, 1, 1)"),
        QStringLiteral("INSERT INTO GLB_USU_PRC_GRP_ECON (CD_USU, CD_GRP_ECON) VALUES (1, 1), (2, 1)"),
        // Structure versions applied to the database.
        QStringLiteral("INSERT INTO BRELK_CH_VERSION (VERSION) VALUES (3603), (3604), (3605)"),
    });
    PreencheFiscalReducoes(c, escala);
}

QString Esquema()
{
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"), QStringLiteral("Esquema do banco não encontrado."));
    return QString::fromUtf8(f.readAll());
}

void CriaBanco(const QString& arquivo, int escala)
{
    const QString temporario = arquivo + QStringLiteral(".novo");
    esquema::CriaBancoSQLite(temporario, Esquema());
    try {
        ado::Conexao c;
        c.Open(QStringLiteral("Provider=SQLite;Data Source=") + temporario);
        c.BeginTrans();
        Preenche(c, escala);
        c.CommitTrans();
        c.Close();
    } catch (...) {
        QFile::remove(temporario);
        throw;
    }
    QFile::remove(arquivo);
    if (!QFile::rename(temporario, arquivo))
        throw Erro(erros::AcessoArquivo, QStringLiteral("kadrel-demo"),
                   QStringLiteral("Não foi possível gravar \"%1\".").arg(arquivo));
}

void GravaIniDemo(const QString& arquivo)
{
    const QString ini = DiretorioWindows() + QStringLiteral("\\VOPA2.INI");
    const QString secao = QStringLiteral("Banco de Dados");
    GravaIni(secao, QStringLiteral("Nome"), QStringLiteral("SQLITE"), ini);
    GravaIni(secao, QStringLiteral("Servidor"), QStringLiteral("localhost"), ini);
    GravaIni(secao, QStringLiteral("Arquivo Dados"), arquivo, ini);
    GravaIni(secao, QStringLiteral("User Name"), QString(), ini);
    GravaIni(secao, QStringLiteral("Password"), QString(), ini);
    GravaIni(secao, QStringLiteral("Conexao"), QStringLiteral("0"), ini);
    GravaIni(secao, QStringLiteral("Security"), QStringLiteral("0"), ini);
    GravaIni(QStringLiteral("Outros Parametros"), QStringLiteral("Gerar Log Consulta"), QStringLiteral("0"), ini);
}

} // namespace kadrel::demo
