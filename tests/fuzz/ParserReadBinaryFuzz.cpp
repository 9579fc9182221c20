// Feeds arbitrary bytes to the binary key-file reader and walks them the way loaders do.
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/ParserReadBinary.h"

#include <cstddef>
#include <cstdint>

namespace {
void IgnoreReport(const char*, ...) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreReport;
    c_PARSER* pParser = CreateBinaryReadParserFromMemory("fuzz.bin", pData, nSize);
    int32_t nValue = 0;
    float fValue = 0;
    char szText[32];
    c_VECTOR vector;
    c_MATRIX matrix;
    uint8_t arrData[64];
    for (int nId = -2; nId < 3; ++nId) {
        pParser->GetInt("A", &nValue, 1);
        pParser->GetBool("A", &nValue, 1);
        pParser->GetFloat("A", &fValue, 1);
        pParser->GetString("A", szText, sizeof(szText), 1);
        pParser->GetVector("A", &vector, 1);
        pParser->GetMatrix("A", &matrix, 1);
        pParser->GetData("A", arrData, sizeof(arrData), 1);
        pParser->HasSection(nId);
        if (nId == 0)
            pParser->PushStateAndRewind();
        if (!pParser->BeginSection(nId))
            pParser->PopState();
    }
    delete pParser;
    return 0;
}
