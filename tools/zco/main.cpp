// zco: converts an IA-32 object file compiled from a C unit into a compiled script unit (.zco).
//   zco <object.o> <unit.zco> <guid xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx> [script kind]
//   zco --header <ScriptApi.h>   writes the C header that declares every native of the script API
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {
bool ParseGuid(const char* szText, SGuid& guid)
{
    unsigned anParts[11] = {};
    if (std::sscanf(szText, "%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x", &anParts[0], &anParts[1], &anParts[2],
                    &anParts[3], &anParts[4], &anParts[5], &anParts[6], &anParts[7], &anParts[8], &anParts[9],
                    &anParts[10]) != 11)
        return false;
    guid.nData1 = anParts[0];
    guid.nData2 = static_cast<uint16_t>(anParts[1]);
    guid.nData3 = static_cast<uint16_t>(anParts[2]);
    for (int i = 0; i < 8; ++i)
        guid.abData4[i] = static_cast<uint8_t>(anParts[3 + i]);
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--header") == 0) {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), error);
        return WriteScriptApiHeader(argv[2]) ? 0 : 1;
    }
    SGuid guid{};
    if (argc < 4 || !ParseGuid(argv[3], guid)) {
        std::fprintf(stderr, "usage: zco <object.o> <unit.zco> <guid> [script kind] | zco --header <ScriptApi.h>\n");
        return 2;
    }
    const int nKind = argc > 4 ? std::atoi(argv[4]) : 0;
    return ConvertObjectFileToZco(argv[1], argv[2], guid, nKind) ? 0 : 1;
}
