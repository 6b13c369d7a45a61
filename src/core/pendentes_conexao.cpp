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
[[noreturn]] void pendente(const char* nome)
{
    throw Erro(5, QStringLiteral("Kadrel"), QString::fromLatin1(nome) + QStringLiteral(" ainda não disponível"));
}
} // namespace

bool ConectaBanco(ado::Conexao&) { pendente("ConectaBanco"); }
bool PingServidor(const QString&) { pendente("PingServidor"); }
qint32 EnderecoParaLong(const QString&) { pendente("EnderecoParaLong"); }
QString CodificaTexto(const QVariant&) { pendente("CodificaTexto"); }
QString DecodificaTexto(const QVariant&) { pendente("DecodificaTexto"); }
void DefineDialogoParametrosConexao(std::function<void()>) { pendente("DefineDialogoParametrosConexao"); }
void MostraParametrosConexao() { pendente("MostraParametrosConexao"); }

QString BuscaParametro(const QString&, const QString&, int32_t, int32_t&) { pendente("BuscaParametro"); }
QString BuscaParametro(const QString&, const QString&, int32_t) { pendente("BuscaParametro"); }
bool GravaConfiguracao(int32_t, const QString&, const QString&, const QString&) { pendente("GravaConfiguracao"); }
QString LeConfiguracao(int32_t, const QString&, const QString&) { pendente("LeConfiguracao"); }

QString FormataDataBanco(const std::optional<QVariant>&, int16_t, int16_t, int16_t) { pendente("FormataDataBanco"); }
QString FormataHoraBanco(const std::optional<QVariant>&, int16_t, int16_t) { pendente("FormataHoraBanco"); }

} // namespace kadrel
