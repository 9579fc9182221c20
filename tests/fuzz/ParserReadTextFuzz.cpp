// Feeds arbitrary bytes to the text key-file reader and walks them the way loaders do.
#include "ParserFuzzWalk.h"
#include "enginecore/Parser/ParserReadText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    c_PARSER* pParser = CreateTextReadParserFromMemory("fuzz.txt", pData, nSize);
    WalkParserForFuzzing(pParser);
    delete pParser;
    return 0;
}
