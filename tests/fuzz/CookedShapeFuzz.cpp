// Feeds arbitrary bytes to the cooked shape reader that terrain fragments and cooked meshes go through,
// then has Bullet build what it accepted.
#include "FuzzSupport.h"
#include "platform/physics/CookedShape.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    SCookedShapeData data;
    std::string strError;
    if (ReadCookedShape(pData, nSize, data, strError))
        BuildCookedShape(std::move(data), strError);
    return 0;
}
