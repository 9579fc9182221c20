// A new character's snapshot from its hero template: starting values from the template or the creation
// screen (clamped to 16 bits), starting items on the inventory grid, default equipment in its slots.
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"

#include <gtest/gtest.h>

#include <string>

#include "common/ArchiveBytes.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

constexpr int32_t MAX_HIT_POINTS = 80;

// A hero template that starts with two daggers (and a text that names nothing), wears a dagger in slot 0
// and a helmet in slot 1, and has 5 attribute points, 7 skill points, attributes 1, 2, 3, 40000 and
// skill 0 at 9.
void AddStartingHero(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nFlags,
                     std::initializer_list<const char*> startItems = {"DaggerArtefact#Dagger", "NoSuchThing",
                                                                      "DaggerArtefact#Dagger"})
{
    // The builder appends values one after another, so the order of the calls below is the layout
    // of the template.
    CParTemplateBuilder block = writer.AddTemplate(nGroup, szName);
    block.Int(static_cast<int32_t>(CLASS_ID_HERO)).String("Hero.vdf");
    // Words 0 and 1 are the class and the file name written above. The loop must fill every word
    // up to the start items, or all that follows would land in the wrong place.
    for (int nWord = 2; nWord < HERO_WORD_START_ITEMS; ++nWord) {
        const int32_t nValue = nWord == PARAMS_WORD_MAX_HIT_POINTS        ? MAX_HIT_POINTS
                               : nWord == UNIT_WORD_CREATURE_FLAGS    ? static_cast<int32_t>(nFlags)
                               : nWord == PARAMS_WORD_UNIT_EQUIPMENT_MASK ? 1
                                                                      : 0;
        block.Int(nValue);
    }
    // The text is the hero's own name, then '#', then the equipment in slot order: the first name
    // goes to slot 0 and the second to slot 1.
    const std::string strEquipment = std::string(szName) + "#Dagger,Helmet";
    block.StringArray(startItems)
        .String(strEquipment.c_str())
        .Int(5)
        .Int(7)
        .IntArray({1, 2, 3, 40000})
        .IntArray({9});
}

// Each test turns one of three hero templates into a snapshot. Squire has no kind flag, while
// Pregenerated and Adept carry network kinds, and the differences between their results show which
// rule applies.
class HeroGameplayDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The artefact is added first because the dagger's template has to store its id.
        const uint32_t nArtefact = AddObjectTemplate(writer, nGroup, "DaggerArtefact", CLASS_ID_EQUIPMENT_ARTEFACT, "Dagger.vdf", {});
        AddObjectTemplate(writer, nGroup, "Dagger", CLASS_ID_WEAPON, "Dagger.vdf",
                          {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x1}, {PARAMS_WORD_EQUIPMENT_MASK, 1},
                           {PARAMS_WORD_EQUIPMENT_ARTEFACT, static_cast<int32_t>(nArtefact)}},
                          {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}});
        // Squire and Pregenerated differ in name and flags alone, so both start with the same two
        // daggers and the same equipment.
        AddStartingHero(writer, nGroup, "Squire", 0);
        AddStartingHero(writer, nGroup, "Pregenerated", HERO_KIND_NETWORK_PVP);
        AddObjectTemplate(writer, nGroup, "SparkCard", CLASS_ID_MAGIC_CARD, "Card.vdf", {});
        // A role-playing hero who starts with a spell card (lying as an artefact, as any equipment) and a
        // unit's name, which is no item.
        AddStartingHero(writer, nGroup, "Adept", HERO_KIND_NETWORK_RPG, {"DaggerArtefact#SparkCard", "Squire"});
        // All templates are read in one go; names can be looked up from here on.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override { FreeParameters(); }

    static SCharacterCreationParams Params(const char* szTemplate)
    {
        // Everything but the template id keeps its default, so a test sets just the values it is
        // about.
        SCharacterCreationParams params;
        params.m_nTemplateId = GetUpdateIdByName(szTemplate);
        return params;
    }
};

} // namespace

TEST_F(HeroGameplayDataTest, TheStartingItemsGoOntoTheGridAndTheDefaultEquipmentIntoItsSlots)
{
    CHeroGameplayData data;
    SCharacterCreationParams params = Params("Squire");
    params.m_nBodyVariant = 2;
    // Both point values lie outside 16 bits, one on each side, and must stop at 32767 and -32768
    // instead of wrapping around.
    params.m_nAttributePoints = 40000;
    params.m_nSkillPoints = -40000;
    params.m_anBaseSkills[39] = 12;
    // With false as the first argument the values come from the creation parameters; the
    // template's own 5 and 7 points are not used.
    ASSERT_EQ(BuildInitialGameplayData(false, data, params, false), 1);

    EXPECT_EQ(data.m_nTemplateId, params.m_nTemplateId);
    EXPECT_EQ(data.m_nBodyVariant, 2);
    EXPECT_EQ(data.m_Stats.m_nAttributePoints, 32767);
    EXPECT_EQ(data.m_Stats.m_nSkillPoints, -32768);
    EXPECT_EQ(data.m_Stats.m_anBaseSkills[39], 12);
    EXPECT_EQ(data.m_Stats.m_nLevel, 1);
    // The unary plus hands over a copy of the value, so the check takes no reference to the member
    // itself.
    EXPECT_EQ(+data.m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS], MAX_HIT_POINTS);
    // Two daggers of one cell by two, side by side; the text that names nothing is skipped.
    ASSERT_EQ(data.m_aInventory.size(), 2u);
    // The ids 1 and 2 follow directly on each other, so the skipped text between the two daggers
    // uses up no id.
    EXPECT_EQ(data.m_aInventory[0].m_nEntryId, 1);
    EXPECT_EQ(data.m_aInventory[1].m_nEntryId, 2);
    // Compared as pairs, because two items side by side may still share one of the coordinates.
    EXPECT_NE(std::make_pair(data.m_aInventory[0].m_nPosX, data.m_aInventory[0].m_nPosY),
              std::make_pair(data.m_aInventory[1].m_nPosX, data.m_aInventory[1].m_nPosY));
    // The default equipment takes the next entry ids in slot order.
    EXPECT_EQ(data.m_aEquipped[0].m_nTemplateId, GetUpdateIdByName("Dagger"));
    EXPECT_EQ(data.m_aEquipped[0].m_nEntryId, 3);
    EXPECT_EQ(data.m_aEquipped[1].m_nTemplateId, GetUpdateIdByName("Helmet"));
    EXPECT_EQ(data.m_aEquipped[1].m_nEntryId, 4);
    for (int nSlot : {2, 3, 4})
        EXPECT_EQ(data.m_aEquipped[nSlot].m_nTemplateId, 0u) << nSlot;
    // Two daggers and two worn pieces took the ids 1 to 4, so the next free one is 5.
    EXPECT_EQ(data.m_nNextEntryId, 5);
}

// "Squire" names a template that exists but is a hero. Finding the name is therefore not enough;
// the class has to be that of an item too.
TEST_F(HeroGameplayDataTest, AStartingSpellCardIsCarriedAndATemplateOfNoItemIsSkipped)
{
    CHeroGameplayData data;
    ASSERT_EQ(BuildInitialGameplayData(false, data, Params("Adept"), false), 1);
    ASSERT_EQ(data.m_aInventory.size(), 1u);
    EXPECT_EQ(data.m_aInventory[0].m_nTemplateId, GetUpdateIdByName("SparkCard"));
    EXPECT_TRUE(data.m_aInventory[0].IsMagicCard());
    EXPECT_EQ(data.m_aInventory[0].m_nCount, 1);
}

TEST_F(HeroGameplayDataTest, ATemplateHeroStartsEmptyHandedUnlessItKeepsItsInventoryAndTakesTheTemplatesValues)
{
    CHeroGameplayData data;
    // These are set beforehand to show that a template hero's existing snapshot is updated and not
    // reset.
    data.m_nCharacterId = 6;
    data.m_nBodyVariant = 3;
    // With true as the first argument the points, attributes and skills come from the template.
    // The last argument, false, is what leaves out the two starting daggers.
    ASSERT_EQ(BuildInitialGameplayData(true, data, Params("Pregenerated"), false), 1);
    EXPECT_TRUE(data.m_aInventory.empty());
    EXPECT_EQ(data.m_nCharacterId, 6) << "only the template's values change";
    EXPECT_EQ(data.m_nBodyVariant, 3);
    EXPECT_EQ(data.m_Stats.m_nAttributePoints, 5);
    EXPECT_EQ(data.m_Stats.m_nSkillPoints, 7);
    EXPECT_EQ(data.m_Stats.m_anBaseAttributes[2], 3);
    // The template holds 40000, so the limit of 16 bits applies to template values as well as to
    // those of the creation screen.
    EXPECT_EQ(data.m_Stats.m_anBaseAttributes[3], 32767);
    EXPECT_EQ(data.m_Stats.m_anBaseSkills[0], 9);
    // The template lists a single skill, and the skills beyond the list become 0.
    EXPECT_EQ(data.m_Stats.m_anBaseSkills[1], 0);

    CHeroGameplayData kept;
    // Same template and same first argument; the last argument alone brings the two daggers back.
    ASSERT_EQ(BuildInitialGameplayData(true, kept, Params("Pregenerated"), true), 1);
    EXPECT_EQ(kept.m_aInventory.size(), 2u);
}

TEST_F(HeroGameplayDataTest, OnlyAHeroTemplateMakesACharacter)
{
    CHeroGameplayData data;
    data.m_nCharacterId = 4;
    // Knight and Dagger are real templates of the wrong class; the call after the loop has no
    // template at all.
    for (const char* szName : {"Knight", "Dagger"})
        EXPECT_EQ(BuildInitialGameplayData(false, data, Params(szName), false), 0) << szName;
    EXPECT_EQ(BuildInitialGameplayData(false, data, SCharacterCreationParams(), false), 0);
    // The id was 4 before the calls, so the reset happens even when building fails. A caller that
    // still needs the old snapshot has to keep a copy.
    EXPECT_EQ(data.m_nCharacterId, 0) << "the snapshot is left reset";
}

// The new-character state travels with the game state: the template by name and every value back; an
// archive that ends early leaves the state as it was.
TEST_F(HeroGameplayDataTest, TheNewCharacterStateRoundTripsAndAShortArchiveChangesNothing)
{
    SCharacterCreationParams chosen = Params("Squire");
    chosen.m_nBodyVariant = 3;
    chosen.m_anLookParts[7] = 5;
    chosen.m_anLookValues[0] = -2;
    // The two lists get different lengths, 1 and 2, so a mixed-up list or a wrong count would show
    // after reading.
    chosen.m_afLookA.Add(0.25f);
    chosen.m_afLookB.Add(1.5f);
    chosen.m_afLookB.Add(-1.0f);
    chosen.m_nAttributePoints = 4;
    chosen.m_nSkillPoints = 6;
    chosen.m_anBaseAttributes[3] = 12;
    chosen.m_anBaseSkills[39] = 8;
    // Apply makes these values the shared new-character state, which is what gets stored.
    chosen.Apply();
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& archive) { StoreNewCharacterState(archive); });
    // The shared state is overwritten with defaults, so the values checked below can come from the
    // archive alone.
    SCharacterCreationParams().Apply();

    bool bRead = false;
    bytes.Read([&](CSArchive& archive) { bRead = RestoreNewCharacterState(archive); });
    ASSERT_TRUE(bRead);
    // A reference to the shared state, not a copy of it.
    const SCharacterCreationParams& state = GetNewCharacterParams();
    EXPECT_EQ(state.m_nTemplateId, chosen.m_nTemplateId);
    EXPECT_EQ(state.m_nBodyVariant, 3);
    EXPECT_EQ(state.m_anLookParts[7], 5);
    EXPECT_EQ(state.m_anLookValues[0], -2);
    ASSERT_EQ(state.m_afLookA.GetSize(), 1);
    ASSERT_EQ(state.m_afLookB.GetSize(), 2);
    EXPECT_FLOAT_EQ(state.m_afLookB[1], -1.0f);
    EXPECT_EQ(state.m_nAttributePoints, 4);
    EXPECT_EQ(state.m_nSkillPoints, 6);
    EXPECT_EQ(state.m_anBaseAttributes[3], 12);
    EXPECT_EQ(state.m_anBaseSkills[39], 8);

    // This archive ends after a template name and one number. The restore has to report failure
    // and must not leave a half-read state behind.
    CArchiveBytes shortBytes;
    shortBytes.Write([](CSArchive& archive) {
        WriteUpdateIdAsName(0, archive);
        archive.WriteI32(9);
    });
    shortBytes.Read([&](CSArchive& archive) { bRead = RestoreNewCharacterState(archive); });
    EXPECT_FALSE(bRead);
    EXPECT_EQ(GetNewCharacterParams().m_nBodyVariant, 3) << "kept";
    // The state outlives the test, so it is set back to defaults for whatever runs next.
    SCharacterCreationParams().Apply();
}
