// The Prosoft driver: the three passes over #MOV into one file, and the
// records of the general movements (every kind but 16 and 18), which pair a
// credit row with the debit row after it.
#include "accounting_layouts/arquivo_prosoft.h"
#include "accounting_layouts/valores_layout.h"

#include "core/arquivo_exportacao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/estado.h"
#include "core/fim_programa.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QSet>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace prosoft {

QString Texto(const QVariant& valor) { return EhNulo(valor) || EhVazio(valor) ? QString() : TextoPadrao(valor); }

QString Conta(const QVariant& valor)
{
    // Whole numbers, the usual case, without the general formatter.
    if (valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong)
        return layouts::Zeros(valor.toLongLong(), 5);
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString();
        if (!t.isEmpty() && t.size() < 18 && std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.isDigit(); }))
            return t.size() >= 5 ? t : QString(5 - t.size(), u'0') + t;
    }
    return Formata(valor, u"00000"_s);
}

QString CampoConta(const QString& conta) { return conta.right(5); }

QString ListaFiliais(const QSet<qint32>& filiais)
{
    QList<qint32> ordem(filiais.cbegin(), filiais.cend());
    std::sort(ordem.begin(), ordem.end());
    QStringList codigos;
    for (qint32 f : ordem)
        codigos << QString::number(f);
    return codigos.join(u',');
}

QString CentroCusto(CamposLinha& c)
{
    const QVariant valor = c[u"VLR_CENTRO_CUSTO"_s];
    if (!EhNulo(valor) && !EhVazio(valor) && ParaDouble(valor) > 0)
        return Formata(c[u"CNT_CENTRO_CUSTO"_s], u"00000"_s);
    return QString(5, u' ');
}

QString Valor(const QVariant& valor)
{
    // The standard format (two decimals, halves away from zero) with a point and no grouping.
    const qint64 centavos = layouts::CentavosFormato(layouts::LeValor(EhNulo(valor) ? QVariant(0) : valor));
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? u"-"_s : QString()) + QString::number(a / 100) + u'.'
        + QString::number(a % 100).rightJustified(2, u'0');
}

QString Historico(const QVariant& historico) { return layout::Limpa(Texto(historico)).left(120); }

namespace {
// ddMMyyyy, as QDate::toString writes it, without parsing the pattern per record.
QString DiaMesAno(const QDate& d)
{
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return d.toString(u"ddMMyyyy"_s);
    const int n[3] = {d.day(), d.month(), d.year()};
    QString t(8, u'0');
    QChar* p = t.data();
    p[0] = QChar(u'0' + n[0] / 10);
    p[1] = QChar(u'0' + n[0] % 10);
    p[2] = QChar(u'0' + n[1] / 10);
    p[3] = QChar(u'0' + n[1] % 10);
    for (int i = 7, a = n[2]; i >= 4; --i, a /= 10)
        p[i] = QChar(u'0' + a % 10);
    return t;
}
} // namespace

void ArquivoProsoft::Escreve(const Registro& r)
{
    if (!contaGrande_.isEmpty())
        return;
    // A full account cut to its last five characters would name another
    // account ("3.1.01.001" and "4.1.01.001" both "1.001").
    if (!entrada.contaReduzida)
        for (const QString* conta : {&r.contaDebito, &r.contaCredito})
            if (conta->size() > 5) {
                contaGrande_ = *conta;
                return;
            }
    ++sequencia_;
    const QString seq = layouts::Zeros(sequencia_, 5);
    // Wider values would move the record's columns: the file is refused.
    const auto confere = [&](const QString& texto, const layout::CampoFixo& campo) {
        layout::ConfereCampo(texto, campo, u"registro LC1"_s, arquivo_.Linhas() + 1, u"Prosoft"_s);
    };
    confere(seq,
            {u"o número de sequência"_s, 4, 5,
             u"Gere o arquivo de um período menor: cada parte do arquivo (movimentos, pagamentos e recebimentos)"
             u" comporta até 99999 registros."_s});
    confere(r.valor, {u"o valor"_s, 117, 16, u"Confira o valor do lançamento."_s});
    // The record made in one text (a chain of + made a new one at each step),
    // each column left-aligned and never cut, as layout::Esquerda pads.
    QString l;
    l.reserve(160 + r.historico.size());
    const auto brancos = [&l](qsizetype n) {
        if (n > 0)
            l.resize(l.size() + n, u' ');
    };
    const auto esquerda = [&](const QString& texto, int largura) {
        l += texto;
        brancos(largura - texto.size());
    };
    l += u"LC1"_s;
    l += seq;
    l += u"   1"_s;
    esquerda(DiaMesAno(r.data), 8);
    brancos(10);
    l += seq;
    brancos(33);
    // A cost-centre account longer than its five columns (one with points,
    // as 9.1.01) gives its last five, as the accounts do: the record's columns
    // hold, the amount among them.
    esquerda(CampoLimpo(CampoConta(r.contaDebito)), 5);
    esquerda(CampoLimpo(r.terceiroDebito), 14);
    esquerda(CampoLimpo(CampoConta(r.centroDebito)), 5);
    esquerda(CampoLimpo(CampoConta(r.contaCredito)), 5);
    esquerda(CampoLimpo(r.terceiroCredito), 14);
    esquerda(CampoLimpo(CampoConta(r.centroCredito)), 5);
    brancos(16 - r.valor.size());
    l += r.valor;
    l += CampoLimpo(r.historico);
    arquivo_.Linha(l);
}

void ArquivoProsoft::Situacao(const QString& texto)
{
    if (situacao_ == texto)
        return;
    situacao_ = texto;
    if (entrada.situacao)
        entrada.situacao(texto);
}

void ArquivoProsoft::Exporta(CamposLinha& c)
{
    const QVariant dia = c[u"DT_MOV"_s];
    // The passes' rows come by day and branch: a value the row before gave is
    // already in its list.
    const QDate d = dia.typeId() == QMetaType::QDate ? dia.toDate()
        : dia.typeId() == QMetaType::QDateTime       ? dia.toDateTime().date()
                                                     : QDate();
    if (!d.isValid() || d != ultimoDia_) {
        // A date value as the pattern writes it, without the general formatter.
        const QString data = d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : Formata(dia, u"dd/mm/yyyy"_s);
        if (entrada.adicionaData && !data.isEmpty())
            entrada.adicionaData(data);
        ultimoDia_ = d;
    }
    const QVariant filial = c[u"CD_FILIAL"_s];
    if (entrada.adicionaFilial && !layouts::SemValor(filial)) {
        const auto codigo = ParaInteiro(filial);
        if (ultimaFilial_ != codigo) {
            entrada.adicionaFilial(codigo);
            ultimaFilial_ = codigo;
        }
    }
}

namespace {

QString Mov(const QString& tipoBanco) { return dialeto::NomeTabelaTemporaria(tipoBanco, u"#MOV"_s); }

// The row key #MOV carries elsewhere than on SQL Server, last in every order:
// an entry's lines share its code, and ties must not decide.
QString ChaveMov(const QString& tipoBanco, const QString& coluna)
{
    return dialeto::TextoOriginal(tipoBanco) ? QString() : u", "_s + coluna;
}

const QString Icms = u"NAT MOV 2-ICMS RECUPERAR"_s;
const QString Cofins = u"NAT MOV 5-COFINS RECUPERAR"_s;
const QString Pis = u"NAT MOV 3-PIS RECUPERAR"_s;
const QString Estoque = u"NAT MOV 0-ESTOQUE"_s;

// The branch's link of a plan account to another (kinds 13 and 14), and the
// counterparty of a stock invoice: looked up once per key in a pass.
class Consultas {
public:
    Consultas(qint64& contador, const std::vector<long>& linhas) : contador_(contador), linhas_(linhas) {}

    // The reduced account of the account that `codigo` is linked to, or nothing.
    std::optional<QVariant> Vinculo(bool debito, const QVariant& filial, const QString& codigo)
    {
        if (codigo.isEmpty() || !EhNumerico(codigo))
            return std::nullopt;
        const QString chave = (debito ? u"D"_s : u"C"_s) + Texto(filial) + u'|' + codigo;
        if (auto it = vinculos_.constFind(chave); it != vinculos_.cend())
            return *it;
        const QString lado = debito ? u"DEB"_s : u"CRED"_s;
        const QString tabela = u"TBL_"_s + lado;
        const QString sql = u"SELECT "_s + tabela + u".NR_CNT AS NR_CNT_"_s + lado + u", "_s + tabela
            + u".CD_CNT_CTB_RED AS CD_CNT_CTB_RED_"_s + lado + u", "_s + tabela + u".CD_DESP_REC AS CD_DESP_REC_"_s
            + lado + u" FROM GLB_DESP_REC "_s + tabela + u" LEFT JOIN GLB_MOV_OP_CNT_CTB_PRC_FILIAL VINC ON "_s + tabela
            + u".CD_DESP_REC = VINC.CD_CTA_"_s + lado + u"_VINC WHERE VINC.CD_FILIAL = "_s
            + QString::number(layouts::InteiroCampo(filial)) + u" AND VINC.CD_CTA_"_s + lado + u" = "_s
            + QString::number(ParaLong(codigo)) + u" ORDER BY "_s + tabela + u".CD_DESP_REC"_s;
        ado::Recordset rs;
        ++contador_;
        std::optional<QVariant> achado;
        if (SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
            achado = rs.Fields(1).Value();
        vinculos_.insert(chave, achado);
        return achado;
    }

    // The CNPJ or CPF digits of the invoice of a stock row, "" when the
    // invoice's nature leaves it out or there is none. The invoices of the
    // pass's branches and days are read once per kind.
    QString Terceiro(const ado::Recordset& rs, int movimento)
    {
        if (colunas_[0] < 0)
            colunas_ = {Coluna(rs, u"NR_DOC"_s), Coluna(rs, u"CD_FILIAL"_s), Coluna(rs, u"DT_MOV"_s)};
        const QString numero = NumeroNota(Texto(rs.Fields(colunas_[0]).Value()));
        if (numero.isEmpty())
            return {};
        if (!notasLidas_.contains(movimento))
            LeNotas(rs, movimento);
        return terceiros_.value(Chave(movimento, rs.Fields(colunas_[1]).Value(), numero,
                                      layouts::DataCampo(rs.Fields(colunas_[2]).Value())));
    }

private:
    // The invoice number of a document: NR_DOC up to its first "-"; "" when it is no number.
    static QString NumeroNota(QString documento)
    {
        if (const qsizetype traco = documento.indexOf(u'-'); traco >= 0)
            documento.truncate(traco);
        return EhNumerico(documento) ? QString::number(qint64(ValorNumerico(documento))) : QString();
    }
    // A column's position, read once per pass (an absent one throws as Fields does).
    static int Coluna(const ado::Recordset& rs, const QString& nome)
    {
        const int i = rs.IndiceCampo(nome);
        if (i < 0)
            rs.Fields(nome);
        return i;
    }
    static QString Chave(int movimento, const QVariant& filial, const QString& numero, const QDate& dia)
    {
        return QString::number(movimento) + u'|' + QString::number(layouts::InteiroCampo(filial)) + u'|' + numero + u'|'
            + dia.toString(u"yyyyMMdd"_s);
    }

    // The stock rows of the pass (the recordset's position is kept) give the branches and days to read.
    void LeNotas(const ado::Recordset& linhas, int movimento)
    {
        notasLidas_.insert(movimento);
        ado::Recordset rs = linhas.Clone();
        QSet<qint32> filiais;
        QDate inicio, fim;
        const int cMovimento = Coluna(rs, u"CD_MOVIMENTO"_s), cOrigem = Coluna(rs, u"ORIG_CONTA"_s),
                  cDia = Coluna(rs, u"DT_MOV"_s), cFilial = Coluna(rs, u"CD_FILIAL"_s);
        for (const long posicao : linhas_) {
            rs.setAbsolutePosition(posicao);
            if (layouts::InteiroCampo(rs.Fields(cMovimento).Value()) != movimento
                || Texto(rs.Fields(cOrigem).Value()) != Estoque)
                continue;
            const QDate dia = layouts::DataCampo(rs.Fields(cDia).Value());
            if (!dia.isValid())
                continue;   // no invoice to find for a row without date
            filiais.insert(layouts::InteiroCampo(rs.Fields(cFilial).Value()));
            inicio = inicio.isValid() ? std::min(inicio, dia) : dia;
            fim = fim.isValid() ? std::max(fim, dia) : dia;
        }
        if (filiais.isEmpty())
            return;
        const bool entrada = movimento == 13;
        const QString numero = entrada ? u"N.NR_NF"_s : u"N.NF_NF"_s;
        const QString data = entrada ? u"N.DT_ENT"_s : u"N.DT_EMI_NF"_s;
        const QString sql = u"SELECT N.CD_FILIAL, "_s + numero + u", "_s + data
            + u", COALESCE(C.FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT,0) AS FLAG_NAO_GERAR, COALESCE(N.CGC_CPF,'') AS CGC_CPF"
              " FROM "_s
            + (entrada ? u"V_EST_NF_ENT"_s : u"V_EST_NF_SAI"_s)
            + u" N INNER JOIN GLB_MOV_OP_CNT_CTB C ON C.CD_MOV_OP = N.CD_MOV_OP WHERE N.CD_FILIAL IN ("_s
            + ListaFiliais(filiais) + u") AND "_s + data + u" BETWEEN "_s + FormataDataBanco(QVariant(inicio))
            + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1) + u" ORDER BY N.CD_FILIAL, "_s + numero + u", "_s
            + data + u", C.TIPO_CONTA, 4, 5"_s;
        ado::Recordset r;
        ++contador_;
        if (!SelecionaRegistros(r, {}, {}, {}, {}, -1, -1, sql, 0))
            return;
        for (; !r.Eof(); r.MoveNext()) {
            const QString chave = Chave(movimento, r.Fields(0).Value(), Texto(r.Fields(1).Value()),
                                        layouts::DataCampo(r.Fields(2).Value()));
            // The invoice's first row decides.
            if (terceiros_.contains(chave))
                continue;
            terceiros_.insert(chave, ParaDouble(r.Fields(3).Value()) == 0 ? SomenteNumeros(Texto(r.Fields(4).Value()))
                                                                          : QString());
        }
    }

private:
    qint64& contador_;
    const std::vector<long>& linhas_;   // the pass's rows
    QHash<QString, std::optional<QVariant>> vinculos_;
    QHash<QString, QString> terceiros_;
    QSet<int> notasLidas_;
    std::array<int, 3> colunas_{-1, -1, -1};   // NR_DOC, CD_FILIAL, DT_MOV of the pass's rows
};


// ---- The three passes' rows, read once

// One term of a pass's ORDER BY: the column read (`coluna`, a Null as '' when
// `vazioSeNulo`) and the same in SQL, for the engine's sort.
struct Termo {
    QString coluna, sql;
    bool desc = false, vazioSeNulo = false;
    // A term the select works out from other columns, worked out here alike
    // (the select does not carry it: fewer values to read).
    enum Calculo : quint8 { Nenhum, OrdemReg, Doc, TipoDoc } calculo = Nenhum;
};

const QString Passada = u"CASE WHEN M.CD_MOVIMENTO = 16 THEN 1 WHEN M.CD_MOVIMENTO = 18 THEN 2 ELSE 0 END"_s;
// The rows of each pass, as its own select chose them.
const QString CondicaoPassada[3] = {u"M.CD_MOVIMENTO <> 16 AND M.CD_MOVIMENTO <> 18"_s, u"M.CD_MOVIMENTO = 16"_s,
                                    u"M.CD_MOVIMENTO = 18"_s};
// The payments' and receipts' rows: the bank's first, then the supplier's or the customer's.
const QString OrdemRegistro = u"CASE WHEN M.ORIG_CONTA = 'CNT BANC' THEN 0 WHEN M.ORIG_CONTA = 'FORNECEDOR' AND"
                              " M.CD_MOVIMENTO = 16 THEN 1 WHEN M.ORIG_CONTA = 'CLIENTES' AND M.CD_MOVIMENTO = 18"
                              " THEN 1 ELSE 2 END"_s;
// The receipts' duplicates ('X', by title) and titles ('T', by document).
const QString Documento = u"COALESCE(CASE WHEN M.TIPO_LANCTO = 'X' THEN M.NR_DP ELSE M.NR_DOC END,'')"_s;
const QString TipoDocumento = u"CASE WHEN M.TIPO_LANCTO = 'X' THEN 0 ELSE 1 END"_s;

Termo DaColuna(const QString& nome, bool desc = false) { return {nome, u"M."_s + nome, desc, false}; }
Termo SemNulo(const QString& nome) { return {nome, u"COALESCE(M."_s + nome + u",'')"_s, false, true}; }

// Each pass's order. The row key #MOV carries elsewhere than on SQL Server
// comes last: an entry's lines share its code, and ties must not decide.
std::vector<Termo> Ordem(const QString& tipoBanco, int passada)
{
    std::vector<Termo> t;
    switch (passada) {
    case 0:
        t = {DaColuna(u"CD_FILIAL"_s), DaColuna(u"DT_MOV"_s),        DaColuna(u"CD_MOVIMENTO"_s), SemNulo(u"NR_DOC"_s),
             DaColuna(u"VLR_LANC"_s, true), DaColuna(u"TP_TRANSA"_s), DaColuna(u"CD_LANC"_s)};
        break;
    case 1:
        t = {DaColuna(u"DT_MOV"_s),
             SemNulo(u"NR_DP"_s),
             {{}, OrdemRegistro, false, false, Termo::OrdemReg},
             DaColuna(u"CD_LANC"_s)};
        break;
    default:
        t = {{{}, TipoDocumento, false, false, Termo::TipoDoc},
             DaColuna(u"CD_FILIAL"_s),
             DaColuna(u"DT_MOV"_s),
             {{}, Documento, false, false, Termo::Doc},
             DaColuna(u"TP_TRANSA"_s, true),
             SemNulo(u"ORIG_CONTA"_s),
             DaColuna(u"CD_LANC"_s)};
        break;
    }
    if (!dialeto::TextoOriginal(tipoBanco))
        t.push_back(DaColuna(u"ID_MOV"_s));
    return t;
}

// Where the passes' rows are put in their orders. SQLite's order is known to
// the byte (its temporary table's texts compare by their bytes): one select
// reads every pass's rows unsorted and they are sorted here, in a fraction of
// the engine's time. Elsewhere text order is the database's collation: the
// engine sorts each pass's select (one sort of the three by terms that stand
// Null in the other passes' rows took twice as long on PostgreSQL).
bool OrdenaNaMemoria(const QString& tipoBanco)
{
    switch (dialeto::MotorDe(tipoBanco)) {
    case dialeto::Motor::SQLite: return true;
    case dialeto::Motor::PostgreSQL:
    case dialeto::Motor::SqlServer:
    case dialeto::Motor::Oracle:
    case dialeto::Motor::DB2:
    case dialeto::Motor::Access:
    case dialeto::Motor::Outro: return false;
    }
    Q_UNREACHABLE();
    return false;
}

// A value of an order key as SQLite orders it: Null first, then numbers by
// value, then texts by their bytes (UTF-8: by code point). A date is a text
// there, kept in the schema's form ("yyyy-mm-dd", with its time when not
// midnight), whose text order is its order in time.
struct Chave {
    enum Classe : quint8 { Nula, Numero, Texto };
    enum Forma : quint8 { Inteiro, Real, Data, Frase };
    qint64 i = 0;   // the whole number, the real's bits, the date's milliseconds or the text's index
    Classe classe = Nula;
    Forma forma = Inteiro;
};

Chave ChaveDe(const QVariant& v, bool vazioSeNulo, std::vector<QString>& textos)
{
    Chave k;
    const auto texto = [&](QString t) {
        k.classe = Chave::Texto;
        k.forma = Chave::Frase;
        k.i = qint64(textos.size());
        textos.push_back(std::move(t));
    };
    if (EhNulo(v) || !v.isValid()) {
        if (vazioSeNulo)
            texto(QString());
        return k;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        k.classe = Chave::Numero;
        k.i = v.toLongLong();
        return k;
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime d = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        k.classe = Chave::Texto;
        k.forma = Chave::Data;
        k.i = d.date().toJulianDay() * 86400000 + d.time().msecsSinceStartOfDay();
        return k;
    }
    case QMetaType::QString: texto(v.toString()); return k;
    default: break;
    }
    if (EhNumerico(v)) {
        k.classe = Chave::Numero;
        k.forma = Chave::Real;
        k.i = std::bit_cast<qint64>(ParaDouble(v));
        return k;
    }
    texto(v.toString());
    return k;
}

QString TextoDaChave(const Chave& k, const std::vector<QString>& textos)
{
    if (k.forma != Chave::Data)
        return textos[size_t(k.i)];
    const QDate dia = QDate::fromJulianDay(k.i / 86400000);
    const QTime hora = QTime::fromMSecsSinceStartOfDay(int(k.i % 86400000));
    return dia.toString(u"yyyy-MM-dd"_s) + (hora == QTime(0, 0) ? QString() : hora.toString(u" HH:mm:ss"_s));
}

// Two texts by code point, as their UTF-8 bytes compare: UTF-16 units differ
// from that order only between a surrogate and a unit from U+E000 on.
int ComparaTextos(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

int Compara(const Chave& a, const Chave& b, const std::vector<QString>& textos)
{
    if (a.classe != b.classe)
        return a.classe < b.classe ? -1 : 1;
    switch (a.classe) {
    case Chave::Nula: return 0;
    case Chave::Numero: {
        if (a.forma == Chave::Inteiro && b.forma == Chave::Inteiro)
            return a.i == b.i ? 0 : a.i < b.i ? -1 : 1;
        const auto numero = [](const Chave& k) {
            return k.forma == Chave::Inteiro ? static_cast<long double>(k.i)
                                             : static_cast<long double>(std::bit_cast<double>(k.i));
        };
        const long double x = numero(a), y = numero(b);
        return x == y ? 0 : x < y ? -1 : 1;
    }
    case Chave::Texto:
        if (a.forma == Chave::Data && b.forma == Chave::Data)
            return a.i == b.i ? 0 : a.i < b.i ? -1 : 1;
        if (a.forma == Chave::Frase && b.forma == Chave::Frase)
            return ComparaTextos(textos[size_t(a.i)], textos[size_t(b.i)]);
        return ComparaTextos(TextoDaChave(a, textos), TextoDaChave(b, textos));
    }
    return 0;
}

// A column of keys as whole numbers in the keys' order, compared without a
// text or a type looked at: whole numbers and dates as they are, numbers with
// a fraction by their bits in order, texts by their rank among the column's
// texts; Null below all. False when the column mixes kinds (rare: SQLite
// keeps a text in a column of numbers), whose keys are then compared as they are.
bool Ordinais(const std::vector<Chave>& chaves, size_t k, size_t j, const std::vector<QString>& textos,
              std::vector<qint64>& ordinais)
{
    const size_t n = chaves.size() / k;
    bool inteiros = false, reais = false, datas = false, frases = false;
    for (size_t r = 0; r < n; ++r) {
        const Chave& c = chaves[r * k + j];
        if (c.classe == Chave::Nula)
            continue;
        switch (c.forma) {
        case Chave::Inteiro: inteiros = true; break;
        case Chave::Real: reais = true; break;
        case Chave::Data: datas = true; break;
        case Chave::Frase: frases = true; break;
        }
    }
    constexpr qint64 nulo = std::numeric_limits<qint64>::min();
    constexpr qint64 exato = qint64(1) << 53; // whole numbers a double holds exactly
    if (int(inteiros || reais) + int(datas) + int(frases) > 1)
        return false;
    if (frases) {
        // Each text's rank among the column's distinct texts.
        QHash<QString, qint64> ids;
        std::vector<qint64> id(n, -1);
        std::vector<qsizetype> distintos;
        for (size_t r = 0; r < n; ++r) {
            const Chave& c = chaves[r * k + j];
            if (c.classe == Chave::Nula)
                continue;
            const QString& t = textos[size_t(c.i)];
            auto it = ids.constFind(t);
            if (it == ids.cend()) {
                it = ids.insert(t, qint64(distintos.size()));
                distintos.push_back(qsizetype(c.i));
            }
            id[r] = *it;
        }
        std::vector<qint64> ordem(distintos.size()), posto(distintos.size());
        std::iota(ordem.begin(), ordem.end(), 0);
        std::sort(ordem.begin(), ordem.end(), [&](qint64 a, qint64 b) {
            return ComparaTextos(textos[size_t(distintos[size_t(a)])], textos[size_t(distintos[size_t(b)])]) < 0;
        });
        for (size_t p = 0; p < ordem.size(); ++p)
            posto[size_t(ordem[p])] = qint64(p);
        for (size_t r = 0; r < n; ++r)
            ordinais[r * k + j] = id[r] < 0 ? nulo : posto[size_t(id[r])];
        return true;
    }
    for (size_t r = 0; r < n; ++r) {
        const Chave& c = chaves[r * k + j];
        qint64& o = ordinais[r * k + j];
        if (c.classe == Chave::Nula) {
            o = nulo;
        } else if (!reais) {
            if (c.i == nulo)
                return false;
            o = c.i;
        } else {
            if (c.forma == Chave::Inteiro && (c.i > exato || c.i < -exato))
                return false;
            double d = c.forma == Chave::Inteiro ? double(c.i) : std::bit_cast<double>(c.i);
            if (d == 0)
                d = 0; // -0 is 0
            if (std::isnan(d))
                return false;
            // A double's bits in the order of its value.
            const qint64 b = std::bit_cast<qint64>(d);
            o = b < 0 ? b ^ std::numeric_limits<qint64>::max() : b;
        }
    }
    return true;
}

// Puts `linhas` (positions in rs) in the order of `termos`, as SQLite's ORDER BY would.
void Ordena(const ado::Recordset& rs, std::vector<long>& linhas, const std::vector<Termo>& termos)
{
    const size_t n = linhas.size(), k = termos.size();
    if (n < 2)
        return;
    ado::Recordset c = rs.Clone();
    const auto coluna = [&c](const QString& nome) {
        const int i = c.IndiceCampo(nome);
        if (i < 0)
            c.Fields(nome); // throws as the lookup by name does
        return i;
    };
    std::vector<int> colunas;
    for (const Termo& t : termos)
        colunas.push_back(t.calculo == Termo::Nenhum ? coluna(t.coluna) : -1);
    const bool calcula = std::any_of(termos.cbegin(), termos.cend(), [](const Termo& t) { return t.calculo; });
    const int origem = calcula ? coluna(u"ORIG_CONTA"_s) : -1, movimento = calcula ? coluna(u"CD_MOVIMENTO"_s) : -1,
              tipo = calcula ? coluna(u"TIPO_LANCTO"_s) : -1, dp = calcula ? coluna(u"NR_DP"_s) : -1,
              doc = calcula ? coluna(u"NR_DOC"_s) : -1;
    // A text column equal to a text (SQLite's BINARY =; a Null is equal to nothing).
    const auto igual = [&c](int col, const QString& texto) {
        const QVariant v = c.Fields(col).Value();
        return v.typeId() == QMetaType::QString && v.toString() == texto;
    };
    // CD_MOVIMENTO = n: a text in that column of whole numbers equals no number.
    const auto doMovimento = [&c, movimento](int n) {
        const QVariant v = c.Fields(movimento).Value();
        return !EhNulo(v) && v.typeId() != QMetaType::QString && EhNumerico(v) && ParaDouble(v) == n;
    };
    // Each row's keys read once.
    std::vector<Chave> chaves(n * k);
    std::vector<QString> textos;
    for (size_t r = 0; r < n; ++r) {
        c.setAbsolutePosition(linhas[r]);
        for (size_t j = 0; j < k; ++j) {
            QVariant v;
            switch (termos[j].calculo) {
            case Termo::Nenhum: v = c.Fields(colunas[j]).Value(); break;
            case Termo::OrdemReg:
                v = igual(origem, u"CNT BANC"_s) ? 0
                    : (igual(origem, u"FORNECEDOR"_s) && doMovimento(16))
                        || (igual(origem, u"CLIENTES"_s) && doMovimento(18))
                    ? 1
                    : 2;
                break;
            case Termo::TipoDoc: v = igual(tipo, u"X"_s) ? 0 : 1; break;
            case Termo::Doc: {
                v = c.Fields(igual(tipo, u"X"_s) ? dp : doc).Value();
                if (EhNulo(v))
                    v = QString();
                break;
            }
            }
            chaves[r * k + j] = ChaveDe(v, termos[j].vazioSeNulo, textos);
        }
    }
    std::vector<quint32> ordem(n);
    std::iota(ordem.begin(), ordem.end(), 0u);
    std::vector<qint64> ordinais(n * k);
    bool comOrdinais = true;
    for (size_t j = 0; j < k && comOrdinais; ++j)
        comOrdinais = Ordinais(chaves, k, j, textos, ordinais);
    // Rows alike in every key keep the order they came in.
    if (comOrdinais) {
        std::sort(ordem.begin(), ordem.end(), [&](quint32 a, quint32 b) {
            const qint64* x = &ordinais[a * k];
            const qint64* y = &ordinais[b * k];
            for (size_t j = 0; j < k; ++j)
                if (x[j] != y[j])
                    return termos[j].desc ? x[j] > y[j] : x[j] < y[j];
            return a < b;
        });
    } else {
        std::stable_sort(ordem.begin(), ordem.end(), [&](quint32 a, quint32 b) {
            for (size_t j = 0; j < k; ++j)
                if (const int d = Compara(chaves[a * k + j], chaves[b * k + j], textos))
                    return termos[j].desc ? d > 0 : d < 0;
            return false;
        });
    }
    std::vector<long> ordenadas(n);
    for (size_t r = 0; r < n; ++r)
        ordenadas[r] = linhas[ordem[r]];
    linhas.swap(ordenadas);
}

} // namespace

// Only the columns the writers read and the passes order by, and each
// account's first expense code read once, not per row.
QString ConsultaLinhas(const QString& tipoBanco, const QString& filtro, int passada)
{
    QString sql = u"SELECT COALESCE(CAST(V.CD_DESP_REC AS VARCHAR(20)),'') AS COD_VINC_ANT, M.CD_FILIAL, M.DT_MOV,"
                  " M.CD_MOVIMENTO, M.NR_DOC, M.NR_DP, M.TP_TRANSA, M.VLR_LANC, M.HIST, M.CNT_CONTABIL, M.ORIG_CONTA,"
                  " M.CNT_REDUZIDA, M.CD_CNT, M.CD_CNT_RED, M.CD_CNT_RED_DEBITO, M.VLR_CENTRO_CUSTO,"
                  " M.CNT_CENTRO_CUSTO, M.TIPO_LANCTO, M.CD_LANC"_s
        + ChaveMov(tipoBanco, u"M.ID_MOV"_s) + u", "_s + Passada + u" AS PASSADA FROM "_s + Mov(tipoBanco)
        + u" M LEFT JOIN (SELECT NR_CNT, TP_DESP_REC, MIN(CD_DESP_REC) AS CD_DESP_REC FROM GLB_DESP_REC"
          " GROUP BY NR_CNT, TP_DESP_REC) V ON V.NR_CNT = M.CNT_CONTABIL"
          " AND V.TP_DESP_REC = CASE WHEN M.TP_TRANSA = 'C' THEN 1 ELSE 0 END"
          " WHERE (M.CD_MOVIMENTO <> 18 OR (M.CD_MOVIMENTO = 18 AND M.TIPO_LANCTO IN ('X', 'T')))"_s
        + filtro;
    if (passada < 0)
        return sql;
    sql += u" AND "_s + CondicaoPassada[passada] + u" ORDER BY "_s;
    QStringList termos;
    for (const Termo& t : Ordem(tipoBanco, passada))
        termos << t.sql + (t.desc ? u" DESC"_s : QString());
    return sql + termos.join(u", "_s);
}

bool LeLinhas(const QString& tipoBanco, const QString& filtro, LinhasProsoft& l)
{
    const auto le = [&](ado::Recordset& rs, int passada) {
        const bool linhas = SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, ConsultaLinhas(tipoBanco, filtro, passada),
                                               0);
        if (rs.State() != ado::adStateOpen)
            return std::optional<bool>();
        return std::optional<bool>(linhas);
    };
    if (!OrdenaNaMemoria(tipoBanco)) {
        for (size_t p = 0; p < 3; ++p) {
            const std::optional<bool> linhas = le(l.rs[p], int(p));
            if (!linhas)
                return false;
            if (*linhas)
                for (long posicao = 1; posicao <= l.rs[p].RecordCount(); ++posicao)
                    l.passadas[p].push_back(posicao);
        }
        return true;
    }
    ado::Recordset todas;
    const std::optional<bool> linhas = le(todas, -1);
    if (!linhas)
        return false;
    for (ado::Recordset& rs : l.rs)
        rs = todas.Clone();
    if (!*linhas)
        return true;
    ado::Recordset c = todas.Clone();
    const int passada = c.IndiceCampo(u"PASSADA"_s);
    for (long posicao = 1; !c.Eof(); c.MoveNext(), ++posicao)
        l.passadas[size_t(std::clamp<qint64>(ParaInteiro(c.Fields(passada).Value()), 0, 2))].push_back(posicao);
    for (size_t p = 0; p < 3; ++p)
        Ordena(todas, l.passadas[p], Ordem(tipoBanco, int(p)));
    return true;
}

void GerarRegistrosDiversosProsoft(ado::Recordset& rs, const std::vector<long>& linhas,
                                   ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const bool reduzida = arquivo.entrada.contaReduzida;
    Consultas consultas(arquivo.consultas, linhas);
    // Kept from row to row: a record pairs a debit row with the credit values before it.
    QString debRed, debCompleta, debCentro, credRed, credIcms, credCofins, credPis, credCompleta, credCentro;
    CamposLinha c(rs);
    for (const long posicao : linhas) {
        rs.setAbsolutePosition(posicao);
        arquivo.Exporta(c);
        const int movimento = int(layouts::InteiroCampo(c[u"CD_MOVIMENTO"_s]));
        const bool estoque = movimento == 13 || movimento == 14;
        const QString contabil = Texto(c[u"CNT_CONTABIL"_s]);
        const QString origem = Texto(c[u"ORIG_CONTA"_s]);
        const QVariant filial = c[u"CD_FILIAL"_s];
        const QString vinculoAnt = Texto(c[u"COD_VINC_ANT"_s]);
        const bool debito = Texto(c[u"TP_TRANSA"_s]) == u"D"_s;
        const QVariant redDebito = c[u"CD_CNT_RED_DEBITO"_s];
        const auto vinculado = [&](bool lado) {
            std::optional<QVariant> v;
            if (estoque && !contabil.isEmpty())
                v = consultas.Vinculo(lado, filial, vinculoAnt);
            return Conta(v ? *v : redDebito);
        };
        const auto impostos = [&]() {
            const QString conta = Conta(c[u"CNT_REDUZIDA"_s]);
            if (origem == Icms)
                credIcms = conta;
            else if (origem == Cofins)
                credCofins = conta;
            else if (origem == Pis)
                credPis = conta;
            else
                return false;
            return true;
        };
        if (debito) {
            debRed = vinculado(true);
            // The full accounts only for full mode (a full account goes through the general formatter).
            debCompleta = reduzida ? QString() : Conta(contabil);
            debCentro = CentroCusto(c);
        } else {
            if (estoque) {
                credRed = vinculado(false);
                impostos();
            } else if (!impostos()) {
                credRed = Conta(c[u"CD_CNT_RED"_s]);
            }
            credCompleta = reduzida ? QString() : Conta(c[u"CD_CNT"_s]);
            credCentro = CentroCusto(c);
        }
        if (debito) {
            QString terceiro;
            if (origem == Estoque && estoque)
                terceiro = consultas.Terceiro(rs, movimento);
            Registro r;
            r.data = layouts::DataCampo(c[u"DT_MOV"_s]);
            r.contaDebito = reduzida ? debRed : debCompleta;
            r.terceiroDebito = movimento == 14 ? terceiro : QString();
            r.centroDebito = debCentro;
            if (reduzida)
                r.contaCredito = origem == Icms ? credIcms : origem == Cofins ? credCofins : origem == Pis ? credPis : credRed;
            else
                r.contaCredito = credCompleta;
            r.terceiroCredito = movimento == 13 ? terceiro : QString();
            r.centroCredito = credCentro;
            // Only the records need the amount and the cleaned history, not the credit rows before them.
            r.valor = Valor(c[u"VLR_LANC"_s]);
            r.historico = Historico(c[u"HIST"_s]);
            arquivo.Escreve(r);
            if (!arquivo.ContaGrande().isEmpty())
                return;
        }
        arquivo.andamento.Avanca();
    }
}

std::optional<QString> ContaQueNaoCabe(const LinhasProsoft& linhas, const QString& tipoBanco, const QString& filtro)
{
    // The full accounts of the rows the three passes read (CNT_CONTABIL is
    // the row's side: CD_CNT on a credit row), pass by pass in the general
    // movements' order, so that the one named is the one the passes meet first.
    // The general movements write at a debit row, its own account first, then
    // the credit account kept from the rows before it.
    QString credito;
    const auto confere = [&credito](const QVariant& contabil, const QVariant& transacao, bool geral) -> QString {
        const QString conta = Conta(contabil);
        if (geral && Texto(transacao) != u"D"_s) {
            credito = conta;
            return {};
        }
        if (conta.size() > 5)
            return conta;
        if (geral && credito.size() > 5)
            return credito;
        return {};
    };
    if (OrdenaNaMemoria(tipoBanco)) {
        ado::Recordset c = linhas.rs[0].Clone();
        const int contabil = c.IndiceCampo(u"CNT_CONTABIL"_s), transacao = c.IndiceCampo(u"TP_TRANSA"_s);
        for (size_t p = 0; p < 3; ++p) {
            std::vector<long> ordem = linhas.passadas[p];
            if (p > 0)
                Ordena(linhas.rs[p], ordem, Ordem(tipoBanco, 0));
            for (const long posicao : ordem) {
                c.setAbsolutePosition(posicao);
                if (QString conta = confere(c.Fields(contabil).Value(), c.Fields(transacao).Value(), p == 0);
                    !conta.isEmpty())
                    return conta;
            }
        }
        return QString();
    }
    // Where the engine sorts, it gives that order itself.
    const QString sql = u"SELECT M.CNT_CONTABIL, M.TP_TRANSA, "_s + Passada + u" AS PASSADA FROM "_s
        + Mov(tipoBanco) + u" M WHERE (M.CD_MOVIMENTO <> 18 OR M.TIPO_LANCTO IN ('X','T'))"_s + filtro
        + u" ORDER BY PASSADA, M.CD_FILIAL, M.DT_MOV, M.CD_MOVIMENTO, COALESCE(M.NR_DOC,''), M.VLR_LANC DESC,"
          " M.TP_TRANSA, M.CD_LANC"_s
        + ChaveMov(tipoBanco, u"M.ID_MOV"_s);
    ado::Recordset rs;
    const bool comLinhas = SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0);
    if (rs.State() != ado::adStateOpen)
        return std::nullopt;
    for (; comLinhas && !rs.Eof(); rs.MoveNext())
        if (QString conta = confere(rs.Fields(0).Value(), rs.Fields(1).Value(), ParaInteiro(rs.Fields(2).Value()) == 0);
            !conta.isEmpty())
            return conta;
    return QString();
}

} // namespace prosoft

ResultadoLayout GerarArquivoProsoft(const EntradaLayout& entrada)
{
    ResultadoLayout resultado;
    using namespace prosoft;
    const auto recusaConta = [](const QString& conta) {
        MsgInconsistencia(layout::MensagemNaoCabe(
            u"A conta contábil "_s + conta, 5, u"da conta do arquivo Prosoft"_s,
            u"Marque \"Gerar arquivo com Conta Reduzida, ignorar Conta Contábil\" para gerar o arquivo com as"
            " contas reduzidas."_s));
    };
    const QString& tipo = EstadoDoCore().TipoBanco;
    // The passes' rows read once, before any file is made.
    LinhasProsoft linhas;
    if (!LeLinhas(tipo, entrada.filtroValores, linhas))
        return resultado;
    // Full mode: an account that does not fit is refused before any file is made.
    if (!entrada.contaReduzida) {
        const std::optional<QString> conta = ContaQueNaoCabe(linhas, tipo, entrada.filtroValores);
        if (!conta)
            return resultado;
        if (!conta->isEmpty()) {
            recusaConta(*conta);
            return resultado;
        }
    }
    layout::ArquivoLayout arquivo;
    if (!arquivo.Abre(entrada.caminho))
        return resultado;
    ArquivoProsoft NumeroArquivoProsoft(entrada, arquivo);
    const auto termina = [&] {
        NumeroArquivoProsoft.andamento.Progresso(0);
        NumeroArquivoProsoft.Situacao(QString());
    };
    // A pass with rows: its writer; false when it met an account that does not fit.
    const auto passada = [&](size_t i, const QString& mensagem,
                             void (*escritor)(ado::Recordset&, const std::vector<long>&, ArquivoProsoft&)) {
        const std::vector<long>& l = linhas.passadas[i];
        if (l.empty())
            return true;
        ArquivoProsoft& a = NumeroArquivoProsoft;
        a.andamento.Progresso(0);
        a.Situacao(mensagem);
        a.andamento.Progresso(0, int(l.size()));
        a.NovaPassada();
        escritor(linhas.rs[i], l, a);
        a.andamento.Fim();
        return a.ContaGrande().isEmpty();
    };
    PassaPorCima(
        [&] {
            NumeroArquivoProsoft.andamento.Progresso(0);
            passada(0, u"Gerando registros diversos..."_s, GerarRegistrosDiversosProsoft)
                && passada(1, u"Gerando registros de pagamentos de fornecedor..."_s, GerarRegistrosPagamentoProsoft)
                && passada(2, u"Gerando registros de recebimento de duplicata Cliente..."_s,
                           GerarRegistrosRecebimentoProsoft);
            termina();
            if (const QString& conta = NumeroArquivoProsoft.ContaGrande(); !conta.isEmpty()) {
                recusaConta(conta);
                return;
            }
            // "Não" to a file that took the name meanwhile: no file of this run.
            if (!arquivo.Conclui())
                return;
            resultado.gerado = true;
            resultado.consultas = NumeroArquivoProsoft.consultas;
            MsgInformacao(MensagemComArquivo(u"Arquivo gerado com sucesso!"_s, arquivo.Caminho()));
        },
        [&] {
            termina();
            layout::MostraErro();
        });
    return resultado;
}

} // namespace kadrel
