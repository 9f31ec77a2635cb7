#include "platform/core/memory.h"

#include <cstdlib>  // before the test below: it is what says whether this is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
