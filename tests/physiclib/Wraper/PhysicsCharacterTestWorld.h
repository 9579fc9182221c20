#pragma once
// A started physics library with a wide slab of ground whose top is physics height 0, for the tests of
// the hero's character.
#include <gtest/gtest.h>

#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "platform/physics/PhysicsCharacterController.h"

class CPhysicsCharacterWorldTest : public testing::Test {
protected:
    // Centre height of the hero's capsule resting on the ground: skin 2, radius 3.5, half of 8.5.
    static constexpr float REST_Z = 2.0f + 3.5f + 4.25f;

    void SetUp() override
    {
        ASSERT_EQ(PhysicsInit(), 1);
        c_PHYSIC_WORLD* pMain = GetMainPhysicsWorld();
        ASSERT_TRUE(pMain);
        ASSERT_TRUE(pMain->CreateStaticBox("ground", {4000, 4000, 10, 0}, TranslationMatrix({0, 0, -5, 0})));
        m_pHero = Manager().GetHero();
        ASSERT_TRUE(m_pHero);
        m_pHero->m_nHitPoints = m_pHero->m_nMaxHitPoints = 100;
    }
    void TearDown() override { PhysicsShutdown(); }

    static CPhysicsCharacterManager& Manager() { return CPhysicsCharacterManager::GetInstance(); }
    // Puts the hero's character at the point (physics units), at rest.
    void PlaceHero(float x, float y, float z) { Manager().SetCharacterPosition({x, y, z, 0}, 0, 0); }
    // One game tick of the hero: the move, then its positions brought up to date.
    void Tick(const c_VECTOR& displacement)
    {
        Manager().StartTick();
        Manager().MoveHero(displacement);
        Manager().FinishHeroMove();
    }
    float HeroZ() const { return static_cast<float>(m_pHero->GetController()->GetPosition()[2]); }

    CPhysicsCharacterHero* m_pHero = nullptr;
};
