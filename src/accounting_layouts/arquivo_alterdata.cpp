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
#include <algorithm>
#include <cmath>
#include <optional>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

using namespace layout::coluna;

QString Campos(const QStringList& campos)
{
    QString linha;
    linha.reserve(256);
    for (const QString& c : campos) {
        if (!linha.isEmpty())
            linha += u',';
        // Quoted: a comma stays and a quote is doubled; a control character would break the line.
        linha += u'"';
        linha += c.contains(u'"') ? CampoLimpo(c).replace(u'"', u"\"\""_s) : CampoLimpo(c);
        linha += u'"';
    }
    return linha;
}

// A grid value as a whole-number literal; a cell that holds none gives 0,
// which finds no share.
QString Inteiro(const QString& texto)
{
    // Digits alone (nearly every cell) read without the general reader.
    if (!texto.isEmpty() && texto.size() <= 15
        && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString::number(texto.toLongLong());
    return EhNumerico(texto) ? QString::number(qint64(std::llround(ParaDouble(texto)))) : u"0"_s;
}

QString TextoCampo(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v); }

// An IN list's items at most this many a statement: SQL Server and Oracle
// refuse or crawl on lists of tens of thousands.
constexpr qsizetype ItensPorLista = 500;

// The items in lists of at most ItensPorLista, each joined with commas.
QStringList Listas(const QStringList& itens)
{
    QStringList listas;
    for (qsizetype i = 0; i < itens.size(); i += ItensPorLista)
        listas << itens.mid(i, ItensPorLista).join(u',');
    return listas;
}

// A share of an apportionment as its statement reads it: value, cost centre, account.
struct Parte {
    QVariant valor, centro, conta;
};
using ListaPartes = QList<Parte>;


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
        r << (c ? layout::DuasDecimais(double(*c) / 100.0) : QString());
    return r;
}

// A key column read back as the whole-number literal a row's statement
// compares it with; none for a Null or a value no such literal equals.
std::optional<QString> ParteChave(const QVariant& v)
{
    if (EhNulo(v) || EhVazio(v) || !EhNumerico(v))
        return std::nullopt;
    const double d = ParaDouble(v);
    if (d != std::round(d))
        return std::nullopt;
    return QString::number(qint64(d));
}

// Internal code and instalment marker of the apportioned rows, by entry code:
// the movement's rows a list of entries (ItensPorLista) at a time, the
// titles' instalments by branch and year, joined here.
struct CodigosRateio {
    QString codInterno, parcelado;
};

QHash<QString, CodigosRateio> LeCodigosRateio(const LinhasLayout& linhas)
{
    QHash<QString, CodigosRateio> codigos;
    QStringList lancamentos;
    for (int i = 0; i < linhas.Quantidade(); ++i)
        if (!linhas.Celula(i, Filial).isEmpty() && linhas.Celula(i, Rateio) == u"Sim"_s
            && EhNumerico(linhas.Celula(i, Lancamento)))
            lancamentos << Inteiro(linhas.Celula(i, Lancamento));
    if (lancamentos.isEmpty())
        return codigos;
    lancamentos.removeDuplicates();
    // The movement's rows of the entries, a list of entries at a time: each
    // entry's rows are all in the list of its code.
    struct Movimento {
        QString lancamento, codInterno, titulo; // titulo: company, branch, year and title's number
    };
    QList<Movimento> movimento;
    QStringList filiais, anos;
    for (const QString& lista : Listas(lancamentos)) {
        ado::Recordset rs;
        // The movement writes the title's number after the year's two digits.
        if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1,
                                u"SELECT E.CD_LANC, E.COD_INTERNO, E.CD_EMP, E.CD_FILIAL, E.ANO, E.NR_DP % 1000000"
                                " FROM CTB_EXP_MOV E WHERE E.CD_LANC IN ("_s
                                    + lista + u')',
                                0))
            return codigos;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList titulo;
            for (int c = 2; c < 6; ++c)
                if (const auto parte = ParteChave(rs.Fields(c).Value()))
                    titulo << *parte;
            movimento.append({TextoCampo(rs.Fields(0).Value()), TextoCampo(rs.Fields(1).Value()),
                              titulo.size() == 4 ? titulo.join(u'\t') : QString()});
            if (titulo.size() == 4) {
                filiais << titulo[1];
                anos << titulo[2];
            }
        }
    }
    // A title paid in instalments: its number of instalments, read by branch and
    // year (the view is grouped, and grouped again for each statement).
    filiais.removeDuplicates();
    anos.removeDuplicates();
    QHash<QString, qint64> parcelas;
    for (const QString& listaFiliais : Listas(filiais))
        for (const QString& listaAnos : Listas(anos)) {
            ado::Recordset rs;
            if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1,
                                    u"SELECT P.CD_EMP, P.CD_FILIAL, P.ANO, P.NR_DP, P.QT_PARC FROM V_PG_CRED_NR_PARC P"
                                    " WHERE P.QT_PARC > 1 AND P.CD_FILIAL IN ("_s
                                        + listaFiliais + u") AND P.ANO IN ("_s + listaAnos + u')',
                                    0))
                return codigos;
            for (; !rs.Eof(); rs.MoveNext()) {
                QStringList titulo;
                for (int c = 0; c < 4; ++c)
                    if (const auto parte = ParteChave(rs.Fields(c).Value()))
                        titulo << *parte;
                if (titulo.size() == 4)
                    parcelas.insert(titulo.join(u'\t'), qint64(ParaDouble(rs.Fields(4).Value())));
            }
        }
    // By entry and internal code, the most instalments of its titles (0 for none);
    // an entry of several codes keeps its greatest.
    std::stable_sort(movimento.begin(), movimento.end(), [](const Movimento& a, const Movimento& b) {
        return a.lancamento != b.lancamento ? a.lancamento < b.lancamento : a.codInterno < b.codInterno;
    });
    QHash<QString, qint64> maiores;
    for (const Movimento& m : movimento) {
        qint64& maior = maiores[m.lancamento + u'\t' + m.codInterno];
        maior = std::max(maior, parcelas.value(m.titulo, 0));
    }
    for (const Movimento& m : movimento)
        codigos.insert(m.lancamento,
                       {m.codInterno, QString::number(maiores.value(m.lancamento + u'\t' + m.codInterno))});
    return codigos;
}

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
        + Inteiro(l[Filial]) + u" AND V.NR_DP = "_s + Inteiro(l[Controle].right(7)) + u" AND V.ANO = "_s
        + Inteiro(l[Ano]) + u" ORDER BY 3, 2, 1"_s;
}

QString ConsultaRateioInterno(const layout::LinhaGrade& l, const QString& codInterno)
{
    return u"SELECT "_s + ColunasRateioInterno + OrigemRateioInterno + u" WHERE CTB_EXP_MOV.COD_INTERNO = "_s
        + Inteiro(codInterno) + u" AND CTB_EXP_MOV.CD_LANC = "_s + Inteiro(l[Lancamento]) + RateadaMovimento
        + u" AND V.PARC = 1 UNION ALL SELECT "_s + ColunasRateioBancario + OrigemRateioBancario
        + u" WHERE CTB_EXP_MOV.CD_LANC = "_s + Inteiro(l[Lancamento]) + RateadaMovimento
        + u" AND CTB_EXP_MOV.CD_BC_LANC = "_s + Inteiro(l[LancamentoBanco]) + u" ORDER BY 3, 2, 1"_s;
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
// their order), the internal codes' by entry
// and code, the bank entries' by entry and bank entry. A statement per row
// read the apportionment views again for every row.
class RateiosDaExecucao {
public:
    // False when a statement failed (its error shown): the rows read their own.
    bool Le(const LinhasLayout& linhas)
    {
        QStringList filiais, anos, lancamentos;
        for (int i = 0; i < linhas.Quantidade(); ++i) {
            if (linhas.Celula(i, Filial).isEmpty() || linhas.Celula(i, Rateio) != u"Sim"_s)
                continue;
            filiais << Inteiro(linhas.Celula(i, Filial));
            anos << Inteiro(linhas.Celula(i, Ano));
            lancamentos << Inteiro(linhas.Celula(i, Lancamento));
        }
        if (lancamentos.isEmpty())
            return true;
        for (QStringList* l : {&filiais, &anos, &lancamentos})
            l->removeDuplicates();
        // Every key's rows come from the one statement whose lists hold its parts,
        // in the order of that statement: the shares are the same however the
        // lists are cut. The payables' view is grouped, and an engine groups it
        // again for each statement: its shares are read by branch and year
        // alone (a few items), the run's titles taking theirs from them.
        for (const QString& listaFiliais : Listas(filiais))
            for (const QString& listaAnos : Listas(anos))
                if (!le(u"SELECT DISTINCT V.CD_FILIAL AS CHAVE_1, V.NR_DP AS CHAVE_2, V.ANO AS CHAVE_3, "_s
                            + ColunasRateioPagar + OrigemRateioPagar + u" WHERE V.CD_FILIAL IN ("_s + listaFiliais
                            + u") AND V.ANO IN ("_s + listaAnos + u") ORDER BY 1, 2, 3, 6, 5, 4"_s,
                        3, pagar_))
                    return false;
        for (const QString& lista : Listas(lancamentos)) {
            const QString doLancamento = u" WHERE CTB_EXP_MOV.CD_LANC IN ("_s + lista + u')' + RateadaMovimento;
            if (!leInternos(doLancamento)
                || !le(u"SELECT CTB_EXP_MOV.CD_LANC AS CHAVE_1, CTB_EXP_MOV.CD_BC_LANC AS CHAVE_2, "_s
                           + ColunasRateioBancario + OrigemRateioBancario + doLancamento,
                       2, bancarios_))
                return false;
        }
        return true;
    }

    ListaPartes Pagar(const layout::LinhaGrade& l) const
    {
        return pagar_.value(Inteiro(l[Filial]) + u'\t' + Inteiro(l[Controle].right(7)) + u'\t' + Inteiro(l[Ano]));
    }

    ListaPartes Interno(const layout::LinhaGrade& l, const QString& codInterno) const
    {
        const QString lancamento = Inteiro(l[Lancamento]);
        ListaPartes r = internos_.value(lancamento + u'\t' + Inteiro(codInterno));
        r += bancarios_.value(lancamento + u'\t' + Inteiro(l[LancamentoBanco]));
        const dialeto::Motor motor = dialeto::MotorDe(EstadoDoCore().TipoBanco);
        const bool nuloPorUltimo = motor == dialeto::Motor::PostgreSQL || motor == dialeto::Motor::Oracle;
        std::stable_sort(r.begin(), r.end(),
                         [nuloPorUltimo](const Parte& a, const Parte& b) { return AntesNaOrdem(a, b, nuloPorUltimo); });
        return r;
    }

private:
    // The movement's rows joined to the titles' shares of their internal code
    // here, not by the engine: it read the shares' view again for each row.
    bool leInternos(const QString& doLancamento)
    {
        ado::Recordset rs;
        if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1,
                                u"SELECT CTB_EXP_MOV.CD_LANC, CTB_EXP_MOV.COD_INTERNO, CTB_EXP_MOV.CD_EMP,"
                                " CTB_EXP_MOV.CD_FILIAL FROM CTB_EXP_MOV"_s
                                    + doLancamento,
                                0))
            return rs.State() == ado::adStateOpen;
        // By company, branch and code: the entry and code of each row.
        QHash<QString, QStringList> movimento;
        QStringList codigos;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList chave;
            for (int c = 0; c < 4; ++c)
                if (const auto parte = ParteChave(rs.Fields(c).Value()))
                    chave << *parte;
            if (chave.size() < 4)
                continue;
            movimento[chave[2] + u'\t' + chave[3] + u'\t' + chave[1]] << chave[0] + u'\t' + chave[1];
            codigos << chave[1];
        }
        if (codigos.isEmpty())
            return true;
        codigos.removeDuplicates();
        QHash<QString, ListaPartes> titulos;
        for (const QString& lista : Listas(codigos))
            if (!le(u"SELECT V.CD_EMP AS CHAVE_1, V.CD_FILIAL AS CHAVE_2, V.CD_PG_CRED AS CHAVE_3, "_s
                        + ColunasRateioInterno
                        + u" FROM V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V WHERE V.PARC = 1 AND V.CD_PG_CRED IN ("_s
                        + lista + u')',
                    3, titulos))
                return false;
        for (auto t = titulos.cbegin(); t != titulos.cend(); ++t)
            for (const QString& linha : movimento.value(t.key()))
                internos_[linha] += t.value();
        return true;
    }

    // The rows of `sql`, its first `chaves` columns the key, then value, centre and account.
    static bool le(const QString& sql, int chaves, QHash<QString, ListaPartes>& partes)
    {
        ado::Recordset rs;
        if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
            return rs.State() == ado::adStateOpen;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList chave;
            for (int c = 0; c < chaves; ++c)
                if (const auto parte = ParteChave(rs.Fields(c).Value()))
                    chave << *parte;
            if (chave.size() == chaves)
                partes[chave.join(u'\t')].append(
                    {rs.Fields(chaves).Value(), rs.Fields(chaves + 1).Value(), rs.Fields(chaves + 2).Value()});
        }
        return true;
    }

    QHash<QString, ListaPartes> pagar_, internos_, bancarios_;
};

class EscritorAlterdata : public layout::EscritorGrade {
public:
    EscritorAlterdata(const EntradaLayout& entrada, bool centros) : entrada_(entrada), centros_(centros) {}

    void Cabecalho(layout::ArquivoLayout&) override
    {
        if (centros_) {
            codigos_ = LeCodigosRateio(*entrada_.linhas);
            rateiosLidos_ = rateios_.Le(*entrada_.linhas);
        }
    }

    bool ExportaData() const override { return false; }

    bool SemConta(const layout::LinhaGrade& l) const override
    {
        const QString reduzida = l[Reduzida];
        // An account of digits alone is zero when every digit is: read without Val's general reader.
        if (!reduzida.isEmpty()
            && std::all_of(reduzida.begin(), reduzida.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; }))
            return std::all_of(reduzida.begin(), reduzida.end(), [](QChar c) { return c == u'0'; });
        return reduzida.isEmpty() || ValorNumerico(reduzida) == 0;
    }

    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = layout::Limpa(QString(l[Historico]).replace(u'/', u' ')).left(120);
        valor = layout::DuasDecimais(l[Valor]);
        // Each cell read once: a grid cell is made anew at each read.
        const QString controle = l[Controle], documento = l[Documento];
        if (!controle.isEmpty() && controle != u"0"_s)
            documento_ = controle;
        else if (!documento.isEmpty() && documento != u"0"_s)
            documento_ = documento;
        else if (layout::Positivo(l[LancamentoBanco]))
            documento_ = l[LancamentoBanco];
        else
            documento_ = u"Nr. Doc. Não encontrado"_s;
    }

    void Registros(const layout::LinhaGrade& l, const QString& historico, const QString& valor,
                   layout::ArquivoLayout& arquivo) override
    {
        const QString transacao = l[Transacao];
        const QString conta = entrada_.contaReduzida ? l[Reduzida] : l[Conta];
        const bool temCentro = layout::Positivo(l[ValorCentro]);
        QString centro = entrada_.contaReduzida ? l[CentroReduzido] : l[ContaCentro];
        if (centro == u"0"_s)
            centro.clear();
        const bool debito = transacao == u"D"_s, credito = transacao == u"C"_s;
        const QString contaCredito = credito ? conta : QString();
        // The rows come by day: the last row's date is written as it was.
        const QString dia = l[Data];
        if (dia != ultimoDia_) {
            ultimaData_ = layout::Data(dia, u"dd/mm/yyyy"_s);
            ultimoDia_ = dia;
        }
        const QString data = ultimaData_;

        // An apportioned document is one of a branch, day and kind (its key made
        // only where it is compared or kept).
        const bool rateada = centros_ && l[Rateio] == u"Sim"_s;
        QString chave;
        if (haRateado_ || rateada)
            chave = l[Filial] + u'\t' + dia + u'\t' + l[CodMovimento] + u'\t' + l[Documento];
        const bool mesmoRateado = haRateado_ && chave == ultimoRateado_;
        if (mesmoRateado)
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
                    arquivo.Linha(Campos({QString(), TextoCampo(partes[i].conta), contaCredito, data, valores[i],
                                          TextoCampo(partes[i].centro), QString(), QString(), historico, documento_}));
                // A credit row's shares carry its credit account: the entry's
                // debit rows after it went out in them. A debit row's shares are
                // its own value only.
                haRateado_ = credito;
                ultimoRateado_ = chave;
                return;
            }
        }
        QStringList campos{QString(), debito ? conta : QString(), contaCredito, data, valor};
        if (centros_)
            campos << (debito && temCentro ? centro : QString()) << (credito && temCentro ? centro : QString());
        campos << QString() << historico << documento_;
        arquivo.Linha(Campos(campos));
    }

private:
    const EntradaLayout& entrada_;
    bool centros_;
    QHash<QString, CodigosRateio> codigos_;
    RateiosDaExecucao rateios_;
    bool rateiosLidos_ = false;
    QString documento_;
    QString ultimoRateado_;
    bool haRateado_ = false;
    std::optional<QString> ultimoDia_;   // the last row's date cell and what it wrote
    QString ultimaData_;
};

} // namespace

ResultadoLayout GerarArquivoAlterdata(const EntradaLayout& entrada)
{
    const QString chave = BuscaParametro(u"CTB_EXP_LANCTO_CONT"_s, u"IGNORAR_CENTRO_CUSTO_EXP_CONTABIL"_s, 0);
    EscritorAlterdata escritor(entrada, !(EhNumerico(chave) && ParaDouble(chave) != 0));
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
