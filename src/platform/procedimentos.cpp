#include "platform/procedimentos.h"

#include "platform/dialeto.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kadrel::procedimentos {

namespace {

// Keeps only the text after the last dot and upper-cases it: " dbo.p_x " and "P_X" both give
// "P_X", so lookups ignore both case and schema.
QString chaveDe(const QString& nome)
{
    return nome.trimmed().section(u'.', -1).toUpper();
}

// A function-local static is built on first use, so a Registra run from another file's static
// initialisation still finds the map, whatever the order of initialisation.
QHash<QString, Procedimento>& registro()
{
    // The platform's own stand-ins are there from the start; higher layers add theirs.
    static QHash<QString, Procedimento> r{{u"P_CONTROLE_SEQUENCIA"_s, &ControleSequencia}};
    return r;
}

// "1,'a''b',NULL,-2.5" into values; false when it is not a list of literals.
bool argumentosDe(QString texto, QVariantList& saida)
{
    // Trailing semicolons are dropped before parsing, so "EXEC p 1;" still parses.
    texto = texto.trimmed();
    while (texto.endsWith(u';'))
        texto.chop(1);
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto brancos = [&] {
        while (i < n && texto[i].isSpace())
            ++i;
    };
    brancos();
    // When the list is wrapped in parentheses, the outer pair is cut off and the inside is parsed
    // again: "(1,2)" becomes "1,2".
    if (i < n && texto[i] == u'(' && texto.endsWith(u')')) {   // EXEC p(1,2) form
        texto = texto.mid(i + 1, texto.size() - i - 2);
        return argumentosDe(texto, saida);
    }
    while (i < n) {
        brancos();
        // A value that opens with an apostrophe, or with N and then an apostrophe, is a string
        // literal. A doubled apostrophe inside it stands for one, so 'a''b' gives a'b.
        if (i < n && (texto[i] == u'\'' || (texto[i].toUpper() == u'N' && i + 1 < n && texto[i + 1] == u'\''))) {
            if (texto[i] != u'\'')
                ++i;
            QString valor;
            ++i;
            for (;; ++i) {
                // A string with no closing apostrophe makes the whole list invalid.
                if (i >= n)
                    return false;
                if (texto[i] == u'\'') {
                    if (i + 1 < n && texto[i + 1] == u'\'') {
                        valor += u'\'';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += texto[i];
            }
            saida << valor;
        } else {
            // Any other value runs up to the next comma and is tried in turn as NULL, as an
            // integer, and then as a Decimal. Trace of "1,NULL,-2.5": int 1, then the null value,
            // then a Decimal -2.5, because toLongLong rejects "-2.5".
            const qsizetype virgula = texto.indexOf(u',', i);
            const QString bruto = texto.mid(i, (virgula < 0 ? n : virgula) - i).trimmed();
            i = virgula < 0 ? n : virgula;
            bool ok = false;
            if (bruto.compare(u"NULL", Qt::CaseInsensitive) == 0)
                saida << Nulo();
            else if (const qlonglong v = bruto.toLongLong(&ok); ok)
                saida << (v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(v));
            else if (Decimal d; Decimal::DeTexto(bruto, d))
                saida << QVariant::fromValue(d);
            else
                return false;
        }
        brancos();
        if (i < n) {
            if (texto[i] != u',')
                return false;
            ++i;
            brancos();
            if (i >= n)
                return false;   // a comma with nothing after it
        }
    }
    // An empty text gives an empty list and true.
    return true;
}

} // namespace

void Registra(const QString& nome, Procedimento procedimento)
{
    // Registering a name a second time replaces the earlier function.
    registro().insert(chaveDe(nome), std::move(procedimento));
}

const Procedimento* Busca(const QString& nome)
{
    const auto& r = registro();
    const auto it = r.constFind(chaveDe(nome));
    // The pointer is into the registry itself. It is null when nothing is registered under that
    // name.
    return it == r.constEnd() ? nullptr : &*it;
}

bool InterpretaExec(const QString& sql, ChamadaTexto& chamada)
{
    // Group 1 is the target table, which may start with # or carry a schema. Group 2 is the column
    // list, group 3 the procedure name and group 4 everything after it. Trace of "INSERT INTO #t
    // (a,b) EXEC dbo.P_X 1,'z'": "#t", "a,b", "dbo.P_X", and arguments [1, "z"]. EXECUTE is
    // accepted as well as EXEC.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO\\s+([#\\w.]+)\\s*\\(([^)]*)\\)\\s*)?EXEC(?:UTE)?\\s+([\\w.]+)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = forma.match(sql);
    if (!m.hasMatch())
        return false;
    // The call is built in a local and copied out only on success, so a failed parse leaves the
    // caller's ChamadaTexto as it was.
    ChamadaTexto c;
    c.tabelaDestino = m.captured(1);
    c.colunasDestino = m.captured(2).trimmed();
    c.nome = m.captured(3);
    if (!argumentosDe(m.captured(4), c.argumentos))
        return false;
    chamada = c;
    return true;
}

ado::Recordset ControleSequencia(ado::Conexao& conexao, QVariantList& argumentos)
{
    // Missing arguments read as an invalid QVariant, so they become 0 or an empty string. An empty
    // table or column then fails the name check below.
    const qlonglong empresa = argumentos.value(0).toLongLong();
    const QString tabela = argumentos.value(1).toString().trimmed();
    const QString coluna = argumentos.value(2).toString().trimmed();
    // Trace: the text CD_X = >A> becomes CD_X = 'A'.
    const QString condicao = argumentos.value(3).toString().replace(u'>', u'\'').trimmed();
    // Table and column are pasted into the SQL text, so only plain identifiers are let through: a
    // leading letter, underscore or #, followed by word characters or dots.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_#][\\w.]*$"));
    if (!nome.match(tabela).hasMatch() || !nome.match(coluna).hasMatch())
        throw Erro(ado::erros::ErroComando, QStringLiteral("P_CONTROLE_SEQUENCIA"),
                   QStringLiteral("Tabela ou coluna inválida para a sequência: %1.%2").arg(tabela, coluna));

    const QString chave = u"CD_EMP = "_s + QString::number(empresa) + u" AND NM_TABELA = "_s
        + dialeto::TextoSql(tabela.toUpper()) + u" AND NM_CAMPO = "_s + dialeto::TextoSql(coluna.toUpper())
        + u" AND CONDICAO = "_s + dialeto::TextoSql(condicao);
    return ado::NaTransacao(conexao, [&] {
        const bool pg = conexao.motor() == dialeto::Motor::PostgreSQL;
        // The control row is made once and then locked until the transaction ends:
        // a second connection waits here and reads the number this one stores.
        conexao.Execute(QStringLiteral("INSERT %1INTO KADREL_CONTROLE_SEQUENCIA (CD_EMP, NM_TABELA, NM_CAMPO, CONDICAO, "
                                       "ULTIMO_VALOR) VALUES (%2, %3, %4, %5, 0)%6")
                            .arg(pg ? QString() : u"OR IGNORE "_s, QString::number(empresa),
                                 dialeto::TextoSql(tabela.toUpper()), dialeto::TextoSql(coluna.toUpper()),
                                 dialeto::TextoSql(condicao), pg ? u" ON CONFLICT DO NOTHING"_s : QString()),
                        nullptr, ado::adExecuteNoRecords);
        ado::Recordset ultimo = conexao.Execute(u"SELECT ULTIMO_VALOR FROM KADREL_CONTROLE_SEQUENCIA WHERE "_s + chave
                                                + (pg ? u" FOR UPDATE"_s : QString()));
        // A control row that was just inserted holds 0.
        qlonglong proximo = ultimo.Eof() ? 0 : ultimo.Fields(0).Value().toLongLong();
        // The column's highest value is read as a double and truncated, so numeric columns with a
        // fraction type also work.
        ado::Recordset maior = conexao.Execute(u"SELECT MAX("_s + coluna + u") FROM "_s + tabela
                                               + (condicao.isEmpty() ? QString() : u" WHERE "_s + condicao));
        if (!maior.Eof() && !EhNulo(maior.Fields(0).Value()))
            proximo = std::max(proximo, qlonglong(maior.Fields(0).Value().toDouble()));
        // Trace: with last drawn 5 and the table's maximum 9, the number 10 is stored and
        // returned. With an empty table and a new control row, the result is 1.
        ++proximo;
        conexao.Execute(u"UPDATE KADREL_CONTROLE_SEQUENCIA SET ULTIMO_VALOR = "_s + QString::number(proximo)
                            + u" WHERE "_s + chave,
                        nullptr, ado::adExecuteNoRecords);
        return ado::Recordset::DeLinhas({ado::Coluna{u"RetValor"_s, ado::adBigInt, -1}}, {{QVariant(proximo)}});
    });
}

} // namespace kadrel::procedimentos
