// The ALTERDATA layout: quoted comma-separated lines; a document apportioned
// over cost centres goes out as one line per share of the apportionment views,
// unless the company key IGNORAR_CENTRO_CUSTO_EXP_CONTABIL switches cost
// centres off.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/grade_movimento.h"

#include "core/configuracao.h"
#include "core/dados.h"
#include "core/estado.h"
#include "platform/dialeto.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QHash>
#include <QSet>
#include <array>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using namespace layout::coluna;

// A key of whole numbers (branch, title, year...) as the statements compare them.
template <int N>
struct Chave {
    std::array<qint64, N> v;
    bool operator==(const Chave&) const = default;
};
template <int N>
size_t qHash(const Chave<N>& c, size_t semente = 0)
{
    return qHashRange(c.v.begin(), c.v.end(), semente);
}

// A grid value as the whole number a statement compares it with; a cell that
// holds none gives 0, which finds no share. `numerico` tells whether it held one.
qint64 Inteiro(const QString& texto, bool* numerico = nullptr)
{
    // Digits alone (nearly every cell) read without the general reader.
    if (!texto.isEmpty() && texto.size() <= 15
        && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        if (numerico)
            *numerico = true;
        return texto.toLongLong();
    }
    const bool n = EhNumerico(texto);
    if (numerico)
        *numerico = n;
    return n ? qint64(std::llround(ParaDouble(texto))) : 0;
}

QString Literal(const QString& texto)
{
    return QString::number(Inteiro(texto));
}

QString TextoCampo(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v); }

// An IN list's items at most this many a statement: SQL Server and Oracle
// refuse or crawl on lists of tens of thousands.
constexpr qsizetype ItensPorLista = 500;

// The distinct items, in the order first seen, in lists of at most
// ItensPorLista, each joined with commas.
QStringList Listas(const QList<qint64>& itens)
{
    QStringList listas;
    QSet<qint64> vistos;
    QString lista;
    qsizetype n = 0;
    for (const qint64 item : itens) {
        if (vistos.contains(item))
            continue;
        vistos.insert(item);
        if (n == ItensPorLista) {
            listas << lista;
            lista.clear();
            n = 0;
        }
        if (n++ > 0)
            lista += u',';
        lista += QString::number(item);
    }
    if (n > 0)
        listas << lista;
    return listas;
}

// A share of an apportionment as its statement reads it: value, cost centre, account.
struct Parte {
    QVariant valor, centro, conta;
};
using ListaPartes = QList<Parte>;

// Cents as DuasDecimais writes them (no sign, two decimals), without the general formatter.
QString Centavos(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    if (a >= 100000000000000)
        return layout::DuasDecimais(double(c) / 100.0);
    QString r = QString::number(a / 100);
    r += u',';
    r += QChar(u'0' + int(a % 100 / 10));
    r += QChar(u'0' + int(a % 10));
    return r;
}

// The shares' values as they go out: an apportionment that does not add up to
// the row (a title apportioned whole, paid in instalments) is spread over the
// row's value in its proportions, the cents left over on the last share, so
// that the shares of an entry always sum to it. A Null share stays empty.
QStringList Partes(const ListaPartes& partes, const QString& valorLinha)
{
    QList<std::optional<qint64>> centavos;
    qint64 soma = 0;
    for (const Parte& p : partes) {
        const QVariant& v = p.valor;
        if (EhNulo(v) || EhVazio(v)) {
            centavos << std::nullopt;
            continue;
        }
        centavos << qint64(std::llround(ParaDouble(v) * 100));
        soma += *centavos.last();
    }
    const qint64 linha = std::llround(std::abs(valorLinha.trimmed().isEmpty() ? 0.0 : ParaDouble(valorLinha)) * 100);
    if (soma > 0 && linha > 0 && soma != linha) {
        qint64 resto = linha;
        int ultimo = -1;
        for (int i = 0; i < centavos.size(); ++i)
            if (centavos[i]) {
                const qint64 parte = qint64(std::llround(double(*centavos[i]) * double(linha) / double(soma)));
                centavos[i] = parte;
                resto -= parte;
                ultimo = i;
            }
        *centavos[ultimo] += resto;
    }
    QStringList r;
    for (const auto& c : centavos)
        r << (c ? Centavos(*c) : QString());
    return r;
}

// A key column read back as the whole number a row's statement compares it
// with; none for a Null or a value no such literal equals.
std::optional<qint64> ParteChave(const QVariant& v)
{
    if (EhNulo(v) || EhVazio(v) || !EhNumerico(v))
        return std::nullopt;
    const double d = ParaDouble(v);
    if (d != std::round(d))
        return std::nullopt;
    return qint64(d);
}

// The first N columns of a row from `inicio` as a key; none when one is no whole number.
template <int N>
std::optional<Chave<N>> ChaveDe(ado::Recordset& rs, int inicio)
{
    Chave<N> chave;
    for (int c = 0; c < N; ++c) {
        const auto parte = ParteChave(rs.Fields(inicio + c).Value());
        if (!parte)
            return std::nullopt;
        chave.v[c] = *parte;
    }
    return chave;
}

// Internal code and instalment marker of the apportioned rows, by entry code.
struct CodigosRateio {
    QString codInterno, parcelado;
};

// The payables' shares: each cost centre with its own share (the account's
// whole value on every centre of the account counted the title once per centre).
const QString ColunasRateioPagar = u"COALESCE(V2.VLR_RAT_CENTRO_CUSTO, V.VLR_RAT_DESP) AS VLR_RAT,"
                                   " COALESCE(V2.CD_CENTRO_CTB_REDU,0) AS CD_CENTRO_CTB_REDU,"
                                   " V.CD_CNT_CTB_RED"_s;
const QString OrigemRateioPagar =
    u" FROM V_PG_DESP_RAT_CONTAS_PAGAR_CONTABIL V"
    " LEFT JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V2 ON V.CD_EMP = V2.CD_EMP"
    " AND V.CD_FILIAL = V2.CD_FILIAL AND V.DT_CAD = V2.DT_CAD AND V.CD_DESP_REC = V2.CD_DESP_REC"
    " AND V.NR_NF = V2.NR_NF AND V.CD_FORN = V2.CD_FORN AND CAST(V.NR_DP AS BIGINT) = CAST(V2.NR_DP AS BIGINT) % 10000000"_s;

// The shares of a title of the movement's own internal code, and of a bank entry's expense.
const QString ColunasRateioInterno = u"V.VLR_RAT_CENTRO_CUSTO AS VLR_RAT, V.CD_CENTRO_CTB_REDU, V.CD_CNT_CTB_RED"_s;
const QString OrigemRateioInterno =
    u" FROM CTB_EXP_MOV"
    " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V ON V.CD_EMP = CTB_EXP_MOV.CD_EMP"
    " AND V.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL AND V.CD_PG_CRED = CTB_EXP_MOV.COD_INTERNO"_s;
const QString ColunasRateioBancario = u"V.VLR_DESP AS VLR_RAT, V.CD_CENTRO_CTB_REDU, V.CD_CNT_CTB_RED"_s;
const QString OrigemRateioBancario =
    u" FROM CTB_EXP_MOV"
    " INNER JOIN CTB_EXP_MOV_CENTRO_CUSTO ON CTB_EXP_MOV_CENTRO_CUSTO.CD_LANC = CTB_EXP_MOV.CD_LANC"
    " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_BANCARIO_CONTABIL V"
    " ON V.CD_CENTRO_CTB = CTB_EXP_MOV_CENTRO_CUSTO.CD_CENTRO_CTB AND V.CD_BC_LANC = CTB_EXP_MOV.CD_BC_LANC"_s;

QString ConsultaRateioPagar(const layout::LinhaGrade& l)
{
    return u"SELECT DISTINCT "_s + ColunasRateioPagar + OrigemRateioPagar + u" WHERE V.CD_FILIAL = "_s
        + Literal(l[Filial]) + u" AND V.NR_DP = "_s + Literal(l[Controle].right(7)) + u" AND V.ANO = "_s
        + Literal(l[Ano]) + u" ORDER BY 3, 2, 1"_s;
}

QString ConsultaRateioInterno(const layout::LinhaGrade& l, const QString& codInterno)
{
    return u"SELECT "_s + ColunasRateioInterno + OrigemRateioInterno + u" WHERE CTB_EXP_MOV.COD_INTERNO = "_s
        + Literal(codInterno) + u" AND CTB_EXP_MOV.CD_LANC = "_s + Literal(l[Lancamento]) + RateadaMovimento
        + u" AND V.PARC = 1 UNION ALL SELECT "_s + ColunasRateioBancario + OrigemRateioBancario
        + u" WHERE CTB_EXP_MOV.CD_LANC = "_s + Literal(l[Lancamento]) + RateadaMovimento
        + u" AND CTB_EXP_MOV.CD_BC_LANC = "_s + Literal(l[LancamentoBanco]) + u" ORDER BY 3, 2, 1"_s;
}

// The shares a row's own statement reads.
ListaPartes LePartes(const QString& sql)
{
    ListaPartes r;
    ado::Recordset rs;
    if (SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            r.append({rs.Fields(u"VLR_RAT"_s).Value(), rs.Fields(u"CD_CENTRO_CTB_REDU"_s).Value(),
                      rs.Fields(u"CD_CNT_CTB_RED"_s).Value()});
    return r;
}

// "ORDER BY 3, 2, 1" of the shares: account, centre, value, numbers by value,
// Null first but on the engines that put it last.
bool AntesNaOrdem(const Parte& a, const Parte& b, bool nuloPorUltimo)
{
    const auto compara = [nuloPorUltimo](const QVariant& x, const QVariant& y) {
        const bool nx = EhNulo(x) || EhVazio(x), ny = EhNulo(y) || EhVazio(y);
        if (nx || ny)
            return nx == ny ? 0 : (nx != nuloPorUltimo ? -1 : 1);
        const bool vx = EhNumerico(x), vy = EhNumerico(y);
        if (vx && vy) {
            const double dx = ParaDouble(x), dy = ParaDouble(y);
            return dx < dy ? -1 : (dx > dy ? 1 : 0);
        }
        if (vx != vy)
            return vx ? -1 : 1; // numbers before texts
        return TextoPadrao(x).compare(TextoPadrao(y));
    };
    if (const int c = compara(a.conta, b.conta))
        return c < 0;
    if (const int c = compara(a.centro, b.centro))
        return c < 0;
    return compara(a.valor, b.valor) < 0;
}

// The shares of every apportioned row of the run, read by one statement per
// kind and list of keys (ItensPorLista) and kept by what a row's own
// statement selects them by: the payables' by branch, title and year (in
// their order), the internal codes' by entry and code, the bank entries' by
// entry and bank entry. A statement per row read the apportionment views again
// for every row. The movement's rows of the run's entries, read once, give
// the internal codes and instalment markers as well.
class RateiosDaExecucao {
public:
    // False when a statement failed (its error shown): the rows read their own.
    bool Le(const LinhasLayout& linhas, QHash<qint64, CodigosRateio>& codigos)
    {
        QList<qint64> filiais, anos, lancamentos, numericos;
        for (int i = 0; i < linhas.Quantidade(); ++i) {
            if (linhas.Celula(i, Rateio) != u"Sim"_s || linhas.Celula(i, Filial).isEmpty())
                continue;
            filiais << Inteiro(linhas.Celula(i, Filial));
            anos << Inteiro(linhas.Celula(i, Ano));
            bool numerico = false;
            lancamentos << Inteiro(linhas.Celula(i, Lancamento), &numerico);
            if (numerico)
                numericos << lancamentos.last();
        }
        if (lancamentos.isEmpty())
            return true;
        // The codes come from the entries that are numbers; an entry that is
        // none reads as 0, whose rows give the internal codes' shares alone.
        QHash<qint64, CodigosRateio> lidos;
        bool codigosLidos = true;
        if (!leMovimento(Listas(numericos), &lidos, codigosLidos)
            || (!numericos.contains(0) && lancamentos.contains(0) && !leMovimento({u"0"_s}, nullptr, codigosLidos)))
            return false;
        // A list that found no row, or no instalment, left the codes unread.
        if (codigosLidos)
            codigos = lidos;
        // Every key's rows come from the one statement whose lists hold its parts,
        // in the order of that statement: the shares are the same however the
        // lists are cut. The payables' view is grouped, and an engine groups it
        // again for each statement: its shares are read by branch and year
        // alone (a few items), the run's titles taking theirs from them.
        const QStringList listasAnos = Listas(anos);
        for (const QString& listaFiliais : Listas(filiais))
            for (const QString& listaAnos : listasAnos)
                if (!le(u"SELECT DISTINCT V.CD_FILIAL AS CHAVE_1, V.NR_DP AS CHAVE_2, V.ANO AS CHAVE_3, "_s
                            + ColunasRateioPagar + OrigemRateioPagar + u" WHERE V.CD_FILIAL IN ("_s + listaFiliais
                            + u") AND V.ANO IN ("_s + listaAnos + u") ORDER BY 1, 2, 3, 6, 5, 4"_s,
                        pagar_))
                    return false;
        for (const QString& lista : Listas(lancamentos))
            if (!le(u"SELECT CTB_EXP_MOV.CD_LANC AS CHAVE_1, CTB_EXP_MOV.CD_BC_LANC AS CHAVE_2, "_s
                        + ColunasRateioBancario + OrigemRateioBancario + u" WHERE CTB_EXP_MOV.CD_LANC IN ("_s + lista
                        + u')' + RateadaMovimento,
                    bancarios_))
                return false;
        return true;
    }

    ListaPartes Pagar(const layout::LinhaGrade& l) const
    {
        return pagar_.value({Inteiro(l[Filial]), Inteiro(l[Controle].right(7)), Inteiro(l[Ano])});
    }

    ListaPartes Interno(const layout::LinhaGrade& l, const QString& codInterno) const
    {
        const qint64 lancamento = Inteiro(l[Lancamento]);
        ListaPartes r = internos_.value({lancamento, Inteiro(codInterno)});
        r += bancarios_.value({lancamento, Inteiro(l[LancamentoBanco])});
        const dialeto::Motor motor = dialeto::MotorDe(EstadoDoCore().TipoBanco);
        const bool nuloPorUltimo = motor == dialeto::Motor::PostgreSQL || motor == dialeto::Motor::Oracle;
        std::stable_sort(r.begin(), r.end(),
                         [nuloPorUltimo](const Parte& a, const Parte& b) { return AntesNaOrdem(a, b, nuloPorUltimo); });
        return r;
    }

private:
    // The movement's rows of the entries, a list of entries at a time (each
    // entry's rows are all in the list of its code): by entry, its internal
    // code and its titles' most instalments; the titles' shares of the
    // apportioned rows' internal codes, joined here, not by the engine (it read
    // the shares' view again for each row).
    bool leMovimento(const QStringList& listas, QHash<qint64, CodigosRateio>* codigos, bool& codigosLidos)
    {
        struct Movimento {
            qint64 lancamento;
            QString codInterno;
            std::optional<Chave<4>> titulo; // company, branch, year and title's number
        };
        QList<Movimento> movimento;
        QList<qint64> filiais, anos, codigosInternos;
        // By company, branch and internal code: the entry and code of each apportioned row.
        QHash<Chave<3>, QList<Chave<2>>> internos;
        for (const QString& lista : listas) {
            ado::Recordset rs;
            // The movement writes the title's number after the year's two digits.
            if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1,
                                    u"SELECT CTB_EXP_MOV.CD_LANC, CTB_EXP_MOV.COD_INTERNO, CTB_EXP_MOV.CD_EMP,"
                                    " CTB_EXP_MOV.CD_FILIAL, CTB_EXP_MOV.ANO, CTB_EXP_MOV.NR_DP % 1000000,"
                                    " CTB_EXP_MOV.RATEIO_CENTRO_CUSTO FROM CTB_EXP_MOV WHERE CTB_EXP_MOV.CD_LANC IN ("_s
                                        + lista + u')',
                                    0)) {
                if (rs.State() != ado::adStateOpen)
                    return false;
                if (codigos)
                    codigosLidos = false;
                continue;
            }
            for (; !rs.Eof(); rs.MoveNext()) {
                const auto lancamento = ParteChave(rs.Fields(0).Value());
                if (!lancamento)
                    continue;
                if (ParteChave(rs.Fields(6).Value()) == 1) {
                    const auto codigo = ParteChave(rs.Fields(1).Value());
                    const auto empresa = ParteChave(rs.Fields(2).Value());
                    const auto filial = ParteChave(rs.Fields(3).Value());
                    if (codigo && empresa && filial) {
                        internos[{{*empresa, *filial, *codigo}}] << Chave<2>{{*lancamento, *codigo}};
                        codigosInternos << *codigo;
                    }
                }
                if (!codigos)
                    continue;
                const auto titulo = ChaveDe<4>(rs, 2);
                movimento.append({*lancamento, TextoCampo(rs.Fields(1).Value()), titulo});
                if (titulo) {
                    filiais << titulo->v[1];
                    anos << titulo->v[2];
                }
            }
        }
        // A title paid in instalments: its number of instalments, read by branch and
        // year (the view is grouped, and grouped again for each statement).
        QHash<Chave<4>, qint64> parcelas;
        const QStringList listasAnos = Listas(anos);
        for (const QString& listaFiliais : Listas(filiais))
            for (const QString& listaAnos : listasAnos) {
                if (!codigosLidos)
                    break;
                ado::Recordset rs;
                if (!SelecionaRegistros(
                        rs, {}, {}, {}, {}, -1, -1,
                        u"SELECT P.CD_EMP, P.CD_FILIAL, P.ANO, P.NR_DP, P.QT_PARC FROM V_PG_CRED_NR_PARC P"
                        " WHERE P.QT_PARC > 1 AND P.CD_FILIAL IN ("_s
                            + listaFiliais + u") AND P.ANO IN ("_s + listaAnos + u')',
                        0)) {
                    codigosLidos = false;
                    break;
                }
                for (; !rs.Eof(); rs.MoveNext())
                    if (const auto titulo = ChaveDe<4>(rs, 0))
                        parcelas.insert(*titulo, qint64(ParaDouble(rs.Fields(4).Value())));
            }
        // By entry, its greatest internal code and that code's most instalments
        // of its titles (0 for none).
        struct Maior {
            QString codInterno;
            qint64 parcelas = 0;
        };
        QHash<qint64, Maior> maiores;
        for (const Movimento& m : movimento) {
            const qint64 p = m.titulo ? parcelas.value(*m.titulo, 0) : 0;
            const auto it = maiores.find(m.lancamento);
            if (it == maiores.end())
                maiores.insert(m.lancamento, {m.codInterno, std::max<qint64>(0, p)});
            else if (m.codInterno > it->codInterno)
                *it = {m.codInterno, std::max<qint64>(0, p)};
            else if (m.codInterno == it->codInterno)
                it->parcelas = std::max(it->parcelas, p);
        }

        QHash<Chave<3>, ListaPartes> titulos;
        for (const QString& lista : Listas(codigosInternos))
            if (!le(u"SELECT V.CD_EMP AS CHAVE_1, V.CD_FILIAL AS CHAVE_2, V.CD_PG_CRED AS CHAVE_3, "_s
                        + ColunasRateioInterno
                        + u" FROM V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V WHERE V.PARC = 1 AND V.CD_PG_CRED IN ("_s
                        + lista + u')',
                    titulos))
                return false;
        // A row of the movement takes its title's shares once for each of its rows.
        for (auto t = titulos.cbegin(); t != titulos.cend(); ++t)
            for (const Chave<2>& linha : internos.value(t.key()))
                internos_[linha] += t.value();
        if (codigos)
            for (auto m = maiores.cbegin(); m != maiores.cend(); ++m)
                codigos->insert(m.key(), {m->codInterno, QString::number(m->parcelas)});
        return true;
    }

    // The rows of `sql`, its first N columns the key, then value, centre and account.
    template <int N>
    static bool le(const QString& sql, QHash<Chave<N>, ListaPartes>& partes)
    {
        ado::Recordset rs;
        if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
            return rs.State() == ado::adStateOpen;
        for (; !rs.Eof(); rs.MoveNext())
            if (const auto chave = ChaveDe<N>(rs, 0))
                partes[*chave].append({rs.Fields(N).Value(), rs.Fields(N + 1).Value(), rs.Fields(N + 2).Value()});
        return true;
    }

    QHash<Chave<3>, ListaPartes> pagar_;
    QHash<Chave<2>, ListaPartes> internos_, bancarios_;
};

// What makes an apportioned document one: its branch, day, kind and document.
struct DocumentoRateado {
    QString filial, dia, movimento, documento;
    bool Igual(const DocumentoRateado& o) const
    {
        // Compared as the four joined by tabs: part by part when no tab can shift them.
        const auto semTab = [](const DocumentoRateado& d) {
            return !d.filial.contains(u'\t') && !d.dia.contains(u'\t') && !d.movimento.contains(u'\t');
        };
        if (semTab(*this) && semTab(o))
            return documento == o.documento && dia == o.dia && filial == o.filial && movimento == o.movimento;
        return texto() == o.texto();
    }
    QString texto() const { return filial + u'\t' + dia + u'\t' + movimento + u'\t' + documento; }
};

class EscritorAlterdata : public layout::EscritorGrade {
public:
    EscritorAlterdata(const EntradaLayout& entrada, bool centros) : entrada_(entrada), centros_(centros) {}

    void Cabecalho(layout::ArquivoLayout&) override
    {
        if (centros_)
            rateiosLidos_ = rateios_.Le(*entrada_.linhas, codigos_);
    }

    bool ExportaData() const override { return false; }

    bool SemConta(const layout::LinhaGrade& l) const override
    {
        const QString reduzida = l.linha == linha_ ? reduzida_ : l[Reduzida];
        // An account of digits alone is zero when every digit is: read without Val's general reader.
        if (!reduzida.isEmpty()
            && std::all_of(reduzida.begin(), reduzida.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
            return std::all_of(reduzida.begin(), reduzida.end(), [](QChar c) { return c == u'0'; });
        return reduzida.isEmpty() || ValorNumerico(reduzida) == 0;
    }

    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = CortaWindows1252(layout::Limpa(QString(l[Historico]).replace(u'/', u' ')), 120);
        valor = layout::DuasDecimais(l[Valor]);
        // Each cell read once a row: a grid cell is made anew at each read.
        linha_ = l.linha;
        reduzida_ = l[Reduzida];
        const QString controle = l[Controle];
        documentoCelula_ = l[Documento];
        if (!controle.isEmpty() && controle != u"0"_s)
            documento_ = controle;
        else if (!documentoCelula_.isEmpty() && documentoCelula_ != u"0"_s)
            documento_ = documentoCelula_;
        else if (layout::Positivo(l[LancamentoBanco]))
            documento_ = l[LancamentoBanco];
        else
            documento_ = u"Nr. Doc. Não encontrado"_s;
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        const bool cache = l.linha == linha_;
        const QString transacao = l[Transacao];
        const QString conta = entrada_.contaReduzida ? (cache ? reduzida_ : l[Reduzida]) : l[Conta];
        const bool temCentro = layout::Positivo(l[ValorCentro]);
        const bool debito = transacao == u"D"_s, credito = transacao == u"C"_s;
        const QString contaCredito = credito ? conta : QString();
        // The rows come by day: the last row's date is written as it was.
        const QString dia = l[Data];
        if (dia != ultimoDia_) {
            ultimaData_ = layout::Data(dia, u"dd/mm/yyyy"_s);
            ultimoDia_ = dia;
        }
        const QString& data = ultimaData_;

        // An apportioned document is one of a branch, day and kind (its parts
        // read only where they are compared or kept).
        const bool rateada = centros_ && l[Rateio] == u"Sim"_s;
        DocumentoRateado documento;
        if (haRateado_ || rateada)
            documento = {l[Filial], dia, l[CodMovimento], cache ? documentoCelula_ : l[Documento]};
        if (haRateado_ && documento.Igual(ultimoRateado_))
            return;   // its value went out in the credit row's shares
        if (rateada) {
            const CodigosRateio cod = codigos_.value(Inteiro(l[Lancamento]));
            const QString codInterno = l[CodInterno].isEmpty() ? cod.codInterno : l[CodInterno];
            const QString parcelado = l[Parcelado].isEmpty() ? cod.parcelado : l[Parcelado];
            const bool pagar = EhNumerico(parcelado) && ParaDouble(parcelado) != 0;
            const ListaPartes partes = rateiosLidos_
                ? (pagar ? rateios_.Pagar(l) : rateios_.Interno(l, codInterno))
                : LePartes(pagar ? ConsultaRateioPagar(l) : ConsultaRateioInterno(l, codInterno));
            if (!partes.isEmpty()) {
                const QStringList valores = Partes(partes, l[Valor]);
                for (int i = 0; i < partes.size(); ++i)
                    escreve(arquivo,
                            {QStringView(), TextoCampo(partes[i].conta), contaCredito, data, valores[i],
                             TextoCampo(partes[i].centro), QStringView(), QStringView(), historico, documento_});
                // A credit row's shares carry its credit account: the entry's
                // debit rows after it went out in them. A debit row's shares are
                // its own value only.
                haRateado_ = credito;
                ultimoRateado_ = documento;
                return;
            }
        }
        const QString& debitoConta = debito ? conta : QString();
        if (!centros_) {
            escreve(arquivo,
                    {QStringView(), debitoConta, contaCredito, data, valor, QStringView(), historico, documento_});
            return;
        }
        QString centro;
        if (temCentro && (debito || credito)) {
            centro = entrada_.contaReduzida ? l[CentroReduzido] : l[ContaCentro];
            if (centro == u"0"_s)
                centro.clear();
        }
        escreve(arquivo,
                {QStringView(), debitoConta, contaCredito, data, valor, debito ? centro : QString(),
                 credito ? centro : QString(), QStringView(), historico, documento_});
    }

private:
    // A line of quoted fields: a comma stays and a quote is doubled; a control
    // character would break the line.
    void escreve(layout::ArquivoLayout& arquivo, std::initializer_list<QStringView> campos)
    {
        linhaTexto_.resize(0);
        bool primeiro = true;
        for (const QStringView c : campos) {
            if (!primeiro)
                linhaTexto_ += u',';
            primeiro = false;
            linhaTexto_ += u'"';
            // A clean field without quotes, and where nothing composes (nearly every one), goes in as it is.
            if (std::any_of(c.begin(), c.end(),
                            [](QChar x) { return x == u'"' || x.unicode() >= 0x300 || EhControle(x.unicode()); }))
                linhaTexto_ += CampoWindows1252(c.toString()).replace(u'"', u"\"\""_s);
            else
                linhaTexto_ += c;
            linhaTexto_ += u'"';
        }
        arquivo.Linha(linhaTexto_);
    }

    const EntradaLayout& entrada_;
    bool centros_;
    QHash<qint64, CodigosRateio> codigos_;
    RateiosDaExecucao rateios_;
    bool rateiosLidos_ = false;
    QString documento_;
    DocumentoRateado ultimoRateado_;
    bool haRateado_ = false;
    std::optional<QString> ultimoDia_;   // the last row's date cell and what it wrote
    QString ultimaData_;
    // The cells Prepara read of its row, for the calls that follow on it.
    int linha_ = -1;
    QString reduzida_, documentoCelula_;
    QString linhaTexto_;
};

} // namespace

ResultadoLayout GerarArquivoAlterdata(const EntradaLayout& entrada)
{
    const QString chave = BuscaParametro(u"CTB_EXP_LANCTO_CONT"_s, u"IGNORAR_CENTRO_CUSTO_EXP_CONTABIL"_s, 0);
    EscritorAlterdata escritor(entrada, !(EhNumerico(chave) && ParaDouble(chave) != 0));
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
