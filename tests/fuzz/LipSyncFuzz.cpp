// Reads arbitrary bytes as the lip sync data file, then reads and plays the keys of a short speech name
// (which the fuzzer can spell into the index).
#include "FuzzSupport.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/lipsync/LipSyncObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    static const bool s_bFolder = (SetEngineDataPaths(FuzzDataFolder().c_str()), true);
    (void)s_bFolder;
    WriteFuzzFile(std::string("XACT/Win/") + LIP_SYNC_FILE, pData, nSize);
    ResetLipSyncIndex();
    LoadLipSyncIndex();
    CLipSyncObject speech("a");
    for (uint32_t nMs : {0u, 100u, 5000u})
        speech.UpdateAt(nMs);
    return 0;
}
