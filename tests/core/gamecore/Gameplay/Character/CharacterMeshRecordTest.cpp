// Character meshes of the model views: built from a unit creation record and the appearance values a
// caller passes, never from a live unit.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "CharacterFixture.h"
#include "gamecore/Gameplay/ObjectIdText.h"

#include <gtest/gtest.h>

namespace {

// The record is initialised before the params id is set, so the id stands and a test has only to
// fill in the slots it cares about.
SUnitCreateParams RecordOf(const char* szParams)
{
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    record.m_nParamsId = GetUpdateIdByName(szParams);
    return record;
}

} // namespace

// A null choices pointer and an array of zeros must both end at the first hair, although they
// reach BuildObjectMesh as different input.
TEST_F(CCharacterTest, ARecordsFigureTakesItsLookByChoicesOrFirstEntries)
{
    struct SCase {
        const char* szCase;
        bool bChoices;
        int32_t nHairChoice;
        const char* szHair;
    };
    // Without choices every list shows its first entry (no draw); a choice beyond a list takes its last.
    const SCase cases[] = {{"no choices", false, 0, "Character\\Hair.vdf"},
                           {"first", true, 0, "Character\\Hair.vdf"},
                           {"beyond the list", true, 7, "Character\\Hood.vdf"}};
    for (const SCase& c : cases) {
        SCharacterMesh mesh;
        int32_t anChoices[8] = {};
        // Entry 1 is the hair's choice and shows in part 1; the other entries stay 0. A choice of
        // 7 ends at the hood, the same model that choice 1 picks in the preview test below.
        anChoices[1] = c.nHairChoice;
        BuildObjectMesh(RecordOf("Swordsman"), mesh, 0, c.bChoices ? anChoices : nullptr, nullptr, nullptr, nullptr);
        mesh.EnsurePartsLoaded();
        EXPECT_TRUE(mesh.flags & CHARACTER_BUILT) << c.szCase;
        EXPECT_EQ(mesh.owner, nullptr) << c.szCase;
        EXPECT_EQ(PartModelName(mesh, 0), "Character\\Head.vdf") << c.szCase;
        EXPECT_EQ(PartModelName(mesh, 1), c.szHair) << c.szCase;
        EXPECT_EQ(PartModelName(mesh, 4), "Character\\Body1.vdf") << c.szCase;
        EXPECT_EQ(mesh.partStates[1], PART_OWN_MODEL) << c.szCase;
        // A mesh without owner is drawn like any other.
        mesh.Render(false, true);
    }
}

// The weapon comes from slot 0 of the record, with no unit holding it, so part 8 ends as
// PART_OWN_CARRIED_WEAPON where a live unit's sword gives PART_BORROWED_CARRIED_WEAPON.
TEST_F(CCharacterTest, ARecordsWeaponEntryIsCarriedOnTheBackAndItsPartLeftToIt)
{
    SUnitCreateParams record = RecordOf("Swordsman");
    record.m_aSlots[0].m_nParamsId = GetUpdateIdByName("Longsword");
    record.m_aSlots[0].m_nLevel = 0;
    SCharacterMesh mesh;
    BuildObjectMesh(record, mesh, 0, nullptr, nullptr, nullptr, nullptr);
    mesh.EnsurePartsLoaded();
    EXPECT_EQ(mesh.partStates[8], PART_OWN_CARRIED_WEAPON);
    EXPECT_EQ(PartModelName(mesh, 8), "Longsword.vdf");
    EXPECT_EQ(mesh.weaponBackSlot[0], 1);
    // The view owns the weapon's model: releasing the mesh deletes it.
    EXPECT_EQ(mesh.parts[8].pBorrowed, nullptr);
    mesh.Release(false);
    EXPECT_EQ(mesh.parts[8].GetEntity(), nullptr);
}

// BuildObjectMesh takes unit and artefact records alike; for an artefact the item to show is read
// from slot 0, and its part, 8, becomes the main part.
TEST_F(CCharacterTest, AnArtefactRecordShowsItsItemAndASingleModelItsParamsModel)
{
    SUnitCreateParams record = RecordOf("SwordArtefact");
    record.m_aSlots[0].m_nParamsId = GetUpdateIdByName("Sword");
    SCharacterMesh artefact;
    BuildObjectMesh(record, artefact, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(artefact.flags & CHARACTER_BUILT);
    EXPECT_EQ(PartModelName(artefact, 8), "Sword.vdf");
    EXPECT_EQ(artefact.mainPart, 8);

    SCharacterMesh single;
    single.BuildSingleModel(GetUpdateIdByName("Crate"), 0xFF102030u);
    EXPECT_EQ(PartModelName(single, CHARACTER_MAIN_PART), "Crate.vdf");
    ASSERT_NE(single.GetPartModel(CHARACTER_MAIN_PART), nullptr);
    EXPECT_EQ(single.GetPartModel(CHARACTER_MAIN_PART)->m_anColours[0], 0xFF102030u);
    // Params id 0 on a mesh that is already built clears it: the crate's model goes and the flags
    // return to 0.
    single.BuildSingleModel(0, 0);
    EXPECT_EQ(single.flags, 0);
    EXPECT_EQ(single.GetPartModel(CHARACTER_MAIN_PART), nullptr);
}

TEST_F(CCharacterTest, ChangingALookPartOfAPreviewReplacesOnlyThatPart)
{
    const SUnitCreateParams record = RecordOf("Swordsman");
    SCharacterMesh mesh;
    int32_t anChoices[8] = {};
    BuildObjectMesh(record, mesh, 0, anChoices, nullptr, nullptr, nullptr);
    // Kept only to compare addresses: the same entity after the change shows that the head was not
    // built anew.
    const c_ENTITY* pHead = mesh.parts[0].GetEntity();
    anChoices[1] = 1;
    const int32_t anColours[6] = {};
    // The mask has one bit for each part to change: 1u << 1 selects the hair alone, so the head
    // stays although the whole choices array is passed again.
    mesh.ChangeLookParts(record, 0, anChoices, 1u << 1, anColours);
    mesh.EnsurePartsLoaded();
    EXPECT_EQ(PartModelName(mesh, 1), "Character\\Hood.vdf");
    EXPECT_EQ(mesh.parts[0].GetEntity(), pHead);
}
