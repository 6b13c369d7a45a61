/*
 * Turns database amounts into exact whole numbers of millionths and writes them in the layout
 * files' forms. It also reads recordset fields and builds fixed-column lines. LeValor parses a
 * text form of any variant digit by digit, so no floating point touches a Decimal or a string.
 * CentavosPar and CentavosFormato cut millionths to hundredths in two rounding modes, and the
 * formatters build on CentavosFormato. RegistroFixo collects fields until Linha hands back the
 * line and empties itself. RegistrosLancamento scans the recordset once in its constructor and
 * then answers per row by AbsolutePosition - 1, so its answers follow the row order of that scan.
 */
#include "accounting_layouts/valores_layout.h"
#include "platform/campo_limpo.h"

#include "platform/texto.h"
#include "platform/valor.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace kadrel::layouts {

namespace {

// Unsigned, so the digit loop below only ever sees a magnitude; callers pass the absolute value.
__extension__ typedef unsigned __int128 SemSinal;

// Builds the decimal digits by taking v % 10 and prepending it. For 305 the text grows "5", "05",
// "305". Zero needs its own case because the loop would not run.
QString digitos(SemSinal v)
{
    if (v == 0)
        return u"0"_s;
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

// Picks a text form by the variant's type: a Decimal gives its own text, and a string is trimmed
// with a comma read as the decimal point. An int or long long is printed whole, and anything else
// goes through double with six decimals. Invalid or null input gives 0. Example: "12,5" becomes
// "12.5", the integer digits give 12, then six fraction steps give 12500000.
Milionesimos LeValor(const QVariant& valor)
{
    if (!valor.isValid() || valor.isNull())
        return 0;
    QString t;
    if (valor.canConvert<Decimal>() && valor.userType() == qMetaTypeId<Decimal>())
        t = valor.value<Decimal>().texto();
    else if (valor.typeId() == QMetaType::QString)
        t = valor.toString().trimmed().replace(u',', u'.');
    else if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong)
        t = QString::number(valor.toLongLong());
    else
        t = QString::number(valor.toDouble(), 'f', 6);
    // Only one leading sign is honoured; it is stripped so the digit loops see digits only.
    bool negativo = t.startsWith(u'-');
    if (negativo || t.startsWith(u'+'))
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(u'.');
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    Milionesimos r = 0;
    // Characters that are not digits in the integer part are skipped rather than ending the
    // number.
    for (QChar c : inteira)
        if (c.isDigit())
            r = r * 10 + (c.unicode() - u'0');
    // Exactly six fraction digits are taken: missing ones count as 0, and digits past the sixth
    // are dropped without rounding. ".1234567" gives 123456.
    for (int i = 0; i < 6; ++i)
        r = r * 10 + (i < fracao.size() && fracao[i].isDigit() ? fracao[i].unicode() - u'0' : 0);
    return negativo ? -r : r;
}

// One hundredth is 10000 millionths. Rounds the magnitude half to even and then restores the sign,
// so -x rounds like x. 25000 (0.025) gives c = 2 with remainder 5000; 2 is even, so 2. 35000 gives
// 3, which is odd, so 4; -35000 gives -4.
qint64 CentavosPar(Milionesimos valor)
{
    const bool negativo = valor < 0;
    const Milionesimos a = negativo ? -valor : valor;
    Milionesimos c = a / 10000;
    const Milionesimos resto = a % 10000;
    if (resto > 5000 || (resto == 5000 && (c % 2) == 1))
        ++c;
    return qint64(negativo ? -c : c);
}

// Adding 5000 before dividing rounds the magnitude half up. 25000 gives 30000 / 10000 = 3, and
// -25000 gives -3, unlike CentavosPar's 2 and -2.
qint64 CentavosFormato(Milionesimos valor)
{
    const bool negativo = valor < 0;
    const Milionesimos a = negativo ? -valor : valor;
    const Milionesimos c = (a + 5000) / 10000;
    return qint64(negativo ? -c : c);
}

// The sign is dropped. 1500.75 (1500750000 millionths) gives 150075 and then "000000000150075".
// rightJustified does not truncate, so more than 15 digits come out whole.
QString CampoValor(Milionesimos valor)
{
    const Milionesimos c = CentavosFormato(valor);
    return digitos(static_cast<SemSinal>(c < 0 ? -c : c)).rightJustified(15, u'0');
}

// A zero integer part is left out, and a zero fraction is omitted. A fraction ending in 0 loses
// that digit. 5 gives "05" and so ".05"; 310 gives "3" then ".1", so "3.1". The result is "0" only
// when both parts are empty.
QString TextoValor(qint64 centavos)
{
    const bool negativo = centavos < 0;
    const qint64 a = negativo ? -centavos : centavos;
    QString s = a / 100 == 0 ? QString() : QString::number(a / 100);
    const qint64 f = a % 100;
    if (f != 0) {
        QString dec = QString::number(f).rightJustified(2, u'0');
        if (dec.endsWith(u'0'))
            dec.chop(1);
        s += u'.' + dec;
    }
    if (s.isEmpty())
        s = u"0"_s;
    return negativo ? u'-' + s : s;
}

// Uses CentavosFormato, then puts a dot every three digits from the right. 1234567.5 gives
// 123456750 hundredths and "1234567"; dots go in at 4 and then 1, giving "1.234.567" and
// "1.234.567,50". An amount that rounds to zero hundredths shows no minus sign, because c is 0.
QString ValorPadrao(Milionesimos valor)
{
    const qint64 c = CentavosFormato(valor);
    const qint64 a = c < 0 ? -c : c;
    QString inteira = QString::number(a / 100);
    for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
        inteira.insert(i, u'.');
    QString s = inteira + u',' + QString::number(a % 100).rightJustified(2, u'0');
    return c < 0 ? u'-' + s : s;
}

// Returns exactly what ValorPadrao returns for every input.
QString ValorMensagem(Milionesimos valor)
{
    return ValorPadrao(valor);
}

// The sign goes before the padding, so the width counts digits only: Zeros(-42, 5) is "-00042".
QString Zeros(qlonglong numero, int largura)
{
    const QString s = QString::number(numero < 0 ? -numero : numero).rightJustified(largura, u'0');
    return numero < 0 ? u'-' + s : s;
}

// A text that does not read as a whole number after trimming comes back unchanged, surrounding
// blanks included.
QString ZerosTexto(const QString& texto, int largura)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? Zeros(n, largura) : texto;
}

// A negative index returns "" without touching the recordset's Fields.
QString TextoCampo(const ado::Recordset& rs, int indice)
{
    return indice < 0 ? QString() : TextoDe(rs.Fields(indice).Value());
}

QString TextoDe(const QVariant& v)
{
    return v.isValid() && !v.isNull() ? TextoPadrao(v) : QString();
}

// True for Null or Empty, as EhNulo and EhVazio decide; InteiroCampo and DataCampo test this
// before converting.
bool SemValor(const QVariant& valor) { return EhNulo(valor) || EhVazio(valor); }

qint32 InteiroCampo(const QVariant& valor) { return SemValor(valor) ? 0 : ParaLong(valor); }

QDate DataCampo(const QVariant& valor) { return SemValor(valor) ? QDate() : ParaData(valor).date(); }

// Pads with blanks up to coluna - 1 characters, so the field starts at that 1-based column. With 3
// characters held, Em(10, "AB") adds 6 blanks and "AB" lands at 10 and 11. When the record is
// already past the column, nothing is padded and the field follows directly. Returns *this so
// calls can be chained.
RegistroFixo& RegistroFixo::Em(int coluna, const QString& texto)
{
    if (s_.size() < coluna - 1)
        s_.append(QString(coluna - 1 - s_.size(), u' '));
    // Held as the file's bytes, so a column counts them.
    s_ += ComoWindows1252(texto);
    return *this;
}

// Pads to the width but never cuts a longer record. Clears s_ afterwards, so the next Em calls
// start a new record.
QString RegistroFixo::Linha(int largura)
{
    if (s_.size() < largura)
        s_.append(QString(largura - s_.size(), u' '));
    // A control character of any field a blank: one record, one line.
    QString r = CampoLimpo(s_) + u"\r\n"_s;
    s_.clear();
    return r;
}

// colunasDebito keeps its order: Debito later finds a column by its index in this list.
RegistrosLancamento::RegistrosLancamento(ado::Recordset& rs, QList<int> colunasDebito)
    : colunas_(std::move(colunasDebito))
{
    // A column the recordset lacks gives a negative index, and each use below checks for that.
    const int codigo = rs.IndiceCampo(u"Cd_Lanc"_s), transa = rs.IndiceCampo(u"TP_TRANSA"_s),
              valor = rs.IndiceCampo(u"vlr_lanc"_s);
    // A negative record count sizes the per-row tables at 0, so every row is skipped and no row
    // writes.
    const long total = rs.RecordCount();
    // Rows start as not written; fecha marks the ones that write.
    escreve_.assign(std::size_t(std::max(total, 0L)), false);
    // -1 means the row's record uses its own values for the debit-side columns.
    debito_.assign(escreve_.size(), -1);
    // The rows of the entry in hand: positions, sides and amounts in hundredths.
    struct Linha {
        long pos;
        bool credito;
        qint64 centavos;
        QList<QVariant> debito;
    };
    QList<Linha> entrada;
    // Settles the group of consecutive rows just read; called before each new entry code and once
    // at the end. An empty group does nothing, which covers the first row.
    const auto fecha = [&] {
        if (entrada.isEmpty())
            return;
        // Debits add to saldo and credits subtract from it, both in hundredths.
        int debitos = 0, creditos = 0;
        qint64 saldo = 0;
        for (const Linha& l : entrada) {
            l.credito ? ++creditos : ++debitos;
            saldo += l.credito ? -l.centavos : l.centavos;
        }
        // A split needs exactly one debit row, at least two credit rows and credits equal to the
        // debit. Debit 100.00 against credits 95.00 and 5.00 gives 10000 - 9500 - 500 = 0, so each
        // credit row is written with the debit row's values. Any other group writes only its first
        // row.
        if (debitos == 1 && creditos > 1 && saldo == 0) {
            // The search cannot fail because debitos is 1.
            const auto d = std::find_if(entrada.cbegin(), entrada.cend(), [](const Linha& l) { return !l.credito; });
            debitos_ << d->debito;
            for (const Linha& l : entrada)
                if (l.credito) {
                    escreve_[std::size_t(l.pos)] = true;
                    // The index of the list just appended, shared by all the group's credit rows.
                    debito_[std::size_t(l.pos)] = int(debitos_.size() - 1);
                }
        } else {
            escreve_[std::size_t(entrada.first().pos)] = true;
        }
        entrada.clear();
    };
    // Empty before the first row. When Cd_Lanc is missing, atual is always empty, so every row
    // closes the one before and stands alone.
    std::optional<qlonglong> anterior;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // Rows are told apart by position, so the same positions must hold when Escreve and Debito
        // are asked later.
        const long pos = linha(rs);
        if (pos < 0 || pos >= long(escreve_.size()))
            continue;
        const std::optional<qlonglong> atual = codigo < 0 ? std::nullopt
                                                          : std::optional(rs.Fields(codigo).Value().toLongLong());
        // The group is closed before the current row joins it, so a new code starts a new group.
        if (!atual || atual != anterior)
            fecha();
        anterior = atual;
        Linha l{pos,
                transa >= 0 && TextoCampo(rs, transa).trimmed() == u"C"_s,
                valor < 0 ? 0 : CentavosPar(LeValor(rs.Fields(valor).Value())),
                {}};
        // Only debit rows keep the colunas_ values, the ones a split credit record borrows; a
        // missing column is kept as an empty QVariant.
        if (!l.credito)
            for (int c : colunas_)
                l.debito << (c < 0 ? QVariant() : rs.Fields(c).Value());
        entrada << l;
    }
    // Settles the last group, which no later code change would close.
    fecha();
    // Leaves the recordset at its first row, ready for the writer's own pass.
    rs.MoveFirst();
}

// False for a position outside the scanned range as well as for rows not marked.
bool RegistrosLancamento::Escreve(const ado::Recordset& rs) const
{
    const long pos = linha(rs);
    return pos >= 0 && pos < long(escreve_.size()) && escreve_[std::size_t(pos)];
}

// Returns the stored debit-row value only when the row belongs to a split group and the column is
// one of colunas_. Otherwise it returns the current row's own field, and a negative column gives
// an empty QVariant.
QVariant RegistrosLancamento::Debito(const ado::Recordset& rs, int coluna) const
{
    const long pos = linha(rs);
    const int d = pos >= 0 && pos < long(debito_.size()) ? debito_[std::size_t(pos)] : -1;
    const qsizetype i = colunas_.indexOf(coluna);
    if (d < 0 || i < 0 || coluna < 0)
        return coluna < 0 ? QVariant() : rs.Fields(coluna).Value();
    return debitos_[d].value(i);
}

} // namespace kadrel::layouts
