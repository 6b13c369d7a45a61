// Stand-in bodies of the form's own members until their sources replace them:
// each raises error 5 so that nothing passes silently.
#include "fiscal_export/glb_gera_arq.h"
#include "platform/erro.h"

namespace kadrel {
namespace {
// Marked [[noreturn]], so members returning bool or int16_t need no return statement after calling
// it.
[[noreturn]] void pendente(const char* nome)
{
    // Raises Erro with code 5 and a message made of the member's name plus a fixed suffix, so the
    // caller sees which member was reached.
    throw Erro(5, QStringLiteral("Kadrel"), QString::fromLatin1(nome) + QStringLiteral(" ainda não disponível"));
}
} // namespace

// The one member here that returns normally: it ignores its widget and builds nothing.
void GLB_GERA_ARQ::montaAba1(QWidget*) {}
// From here on, each member throws through pendente as soon as it is called, before it touches the
// form or its arguments.
void GLB_GERA_ARQ::Carrega() { pendente("Carrega"); }
void GLB_GERA_ARQ::Limpar() { pendente("Limpar"); }
void GLB_GERA_ARQ::Fechar() { pendente("Fechar"); }
bool GLB_GERA_ARQ::Valida() { pendente("Valida"); }
void GLB_GERA_ARQ::ClicaGerar() { pendente("ClicaGerar"); }
void GLB_GERA_ARQ::GeraArquivo() { pendente("GeraArquivo"); }
void GLB_GERA_ARQ::CarregaAliquotasPisCofins() { pendente("CarregaAliquotasPisCofins"); }
bool GLB_GERA_ARQ::CarregaCstPisCofins(int16_t&) { pendente("CarregaCstPisCofins"); }
int16_t GLB_GERA_ARQ::BuscaAcumulador(QString&, int16_t&, int16_t&, int16_t&) { pendente("BuscaAcumulador"); }
void GLB_GERA_ARQ::Gera0000_IdentEmpresa() { pendente("Gera0000_IdentEmpresa"); }
void GLB_GERA_ARQ::GeraParticipantes() { pendente("GeraParticipantes"); }
void GLB_GERA_ARQ::Gera0010_Clientes(int32_t&) { pendente("Gera0010_Clientes"); }
void GLB_GERA_ARQ::Gera0020_Fornecedores(int32_t&) { pendente("Gera0020_Fornecedores"); }
void GLB_GERA_ARQ::Gera0020_Filiais(int32_t&) { pendente("Gera0020_Filiais"); }
void GLB_GERA_ARQ::Gera0150_UnidadesdeMedida() { pendente("Gera0150_UnidadesdeMedida"); }
void GLB_GERA_ARQ::Gera0160_GrupoProdutos() { pendente("Gera0160_GrupoProdutos"); }
void GLB_GERA_ARQ::Gera0200_ContaContabil() { pendente("Gera0200_ContaContabil"); }
void GLB_GERA_ARQ::Gera0220_HistoricosContabeis() { pendente("Gera0220_HistoricosContabeis"); }
void GLB_GERA_ARQ::Gera0240_CentroCusto() { pendente("Gera0240_CentroCusto"); }
void GLB_GERA_ARQ::Gera0300_MaquinasECF() { pendente("Gera0300_MaquinasECF"); }
void GLB_GERA_ARQ::Gera0420_GrupoContabil() { pendente("Gera0420_GrupoContabil"); }

} // namespace kadrel
