// The grid-fed and Prosoft writers come with their own change; until then the
// dispatch reaches these.
#include "accounting_layouts/layouts_contabeis.h"

#include "core/mensagens.h"

using namespace Qt::StringLiterals;

namespace kadrel {

namespace {
void indisponivel()
{
    MsgAdvertencia(u"Layout de destino ainda não disponível."_s);
}
} // namespace

void LayoutsContabeis::GerarArquivoPadrao() { indisponivel(); }
void LayoutsContabeis::GerarArquivoMM() { indisponivel(); }
void LayoutsContabeis::GerarArquivoFortes() { indisponivel(); }
void LayoutsContabeis::GerarArquivoAlterdata() { indisponivel(); }
void LayoutsContabeis::GerarArquivoProsoft() { indisponivel(); }

} // namespace kadrel
