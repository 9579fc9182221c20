// The hero's base height and head heights, measured once from its posed mesh and cached.
#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Session/ParamsInfo.h"

#include <string>

#include <gtest/gtest.h>

namespace {

class CHeroHeightsTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        // Heights in engine units: 1.875 is 12 world units, 15.625 is 100, 10 is 64, 12.5 is 80; a
        // "LeftFoot" takes the console's offset of -5 more.
        WritePoseFile("Stand.ani", {{"Head", 15.625f}, {"LeftFoot", -1.875f}});
        WritePoseFile("Sneak.ani", {{"Head", 10.0f}});
        WritePoseFile("Sit.ani", {{"Head", 12.5f}, {"LeftFoot", -2.5f}});
        WritePoseFile("SitNoFoot.ani", {{"Head", 12.5f}});
        ReadParamsWithAnimationSets({{"Poses", {{0, "Stand.ani"}, {31, "Sneak.ani"}, {84, "Sit.ani"}}},
                                     {"PosesNoFoot", {{0, "Stand.ani"}, {84, "SitNoFoot.ani"}}}});
        m_pHero = dynamic_cast<CHero*>(Make("Hero"));
        ASSERT_NE(m_pHero, nullptr);
    }
    // The hero plays the set's table: its poses are measured at the table's frames, in the set's files.
    void UsePoses(const char* szSet)
    {
        auto* pParams = const_cast<CUpdateInfo*>(m_pHero->GetParams());
        ASSERT_TRUE(pParams->SetScalarParam(UNIT_WORD_ANIMATION_PARAMS,
                                            GetUpdateIdByName((std::string(szSet) + "Table").c_str())));
        m_pHero->RefreshAnimTable();
        m_pHero->GetCharacterMesh().animationSet = GetUpdateIdByName(szSet);
    }

    CHero* m_pHero = nullptr;
};

TEST_F(CHeroHeightsTest, HeightsAreZeroUntilTheMeshIsBuiltThenMeasuredOnce)
{
    UsePoses("Poses");
    EXPECT_EQ(m_pHero->GetBaseHeight(), 0);
    EXPECT_EQ(m_pHero->GetHeadHeightFrame0(), 0);
    EXPECT_EQ(m_pHero->GetHeightOffset(), 0);

    Built(*m_pHero);
    UsePoses("Poses");
    EXPECT_EQ(m_pHero->GetBaseHeight(), 17);
    EXPECT_EQ(m_pHero->GetHeightOffset(), 17);
    EXPECT_EQ(m_pHero->GetHeadHeightFrame0(), 17 + 100);
    EXPECT_EQ(m_pHero->GetHeadHeightFrame31(), 17 + 64);
    EXPECT_EQ(m_pHero->GetHeadAboveFootFrame84(), 17 + 80 + 21);
    EXPECT_EQ(m_pHero->GetHeadHeightFrame209(), 17) << "no riding pose in the table: measured as 0";

    // Cached: a mesh that can no longer answer keeps the measured values.
    m_pHero->GetCharacterMesh().animationSet = 0;
    EXPECT_EQ(m_pHero->GetHeadHeightFrame31(), 17 + 64);
    EXPECT_EQ(m_pHero->GetHeadHeightFrame209(), 17);
}

TEST_F(CHeroHeightsTest, ThePoseShiftsTheHeadFromWhereItIsStanding)
{
    // The built mesh's look refresh measures the standing heights at once: in the poses' table.
    UsePoses("Poses");
    Built(*m_pHero);
    int nHead = 0;
    EXPECT_FALSE(m_pHero->GetPoseHeadHeight(nHead));
    EXPECT_EQ(m_pHero->GetPoseHeadShift(), 0) << "standing";
    m_pHero->SetUnitFlags(m_pHero->GetUnitFlags() | UNIT_SLOT8_WEAPON_DRAWN);
    ASSERT_TRUE(m_pHero->GetPoseHeadHeight(nHead));
    EXPECT_EQ(nHead, 17 + 64);
    EXPECT_EQ(m_pHero->GetPoseHeadShift(), 64 - 100) << "the slot-8 weapon's pose is lower";
}

TEST_F(CHeroHeightsTest, HeadAboveFootCachesNothingWhenEitherBoneIsMissing)
{
    Built(*m_pHero);
    UsePoses("PosesNoFoot");
    EXPECT_EQ(m_pHero->GetHeadAboveFootFrame84(), 0);
    UsePoses("Poses");
    EXPECT_EQ(m_pHero->GetHeadAboveFootFrame84(), 17 + 101);
}

TEST_F(CHeroHeightsTest, TheRidingLiftIsTheRulesLiftScaledByTheDayState)
{
    const int nSaved = GetSession().m_nDayStatePercent;
    struct SCase {
        int nPercent, nLift;
    };
    // The demo rules lift 40 per day percent.
    for (const SCase c : {SCase{0, 0}, SCase{50, 20}, SCase{100, 40}, SCase{33, 13}}) {
        GetSession().m_nDayStatePercent = c.nPercent;
        EXPECT_EQ(GetRidingLift(), c.nLift) << c.nPercent;
    }
    GetSession().m_nDayStatePercent = nSaved;
}

} // namespace
