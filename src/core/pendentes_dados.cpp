// Stand-in bodies for the connection, data layer, error handler, configuration
// keys and date literals until their own sources replace them: each raises
// error 5 so that nothing passes silently.
#include "core/configuracao.h"
#include "core/conexao.h"
#include "core/dados.h"
#include "core/datas_sql.h"
#include "core/trata_erro.h"

namespace kadrel {

namespace {
// Throws an Erro numbered 5, with source "Kadrel" and a message made of the given name and " ainda
// não disponível". Because it is [[noreturn]], the functions below that return a value need no
// return statement.
[[noreturn]] void pendente(const char* nome)
{
    throw Erro(5, QStringLiteral("Kadrel"), QString::fromLatin1(nome) + QStringLiteral(" ainda não disponível"));
}
} // namespace

// Each function here ignores its parameters and calls pendente with its own name, so the message
// tells which one was reached; nothing is read or written first.
bool SelecionaRegistros(ado::Recordset&, const QString&, const QString&, const QString&, const QString&, int16_t,
                        int16_t, const QString&, int16_t) { pendente("SelecionaRegistros"); }
bool InsereRegistro(const QString&, const QVariantList&, const QVariantList&, int16_t, int16_t, const QString&)
{ pendente("InsereRegistro"); }
bool AlteraRegistro(const QString&, const QVariantList&, const QVariantList&, const QString&, long*, int16_t, int16_t)
{ pendente("AlteraRegistro"); }
bool ExcluiRegistro(const QString&, const QString&, int16_t*, int16_t) { pendente("ExcluiRegistro"); }
QVariant BuscaValorCampo(const QString&, const QString&, const QString&, int16_t, int16_t) { pendente("BuscaValorCampo"); }
QString ProximaSequencia(const QString&, const QString&, const QString&, int16_t, int16_t) { pendente("ProximaSequencia"); }
void CarregaLista(ListaItens&, const QString&, const QString&, const QString&, const QString&, const QString&, int16_t,
                  int16_t, int16_t) { pendente("CarregaLista"); }
bool ExisteTabela(const QString&) { pendente("ExisteTabela"); }
void GravaLog(const QString&) { pendente("GravaLog"); }
void CriaPastaLogs() { pendente("CriaPastaLogs"); }

bool TrataErro(const Erro&, int16_t, int16_t, int16_t, int16_t*, int16_t, const QString&) { pendente("TrataErro"); }
// ErroAtual throws an Erro rather than returning one, and TrataErro throws rather than handling
// the error it is given.
Erro ErroAtual() { pendente("ErroAtual"); }

} // namespace kadrel
