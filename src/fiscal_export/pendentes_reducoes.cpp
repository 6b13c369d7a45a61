// Stand-in bodies of the Z-reduction and coupon writers until their sources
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

void GLB_GERA_ARQ::Gera4000_Reducoes() { pendente("Gera4000_Reducoes"); }
void GLB_GERA_ARQ::Gera4010_ReducaoZ_SituacaoTributaria(int16_t&, QString&, int16_t&)
{ pendente("Gera4010_ReducaoZ_SituacaoTributaria"); }
void GLB_GERA_ARQ::Gera4015_ReducaoZ_SituacaoTributaria(int16_t&, QString&, int16_t&, QString&, int16_t&)
{ pendente("Gera4015_ReducaoZ_SituacaoTributaria"); }
void GLB_GERA_ARQ::Gera4020_ReducaoZ_Impostos(int16_t&, QString&, int16_t&) { pendente("Gera4020_ReducaoZ_Impostos"); }
void GLB_GERA_ARQ::Gera4700_CuponsFiscais(int16_t&, QString&, int16_t&) { pendente("Gera4700_CuponsFiscais"); }
void GLB_GERA_ARQ::Gera4710_CuponsFiscais(int16_t&, QString&, int16_t&, int32_t&, int16_t&)
{ pendente("Gera4710_CuponsFiscais"); }
void GLB_GERA_ARQ::Gera4750_Situacoes_Tributarias(int16_t&, int32_t&) { pendente("Gera4750_Situacoes_Tributarias"); }

} // namespace kadrel
