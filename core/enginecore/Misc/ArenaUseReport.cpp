/*
 * Turns a record of arena use into one line of text, and registers during static initialisation
 * the console command that prints that line for the present and for the peak.
 */
#include "enginecore/Misc/ArenaUseReport.h"

#include "enginecore/Misc/ConsoleDecl.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

constexpr double MIB = 1024.0 * 1024.0;

std::string MiB(int64_t nBytes)
{
    // Even the largest int64_t gives "8796093022208.0", 15 characters, so 32 bytes are enough.
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%.1f", double(nBytes) / MIB);
    return szText;
}

// "Memory.Arena": what fills the arena now and what filled it at its peak.
void PrintArenaUse()
{
    GetConsole().Print("Arena now %s\nArena at its peak %s\n", DescribeArenaUse(GetArenaUseNow()).c_str(),
                       DescribeArenaUse(GetArenaUseAtPeak()).c_str());
}

bool RegisterArenaUseCommand()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Memory.Arena", PrintArenaUse, "prints what fills the engine's memory now and at its peak"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bArenaUseCommandRegistered = RegisterArenaUseCommand();

} // namespace

std::string DescribeArenaUse(const SArenaUse& use)
{
    constexpr size_t GROUPS = size_t(EArenaGroup::Count);
    size_t arrOrder[GROUPS];
    std::iota(arrOrder, arrOrder + GROUPS, size_t(0));
    // The sort works on group indices and leaves the record alone; groups of equal size keep their
    // enum order.
    std::stable_sort(arrOrder, arrOrder + GROUPS,
                     [&](size_t a, size_t b) { return use.arrBytes[a] > use.arrBytes[b]; });
    std::string strText = MiB(use.nTotal) + " MiB";
    // The first group printed follows ": " and later ones ", ", so 3 MiB split 2 to 1 reads "3.0
    // MiB: a 2.0, b 1.0", and a record without positive groups ends after "MiB".
    const char* szSeparator = ": ";
    for (size_t nGroup : arrOrder) {
        if (use.arrBytes[nGroup] <= 0)
            continue;
        strText += szSeparator + std::string(ArenaGroupName(EArenaGroup(nGroup))) + " " + MiB(use.arrBytes[nGroup]);
        szSeparator = ", ";
    }
    return strText;
}
