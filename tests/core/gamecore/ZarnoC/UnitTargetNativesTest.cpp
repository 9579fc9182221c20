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
    std::vector<int> Natives() const override
    {
        return {1286, 1283, 1276, 1275, 1274, 1272, 1271, 1270, 1280, 1279, 1278, 1269};
    }
    // A unit that sees 1000 units ahead, 32 steps either side of its facing, and 150 all around.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        const uint32_t nView = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        writer.AddTemplate(nGroup, "SentryView").Int(32);
        AddObjectTemplate(writer, nGroup, "Sentry", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 50}, {UNIT_WORD_SIGHT_RANGE, 1000},
                           {UNIT_WORD_VIEW_ANGLE, static_cast<int32_t>(nView)}, {UNIT_WORD_CLOSE_RANGE, 150}});
    }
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

TEST_F(UnitTargetNatives, SightSearchesSeeAheadWithinTheViewAngleAndCloseBy)
{
    // The sentry faces east: one dummy ahead, one beside it (outside the view angle), one just behind
    // it (within the close range), all of its party; and one of another party ahead.
    CUnit* pSentry = Place<CUnit>("Sentry", 1000, 2500, 64);
    CUnit* pAhead = Place<CUnit>("Dummy", 1600, 2500);
    CUnit* pBeside = Place<CUnit>("Dummy", 1000, 3100);
    CUnit* pBehind = Place<CUnit>("Dummy", 900, 2500);
    CUnit* pOther = Place<CUnit>("Dummy", 1300, 2500);
    ASSERT_TRUE(pSentry && pAhead && pBeside && pBehind && pOther);
    for (CUnit* pUnit : {pSentry, pAhead, pBeside, pBehind})
        Native(1286, {W(pUnit), 7});
    Native(1286, {W(pOther), 8});
    const uint32_t S = W(pSentry);
    const uint32_t nParties = U(Native(1283, {S}));

    EXPECT_EQ(Native(1280, {S, nParties}), 2);
    ASSERT_EQ(Native(1279, {S, nParties, TARGET_SORT_DISTANCE}), 2);
    EXPECT_EQ(U(Native(1271, {S, 0})), W(pBehind));
    EXPECT_EQ(U(Native(1271, {S, 1})), W(pAhead));
    EXPECT_EQ(Native(1278, {S, nParties, TARGET_FILTER_DEFAULT & ~0x1000, TARGET_SORT_NONE}), 0)
        << "without living units in the filter";

    // The first one found, and the list left empty; a null array or a bad word leave the list alone.
    EXPECT_EQ(U(Native(1269, {S, TARGET_FILTER_DEFAULT, nParties})), W(pBehind));
    EXPECT_EQ(Native(1272, {S}), 0);
    ASSERT_EQ(Native(1280, {S, nParties}), 2);
    EXPECT_EQ(Native(1269, {S, TARGET_FILTER_DEFAULT, 0}), 0);
    EXPECT_EQ(Native(1269, {0, TARGET_FILTER_DEFAULT, nParties}), 0);
    EXPECT_EQ(Native(1272, {S}), 2);
}
