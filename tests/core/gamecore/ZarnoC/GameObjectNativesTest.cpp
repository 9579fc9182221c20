#include "gamecore/ZarnoC/GameObjectNatives.h"

#include "common/ErrorCapture.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/ZarnoC/FieldAccessors.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
constexpr uint8_t NO_TURN[3] = {0, 0, 0};

// True when the type is GameObject or derives from it.
bool IsGameObjectType(const CScriptApiTable& table, std::string strType)
{
    for (const SScriptApiType* pType = table.FindType(strType); pType; pType = table.FindType(pType->m_strBase)) {
        if (pType->m_strName == "GameObject")
            return true;
    }
    return false;
}

// The natives of the object types that still answer as stand-ins, by index range, with what they wait for.
struct SUnbound {
    int nFirst, nLast;
    const char* szReason;
};
// Every native of the object types is bound now; a native left as a stand-in gets its row here.
const std::vector<SUnbound> UNBOUND = {};

const char* UnboundReason(int nIndex)
{
    for (const SUnbound& range : UNBOUND) {
        if (nIndex >= range.nFirst && nIndex <= range.nLast)
            return range.szReason;
    }
    return nullptr;
}
} // namespace

TEST(GameObjectNatives, NoGameObjectNativeReadsTheHostObjectAtAByteOffset)
{
    const CScriptApiTable& table = GetScriptApiTable();
    int nGameObjectNatives = 0;
    for (int i = 0; i < table.GetNativeCount(); ++i) {
        const SScriptApiEntry* pNative = table.GetNative(i);
        if (!IsGameObjectType(table, pNative->m_strOwner))
            continue;
        ++nGameObjectNatives;
        SFieldAccess access;
        EXPECT_FALSE(ParseFieldAccessName(pNative->m_strRoutine, access))
            << "native " << i << " " << pNative->m_strName << " is bound to " << pNative->m_strRoutine;
    }
    EXPECT_GT(nGameObjectNatives, 300);
    EXPECT_EQ(table.GetNative(1388)->m_strRoutine, "GameObject.GetZ");
}

TEST(GameObjectNatives, TheZPositionIsReadThroughTheObject)
{
    int nCount = 0;
    const SScriptRoutine* pRoutines = GetGameObjectRoutines(nCount);
    ASSERT_EQ(nCount, 1);
    CRef<CStoreable> object;
    object.Attach(new CStoreable);
    object->SetPosition({100, 200, -345}, NO_TURN);
    uint32_t anArgs[1] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object.Get()))};
    EXPECT_EQ(static_cast<int32_t>(pRoutines[0].m_callback.m_pfnInvoke(anArgs)), -345);

    // A null object is a normal script value; a word of no live object is a fault of the script.
    CErrorCapture errors;
    anArgs[0] = 0;
    EXPECT_EQ(pRoutines[0].m_callback.m_pfnInvoke(anArgs), 0u);
    EXPECT_EQ(errors.Count(), 0u);
    anArgs[0] = 0xdead0000;
    EXPECT_EQ(pRoutines[0].m_callback.m_pfnInvoke(anArgs), 0u);
    EXPECT_EQ(errors.Count(), 1u);
}

TEST(GameObjectNatives, EveryStandInOfTheObjectTypesHasItsReason)
{
    const CScriptApiTable& table = GetScriptApiTable();
    const std::set<std::string> OBJECT_TYPES = {"WorldScriptObject", "Player", "GameObject", "Hero"};
    std::map<const char*, std::string> mapListed;
    int nNatives = 0, nStandIns = 0;
    for (int i = 0; i < table.GetNativeCount(); ++i) {
        const SScriptApiEntry* pNative = table.GetNative(i);
        if (!OBJECT_TYPES.count(pNative->m_strOwner))
            continue;
        ++nNatives;
        if (FindScriptRoutine(pNative->m_strRoutine.c_str()))
            continue;
        ++nStandIns;
        const char* szReason = UnboundReason(i);
        EXPECT_NE(szReason, nullptr) << "native " << i << " (" << pNative->m_strOwner
                                     << ") is a stand-in without reason";
        if (szReason)
            mapListed[szReason] += " " + std::to_string(i);
    }
    std::cout << nStandIns << " of " << nNatives << " natives of the object types are stand-ins:\n";
    for (const auto& [szReason, strIndexes] : mapListed)
        std::cout << "- " << szReason << ":" << strIndexes << "\n";
    // The natives bound stay bound: positions, class tests, properties, orders, passives, houses, searches,
    // dead bodies, flight, item records, the quest log, campaign locations, the hand weapon's ammunition,
    // gates and mounts, rules questions, traps, sight, object-id texts, magic cards and the contact turn,
    // remarks, the hero's template and guild, model points, pot slots, loot lists, container contents,
    // objects made with a sound count, the hero's inventory and keys, dropped equipment and placement,
    // the level's script word, a shop's stock and trade script, a unit's script record and its last mount,
    // the command bar's rows and the pad's use, cues at points, the screen requests, the stance's rules value,
    // attack choices, arrival and effect copies, a hero's use of objects and of a dead unit's worn pieces,
    // a player's hero made in a level, the level's square byte, an inventory item on the command bar.
    for (const int nIndex :
         {1390, 1382, 1365, 1499, 1413, 1565, 1283, 895,  1750, 1608, 953,  935,  2276, 1082, 1028, 1474, 1077, 1034,
          1002, 1003, 1004, 1005, 873,  884,  1024, 1007, 1072, 1049, 1043, 1036, 1030, 900,  905,  1545, 1540, 1592,
          1482, 1549, 1537, 1465, 1473, 1478, 1433, 2275, 2273, 1423, 1512, 1267, 910,  914,  2278, 909,  2287, 927,
          1306, 1315, 2272, 1517, 1522, 1530, 1590, 1215, 1218, 1227, 1232, 1249, 965,  976,  979,  997,  1000, 1182,
          1188, 1160, 1086, 1112, 1142, 1165, 1139, 1263, 1305, 1460, 1510, 2270, 2319, 2285, 1171, 1519, 1406, 1410,
          1411, 1412, 1416, 1417, 1418, 1419, 1425, 1426, 1430, 1436, 1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444,
          1445, 1446, 1447, 1451, 1452, 1453, 1454, 1455, 1456, 1477, 917,  1566, 1576, 1586, 1588, 1589, 1599, 1602,
          1329, 2323, 2324, 1514, 1521, 1523, 1524, 1525, 1526, 1527, 1528, 1552, 1553, 1554, 1555, 1556, 2309, 2311,
          2312, 2313, 2314, 2303, 2304, 2305, 2306, 2308, 872,  871,  1038, 1037, 1141, 1140, 1174, 1173, 1172, 1178,
          1176, 1303, 1304, 1048, 1047, 1045, 1044, 978,  1001, 1078, 961,  1026, 1025, 1208, 1207, 1027, 1089,
          1099, 1100, 916, 920, 2302})
        EXPECT_NE(FindScriptRoutine(table.GetNative(nIndex)->m_strRoutine.c_str()), nullptr) << nIndex;
}
