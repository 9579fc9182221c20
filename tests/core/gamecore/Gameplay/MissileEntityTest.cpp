// A missile whose particle entity hangs on its shooter's model: attached when the entity is made, let go
// with the shooter.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Character/CharacterFixture.h"
#include "3dengineex/Entity/Entity.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "tools/lib/DemoParticles.h"

class MissileEntityTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        std::string strError;
        ASSERT_TRUE(WriteDemoParticles(m_dir.Path().string(), strError)) << strError;
        MountData();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        constexpr int WORD_MODE = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLaunchMode) / 4;
        constexpr int WORD_FLAGS = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nMissileFlags) / 4;
        constexpr int WORD_LIFETIME = MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLifetime) / 4;
        AddObjectTemplate(writer, nGroup, "HandGlow", CLASS_ID_MISSILE, "SpellTrail.prt",
                          {{WORD_MODE, MISSILE_LAUNCH_ATTACHED},
                           {WORD_FLAGS, static_cast<int32_t>(MISSILE_FLAG_ON_SHOOTER)},
                           {WORD_LIFETIME, 50}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

TEST_F(MissileEntityTest, AMissileMadeToStayOnItsShooterHangsItsEffectOnTheShootersModel)
{
    CUnit* pCaster = Make("Swordsman");
    ASSERT_NE(pCaster, nullptr);
    SCharacterMesh& mesh = Built(*pCaster);
    c_ENTITY_MODEL* pModel = mesh.parts[CHARACTER_MAIN_PART].GetModel();
    ASSERT_NE(pModel, nullptr);

    CRef<CMissile> glow(new CMissile);
    const uint8_t anDir[3] = {64, 0, 0};
    glow->LaunchFromObject(nullptr, GetUpdateIdByName("HandGlow"), nullptr, pCaster, 0, nullptr, {0, 0, 0}, {0, 0, 0},
                           anDir);
    EXPECT_EQ(glow->GetYaw(), 0) << "it starts without a direction of its own";
    glow->GetEntityHolder().Finish();
    c_ENTITY* pEntity = glow->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    ASSERT_EQ(pEntity->GetType(), ENTITY_PARTICLES);
    EXPECT_EQ(pEntity->GetParent(), pModel);
    glow->ReleaseEntity(0);
    EXPECT_EQ(pEntity->GetParent(), nullptr) << "the effect lets go of the shooter with the missile";
}
