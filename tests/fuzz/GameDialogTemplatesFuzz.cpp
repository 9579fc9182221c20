// Feeds arbitrary bytes to the dialog template reader as the game reads its dialog script and the header
// of its names: the first two bytes give the header's length, the header follows, the script is the rest.
#include "FuzzSupport.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    if (nSize < 2)
        return 0;
    const size_t nHeader = std::min<size_t>(size_t(pData[0] | (pData[1] << 8)), nSize - 2);
    std::vector<uint8_t> arrHeader(pData + 2, pData + 2 + nHeader);
    std::vector<uint8_t> arrScript(pData + 2 + nHeader, pData + nSize);
    uint8_t* pHeader = arrHeader.data();
    int nHeaderSize = static_cast<int>(arrHeader.size());
    uint8_t* pScript = arrScript.data();
    int nScriptSize = static_cast<int>(arrScript.size());
    CSBuffer header(&pHeader, &nHeaderSize, STREAM_READ);
    CSBuffer script(&pScript, &nScriptSize, STREAM_READ);
    LoadDialogTemplatesFrom(script, "Interface\\Dialogs.rc", header);
    return 0;
}
