// Feeds arbitrary bytes to the parameter file reader, as LoadParameters does after opening the file, then
// builds the name maps from whatever it kept.
#include "FuzzSupport.h"
#include "gamecore/Session/ParamFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    ReadFuzzArchive(pData, nSize, [](CSArchive& archive) {
        if (ReadParFile(archive))
            BuildParameterMaps();
    });
    FreeParameters();
    return 0;
}
