// The party natives through a compiled unit: the sorted party set, shared parties, and the sets handed to
// scripts as copies that a script may change without changing the unit.
#include "gamecore/ZarnoC/UnitPartyNatives.h"

#include "NativeTestWorld.h"
#include "ScriptNativeCall.h"
#include "gamecore/Gameplay/Units/UnitStats.h"
#include "gamecore/Session/PartyNumsArray.h"

using namespace zctest;

namespace {
// Places a Knight and a Dummy in the test level. The tests reach the natives by number through
// Native, pass objects as 32-bit words made by W, and check the answers against the units
// themselves.
class UnitPartyNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {1286, 1285, 1284, 2286, 1283, 1282, 1281}; }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        m_pDummy = Place<CUnit>("Dummy", 1500, 1000);
        ASSERT_TRUE(m_pKnight && m_pDummy);
    }

    CUnit* m_pKnight = nullptr;
    CUnit* m_pDummy = nullptr;
};
}  // namespace

TEST_F(UnitPartyNatives, TheSetStaysSortedAndTellsItsMembers)
{
    const uint32_t K = W(m_pKnight), D = W(m_pDummy);
    // 1286 leaves the given party as the whole set; 1285 adds a party when its last word is 1 and
    // removes it when 0. Here {5} becomes {3, 5}: the repeated 3 is kept once, and 9 goes in and
    // out again.
    Native(1286, {K, 5});
    Native(1285, {K, 3, 1});
    Native(1285, {K, 3, 1});
    Native(1285, {K, 9, 1});
    Native(1285, {K, 9, 0});
    EXPECT_EQ(ScriptInts(U(Native(1283, {K}))), (std::vector<int32_t>{3, 5}));
    const struct {
        int32_t nParty;
        int32_t nExpected;
    } CASES[] = {{3, 1}, {5, 1}, {9, 0}, {CPartyNumsArray::ANY_PARTY, 1}, {-1, 0}};
    // ANY_PARTY is answered 1 although the set holds only 3 and 5, while -1 is no member.
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1284, {K, U(c.nParty)}), c.nExpected) << "party " << c.nParty;

    Native(1286, {D, 7});
    EXPECT_EQ(Native(2286, {K, D}), 0);
    // One shared party is enough: {3, 5} and {7} do not meet, {3, 5} and {5, 7} meet in 5.
    Native(1285, {D, 5, 1});
    EXPECT_EQ(Native(2286, {K, D}), 1);
    Native(1286, {K, U(-1)});
    EXPECT_TRUE(ScriptInts(U(Native(1283, {K}))).empty()) << "a negative party empties the set";
}

TEST_F(UnitPartyNatives, ScriptsGetCopiesThatTheirWritesCannotReachBack)
{
    const uint32_t K = W(m_pKnight);
    Native(1286, {K, 4});
    auto* pCopy = ScriptArrayFromWord<CScriptIntArray>(U(Native(1283, {K})));
    ASSERT_NE(pCopy, nullptr);
    pCopy->Add(8);
    (*pCopy)[0] = 99;
    EXPECT_EQ(m_pKnight->GetPartyNums().GetSize(), 1);
    EXPECT_EQ(m_pKnight->GetPartyNums()[0], 4);
    EXPECT_EQ(ScriptInts(U(Native(1283, {K}))), (std::vector<int32_t>{4})) << "the next request is fresh";

    // A null object gets an empty array and not a null pointer, so a script can use the answer at
    // once. The 1 added here must not show up in the next request.
    auto* pEmpty = ScriptArrayFromWord<CScriptIntArray>(U(Native(1283, {0})));
    ASSERT_NE(pEmpty, nullptr);
    pEmpty->Add(1);
    EXPECT_TRUE(ScriptInts(U(Native(1283, {0}))).empty()) << "the empty set of a bad object stays empty";
    EXPECT_TRUE(ScriptInts(U(Native(1282, {0}))).empty());
}

TEST_F(UnitPartyNatives, AnEffectOfEveryPartyMakesTheEffectiveSetMeetAll)
{
    const uint32_t K = W(m_pKnight), D = W(m_pDummy);
    Native(1286, {K, 1});
    Native(1286, {D, 2});
    EXPECT_EQ(Native(1281, {K, D}), 0);
    // One active effect with this flag makes 1282 answer ANY_PARTY in place of {1}, and that meets
    // the dummy's {2} in 1281. The stored set stays {1}, which is why 2286 still answers 0.
    m_pKnight->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_ALL_PARTIES;
    EXPECT_EQ(ScriptInts(U(Native(1282, {K}))), (std::vector<int32_t>{CPartyNumsArray::ANY_PARTY}));
    EXPECT_EQ(Native(1281, {K, D}), 1);
    EXPECT_EQ(Native(2286, {K, D}), 0) << "the own set still does not meet";
    EXPECT_TRUE(m_pKnight->IsFriend(m_pDummy)) << "the unit under the effect counts every unit its friend";
    EXPECT_FALSE(m_pDummy->IsFriend(m_pKnight)) << "others judge it by its own parties";
    EXPECT_TRUE(m_pKnight->CanAttack(m_pDummy)) << "whom it may attack follows its own parties";
    // No turn runs between this and the next check, so friendship has to follow the effects
    // present at the moment of the call.
    m_pKnight->GetEffects().clear();
    EXPECT_FALSE(m_pKnight->IsFriend(m_pDummy)) << "the effect gone, its own parties again";
}
