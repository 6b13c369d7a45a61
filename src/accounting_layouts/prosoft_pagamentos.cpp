// Prosoft records of the supplier payments (kind 16), with the title's other
// expenses, interest and discount and the supplier's CNPJ or CPF, and of the
// customer receipts (kind 18).
#include "accounting_layouts/prosoft.h"

#include "core/dados.h"
#include "core/mensagens.h"
#include "platform/dialeto.h"
#include "platform/texto.h"

#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace kadrel::prosoft {

namespace {

struct Titulo {
    double outras = 0, desconto = 0, juros = 0;
    QString terceiro;
    int16_t semTerceiro = 0;
};

double Numero(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? 0.0 : ParaDouble(v); }

// The payable title of a row, by branch and title number (once per title in a pass).
class Titulos {
public:
    explicit Titulos(qint64& contador) : contador_(contador) {}

    Titulo Busca(const QVariant& filial, const QString& documento)
    {
        const QString chave = Texto(filial) + u'|' + documento;
        if (auto it = titulos_.constFind(chave); it != titulos_.cend())
            return *it;
        const QString sql = u"SELECT V_PG_CRED.VLR_DESP_OUTR, PG_FORN.CGC_CPF, V_PG_CRED.VLR_DESC, V_PG_CRED.VLR_JUROS,"
                            " COALESCE(PG_FORN_CNT_CTB.FLAG_NAO_GERAR_COD_TERCEIRO_PROSOFT,0) AS FLAG_NAO_GERAR"
                            " FROM V_PG_CRED INNER JOIN PG_FORN ON PG_FORN.CD_EMP = V_PG_CRED.CD_EMP"
                            " AND PG_FORN.CD_FORN = V_PG_CRED.CD_FORN LEFT JOIN PG_FORN_CNT_CTB"
                            " ON PG_FORN_CNT_CTB.CD_EMP = PG_FORN.CD_EMP AND PG_FORN_CNT_CTB.CD_FORN = PG_FORN.CD_FORN"
                            " WHERE V_PG_CRED.CD_FILIAL = "_s
            + QString::number(ParaLong(filial)) + u" AND V_PG_CRED.NR_TIT = "_s + dialeto::TextoSql(documento)
            + u" ORDER BY V_PG_CRED.CD_PG_CRED, PG_FORN_CNT_CTB.TP_CNT_CTB"_s;
        ado::Recordset rs;
        ++contador_;
        Titulo t;
        if (SelecionaRegistros(rs, {}, {}, {}, {}, -1, -1, sql, 0)) {
            t.terceiro = SomenteNumeros(Texto(rs.Fields(u"CGC_CPF"_s).Value()));
            t.outras = Numero(rs.Fields(u"VLR_DESP_OUTR"_s).Value());
            t.desconto = Numero(rs.Fields(u"VLR_DESC"_s).Value());
            t.juros = Numero(rs.Fields(u"VLR_JUROS"_s).Value());
            t.semTerceiro = ParaInteiro(Numero(rs.Fields(u"FLAG_NAO_GERAR"_s).Value()));
        }
        titulos_.insert(chave, t);
        return t;
    }

private:
    qint64& contador_;
    QHash<QString, Titulo> titulos_;
};

} // namespace

void GerarRegistrosPagamentoProsoft(ado::Recordset& rs, ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const bool reduzida = arquivo.entrada.contaReduzida;
    Titulos titulos(arquivo.consultas);
    // Kept from row to row.
    QString debBancaria, debito, credDespesa, fornecedor, debCompleta, debCentro, pagadora, desconto, credCentro;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        arquivo.Exporta(rs);
        const QString historico = Historico(rs.Fields(u"HIST"_s).Value());
        const Titulo t = titulos.Busca(rs.Fields(u"CD_FILIAL"_s).Value(), Texto(rs.Fields(u"NR_DOC"_s).Value()));
        const QString origem = Texto(rs.Fields(u"ORIG_CONTA"_s).Value());
        const bool doFornecedor = origem == u"FORNECEDOR"_s;
        QVariant valor = rs.Fields(u"VLR_LANC"_s).Value();
        if (doFornecedor)
            valor = Numero(valor) + (t.outras + t.juros) - t.desconto;
        const bool ehDebito = Texto(rs.Fields(u"TP_TRANSA"_s).Value()) == u"D"_s;
        const bool bancaria = historico.startsWith(u"DESPESAS BANCARIAS"_s);
        const bool ehDesconto = historico.startsWith(u"DESCONTOS OBTIDOS"_s);
        const QString reduzidaLinha = Conta(rs.Fields(u"CNT_REDUZIDA"_s).Value());
        if (ehDebito) {
            if (bancaria) {
                debBancaria = reduzidaLinha;
            } else {
                debito = reduzidaLinha;
                credDespesa = reduzidaLinha;
                if (doFornecedor)
                    fornecedor = reduzidaLinha;
            }
            debCompleta = Conta(rs.Fields(u"CNT_CONTABIL"_s).Value());
            debCentro = CentroCusto(rs);
        } else {
            if (historico.startsWith(u"PAGTO FORNECEDOR"_s))
                pagadora = reduzidaLinha;
            else if (ehDesconto)
                desconto = reduzidaLinha;
            else
                credDespesa = debito;
            credCentro = CentroCusto(rs);
        }
        if (ehDebito || ehDesconto) {
            const QString terceiro = t.semTerceiro == 0 ? t.terceiro : QString();
            Registro r;
            r.data = ParaData(rs.Fields(u"DT_MOV"_s).Value()).date();
            r.contaDebito = reduzida ? (bancaria ? debBancaria : debito) : debCompleta;
            r.terceiroDebito = (ehDebito && doFornecedor) || (!ehDebito && ehDesconto) ? terceiro : QString();
            r.centroDebito = debCentro;
            // Full mode keeps no credit account for payments: the field stays blank.
            if (reduzida)
                r.contaCredito = ehDesconto ? desconto
                    : bancaria               ? credDespesa
                    : historico.startsWith(u"JUROS S/ DUPL."_s) ? fornecedor
                                                                : pagadora;
            r.terceiroCredito = ehDebito && bancaria ? terceiro : QString();
            r.centroCredito = credCentro;
            r.valor = Valor(valor);
            r.historico = historico;
            arquivo.Escreve(r);
        }
        layout::Avanca(arquivo.entrada.progresso);
    }
}

void GerarRegistrosRecebimentoProsoft(ado::Recordset& rs, ArquivoProsoft& NumeroArquivoProsoft)
{
    ArquivoProsoft& arquivo = NumeroArquivoProsoft;
    const EntradaLayout& e = arquivo.entrada;
    layout::Progresso(e.progresso, 0);
    QString debRed, debCompleta, debCentro, credRed, credCompleta, credCentro;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (e.progresso && e.progresso->maximum() != int(rs.RecordCount()))
            e.progresso->setMaximum(int(rs.RecordCount()));
        if (e.status && e.status->text() != u"Gerando registros..."_s)
            e.status->setText(u"Gerando registros..."_s);
        arquivo.Exporta(rs);
        const QString transacao = Texto(rs.Fields(u"TP_TRANSA"_s).Value());
        if (transacao == u"D"_s) {
            debRed = Conta(rs.Fields(u"CNT_REDUZIDA"_s).Value());
            debCompleta = Conta(rs.Fields(u"CNT_CONTABIL"_s).Value());
            debCentro = CentroCusto(rs);
        } else {
            credRed = Conta(rs.Fields(u"CNT_REDUZIDA"_s).Value());
            credCompleta = Conta(rs.Fields(u"CNT_CONTABIL"_s).Value());
            credCentro = CentroCusto(rs);
        }
        if (transacao == u"C"_s) {
            Registro r;
            r.data = ParaData(rs.Fields(u"DT_MOV"_s).Value()).date();
            r.contaDebito = e.contaReduzida ? debRed : debCompleta;
            r.centroDebito = debCentro;
            r.contaCredito = e.contaReduzida ? credRed : credCompleta;
            r.centroCredito = credCentro;
            r.valor = Valor(rs.Fields(u"VLR_LANC"_s).Value());
            r.historico = Historico(rs.Fields(u"HIST"_s).Value());
            arquivo.Escreve(r);
        }
        layout::Avanca(e.progresso);
    }
}

} // namespace kadrel::prosoft
