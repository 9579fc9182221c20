// Feeds arbitrary bytes to the binary key-file reader and walks them the way loaders do.
#include "ParserFuzzWalk.h"
#include "enginecore/Parser/ParserReadBinary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    c_PARSER* pParser = CreateBinaryReadParserFromMemory("fuzz.bin", pData, nSize);
    WalkParserForFuzzing(pParser);
    delete pParser;
    return 0;
}
