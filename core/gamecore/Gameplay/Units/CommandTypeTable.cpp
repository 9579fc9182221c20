/*
 * Turns the built-in command type text into an array indexed by type number and answers questions
 * from it. The first lookup builds the table through Table(), which parses the text once; later
 * lookups read the same static records. The two Passes tests combine a record's active-order mark
 * with fixed type numbers.
 */
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

#include <cstdio>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"

extern const char g_szCommandTypesText[];

namespace {

constexpr int MAX_PARAM_KIND = 20;

struct SCommandTypeTable {
    CCommandTypeRecord m_aRecords[COMMAND_TYPE_COUNT];
    SCommandTypeTable() { ParseCommandTypeTable(g_szCommandTypesText, m_aRecords); }
};

const SCommandTypeTable& Table()
{
    // A function-local static is built on the first call, so the text is not parsed before
    // something asks for a record.
    static const SCommandTypeTable s_table;
    return s_table;
}

bool IsFlag(int nValue)
{
    return nValue == 0 || nValue == 1;
}

} // namespace

bool ParseCommandTypeTable(const char* szText, CCommandTypeRecord (&aRecords)[COMMAND_TYPE_COUNT])
{
    // Every record gets its own number and zeros first, so after a failed parse the types not yet
    // reached still hold defined values.
    for (int i = 0; i < COMMAND_TYPE_COUNT; ++i)
        aRecords[i] = CCommandTypeRecord{i, 0, 0, 0, 0};
    int nNext = 0;
    int nLine = 0;
    // Each step moves to the character after the next line break; a last line without one ends the
    // loop through the null pointer.
    for (const char* p = szText; p && *p; p = std::strchr(p, '\n') ? std::strchr(p, '\n') + 1 : nullptr) {
        ++nLine;
        if (*p == '#' || *p == '\n')
            continue;
        int nFirst = 0, nLast = 0, nPick = 0, nKind = 0, nImmediate = 0, nActive = 0;
        const bool bRead = std::sscanf(p, "%d %d %d %d %d %d", &nFirst, &nLast, &nPick, &nKind, &nImmediate,
                                       &nActive) == 6;
        // Runs must join without gaps or overlaps: after a run 0 to 4, nNext is 5 and the next run
        // has to start there. The check on nLast also keeps the fill below inside the array.
        if (!bRead || nFirst != nNext || nLast < nFirst || nLast >= COMMAND_TYPE_COUNT || !IsFlag(nPick) ||
            nKind < 0 || nKind > MAX_PARAM_KIND || !IsFlag(nImmediate) || !IsFlag(nActive)) {
            REPORT_ERROR("Command type table line %d is not a run starting at type %d", nLine, nNext);
            return false;
        }
        for (int nType = nFirst; nType <= nLast; ++nType)
            aRecords[nType] = CCommandTypeRecord{nType, nPick, nKind, nImmediate, nActive};
        nNext = nLast + 1;
    }
    // Catches a text whose runs are all well formed but stop before the last type.
    if (nNext != COMMAND_TYPE_COUNT) {
        REPORT_ERROR("Command type table ends at type %d, not %d", nNext, COMMAND_TYPE_COUNT);
        return false;
    }
    return true;
}

const CCommandTypeRecord& GetCommandTypeRecord(int32_t nType)
{
    return Table().m_aRecords[IsValidCommandType(nType) ? nType : 0];
}

bool PassesRestrictedTest(int32_t nType)
{
    // Active orders are refused except 37 to 42, while other types are accepted except the four
    // listed below.
    if (GetCommandTypeRecord(nType).m_bActiveOrder)
        return nType >= 37 && nType <= 42;
    return nType != 96 && nType != 97 && nType != 98 && nType != 104;
}

bool PassesRidingTest(int32_t nType)
{
    if (!GetCommandTypeRecord(nType).m_bActiveOrder)
        return true;
    return nType == 5 || nType == 9 || nType == 14 || nType == 15 || nType == 16 || nType == 31;
}
