/*
 * Runs gcc through the shell and takes exit status 0 as success; its messages are discarded, and
 * -Werror turns a warning into a failure.
 */
#include "tools/zco/CUnitCompiler.h"

#include <cstdlib>
#include <string>

namespace {
std::string Quoted(const char* szText)
{
    std::string strQuoted = "'";
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and reopens it.
    for (const char* p = szText; *p; ++p)
        strQuoted += *p == '\'' ? std::string("'\\''") : std::string(1, *p);
    return strQuoted + "'";
}
}  // namespace

bool CompileCUnit(const char* szSource, const char* szObject, const char* szIncludeDir)
{
    const std::string strCommand = "gcc -m32 -ffreestanding -fno-pic -fno-jump-tables -fno-stack-protector "
                                   "-fno-asynchronous-unwind-tables -O2 -Wall -Werror -c -I" +
                                   Quoted(szIncludeDir) + " -o " + Quoted(szObject) + " " + Quoted(szSource) +
                                   " 2>/dev/null";
    return std::system(strCommand.c_str()) == 0;
}
