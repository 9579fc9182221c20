// The console variables of the stream family: the default sizes streams and memory buffers start with.
#include "enginecore/Misc/Console.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Stream.h"

#include <iterator>

namespace {

bool RegisterStreamConsoleVariables()
{
    CConsoleCmd cmds[2];
    cmds[0].InitIntVar("Stream.DefaultBufferSize", &s_nDefaultStreamBufferSize);
    cmds[1].InitIntVar("Stream.BufferGrowStep", &s_nDefaultBufferGrowStep);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}

[[maybe_unused]] const bool s_bStreamConsoleVariablesRegistered = RegisterStreamConsoleVariables();

} // namespace
