// The world search natives through a compiled unit: the found-object list, collecting by template, the
// nearest gate, replacing objects of one template by another, and the units of given parties around a point.
#include "gamecore/ZarnoC/WorldSearchNatives.h"

#include "NativeTestWorld.h"
#include "ScriptStringTestUtil.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "gamecore/Session/GamePlayers.h"

#include <memory>

using namespace zctest;

namespace {
// Fixture for searches over one level. The found-object list they fill is shared state outside the
// fixture, so what a native reads from it depends on the search that ran last.
class WorldSearchNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // Holds every native number that the tests below call; a test for another one has to add
        // it here.
        return {898, 897, 896, 899, 911, 895, 900, 901, 902, 903, 904, 905, 914, 915, 2277, 2278, 2279, 909, 2288, 908,
                2311, 2312, 2313, 2314};
    }
    // The word is made unsigned before it is widened to pointer size, since a sign-extended
    // address would point elsewhere. A result of 0 becomes null.
    CStoreable* Found(int32_t nWord) { return reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(U(nWord))); }
    void TearDown() override
    {
        // The list refers to objects of the level, so it is emptied before the base takes the
        // world down.
        ClearSearchResults();
        CNativeTestWorld::TearDown();
    }
    // Counts by collecting, so each call with a known kind also replaces the found list. A radius
    // of 4096 around (2000, 2000) takes in the far objects too: (3500, 3500) is about 2121 away.
    int32_t CountOf(const char* szKind) { return Native(899, {Level(), 2000, 2000, 4096, m_texts(szKind)}); }

    sstest::CArenaTexts m_texts;
};

// The heroes whose cells make a level's active area.
class CHeroesAt final : public IGamePlayers {
public:
    int GetSlotCount() const override { return static_cast<int>(m_arrHeroes.size()); }
    // There is no range check, so the slot must lie between 0 and GetSlotCount() - 1.
    CStoreable* GetHero(int nSlot) const override { return m_arrHeroes[static_cast<size_t>(nSlot)]; }
    std::vector<CStoreable*> m_arrHeroes;
};
}  // namespace

TEST_F(WorldSearchNatives, ReplacedObjectsAreFoundByTheirNewTemplate)
{
    // Coins at x 1000, 1100 and 1200 lie within 400 of the point; the fourth at (3500, 3500) does
    // not.
    for (int i = 0; i < 3; ++i)
        Place("Coin", 1000 + 100 * i, 1000);
    Place("Coin", 3500, 3500);
    EXPECT_EQ(Native(895, {Level(), 1000, 1000, 400, m_texts("Coin"), m_texts("Herb")}), 3);
    EXPECT_EQ(CountOf("Herb"), 3);
    // These three entries come from the count of herbs just before, which filled the list.
    EXPECT_EQ(Native(898, {Level()}), 3);
    const auto* pFirst = reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(U(Native(897, {Level(), 0}))));
    ASSERT_NE(pFirst, nullptr);
    // The herb took over the coin's position. Entry 0 is the farthest of the three from the
    // count's centre, so this list is not ordered by distance.
    EXPECT_EQ(pFirst->GetPosition().x, 1000);
    // Three entries have the indexes 0 to 2; 3 and -1 both give 0.
    EXPECT_EQ(Native(897, {Level(), 3}), 0);
    EXPECT_EQ(Native(897, {Level(), U(-1)}), 0);
    Native(896, {Level()});
    EXPECT_EQ(Native(898, {Level()}), 0);
    EXPECT_EQ(CountOf("Coin"), 1) << "the coin outside the radius stays";
}

// Both kinds have to be known before anything is removed. Otherwise a coin with no valid successor
// would vanish, which the count after each row would show as 0.
TEST_F(WorldSearchNatives, UnknownKindsReplaceNothingAndLoseNothing)
{
    Place("Coin", 1000, 1000);
    const struct {
        const char* szOld;
        const char* szNew;
    } CASES[] = {{"Coin", "NoSuchKind"}, {"NoSuchKind", "Herb"}, {"Coin", nullptr}, {nullptr, "Herb"}};
    for (const auto& c : CASES) {
        EXPECT_EQ(
            Native(895, {Level(), 1000, 1000, 400, c.szOld ? m_texts(c.szOld) : 0, c.szNew ? m_texts(c.szNew) : 0}), 0);
        EXPECT_EQ(CountOf("Coin"), 1) << (c.szOld ? c.szOld : "null") << " by " << (c.szNew ? c.szNew : "null");
    }
    EXPECT_EQ(Native(895, {0, 1000, 1000, 400, m_texts("Coin"), m_texts("Herb")}), 0);
    EXPECT_EQ(Native(899, {Level(), 1000, 1000, 400, m_texts("NoSuchKind")}), 0);
    // The 1 is left from the last count of coins in the loop; the failed search for an unknown
    // kind neither emptied nor refilled the list.
    EXPECT_EQ(Native(898, {Level()}), 1) << "an unknown kind leaves the list as it was";
}

TEST_F(WorldSearchNatives, TheNearestGateWithinTheRadius)
{
    const CStoreable* pDoor = Place("Door", 1200, 1000);
    EXPECT_EQ(U(Native(911, {Level(), 1000, 1000, 1024})), W(pDoor));
    EXPECT_EQ(Native(911, {Level(), U(-5), 1000, 1024}), 0) << "a point outside the level";
    EXPECT_EQ(Native(911, {0, 1000, 1000, 1024}), 0);
}

TEST_F(WorldSearchNatives, UnitsOfTheGivenPartiesAroundAPoint)
{
    // Two knights of party 5, one of party 7, and a party-5 knight outside the radius.
    const auto Knight = [&](int32_t x, int nParty) {
        CUnitBase* pUnit = Place<CUnitBase>("Knight", x, 1000);
        // The parties the unit was placed with are removed first, so it belongs to the given one
        // alone and the counts below are exact.
        pUnit->GetPartyNums().RemoveAll();
        pUnit->GetPartyNums().Add(nParty);
        return pUnit;
    };
    const CUnitBase* pFirst = Knight(1000, 5);
    Knight(1200, 5);
    Knight(1100, 7);
    Knight(3800, 5);
    const auto parties = std::make_unique<CScriptIntArray>();
    parties->Add(5);
    // The word stands for the array itself, not for its contents, so the parties added and removed
    // further down reach the natives without a new word.
    const uint32_t nParties = W(parties.get());
    const uint32_t nAny = U(int32_t(TARGET_FILTER_DEFAULT));

    EXPECT_EQ(Native(903, {Level(), 1000, 1000, 600, nParties}), 2);
    // With the same arguments 903 counts 2 units, while this one only says whether there is any;
    // 902 and 904 differ in the same way.
    EXPECT_EQ(Native(905, {Level(), 1000, 1000, 600, nParties}), 1);
    EXPECT_EQ(Native(902, {Level(), 1000, 1000, 600, nAny, m_texts("Knight"), nParties}), 2);
    EXPECT_EQ(Native(902, {Level(), 1000, 1000, 600, nAny, m_texts("Archer"), nParties}), 0) << "another kind";
    EXPECT_EQ(Native(904, {Level(), 1000, 1000, 600, nAny, m_texts(""), nParties}), 1) << "an empty kind is any";
    EXPECT_EQ(Native(904, {Level(), 1000, 1000, 600, nAny, m_texts("NoSuchKind"), nParties}), 0);
    EXPECT_EQ(Native(903, {Level(), 1000, 1000, 600, 0}), 0) << "no party array";

    EXPECT_EQ(Native(901, {Level(), 1000, 1000, 600, nParties}), 2);
    EXPECT_EQ(Native(898, {Level()}), 2);
    EXPECT_EQ(U(Native(897, {Level(), 0})), W(pFirst));
    parties->Add(7);
    EXPECT_EQ(Native(900, {Level(), 1000, 1000, 600, nAny, nParties}), 3) << "either party";
    EXPECT_EQ(Native(898, {Level()}), 3);
    // Emptied first so that the wildcard matches alone. The radius of 4096 now also reaches the
    // knight at 3800, which makes 4.
    parties->RemoveAll();
    parties->Add(0x1FFFFFFF);
    EXPECT_EQ(Native(903, {Level(), 1000, 1000, 4096, nParties}), 4) << "the wildcard meets every party";
}

TEST_F(WorldSearchNatives, TheNearestObjectOfAClassIsFoundWithoutTouchingTheFoundList)
{
    const CStoreable* pFar = Place("SpikeTrap", 1000, 1000);
    const CStoreable* pNear = Place("SpikeTrap", 1300, 1000);
    CStoreable* pDead = Place("Knight", 1200, 1200);
    const CStoreable* pAlive = Place("Knight", 1500, 1200);
    ASSERT_TRUE(pFar && pNear && pDead && pAlive);
    pDead->SetFlags(pDead->GetFlags() & ~OBJECT_FLAG_ALIVE);

    // From x 1250 the traps are 250 and 50 away, so the second one wins although it was placed
    // later.
    EXPECT_EQ(Found(Native(2278, {Level(), 1250, 1000, 500})), pNear);
    EXPECT_EQ(Found(Native(2278, {Level(), 1000, 1000, 500})), pFar);
    EXPECT_EQ(Native(2278, {Level(), 1150, 1000, 20}), 0) << "none within the radius";
    EXPECT_EQ(Native(2277, {Level(), 1000, 1000, 2000}), 0) << "no teleport";
    // The search starts on the dead knight's own spot and still returns the living one 300 units
    // away.
    EXPECT_EQ(Found(Native(914, {Level(), 1200, 1200, 1000})), pAlive) << "the dead one is passed over";
    EXPECT_EQ(Found(Native(915, {Level(), 1500, 1200})), pAlive);
    EXPECT_EQ(Native(898, {Level()}), 0) << "the scripts' found list stays as it was";
    EXPECT_EQ(Native(2279, {0, 1000, 1000, 500}), 0);
}

// Each call may take bodies away for good, so the calls run from the narrowest effect to the
// widest, and the near body has to outlast three of them before the plain call within the radius
// removes it.
TEST_F(WorldSearchNatives, DeadBodiesGoWithinOrBeyondTheRadiusAndLootedOnesAsTheFlagsSay)
{
    auto body = [&](int32_t x, int32_t y, uint32_t nExtraFlags) {
        CStoreable* pUnit = Place("Knight", x, y);
        pUnit->SetFlags((pUnit->GetFlags() & ~OBJECT_FLAG_ALIVE) | nExtraFlags);
        return pUnit;
    };
    const CStoreable* pNear = body(1000, 1000, 0);
    const CStoreable* pFar = body(3500, 3500, 0);
    const CStoreable* pKept = body(1100, 1000, 0x100);
    const CStoreable* pLootFlagged = body(1000, 1100, 0x40000);
    const CStoreable* pAlive = Place("Knight", 1100, 1100);
    ASSERT_TRUE(pNear && pFar && pKept && pLootFlagged && pAlive);

    // The last argument turns the area round: 1 clears what lies beyond 500 units, 0 what lies
    // within.
    Native(909, {Level(), 1000, 1000, 500, 1});
    EXPECT_FALSE(pFar->HasFlag(OBJECT_FLAG_LINKED)) << "mode 1: beyond the radius";
    EXPECT_TRUE(pNear->HasFlag(OBJECT_FLAG_LINKED));
    Native(2288, {Level(), 1000, 1000, 500, 0, 0, 1});
    EXPECT_TRUE(pNear->HasFlag(OBJECT_FLAG_LINKED)) << "the first flag decides for bodies without the loot flag";
    EXPECT_FALSE(pLootFlagged->HasFlag(OBJECT_FLAG_LINKED)) << "the second flag lets a body with the loot flag go";
    Native(908, {Level(), 1000, 1000, 500, 0, 0});
    EXPECT_TRUE(pNear->HasFlag(OBJECT_FLAG_LINKED)) << "a null party array does nothing";
    Native(909, {Level(), 1000, 1000, 500, 0});
    EXPECT_FALSE(pNear->HasFlag(OBJECT_FLAG_LINKED));
    EXPECT_TRUE(pKept->HasFlag(OBJECT_FLAG_LINKED)) << "a kept body stays";
    EXPECT_TRUE(pAlive->HasFlag(OBJECT_FLAG_LINKED));
}

TEST_F(WorldSearchNatives, UnseenDeadBodiesGoOnlyOutsideTheActiveAreaAsPartiesAndFlagsSay)
{
    auto body = [&](int32_t x, int32_t y, int nParty, uint32_t nExtraFlags) {
        auto* pUnit = Place<CUnitBase>("Knight", x, y);
        pUnit->SetFlags((pUnit->GetFlags() & ~OBJECT_FLAG_ALIVE) | nExtraFlags);
        pUnit->GetPartyNums().RemoveAll();
        pUnit->GetPartyNums().Add(nParty);
        return pUnit;
    };
    CUnitBase* pSeen = body(1000, 1000, 5, 0);
    CUnitBase* pOfFive = body(3500, 3500, 5, 0);
    CUnitBase* pOfSeven = body(3600, 3500, 7, 0);
    CUnitBase* pLooted = body(3500, 3700, 7, 0x40000);
    ASSERT_TRUE(pSeen && pOfFive && pOfSeven && pLooted);
    // The body gets a real loot entry, one potion, besides the flag that marks it.
    pLooted->GetLoot(0).resize(1);
    pLooted->GetLoot(0)[0].m_nTemplateId = GetUpdateIdByName("HealingPotion");
    pLooted->GetLoot(0)[0].m_nCount = 1;
    const auto parties = std::make_unique<CScriptIntArray>();
    parties->Add(7);
    const uint32_t nSevens = W(parties.get());

    Native(2314, {Level()});
    EXPECT_TRUE(pOfFive->HasFlag(OBJECT_FLAG_LINKED)) << "before the first turn every cell counts as active";

    // A hero in cell (0, 0) keeps the cells next to it active; cell (3, 3) lies outside.
    CHeroesAt heroes;
    heroes.m_arrHeroes = {Place("Crate", 500, 500)};
    SetGamePlayers(&heroes);
    // The radius is global, so the old value is kept and put back at the end for the tests that
    // follow.
    const int nRadiusBefore = GetActiveRadius();
    SetActiveRadius(1024);
    // The active area is worked out on the turn. Without this call all cells would still count as
    // active and no body would go.
    m_level.UpdateTurn();
    ASSERT_FALSE(m_level.IsCellActive(3, 3));

    // The rows build on each other: a body once gone stays gone. The three that must do nothing
    // come first, then each row takes one more body: the looted one of party 7, the other of party
    // 7, and last the one of party 5 through 2312, which takes no parties.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        bool bOfFive, bOfSeven, bLooted; // still in the level afterwards
    } CASES[] = {
        {2311, {0, nSevens, 1, 1}, true, true, true},        // no level
        {2313, {Level(), 0}, true, true, true},              // no party array
        {2312, {Level(), 0, 0}, true, true, true},           // neither flag lets a body go
        {2311, {Level(), nSevens, 0, 1}, true, true, false}, // the second flag: a body with the loot flag
        {2313, {Level(), nSevens}, true, false, false},
        {2312, {Level(), 1, 0}, false, false, false},
    };
    for (const auto& c : CASES) {
        Native(c.nNative, c.arrArgs);
        EXPECT_EQ(pOfFive->HasFlag(OBJECT_FLAG_LINKED), c.bOfFive) << c.nNative;
        EXPECT_EQ(pOfSeven->HasFlag(OBJECT_FLAG_LINKED), c.bOfSeven) << c.nNative;
        EXPECT_EQ(pLooted->HasFlag(OBJECT_FLAG_LINKED), c.bLooted) << c.nNative;
    }
    // With all the outer bodies gone, this broadest call has only the body near the hero left to
    // find.
    Native(2314, {Level()});
    EXPECT_TRUE(pSeen->HasFlag(OBJECT_FLAG_LINKED)) << "a body in the active area stays";
    SetActiveRadius(nRadiusBefore);
    // The heroes object is local to this test, so the global pointer must not outlive it.
    SetGamePlayers(nullptr);
}
