// The mount natives through a compiled unit: the gate and mount checks of a real unit and its look
// offsets.
#include "gamecore/ZarnoC/UnitMountNatives.h"

#include "NativeTestWorld.h"
#include "core/gamecore/Gameplay/Units/RidingRulesDouble.h"
#include "enginecore/Misc/MemAlloc.h"

#include <cstdlib>

using namespace zctest;

namespace {
// Tests mounting, door use and look offsets on a knight, with a rules double that a test can tell
// to refuse. Native outputs go to four numbers in allocated memory, read after the call.
class UnitMountNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1091, 1090, 1086, 1114, 1112, 1111, 1106, 2309};
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        // The rules are set as a pointer to a member of this fixture, so TearDown has to unset it
        // before the member is gone.
        SetMagicRules(&m_rules);
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        ASSERT_NE(m_pKnight, nullptr);
        m_anOut = static_cast<int32_t*>(MEM_ALLOC(4 * sizeof(int32_t)));
    }
    void TearDown() override
    {
        ThreadFree(m_anOut);
        SetMagicRules(nullptr);
        CNativeTestWorld::TearDown();
    }

    CRidingRules m_rules;
    CUnit* m_pKnight = nullptr;
    int32_t* m_anOut = nullptr;
};
}  // namespace

TEST_F(UnitMountNatives, LookOffsetsAreShownAndLastingOnesTakenOnlyWhenIdle)
{
    const uint32_t K = W(m_pKnight);
    Native(1091, {K, 12, U(-7), 0});
    Native(1090, {K, W(&m_anOut[0]), W(&m_anOut[1])});
    EXPECT_EQ(m_anOut[0], 12);
    EXPECT_EQ(m_anOut[1], -7);
    Native(1090, {K, 0, W(&m_anOut[1])});
    EXPECT_EQ(m_anOut[1], -7) << "a null output is skipped";

    // Lasting offsets are taken only by an idle unit.
    m_pKnight->SetActionState(ACTION_STATE_MOVE);
    // The last argument 1 asks for lasting offsets. The moving knight must refuse them, so the 12
    // from before is still shown.
    Native(1091, {K, 3, 3, 1});
    Native(1090, {K, W(&m_anOut[0]), W(&m_anOut[1])});
    EXPECT_EQ(m_anOut[0], 12);
    m_pKnight->SetActionState(ACTION_STATE_IDLE);
    Native(1091, {K, 0, 0, 0});
    // The 99 makes the written 0 visible; otherwise an untouched output could pass for it.
    m_anOut[0] = 99;
    Native(1090, {K, W(&m_anOut[0]), W(&m_anOut[1])});
    EXPECT_EQ(m_anOut[0], 0) << "no offset shown";
}

TEST_F(UnitMountNatives, GatesAndMountsAreCheckedAsObjectsOfTheirKind)
{
    const uint32_t K = W(m_pKnight);
    const uint32_t nCrate = W(Place("Crate", 1200, 1000));
    CUnit* pMount = Place<CUnit>("Knight", 1300, 1000);
    EXPECT_EQ(Native(1086, {K, nCrate, 0}), 0) << "a crate is no gate";
    EXPECT_EQ(Native(1086, {K, 0, 0}), 0);
    EXPECT_EQ(Native(1114, {K, nCrate, 1}), 1) << "nothing to do";
    CStoreable* pDoor = Place("Door", 1500, 1500);
    ASSERT_NE(pDoor, nullptr);
    EXPECT_EQ(Native(1086, {K, W(pDoor), 0}), 1)
        << "a standing door of the unit's level may be used without asking the rules";
    EXPECT_EQ(Native(1086, {W(pDoor), W(pDoor), 0}), 0) << "a door is no unit";
    EXPECT_EQ(Native(1111, {K, W(pMount)}), 0) << "a knight carries no rider";
    EXPECT_EQ(Native(1111, {K, nCrate}), 0);
    EXPECT_EQ(Native(1106, {K}), 0) << "the knight rides nothing";

    // Without a mounting place the unit's own place and facing come back, and 0.
    for (int i = 0; i < 4; ++i)
        m_anOut[i] = -1;
    // Place, height and facing are written even though the answer is 0, so a caller must look at
    // the result to know whether a mounting place was found.
    EXPECT_EQ(Native(1112, {K, 0, W(&m_anOut[0]), W(&m_anOut[1]), W(&m_anOut[2]), W(&m_anOut[3])}), 0);
    EXPECT_EQ(m_anOut[0], 1000);
    EXPECT_EQ(m_anOut[1], 1000);
    EXPECT_EQ(m_anOut[3], m_pKnight->GetYaw());
    m_anOut[0] = -1;
    EXPECT_EQ(Native(1112, {nCrate, 0, W(&m_anOut[0]), 0, 0, 0}), 0);
    EXPECT_EQ(m_anOut[0], -1) << "no unit: outputs untouched";
}

// 1112 answers 1 and gives a place near the horse. The limit of 400 on the summed x and y distance
// leaves the exact side open.
TEST_F(UnitMountNatives, TheMountingPlaceLiesBesideTheMountInsideTheLevel)
{
    const uint32_t K = W(m_pKnight);
    CUnit* pHorse = Place<CUnit>("Horse", 1400, 1000);
    ASSERT_NE(pHorse, nullptr);
    EXPECT_EQ(Native(1112, {K, W(pHorse), W(&m_anOut[0]), W(&m_anOut[1]), W(&m_anOut[2]), W(&m_anOut[3])}), 1);
    EXPECT_LT(std::abs(m_anOut[0] - 1400) + std::abs(m_anOut[1] - 1000), 400) << "beside the horse";
    EXPECT_NE(m_anOut[0], 1000) << "not the knight's own place";

    m_rules.bMayMount = 0;
    EXPECT_EQ(Native(1112, {K, W(pHorse), W(&m_anOut[0]), W(&m_anOut[1]), 0, 0}), 0) << "the rules refuse";
    // After the refusal the output holds the knight's own x again, replacing the place found by
    // the first call.
    EXPECT_EQ(m_anOut[0], 1000);
}

TEST_F(UnitMountNatives, TheLastMountIsTheOneTheUnitGotOff)
{
    const uint32_t K = W(m_pKnight);
    CUnit* pHorse = Place<CUnit>("Horse", 1400, 1000);
    ASSERT_NE(pHorse, nullptr);
    EXPECT_EQ(Native(2309, {K}), 0) << "no mount yet";
    // Mounting and getting off are asserted in turn, because 2309 may name the horse only after
    // the second step.
    ASSERT_EQ(m_pKnight->MountAtOnce(pHorse), 1);
    EXPECT_EQ(Native(2309, {K}), 0) << "riding is no getting off";
    ASSERT_EQ(m_pKnight->StartDismount(), 1);
    EXPECT_EQ(U(Native(2309, {K})), W(pHorse));
    // The horse's address plus 4 points inside a real object but is no object's own word, so it
    // must be refused like null and the crate.
    for (const uint32_t nWord : {0u, W(pHorse) + 4, W(Place("Crate", 2000, 1000))})
        EXPECT_EQ(Native(2309, {nWord}), 0);
}
