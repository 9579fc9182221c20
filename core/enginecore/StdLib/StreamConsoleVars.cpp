// The console variables of the stream family: the default sizes streams and memory buffers start with.
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Stream.h"

#include <climits>

int s_nDefaultStreamBufferSize;
int s_nDefaultBufferGrowStep;

namespace {

bool RegisterStreamConsoleVariables()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Stream.DefaultBufferSize", s_nDefaultStreamBufferSize, STREAM_DEFAULT_BUFFER_SIZE,
                   "bytes a file stream buffers when its opener names no size (0 takes the built-in size)"),
        ConsoleVar("Stream.BufferGrowStep", s_nDefaultBufferGrowStep, 2048,
                   "bytes an empty memory buffer grows by at a time (0: it grows as much as each write needs)"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bStreamConsoleVariablesRegistered = RegisterStreamConsoleVariables();

} // namespace
