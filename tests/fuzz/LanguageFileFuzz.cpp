// Feeds arbitrary bytes to the language-file reader, as LoadLanguage does after reading a file, then
// looks up what it may have stored.
#include "FuzzSupport.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    ReadFuzzArchive(pData, nSize, [](CSArchive& archive) { CTranslator::ReadLanguageHeader(archive); });
    CSStringW strText;
    CTranslator::GetText("k", strText);
    CTranslator::CDialogLines arrLines;
    CTranslator::SelectDialog("d", arrLines);
    CTranslator::FreeTables();
    StringArenaReleaseAll();
    return 0;
}
