// The target search natives through a compiled unit: searches by distance fill the found-target list,
// which the list natives read and empty; bad words and null arrays find nothing.
#include "gamecore/ZarnoC/UnitTargetNatives.h"

#include "NativeTestWorld.h"
#include "ScriptNativeCall.h"
#include "gamecore/Gameplay/Units/TargetFilter.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"

using namespace zctest;

namespace {
class UnitTargetNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override { return {1286, 1283, 1276, 1275, 1274, 1272, 1271, 1270}; }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        m_pNear = Place<CUnit>("Dummy", 1000, 1200);
        m_pFar = Place<CUnit>("Dummy", 1000, 1500);
        m_pStranger = Place<CUnit>("Dummy", 1100, 1000);
        ASSERT_TRUE(m_pKnight && m_pNear && m_pFar && m_pStranger);
        for (CUnit* pUnit : {m_pKnight, m_pNear, m_pFar})
            Native(1286, {W(pUnit), 5});
        Native(1286, {W(m_pStranger), 6});
    }
    void TearDown() override
    {
        GetFoundTargets().RemoveAll();
        CNativeTestWorld::TearDown();
    }

    CUnit* m_pKnight = nullptr;
    CUnit* m_pNear = nullptr;
    CUnit* m_pFar = nullptr;
    CUnit* m_pStranger = nullptr;
};
}  // namespace

TEST_F(UnitTargetNatives, SearchesFillTheListThatTheListNativesRead)
{
    const uint32_t K = W(m_pKnight);
    const uint32_t nParties = U(Native(1283, {K})); // the knight's own party set: {5}
    // Within 1000 units, nearest first: the stranger of party 6 is left out.
    ASSERT_EQ(Native(1275, {K, 1000, nParties, TARGET_SORT_DISTANCE}), 2);
    EXPECT_EQ(Native(1272, {K}), 2);
    EXPECT_EQ(U(Native(1271, {K, 0})), W(m_pNear));
    EXPECT_EQ(U(Native(1271, {K, 1})), W(m_pFar));
    EXPECT_EQ(Native(1271, {K, 2}), 0);
    EXPECT_EQ(Native(1276, {K, 300, nParties}), 1);

    // Within 150 units only the stranger stands, and its party is another.
    EXPECT_EQ(Native(1274, {K, 150, nParties, TARGET_FILTER_DEFAULT, TARGET_SORT_NONE}), 0);

    Native(1270, {K});
    EXPECT_EQ(Native(1272, {K}), 0);
    EXPECT_EQ(Native(1276, {K, 1000, 0}), 0) << "a null party array";
    EXPECT_EQ(Native(1276, {0, 1000, nParties}), 0) << "a bad unit word";
}
