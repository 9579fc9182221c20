// Dropped equipment drawn as the character mesh of its item.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "CharacterFixture.h"
#include "core/gamecore/Gameplay/StoreableBytes.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Units/Equipment.h"

#include <gtest/gtest.h>

// Both cases start from the same artefact params, so the item id handed to SetFromItem is all that
// decides whether a mesh gets built.
TEST_F(CCharacterTest, DroppedEquipmentShowsItsItemAloneWhenItHasAnEquipmentLook)
{
    struct SCase {
        const char* szItem;
        bool bBuilt;
    };
    // The sword's look names no second model: the sword lies alone in the part of its first slot (8).
    // The helmet has no equipment look and shows nothing.
    const SCase cases[] = {{"Sword", true}, {"Helmet", false}};
    for (const SCase& c : cases) {
        auto* pArtefact = dynamic_cast<CEquipmentArtefact*>(CreateObjectFromParamsBound(GetUpdateIdByName("SwordArtefact")));
        ASSERT_NE(pArtefact, nullptr);
        SEquipmentBlock block;
        block.SetShort(0, 1);
        pArtefact->SetFromItem(GetUpdateIdByName("SwordArtefact"), GetUpdateIdByName(c.szItem), block.m_abBytes.data());
        SCharacterMesh& mesh = pArtefact->GetCharacterMesh();
        EXPECT_EQ(mesh.owner, pArtefact);
        // Drawing comes before the checks, so they hold whether the mesh is built when the item is
        // set or only at the first draw.
        mesh.Render(false, true);
        EXPECT_EQ((mesh.flags & CHARACTER_BUILT) != 0, c.bBuilt) << c.szItem;
        // Going over every part, not just part 8, also catches a model left in a slot the item
        // does not use.
        for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
            const bool bSword = c.bBuilt && i == 8;
            EXPECT_EQ(PartModelName(mesh, i), bSword ? "Sword.vdf" : "") << c.szItem << i;
            EXPECT_EQ(mesh.partStates[i], bSword ? PART_OWN_MODEL : PART_EMPTY) << c.szItem << i;
        }
        if (c.bBuilt) {
            EXPECT_EQ(mesh.mainPart, 8);
            mesh.SetPositionAndAngles({1, 2, 3, 0}, 0, 0, 0.5f);
            // This plain pointer is good only while part 8 holds its entity, so it is not read
            // again after OnShowHide(0) below.
            const c_ENTITY* pSword = mesh.parts[8].GetUsableEntity();
            EXPECT_FLOAT_EQ(pSword->m_vPosition.y, 2.0f);
            EXPECT_FLOAT_EQ(pSword->m_vRotation.z, 0.5f);
            // The artefact's shown frame plays on the item.
            pArtefact->SetStaticFrame(5);
            EXPECT_FLOAT_EQ(pSword->m_fAnimTime, 5.0f);
            // Hidden, the artefact keeps its mesh's owner but no entity.
            pArtefact->OnShowHide(0);
            EXPECT_EQ(mesh.flags, 0);
            EXPECT_EQ(mesh.parts[8].GetEntity(), nullptr);
            EXPECT_EQ(mesh.owner, pArtefact);
        }
        pArtefact->Release();
    }
}

TEST_F(CCharacterTest, ADroppedItemsMeshValuesSurviveStoreAndLoad)
{
    CRef<CEquipmentArtefact> sword;
    // Attach takes over the reference that creation returned, which is why this test has no
    // Release call like the loop above.
    sword.Attach(static_cast<CEquipmentArtefact*>(CreateObjectFromParamsBound(GetUpdateIdByName("SwordArtefact"))));
    sword->SetFromItem(GetUpdateIdByName("SwordArtefact"), GetUpdateIdByName("Sword"), nullptr);
    // The three values differ from one another, so a load that mixed up two fields would fail the
    // checks below.
    sword->GetCharacterMesh().seed = 77;
    sword->GetCharacterMesh().SetBodyAnimation(2, false);
    sword->GetCharacterMesh().SetHeadAnimation(4);
    // The stored artefact is still alive here, so the owner check at the end proves that the
    // loaded mesh points to its new artefact and not to the one it was stored from.
    CRef<CStoreable> loaded = LoadObject(StoreObject(*sword));
    ASSERT_TRUE(loaded);
    auto& dropped = static_cast<CEquipmentArtefact&>(*loaded);
    const SCharacterMesh& mesh = dropped.GetCharacterMesh();
    EXPECT_EQ(mesh.seed, 77);
    EXPECT_EQ(mesh.bodyAnimation, 2);
    EXPECT_EQ(mesh.headAnimation, 4);
    EXPECT_EQ(mesh.owner, &dropped);
}
