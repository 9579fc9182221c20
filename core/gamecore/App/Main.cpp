#include "enginecore/Misc/MemAlloc.h"

#include <cstdio>

int main()
{
    void* pProbe = MEM_ALLOC(16);
    if (!pProbe) {
        std::fprintf(stderr, "Quellmoor: the engine core could not allocate memory.\n");
        return 1;
    }
    ThreadFree(pProbe);
    std::printf("Quellmoor: engine core initialised; nothing more to run yet.\n");
    return 0;
}
