#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/WorldSearch.h"

class UnitLifeTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        s_nGameRandomSeed = 1;
    }
    void TearDown() override
    {
        ClearSearchResults();
        CLoadedLevelTest::TearDown();
    }
    int CountOnLevel(const char* szParams)
    {
        return CollectObjectsOfTypeInRadius(m_level, 2048, 2048, 4096, Id(szParams));
    }
};

// Units of the demo data play a death animation from their combat table; these tests take the death
// that follows when none starts.
void DieWithoutAnimation(CUnitBase* pUnit)
{
    pUnit->TakeDamage(pUnit->GetHitPoints());
    pUnit->CUnitBase::Die(nullptr, nullptr, 0);
}

TEST_F(UnitLifeTest, AUnitWithoutCorpseLeavesTheLevelWhenItDies)
{
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1000);
    const int32_t nSeed = s_nGameRandomSeed;
    DieWithoutAnimation(pUnit);
    EXPECT_FALSE(pUnit->HasFlag(OBJECT_FLAG_ALIVE));
    EXPECT_FALSE(pUnit->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_NE(s_nGameRandomSeed, nSeed) << "the death animation is drawn";
    EXPECT_EQ(CountOnLevel("Knight"), 0);
    // A second death changes nothing.
    const int32_t nAfter = s_nGameRandomSeed;
    pUnit->CUnitBase::Die(nullptr, nullptr, 0);
    EXPECT_EQ(s_nGameRandomSeed, nAfter);
}

TEST_F(UnitLifeTest, ACorpseLiesSixteenTurnsAndLeavesItsRemains)
{
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1000);
    pUnit->SetCorpse(100, Id("Spark"));
    DieWithoutAnimation(pUnit);
    EXPECT_TRUE(pUnit->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(pUnit->GetCorpseTimer(), 16);
    EXPECT_EQ(pUnit->UpdateTurn(), 0);
    EXPECT_EQ(CountOnLevel("Spark"), 1) << "the remains appear with 15 turns left";
    for (int nTurn = 0; nTurn < 14; ++nTurn)
        pUnit->UpdateTurn();
    EXPECT_TRUE(pUnit->HasFlag(OBJECT_FLAG_LINKED));
    pUnit->UpdateTurn();
    EXPECT_FALSE(pUnit->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_EQ(CountOnLevel("Knight"), 0);

    // Without remains and without a death animation no corpse is kept.
    auto* pOther = Place<CUnitBase>("Knight", 2000, 1000);
    pOther->SetCorpse(100, 0);
    DieWithoutAnimation(pOther);
    EXPECT_EQ(pOther->GetCorpseTimer(), 0);
    EXPECT_FALSE(pOther->HasFlag(OBJECT_FLAG_LINKED));
}

TEST_F(UnitLifeTest, DamageOverTimeIsReportedEveryThirtyTurns)
{
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1000);
    CStoreable* pAttacker = Place("Knight", 1100, 1000);
    pUnit->AddDamage(12, pAttacker);
    EXPECT_EQ(pUnit->GetDamageTotal(), 12);
    EXPECT_EQ(pUnit->GetDamageReportTimer(), 30);
    EXPECT_EQ(pUnit->GetLastAttacker(), pAttacker);
    pUnit->AddDamage(3, nullptr);
    EXPECT_EQ(pUnit->GetDamageReportTimer(), 30) << "a running report is not restarted";
    for (int nTurn = 0; nTurn < 30; ++nTurn)
        pUnit->UpdateTurn();
    EXPECT_EQ(pUnit->GetDamageReportTimer(), 0);
    // Without a rules script the report applies nothing and the total stays for the next report.
    pUnit->UpdateTurn();
    EXPECT_EQ(pUnit->GetDamageReportTimer(), 30);
    EXPECT_EQ(pUnit->GetHitPoints(), pUnit->GetMaxHitPoints());
    pUnit->ResetDamage();
    EXPECT_EQ(pUnit->GetDamageTotal(), 0);
    EXPECT_EQ(pUnit->GetDamageReportTimer(), -1);
}

TEST_F(UnitLifeTest, ASurvivorDrawsItsPainCryAndTheDeadAreRevived)
{
    auto* pUnit = Place<CUnitBase>("Knight", 1000, 1000);
    const int32_t nSeed = s_nGameRandomSeed;
    EXPECT_EQ(pUnit->OnHit(nullptr, nullptr, 0, 20, 0, 0, 0), 0);
    EXPECT_EQ(pUnit->GetHitPoints(), pUnit->GetMaxHitPoints() - 20);
    EXPECT_NE(s_nGameRandomSeed, nSeed);

    pUnit->SetCorpse(5, Id("Spark"));
    EXPECT_EQ(pUnit->OnHit(nullptr, nullptr, 0, 1000, 0, 0, 0), 1);
    ASSERT_TRUE(pUnit->HasFlag(OBJECT_FLAG_LINKED)) << "the corpse lies";
    pUnit->Revive();
    EXPECT_TRUE(pUnit->HasFlag(OBJECT_FLAG_ALIVE));
    EXPECT_EQ(pUnit->GetHitPoints(), pUnit->GetMaxHitPoints());
    EXPECT_EQ(pUnit->GetCorpseTimer(), 0);
    EXPECT_EQ(pUnit->UpdateTurn(), 1);
}
