// Feeds arbitrary bytes to the physics description reader under each variant the loaders ask for.
#include "FuzzSupport.h"
#include "physiclib/Wraper/PhysicDescription.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    for (int nVariant = 0; nVariant < 2; ++nVariant) {
        SPhysicsDescription desc;
        ReadPhysicsDescription(desc, pData, static_cast<int>(nSize), nVariant);
    }
    return 0;
}
