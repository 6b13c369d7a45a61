#include "accounting_export/movimento_contabil.h"

#include "core/datas_sql.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/procedimentos.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include "accounting_export/ctb_exp_lancto_cont.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {

const QString NomeProcedimento = u"P_EXP_CTB_EXP_MOV_PROC_ALL"_s;

QString Texto(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v) ? u"NULL"_s : dialeto::TextoSql(v.toString());
}

QString Numero(const QVariant& v)
{
    return EhVazio(v) || EhNulo(v) ? u"NULL"_s : QString::number(v.toLongLong());
}

QString Data(const QDate& d) { return FormataDataBanco(QVariant(d)); }

qlonglong Centavos(const QVariant& v) { return EhNulo(v) || EhVazio(v) ? 0 : std::llround(ParaDouble(v) * 100); }

QString Dinheiro(qlonglong centavos)
{
    const QString sinal = centavos < 0 ? u"-"_s : QString();
    centavos = std::llabs(centavos);
    return sinal + QString::number(centavos / 100) + u'.' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QLatin1Char('0'));
}

struct Conta {
    QVariant conta, reduzida;
};

// One entry of the movement: a debit and a credit line under one code, each
// carrying both accounts as the server's lines do.
struct Lancamento {
    int filial = 0;
    QDate dia;
    int movimento = 0;
    QString movimentoTexto;
    QString tipo;
    QString operacao, operacaoDebito;
    Conta debito, credito;
    QString historico;
    qlonglong centavos = 0;
    QString documento;
    QString procedimento;
    QString origem;
    QVariant codConta, nrDp, ano, cdBcLanc, cdBc;
    // Cost-centre shares of the debit line: centre and cents.
    QList<QPair<int, qlonglong>> rateio;
    QString procedimentoCredito;   // another procedure for the credit line

    // The pair's kind, its lines' type and the operations of its credit and debit lines.
    void Tipo(int codigo, const QString& tipoLinhas, const QString& credito, const QString& debito)
    {
        movimento = codigo;
        tipo = tipoLinhas;
        operacao = credito;
        operacaoDebito = debito;
    }
};

QString NomeMovimento(int codigo)
{
    for (const QVariantList& m : MovimentosPadrao())
        if (m.value(1).toInt() == codigo)
            return m.value(0).toString();
    return QString();
}

// A cost centre of the company: description, account and reduced code.
struct CentroCusto {
    QVariant descricao, conta, reduzido;
};

struct Gerador {
    ado::Conexao& c;
    qlonglong empresa;
    QString geracao;
    qlonglong lancamento;
    // Read once per run: the branches' accounting codes and the cost centres.
    QMap<int, QVariant> filiaisContab;
    QMap<int, CentroCusto> centros;

    void CarregaCadastros(const QString& filiais)
    {
        ado::Recordset f = c.Execute(u"SELECT CD_FILIAL, CD_FILIAL_CONTAB FROM PRC_FILIAL WHERE CD_EMP = "_s
                                     + QString::number(empresa) + u" AND CD_FILIAL IN ("_s + filiais + u")"_s);
        for (; !f.Eof(); f.MoveNext())
            filiaisContab.insert(f.Fields(0).Value().toInt(), f.Fields(1).Value());
        ado::Recordset r = c.Execute(
            u"SELECT CD_CENTRO_CTB, DS_CENTRO_CTB, CNT_CENTRO_CTB, CD_CENTRO_CTB_REDU FROM CTB_CENTRO_CUSTO WHERE CD_EMP = "_s
            + QString::number(empresa));
        for (; !r.Eof(); r.MoveNext())
            centros.insert(r.Fields(0).Value().toInt(), {r.Fields(1).Value(), r.Fields(2).Value(), r.Fields(3).Value()});
    }

    void Linha(const Lancamento& l, const char* transacao, bool comRateio)
    {
        const bool credito = QLatin1StringView(transacao) == "C"_L1;
        const QString procedimento = credito && !l.procedimentoCredito.isEmpty() ? l.procedimentoCredito : l.procedimento;
        // An apportioned line names its largest share (the first of equal ones)
        // in its own cost-centre columns; the other shares are in its rows.
        QString centro[4] = {u"NULL"_s, u"NULL"_s, u"NULL"_s, u"NULL"_s};
        if (comRateio && !l.rateio.isEmpty()) {
            const auto maior = std::max_element(l.rateio.cbegin(), l.rateio.cend(),
                                                [](const auto& a, const auto& b) { return a.second < b.second; });
            const CentroCusto cc = centros.value(maior->first);
            centro[0] = Texto(cc.descricao);
            centro[1] = Texto(cc.conta);
            centro[2] = Dinheiro(maior->second);
            centro[3] = Numero(cc.reduzido);
        }
        c.Execute(
            u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
            " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED,"
            " CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, RATEIO_CENTRO_CUSTO, NM_PROCEDURE, NR_DOC, ANO,"
            " DT_GERACAO, DT_CONTABILIZAR, ORIG_CONTA, COD_CONTA, NR_DP, CD_BC_LANC, CD_BC, DS_CENTRO_CUSTO,"
            " CNT_CENTRO_CUSTO, VLR_CENTRO_CUSTO, CD_CENTRO_CTB_REDU) VALUES ("_s
                + QStringList{QString::number(lancamento), QString::number(empresa), QString::number(l.filial),
                              QString::number(l.filial), Numero(filiaisContab.value(l.filial)), Data(l.dia),
                              QString::number(l.movimento),
                              dialeto::TextoSql(l.movimentoTexto.isEmpty() ? NomeMovimento(l.movimento) : l.movimentoTexto),
                              dialeto::TextoSql(l.operacao), dialeto::TextoSql(l.operacaoDebito),
                              u'\'' + QString::fromLatin1(transacao) + u'\'', dialeto::TextoSql(l.tipo),
                              Texto(l.credito.conta), Numero(l.credito.reduzida), Texto(l.debito.conta),
                              Numero(l.debito.reduzida), dialeto::TextoSql(l.historico), Dinheiro(l.centavos),
                              comRateio ? u"1"_s : u"0"_s, dialeto::TextoSql(procedimento), Texto(l.documento),
                              EhNulo(l.ano) || !l.ano.isValid() ? QString::number(l.dia.year()) : Numero(l.ano),
                              geracao, Data(l.dia), Texto(l.origem), Numero(l.codConta), Numero(l.nrDp),
                              Numero(l.cdBcLanc), Numero(l.cdBc), centro[0], centro[1], centro[2], centro[3]}
                      .join(u", "_s)
                + u")"_s,
            nullptr, ado::adExecuteNoRecords);
        if (comRateio)
            for (const auto& [centro, centavos] : l.rateio)
                c.Execute(u"INSERT INTO CTB_EXP_MOV_CENTRO_CUSTO (CD_LANC, CD_CENTRO_CTB, VLR_CENTRO_CUSTO) VALUES ("_s
                              + QString::number(lancamento) + u", "_s + QString::number(centro) + u", "_s
                              + Dinheiro(centavos) + u")"_s,
                          nullptr, ado::adExecuteNoRecords);
    }
    // The two lines of one entry share its code.
    void Par(const Lancamento& l)
    {
        ++lancamento;
        Linha(l, "D", !l.rateio.isEmpty());
        Linha(l, "C", false);
    }

    Conta Busca(const QString& sql)
    {
        ado::Recordset r = c.Execute(sql);
        return r.Eof() ? Conta{} : Conta{r.Fields(0).Value(), r.Fields(1).Value()};
    }
    Conta ContaDespesa(const QVariant& codigo)
    {
        return Busca(u"SELECT NR_CNT, CD_CNT_CTB_RED FROM GLB_DESP_REC WHERE CD_EMP = "_s + QString::number(empresa)
                     + u" AND CD_DESP_REC = "_s + Numero(codigo));
    }
    Conta ContaBanco(const QVariant& conta)
    {
        return Busca(u"SELECT CD_CTB_CNT, CD_CTB_CNT_RED FROM BC_CONTAS WHERE CD_EMP = "_s + QString::number(empresa)
                     + u" AND CD_CNT = "_s + Numero(conta));
    }
    Conta ContaCaixa(int filial)
    {
        return Busca(u"SELECT CD_CTB_CNT, CD_CTB_CNT_RED FROM PRC_FILIAL_CNT_CTB WHERE CD_EMP = "_s
                     + QString::number(empresa) + u" AND CD_FILIAL = "_s + QString::number(filial)
                     + u" AND TP_CNT_CTB = 0"_s);
    }
    Conta ContaTerceiro(const QString& tabela, const QString& chave, const QVariant& codigo)
    {
        return Busca(u"SELECT CD_CTB_CNT, CD_CTB_CNT_RED FROM "_s + tabela + u" WHERE CD_EMP = "_s
                     + QString::number(empresa) + u" AND "_s + chave + u" = "_s + Numero(codigo)
                     + u" ORDER BY TP_CNT_CTB"_s);
    }
    QString Escopo(const QString& filiais, const QString& data, const QDate& inicio, const QDate& fim)
    {
        return u" WHERE CD_EMP = "_s + QString::number(empresa) + u" AND CD_FILIAL IN ("_s + filiais + u") AND "_s
            + data + u" BETWEEN "_s + Data(inicio) + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1);
    }

    // The rows of a table in the period and branches (its branch and day the
    // first two columns), each begun as a line pair and handed to `preenche`.
    template <typename F>
    void Linhas(const QString& selecao, const QString& data, const QString& ordem, const QString& filiais,
                const QDate& inicio, const QDate& fim, F&& preenche)
    {
        ado::Recordset r = c.Execute(selecao + Escopo(filiais, data, inicio, fim) + ordem);
        for (; !r.Eof(); r.MoveNext()) {
            Lancamento l;
            l.filial = r.Fields(0).Value().toInt();
            l.dia = ParaData(r.Fields(1).Value()).date();
            preenche(r, l);
        }
    }

    // The cost-centre shares (centre, value) a statement gives.
    void Rateio(Lancamento& l, const QString& sql)
    {
        ado::Recordset rat = c.Execute(sql);
        for (; !rat.Eof(); rat.MoveNext())
            l.rateio.append({rat.Fields(0).Value().toInt(), Centavos(rat.Fields(1).Value())});
    }

    // Kind 8: the till's expenses, paired "X" lines written one by one.
    void Despesas(const QString& filiais, const QDate& inicio, const QDate& fim)
    {
        const auto linha = [&](ado::Recordset& r, Lancamento& l) {
            l.Tipo(8, u"X"_s, u"CAIXA"_s, u"DESPESAS DO CAIXA"_s);
            l.debito = ContaDespesa(r.Fields(2).Value());
            l.credito = ContaCaixa(l.filial);
            l.historico = EhNulo(r.Fields(4).Value()) ? QString() : r.Fields(4).Value().toString();
            l.centavos = Centavos(r.Fields(3).Value());
            l.origem = u"DESPESA"_s;
            l.codConta = r.Fields(2).Value();
            l.procedimento = u"P_EXP_CTB_MOV_CX_DESP"_s;
            Par(l);
        };
        Linhas(u"SELECT CD_FILIAL, DT_DESP, CD_DESP_REC, VLR_DESP, HIST FROM PDV_CX_DESP"_s, u"DT_DESP"_s,
               u" ORDER BY CD_FILIAL, DT_DESP, CD_DESP"_s, filiais, inicio, fim, linha);
    }

    // Kind 3 (store credit paid at the till, paired "X" lines) and kind 18
    // (duplicates paid at the bank).
    void Recebimentos(const QString& filiais, const QDate& inicio, const QDate& fim)
    {
        const auto linha = [&](ado::Recordset& r, Lancamento& l) {
            const bool banco = r.Fields(6).Value().toInt() == 1;
            l.Tipo(banco ? 18 : 3, banco ? u"V"_s : u"X"_s, u"CLIENTES"_s, banco ? u"BANCOS"_s : u"CAIXA"_s);
            l.debito = banco ? ContaBanco(r.Fields(7).Value()) : ContaCaixa(l.filial);
            l.credito = ContaTerceiro(u"RC_CLI_CNT_CTB"_s, u"CD_CLI"_s, r.Fields(5).Value());
            const qlonglong ano = r.Fields(3).Value().toLongLong();
            l.nrDp = (ano % 100) * 1000000 + r.Fields(2).Value().toLongLong();
            l.ano = ano;
            l.historico = u"RECEBIMENTO TITULO "_s + r.Fields(2).Value().toString() + u'/' + r.Fields(4).Value().toString();
            l.centavos = Centavos(r.Fields(8).Value());
            l.origem = u"CLIENTE"_s;
            l.procedimento = banco ? u"P_EXP_CTB_MOV_RC_DP"_s : u"P_EXP_CTB_MOV_RC_CREDIARIO"_s;
            Par(l);
        };
        Linhas(u"SELECT CD_FILIAL, DT_RECEB, NR_DP, ANO, NR_PARC, CD_CLI, TP_RECEB, CD_CNT, VLR_PARC FROM RC_DP"_s,
               u"DT_RECEB"_s, u" ORDER BY CD_FILIAL, DT_RECEB, ANO, NR_DP, NR_PARC"_s, filiais, inicio, fim, linha);
    }

    // Kind 16: payables paid, with the interest paid as lines of another
    // procedure; a title spread over cost centres gets its shares.
    void Pagamentos(const QString& filiais, const QDate& inicio, const QDate& fim)
    {
        const auto linha = [&](ado::Recordset& r, Lancamento& l) {
            l.Tipo(16, u"V"_s, u"BANCOS"_s, u"FORNECEDORES"_s);
            l.debito = ContaTerceiro(u"PG_FORN_CNT_CTB"_s, u"CD_FORN"_s, r.Fields(5).Value());
            l.credito = ContaBanco(r.Fields(7).Value());
            const qlonglong ano = r.Fields(3).Value().toLongLong();
            const qlonglong titulo = r.Fields(2).Value().toLongLong();
            l.nrDp = (ano % 100) * 1000000 + titulo;
            l.ano = ano;
            l.codConta = r.Fields(6).Value();
            l.documento = EhNulo(r.Fields(10).Value()) ? QString() : r.Fields(10).Value().toString();
            l.historico = u"PAGTO. TITULO "_s + QString::number(titulo) + u'/' + r.Fields(4).Value().toString();
            l.centavos = Centavos(r.Fields(8).Value());
            l.origem = u"FORNECEDOR"_s;
            l.procedimento = u"P_EXP_CTB_MOV_PG_CRED"_s;
            Rateio(l, u"SELECT CD_CENTRO_CTB, VLR_RAT FROM PG_DESP_RAT_PG_CRED WHERE CD_EMP = "_s
                          + QString::number(empresa) + u" AND CD_FILIAL = "_s + QString::number(l.filial)
                          + u" AND NR_DP = "_s + QString::number(titulo) + u" AND ANO = "_s + QString::number(ano)
                          + u" ORDER BY CD_CENTRO_CTB"_s);
            Par(l);
            const qlonglong juros = Centavos(r.Fields(9).Value());
            if (juros > 0) {
                Lancamento j = l;
                j.rateio.clear();
                j.operacaoDebito = u"JUROS PAGOS"_s;
                j.debito = ContaDespesa(r.Fields(6).Value());
                j.historico = u"JUROS TITULO "_s + QString::number(titulo) + u'/' + r.Fields(4).Value().toString();
                j.centavos = juros;
                j.procedimentoCredito = u"P_EXP_CTB_MOV_PG_CRED_JUROS"_s;
                Par(j);
            }
        };
        Linhas(u"SELECT CD_FILIAL, DT_PGTO, NR_DP, ANO, NR_PARC, CD_FORN, CD_DESP_REC, CD_CNT, VLR_PARC, VLR_JUROS, NR_DOC"
               " FROM PG_CRED"_s,
               u"DT_PGTO"_s, u" ORDER BY CD_FILIAL, DT_PGTO, ANO, NR_DP, NR_PARC"_s, filiais, inicio, fim, linha);
    }

    // Kinds 20 and 21: the bank accounts' expenses and revenues, an expense
    // spread over cost centres with its shares.
    void Bancos(const QString& filiais, const QDate& inicio, const QDate& fim)
    {
        const auto linha = [&](ado::Recordset& r, Lancamento& l) {
            const bool despesa = r.Fields(5).Value().toString() == u"D"_s;
            l.Tipo(despesa ? 20 : 21, u"V"_s, despesa ? u"BANCOS"_s : u"RECEITAS BANCARIAS"_s,
                   despesa ? u"DESPESAS BANCARIAS"_s : u"BANCOS"_s);
            const Conta banco = ContaBanco(r.Fields(3).Value());
            const Conta item = ContaDespesa(r.Fields(6).Value());
            l.debito = despesa ? item : banco;
            l.credito = despesa ? banco : item;
            l.cdBcLanc = r.Fields(2).Value();
            l.cdBc = r.Fields(4).Value();
            l.codConta = r.Fields(6).Value();
            l.documento = EhNulo(r.Fields(8).Value()) ? QString() : r.Fields(8).Value().toString();
            l.historico = EhNulo(r.Fields(9).Value()) ? QString() : r.Fields(9).Value().toString();
            l.centavos = Centavos(r.Fields(7).Value());
            l.origem = u"BANCO"_s;
            l.procedimento = u"P_EXP_CTB_MOV_BC_LANC"_s;
            if (despesa)
                Rateio(l, u"SELECT CD_CENTRO_CTB, VLR_DESP FROM BC_LANC_DESP_RAT WHERE CD_EMP = "_s
                              + QString::number(empresa) + u" AND CD_BC_LANC = "_s + Numero(l.cdBcLanc)
                              + u" ORDER BY CD_CENTRO_CTB"_s);
            Par(l);
        };
        Linhas(u"SELECT CD_FILIAL, DT_LANC, CD_BC_LANC, CD_CNT, CD_BC, TP_LANC, CD_DESP_REC, VLR_LANC, NR_DOC, HIST"
               " FROM BC_LANC"_s,
               u"DT_LANC"_s, u" ORDER BY CD_FILIAL, DT_LANC, CD_BC_LANC"_s, filiais, inicio, fim, linha);
    }
};

} // namespace

ado::Recordset GeraMovimentoContabil(ado::Conexao& conexao, QVariantList& argumentos)
{
    const qlonglong empresa = argumentos.value(0).toLongLong();
    const QString filiais = argumentos.value(1).toString().remove(u' ');
    static const QRegularExpression codigos(u"^\\d+(,\\d+)*$"_s);
    if (!codigos.match(filiais).hasMatch())
        throw Erro(erros::ArgumentoInvalido, NomeProcedimento, u"Lista de filiais inválida: "_s + filiais);
    const QDate inicio = ParaData(argumentos.value(2)).date();
    const QDate fim = ParaData(argumentos.value(3)).date();

    const QString escopo = u"CD_EMP = "_s + QString::number(empresa) + u" AND CD_FILIAL_EXPORT IN ("_s + filiais
        + u") AND DT_MOV BETWEEN "_s + FormataDataBanco(QVariant(inicio)) + u" AND "_s
        + FormataDataBanco(QVariant(fim));
    ado::NaTransacao(conexao, [&] {
        conexao.Execute(u"DELETE FROM CTB_EXP_MOV_CENTRO_CUSTO WHERE CD_LANC IN (SELECT CD_LANC FROM CTB_EXP_MOV WHERE "_s
                            + escopo + u")"_s,
                        nullptr, ado::adExecuteNoRecords);
        conexao.Execute(u"DELETE FROM CTB_EXP_MOV WHERE "_s + escopo, nullptr, ado::adExecuteNoRecords);

        // Sales per branch and day, in cents so that the sums stay exact.
        QMap<QPair<int, QDate>, qlonglong> vendas;
        ado::Recordset cupons = conexao.Execute(
            u"SELECT CD_FILIAL, DT_VD, VLR_VD FROM PDV_VD WHERE CD_EMP = "_s + QString::number(empresa)
            + u" AND CD_FILIAL IN ("_s + filiais + u") AND COALESCE(ST_VD, 0) = 0 AND DT_VD BETWEEN "_s
            + FormataDataBanco(QVariant(inicio)) + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1));
        for (; !cupons.Eof(); cupons.MoveNext()) {
            const QDate dia = ParaData(cupons.Fields(1).Value()).date();
            const QVariant valor = cupons.Fields(2).Value();
            if (EhNulo(valor))
                continue;
            vendas[{cupons.Fields(0).Value().toInt(), dia}] += std::llround(ParaDouble(valor) * 100);
        }

        QVariant contaDeb, contaRedDeb, contaCred, contaRedCred;
        ado::Recordset contas = conexao.Execute(
            u"SELECT CD_CTB_CNT_DEB, CD_CTB_CNT_RED_DEB, CD_CTB_CNT_CRED, CD_CTB_CNT_RED_CRED FROM GLB_MOV_OP_CNT_CTB"
            " WHERE CD_MOV_OP = 1 ORDER BY TIPO_CONTA"_s);
        if (!contas.Eof()) {
            contaDeb = contas.Fields(0).Value();
            contaRedDeb = contas.Fields(1).Value();
            contaCred = contas.Fields(2).Value();
            contaRedCred = contas.Fields(3).Value();
        }

        ado::Recordset maior = conexao.Execute(u"SELECT MAX(CD_LANC) FROM CTB_EXP_MOV"_s);
        Gerador g{conexao, empresa, FormataDataBanco(),
                  maior.Eof() || EhNulo(maior.Fields(0).Value()) ? 0 : maior.Fields(0).Value().toLongLong(), {}, {}};
        g.CarregaCadastros(filiais);
        for (auto it = vendas.cbegin(); it != vendas.cend(); ++it) {
            const int filial = it.key().first;
            const QDate dia = it.key().second;
            Lancamento l;
            l.filial = filial;
            l.dia = dia;
            l.Tipo(2, u"V"_s, u"RECEITA DE VENDAS"_s, u"CAIXA"_s);
            l.credito = {contaCred, contaRedCred};
            l.debito = {contaDeb, contaRedDeb};
            l.historico = u"VENDAS DO DIA "_s + dia.toString(u"dd/MM/yyyy"_s);
            l.centavos = it.value();
            l.documento = dia.toString(u"ddMMyyyy"_s);
            l.procedimento = NomeProcedimento;
            g.Par(l);
        }
        g.Despesas(filiais, inicio, fim);
        g.Recebimentos(filiais, inicio, fim);
        g.Pagamentos(filiais, inicio, fim);
        g.Bancos(filiais, inicio, fim);
    });
    return ado::Recordset();
}

void RegistraMovimentoContabil()
{
    procedimentos::Registra(NomeProcedimento, GeraMovimentoContabil);
    procedimentos::Registra(u"P_GERA_MOV_VENDAS_MORVANE"_s, GeraMovimentoVendasMorvane);
}

} // namespace kadrel

namespace kadrel {

ado::Recordset GeraMovimentoVendasMorvane(ado::Conexao& conexao, QVariantList& argumentos)
{
    const qlonglong filial = argumentos.value(0).toLongLong();
    const QDate inicio = ParaData(argumentos.value(1)).date();
    const QDate fim = ParaData(argumentos.value(2)).date();
    const qlonglong movimento = argumentos.value(3).toLongLong();
    // The pair's debit line is the other line of its entry.
    ado::Recordset r = conexao.Execute(
        u"SELECT C.DT_MOV, COALESCE(C.CD_CNT_RED_DEBITO, 0), COALESCE(C.CD_CNT_RED, 0), C.VLR_LANC, C.CD_MOVIMENTO,"
        " COALESCE(C.HIST, ''), COALESCE(C.CD_FILIAL_CONTAB, 0),"
        " COALESCE(D.CD_CENTRO_CTB_REDU, C.CD_CENTRO_CTB_REDU, 0)"
        " FROM CTB_EXP_MOV C LEFT JOIN CTB_EXP_MOV D ON D.CD_LANC = C.CD_LANC AND D.TP_TRANSA = 'D'"
        " AND D.CD_FILIAL_EXPORT = C.CD_FILIAL_EXPORT AND D.CD_MOVIMENTO = C.CD_MOVIMENTO AND D.DT_MOV = C.DT_MOV"
        " WHERE C.CD_FILIAL_EXPORT = "_s
        + QString::number(filial) + u" AND C.CD_MOVIMENTO = "_s + QString::number(movimento)
        + u" AND C.TP_TRANSA = 'C' AND COALESCE(C.TIPO_LANCTO, '') <> 'N' AND COALESCE(C.VLR_LANC, 0) <> 0"
          " AND C.DT_MOV BETWEEN "_s
        + FormataDataBanco(QVariant(inicio)) + u" AND "_s + FormataDataBanco(QVariant(fim), 0, 0, 1)
        + u" ORDER BY C.DT_MOV, C.CD_LANC"_s);
    QList<QVariantList> linhas;
    QDate anterior;
    for (; !r.Eof(); r.MoveNext()) {
        const QDate dia = ParaData(r.Fields(0).Value()).date();
        linhas.append({dia, r.Fields(1).Value().toLongLong(), r.Fields(2).Value().toLongLong(), r.Fields(3).Value(),
                       r.Fields(4).Value().toLongLong(), r.Fields(5).Value().toString(),
                       dia != anterior ? u"S"_s : u"N"_s, r.Fields(6).Value().toLongLong(),
                       r.Fields(7).Value().toLongLong(), 0});
        anterior = dia;
    }
    std::vector<ado::Coluna> colunas;
    for (const char* nome : {"Dt_Mov", "COD_CONTA_DEBITO", "COD_CONTA_CREDITO", "Valor", "COD_HISTORICO",
                             "COMPLEMENTO_HISTORICO", "INICIA_LOTE", "CODIGO_FILIAL", "CENTRO_DE_CUSTO_DEBITO",
                             "CENTRO_DE_CUSTO_CREDITO"})
        colunas.push_back({QString::fromLatin1(nome)});
    return ado::Recordset::DeLinhas(std::move(colunas), linhas);
}

} // namespace kadrel
