// The compiled-in script API table against the figures the engine's contract fixes: native ranges and
// owners, list positions, flags, argument words, command and event numbers. Each case states the rule
// (a range and how positions run through it), not a copy of the table's lines.
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {
const CScriptApiTable& Table()
{
    return GetScriptApiTable();
}

// An index without a native is recorded as a failure and answered with an empty static entry, so
// callers can use the reference and go on to the next case. A function that returns a value can't
// use the fatal assertions of the test library.
const SScriptApiEntry& Native(int nIndex)
{
    const SScriptApiEntry* pEntry = Table().GetNative(nIndex);
    EXPECT_NE(pEntry, nullptr) << nIndex;
    static const SScriptApiEntry s_none;
    return pEntry ? *pEntry : s_none;
}

// Short names for the flag columns of the tables below; 0 there means a member that is neither
// public, static nor by address.
constexpr int S = SCRIPT_API_STATIC, P = SCRIPT_API_PUBLIC, R = SCRIPT_API_BY_ADDRESS;
// Masks off the flags that mark special care, such as local values and written strings, which have
// a test of their own.
constexpr int DECLARATION_FLAGS = S | P | R;

// A run of natives of one owner whose list positions step by -1 from the first one's, with one set of
// declaration flags.
struct SRun {
    // Both ends belong to the run. Positions fall while indexes rise: the run 0 to 15 starting at
    // position 22 ends at 22 - 15 = 7, and the next run of the same owner goes on at 6.
    int m_nFirst, m_nLast;
    const char* m_szOwner;
    int m_nFirstPosition;
    int m_nFlags;
};

// Covers 0 to 1085, 1400 to 1806 and 2265 to 2269. The unit natives, the structure types and the
// late declarations have tables of their own, and together the tables name each native once. A new
// native therefore needs a place in one of them, as well as new totals in the first test.
const SRun RUNS[] = {
    // the array types: 16 public members, 3 static, 4 static by address
    {0, 15, "IntArray", 22, P}, {16, 18, "IntArray", 6, S}, {19, 22, "IntArray", 3, S | R},
    {23, 38, "StringArray", 22, P}, {39, 41, "StringArray", 6, S}, {42, 45, "StringArray", 3, S | R},
    {46, 61, "StringWArray", 22, P}, {62, 64, "StringWArray", 6, S}, {65, 68, "StringWArray", 3, S | R},
    {69, 84, "GameObjectArray", 22, P}, {85, 87, "GameObjectArray", 6, S}, {88, 91, "GameObjectArray", 3, S | R},
    // string: members by address, two short-form statics, five statics by address; then the format family
    {92, 112, "string", 27, P | R}, {113, 114, "string", 6, S}, {115, 119, "string", 4, S | R},
    {120, 253, "string", 161, P | R},
    {254, 258, "stringW", 11, P | R}, {259, 260, "stringW", 6, S}, {261, 265, "stringW", 4, S | R},
    {266, 399, "stringW", 145, P | R}, {400, 533, "stringW", 279, P | R}, {534, 667, "stringW", 413, P | R},
    // global functions, with the root's serialise, add-reference and release entries at 753-755
    {668, 752, "rootobject", 90, S}, {753, 753, "rootobject", 5, S | R}, {754, 758, "rootobject", 4, S},
    {759, 792, "ScriptObject", 45, P}, {793, 794, "ScriptObject", 11, 0}, {795, 804, "ScriptObject", 9, P},
    {805, 856, "CampaignScriptObject", 54, P}, {857, 857, "CampaignScriptObject", 2, S | R},
    {858, 859, "CampaignScriptObject", 1, S},
    {860, 862, "GlobalScriptObject", 5, P}, {863, 863, "GlobalScriptObject", 2, S | R},
    {864, 865, "GlobalScriptObject", 1, S},
    // the world object's serialise entry is declared without the address flag
    {866, 957, "WorldScriptObject", 94, P}, {958, 960, "WorldScriptObject", 2, S},
    {961, 1082, "Player", 124, P}, {1083, 1083, "Player", 2, S | R}, {1084, 1085, "Player", 1, S},
    {1400, 1400, "GameObject", 2, S | R}, {1401, 1402, "GameObject", 1, S},
    {1403, 1751, "GameObject", 665, P},
    {1752, 1802, "Hero", 54, 0}, {1803, 1803, "Hero", 3, P}, {1804, 1804, "Hero", 2, S | R}, {1805, 1806, "Hero", 1, S},
    {2265, 2266, "RulesScript", 4, S}, {2267, 2267, "RulesScript", 2, S | R}, {2268, 2269, "RulesScript", 1, S},
};

// GameObject's unit natives: positions 316 down to 3, public but for the action and order internals.
const std::pair<int, int> UNIT_PRIVATE_RUNS[] = {
    {1086, 1089}, {1095, 1097}, {1101, 1112}, {1114, 1114}, {1130, 1137}, {1154, 1155}, {1157, 1158},
    {1167, 1170}, {1176, 1176}, {1178, 1181}, {1193, 1196}, {1306, 1321}, {1393, 1398},
};

// The structure types in declaration order with their native ranges; each ends with its serialise
// (by address), add-reference and release entries at positions 2, 1, 0, every other member public.
struct SRange {
    // Only the range is stored, since owner and range are enough to work out position and flags.
    // Both ends are included.
    int m_nFirst, m_nLast;
    const char* m_szOwner;
};
// The ranges adjoin from 1807 to 2264 without a gap. EquipmentParams has 1819 - 1807 + 1 = 13
// natives: 1807 sits at position 12, 1816 at 3, and the closing three at 2, 1 and 0.
const SRange STRUCTURES[] = {
    {1807, 1819, "EquipmentParams"},      {1820, 1869, "ItemRecord"},         {1870, 1883, "WeaponParams"},
    {1884, 1891, "MagicClubParams"},      {1892, 1906, "MagicCardParams"},    {1907, 1927, "MagicInfo"},
    {1928, 1950, "MagicData"},            {1951, 1986, "RulesRecord"},        {1987, 2003, "UnitParams"},
    {2004, 2055, "UnitRecord"},           {2056, 2075, "SpecialArtefactInfo"}, {2076, 2097, "SpecialArtefactData"},
    {2098, 2109, "CustomArtefactInfo"},   {2110, 2123, "CustomArtefactData"}, {2124, 2146, "PotionInfo"},
    {2147, 2171, "PotionData"},           {2172, 2227, "MagicEffectRecord"},  {2228, 2245, "TrapInfo"},
    {2246, 2264, "TrapData"},
};

// The late declarations: each goes to the end of its type's list.
struct SLate {
    // Position and flags are given for each native because they don't follow from the index.
    int m_nIndex;
    const char* m_szOwner;
    int m_nPosition;
    int m_nFlags;
};
// Neighbouring natives of one owner often run backwards within a group: 2270 to 2272 sit at 668 to
// 666, the next three at 671 to 669. GameObject's earlier list ends at 665, so these carry on from
// 666.
const SLate LATE[] = {
    {2270, "GameObject", 668, P},          {2271, "GameObject", 667, P},          {2272, "GameObject", 666, P},
    {2273, "GameObject", 671, P},          {2274, "GameObject", 670, P},          {2275, "GameObject", 669, P},
    {2276, "WorldScriptObject", 95, P},    {2277, "WorldScriptObject", 99, P},    {2278, "WorldScriptObject", 98, P},
    {2279, "WorldScriptObject", 97, P},    {2280, "WorldScriptObject", 96, P},    {2281, "CampaignScriptObject", 58, P},
    {2282, "CampaignScriptObject", 57, P}, {2283, "CampaignScriptObject", 56, P}, {2284, "CampaignScriptObject", 55, P},
    {2285, "GameObject", 672, P},          {2286, "GameObject", 673, P},          {2287, "WorldScriptObject", 101, P},
    {2288, "WorldScriptObject", 100, P},   {2289, "GameObject", 675, 0},          {2290, "GameObject", 674, 0},
    {2291, "CampaignScriptObject", 59, P}, {2292, "GameObject", 678, P},          {2293, "GameObject", 677, P},
    {2294, "GameObject", 676, P},          {2295, "rootobject", 92, S},           {2296, "rootobject", 91, S},
    {2297, "Player", 134, P},              {2298, "Player", 133, P},              {2299, "Player", 132, P},
    {2300, "Player", 131, P},              {2301, "Player", 130, P},              {2302, "Player", 129, P},
    {2303, "Player", 128, P},              {2304, "Player", 127, P},              {2305, "Player", 126, P},
    {2306, "Player", 125, P},              {2307, "Player", 135, P},              {2308, "Player", 136, P},
    {2309, "GameObject", 680, P},          {2310, "GameObject", 679, P},          {2311, "WorldScriptObject", 105, P},
    {2312, "WorldScriptObject", 104, P},   {2313, "WorldScriptObject", 103, P},   {2314, "WorldScriptObject", 102, P},
    {2315, "CampaignScriptObject", 61, P}, {2316, "CampaignScriptObject", 60, P}, {2317, "GameObject", 683, P},
    {2318, "GameObject", 682, P},          {2319, "GameObject", 681, P},          {2320, "Hero", 55, P},
    {2321, "GameObject", 684, 0},          {2322, "GameObject", 685, P},          {2323, "WorldScriptObject", 107, P},
    {2324, "WorldScriptObject", 106, P},   {2325, "CampaignScriptObject", 62, P}, {2326, "rootobject", 93, S},
};

// Checks one native against the owner, position and declaration flags worked out by the caller.
// Failures are not fatal and carry the index, so one run shows all the entries that differ.
void ExpectNative(int nIndex, const char* szOwner, int nPosition, int nFlags)
{
    const SScriptApiEntry& entry = Native(nIndex);
    EXPECT_EQ(entry.m_strOwner, szOwner) << "native " << nIndex;
    EXPECT_EQ(entry.m_nPosition, nPosition) << "native " << nIndex;
    EXPECT_EQ(entry.m_nFlags & DECLARATION_FLAGS, nFlags) << "native " << nIndex;
    // A member native takes its object as one argument word more than the signature lists; a
    // static one does not. Native 861, a public member with an empty signature, thus counts 1.
    EXPECT_EQ(entry.m_nArgCount, static_cast<int>(entry.m_arrArgs.size()) + ((nFlags & S) ? 0 : 1))
        << "native " << nIndex;
}
}  // namespace

TEST(ScriptApiTable, HoldsEveryDeclarationOfTheContract)
{
    // The kinds are counted apart and must add up to the whole table: 2327 + 279 + 46 = 2652. An
    // entry of some other kind would break the last sum.
    int nCommands = 0, nEvents = 0;
    for (int i = 0; i < Table().GetCount(); ++i) {
        nCommands += Table().Get(i).m_eKind == SCRIPT_API_COMMAND;
        nEvents += Table().Get(i).m_eKind == SCRIPT_API_EVENT;
    }
    EXPECT_EQ(Table().GetNativeCount(), 2327);
    EXPECT_EQ(nCommands, 279);
    EXPECT_EQ(nEvents, 46);
    EXPECT_EQ(Table().GetCount(), 2652);

    // Natives, commands and events per type.
    const struct {
        // The command column adds up to 279 and the event column to 46, so a type left out of this
        // list can have neither.
        const char* szOwner;
        int nNatives, nCommands, nEvents;
    } totals[] = {
        {"GameObject", 686, 161, 9}, {"stringW", 414, 0, 0}, {"string", 162, 0, 0}, {"Player", 137, 0, 0},
        {"WorldScriptObject", 108, 6, 1}, {"rootobject", 94, 3, 0}, {"CampaignScriptObject", 63, 7, 3},
        {"Hero", 56, 0, 0}, {"ScriptObject", 46, 19, 33}, {"RulesScript", 5, 83, 0}, {"GlobalScriptObject", 6, 0, 0},
        {"IntArray", 23, 0, 0}, {"StringArray", 23, 0, 0}, {"StringWArray", 23, 0, 0}, {"GameObjectArray", 23, 0, 0},
    };
    // One map for each kind, indexed by the kind's value, so the three kinds have to be numbered 0
    // to 2.
    std::map<std::string, int> counts[3];
    for (int i = 0; i < Table().GetCount(); ++i)
        ++counts[Table().Get(i).m_eKind][Table().Get(i).m_strOwner];
    // Looking up an owner that isn't in the map yields 0, which is how the zero columns are
    // checked.
    for (const auto& t : totals) {
        EXPECT_EQ(counts[SCRIPT_API_NATIVE][t.szOwner], t.nNatives) << t.szOwner;
        EXPECT_EQ(counts[SCRIPT_API_COMMAND][t.szOwner], t.nCommands) << t.szOwner;
        EXPECT_EQ(counts[SCRIPT_API_EVENT][t.szOwner], t.nEvents) << t.szOwner;
    }
    // These 19 ranges hold 458 natives and the owners above 1869, together the full 2327, so no
    // native can belong to an owner that neither list names.
    for (const SRange& s : STRUCTURES)
        EXPECT_EQ(counts[SCRIPT_API_NATIVE][s.m_szOwner], s.m_nLast - s.m_nFirst + 1) << s.m_szOwner;
}

TEST(ScriptApiTable, NativesSitAtTheirOwnersPositionsWithTheirFlags)
{
    // The offset from the run's first native is taken from its first position: native 113, the
    // first of its run, sits at 6 and native 114 at 5.
    for (const SRun& run : RUNS) {
        for (int i = run.m_nFirst; i <= run.m_nLast; ++i)
            ExpectNative(i, run.m_szOwner, run.m_nFirstPosition - (i - run.m_nFirst), run.m_nFlags);
    }
    // A set, so that membership can be asked for each index in the loop further down.
    std::set<int> privateUnits;
    for (const auto& [nFirst, nLast] : UNIT_PRIVATE_RUNS) {
        for (int i = nFirst; i <= nLast; ++i)
            privateUnits.insert(i);
    }
    // Checks the test's own list before it is used: 314 unit natives less 67 private ones leave
    // 247. Overlapping or mistyped runs would most likely change the size of the set.
    EXPECT_EQ(1399 - 1086 + 1 - static_cast<int>(privateUnits.size()), 247) << "public unit natives";
    // Native 1086 gets position 316 and 1399 gets 3; natives 1400 to 1402 take the remaining 2 to
    // 0 in the table of runs.
    for (int i = 1086; i <= 1399; ++i)
        ExpectNative(i, "GameObject", 1402 - i, privateUnits.count(i) ? 0 : P);
    for (const SRange& s : STRUCTURES) {
        const int nCount = s.m_nLast - s.m_nFirst + 1;
        // Stops before the closing three, whose flags differ from those of the other members and
        // which are checked one by one below.
        for (int i = s.m_nFirst; i <= s.m_nLast - 3; ++i)
            ExpectNative(i, s.m_szOwner, nCount - 1 - (i - s.m_nFirst), P);
        // Serialise is static and by address; the two after it are static only.
        ExpectNative(s.m_nLast - 2, s.m_szOwner, 2, S | R);
        ExpectNative(s.m_nLast - 1, s.m_szOwner, 1, S);
        ExpectNative(s.m_nLast, s.m_szOwner, 0, S);
    }
    for (const SLate& late : LATE)
        ExpectNative(late.m_nIndex, late.m_szOwner, late.m_nPosition, late.m_nFlags);
}

TEST(ScriptApiTable, CommandsAndEventsAreNumberedAfterTheirBaseTypes)
{
    // Commands count on from those of the base types (rootobject's 0-2, ScriptObject's 3-21), events from
    // ScriptObject's 0-32.
    const struct {
        // The first number follows from the base chain. Campaign and world types both derive from
        // ScriptObject, so their commands both start at 3 + 19 = 22 and their events at 33.
        // GameObject and RulesScript derive from rootobject directly and start their commands at
        // 3. A number is thus unique only along one chain, not across the table, and has to be
        // read together with its owner.
        const char* szOwner;
        EScriptApiKind eKind;
        int nFirstNumber;
        int nCount;
    } lists[] = {
        {"rootobject", SCRIPT_API_COMMAND, 0, 3},         {"ScriptObject", SCRIPT_API_COMMAND, 3, 19},
        {"ScriptObject", SCRIPT_API_EVENT, 0, 33},        {"CampaignScriptObject", SCRIPT_API_COMMAND, 22, 7},
        {"CampaignScriptObject", SCRIPT_API_EVENT, 33, 3}, {"WorldScriptObject", SCRIPT_API_COMMAND, 22, 6},
        {"WorldScriptObject", SCRIPT_API_EVENT, 33, 1},   {"GameObject", SCRIPT_API_COMMAND, 3, 161},
        {"GameObject", SCRIPT_API_EVENT, 0, 9},           {"RulesScript", SCRIPT_API_COMMAND, 3, 83},
    };
    for (const auto& list : lists) {
        // Collects the distinct positions of one owner and kind; the two checks after the loop use
        // it to find gaps.
        std::set<int> positions;
        for (int i = 0; i < Table().GetCount(); ++i) {
            const SScriptApiEntry& entry = Table().Get(i);
            if (entry.m_eKind != list.eKind || entry.m_strOwner != list.szOwner)
                continue;
            // The campaign type's command at position 1 has the number 22 + 1 = 23.
            EXPECT_EQ(entry.m_nNumber, list.nFirstNumber + entry.m_nPosition)
                << list.szOwner << " line " << entry.m_nLine;
            EXPECT_EQ(entry.m_strReturn, "int") << "line " << entry.m_nLine;
            // Unlike member natives, commands and events count no extra word for the object.
            EXPECT_EQ(entry.m_nArgCount, static_cast<int>(entry.m_arrArgs.size()));
            positions.insert(entry.m_nPosition);
        }
        EXPECT_EQ(static_cast<int>(positions.size()), list.nCount) << list.szOwner;
        // With as many distinct positions as entries expected and the highest one less than that,
        // positions starting at 0 have no gap. An empty set has no last element to read, so it
        // stands as -1 and fails the comparison.
        EXPECT_EQ(positions.empty() ? -1 : *positions.rbegin(), list.nCount - 1) << list.szOwner;
    }
}

TEST(ScriptApiTable, SignaturesTheContractNames)
{
    // Many rows are the ends of a run, where a shifted table shows first. In the string format
    // family, 128 takes seven strings while 129 ends in an int, and 252 and 253 close it with the
    // shortest forms. Arguments are the declared ones, without the object: 860 is a member and
    // still lists none.
    const struct {
        int nIndex;
        const char* szReturn;
        std::vector<std::string> arrArgs;
    } cases[] = {
        {92, "void", {}},                                        // string: trim right
        {119, "void", {"string", "int"}},                        // string: construct
        {128, "void", {"string", "string", "string", "string", "string", "string", "string"}},
        {129, "void", {"string", "string", "string", "string", "string", "string", "int"}},
        {252, "void", {"string", "string"}},
        {253, "void", {"string", "int"}},
        {254, "int", {"string"}},                                // stringW: set to a translation
        {264, "void", {"stringW"}},                              // stringW: release
        {266, "void", {"stringW", "stringW", "stringW", "stringW", "stringW", "stringW", "stringW", "stringW",
                       "stringW", "stringW", "stringW"}},
        {399, "void", {"stringW", "int"}},
        {400, "void", {"string", "stringW", "stringW", "stringW", "stringW", "stringW", "stringW", "stringW",
                       "stringW", "stringW", "stringW"}},
        {667, "void", {"string", "int"}},                        // translated format, one int
        {758, "void", {"int&"}},                                 // SerializeInt
        {860, "int", {}},                                        // global object: finished flag
        {861, "void", {}},
        {2265, "MagicEffectRecord", {}},
        {2326, "void", {"string", "StringArray"}},               // the last native: file names by pattern
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Native(c.nIndex).m_strReturn, c.szReturn) << c.nIndex;
        EXPECT_EQ(Native(c.nIndex).m_arrArgs, c.arrArgs) << c.nIndex;
    }
    // The order natives: one per order type, void, issued on the unit.
    for (int nType = 5; nType <= 169; ++nType) {
        // Types 108 to 122 and 163 have no order native.
        if ((nType >= 108 && nType <= 122) || nType == 163)
            continue;
        // Indexes fall as types rise, and each skipped stretch shifts the formula so that the
        // indexes stay unbroken: type 107 is native 1649 and type 123 is 1648; type 162 is 1609
        // and type 164 is 1608. Type 5 is native 1751 and type 169 is 1603.
        const int nIndex = nType <= 107 ? 1756 - nType : nType <= 162 ? 1771 - nType : 1772 - nType;
        EXPECT_EQ(Native(nIndex).m_strName, "Order" + std::to_string(nType));
        EXPECT_EQ(Native(nIndex).m_strReturn, "void");
    }
}

TEST(ScriptApiTable, MarksTheNativesWhoseRoutinesNeedCare)
{
    // Values only the local machine knows: peers of a network game must answer them alike.
    const std::set<int> localValues = {1002, 1030, 1032, 1043, 1076, 2297, 2298, 2299, 2300, 2301, 2306};
    // A `string` argument written through: only string-variable addresses.
    const std::set<int> writtenStrings = {807, 808};
    // Runs over all natives and not just the listed ones, so a flag too many fails as surely as a
    // missing one.
    for (int i = 0; i < Table().GetNativeCount(); ++i) {
        EXPECT_EQ(Native(i).Has(SCRIPT_API_LOCAL_VALUE), localValues.count(i) == 1) << i;
        EXPECT_EQ(Native(i).Has(SCRIPT_API_WRITES_STRING), writtenStrings.count(i) == 1) << i;
    }
    // The campaign type's command 23 takes its first argument the same way.
    for (int i = 0; i < Table().GetCount(); ++i) {
        const SScriptApiEntry& entry = Table().Get(i);
        if (entry.m_eKind != SCRIPT_API_NATIVE) {
            // The owner has to be tested along with the number, because WorldScriptObject,
            // GameObject and RulesScript have a command 23 as well.
            const bool bWritten = entry.m_strOwner == "CampaignScriptObject" && entry.m_nNumber == 23 &&
                                  entry.m_eKind == SCRIPT_API_COMMAND;
            // The whole flag word is compared here, without a mask, so commands and events may
            // carry no declaration flag either.
            EXPECT_EQ(entry.m_nFlags, bWritten ? SCRIPT_API_WRITES_STRING : 0) << "line " << entry.m_nLine;
        }
    }
    // Names are unique within an owner, so units written in C can call every native by name.
    for (int i = 0; i < Table().GetNativeCount(); ++i)
        EXPECT_EQ(Table().FindNative(Native(i).m_strOwner.c_str(), Native(i).m_strName.c_str()), i);
}

TEST(ScriptApiTable, TypesAreBuiltWithTheirFlagsBasesAndCodes)
{
    // 7 value types, 28 object types with a twin each, and 4 array types: 7 + 56 + 4 = 67.
    EXPECT_EQ(Table().GetTypeCount(), 67);
    // The object types: base, construction flags A B C, object code, global type list position.
    const struct {
        // The rows stand in build order, because the loop takes a type's place from its row. Codes
        // and list positions are written out, as they don't follow that order: the world type is
        // built before the campaign type but is listed after it, at 8 against 6. A code of -1
        // marks the two types without an object code.
        const char* szName;
        const char* szBase;
        int anFlags[3];
        int nCode;
        int nList;
    } objects[] = {
        {"rootobject", "", {0, 1, 1}, -1, 4},
        {"ScriptObject", "rootobject", {1, 0, 1}, -1, 5},
        {"WorldScriptObject", "ScriptObject", {1, 0, 1}, 2, 8},
        {"CampaignScriptObject", "ScriptObject", {1, 0, 1}, 3, 6},
        {"GlobalScriptObject", "ScriptObject", {1, 0, 1}, 4, 7},
        {"Player", "rootobject", {1, 1, 1}, 5, 9},
        {"GameObject", "rootobject", {1, 0, 1}, 0, 10},
        {"Hero", "GameObject", {1, 0, 1}, 1, 11},
        {"EquipmentParams", "rootobject", {0, 1, 1}, 6, 12},
        {"ItemRecord", "rootobject", {0, 1, 1}, 7, 13},
        {"WeaponParams", "EquipmentParams", {0, 1, 1}, 8, 14},
        {"MagicClubParams", "WeaponParams", {0, 1, 1}, 9, 15},
        {"MagicCardParams", "EquipmentParams", {0, 1, 1}, 10, 16},
        {"MagicInfo", "rootobject", {0, 1, 1}, 11, 17},
        {"MagicData", "MagicInfo", {0, 1, 1}, 12, 18},
        {"RulesRecord", "rootobject", {0, 1, 1}, 13, 19},
        {"UnitParams", "rootobject", {0, 1, 1}, 14, 20},
        {"UnitRecord", "rootobject", {0, 1, 1}, 15, 21},
        {"SpecialArtefactInfo", "rootobject", {0, 1, 1}, 16, 22},
        {"SpecialArtefactData", "SpecialArtefactInfo", {0, 1, 1}, 17, 23},
        {"CustomArtefactInfo", "rootobject", {0, 1, 1}, 18, 24},
        {"CustomArtefactData", "CustomArtefactInfo", {0, 1, 1}, 19, 25},
        {"PotionInfo", "rootobject", {0, 1, 1}, 20, 26},
        {"PotionData", "PotionInfo", {0, 1, 1}, 21, 27},
        {"MagicEffectRecord", "rootobject", {0, 1, 1}, 22, 28},
        {"TrapInfo", "rootobject", {0, 1, 1}, 23, 29},
        {"TrapData", "TrapInfo", {0, 1, 1}, 24, 30},
        {"RulesScript", "rootobject", {0, 1, 0}, 25, 31},
    };
    for (int i = 0; i < 28; ++i) {
        const auto& o = objects[i];
        // Each object type is built right after the previous one's twin, and its twin right after it.
        const int nOrder = 7 + 2 * i;
        // Fatal, so that a table that is too short stops the test before a type past its end is
        // asked for. Row 0 uses places 7 and 8, row 7 (Hero) 21 and 22, and row 27 the last pair,
        // 61 and 62.
        ASSERT_LT(nOrder + 1, Table().GetTypeCount());
        const SScriptApiType& type = Table().GetType(nOrder);
        const SScriptApiType& twin = Table().GetType(nOrder + 1);
        EXPECT_EQ(type.m_strName, o.szName);
        EXPECT_EQ(type.m_eKind, SCRIPT_TYPE_OBJECT);
        EXPECT_EQ(type.m_strBase, o.szBase) << o.szName;
        // Copied into vectors because arrays don't compare by value; a failure then prints all
        // three flags.
        EXPECT_EQ(std::vector<int>(type.m_anFlags, type.m_anFlags + 3), std::vector<int>(o.anFlags, o.anFlags + 3))
            << o.szName;
        EXPECT_EQ(type.m_nObjectCode, o.nCode) << o.szName;
        EXPECT_EQ(type.m_nListPosition, o.nList) << o.szName;
        EXPECT_EQ(twin.m_strName, std::string(o.szName) + "&");
        EXPECT_TRUE(twin.m_bByRef);
        // The twin names the type it refers to here and leaves its base empty, so the base chain
        // has to be followed from the plain type.
        EXPECT_EQ(twin.m_strOf, o.szName);
        EXPECT_EQ(twin.m_strBase, "") << "twins have no base";
        EXPECT_EQ(std::vector<int>(twin.m_anFlags, twin.m_anFlags + 3), std::vector<int>(o.anFlags, o.anFlags + 3));
        EXPECT_EQ(twin.m_nObjectCode, o.nCode);
        // The twins follow the 28 plain types in the list: rootobject is at 4 and its twin at 32,
        // RulesScript at 31 and its twin at 59.
        EXPECT_EQ(twin.m_nListPosition, o.nList + 28);
    }
    // The value types first (not in the list), the array types last.
    const char* const values[] = {"int", "int&", "string", "string&", "stringW", "stringW&", "void"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Table().GetType(i).m_strName, values[i]);
        // A position of -1 stands for a type that is not in the global list.
        EXPECT_EQ(Table().GetType(i).m_nListPosition, -1);
        EXPECT_EQ(Table().GetType(i).m_anFlags[0], 1);
    }
    const char* const arrays[][2] = {
        {"IntArray", "int"}, {"StringArray", "string"}, {"StringWArray", "stringW"}, {"GameObjectArray", "GameObject"}};
    for (int i = 0; i < 4; ++i) {
        // 63 is the first place after the value types and the object pairs, 7 + 2 * 28.
        const SScriptApiType& type = Table().GetType(63 + i);
        EXPECT_EQ(type.m_strName, arrays[i][0]);
        EXPECT_EQ(type.m_eKind, SCRIPT_TYPE_ARRAY);
        EXPECT_EQ(type.m_strOf, arrays[i][1]);
        EXPECT_EQ(type.m_strBase, "rootobject");
        // Built last but listed first: the arrays hold positions 0 to 3, and the object types
        // begin at 4.
        EXPECT_EQ(type.m_nListPosition, i);
    }
}

TEST(ScriptApiTable, DamagedTablesAreRefused)
{
    // A valid start with types 0 to 2, put before each damaged line so that the line itself is
    // what gets refused. The next type must have number 3, which is why a line with type 4 is out
    // of order.
    const std::string strTypes = "type 0 void void - 100 -1 - -\n"
                                 "type 1 int int - 100 -1 - -\n"
                                 "type 2 rootobject object - 011 -1 0 -\n";
    const struct {
        // Each text departs from the format in the way its name says. The first native must have
        // number 0; a static native with an empty signature has 0 argument words; a public member
        // taking one int needs 2, counting its object; and a signature may use only types built
        // earlier.
        const char* szWhat;
        std::string strText;
    } cases[] = {
        {"a native out of order", strTypes + "native 1 rootobject 0 S 0 void() A A\n"},
        {"argument words that do not match", strTypes + "native 0 rootobject 0 S 1 void() A A\n"},
        {"the object of a member native left out", strTypes + "native 0 rootobject 0 P 1 void(int) A A\n"},
        {"an unknown flag", strTypes + "native 0 rootobject 0 SX 0 void() A A\n"},
        {"a missing column", strTypes + "native 0 rootobject 0 S 0 void() A\n"},
        {"an extra column", strTypes + "native 0 rootobject 0 S 0 void() A A B\n"},
        {"no signature", strTypes + "native 0 rootobject 0 S 0 void A A\n"},
        {"an unknown kind", strTypes + "method 0 rootobject 0 S 0 void() A A\n"},
        {"a type the table does not build", strTypes + "native 0 rootobject 0 S 1 void(Hero) A A\n"},
        {"a type out of order", strTypes + "type 4 Hero object rootobject 101 1 5 -\n"},
        {"a type built twice", strTypes + "type 3 int int - 100 -1 - -\n"},
        {"a base not built before", strTypes + "type 3 Hero object GameObject 101 1 5 -\n"},
        {"a twin that refers to nothing", strTypes + "type 3 rootobject& object - 011 -1 1 -\n"},
        {"bad construction flags", strTypes + "type 3 Hero object rootobject 12 1 5 -\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Made anew for each case, so that the count below belongs to one text.
        CErrorCapture errors;
        CScriptApiTable table;
        EXPECT_FALSE(table.Parse(c.strText.c_str()));
        // A refused text leaves nothing behind, not even the three good types read before the bad
        // line, and is reported once.
        EXPECT_EQ(table.GetCount(), 0);
        EXPECT_EQ(table.GetTypeCount(), 0);
        EXPECT_EQ(errors.Count(), 1u);
    }
    // The counterpart that must be accepted: comment and blank lines are skipped, the int& twin
    // names int as its target and can then be used in a signature, and natives and commands are
    // numbered separately, so both start at 0.
    CScriptApiTable table;
    EXPECT_TRUE(table.Parse((strTypes + "# comment\n\ntype 3 int& int - 100 -1 - int\n"
                                        "native 0 rootobject 0 S 1 void(int&) SerializeInt SerializeInt\n"
                                        "command 0 rootobject 0 - 0 int() - -\n")
                                .c_str()));
    EXPECT_EQ(table.GetTypeCount(), 4);
    EXPECT_EQ(table.GetNativeCount(), 1);
    EXPECT_EQ(table.FindNative("rootobject", "SerializeInt"), 0);
    // A missing name gives -1, since 0 is a valid index, as the line above shows.
    EXPECT_EQ(table.FindNative("rootobject", "Missing"), -1);
}
