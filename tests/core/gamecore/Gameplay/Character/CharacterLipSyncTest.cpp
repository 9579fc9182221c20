// Lip sync on a speaking character's head parts.
#include "gamecore/Gameplay/Character/CharacterLipSync.h"

#include "CharacterFixture.h"

#include <gtest/gtest.h>

TEST_F(CCharacterTest, ASpeakerWhoseLookAllowsItMovesItsLipsUntilTheLineEnds)
{
    SCharacterMesh& mesh = Built(*Make("Swordsman"));
    c_ENTITY_MODEL* pFace = mesh.GetPartModel(0);
    ASSERT_NE(pFace, nullptr);
    SetFakeTalkLipSync(mesh);
    ASSERT_NE(mesh.lipSync, nullptr);
    EXPECT_EQ(pFace->m_pLipSync, mesh.lipSync);
    SetLipSync(mesh, "Greeting");
    EXPECT_EQ(pFace->m_pLipSync, mesh.lipSync);
    SetLipSync(mesh, nullptr);
    EXPECT_EQ(mesh.lipSync, nullptr);
    EXPECT_EQ(pFace->m_pLipSync, nullptr);

    // A unit without look (so without the look's lip-sync flag) gets none.
    SCharacterMesh& plain = Built(*Make("Dummy"));
    SetLipSync(plain, "Greeting");
    EXPECT_EQ(plain.lipSync, nullptr);
}
