// The company identification (0000) and the participants of the period: the
// clients' 0010, the suppliers' 0020 and the branches' 0010 and 0020.
#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "fiscal_export/geracao_fiscal.h"
#include "fiscal_export/valores_registro.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

using namespace Qt::StringLiterals;

namespace kadrel {

using fiscal::Data;
using fiscal::Texto;
using fiscal::TextoOuVazio;

namespace {

// "<table>.CD_EMP = 1 AND ": the participants are the current company's.
QString condicaoEmpresa(const QString& tabela = {})
{
    // Appends " AND " so that callers can concatenate the next condition straight after it; with
    // no table the company column is left unqualified, which lets each part of GeraParticipantes'
    // union apply it to its own table.
    return CondicaoEmpresa(tabela) + QStringLiteral(" AND ");
}

// The column, or the given text when it is Null (the query does it).
QString ouTexto(const QString& coluna, const QString& texto, const QString& nome)
{
    // The replacement is spliced in as SQL, so callers pass quoted literals such as '' or '0', or
    // a bare 0 for numbers; the alias lets the recordset read the column back by that name, as the
    // campo helpers do.
    return dialeto::SubstituiNulo(EstadoDoCore().TipoBanco, coluna, texto) + QStringLiteral(" AS ") + nome;
}

// A ready statement run without a command time-out into a result set of the caller's.
bool seleciona(ado::Recordset& rs, const QString& sql)
{
    // Only the success flag comes back; the rows land in the caller's rs, and each caller writes
    // nothing when the flag is false.
    return SelecionaRegistros(rs, QString(), QString(), QString(), QString(), 0, -1, sql);
}

// The city, its municipality and its country, inner joins from the table's CD_CID.
QString juncoesCidade(const QString& tabela)
{
    // Being inner joins, a row whose city, municipality link or country is missing yields no row
    // at all, so such a branch or supplier gets no record; the clients' query uses left joins
    // instead and keeps them with empty city fields.
    return QStringLiteral(" INNER JOIN GLB_CID ON GLB_CID.CD_CID = ") + tabela
        + QStringLiteral(".CD_CID INNER JOIN GLB_CID_GLB_MUNICIPIO ON GLB_CID_GLB_MUNICIPIO.CD_CID = GLB_CID.CD_CID"
                         " INNER JOIN GLB_MUNICIPIO ON GLB_MUNICIPIO.CD_MUNICIPIO = GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"
                         " INNER JOIN GLB_PAIS ON GLB_CID.CD_PAIS = GLB_PAIS.CD_PAIS");
}

// What fields 1 to 18 of a participant record hold.
struct Participante {
    // Holds one participant's values by meaning; inicioParticipante places them in record order,
    // filling the gaps between them with empty fields.
    QString documento, razao, fantasia, endereco, bairro, municipio, uf, cep, inscricao, inscricaoMunicipal;
    // Default to empty so that suppliers and branches, which leave them out of their designated
    // initializers, write empty fields 14 and 15.
    QString suframa{}, ddd{}; // the clients' only
    QString telefone, fax, data;
};

// Fields 1 to 18 of every participant record.
QStringList inicioParticipante(const Participante& p)
{
    // Fields 5, 6 and 10 are always empty; the rest follow the struct, so documento is field 1,
    // suframa 14, ddd 15 and data 18.
    return {
        p.documento, p.razao, p.fantasia,  p.endereco,           QString(), QString(), p.bairro,   p.municipio, p.uf,
        QString(),   p.cep,   p.inscricao, p.inscricaoMunicipal, p.suframa, p.ddd,     p.telefone, p.fax,       p.data};
}

// Fields 19 to 26 of every participant record, then what follows them.
QStringList fimParticipante(const QString& contribuinte)
{
    // The contribuinte flag is the only value a caller chooses; the others are the same for every
    // participant. Each caller appends its own tail after this list: "CNF" for clients, three
    // values for branches and suppliers.
    return {QString(), QString(), QStringLiteral("N"), QStringLiteral("7"), QStringLiteral("N"), contribuinte,
            QStringLiteral("00")};
}

} // namespace

// Writes the line directly rather than through Registro, with the document reduced to digits: a
// CGC of 12.345.678/0001-90 gives |0000|12345678000190|, and an empty value gives |0000||.
void GeracaoFiscal::Gera0000_IdentEmpresa()
{
    // The branch code repeats in other companies: the first company's, on every engine.
    const QVariant cgc = BuscaValorCampo(u"CGC FROM PRC_FILIAL WHERE "_s + CondicaoFilial() + u" ORDER BY CD_EMP"_s, {},
                                         {}, 1);
    NumArquivo.Linha(QStringLiteral("|0000|") + SomenteNumeros(EhVazio(cgc) ? QString() : TextoPadrao(cgc))
                         + QStringLiteral("|"),
                     true);
}

// Collects the codes of everyone who took part in the period, from entry invoices, exit invoices
// and either till sales or final-consumer clients, then sends each row by its DEST_ORIG kind to
// the client, supplier or branch writer, advancing the progress bar once per row.
void GeracaoFiscal::GeraParticipantes()
{
    const QString filial = CondicaoFilial();
    const QString inicio = DataInicialSql();
    const QString fim = DataFinalSql();
    // Only the current company's movement: a branch code repeats in other companies.
    const QString empresa = condicaoEmpresa();
    // UNION drops duplicate pairs, so a code seen with the same kind in entries and exits is
    // written once; the same code with two different kinds stays twice and is written by both
    // writers.
    QString sql = QStringLiteral("SELECT DISTINCT CD_ORIG AS CODIGO, DEST_ORIG FROM V_EST_NF_ENT WHERE ") + empresa
        + filial + QStringLiteral(" AND DT_ENT BETWEEN ") + inicio + QStringLiteral(" AND ") + fim
        + QStringLiteral(" UNION SELECT DISTINCT CD_CLI AS CODIGO, DEST_ORIG FROM V_EST_NF_SAI WHERE ") + empresa
        + filial + QStringLiteral(" AND DT_EMI_NF BETWEEN ") + inicio + QStringLiteral(" AND ") + fim;
    // With the final-consumer option every client of the company marked CONS_FINAL is added,
    // whatever its branch or period; without it only clients of till sales in the branch and
    // period. Both parts set kind 0, so these rows go to Gera0010_Clientes.
    if (p_.ConsumidorFinal)
        sql += QStringLiteral(" UNION SELECT CD_CLI AS CODIGO, 0 AS DEST_ORIG FROM RC_CLI WHERE ") + empresa
            + QStringLiteral("CONS_FINAL = 1");
    else
        sql += QStringLiteral(" UNION SELECT DISTINCT CD_CLI AS CODIGO, 0 AS DEST_ORIG FROM PDV_VD WHERE ") + empresa
            + filial + QStringLiteral(" AND DT_VD BETWEEN ") + inicio + QStringLiteral(" AND ") + fim;
    // A participant without kind sorts first, as SQL Server orders Nulls; then
    // by code, so that every engine writes them in one order.
    sql += QStringLiteral(" ORDER BY ") + dialeto::NulosPrimeiro(EstadoDoCore().TipoBanco, QStringLiteral("DEST_ORIG"))
        + QStringLiteral(", CODIGO");

    ado::Recordset rs;
    if (seleciona(rs, sql)) {
        DeixaEventosRodarem();
        // The maximum is one above the row count because the value starts at 1: with 3 rows the
        // bar goes 1, 2, 3, 4 and ends full.
        DefineMaximo(int(rs.RecordCount()) + 1);
        DefineValor(1);
        Informa(QStringLiteral("Exportando Clientes e fornecedores..."));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            // Kept as a named non-const variable because the writers take the code by reference.
            int32_t codigo = ParaLong(rs.Fields(QStringLiteral("CODIGO")).Value());
            const QVariant tipo = rs.Fields(QStringLiteral("DEST_ORIG")).Value();
            // A Null kind becomes -1 and, like any value other than 0 or 1, falls through to
            // Gera0020_Filiais.
            const double destino = EhNulo(tipo) ? -1 : ParaDouble(tipo);
            if (destino == 0)
                Gera0010_Clientes(codigo);
            else if (destino == 1)
                Gera0020_Fornecedores(codigo);
            else
                Gera0020_Filiais(codigo);
            DefineValor(Valor() + 1);
            DeixaEventosRodarem();
        }
    }
    // Reached whether or not the selection succeeded.
    ponteiroPadrao();
}

// Writes one 0010 per row of the query, so a client whose city maps to several municipalities gets
// one line for each. The left joins keep a client without a city, and its UF and municipality then
// come out empty through ouTexto.
void GeracaoFiscal::Gera0010_Clientes(int32_t& CodCliente)
{
    // Every optional column goes through ouTexto so that a Null arrives as text. DDD_TEL defaults
    // to '0' and CONTRIBUINTE to 0, which writes "N". An INSC_EST of ISENTO is blanked in the SQL
    // itself.
    const QString sql =
        QStringLiteral("SELECT DISTINCT RC_CLI.CGC_CPF, RC_CLI.RZ_CLI, ")
        + ouTexto(QStringLiteral("RC_CLI.END_CLI"), QStringLiteral("''"), QStringLiteral("END_CLI"))
        + QStringLiteral(", ")
        + ouTexto(QStringLiteral("RC_CLI.BAIRRO"), QStringLiteral("''"), QStringLiteral("BAIRRO"))
        + QStringLiteral(", ") + ouTexto(QStringLiteral("GLB_CID.UF"), QStringLiteral("''"), QStringLiteral("UF"))
        + QStringLiteral(", ")
        + ouTexto(QStringLiteral("GLB_MUNICIPIO.COD_MUNICIPIO_SINTEGRA"), QStringLiteral("''"),
                  QStringLiteral("COD_MUNICIPIO_SINTEGRA"))
        + QStringLiteral(", ") + ouTexto(QStringLiteral("RC_CLI.CEP"), QStringLiteral("''"), QStringLiteral("CEP"))
        + QStringLiteral(", CASE WHEN RC_CLI.INSC_EST = 'ISENTO' THEN '' ELSE RC_CLI.INSC_EST END AS INSC_EST, ")
        + ouTexto(QStringLiteral("RC_CLI.INSC_MUNI"), QStringLiteral("''"), QStringLiteral("INSC_MUNI"))
        + QStringLiteral(", ")
        + ouTexto(QStringLiteral("RC_CLI.SUFRAMA"), QStringLiteral("''"), QStringLiteral("SUFRAMA"))
        + QStringLiteral(", ")
        + ouTexto(QStringLiteral("RC_CLI.DDD_TEL"), QStringLiteral("'0'"), QStringLiteral("DDD_TEL"))
        + QStringLiteral(", ") + ouTexto(QStringLiteral("RC_CLI.TEL"), QStringLiteral("''"), QStringLiteral("TEL"))
        + QStringLiteral(", ") + ouTexto(QStringLiteral("RC_CLI.FAX"), QStringLiteral("''"), QStringLiteral("FAX"))
        + QStringLiteral(", ")
        + ouTexto(QStringLiteral("RC_CLI.CONTRIBUINTE"), QStringLiteral("0"), QStringLiteral("CONTRIBUINTE"))
        + QStringLiteral(
            " FROM RC_CLI LEFT OUTER JOIN GLB_CID ON GLB_CID.CD_CID = RC_CLI.CD_CID"
            " LEFT OUTER JOIN GLB_CID_GLB_MUNICIPIO ON GLB_CID_GLB_MUNICIPIO.CD_CID = RC_CLI.CD_CID"
            " LEFT OUTER JOIN GLB_MUNICIPIO ON GLB_MUNICIPIO.CD_MUNICIPIO = GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"
            " WHERE ")
        + condicaoEmpresa(QStringLiteral("RC_CLI")) + QStringLiteral("RC_CLI.CD_CLI = ")
        + QString::number(CodCliente)
        // A city with several municipalities gives a row each: by its code.
        + QStringLiteral(" ORDER BY RC_CLI.RZ_CLI, COD_MUNICIPIO_SINTEGRA");
    ado::Recordset rs;
    if (seleciona(rs, sql)) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            auto campo = [&](const char* nome) { return rs.Fields(QString::fromLatin1(nome)).Value(); };
            const QString razao = Texto(campo("RZ_CLI"));
            // Parentheses are stripped, so "(11)" is written as "11".
            QString ddd = Texto(campo("DDD_TEL"));
            ddd.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
            // The short name is the company name cut by CortaWindows1252 to 10, and the date field
            // is a fixed literal rather than a column, as for suppliers.
            QStringList campos = inicioParticipante({.documento = SomenteNumeros(Texto(campo("CGC_CPF"))),
                                                     .razao = razao,
                                                     .fantasia = CortaWindows1252(razao, 10),
                                                     .endereco = Texto(campo("END_CLI")),
                                                     .bairro = Texto(campo("BAIRRO")),
                                                     .municipio = Texto(campo("COD_MUNICIPIO_SINTEGRA")),
                                                     .uf = Texto(campo("UF")),
                                                     .cep = Texto(campo("CEP")),
                                                     .inscricao = Texto(campo("INSC_EST")),
                                                     .inscricaoMunicipal = Texto(campo("INSC_MUNI")),
                                                     .suframa = Texto(campo("SUFRAMA")),
                                                     .ddd = ddd,
                                                     .telefone = Texto(campo("TEL")),
                                                     .fax = Texto(campo("FAX")),
                                                     .data = QStringLiteral("30/06/2011")});
            // Any non-zero CONTRIBUINTE, for example 1 or 2, writes "S"; 0, including a Null the
            // query replaced, writes "N".
            campos += fimParticipante(ParaDouble(campo("CONTRIBUINTE")) != 0 ? QStringLiteral("S") : QStringLiteral("N"));
            // Only client lines end with this value.
            campos += QStringLiteral("CNF");
            NumArquivo.Registro(QStringLiteral("0010"), campos);
            DeixaEventosRodarem();
        }
    }
    ponteiroPadrao();
}

// Writes two records for a branch from one row: a 0010 that ends its line and a 0020 that carries
// the e-mail. TOP 1 is rewritten for the current engine, and the ordering makes that row the
// lowest company's with the lowest municipality. Unlike clients and suppliers, no company
// condition restricts it.
void GeracaoFiscal::Gera0020_Filiais(int32_t& CodFilial)
{
    const QString sql = dialeto::ReescreveTop(
        EstadoDoCore().TipoBanco,
        QStringLiteral("SELECT TOP 1 PRC_FILIAL.CGC, PRC_FILIAL.RZ_FILIAL, PRC_FILIAL.NM_FANT, PRC_FILIAL.END_FILILAL,"
                       " PRC_FILIAL.BAIRRO, GLB_MUNICIPIO.COD_MUNICIPIO_SINTEGRA, GLB_CID.UF, PRC_FILIAL.CEP,"
                       " PRC_FILIAL.INSC_EST, PRC_FILIAL.INSC_MUNI, PRC_FILIAL.TEL, PRC_FILIAL.FAX,"
                       " PRC_FILIAL.DT_INI_SISTEMA, PRC_FILIAL.EMAIL FROM PRC_FILIAL")
            + juncoesCidade(QStringLiteral("PRC_FILIAL")) + QStringLiteral(" WHERE PRC_FILIAL.CD_FILIAL = ")
            + QString::number(CodFilial)
            // The branch code repeats in other companies, the city's municipality may too.
            + QStringLiteral(" ORDER BY PRC_FILIAL.CD_EMP, GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO"));
    ado::Recordset rs;
    // A failed selection writes neither record.
    if (!seleciona(rs, sql))
        return;
    rs.MoveFirst();
    auto campo = [&](const char* nome) { return rs.Fields(QString::fromLatin1(nome)).Value(); };
    const QString cgc = SomenteNumeros(Texto(campo("CGC")));
    const QString razao = Texto(campo("RZ_FILIAL"));
    // The branch's own fantasy name is used here, cut to 10, whereas clients derive theirs from
    // the company name.
    const QString fantasia = CortaWindows1252(Texto(campo("NM_FANT")), 10);
    const QString endereco = Texto(campo("END_FILILAL"));
    const QString uf = Texto(campo("UF"));
    // The 0010 blanks an ISENTO value unless UfFilial is DF; the 0020 writes it as read.
    const QString inscricao = Texto(campo("INSC_EST"));
    // Both records take the branch's DT_INI_SISTEMA as field 18, where clients and suppliers have
    // a fixed date.
    const QString inicio = Data(campo("DT_INI_SISTEMA"));

    // The 0010 ends its line at once; fields 27 and 28 stay empty.
    QStringList r0010 = inicioParticipante(
        {.documento = cgc,
         .razao = razao,
         .fantasia = fantasia,
         .endereco = endereco,
         .bairro = TextoOuVazio(campo("BAIRRO")),
         .municipio = TextoOuVazio(campo("COD_MUNICIPIO_SINTEGRA")),
         .uf = uf,
         .cep = TextoOuVazio(campo("CEP")),
         .inscricao = inscricao == QLatin1String("ISENTO") && UfFilial != QLatin1String("DF") ? QString() : inscricao,
         .inscricaoMunicipal = TextoOuVazio(campo("INSC_MUNI")),
         .telefone = TextoOuVazio(campo("TEL")),
         .fax = TextoOuVazio(campo("FAX")),
         .data = inicio});
    // Both branch records pass "N" as contribuinte.
    r0010 += fimParticipante(QStringLiteral("N"));
    // Three empty fields close the 0010, where the 0020 puts its e-mail last.
    r0010 += {QString(), QString(), QString()};
    NumArquivo.Registro(QStringLiteral("0010"), r0010, true);

    // The 0020 copies its columns as they are (a Null stops the writer); a
    // branch without neighbourhood is common and is written empty.
    QStringList r0020 = inicioParticipante({.documento = cgc,
                                            .razao = razao,
                                            .fantasia = fantasia,
                                            .endereco = endereco,
                                            .bairro = TextoOuVazio(campo("BAIRRO")),
                                            .municipio = Texto(campo("COD_MUNICIPIO_SINTEGRA")),
                                            .uf = uf,
                                            .cep = Texto(campo("CEP")),
                                            .inscricao = inscricao,
                                            .inscricaoMunicipal = TextoOuVazio(campo("INSC_MUNI")),
                                            .telefone = Texto(campo("TEL")),
                                            .fax = Texto(campo("FAX")),
                                            .data = inicio});
    r0020 += fimParticipante(QStringLiteral("N"));
    r0020 += {QString(), QString(), Texto(campo("EMAIL"))};
    NumArquivo.Registro(QStringLiteral("0020"), r0020);
    DeixaEventosRodarem();
}

// Restricted to the current company. The inner joins drop a supplier without complete city data.
// Each row writes its own 0020 and lets events run after it, so a supplier whose city has two
// municipalities appears twice with different municipality codes. The date field is a fixed
// literal.
void GeracaoFiscal::Gera0020_Fornecedores(int32_t& CodFornecedor)
{
    const QString sql =
        QStringLiteral(
            "SELECT PG_FORN.CGC_CPF, PG_FORN.RZ_FORN, PG_FORN.NM_FANT, PG_FORN.END_FORN, PG_FORN.BAIRRO_FORN,"
            " GLB_MUNICIPIO.COD_MUNICIPIO_SINTEGRA, GLB_CID.UF, PG_FORN.CEP,"
            " CASE WHEN PG_FORN.INSC_EST = 'ISENTO' THEN '' ELSE PG_FORN.INSC_EST END AS INSC_EST,"
            " PG_FORN.INSC_MUNI, PG_FORN.TEL, PG_FORN.FAX, PG_FORN.EMAIL FROM PG_FORN")
        // No join with the account rows, which the record does not write: a
        // supplier with two of them is still one line.
        + juncoesCidade(QStringLiteral("PG_FORN")) + QStringLiteral(" WHERE ")
        + condicaoEmpresa(QStringLiteral("PG_FORN")) + QStringLiteral("PG_FORN.CD_FORN = ")
        + QString::number(CodFornecedor)
        // A city with several municipalities gives a row each.
        + QStringLiteral(" ORDER BY GLB_CID_GLB_MUNICIPIO.CD_MUNICIPIO");
    ado::Recordset rs;
    if (!seleciona(rs, sql))
        return;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        auto campo = [&](const char* nome) { return rs.Fields(QString::fromLatin1(nome)).Value(); };
        QStringList r = inicioParticipante({.documento = SomenteNumeros(Texto(campo("CGC_CPF"))),
                                            .razao = Texto(campo("RZ_FORN")),
                                            .fantasia = CortaWindows1252(Texto(campo("NM_FANT")), 10),
                                            .endereco = Texto(campo("END_FORN")),
                                            .bairro = Texto(campo("BAIRRO_FORN")),
                                            .municipio = Texto(campo("COD_MUNICIPIO_SINTEGRA")),
                                            .uf = Texto(campo("UF")),
                                            .cep = Texto(campo("CEP")),
                                            .inscricao = Texto(campo("INSC_EST")),
                                            .inscricaoMunicipal = TextoOuVazio(campo("INSC_MUNI")),
                                            .telefone = Texto(campo("TEL")),
                                            .fax = Texto(campo("FAX")),
                                            .data = QStringLiteral("30/06/2011")});
        r += fimParticipante(QStringLiteral("N"));
        // The e-mail closes the line after two empty fields.
        r += {QString(), QString(), Texto(campo("EMAIL"))};
        NumArquivo.Registro(QStringLiteral("0020"), r);
        DeixaEventosRodarem();
    }
}

} // namespace kadrel
