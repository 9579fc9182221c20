/*
 * Checks how the manager keeps its characters and how it turns the hero's physics position into
 * the position that is drawn. The first tests create and remove characters by owner id and watch
 * the counts, the hero pointer and the controllers. The drawing tests write the hero's previous
 * and current place directly, call StartTick and ask for positions between the two; physics units
 * become world units by a factor of 6.4. GetHeroWorldPosition adds up the time it is given and may
 * move a sunk hero, while GetHeroDrawPosition changes nothing.
 */
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include <gtest/gtest.h>

#include "PhysicsCharacterTestWorld.h"
#include "common/ErrorCapture.h"

class PhysicsCharacterManagerTest : public CPhysicsCharacterWorldTest {};

TEST_F(PhysicsCharacterManagerTest, OneCharacterPerOwnerAndTheHeroIsFoundWhereverItStands)
{
    CPhysicsCharacterManager& manager = Manager();
    // The fixture already supplies a hero, so the list is emptied to let the test choose the order
    // of creation.
    manager.DeleteAllCharacters();
    manager.CreateCharacter(5, PHYSICAL_KIND_NPC, {1, 2, 3, 0}, 4, 0, 0, 0);
    manager.CreateCharacter(0, PHYSICAL_KIND_HERO, {10, 10, 20, 0}, 0, 0, 0, 0);
    manager.CreateCharacter(5, PHYSICAL_KIND_HORSE, {9, 9, 9, 0}, 4, 10, 0, 0);
    manager.CreateCharacter(-3, PHYSICAL_KIND_NPC, {9, 9, 9, 0}, 4, 0, 0, 0);
    manager.CreateCharacter(0, PHYSICAL_KIND_HERO, {50, 50, 50, 0}, 0, 0, 0, 0);
    // Five calls leave two characters. A second one for owner 5 or owner 0 is ignored and the
    // first keeps its kind and place, and the negative owner is refused.
    ASSERT_EQ(manager.GetCharacterCount(), 2);
    EXPECT_EQ(manager.FindCharacter(5)->GetKind(), PHYSICAL_KIND_NPC);
    EXPECT_FLOAT_EQ(manager.FindCharacter(5)->m_current.x, 1);
    EXPECT_EQ(manager.FindCharacter(0), manager.GetHero());
    // The hero was created second and sits at index 1, so code must not expect it at the front of
    // the list.
    EXPECT_EQ(manager.IndexOfCharacter(0), 1);
    EXPECT_EQ(manager.HasCharacter(0), 1);
    // Only the hero has a controller here; the NPC has none.
    EXPECT_EQ(manager.GetControllerCount(), 1);
    EXPECT_DOUBLE_EQ(manager.GetHero()->GetController()->GetPosition()[0], 10);

    // Unknown kinds are refused with a report.
    CErrorCapture errors;
    manager.CreateCharacter(7, 150, {0, 0, 0, 0}, 1, 0, 0, 0);
    EXPECT_FALSE(manager.HasCharacter(7));
    EXPECT_EQ(errors.Count(), 1u);

    manager.RemoveCharacter(0);
    EXPECT_EQ(manager.GetHero(), nullptr);
    EXPECT_EQ(manager.GetControllerCount(), 0);
    EXPECT_EQ(manager.GetCharacterCount(), 1);
}

TEST_F(PhysicsCharacterManagerTest, FarCharactersGoTwoAtATimeAndNeverTheHero)
{
    CPhysicsCharacterManager& manager = Manager();
    PlaceHero(0, 0, REST_Z);
    for (int nId = 1; nId <= 4; ++nId)
        manager.CreateCharacter(nId, PHYSICAL_KIND_NPC, {0, 225.5f, 0, 0}, 4, 0, 0, 0);
    // This one stays although it is about 318 away in a straight line, because the limit holds for
    // each axis by itself. 225 is still near enough and 225.5 is too far.
    manager.CreateCharacter(9, PHYSICAL_KIND_NPC, {-225, 225, 0, 0}, 4, 0, 0, 0);
    // One call removes at most two: six characters become four, then two, and the third call finds
    // nothing more to remove.
    manager.RemoveFarCharacters();
    EXPECT_EQ(manager.GetCharacterCount(), 4);
    EXPECT_FALSE(manager.HasCharacter(1));
    EXPECT_TRUE(manager.HasCharacter(3));
    manager.RemoveFarCharacters();
    manager.RemoveFarCharacters();
    EXPECT_EQ(manager.GetCharacterCount(), 2);
    EXPECT_TRUE(manager.HasCharacter(0));
    EXPECT_TRUE(manager.HasCharacter(9));
    manager.ResetCharacters();
    EXPECT_EQ(manager.GetCharacterCount(), 1);
    EXPECT_TRUE(manager.HasCharacter(0));
}

TEST_F(PhysicsCharacterManagerTest, TheDrawnHeroBlendsBetweenTicksAndIsPutBackWhenSunk)
{
    CPhysicsCharacterManager& manager = Manager();
    CPhysicsCharacterHero& hero = *m_pHero;
    c_VECTOR out, clamped;
    hero.m_previous = {10, 20, 30, 0};
    hero.m_current = {20, 20, 30, 0};
    manager.StartTick();
    ASSERT_EQ(manager.GetHeroWorldPosition(15, out, clamped), 1);
    EXPECT_FLOAT_EQ(out.x, 15 * 6.4f) << "half way after 15 ms";
    // The 30 ms are added to the 15 already counted. That is 45, past the end of the tick, and the
    // blend stops at the current place instead of running beyond it.
    manager.GetHeroWorldPosition(30, out, clamped);
    EXPECT_FLOAT_EQ(out.x, 20 * 6.4f) << "all the way after 45 ms";

    // Ground at world height 4096, that is physics height 0.
    hero.m_fGroundValue = 4096 + 61.5f;
    // A hero sunk by 30 is drawn where it is, at 4096 - 30 = 4066. One sunk by 40 is put back on
    // the ground at 4096, so the limit lies between the two.
    struct Case {
        float fSink;
        float fWorldZ;
    } aCases[] = {{30, 4066}, {40, 4096}};
    for (const Case& c : aCases) {
        // Both places are made equal so that the blend has no effect. For a sink of 30 the physics
        // height is 31.5 / 6.4, which is drawn at 4096 + 31.5 - 61.5 = 4066.
        hero.m_previous = hero.m_current = {20, 20, (61.5f - c.fSink) / 6.4f, 0};
        manager.GetHeroWorldPosition(0, out, clamped);
        EXPECT_NEAR(out.z, c.fWorldZ, 1e-3) << c.fSink;
        // Put back, the hero stays on the ground: the next frame draws it there too.
        manager.GetHeroWorldPosition(0, out, clamped);
        EXPECT_NEAR(out.z, c.fWorldZ, 1e-3) << c.fSink;
    }
    // Off the level's edge only the clamped position stays inside.
    hero.m_previous = hero.m_current = {-5, 6000, 5, 0};
    // The plain position may leave the level: x is -5 * 6.4 = -32. The clamped one is held between
    // 0 and just under the level size, so use that one to look up anything in the level.
    manager.GetHeroWorldPosition(0, out, clamped);
    EXPECT_FLOAT_EQ(out.x, -32);
    EXPECT_FLOAT_EQ(clamped.x, 0);
    EXPECT_FLOAT_EQ(clamped.y, GetPhysicsLevelSize() - 0.1f);
}

// Drawing a frame reads the blend of the hero's two places and changes nothing: neither the time since
// the tick nor a sunk hero's place.
TEST_F(PhysicsCharacterManagerTest, TheDrawPositionBlendsWithoutTouchingTheTickOrTheHero)
{
    CPhysicsCharacterManager& manager = Manager();
    CPhysicsCharacterHero& hero = *m_pHero;
    hero.m_previous = {10, 20, 30, 0};
    hero.m_current = {20, 20, 30, 0};
    manager.StartTick();
    c_VECTOR drawn;
    // The time given here is the whole time since the tick, not the time since the last frame, so
    // asking twice with 15 gives the same place twice.
    ASSERT_TRUE(manager.GetHeroDrawPosition(15, drawn));
    EXPECT_FLOAT_EQ(drawn.x, 15 * 6.4f);
    ASSERT_TRUE(manager.GetHeroDrawPosition(15, drawn));
    EXPECT_FLOAT_EQ(drawn.x, 15 * 6.4f) << "the frame's time is not added up";
    ASSERT_TRUE(manager.GetHeroDrawPosition(500, drawn));
    EXPECT_FLOAT_EQ(drawn.x, 20 * 6.4f);
    c_VECTOR out, clamped;
    // Had the three draw calls added their time, this blend would already be at its end; it is
    // still half way.
    manager.GetHeroWorldPosition(15, out, clamped);
    EXPECT_FLOAT_EQ(out.x, 15 * 6.4f) << "the tick's blend starts where it was";

    hero.m_fGroundValue = 4096 + 61.5f;
    hero.m_previous = hero.m_current = {20, 20, (61.5f - 40) / 6.4f, 0};
    // The controller's height is kept to prove that only the drawn position is lifted, and it is
    // compared exactly because nothing may write to it.
    const double fBefore = hero.GetController()->GetPosition()[2];
    ASSERT_TRUE(manager.GetHeroDrawPosition(0, drawn));
    EXPECT_NEAR(drawn.z, 4096, 1e-3) << "a sunk hero is drawn on its ground";
    EXPECT_EQ(hero.GetController()->GetPosition()[2], fBefore) << "and left where it is";
}

TEST_F(PhysicsCharacterManagerTest, AJumpIsRefusedWhileFallingSwimmingOrOnSteepGround)
{
    CPhysicsCharacterHero& hero = *m_pHero;
    // The first row is the one jump that is taken. Each other row changes a single condition, so a
    // failure points to the rule that broke. A normal with z = 0.7 belongs to a slope of about 46
    // degrees.
    struct Case {
        int bFalling;
        int bSwimming;
        float fNormalZ;
        int bTaken;
    } aCases[] = {{0, 0, 1.0f, 1}, {1, 0, 1.0f, 0}, {0, 1, 1.0f, 0}, {0, 0, 0.7f, 0}};
    for (const Case& c : aCases) {
        // The same hero serves all rows, so the flag left by the jump of the first row has to be
        // cleared.
        hero.m_bJumping = 0;
        hero.m_bFalling = c.bFalling;
        hero.m_bSwimming = c.bSwimming;
        hero.m_fLastNormalZ = c.fNormalZ;
        Manager().Jump_();
        EXPECT_EQ(hero.m_bJumping, c.bTaken) << c.bFalling << c.bSwimming << c.fNormalZ;
    }
    Manager().DeleteAllCharacters();
    CErrorCapture errors;
    // Without a hero the call reports one error and returns.
    Manager().Jump_();
    EXPECT_EQ(errors.Count(), 1u);
}
