/*
 * Takes base-class units through damage, death, corpse, revival and push-back, and reads the
 * outcome from flags, timers, the level's contents and the world event count. Death has two paths:
 * a unit with a matching animation plays it and its body stays, while one without either lies as a
 * corpse for a counted time or leaves the level at once. Which path is taken depends on a draw
 * from the shared random generator, so the tests fix its seed and use changes in it as proof that
 * something was drawn. Time passes only through explicit UpdateTurn calls.
 */
#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"

class UnitLifeTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        // The seed is shared by the whole program, so it is set for each test; otherwise the draws
        // would depend on which tests ran before.
        s_nGameRandomSeed = 1;
    }
    void TearDown() override
    {
        // The search results are cleared before the base class takes the level down, while the
        // objects they were collected from still belong to it.
        ClearSearchResults();
        CLoadedLevelTest::TearDown();
    }
    // A unit of the base class with the dummy's animation table (a CUnit falls through its own combat
    // animations instead); the caller takes the creator's reference.
    CUnitBase* PlaceBaseUnit(int x, int y)
    {
        auto* pUnit = new CUnitBase;
        pUnit->BindParams(Id("Dummy"));
        const uint8_t anDir[3] = {0, 0, 0};
        pUnit->PlaceInLevel(&m_level, {x, y, GROUND}, anDir, 0, 0, 0);
        return pUnit;
    }
    int CountOnLevel(const char* szParams)
    {
        // The level is 4096 units wide each way, so its corners lie about 2896 from the centre at
        // (2048, 2048) and the radius of 4096 covers all of it.
        return CollectObjectsOfTypeInRadius(m_level, 2048, 2048, 4096, Id(szParams));
    }
};

// Units of the demo data play a death animation from their combat table; these tests take the death
// that follows when none starts: the draw is moved on until it picks a death animation the unit lacks.
void DieWithoutAnimation(CUnitBase* pUnit)
{
    bool bMissing = false;
    for (int nTry = 0; nTry < 100 && !bMissing; ++nTry) {
        // The loop tries out the draw that Die will make. If the drawn animation is missing, the
        // seed is put back so that Die draws the same number again; if it exists, the seed stays
        // advanced and the next try sees another number. This holds only while Die picks its
        // animation by the same formula and with its first draw.
        const int32_t nSeed = s_nGameRandomSeed;
        bMissing = !pUnit->HasAnimation(ANIM_DEATH_FIRST + DrawGameRandom() % ANIM_DEATH_COUNT);
        if (bMissing)
            s_nGameRandomSeed = nSeed;
    }
    ASSERT_TRUE(bMissing) << "the unit's table holds every death animation";
    pUnit->TakeDamage(pUnit->GetHitPoints());
    // The qualified name calls the base class's Die directly, past any override in the object's
    // real class.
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
    // UpdateTurn returns 0 for a lying corpse, but 1 for a living unit or one still playing its
    // death animation.
    EXPECT_EQ(pUnit->UpdateTurn(), 0);
    EXPECT_EQ(CountOnLevel("Spark"), 1) << "the remains appear with 15 turns left";
    // The first update took the timer from 16 to 15. These 14 bring it to 1 with the body still
    // linked, and the one after them brings it to 0 and unlinks it.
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
    // AddDamage only gathers damage in a total and starts the report timer; the hit points stay at
    // their maximum throughout this test.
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
    // OnHit returns 0 when the unit survives the blow and 1 when it dies of it.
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
    // Revive has to stop the corpse timer as well; the 1 shows that the unit takes its turn as a
    // living one again.
    EXPECT_EQ(pUnit->UpdateTurn(), 1);
}

TEST_F(UnitLifeTest, ADeathAnimationPlaysToItsEndAndTheBodyStays)
{
    CRef<CUnitBase> unit;
    unit.Attach(PlaceBaseUnit(1000, 1000));
    unit->TakeDamage(unit->GetHitPoints());
    unit->Die(nullptr, nullptr, 0);
    ASSERT_TRUE(unit->HasFlag(UNIT_FLAG_REACTION_ANIM)) << "the dummy's table has death animations";
    EXPECT_GE(unit->GetAnimIndex(), ANIM_DEATH_FIRST);
    EXPECT_LT(unit->GetAnimIndex(), ANIM_DEATH_FIRST + ANIM_DEATH_COUNT);
    EXPECT_FALSE(unit->HasFlag(OBJECT_FLAG_ALIVE));
    // The length is read while the index still names the death animation.
    const int nLength = unit->GetEntryLength(unit->GetAnimIndex(), true);
    int nTurns = 0;
    while (unit->HasFlag(UNIT_FLAG_REACTION_ANIM) && nTurns < 200) {
        EXPECT_EQ(unit->UpdateTurn(), 1);
        ++nTurns;
    }
    EXPECT_EQ(nTurns, nLength + 2) << "every frame of the transition and the range, then the end";
    EXPECT_TRUE(unit->HasFlag(OBJECT_FLAG_LINKED)) << "a body on the ground stays";
    // The body is still linked to the level, so the test takes it out before its own reference
    // goes.
    unit->RemoveFromLevel(1);
}

TEST_F(UnitLifeTest, TheLevelHearsOfADeathAtTheFallOnceAndOfARevival)
{
    CRef<CUnitBase> unit;
    unit.Attach(PlaceBaseUnit(1000, 1000));
    unit->TakeDamage(unit->GetHitPoints());
    // Counting starts after the placement and the damage, so only events from the death onward are
    // compared.
    const int nBefore = GetWorldEventCount();
    unit->Die(nullptr, nullptr, 0);
    ASSERT_TRUE(unit->HasFlag(UNIT_FLAG_REACTION_ANIM));
    EXPECT_EQ(GetWorldEventCount(), nBefore + 1) << "the unit-removed event comes with the death";
    EXPECT_FALSE(unit->HasFlag(UNIT_FLAG_UNIT_EVENTS));

    unit->Revive();
    EXPECT_EQ(GetWorldEventCount(), nBefore + 2) << "alive again";
    EXPECT_TRUE(unit->HasFlag(UNIT_FLAG_UNIT_EVENTS));
    unit->Revive();
    EXPECT_EQ(GetWorldEventCount(), nBefore + 2) << "a living unit is left alone";

    unit->TakeDamage(unit->GetHitPoints());
    unit->Die(nullptr, nullptr, 0);
    unit->RemoveFromLevel(1);
    // The three events are the first death, the revival and the second death. Dying clears
    // UNIT_FLAG_UNIT_EVENTS, and the later removal adds no fourth.
    EXPECT_EQ(GetWorldEventCount(), nBefore + 3) << "the body going raises nothing more";
}

TEST_F(UnitLifeTest, AFallCutShortWhenItsAreaSleepsEndsAtItsLastFrame)
{
    CRef<CUnitBase> unit;
    unit.Attach(PlaceBaseUnit(1000, 1000));
    unit->TakeDamage(unit->GetHitPoints());
    unit->Die(nullptr, nullptr, 0);
    ASSERT_TRUE(unit->HasFlag(UNIT_FLAG_REACTION_ANIM));
    // One turn leaves the fall unfinished, so the jump to the last frame can only come from
    // OnCellDeactivated.
    unit->UpdateTurn();
    SAnimEntry entry;
    ASSERT_TRUE(LookupAnimation(unit->GetAnimTable(), unit->GetAnimCount(), unit->GetAnimIndex(), entry));
    EXPECT_EQ(unit->OnCellDeactivated(), 1);
    EXPECT_FALSE(unit->HasFlag(UNIT_FLAG_REACTION_ANIM));
    EXPECT_EQ(unit->GetShownFrame(), entry.nEnd);
    unit->RemoveFromLevel(1);
}

TEST_F(UnitLifeTest, APushBackLandsInsideTheLevelOrKillsWithItsDamage)
{
    // Headings fit in a byte, with 256 steps to a full turn, so these four are quarter turns
    // apart.
    const uint8_t HEADINGS[] = {0, 64, 128, 192};
    for (uint8_t nHeading : HEADINGS) {
        SCOPED_TRACE(int(nHeading));
        auto* pUnit = Place<CUnitBase>("Knight", 300, 300);
        // The position is copied because the push changes it; a reference could end up being
        // compared with itself.
        const CSPoint3D start = pUnit->GetPosition();
        // A push of 10000 is more than twice the level's width of 4096, so it must be cut short in
        // every direction.
        EXPECT_EQ(pUnit->CUnitBase::PushBack(nullptr, 0, 0, 10000, nHeading), 1);
        const CSPoint3D& end = pUnit->GetPosition();
        EXPECT_TRUE(end.x != start.x || end.y != start.y);
        EXPECT_GE(end.x, 0);
        EXPECT_GE(end.y, 0);
        EXPECT_LT(end.x, 16 * 256);
        EXPECT_LT(end.y, 16 * 256);
        EXPECT_EQ(pUnit->GetYaw(), nHeading);
        // Each unit is removed so that the next one starts from the same empty spot.
        pUnit->RemoveFromLevel(1);
    }
    auto* pUnit = Place<CUnitBase>("Knight", 2000, 2000);
    // The damage exceeds the hit points by 5. The return value is 1 here too, so it does not tell
    // a deadly push from a survived one; the alive flag does.
    EXPECT_EQ(pUnit->CUnitBase::PushBack(nullptr, pUnit->GetHitPoints() + 5, 0, 100, 0), 1);
    EXPECT_FALSE(pUnit->HasFlag(OBJECT_FLAG_ALIVE));
}
