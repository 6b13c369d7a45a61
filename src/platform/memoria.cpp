#include "platform/memoria.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kadrel {

void DevolveMemoriaLivre()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace kadrel
