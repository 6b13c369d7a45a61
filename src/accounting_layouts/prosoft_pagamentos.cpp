// Prosoft records of the supplier payments (kind 16), with the title's other
// expenses, interest and discount and the supplier's CNPJ or CPF, and of the
// customer receipts (kind 18).
#include "accounting_layouts/arquivo_prosoft.h"
#include "accounting_layouts/valores_layout.h"

#include "core/dados.h"
#include "core/estado.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <QSet>

#include <map>

using namespace Qt::StringLiterals;

namespace kadrel::prosoft {

QList<QStringList> ListasDocumentos(const std::map<QString, QSet<QString>>& documentos, qsizetype tamanho)
{
    QList<QStringList> listas;
    for (const auto& [chave, textos] : documentos) {
        if (listas.isEmpty() || listas.last().size() + textos.size() > tamanho)
            listas.append(QStringList());
        QStringList ordem(textos.cbegin(), textos.cend());
        ordem.sort();
        listas.last() += ordem;
    }
    return listas;
}

namespace {

// Documents named in one IN list of the titles' statement: a list some servers still take.
constexpr qsizetype TamanhoLista = 500;

struct Titulo {
    double outras = 0, desconto = 0, juros = 0;
    QString terceiro;
    int16_t semTerceiro = 0;
};

double Numero(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? 0.0 : ParaDouble(v); }

// The payable titles of the pass, read once: by branch and title number.
class Titulos {
public:
    Titulos(const ado::Recordset& rsLinhas, const std::vector<long>& linhas, qint64& contador)
    {
        ado::Recordset rs = rsLinhas.Clone();
        // Each branch's documents, each text once, by the key the server compares them by.
        std::map<qint32, std::map<QString, QSet<QString>>> documentos;
        // The columns found once, not by name on every row.
        const int filial = rs.IndiceCampo(u"CD_FILIAL"_s), documento = rs.IndiceCampo(u"NR_DOC"_s);
        if ((filial < 0 || documento < 0) && !rs.Eof())
            rs.Fields(filial < 0 ? u"CD_FILIAL"_s : u"NR_DOC"_s); // throws as the lookup by name does
        // A title's rows come together: a branch and document the row before gave are listed.
        std::optional<std::pair<qint32, QString>> anterior;
        for (const long posicao : linhas) {
            rs.setAbsolutePosition(posicao);
            const qint32 f = layouts::InteiroCampo(rs.Fields(filial).Value());
            auto& daFilial = documentos[f];
            // A Null document is no title number.
            const ado::Campo d = rs.Fields(documento);
            if (d.SemValor())
                continue;
            QString texto = d.Texto();
            if (anterior && anterior->first == f && anterior->second == texto)
                continue;
            daFilial[Documento(texto)].insert(texto);
            anterior.emplace(f, std::move(texto));
        }
        // Every branch's titles in one statement, however many documents: each
        // branch's by lists of its documents, a look-up of one key each.
        const QString titulo = dialeto::ColunaDeListaLonga(dialeto::MotorDe(EstadoDoCore().TipoBanco),
                                                           u"V_PG_CRED.NR_TIT"_s);
        QStringList filiais;
        for (const auto& [f, daFilial] : documentos) {
            QStringList listas;
            for (const QStringList& lista : ListasDocumentos(daFilial, TamanhoLista)) {
                QStringList literais;
                for (const QString& d : lista)
                    literais << dialeto::TextoSql(d);
                listas << titulo + u" IN ("_s + literais.join(u", "_s) + u')';
            }
            if (!listas.isEmpty())
                filiais << u"(V_PG_CRED.CD_FILIAL = "_s + QString::number(f) + u" AND ("_s + listas.join(u" OR "_s)
                        + u"))"_s;
        }
        if (!filiais.isEmpty())
            Le(filiais.join(u" OR "_s), contador);
    }

private:
    // The titles of the listed documents: within a title, as the look-up of
    // one document reads them, the first row decides.
    void Le(const QString& condicao, qint64& contador)
    {
        const QString sql = u"SELECT V_PG_CRED.CD_FILIAL, V_PG_CRED.NR_TIT, V_PG_CRED.VLR_DESP_OUTR, PG_FORN.CGC_CPF,"
                            " V_PG_CRED.VLR_DESC, V_PG_CRED.VLR_JUROS,"
                            " COALESCE(PG_FORN_CNT_CTB.FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT,0) AS FLAG_NAO_GERAR"
                            " FROM V_PG_CRED INNER JOIN PG_FORN ON PG_FORN.CD_EMP = V_PG_CRED.CD_EMP"
                            " AND PG_FORN.CD_FORN = V_PG_CRED.CD_FORN LEFT JOIN PG_FORN_CNT_CTB"
                            " ON PG_FORN_CNT_CTB.CD_EMP = PG_FORN.CD_EMP AND PG_FORN_CNT_CTB.CD_FORN = PG_FORN.CD_FORN"
                            " WHERE "_s
            + condicao
            + u" ORDER BY V_PG_CRED.CD_FILIAL, V_PG_CRED.NR_TIT, V_PG_CRED.CD_PG_CRED,"
              " V_PG_CRED.PARC, PG_FORN_CNT_CTB.TP_CNT_CTB, V_PG_CRED.ANO, V_PG_CRED.NR_DP, 7"_s;
        ado::Recordset r;
        ++contador;
        if (!SelecionaRegistros(r, {}, {}, {}, {}, -1, -1, sql, 0))
            return;
        for (; !r.Eof(); r.MoveNext()) {
            const QString chave = Chave(r.Fields(0).Value(), Texto(r.Fields(1).Value()));
            // The title's first row decides.
            if (titulos_.contains(chave))
                continue;
            Titulo t;
            t.terceiro = SomenteNumeros(Texto(r.Fields(3).Value()));
            t.outras = Numero(r.Fields(2).Value());
            t.desconto = Numero(r.Fields(4).Value());
            t.juros = Numero(r.Fields(5).Value());
            t.semTerceiro = ParaInteiro(Numero(r.Fields(6).Value()));
            titulos_.insert(chave, t);
        }
    }

public:
    // Nothing found: no counterparty, amounts unchanged.
    Titulo Busca(const QVariant& filial, const QString& documento) const
    {
        return titulos_.value(Chave(filial, documento));
    }

private:
    // Title numbers compare as the server compares text: without case and trailing blanks.
    static QString Documento(const QString& documento)
    {
        QString d = documento.toUpper();
        while (d.endsWith(u' '))
            d.chop(1);
        return d;
    }
    static QString Chave(const QVariant& filial, const QString& documento)
    {
        return QString::number(layouts::InteiroCampo(filial)) + u'|' + Documento(documento);
    }
    QHash<QString, Titulo> titulos_;
};

} // namespace

void GerarRegistrosPagamentoProsoft(ado::Recordset& rs, const std::vector<long>& linhas,
                                    ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const bool reduzida = arquivo.entrada.contaReduzida;
    const Titulos titulos(rs, linhas, arquivo.consultas);
    // Kept from row to row; the full accounts beside the reduced ones, for full mode.
    QString debBancaria, debito, credDespesa, fornecedor, debCompleta, debCentro, pagadora, desconto, credCentro;
    QString debitoCompleta, credDespesaCompleta, fornecedorCompleta, pagadoraCompleta, descontoCompleta;
    CamposLinha c(rs);
    // Each column found once; each value read only where the row uses it.
    const int cHistorico = c.Coluna(u"HIST"_s), cFilial = c.Coluna(u"CD_FILIAL"_s), cDocumento = c.Coluna(u"NR_DOC"_s),
              cOrigem = c.Coluna(u"ORIG_CONTA"_s), cValor = c.Coluna(u"VLR_LANC"_s),
              cTransacao = c.Coluna(u"TP_TRANSA"_s), cReduzida = c.Coluna(u"CNT_REDUZIDA"_s),
              cContabil = c.Coluna(u"CNT_CONTABIL"_s), cDia = c.Coluna(u"DT_MOV"_s);
    // A title's rows come together: its look-up is kept while the branch and document stay.
    QVariant filialTitulo;
    QString documentoTitulo;
    Titulo t;
    bool temTitulo = false;
    for (const long posicao : linhas) {
        rs.setAbsolutePosition(posicao);
        arquivo.Exporta(c);
        const QString historico = Historico(c.Valor(cHistorico));
        const QVariant filial = c.Valor(cFilial);
        const QString documento = c.Texto(cDocumento);
        if (!temTitulo || filial != filialTitulo || documento != documentoTitulo) {
            t = titulos.Busca(filial, documento);
            filialTitulo = filial;
            documentoTitulo = documento;
            temTitulo = true;
        }
        const bool doFornecedor = c.Texto(cOrigem) == u"FORNECEDOR"_s;
        const bool ehDebito = c.Texto(cTransacao) == u"D"_s;
        const bool bancaria = historico.startsWith(u"DESPESAS BANCARIAS"_s);
        const bool ehDesconto = historico.startsWith(u"DESCONTOS OBTIDOS"_s);
        const bool pagamento = !ehDebito && historico.startsWith(u"PAGTO FORNECEDOR"_s);
        // The row's accounts only for the rows that keep them (every debit row, the payment's and the discount's).
        QString reduzidaLinha, completaLinha;
        if (ehDebito || pagamento || ehDesconto) {
            reduzidaLinha = Conta(c.Valor(cReduzida));
            // The full account only for full mode (it goes through the general formatter).
            completaLinha = reduzida ? QString() : Conta(c.Valor(cContabil));
        }
        if (ehDebito) {
            if (bancaria) {
                debBancaria = reduzidaLinha;
            } else {
                debito = reduzidaLinha;
                credDespesa = reduzidaLinha;
                debitoCompleta = credDespesaCompleta = completaLinha;
                if (doFornecedor) {
                    fornecedor = reduzidaLinha;
                    fornecedorCompleta = completaLinha;
                }
            }
            debCompleta = completaLinha;
            debCentro = CentroCusto(c);
        } else {
            if (pagamento) {
                pagadora = reduzidaLinha;
                pagadoraCompleta = completaLinha;
            } else if (ehDesconto) {
                desconto = reduzidaLinha;
                descontoCompleta = completaLinha;
            } else {
                credDespesa = debito;
                credDespesaCompleta = debitoCompleta;
            }
            credCentro = CentroCusto(c);
        }
        if (ehDebito || ehDesconto) {
            const QString terceiro = t.semTerceiro == 0 ? t.terceiro : QString();
            Registro r;
            r.data = layouts::DataCampo(c.Valor(cDia));
            r.contaDebito = reduzida ? (bancaria ? debBancaria : debito) : debCompleta;
            r.terceiroDebito = (ehDebito && doFornecedor) || (!ehDebito && ehDesconto) ? terceiro : QString();
            r.centroDebito = debCentro;
            // Full mode takes the full account of the row that reduced mode takes.
            const bool juros = historico.startsWith(u"JUROS S/ DUPL."_s);
            if (reduzida)
                r.contaCredito = ehDesconto ? desconto : bancaria ? credDespesa : juros ? fornecedor : pagadora;
            else
                r.contaCredito = ehDesconto ? descontoCompleta
                    : bancaria              ? credDespesaCompleta
                    : juros                 ? fornecedorCompleta
                                            : pagadoraCompleta;
            r.terceiroCredito = ehDebito && bancaria ? terceiro : QString();
            r.centroCredito = credCentro;
            QVariant valor = c.Valor(cValor);
            if (doFornecedor)
                valor = Numero(valor) + (t.outras + t.juros) - t.desconto;
            r.valor = Valor(valor);
            r.historico = historico;
            arquivo.Escreve(r);
            if (!arquivo.ContaGrande().isEmpty())
                return;
        }
        arquivo.andamento.Avanca();
    }
}

void GerarRegistrosRecebimentoProsoft(ado::Recordset& rs, const std::vector<long>& linhas,
                                      ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const EntradaLayout& e = arquivo.entrada;
    layout::Andamento& andamento = arquivo.andamento;
    andamento.Progresso(0);
    QString debRed, debCompleta, debCentro, credRed, credCompleta, credCentro;
    CamposLinha c(rs);
    for (const long posicao : linhas) {
        rs.setAbsolutePosition(posicao);
        if (andamento.Maximo() != int(linhas.size()))
            andamento.Progresso(andamento.Valor(), int(linhas.size()));
        arquivo.Situacao(u"Gerando registros..."_s);
        arquivo.Exporta(c);
        const QString transacao = Texto(c[u"TP_TRANSA"_s]);
        if (transacao == u"D"_s) {
            debRed = Conta(c[u"CNT_REDUZIDA"_s]);
            debCompleta = e.contaReduzida ? QString() : Conta(c[u"CNT_CONTABIL"_s]);
            debCentro = CentroCusto(c);
        } else {
            credRed = Conta(c[u"CNT_REDUZIDA"_s]);
            credCompleta = e.contaReduzida ? QString() : Conta(c[u"CNT_CONTABIL"_s]);
            credCentro = CentroCusto(c);
        }
        if (transacao == u"C"_s) {
            Registro r;
            r.data = layouts::DataCampo(c[u"DT_MOV"_s]);
            r.contaDebito = e.contaReduzida ? debRed : debCompleta;
            r.centroDebito = debCentro;
            r.contaCredito = e.contaReduzida ? credRed : credCompleta;
            r.centroCredito = credCentro;
            r.valor = Valor(c[u"VLR_LANC"_s]);
            r.historico = Historico(c[u"HIST"_s]);
            arquivo.Escreve(r);
            if (!arquivo.ContaGrande().isEmpty())
                return;
        }
        andamento.Avanca();
    }
}

} // namespace kadrel::prosoft
