// The ALTERDATA layout: quoted comma-separated lines; a document apportioned
// over cost centres goes out as one line per share of the apportionment views,
// unless the company key IGNORAR_CENTRO_CUSTO_EXP_CONTABIL switches cost
// centres off.
#include "accounting_export/ctb_exp_lancto_cont.h"
#include "accounting_layouts/grade_movimento.h"

#include "core/configuracao.h"
#include "core/dados.h"
#include "platform/campo_limpo.h"
#include "platform/texto.h"

#include <QHash>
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
    for (const QString& c : campos) {
        if (!linha.isEmpty())
            linha += u',';
        // Quoted: a comma stays and a quote is doubled; a control character would break the line.
        linha += u'"' + CampoLimpo(c).replace(u'"', u"\"\""_s) + u'"';
    }
    return linha;
}

// A grid value as a whole-number literal; a cell that holds none gives 0,
// which finds no share.
QString Inteiro(const QString& texto)
{
    return EhNumerico(texto) ? QString::number(qint64(std::llround(ParaDouble(texto)))) : u"0"_s;
}

QString TextoCampo(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? QString() : TextoPadrao(v); }


// The shares' values as they go out: an apportionment that does not add up to
// the row (a title apportioned whole, paid in instalments) is spread over the
// row's value in its proportions, the cents left over on the last share, so
// that the shares of an entry always sum to it. A Null share stays empty.
QStringList Partes(ado::Recordset& rs, const QString& valorLinha)
{
    QList<std::optional<qint64>> centavos;
    qint64 soma = 0;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QVariant v = rs.Fields(u"VLR_RAT"_s).Value();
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

// Internal code and instalment marker of the apportioned rows, by entry code:
// one statement per run.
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
    ado::Recordset rs;
    // A title paid in instalments: its number of instalments (the movement writes the
    // title's number after the year's two digits).
    const QString sql = u"SELECT E.CD_LANC, E.COD_INTERNO, MAX(CASE WHEN P.QT_PARC > 1 THEN P.QT_PARC ELSE 0 END)"
                        " AS TIT_PARCELADO FROM CTB_EXP_MOV E LEFT JOIN V_PG_CRED_NR_PARC P ON P.CD_EMP = E.CD_EMP"
                        " AND P.CD_FILIAL = E.CD_FILIAL AND P.ANO = E.ANO AND P.NR_DP = E.NR_DP % 1000000"
                        " WHERE E.CD_LANC IN ("_s
        + lancamentos.join(u',') + u") GROUP BY E.CD_LANC, E.COD_INTERNO"_s;
    if (!SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0))
        return codigos;
    for (; !rs.Eof(); rs.MoveNext())
        codigos.insert(TextoCampo(rs.Fields(0).Value()),
                       {TextoCampo(rs.Fields(1).Value()), TextoCampo(rs.Fields(2).Value())});
    return codigos;
}

QString ConsultaRateioPagar(const layout::LinhaGrade& l)
{
    // Each cost centre with its own share: the account's whole value on every
    // centre of the account counted the title once per centre.
    return u"SELECT DISTINCT COALESCE(V2.VLR_RAT_CENTRO_CUSTO, V.VLR_RAT_DESP) AS VLR_RAT,"
           " COALESCE(V2.CD_CENTRO_CTB_REDU,0) AS CD_CENTRO_CTB_REDU,"
           " V.CD_CNT_CTB_RED FROM V_PG_DESP_RAT_CONTAS_PAGAR_CONTABIL V"
           " LEFT JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V2 ON V.CD_EMP = V2.CD_EMP"
           " AND V.CD_FILIAL = V2.CD_FILIAL AND V.DT_CAD = V2.DT_CAD AND V.CD_DESP_REC = V2.CD_DESP_REC"
           " AND V.NR_NF = V2.NR_NF AND V.CD_FORN = V2.CD_FORN AND CAST(V.NR_DP AS BIGINT) = CAST(V2.NR_DP AS BIGINT) % 10000000"
           " WHERE V.CD_FILIAL = "_s
        + Inteiro(l[Filial]) + u" AND V.NR_DP = "_s + Inteiro(l[Controle].right(7)) + u" AND V.ANO = "_s
        + Inteiro(l[Ano]) + u" ORDER BY 3, 2, 1"_s;
}

QString ConsultaRateioInterno(const layout::LinhaGrade& l, const QString& codInterno)
{
    return u"SELECT V.VLR_RAT_CENTRO_CUSTO AS VLR_RAT, V.CD_CENTRO_CTB_REDU, V.CD_CNT_CTB_RED FROM CTB_EXP_MOV"
           " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_PAGAR_CONTABIL V ON V.CD_EMP = CTB_EXP_MOV.CD_EMP"
           " AND V.CD_FILIAL = CTB_EXP_MOV.CD_FILIAL AND V.CD_PG_CRED = CTB_EXP_MOV.COD_INTERNO"
           " WHERE CTB_EXP_MOV.COD_INTERNO = "_s
        + Inteiro(codInterno) + u" AND CTB_EXP_MOV.CD_LANC = "_s + Inteiro(l[Lancamento]) + RateadaMovimento
        + u" AND V.PARC = 1"
          " UNION ALL"
          " SELECT V.VLR_DESP AS VLR_RAT, V.CD_CENTRO_CTB_REDU, V.CD_CNT_CTB_RED FROM CTB_EXP_MOV"
          " INNER JOIN CTB_EXP_MOV_CENTRO_CUSTO ON CTB_EXP_MOV_CENTRO_CUSTO.CD_LANC = CTB_EXP_MOV.CD_LANC"
          " INNER JOIN V_PG_DESP_RAT_CONTAS_CENTRO_CUSTO_BANCARIO_CONTABIL V"
          " ON V.CD_CENTRO_CTB = CTB_EXP_MOV_CENTRO_CUSTO.CD_CENTRO_CTB AND V.CD_BC_LANC = CTB_EXP_MOV.CD_BC_LANC"
          " WHERE CTB_EXP_MOV.CD_LANC = "_s
        + Inteiro(l[Lancamento]) + RateadaMovimento + u" AND CTB_EXP_MOV.CD_BC_LANC = "_s + Inteiro(l[LancamentoBanco])
        + u" ORDER BY 3, 2, 1"_s;
}


class EscritorAlterdata : public layout::EscritorGrade {
public:
    EscritorAlterdata(const EntradaLayout& entrada, bool centros) : entrada_(entrada), centros_(centros) {}

    void Cabecalho(layout::ArquivoLayout&) override
    {
        if (centros_)
            codigos_ = LeCodigosRateio(*entrada_.linhas);
    }

    bool ExportaData() const override { return false; }

    bool SemConta(const layout::LinhaGrade& l) const override
    {
        return l[Reduzida].isEmpty() || ValorNumerico(l[Reduzida]) == 0;
    }

    void Prepara(const layout::LinhaGrade& l, QString& historico, QString& valor) override
    {
        historico = layout::Limpa(QString(l[Historico]).replace(u'/', u' ')).left(120);
        valor = layout::DuasDecimais(l[Valor]);
        if (!l[Controle].isEmpty() && l[Controle] != u"0"_s)
            documento_ = l[Controle];
        else if (!l[Documento].isEmpty() && l[Documento] != u"0"_s)
            documento_ = l[Documento];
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
        const QString data = layout::Data(l[Data], u"dd/mm/yyyy"_s);

        // An apportioned document is one of a branch, day and kind.
        const QString chave = l[Filial] + u'\t' + l[Data] + u'\t' + l[CodMovimento] + u'\t' + l[Documento];
        const bool mesmoRateado = haRateado_ && chave == ultimoRateado_;
        if (mesmoRateado)
            return;   // its value went out in the credit row's shares
        if (centros_ && l[Rateio] == u"Sim"_s) {
            const CodigosRateio cod = codigos_.value(Inteiro(l[Lancamento]));
            const QString codInterno = l[CodInterno].isEmpty() ? cod.codInterno : l[CodInterno];
            const QString parcelado = l[Parcelado].isEmpty() ? cod.parcelado : l[Parcelado];
            const bool pagar = EhNumerico(parcelado) && ParaDouble(parcelado) != 0;
            ado::Recordset rs;
            const QString sql = pagar ? ConsultaRateioPagar(l) : ConsultaRateioInterno(l, codInterno);
            if (SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0)) {
                const QStringList valores = Partes(rs, l[Valor]);
                int i = 0;
                for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
                    arquivo.Linha(Campos({QString(), TextoCampo(rs.Fields(u"CD_CNT_CTB_RED"_s).Value()), contaCredito,
                                          data, valores[i++], TextoCampo(rs.Fields(u"CD_CENTRO_CTB_REDU"_s).Value()),
                                          QString(), QString(), historico, documento_}));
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
    QString documento_;
    QString ultimoRateado_;
    bool haRateado_ = false;
};

} // namespace

ResultadoLayout GerarArquivoAlterdata(const EntradaLayout& entrada)
{
    const QString chave = BuscaParametro(u"CTB_EXP_LANCTO_CONT"_s, u"IGNORAR_CENTRO_CUSTO_EXP_CONTABIL"_s, 0);
    EscritorAlterdata escritor(entrada, !(EhNumerico(chave) && ParaDouble(chave) != 0));
    return layout::EscreveGrade(entrada, escritor);
}

} // namespace kadrel
