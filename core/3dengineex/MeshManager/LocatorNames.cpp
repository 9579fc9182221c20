/*
 * Holds one process-wide list of names in fixed-size character arrays and answers exact-match
 * lookups by scanning it from the front. Each public function reaches the same instance through
 * Table(), which fills itself with the built-in names on first use, so a name added by one caller
 * is found by later lookups. There is no locking here, so additions and resets must not overlap
 * with lookups on another thread.
 */
#include "3dengineex/MeshManager/LocatorNames.h"

#include <cstring>

namespace {

// Longest name an entry takes: one character less than its room for the terminator, so that a name that
// fills the entry exactly can never be mistaken for a truncated one.
constexpr size_t MAX_ADDED_NAME = LOCATOR_NAME_LENGTH - 2;

const char* const BUILT_IN_NAMES[] = {
    "BPLUG1", "BPLUG2", "BPLUG3", "BPLUG4", "BPLUG5", "BPLUG6", "BPLUG7", "BPLUG8", "BPLUG9", "BRIDLE_0", "BRIDLE_1",
    "BRIDLE_2", "CAMERA", "CENTER", "DOOR", "GROUND", "HANDLE", "PLACE1", "PLACE2", "PLACE3", "PLACE4", "PLACE5",
    "PLACE6", "PLACE7", "PLACE8", "PLACE9", "QUIVER", "SIT", "SLEEP", "TRAILBEG_0", "TRAILBEG_1", "TRAILBEG_2",
    "TRAILBEG_3", "TRAILEND_0", "TRAILEND_1", "TRAILEND_2", "TRAILEND_3", "WEAPON1", "WEAPON2", "WEAPON3", "WEAPON4",
    "SADDLE", "Head", "RightTool", "LeftTool", "Hips", "SELECT", "HIT", "FXEFFECT", "TRACK1", "TRACK2", "TRACK3",
    "TRACK4", "LeftFoot", "RightFoot", "RightFinger", "LeftFinger", "RightFoot_End", "LeftFoot_End", "RightHand1",
    "LeftHand1",
};
constexpr int BUILT_IN_COUNT = int(sizeof(BUILT_IN_NAMES) / sizeof(BUILT_IN_NAMES[0]));
// Strictly less, so that at least one entry stays empty behind the built-in names; Reset() copies
// them without a bound check and relies on this.
static_assert(BUILT_IN_COUNT < LOCATOR_NAME_TABLE_SIZE);

struct SLocatorNameTable {
    char aszNames[LOCATOR_NAME_TABLE_SIZE][LOCATOR_NAME_LENGTH] = {};
    int nCount = 0;

    SLocatorNameTable() { Reset(); }
    void Reset()
    {
        std::memset(aszNames, 0, sizeof(aszNames));
        nCount = 0;
        for (const char* szName : BUILT_IN_NAMES)
            std::strcpy(aszNames[nCount++], szName);
    }
};

SLocatorNameTable& Table()
{
    static SLocatorNameTable s_table;
    return s_table;
}

} // namespace

bool IsKnownLocatorName(const char* szName)
{
    if (!szName)
        return false;
    const SLocatorNameTable& table = Table();
    for (int i = 0; i < table.nCount; ++i) {
        if (std::strcmp(table.aszNames[i], szName) == 0)
            return true;
    }
    return false;
}

bool AddKnownLocatorName(const char* szName)
{
    SLocatorNameTable& table = Table();
    // With 150 entries the last addition accepted is the one made at a count of 148; at 149 it is
    // refused. Duplicates are not looked for: a name added twice takes two entries.
    if (!szName || !*szName || table.nCount >= LOCATOR_NAME_TABLE_SIZE - 1 || std::strlen(szName) > MAX_ADDED_NAME)
        return false;
    std::strcpy(table.aszNames[table.nCount++], szName);
    return true;
}

int GetKnownLocatorCount()
{
    return Table().nCount;
}

const char* GetKnownLocatorName(int nIndex)
{
    const SLocatorNameTable& table = Table();
    // An index outside the list gives an empty string, never null, so the result can go straight
    // to string functions.
    return nIndex >= 0 && nIndex < table.nCount ? table.aszNames[nIndex] : "";
}

void ResetKnownLocatorNames()
{
    Table().Reset();
}
