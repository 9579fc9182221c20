// The developer console of the terrain collision: loading and dropping fragments by hand, clearing the
// soup, and tuning the hero character's ground slide factors. Registered at program start. Each command
// takes its argument as text; a malformed one is reported and changes nothing.
#include "physiclib/Wraper/TerrainSoupConsole.h"

#include <cstdio>
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ConsoleCmd.h"
#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/TerrainSoupFragment.h"
#include "physiclib/Wraper/TerrainSoupManager.h"

namespace {

// The text two drop commands look for in fragment names ("level_CCRR": columns 10 to 19).
constexpr const char* FRAGMENT_MARK = "_1";

struct SFragmentArgs {
    // Holds 259 characters and the terminating zero, which is the limit in the scan format below;
    // change both together.
    char szLevel[260] = {};
    int nCol = 0;
    int nRow = 0;
};

// The level name ends at the first white space, so it cannot contain blanks. "level 12 7" gives
// column 12 and row 7; a number with a leading 0 is read as octal, so 012 is 10. On failure args
// may be partly filled, and callers must not use it.
bool ParseFragmentArgs(const char* szArguments, SFragmentArgs& args)
{
    if (szArguments && std::sscanf(szArguments, "%259s %i %i", args.szLevel, &args.nCol, &args.nRow) == 3)
        return true;
    REPORT_ERROR("Terrain soup: expected a level name, a column and a row, got [%s]", szArguments ? szArguments : "");
    return false;
}

int LoadFragmentCommand(const char* szArguments)
{
    SFragmentArgs args;
    if (!ParseFragmentArgs(szArguments, args))
        return 0;
    // The lock is taken only once the arguments are good, so a malformed line is reported without
    // holding up physics. The manager's answer becomes the command's result.
    CPhysicsLockScope lock;
    return CTerrainSoupManager::GetInstance().LoadFragment_(args.szLevel, args.nCol, args.nRow);
}

int RemoveFragmentNodeCommand(const char* szArguments)
{
    SFragmentArgs args;
    if (!ParseFragmentArgs(szArguments, args))
        return 0;
    CPhysicsLockScope lock;
    return CTerrainSoupManager::GetInstance().RemoveFragmentNode(args.szLevel, args.nCol, args.nRow);
}

// Serves two console names, the clearing one and the resetting one, which therefore do the same.
int ClearSoupCommand()
{
    CPhysicsLockScope lock;
    CTerrainSoupManager::GetInstance().Clear();
    return 1;
}

// No lock here, since DropMarkedTerrainFragments takes it; the result is the number of fragments
// dropped, 0 when none matched.
int DropMarkedFragmentsCommand()
{
    return DropMarkedTerrainFragments(FRAGMENT_MARK, true);
}

int DropUnmarkedFragmentsCommand()
{
    return DropMarkedTerrainFragments(FRAGMENT_MARK, false);
}

// Both numbers must be present: "2 0.5" passes kind 2 and factor 0.5 on, while "2" alone is
// reported. The kind's range is not checked here; SetGroundSlideFactor's answer is returned as it
// is.
int SetSlideFactorCommand(const char* szArguments)
{
    int nKind = 0;
    float fValue = 0;
    if (!szArguments || std::sscanf(szArguments, "%i %f", &nKind, &fValue) != 2) {
        REPORT_ERROR("Terrain soup: expected a ground kind and a slide factor, got [%s]", szArguments ? szArguments : "");
        return 0;
    }
    return SetGroundSlideFactor(nKind, fValue);
}

bool RegisterTerrainSoupCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Physics.LoadTerrainFragment", LoadFragmentCommand,
                       "a level name, column and row: loads that terrain fragment into the soup"),
        ConsoleCommand("Physics.RemoveTerrainFragmentNode", RemoveFragmentNodeCommand,
                       "a level name, column and row: removes that fragment's node"),
        ConsoleCommand("Physics.ClearTerrainSoup", ClearSoupCommand, "removes every terrain fragment"),
        ConsoleCommand("Physics.ResetTerrainSoup", ClearSoupCommand, "removes every terrain fragment"),
        ConsoleCommand("Physics.DropTerrainFragmentsNamed_1", DropMarkedFragmentsCommand,
                       "drops the fragments that carry the mark"),
        ConsoleCommand("Physics.DropTerrainFragmentsNotNamed_1", DropUnmarkedFragmentsCommand,
                       "drops the fragments without the mark"),
        ConsoleCommand("Physics.SetGroundSlideFactor", SetSlideFactorCommand, "a ground kind and its slide factor"),
    };
    return RegisterConsoleDecls(decls);
}

// Its initializer registers the commands during static initialization, before any console input
// can name them.
[[maybe_unused]] const bool s_bTerrainSoupCommandsRegistered = RegisterTerrainSoupCommands();

} // namespace

// The mark must not be null, because it goes straight into a string search. The lock is held over
// the whole loop, so the count and the indices belong to one state of the soup.
int DropMarkedTerrainFragments(const char* szMark, bool bWithMark)
{
    CPhysicsLockScope lock;
    CTerrainSoupManager& soup = CTerrainSoupManager::GetInstance();
    int nDropped = 0;
    // Runs from the last fragment down, so that a drop which closes the gap moves only fragments
    // already looked at.
    for (int i = soup.GetFragmentCount() - 1; i >= 0; --i) {
        // The mark counts wherever it stands in the name. With "_1", "level_1203" is marked and
        // "level_0312" is not, so bWithMark true drops the first and false drops the second.
        const bool bMarked = soup.GetFragment(i).GetName().find(szMark) != std::string::npos;
        if (bMarked == bWithMark) {
            soup.DropFragment(i);
            ++nDropped;
        }
    }
    return nDropped;
}
