#include "gamecore/ZarnoC/GameObjectNatives.h"

#include "common/ErrorCapture.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/ZarnoC/FieldAccessors.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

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
}  // namespace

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
