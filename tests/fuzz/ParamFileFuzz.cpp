// Feeds arbitrary bytes to the parameter file reader, as LoadParameters does after opening the file, then
// builds the name maps from whatever it kept.
#include "FuzzSupport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Session/ParamFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    uint8_t* pBlock = arrBytes.data();
    int nBlockSize = static_cast<int>(arrBytes.size());
    {
        CSArchive archive;
        archive.Attach(new CSBuffer(&pBlock, &nBlockSize, STREAM_READ));
        if (ReadParFile(archive))
            BuildParameterMaps();
    }
    FreeParameters();
    return 0;
}
