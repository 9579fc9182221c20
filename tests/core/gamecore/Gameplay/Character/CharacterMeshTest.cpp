// Building a unit's character mesh from its look and its equipment, and what survives a store.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "CharacterFixture.h"
#include "common/ArchiveBytes.h"
#include "gamecore/Gameplay/Units/Equipment.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Part states and models of a mesh, part by part.
struct SLook {
    std::string astrModels[CHARACTER_PART_COUNT];
    int anVariants[CHARACTER_PART_COUNT] = {};
    // Both arrays have to agree, because comparing names alone would miss a part that differs only
    // in its variant.
    bool operator==(const SLook& other) const
    {
        for (int i = 0; i < CHARACTER_PART_COUNT; ++i)
            if (astrModels[i] != other.astrModels[i] || anVariants[i] != other.anVariants[i])
                return false;
        return true;
    }
};

// The caller has to build the mesh first, which the tests do through Built(). A part without a
// model gives an empty name.
SLook LookOf(SCharacterMesh& mesh)
{
    SLook look;
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        c_ENTITY_MODEL* pModel = mesh.GetPartModel(i);
        look.astrModels[i] = pModel ? pModel->GetObjectName() : "";
        look.anVariants[i] = mesh.parts[i].Holder().GetVariant();
    }
    return look;
}

} // namespace

TEST(CharacterMeshSlotsTest, SlotsMapToPartsAndBack)
{
    // Indexed by slot with the part as the value: slot 0 is part 8 and slot 2 is part 1. One table
    // serves both directions, so the two functions must be exact inverses over these nine slots.
    const int anParts[] = {8, 9, 1, 4, 5, 6, 7, 10, 11};
    for (int nSlot = 0; nSlot < 9; ++nSlot) {
        EXPECT_EQ(GetPartIndexForSlot(nSlot), anParts[nSlot]);
        EXPECT_EQ(GetSlotForPartIndex(anParts[nSlot]), nSlot);
    }
    for (int nSlot : {-1, 9, 12})
        EXPECT_EQ(GetPartIndexForSlot(nSlot), -1);
    for (int nPart : {0, 2, 3})
        EXPECT_EQ(GetSlotForPartIndex(nPart), -1);
    EXPECT_EQ(GetHiddenPartsMask(0x400000), 0x40u);
    // Two flags in one argument give one mask, here 0x80 + 0x20 + 0x02, while 0xEF below sets
    // every bit of the low byte but bit 4.
    EXPECT_EQ(GetHiddenPartsMask(0x8000000 | 0x200000), 0xA2u);
    EXPECT_EQ(GetHiddenPartsMask(0x800000), 0xEFu);
}

TEST_F(CCharacterTest, APlainUnitWithoutLookGetsOnlyItsModel)
{
    CUnit* pDummy = Make("Dummy");
    ASSERT_NE(pDummy, nullptr);
    SCharacterMesh& mesh = Built(*pDummy);
    EXPECT_TRUE(mesh.flags & CHARACTER_BUILT);
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        EXPECT_EQ(mesh.partStates[i], i == CHARACTER_MAIN_PART ? PART_OWN_MODEL : PART_EMPTY) << i;
        EXPECT_EQ(PartModelName(mesh, i), i == CHARACTER_MAIN_PART ? "Knight.vdf" : "") << i;
    }
}

TEST_F(CCharacterTest, LookPartsAndTheWornWeaponFillTheirParts)
{
    CUnit* pUnit = Make("Swordsman");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    EXPECT_EQ(PartModelName(mesh, 0), "Character\\Head.vdf");
    // The seed is not fixed in this test, so either of the two models passes; the message prints
    // the one found.
    const std::set<std::string> setHair = {"Character\\Hair.vdf", "Character\\Hood.vdf"};
    EXPECT_TRUE(setHair.count(PartModelName(mesh, 1))) << PartModelName(mesh, 1);
    const std::set<std::string> setBody = {"Character\\Body1.vdf", "Character\\Body2.vdf"};
    EXPECT_TRUE(setBody.count(PartModelName(mesh, 4))) << PartModelName(mesh, 4);
    for (int nPart : {0, 1, 4})
        EXPECT_EQ(mesh.partStates[nPart], PART_OWN_MODEL);
    // The sword is the weapon's own entity, carried while the weapons are not drawn.
    CWeapon* pSword = pUnit->GetWeaponByKey(0);
    ASSERT_NE(pSword, nullptr);
    // Compares addresses: the part must point at the weapon's own holder, and a second entity with
    // the same model would not do.
    EXPECT_EQ(mesh.parts[8].pBorrowed, &pSword->GetEntityHolder());
    EXPECT_EQ(mesh.partStates[8], PART_BORROWED_CARRIED_WEAPON);
    EXPECT_EQ(PartModelName(mesh, 8), "Longsword.vdf");
    EXPECT_EQ(mesh.weaponBackSlot[0], 1);
}

// A part borrows a worn item's entity; the item taken off may be freed before the parts are rebuilt, so
// no part may still borrow from it (a glow refreshed meanwhile walks every part).
TEST_F(CCharacterTest, AnItemTakenOffLeavesNoPartBorrowingItsEntity)
{
    CUnit* pUnit = Make("Swordsman");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    CRef<CGeneric> sword;
    // This extra reference keeps the sword alive through RemoveItem, so the holder address
    // compared in the loop still belongs to a live object.
    sword.Share(pUnit->GetWeaponByKey(0));
    ASSERT_TRUE(sword);
    ASSERT_EQ(mesh.parts[8].pBorrowed, &sword->GetEntityHolder());
    pUnit->RemoveItem(sword.Get());
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i)
        EXPECT_NE(mesh.parts[i].pBorrowed, &sword->GetEntityHolder()) << i;
}

TEST_F(CCharacterTest, TheSameSeedGivesTheSameLookAfterStoreAndRestore)
{
    std::set<std::string> setHairSeen;
    for (uint16_t nSeed = 1; nSeed <= 12; ++nSeed) {
        CUnit* pFirst = Make("Knight");
        CUnit* pSecond = Make("Knight");
        // Only the first unit gets the seed by hand; the second has to get it from Restore, which
        // runs before either mesh is built.
        pFirst->GetCharacterMesh().seed = nSeed;
        pFirst->GetCharacterMesh().SetBodyAnimation(3, false);
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) { pFirst->GetCharacterMesh().Store(archive); });
        // Eight bytes leave no room for model names, so the restored look has to be worked out
        // again from the seed.
        EXPECT_EQ(bytes.Size(), 8);
        bytes.Read([&](CSArchive& archive) { pSecond->GetCharacterMesh().Restore(archive, pSecond); });
        EXPECT_EQ(pSecond->GetCharacterMesh().seed, nSeed);
        EXPECT_EQ(pSecond->GetCharacterMesh().bodyAnimation, 3);
        const SLook first = LookOf(Built(*pFirst));
        EXPECT_TRUE(first == LookOf(Built(*pSecond))) << nSeed;
        setHairSeen.insert(first.astrModels[1]);
    }
    // The seed decides: both hair models of the look's list come up.
    EXPECT_EQ(setHairSeen.size(), 2u);
}

TEST_F(CCharacterTest, ReleaseDeletesOwnPartsAndLeavesBorrowedOnesToTheirItems)
{
    CUnit* pUnit = Make("Swordsman");
    SCharacterMesh& mesh = Built(*pUnit);
    const uint16_t nSeed = mesh.seed;
    CWeapon* pSword = pUnit->GetWeaponByKey(0);
    // Checked before the release, so that an entity missing afterwards can only be the release's
    // doing.
    ASSERT_TRUE(pSword->GetEntityHolder().HasEntity());
    mesh.Release(true);
    EXPECT_EQ(mesh.flags, 0);
    EXPECT_TRUE(pSword->GetEntityHolder().HasEntity());
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        EXPECT_EQ(mesh.parts[i].GetEntity(), nullptr) << i;
        EXPECT_EQ(mesh.partStates[i], PART_EMPTY) << i;
    }
    // Seed and owner outlive the release, which lets the mesh be built again for the same unit
    // from the same seed.
    EXPECT_EQ(mesh.seed, nSeed);
    EXPECT_EQ(mesh.owner, pUnit);
}

TEST_F(CCharacterTest, ADeferredMeshIsBuiltOnceEveryPartIsReady)
{
    CUnit* pUnit = Make("Swordsman");
    // Taken without Built(), so that the first Render finds the mesh unbuilt and leaves it
    // pending.
    SCharacterMesh& mesh = pUnit->GetCharacterMesh();
    mesh.Render(true, false);
    EXPECT_EQ(mesh.flags, CHARACTER_PENDING);
    EXPECT_TRUE(mesh.parts[4].IsPending());
    mesh.EnsurePartsLoaded();
    // With the parts loaded, two more renders at most may pass before the mesh is built; the bound
    // keeps a mesh that never finishes from hanging the test.
    for (int nTry = 0; nTry < 2 && !(mesh.flags & CHARACTER_BUILT); ++nTry)
        mesh.Render(true, false);
    // Equality and not a bit test: the pending flag has to be gone as well.
    EXPECT_EQ(mesh.flags, CHARACTER_BUILT);
    EXPECT_FALSE(mesh.parts[4].IsPending());
    EXPECT_NE(mesh.GetPartModel(4), nullptr);
}
