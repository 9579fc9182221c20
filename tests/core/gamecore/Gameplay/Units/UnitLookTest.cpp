// The lean: set and read back, ignored while aiming or (decaying) while acting, and its decay to 0.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "core/gamecore/Gameplay/Character/CharacterFixture.h"

// Checks a unit's lean, a pair of signed 8-bit values, from setting it through reading it back to
// its decay, and then the blend that turns a body bone by such pairs. The lean tests set a pair,
// read it through reference arguments and step the decay by hand. The blend test swaps in its own
// parameters first, because the bone table it names has to be loaded before the blend is shown.
class UnitLookTest : public CCombatTestWorld {};

TEST_F(UnitLookTest, ALeanIsShownUntilItDecaysToZero)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    int8_t nA = 1, nB = 1;
    pUnit->GetLean(nA, nB);
    EXPECT_EQ(nA, 0);
    EXPECT_EQ(nB, 0);
    pUnit->SetLean(true, 5, -3);
    pUnit->GetLean(nA, nB);
    EXPECT_EQ(nA, 5);
    EXPECT_EQ(nB, -3);
    // Each step takes up to 2 from both values toward 0 and stops there: 5 becomes 3, 1, 0 while
    // -3 becomes -1, 0, 0.
    const int8_t anExpected[][2] = {{3, -1}, {1, 0}, {0, 0}};
    for (const auto& expected : anExpected) {
        pUnit->DecayLean();
        pUnit->GetLean(nA, nB);
        EXPECT_EQ(nA, expected[0]);
        EXPECT_EQ(nB, expected[1]);
    }
    EXPECT_FALSE(pUnit->GetUnitFlags() & UNIT_LEAN_ACTIVE) << "a lean back at 0 ends";
    pUnit->SetLean(false, 7, 0);
    pUnit->DecayLean();
    pUnit->GetLean(nA, nB);
    EXPECT_EQ(nA, 7) << "a lean set without decay stays";
}

TEST_F(UnitLookTest, TheLeanIsNotSetWhileAimingOrADecayingOneWhileActing)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    pUnit->StartWait(false);
    pUnit->SetLean(true, 9, 9);
    int8_t nA = 0, nB = 0;
    pUnit->GetLean(nA, nB);
    EXPECT_EQ(nA, 0) << "an action runs";
    pUnit->SetLean(false, 9, 9);
    pUnit->GetLean(nA, nB);
    EXPECT_EQ(nA, 9) << "a lasting lean is set while an action runs";
}

class UnitLeanBlendTest : public CCharacterTest {};

// The mount lean's pairs reach the body as bone tables: a pair without a table (id 0) sorts first in
// the blend but must not hide the tables after it.
TEST_F(UnitLeanBlendTest, TheLeanPairsTurnTheBodyBones)
{
    FreeParameters();
    CParFileWriter writer;
    AddDemoTemplates(writer);
    AddDemoWorldTemplates(writer);
    writer.AddTemplate(writer.AddGroup(), "SideLean").String("Spine").Float(10).Float(0).Float(0);
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    CUnit* pUnit = Make("Swordsman");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    c_ENTITY_MODEL* pBody = mesh.GetPartModel(CHARACTER_MAIN_PART);
    ASSERT_NE(pBody, nullptr);

    SLeanBlend blend;
    blend.anAnim[1] = static_cast<int32_t>(GetUpdateIdByName("SideLean"));
    blend.anWeight[0] = 0;
    // 300 thousandths of the 10 written for Spine give the 3.0 expected below.
    blend.anWeight[1] = 300;
    pUnit->ShowLeanBlend(blend);
    const std::vector<SNodeAdjustment>& arrBindings = pBody->GetBoneBindings();
    ASSERT_EQ(arrBindings.size(), 1u);
    EXPECT_EQ(arrBindings[0].strNode, "Spine");
    EXPECT_FLOAT_EQ(arrBindings[0].values.vRotation.x, 3.0f) << "weighted in thousandths";

    // A default blend names no table, so showing it must drop the earlier binding, not keep it.
    pUnit->ShowLeanBlend(SLeanBlend{});
    EXPECT_TRUE(pBody->GetBoneBindings().empty()) << "upright again";
}
