// The hero's magic slots: spell stacks that grow and shrink, a replaced spell and the boosters of another
// school going back to the inventory, the three-booster limit and the school rules, moves between slots
// and the natives that carry the card orders.
#include "gamecore/Gameplay/Hero/HeroItems.h"

#include <gtest/gtest.h>

#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/ItemRequirements.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// Positions of 32-bit words in a magic card's template record. The tests write template values
// through them, so they must follow the record's layout: with a wrong index the value lands in
// another field and the card loads as something else.
constexpr int CARD_WORD_SPELL_KIND = 22;
constexpr int CARD_WORD_SCHOOL = 24;
constexpr int CARD_WORD_SKILL = 25;
constexpr int CARD_WORD_CONJURED_WEAPON_0 = 50;
constexpr int CARD_WORD_CONJURED_WEAPON_1 = 51;
// Summon has this kind. Fireball has kind 1, and casting it in the conjuring test gives 0.
constexpr int32_t SPELL_KIND_CONJURE = 3;

// Builds a small parameter set in memory and creates one hero from it, outside any level. The
// tests hand out cards through Give, move them by entry id through Place or a native, then read
// the slots directly and the inventory through Pieces.
class HeroMagicCardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // The hero's use bits and the use masks of the cards and the blade below share bit 0.
        AddObjectTemplate(writer, nGroup, "Mage", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_USE_BITS, 1}});
        // Kind 0 makes a booster, anything else here a spell. School -1 means no school, so Echo
        // fits beside Fireball and Frost alike. Meteor is the one card with a skill demand, 5,
        // which a new hero does not meet.
        const struct {
            const char* szName;
            int32_t nSpellKind; // 0: a booster
            int32_t nSchool;
            int32_t nSkill;
        } cards[] = {{"Fireball", 1, 1, 0}, {"Frost", 1, 2, 0}, {"Wonder", 1, -1, 0}, {"Meteor", 1, 1, 5},
                     {"Ember", 0, 1, 0},    {"Spark", 0, 1, 0},  {"Rune", 0, 1, 0},    {"Chill", 0, 2, 0},
                     {"Echo", 0, -1, 0}};
        for (const auto& c : cards)
            AddObjectTemplate(writer, nGroup, c.szName, CLASS_ID_MAGIC_CARD, "Card.vdf",
                              {{EQUIPMENT_WORD_USE_MASK, 1}, {CARD_WORD_SPELL_KIND, c.nSpellKind},
                               {CARD_WORD_SCHOOL, c.nSchool}, {CARD_WORD_SKILL, c.nSkill}});
        // A hand weapon, and a card that conjures one into each hand.
        const auto nBlade = static_cast<int32_t>(
            AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Blade.vdf",
                              {{PARAMS_WORD_EQUIPMENT_SLOT_MASK, 0x3}, {EQUIPMENT_WORD_USE_MASK, 1}},
                              {{ITEM_WORD_EQUIPMENT_SIZE, {1, 2}}}));
        // Both conjured weapon words hold the id returned for Blade, so Blade has to be added
        // before this template.
        AddObjectTemplate(writer, nGroup, "Summon", CLASS_ID_MAGIC_CARD, "Card.vdf",
                          {{EQUIPMENT_WORD_USE_MASK, 1}, {CARD_WORD_SPELL_KIND, SPELL_KIND_CONJURE},
                           {CARD_WORD_SCHOOL, -1}, {CARD_WORD_CONJURED_WEAPON_0, nBlade}, {CARD_WORD_CONJURED_WEAPON_1, nBlade}});
        // GetUpdateIdByName finds the templates by name once these bytes have been read, so hero
        // and cards can be made from here on.
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pHero = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Mage")));
        ASSERT_NE(m_pHero, nullptr);
        m_pHero->GetStats().m_nCarryCapacity = 1000;
    }
    void TearDown() override
    {
        // The hero goes before FreeParameters, because it was created from those parameters.
        m_pHero->ReleaseEntity(0);
        m_pHero->Release();
        FreeParameters();
    }

    CHeroItems& Items() { return m_pHero->GetHeroItems(); }
    static uint32_t Id(const char* szName) { return GetUpdateIdByName(szName); }
    // Gives the hero nCount cards of the template as a new entry; its entry id.
    int32_t Give(const char* szName, int nCount)
    {
        // A call makes a new entry even if the template is already carried; it does not merge
        // stacks.
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem card;
        // Taking the next entry id and advancing the counter keeps ids distinct, so a test can
        // follow its own stack while inventory indexes shift.
        card.SetEquipment(Id(szName), block, Items().m_nNextEntryId++, 0, 0);
        // SetEquipment takes no count, so the stack size is written after it. The field has 16
        // bits: nCount must not exceed 32767.
        card.m_nCount = static_cast<int16_t>(nCount);
        Items().m_aInventory.push_back(card);
        return card.m_nEntryId;
    }
    // Moves one card, or the whole stack with bAll. A slot of -1 leaves the choice to the hero's
    // items, which stack a spell onto the slot that already holds it.
    void Place(int nSlot, int32_t nEntryId, bool bAll = false)
    {
        // The index is looked up at the moment of the call, since earlier moves may have removed
        // entries and shifted the rest.
        Items().PlaceCardFromInventory(nSlot, Items().FindInventoryEntry(nEntryId), bAll);
    }
    // The index is not checked, so the slots must exist first: placing a card leaves three of
    // them, and the last test makes them with resize. The reference does not survive a resize of
    // the slot vector.
    CMagicSlot& Slot(int n) { return m_pHero->GetMagicSlots()[static_cast<size_t>(n)]; }
    // Reads the count of a single entry, 0 if there is none. It equals the total carried just as
    // long as the template has one entry, so the checks below also show that returned cards join
    // an existing stack.
    int Pieces(const char* szName)
    {
        const int nIndex = Items().FindInventoryItemById(Id(szName));
        return nIndex < 0 ? 0 : Items().m_aInventory[static_cast<size_t>(nIndex)].m_nCount;
    }

    CHero* m_pHero = nullptr;
};

} // namespace

// Follows two Fireballs from the inventory into slot 0, one back out, and then the change to a
// spell of school 2.
TEST_F(HeroMagicCardsTest, ANewSpellSendsTheOldOneAndTheBoostersOfAnotherSchoolBack)
{
    const int32_t nFireball = Give("Fireball", 2);
    const int32_t nEmber = Give("Ember", 1);
    const int32_t nEcho = Give("Echo", 1);
    const int32_t nFrost = Give("Frost", 1);
    // The native takes the hero as an arena word and the entry id. It moves one of the two
    // Fireballs, so the entry stays in the inventory with a count of 1 and the next Place can
    // still find it.
    CallRoutine("HeroUseEntry", {ArenaWord(m_pHero), static_cast<uint32_t>(nFireball), 0, 0, 0, 0});
    ASSERT_EQ(m_pHero->GetMagicSlots().size(), 3u);
    ASSERT_EQ(Slot(0).m_arrCards.size(), 1u);
    EXPECT_EQ(Slot(0).m_arrCards[0].m_nCount, 1);
    // The last Fireball leaves the inventory here, and its entry with it: Pieces gives 0.
    Place(-1, nFireball);
    EXPECT_EQ(Slot(0).m_arrCards[0].m_nCount, 2) << "a second copy stacks onto its slot";
    EXPECT_EQ(Pieces("Fireball"), 0);
    CallRoutine("HeroTakeCardFromSlot", {ArenaWord(m_pHero), 0, 0, 0});
    EXPECT_EQ(Slot(0).m_arrCards[0].m_nCount, 1);
    EXPECT_EQ(Pieces("Fireball"), 1);

    // Ember shares school 1 with Fireball and Echo has none, so both are accepted, as two booster
    // entries.
    Place(0, nEmber);
    Place(0, nEcho);
    EXPECT_EQ(Slot(0).m_arrBoosters.size(), 2u);
    // Frost is of school 2. Fireball goes back, one from the slot joining the one already carried,
    // which makes 2. Ember's school 1 no longer agrees and it leaves too, while Echo may stay.
    Place(0, nFrost);
    ASSERT_EQ(Slot(0).m_arrCards.size(), 1u);
    EXPECT_EQ(Slot(0).m_arrCards[0].m_nTemplateId, Id("Frost"));
    EXPECT_EQ(Pieces("Fireball"), 2) << "the old spell comes back in full";
    EXPECT_EQ(Pieces("Ember"), 1) << "a booster of another school comes back";
    ASSERT_EQ(Slot(0).m_arrBoosters.size(), 1u);
    EXPECT_EQ(Slot(0).m_arrBoosters[0].m_nTemplateId, Id("Echo")) << "a booster of no school stays";
    EXPECT_EQ(Pieces("Frost"), 0);
}

// The limit of three counts booster templates, not cards: a further Ember is accepted where a Rune
// is not.
TEST_F(HeroMagicCardsTest, SlotsTakeThreeBoosterTemplatesOfAgreeingSchools)
{
    Place(0, Give("Fireball", 1));
    // Fills slot 0 to the limit with two boosters of school 1 and one of none.
    for (const char* szBooster : {"Ember", "Spark", "Echo"})
        Place(0, Give(szBooster, 1));
    Place(1, Give("Wonder", 1));
    // The rows refer to one state: slot 0 with Fireball, Ember, Spark and Echo, slot 1 with Wonder
    // alone, slot 2 empty. Rune has the right school for slot 0, so its refusal comes from the
    // limit.
    const struct {
        int nSlot;
        const char* szCard;
        bool bAccepted;
    } cases[] = {
        {0, "Rune", false},  // a fourth template
        {0, "Ember", true},  // one more of a template there
        {0, "Frost", true},  // a spell is always taken
        {1, "Chill", false}, // a spell of no school takes only boosters of no school
        {1, "Echo", true},
        {2, "Chill", true},  // an empty slot
    };
    for (const auto& c : cases)
        EXPECT_EQ(Items().CanPutCardInSlot(c.nSlot, Id(c.szCard)), c.bAccepted) << c.nSlot << c.szCard;

    const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
    // An output of CanPlaceMagicCard: true for Fireball, which is a spell in slot 0 already, and
    // false for Meteor, which is in no slot.
    bool bAlreadySpell = false;
    EXPECT_FALSE(Items().CanPlaceMagicCard(Id("Fireball"), nullptr, bAlreadySpell)) << "a card needs its block";
    EXPECT_TRUE(Items().CanPlaceMagicCard(Id("Fireball"), block, bAlreadySpell));
    EXPECT_TRUE(bAlreadySpell);
    EXPECT_FALSE(Items().CanPlaceMagicCard(Id("Meteor"), block, bAlreadySpell)) << "too little skill";
    // Skill 18 is the one compared with a card's demand. With 5 it just meets Meteor's 5, so an
    // equal value is enough.
    m_pHero->GetStats().m_anSkills[18] = 5;
    EXPECT_TRUE(Items().CanPlaceMagicCard(Id("Meteor"), block, bAlreadySpell));
    EXPECT_FALSE(bAlreadySpell);

    // The same refusal through a real placement: the slot keeps its three boosters and the Rune
    // stays in the inventory.
    const int32_t nRune = Give("Rune", 1);
    Place(0, nRune);
    EXPECT_EQ(Slot(0).m_arrBoosters.size(), 3u) << "refused";
    EXPECT_EQ(Pieces("Rune"), 1);
}

TEST_F(HeroMagicCardsTest, MovedSpellsLeaveTheirBoostersAndSetSpellsComeFromTheInventory)
{
    Place(0, Give("Fireball", 1));
    const int32_t nEmber = Give("Ember", 3);
    // With bAll the three Embers go over together and form one booster entry with a count of 3,
    // not three entries.
    Place(0, nEmber, true);
    ASSERT_EQ(Slot(0).m_arrBoosters.size(), 1u);
    EXPECT_EQ(Slot(0).m_arrBoosters[0].m_nCount, 3);
    // The receiving slot comes before the giving one: Fireball goes from slot 0 to slot 2. Slot 0
    // is left with boosters and no spell, a state the slots allow.
    CallRoutine("HeroMoveCardBetweenSlots", {ArenaWord(m_pHero), 2, 0, 0, 0});
    EXPECT_TRUE(Slot(0).m_arrCards.empty());
    EXPECT_EQ(Slot(0).m_arrBoosters.size(), 1u) << "the boosters stay";
    ASSERT_EQ(Slot(2).m_arrCards.size(), 1u);
    EXPECT_EQ(Slot(2).m_arrCards[0].m_nTemplateId, Id("Fireball"));

    // Here the third argument picks the boosters and the entry id names which one. The final false
    // moves a single card, so 3 Embers become 2 in slot 0 and 1 in slot 1.
    Items().MoveCardBetweenSlots(1, 0, true, Slot(0).m_arrBoosters[0].m_nEntryId, false);
    EXPECT_EQ(Slot(0).m_arrBoosters[0].m_nCount, 2);
    EXPECT_EQ(Slot(1).m_arrBoosters[0].m_nCount, 1);

    Give("Frost", 4);
    // The words after the template are the count and the slot: 3 of the 4 Frosts go into slot 1
    // and 1 remains. The Ember there returns to the inventory, while the two in slot 0 are
    // untouched, hence one piece.
    CallRoutine("HeroSetSlotSpell", {ArenaWord(m_pHero), Id("Frost"), 3, 1});
    ASSERT_EQ(Slot(1).m_arrCards.size(), 1u);
    EXPECT_EQ(Slot(1).m_arrCards[0].m_nCount, 3);
    EXPECT_TRUE(Slot(1).m_arrBoosters.empty()) << "its boosters went back first";
    EXPECT_EQ(Pieces("Frost"), 1);
    EXPECT_EQ(Pieces("Ember"), 1);
    // Slot 1 still holds Frost, so this order for slot 2 is refused although one Frost is left to
    // carry it out.
    CallRoutine("HeroSetSlotSpell", {ArenaWord(m_pHero), Id("Frost"), 1, 2});
    EXPECT_EQ(Slot(2).m_arrCards[0].m_nTemplateId, Id("Fireball")) << "a spell already in a slot is not set twice";

    // A hero in no level finds no drop place: nothing changes.
    Items().DropCardFromSlot(Slot(1).m_arrCards[0].m_nEntryId, 1, false, true);
    EXPECT_EQ(Slot(1).m_arrCards[0].m_nCount, 3);
}

TEST_F(HeroMagicCardsTest, ConjuredWeaponsTakeTheHandsAndGiveBackTheHeldItemWhenTheyRunOut)
{
    Place(0, Give("Fireball", 1));
    EXPECT_EQ(m_pHero->CastHeroSpell(0, nullptr, {}), 0) << "a card that conjures nothing";
    Place(1, Give("Summon", 1));
    const int32_t nBlade = Give("Blade", 1);
    // Equipping takes the blade's entry out of the inventory, which is why the search for it then
    // gives -1.
    Items().EquipItem(false, Items().FindInventoryEntry(nBlade), 0, false);
    ASSERT_NE(Items().GetWeaponByKey(0, true), nullptr);
    ASSERT_EQ(Items().FindInventoryEntry(nBlade), -1);

    // The cast fills both hands. The held blade returns to the inventory under its old entry id,
    // and the hero notes that id per hand, with -1 for an empty one, to know what to give back
    // later.
    ASSERT_EQ(m_pHero->CastHeroSpell(1, nullptr, {}), 1);
    for (int nHand = 0; nHand < 2; ++nHand) {
        const CWeapon* pConjured = Items().GetWeaponByKey(nHand, true);
        ASSERT_NE(pConjured, nullptr) << nHand;
        EXPECT_TRUE(pConjured->HasFlag(WEAPON_OBJECT_FLAG_CONJURED)) << nHand;
    }
    EXPECT_GE(Items().FindInventoryEntry(nBlade), 0) << "the held blade went back to the inventory";
    EXPECT_EQ(m_pHero->m_nConjuredEntry0, nBlade);
    EXPECT_EQ(m_pHero->m_nConjuredEntry1, -1) << "hand 1 held nothing";

    // The conjured weapon's time runs out on its own turn: both hands are restored.
    Items().GetWeaponByKey(0, true)->SetConjured(1, 0);
    // One turn was left, so this call ends the conjuring and changes what the hands hold. The
    // weapon pointer from before must not be used afterwards; it is fetched again.
    Items().GetWeaponByKey(0, true)->UpdateTurn();
    const CWeapon* pBack = Items().GetWeaponByKey(0, true);
    ASSERT_NE(pBack, nullptr);
    EXPECT_FALSE(pBack->HasFlag(WEAPON_OBJECT_FLAG_CONJURED));
    EXPECT_EQ(pBack->GetParamsId(), Id("Blade"));
    // Just the weapon in hand 0 was run down, yet the one in hand 1 goes with it.
    EXPECT_EQ(Items().GetWeaponByKey(1, true), nullptr) << "nothing comes back into hand 1";
    EXPECT_EQ(Items().FindInventoryEntry(nBlade), -1);
    EXPECT_EQ(m_pHero->m_nConjuredEntry0, -1);
}

// A card is found slot by slot, main cards before boosters; the counts take every slot and list.
TEST_F(HeroMagicCardsTest, CardsAreFoundSlotBySlotAndCountedInEverySlotAndCarriedEquipmentToo)
{
    // No card has been placed in this test, so the slots are created by hand before Slot may index
    // them.
    m_pHero->GetMagicSlots().resize(3);
    const auto card = [](const char* szName, int nCount) {
        const uint8_t block[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        CInventoryItem item;
        item.SetEquipment(Id(szName), block, 0, 0, 0);
        item.m_nCount = static_cast<int16_t>(nCount);
        return item;
    };
    // Fireball lies in slot 1 as a spell and in slot 2 as a booster. The search stops at slot 1,
    // index 0, while the count adds both, 2 + 3 = 5.
    Slot(1).m_arrCards = {card("Fireball", 2)};
    Slot(1).m_arrBoosters = {card("Ember", 1), card("Spark", 1)};
    Slot(2).m_arrBoosters = {card("Fireball", 3)};
    const struct {
        const char* szCard;
        bool bFound;
        int nSlot, nIndex;
        bool bBooster;
        int nCount;
    } cases[] = {{"Spark", true, 1, 1, true, 1}, {"Fireball", true, 1, 0, false, 5}, {"Frost", false, -1, -1, false, 0}};
    for (const auto& c : cases) {
        // Starting values that no row expects together, so a failed search is seen to write -1, -1
        // and false and not to leave its outputs alone.
        int nSlot = 7, nIndex = 7;
        bool bBooster = true;
        EXPECT_EQ(Items().FindMagicCard(Id(c.szCard), nSlot, nIndex, bBooster), c.bFound) << c.szCard;
        EXPECT_EQ(nSlot, c.nSlot) << c.szCard;
        EXPECT_EQ(nIndex, c.nIndex) << c.szCard;
        EXPECT_EQ(bBooster, c.bBooster) << c.szCard;
        EXPECT_EQ(m_pHero->CountMagicCards(Id(c.szCard)), c.nCount) << c.szCard;
    }

    EXPECT_EQ(m_pHero->CountCarriedEquipment(Id("Blade")), 0);
    Items().EquipItem(false, Items().FindInventoryEntry(Give("Blade", 1)), 0, false);
    EXPECT_EQ(m_pHero->CountCarriedEquipment(Id("Blade")), 1);
    // The result is an index into GetItems. Cards in magic slots are not part of that list, so
    // Fireball gives -1 although the slots hold five.
    const int nAt = m_pHero->FindCarriedEquipment(Id("Blade"));
    ASSERT_GE(nAt, 0);
    EXPECT_EQ(m_pHero->GetItems()[static_cast<size_t>(nAt)]->GetParamsId(), Id("Blade"));
    EXPECT_EQ(m_pHero->FindCarriedEquipment(Id("Fireball")), -1);
}
