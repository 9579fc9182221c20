// The jump action: who may jump, the jump animation for as long as the controller reports the jump,
// and the landing back to idle.
#include <gtest/gtest.h>

#include "../Units/CombatTestWorld.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"

class UnitMoveActionsTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The idle at entry 0 and the jump (frames 400 to 420) at entry 10.
        const auto nAnimations = static_cast<int32_t>(AddAnimationTable(
            writer, nGroup, "JumperAnimations", {{0, 30}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {400, 420}}));
        AddObjectTemplate(writer, nGroup, "Jumper", CLASS_ID_UNIT, "Knight.vdf",
                          {{UNIT_WORD_ANIMATION_PARAMS, nAnimations}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        ReadTestLevel();
    }

    // The unit moves by a hero's replay controller, which takes a jump up.
    static CUnitHero* GiveJumpingController(CUnit* pUnit)
    {
        CRef<CUnitMove> pCtrl;
        pCtrl.Attach(new CUnitHero(pUnit->GetRadius()));
        pUnit->SetMoveCtrl(pCtrl.Get());
        pCtrl->SetOwner(pUnit);
        return static_cast<CUnitHero*>(pCtrl.Get());
    }
};

TEST_F(UnitMoveActionsTest, OnlyAnUnmountedStandingUnitWithAJumpAnimationAndAJumpingControllerJumps)
{
    const struct {
        const char* szName;
        bool bJumpingController;
        bool bSneaking;
        int8_t nExpected;
    } cases[] = {
        {"Jumper", true, false, ACTION_STATE_JUMP},
        {"Knight", true, false, ACTION_STATE_IDLE},  // no jump animation
        {"Jumper", false, false, ACTION_STATE_IDLE}, // its walking controller knows no jump
        {"Jumper", true, true, ACTION_STATE_IDLE},   // sneaking
    };
    for (const auto& c : cases) {
        CUnit* pUnit = Place(c.szName, 2000, 2000, 0);
        if (c.bJumpingController)
            GiveJumpingController(pUnit);
        if (c.bSneaking)
            pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_SNEAKING);
        pUnit->SetPendingKind(ACTION_JUMP);
        EXPECT_EQ(pUnit->GetActionState(), c.nExpected) << c.szName << c.bJumpingController << c.bSneaking;
        EXPECT_EQ(pUnit->GetAnimIndex() == ANIM_JUMP, c.nExpected == ACTION_STATE_JUMP);
    }
}

TEST_F(UnitMoveActionsTest, TheJumpPlaysWhileTheControllerJumpsThenTheUnitLandsIdle)
{
    CUnit* pUnit = Place("Jumper", 2000, 2000, 0);
    CUnitHero* pCtrl = GiveJumpingController(pUnit);
    pUnit->SetPendingKind(ACTION_JUMP);
    ASSERT_EQ(pUnit->GetActionState(), ACTION_STATE_JUMP);
    for (int i = 1; i <= 5; ++i) {
        pUnit->UpdateAction();
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_JUMP);
        EXPECT_EQ(pUnit->GetAnimFrame(), i) << "the jump's animation advances";
    }
    pCtrl->ResetSteering();
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "landed";
    EXPECT_EQ(pCtrl->IsJumping(), 0);
}
