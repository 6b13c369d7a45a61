// Stand-in bodies of the product and invoice writers until their sources
// replace them: each raises error 5 so that nothing passes silently.
#include "fiscal_export/glb_gera_arq.h"
#include "platform/erro.h"

namespace kadrel {
namespace {
[[noreturn]] void pendente(const char* nome)
{
    throw Erro(5, QStringLiteral("Kadrel"), QString::fromLatin1(nome) + QStringLiteral(" ainda não disponível"));
}
} // namespace

void GLB_GERA_ARQ::Gera0100_Produtos() { pendente("Gera0100_Produtos"); }
void GLB_GERA_ARQ::Gera1000_NotasFiscais_Entradas() { pendente("Gera1000_NotasFiscais_Entradas"); }
void GLB_GERA_ARQ::Gera2000_NotasFiscais_Saidas() { pendente("Gera2000_NotasFiscais_Saidas"); }

} // namespace kadrel
