// Where the parts of a character hang, how weapons move between back and hand, and how a built mesh
// follows its unit's equipment.
#include "CharacterFixture.h"
#include "gamecore/Gameplay/Units/Equipment.h"

#include <gtest/gtest.h>

TEST_F(CCharacterTest, HeadPartsHangOnTheHeadAndTheSwordMovesFromBackToHand)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    EXPECT_EQ(ParentLocator(mesh, 0), "Head");
    EXPECT_EQ(ParentLocator(mesh, 1), "Head");
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");

    pUnit->SetUnitFlags(pUnit->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
    mesh.UpdateUnitParts();
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED);
    EXPECT_EQ(ParentLocator(mesh, 8), "RightTool");

    pUnit->SetUnitFlags(pUnit->GetUnitFlags() & ~UNIT_WEAPONS_DRAWN);
    mesh.UpdateUnitParts();
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED_CARRIED_WEAPON);
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");
}

TEST_F(CCharacterTest, TheHeadPositionIsTheHeadLocatorInWorldUnits)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    mesh.SetPositionAndAngles({10, 20, 30, 0}, 0, 0, 0);
    int32_t anHead[3] = {};
    ASSERT_EQ(mesh.GetHeadPosition(anHead), 1);
    EXPECT_EQ(anHead[0], 64);
    EXPECT_EQ(anHead[1], 128);
    // Above the feet (30 engine units up, 4096 the engine height's origin).
    EXPECT_GT(anHead[2], 30 * 64 / 10 + 4096);
    float afMissing[3] = {};
    EXPECT_EQ(mesh.GetLocatorPosition("NoSuchLocator", afMissing), 0);
}

TEST_F(CCharacterTest, RefreshingEquipmentDropsAndTakesBackTheWeapon)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    CRef<CGeneric> sword;
    sword.Share(pUnit->GetWeaponByKey(0));
    ASSERT_TRUE(sword);

    pUnit->RemoveItem(sword.Get());
    mesh.RefreshEquipment(1u << 0, true);
    EXPECT_EQ(mesh.partStates[8], PART_EMPTY);
    EXPECT_EQ(mesh.parts[8].GetEntity(), nullptr);
    // The look's own parts stay.
    EXPECT_EQ(PartModelName(mesh, 0), "Character\\Head.vdf");

    static_cast<CEquipment*>(sword.Get())->InitFromItem(sword->GetParamsId(), SEquipmentBlock(), pUnit, 0);
    pUnit->AddItem(sword.Get());
    mesh.RefreshEquipment(1u << 0, true);
    EXPECT_EQ(mesh.parts[8].pBorrowed, &sword->GetEntityHolder());
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED_CARRIED_WEAPON);
    EXPECT_EQ(ParentLocator(mesh, 8), "WEAPON1");
}
