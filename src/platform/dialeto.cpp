#include "platform/dialeto.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel::dialeto {

Familia FamiliaDe(const QString& tipoBanco)
{
    const QString t = tipoBanco.trimmed().toUpper();
    if (t == u"SQL SERVER" || t == u"MSDE")
        return Familia::SqlServer;
    if (t == u"SQLITE")
        return Familia::SQLite;
    if (t == u"POSTGRESQL")
        return Familia::PostgreSQL;
    if (t == u"ORACLE")
        return Familia::Oracle;
    if (t == u"DB2")
        return Familia::DB2;
    if (t.startsWith(u"ACCESS"))
        return Familia::Access;
    return Familia::Outra;
}

bool EhMsde(const QString& tipoBanco)
{
    return tipoBanco.trimmed().compare(u"MSDE"_s, Qt::CaseInsensitive) == 0;
}

QString TextoSql(const QString& texto)
{
    return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'';
}

QString ReescreveTop(const QString& tipoBanco, const QString& sql)
{
    const Familia f = FamiliaDe(tipoBanco);
    if (f == Familia::SqlServer || f == Familia::Access || f == Familia::Outra)
        return sql;
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    QString resto = m.captured(1) + sql.mid(m.capturedEnd(0));
    QString fim;
    while (!resto.isEmpty() && (resto.back().isSpace() || resto.back() == u';'))
        resto.chop(1);
    if (f == Familia::SQLite || f == Familia::PostgreSQL)
        fim = u" LIMIT "_s + m.captured(2);
    else
        fim = u" FETCH FIRST "_s + m.captured(2) + u" ROWS ONLY"_s;
    return resto + fim;
}

QString SubstituiNulo(const QString& tipoBanco, const QString& expressao, const QString& valor,
                      const QString& separador)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SqlServer:
    case Familia::Outra: return u"ISNULL("_s + expressao + separador + valor + u')';
    case Familia::Oracle: return u"NVL("_s + expressao + separador + valor + u')';
    case Familia::Access: return u"IIF(ISNULL("_s + expressao + u")"_s + separador + valor + separador + expressao + u')';
    default: return u"COALESCE("_s + expressao + separador + valor + u')';
    }
}

QString Concatena(const QString& tipoBanco, const QStringList& partes, const QString& separador)
{
    const Familia f = FamiliaDe(tipoBanco);
    QString sep = separador;
    if (f == Familia::Access)
        sep.replace(u'+', u'&');
    else if (f != Familia::SqlServer && f != Familia::Outra)
        sep.replace(u"+"_s, u"||"_s);
    return partes.join(sep);
}

QString NumeroComoTexto(const QString& tipoBanco, const QString& expressao)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite: return u"CAST("_s + expressao + u" AS TEXT)"_s;
    case Familia::PostgreSQL:
    case Familia::Oracle:
    case Familia::DB2: return u"CAST("_s + expressao + u" AS VARCHAR(30))"_s;
    case Familia::Access: return u"CStr("_s + expressao + u')';
    default: return u"convert(varchar,"_s + expressao + u",10)"_s;
    }
}

QString TextoComoNumero(const QString& tipoBanco, const QString& expressao)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite: {
        const QString t = u"trim("_s + expressao + u")"_s;
        return u"CASE WHEN "_s + t + u" GLOB '[0-9]*' AND "_s + t + u" NOT GLOB '*[^0-9.]*' AND "_s + t
            + u" NOT GLOB '*.*.*' AND "_s + t + u" NOT GLOB '*.' THEN CAST("_s + t + u" AS NUMERIC) END"_s;
    }
    case Familia::PostgreSQL: {
        const QString t = u"btrim("_s + expressao + u")"_s;
        return u"CASE WHEN "_s + t + u" ~ '^[0-9]+$' OR "_s + t + u" ~ '^[0-9]+[.][0-9]+$' THEN CAST("_s + t
            + u" AS NUMERIC) END"_s;
    }
    default: return expressao;
    }
}

QString PreencheEsquerda(const QString& tipoBanco, const QString& expressao, QChar caractere, int tamanho)
{
    const QString c = caractere == u'\'' ? u"''"_s : QString(caractere);
    const QString n = QString::number(tamanho);
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite:
        return u"CASE WHEN length("_s + expressao + u") >= "_s + n + u" THEN "_s + expressao + u" ELSE substr('"_s
            + c.repeated(tamanho) + u"' || "_s + expressao + u", -"_s + n + u") END"_s;
    case Familia::PostgreSQL:
    case Familia::Oracle:
    case Familia::DB2:
        return u"CASE WHEN length("_s + expressao + u") >= "_s + n + u" THEN "_s + expressao + u" ELSE lpad("_s
            + expressao + u", "_s + n + u", '"_s + c + u"') END"_s;
    default: return u"DBO.F_PAD_STRING("_s + expressao + u",'"_s + c + u"',"_s + n + u",0)"_s;
    }
}

QString DescontoPadraoProduto(const QString& tipoBanco, qint64 empresa, qint64 filial, qint64 produto,
                              double valorReferencia, qint64 codReferencia)
{
    const Familia f = FamiliaDe(tipoBanco);
    if (f == Familia::SqlServer || f == Familia::Outra)
        return u"dbo.UFD_BUSCA_EST_PROD_TBL_DESC_PADRAO("_s + QString::number(empresa) + u',' + QString::number(filial)
            + u',' + QString::number(produto) + u',' + QString::number(valorReferencia, 'g', 15) + u','
            + QString::number(codReferencia) + u')';
    return u"(SELECT PERC_DESC FROM EST_PROD_TBL_DESC_PADRAO WHERE CD_EMP = "_s + QString::number(empresa)
        + u" AND CD_FILIAL = "_s + QString::number(filial) + u" AND CD_PROD = "_s + QString::number(produto)
        + u") DESC_PADRAO"_s;
}

namespace {
// The query of the server's current date and of its date and time, per family.
struct ConsultasServidor {
    QString data, dataHora;
};
ConsultasServidor consultasServidor(const QString& tipoBanco)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite: return {u"SELECT date('now','localtime')"_s, u"SELECT datetime('now','localtime')"_s};
    case Familia::PostgreSQL: return {u"SELECT Current_Date"_s, u"SELECT LOCALTIMESTAMP(0)"_s};
    case Familia::Oracle: return {u"SELECT TRUNC(SYSDATE) FROM DUAL"_s, u"SELECT SYSDATE FROM DUAL"_s};
    case Familia::DB2:
        return {u"SELECT CURRENT DATE FROM SYSIBM.SYSDUMMY1"_s, u"SELECT CURRENT TIMESTAMP FROM SYSIBM.SYSDUMMY1"_s};
    case Familia::Access: return {u"SELECT Date()"_s, u"SELECT Now()"_s};
    default: return {u"SELECT GETDATE()"_s, u"SELECT GETDATE()"_s};
    }
}
} // namespace

QString ConsultaDataHoraServidor(const QString& tipoBanco) { return consultasServidor(tipoBanco).dataHora; }

QString ConsultaDataServidor(const QString& tipoBanco) { return consultasServidor(tipoBanco).data; }

QString DicaBloqueio(const QString& tipoBanco)
{
    return FamiliaDe(tipoBanco) == Familia::SqlServer ? u" WITH (TABLOCKX, HOLDLOCK) "_s : QString();
}

QString NomeTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    const Familia f = FamiliaDe(tipoBanco);
    if (f == Familia::SqlServer || f == Familia::Outra)
        return nome;
    QString n = nome;
    while (n.startsWith(u'#'))
        n.remove(0, 1);
    return n;
}

QString CriaTabelaTemporaria(const QString& tipoBanco, const QString& nome, const QString& colunas)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite: return u"CREATE TEMP TABLE "_s + n + u'(' + colunas + u')';
    case Familia::PostgreSQL: return u"CREATE TEMPORARY TABLE "_s + n + u'(' + colunas + u')';
    case Familia::Oracle: return u"CREATE GLOBAL TEMPORARY TABLE "_s + n + u'(' + colunas + u") ON COMMIT PRESERVE ROWS"_s;
    case Familia::DB2: return u"DECLARE GLOBAL TEMPORARY TABLE "_s + n + u'(' + colunas + u") NOT LOGGED"_s;
    default: return u"CREATE TABLE "_s + n + u'(' + colunas + u") "_s;
    }
}

QString ApagaTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    // The name in the session's own temporary schema (pg_temp on PostgreSQL), never a permanent table.
    const QString n = TabelaTemporariaDaConexao(tipoBanco, nome);
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite:
    case Familia::PostgreSQL: return u"DROP TABLE IF EXISTS "_s + n;
    case Familia::Oracle:
    case Familia::DB2: return u"DROP TABLE "_s + n;
    default: return u"IF OBJECT_ID('tempdb.."_s + n + u"') IS NOT NULL DROP TABLE "_s + n;
    }
}

QString EsvaziaTabelaTemporaria(const QString& tipoBanco, const QString& nome)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    if (FamiliaDe(tipoBanco) == Familia::SQLite)
        return u"DELETE FROM temp."_s + n;
    return u"TRUNCATE TABLE "_s + n;
}

QString TabelaTemporariaDaConexao(const QString& tipoBanco, const QString& nome)
{
    const QString n = NomeTabelaTemporaria(tipoBanco, nome);
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite: return u"temp."_s + n;
    case Familia::PostgreSQL: return u"pg_temp."_s + n;
    case Familia::DB2: return u"SESSION."_s + n;
    default: return n;
    }
}

QString TipoColuna(const QString& tipoBanco, const QString& tipo)
{
    const Familia f = FamiliaDe(tipoBanco);
    if (f == Familia::SqlServer || f == Familia::Outra)
        return tipo;
    const QString t = tipo.trimmed().toUpper();
    if (t == u"MONEY")
        return u"NUMERIC(19,4)"_s;
    if (t == u"DATETIME" && f != Familia::SQLite && f != Familia::Access)
        return f == Familia::Oracle ? u"DATE"_s : u"TIMESTAMP(0)"_s;
    return tipo;
}

QString ExecutaSequencia(const QString& tipoBanco, const QString& tabelaTemporaria, qint64 empresa,
                         const QString& tabela, const QString& campo, const QString& condicao)
{
    const QString chamada = u" EXEC P_CONTROLE_SEQUENCIA "_s + QString::number(empresa) + u",'"_s + tabela
        + u"','"_s + campo + u"','"_s + QString(condicao).replace(u'\'', u'>') + u'\'';
    const QString destino = u"INSERT INTO "_s + NomeTabelaTemporaria(tipoBanco, tabelaTemporaria) + u"(RetValor) "_s;
    switch (FamiliaDe(tipoBanco)) {
    case Familia::SQLite:
    case Familia::PostgreSQL:
        // Run by the connection's stand-in of the procedure, which locks on its own.
        return destino + chamada;
    default:
        return u"SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED BEGIN TRAN;"_s + destino + chamada
            + u" ;COMMIT;"_s;
    }
}

QString Semelhante(const QString& tipoBanco, const QString& expressao, const QString& literal)
{
    if (FamiliaDe(tipoBanco) == Familia::PostgreSQL)
        return u"CAST("_s + expressao + u" AS TEXT) ILIKE "_s + literal;
    return expressao + u" LIKE "_s + literal;
}

QString NulosPrimeiro(const QString& tipoBanco, const QString& expressao)
{
    const Familia f = FamiliaDe(tipoBanco);
    return f == Familia::PostgreSQL || f == Familia::Oracle ? expressao + u" NULLS FIRST"_s : expressao;
}

QString OrdemSemCaixa(const QString& tipoBanco, const QString& expressao)
{
    return FamiliaDe(tipoBanco) == Familia::PostgreSQL ? u"LOWER(CAST("_s + expressao + u" AS TEXT))"_s : expressao;
}

QString JuncaoNaOrdem(const QString& tipoBanco)
{
    return FamiliaDe(tipoBanco) == Familia::SQLite ? u"CROSS JOIN"_s : u"INNER JOIN"_s;
}

QString JuncoesNaOrdemInicio(const QString& tipoBanco)
{
    return FamiliaDe(tipoBanco) == Familia::PostgreSQL ? u"SET join_collapse_limit = 1"_s : QString();
}

QString JuncoesNaOrdemFim(const QString& tipoBanco)
{
    return FamiliaDe(tipoBanco) == Familia::PostgreSQL ? u"RESET join_collapse_limit"_s : QString();
}

} // namespace kadrel::dialeto

namespace kadrel::dialeto {

QString Caractere(const QString& tipoBanco, int codigo)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::PostgreSQL:
    case Familia::Oracle:
    case Familia::DB2: return u"CHR("_s + QString::number(codigo) + u')';
    case Familia::Access: return u"Chr("_s + QString::number(codigo) + u')';
    default: return u"CHAR("_s + QString::number(codigo) + u')';
    }
}

AplicacaoExterna AplicaExterna(const QString& tipoBanco, const QString& subconsulta, const QString& alias,
                               const QString& coluna)
{
    switch (FamiliaDe(tipoBanco)) {
    case Familia::PostgreSQL:
        return {u" LEFT JOIN LATERAL ("_s + subconsulta + u") "_s + alias + u" ON TRUE"_s, alias + u'.' + coluna};
    case Familia::SQLite: return {QString(), u'(' + subconsulta + u')'};
    default: return {u" OUTER APPLY ("_s + subconsulta + u") "_s + alias, alias + u'.' + coluna};
    }
}

} // namespace kadrel::dialeto
