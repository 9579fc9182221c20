// Feeds arbitrary bytes to the language-file reader, as LoadLanguage does after reading a file, then
// looks up what it may have stored.
#include "FuzzSupport.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/StringBody.h"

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
        CTranslator::ReadLanguageHeader(archive);
    }
    CSStringW strText;
    CTranslator::GetText("k", strText);
    CTranslator::CDialogLines arrLines;
    CTranslator::SelectDialog("d", arrLines);
    CTranslator::FreeTables();
    StringArenaReleaseAll();
    return 0;
}
