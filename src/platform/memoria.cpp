#include "platform/memoria.h"

#include <cstdlib> // defines __GLIBC__ on glibc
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
