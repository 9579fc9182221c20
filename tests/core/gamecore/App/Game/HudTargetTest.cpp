// The HUD's description of the pointed target and the lock cursor, both worded by the rules script: a
// test unit forwards commands 77 and 78 to natives of the test.
#include "gamecore/App/Game/HudTarget.h"

#include "core/gamecore/Gameplay/Hero/HeroRulesUnitTest.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

int32_t s_nLockLevel = -1;

// Command 77: the description names the target and the hero; the object word is 7, and the bar values
// after it 25 of 40 with a second value of 5.
void NativeDescribe(uint8_t*, uint32_t nName, uint32_t nObject, uint32_t nHero, uint32_t nUnit, uint32_t,
                    uint32_t nText, uint32_t, uint32_t, uint32_t)
{
    auto& strText = *reinterpret_cast<CSStringW*>(uintptr_t(nText));
    strText = *reinterpret_cast<const CSStringW*>(uintptr_t(nName));
    strText += nHero && nUnit ? u" seen\n" : u" unseen\n";
    auto* pWords = reinterpret_cast<int32_t*>(uintptr_t(nObject));
    pWords[0] = 7;
    pWords[1] = 25;
    pWords[2] = 5;
    pWords[3] = 40;
}

// Command 78: the test's lock level, and 33 with it.
void NativeLock(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t nLevel, uint32_t nValue)
{
    *reinterpret_cast<int32_t*>(uintptr_t(nLevel)) = s_nLockLevel;
    *reinterpret_cast<int32_t*>(uintptr_t(nValue)) = 33;
}

class HudTargetTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        static const int s_nDescribe = AppendNative(NativeCallback<&NativeDescribe>(), 10);
        static const int s_nLock = AppendNative(NativeCallback<&NativeLock>(), 6);
        ASSERT_TRUE(WriteForwardingUnit("Scripts/HudRules.zco", 80, {{77, s_nDescribe, 10}, {78, s_nLock, 6}},
                                        {0x0ddeb, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartHero("Scripts\\HudRules.zco", "Hero");
        m_pChest = static_cast<CStoreable*>(CreateObjectFromParamsBound(GetUpdateIdByName("Chest")));
        ASSERT_NE(m_pChest, nullptr);
    }
    void TearDown() override
    {
        if (m_pChest)
            m_pChest->Release();
        CHeroRulesUnitTest::TearDown();
    }
    CStoreable* m_pChest = nullptr;
};

// The rules word the description from the target's display name; its trailing line feed goes, the
// object word and the bar values they answer are the HUD's. Without a hero nothing is described.
TEST_F(HudTargetTest, TheRulesDescribeTheTargetByItsName)
{
    const SHudTarget target = DescribeHudTarget(m_pHero, m_pChest);
    EXPECT_EQ(target.m_strInfo, HudTargetName(*m_pChest) + u" seen");
    EXPECT_EQ(HudTargetName(*m_pChest), u"translateChest") << "no language: the template's key";
    EXPECT_EQ(target.m_nObject, 7);
    EXPECT_EQ(target.m_anValues[0], 25);
    EXPECT_EQ(target.m_anValues[1], 5);
    EXPECT_EQ(target.m_anValues[2], 40);
    EXPECT_EQ(DescribeHudTarget(m_pHero, nullptr).m_strInfo, u" unseen") << "nothing pointed at";
    const SHudTarget none = DescribeHudTarget(nullptr, m_pChest);
    EXPECT_TRUE(none.m_strInfo.IsEmpty());
    EXPECT_EQ(none.m_nObject, 0);
    EXPECT_EQ(none.m_anValues[2], 0);
}

// A lock level from the rules shows as cursors 14 to 17 and keeps the rules' value; without one the
// chest shows whether its players may open it.
TEST_F(HudTargetTest, TheRulesLockLevelChoosesTheCursorOfALockedChest)
{
    const struct {
        int32_t nLevel;
        int nCursor;
        int32_t nValue;
    } cases[] = {{0, 14, 33}, {2, 16, 33}, {9, 17, 33}, {-1, CURSOR_LOOT_DENIED, 0}};
    for (const auto& c : cases) {
        s_nLockLevel = c.nLevel;
        int32_t nValue = -5;
        EXPECT_EQ(PointerTargetCursor(*m_pHero, *m_pChest, ORDER_INTERACT, nValue), c.nCursor) << c.nLevel;
        EXPECT_EQ(nValue, c.nValue) << c.nLevel;
    }
}

} // namespace
