#include "accounting_export/movimento_contabil.h"

#include "core/datas_sql.h"
#include "platform/dialeto.h"
#include "platform/erro.h"
#include "platform/procedimentos.h"
#include "platform/texto.h"
#include "platform/valor.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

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
    const bool propria = conexao.NivelTransacao() == 0;
    if (propria)
        conexao.BeginTrans();
    try {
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
        qlonglong lancamento = maior.Eof() || EhNulo(maior.Fields(0).Value()) ? 0 : maior.Fields(0).Value().toLongLong();
        const QString geracao = FormataDataBanco();
        for (auto it = vendas.cbegin(); it != vendas.cend(); ++it) {
            const int filial = it.key().first;
            const QDate dia = it.key().second;
            const QString valor = QString::number(it.value() / 100) + u'.'
                + QStringLiteral("%1").arg(it.value() % 100, 2, 10, QLatin1Char('0'));
            const QString historico = u"VENDAS DO DIA "_s + dia.toString(u"dd/MM/yyyy"_s);
            for (const char* transacao : {"D", "C"}) {
                ++lancamento;
                conexao.Execute(
                    u"INSERT INTO CTB_EXP_MOV (CD_LANC, CD_EMP, CD_FILIAL, CD_FILIAL_EXPORT, CD_FILIAL_CONTAB, DT_MOV,"
                    " CD_MOVIMENTO, MOVIMENTO, OPERACAO, OPERACAO_DEBITO, TP_TRANSA, TIPO_LANCTO, CD_CNT, CD_CNT_RED,"
                    " CD_CNT_DEBITO, CD_CNT_RED_DEBITO, HIST, VLR_LANC, RATEIO_CENTRO_CUSTO, NM_PROCEDURE, NR_DOC, ANO,"
                    " DT_GERACAO, DT_CONTABILIZAR) VALUES ("_s
                        + QStringList{QString::number(lancamento), QString::number(empresa), QString::number(filial),
                                      QString::number(filial), QString::number(filial),
                                      FormataDataBanco(QVariant(dia)), u"2"_s, u"'MOVIMENTO DE VENDAS'"_s,
                                      u"'RECEITA DE VENDAS'"_s, u"'CAIXA'"_s,
                                      u'\'' + QString::fromLatin1(transacao) + u'\'', u"'V'"_s, Texto(contaCred),
                                      Numero(contaRedCred), Texto(contaDeb), Numero(contaRedDeb),
                                      dialeto::TextoSql(historico), valor, u"0"_s, dialeto::TextoSql(NomeProcedimento),
                                      dialeto::TextoSql(dia.toString(u"ddMMyyyy"_s)), QString::number(dia.year()),
                                      geracao, FormataDataBanco(QVariant(dia))}
                              .join(u", "_s)
                        + u")"_s,
                    nullptr, ado::adExecuteNoRecords);
            }
        }
        if (propria)
            conexao.CommitTrans();
    } catch (...) {
        if (propria && conexao.NivelTransacao() > 0)
            conexao.RollbackTrans();
        throw;
    }
    return ado::Recordset();
}

void RegistraMovimentoContabil()
{
    procedimentos::Registra(NomeProcedimento, GeraMovimentoContabil);
}

} // namespace kadrel
