/*
 * Builds the TAB-separated rows of the database chooser from parallel lists, and gets the chosen
 * row's number. The number comes from a hook installed at run time or, without one, from the modal
 * form answered by name.
 */
#include "core/escolha_banco.h"
#include "core/conexao.h"
#include "platform/dialogos.h"
#include "platform/texto.h"

#include <QVariant>

using namespace Qt::StringLiterals;

namespace kadrel {

QStringList LinhasEscolhaBanco(const QStringList& Servidores, const QStringList& Bancos,
                               const QStringList& Usuarios, const QStringList& Senhas,
                               const QStringList& Conexoes, const QStringList& Seguranca)
{
    QStringList linhas;
    // Only Servidores sets the row count; the other lists are read with value(), so a shorter list
    // leaves an empty field instead of failing.
    for (qsizetype i = 0; i < Servidores.size(); ++i) {
        // Server and database go through DecodificaTexto only when Security reads as 1; user and
        // password stay as stored.
        const bool codificada = ValorNumerico(Seguranca.value(i)) == 1;
        const QString servidor = codificada ? DecodificaTexto(Servidores.at(i)) : Servidores.at(i);
        const QString banco = codificada ? DecodificaTexto(Bancos.value(i)) : Bancos.value(i);
        linhas << servidor + u'\t' + banco + u'\t' + Usuarios.value(i) + u'\t' + Senhas.value(i) + u'\t'
                + Conexoes.value(i) + u'\t' + Seguranca.value(i) + u'\t';
    }
    return linhas;
}

namespace {
// A function-local static, so the hook exists before any caller reaches it.
std::function<int32_t(const QStringList&)>& dialogoEscolha()
{
    static std::function<int32_t(const QStringList&)> f;
    return f;
}
} // namespace

void DefineDialogoEscolhaBanco(std::function<int32_t(const QStringList& linhas)> escolhe)
{
    dialogoEscolha() = std::move(escolhe);
}

int32_t EscolheBanco(const QStringList& linhas)
{
    if (dialogoEscolha())
        return dialogoEscolha()(linhas);
    // Without a hook, the modal answer queued under NomeEscolhaBanco is used, and -1 (no row) when
    // none is queued.
    return DialogosAtuais()
        .Modal(
            QString::fromLatin1(NomeEscolhaBanco), [] { return QVariant(-1); }, QVariant(-1))
        .toInt();
}

} // namespace kadrel
