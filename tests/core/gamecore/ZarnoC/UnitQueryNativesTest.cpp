// The unit query natives through a compiled unit: equipment and weapons by index and by place, drawn
// weapons, timed effects and template flag bits of a real unit.
#include "gamecore/ZarnoC/UnitQueryNatives.h"

#include "NativeTestWorld.h"
#include "ScriptNativeCall.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace zctest;

namespace {
// Adds templates whose words the tests know, equips units from them, and compares what the natives
// answer with the addresses and values of the same items. Since many natives hand out addresses, a
// match shows that a script gets the object's own data and not a copy.
class UnitQueryNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1250, 1248, 1247, 1245, 1243, 1242, 1240, 1237, 1234, 1231, 1228, 1189, 1185, 1162, 1161,
                1214, 1213, 1212, 1211, 1210, 1206, 1255, 1254, 1251, 1205, 1200, 1199, 1203, 1202, 1201,
                1198, 1197, 1249, 1246, 1244, 1241, 1239, 1238, 1236, 1235, 1233, 1232, 1230, 1229, 1227,
                1226, 1225, 1224, 1223, 1222, 1221, 1220, 1219, 1218, 1217, 1216, 1215,
                1182, 1183, 1184, 1186, 1187, 1188, 1160, 2319, 2318, 1208, 1207};
    }
    // A unit whose template sets flag bits 0, 21 and 22 (words 31 and 32); a bow that shoots arrows (a
    // missile template long enough to hand out its block) and a stave that shoots nothing; a magic club
    // and a magic card.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // Flag bits run on from word 31 to word 32, with 22 bits in the first. 0x200001 sets bits
        // 0 and 21, and the 0x1 in word 32 is bit 22.
        AddObjectTemplate(writer, nGroup, "Flagged", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {31, 0x200001}, {32, 0x1}});
        // The missile has to be added before the bow, whose missile word takes the id returned
        // here. The 77 is a mark by which a test recognises the start of the missile's block.
        const uint32_t nArrow = AddObjectTemplate(writer, nGroup, "Arrow", CLASS_ID_MISSILE, "Arrow.vdf",
                                                  {{MISSILE_BLOCK_FIRST_WORD, 77}, {43, 1}});
        AddObjectTemplate(writer, nGroup, "Bow", CLASS_ID_WEAPON, "Bow.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, static_cast<int32_t>(nArrow)}});
        // With no missile word the stave is a weapon without ammunition, which the natives must
        // tell apart from an empty hand.
        AddObjectTemplate(writer, nGroup, "Stave", CLASS_ID_WEAPON, "Stave.vdf", {});
        AddObjectTemplate(writer, nGroup, "Club", CLASS_ID_MAGIC_CLUB, "Club.vdf", {});
        // A cleaver whose hits land at once (its missile's launch mode, word 28, is 0) with the rules
        // words 55 (bit 0x2), 57 and the reach 58; a war bow whose shafts fly (launch mode 1).
        const uint32_t nCut = AddObjectTemplate(writer, nGroup, "Cut", CLASS_ID_MISSILE, "Arrow.vdf", {{43, 1}});
        AddObjectTemplate(writer, nGroup, "Cleaver", CLASS_ID_WEAPON, "Axe.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, static_cast<int32_t>(nCut)}, {55, 0x2}, {57, 7}, {58, 95}});
        const uint32_t nShaft =
            AddObjectTemplate(writer, nGroup, "Shaft", CLASS_ID_MISSILE, "Arrow.vdf", {{28, 1}, {43, 1}});
        // Words 55 and 58 are not set here, so the natives that read them answer 0 for this bow,
        // while word 57 gives 3.
        AddObjectTemplate(writer, nGroup, "Warbow", CLASS_ID_WEAPON, "Bow.vdf",
                          {{PARAMS_WORD_WEAPON_MISSILE, static_cast<int32_t>(nShaft)}, {57, 3}});
        AddObjectTemplate(writer, nGroup, "Card", CLASS_ID_MAGIC_CARD, "Card.vdf", {});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        ASSERT_NE(m_pKnight, nullptr);
    }
    // An item of the named template in the unit's place nSlot.
    template <class T> T* Carry(const char* szName, uint8_t nSlot, CUnit* pUnit = nullptr)
    {
        // Without a unit the item goes to the fixture's knight.
        pUnit = pUnit ? pUnit : m_pKnight;
        auto* pItem = Make<T>(szName);
        // The item gets its template, a default block, its owner and its place. AddItem then
        // enters it in the unit's list. Natives that take an index count through that list, those
        // that take a place look for the nSlot given here.
        pItem->InitFromItem(pItem->GetParamsId(), SEquipmentBlock(), pUnit, nSlot);
        pUnit->AddItem(pItem);
        return pItem;
    }
    // A magic-slot item of the named template: nCount pieces with their equipment block.
    static CInventoryItem SlotItem(const char* szName, int16_t nCount)
    {
        CInventoryItem item;
        // The bytes may stay zero because the tests compare the address of this block and not what
        // is in it.
        const uint8_t abBlock[ITEM_EQUIPMENT_BLOCK_SIZE] = {};
        item.SetEquipment(GetUpdateIdByName(szName), abBlock, 1, 0, 0);
        // The count is written straight into the item, which lets a test use a negative one.
        item.m_nCount = nCount;
        return item;
    }
    // The word for the address of the item's own bytes, so equality means that the native handed
    // out the live block.
    static uint32_t Block(const CEquipment* pItem) { return W(pItem->GetBlock().m_abBytes.data()); }
    // The address of the word record of the template with this name. The name must be one that was
    // added, as the result of the lookup is used unchecked.
    static uint32_t Record(const char* szName) { return GetUpdateInfo(GetUpdateIdByName(szName))->GetSlotsAddress(); }
    // Turns an address answered in a signed word into text. The step through uint32_t keeps a
    // negative word from being sign-extended to a wrong pointer.
    static std::string Text(int32_t nWord)
    {
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(nWord)));
    }

    CUnit* m_pKnight = nullptr;
};
}  // namespace

TEST_F(UnitQueryNatives, WeaponsLeadTheItemsAndPlacesFindTheirEquipment)
{
    const uint32_t K = W(m_pKnight);
    // The sword, axe and helmet get places 0, 1 and 5 but indexes 0, 1 and 2. Index 2 and place 5
    // therefore both mean the helmet, and a native that mixed up the two would fail below.
    const CWeapon* pSword = Carry<CWeapon>("Sword", 0);
    const CWeapon* pAxe = Carry<CWeapon>("Axe", 1);
    const CEquipment* pHelmet = Carry<CEquipment>("Helmet", 5);
    // 1240 counts the two weapons and 1250 all three items. An index just past the end, 2 for
    // weapons and 3 for items, gives 0, as does -1. Place 2 is no weapon although index 2 is an
    // item.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {1240, {K}, 2},
        {1250, {K}, 3},
        {1237, {K, 0}, static_cast<int32_t>(pSword->GetParams()->GetSlotsAddress())},
        {1237, {K, 2}, 0},
        {1247, {K, 2}, static_cast<int32_t>(pHelmet->GetParams()->GetSlotsAddress())},
        {1247, {K, 3}, 0},
        {1247, {K, U(-1)}, 0},
        {1245, {K, 5}, 1},
        {1245, {K, 6}, 0},
        {1242, {K, 5}, static_cast<int32_t>(pHelmet->GetParams()->GetSlotsAddress())},
        {1234, {K, 0}, 1},
        {1234, {K, 1}, 1},
        {1231, {K, 1}, static_cast<int32_t>(pAxe->GetParams()->GetSlotsAddress())},
        {1234, {K, 2}, 0},
        {1228, {K}, 0},
        {1189, {K}, 1},
        {1185, {K}, 1},
        {1162, {K}, 0},
        {1161, {K}, 0},
        {1240, {0}, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
    EXPECT_EQ(Text(Native(1248, {K, 2})), "Helmet");
    EXPECT_EQ(Text(Native(1243, {K, 0})), "Sword");
    EXPECT_EQ(Text(Native(1243, {K, 7})), "") << "an empty place has no name";

    // Both natives answered 0 in the table above, and only this flag changes in between.
    m_pKnight->SetWeaponsDrawnFlag(true);
    EXPECT_EQ(Native(1162, {K}), 1);
    EXPECT_EQ(Native(1161, {K}), 1);
}

TEST_F(UnitQueryNatives, ItemRecordsAreTheItemsOwnBlocksAndTemplates)
{
    const uint32_t K = W(m_pKnight);
    const CWeapon* pBow = Carry<CWeapon>("Bow", 0);
    const CWeapon* pStave = Carry<CWeapon>("Stave", 1);
    CEquipment* pHelmet = Carry<CEquipment>("Helmet", 5);
    // The record address counts bytes, so the word index is multiplied by 4: word 12 lies 48 bytes
    // past the start.
    const uint32_t nArrowBlock = Record("Arrow") + MISSILE_BLOCK_FIRST_WORD * 4;
    // The same block is reached by item index (1246), place (1241), weapon index (1236) and hand
    // (1230). 1235 and 1229 give the ammunition of a weapon by index and by hand; the stave shoots
    // nothing and hand 2 is empty, so both answer 0.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        uint32_t nExpected;
    } CASES[] = {
        {1246, {K, 2}, Block(pHelmet)},
        {1246, {K, 0}, Block(pBow)},
        {1246, {K, 3}, 0},
        {1241, {K, 5}, Block(pHelmet)},
        {1241, {K, 6}, 0},
        {1236, {K, 1}, Block(pStave)},
        {1236, {K, 2}, 0},
        {1230, {K, 0}, Block(pBow)},
        {1235, {K, 0}, nArrowBlock},
        {1235, {K, 1}, 0},
        {1229, {K, 0}, nArrowBlock},
        {1229, {K, 1}, 0},
        {1229, {K, 2}, 0},
        {1246, {0, 2}, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(U(Native(c.nNative, c.arrArgs)), c.nExpected) << "native " << c.nNative << " " << c.arrArgs[1];
    // The bow's template holds only the id of the arrow. Finding the 77 here shows that the
    // address leads into the arrow's record and not the bow's.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(static_cast<uintptr_t>(nArrowBlock)), 77)
        << "the ammunition record starts at the missile template's word 12";

    // A script writes the item's own block in place.
    // (The guest's words need no alignment; the test writes the bytes as the guest's store does.)
    const int16_t nValue = 321;
    std::memcpy(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(U(Native(1241, {K, 5})))) + EQUIPMENT_BLOCK_VALUE_B,
                &nValue, sizeof(nValue));
    EXPECT_EQ(pHelmet->GetBlock().GetShort(EQUIPMENT_BLOCK_VALUE_B), 321);
}

TEST_F(UnitQueryNatives, ItemOutArgumentsAreSetOrClearedTogether)
{
    const uint32_t K = W(m_pKnight);
    const CWeapon* pBow = Carry<CWeapon>("Bow", 0);
    const CEquipment* pHelmet = Carry<CEquipment>("Helmet", 5);
    auto* pOut = new uint32_t[3];
    // R receives the address of the template record, B that of the item's block and A that of the
    // ammunition.
    const uint32_t R = W(pOut), B = W(pOut + 1), A = W(pOut + 2);
    const uint32_t nArrowBlock = Record("Arrow") + MISSILE_BLOCK_FIRST_WORD * 4;
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nResult;
        // The expected outputs in the order they are passed. Where a native takes only two, the
        // third entry is not compared.
        uint32_t anOut[3];
    } CASES[] = {
        {1249, {K, 1, R, B}, 1, {Record("Helmet"), Block(pHelmet), 0}},
        {1249, {K, 0, R, B}, 1, {Record("Bow"), Block(pBow), 0}},
        {1249, {K, 2, R, B}, 0, {0, 0, 0}},
        {1249, {0, 1, R, B}, 0, {0, 0, 0}},
        {1244, {K, 5, R, B}, 1, {Record("Helmet"), Block(pHelmet), 0}},
        {1244, {K, 7, R, B}, 0, {0, 0, 0}},
        {1239, {K, 0, R, B}, 1, {Record("Bow"), Block(pBow), 0}},
        {1239, {K, 1, R, B}, 0, {0, 0, 0}},
        {1238, {K, 0, R, B, A}, 1, {Record("Bow"), Block(pBow), nArrowBlock}},
        {1238, {0, 0, R, B, A}, 0, {0, 0, 0}},
        {1233, {K, 0, R, B}, 1, {Record("Bow"), Block(pBow), 0}},
        {1232, {K, 0, R, B, A}, 1, {Record("Bow"), Block(pBow), nArrowBlock}},
        {1232, {K, 1, R, B, A}, 0, {0, 0, 0}},
    };
    for (const auto& c : CASES) {
        // The pattern is neither 0 nor an expected address, so an output that was cleared can be
        // told from one that was left alone.
        pOut[0] = pOut[1] = pOut[2] = 0xAAAAAAAA;
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nResult) << "native " << c.nNative;
        // The first two words are the object and the index, and the rest are outputs: four words
        // give two to check, five give three.
        for (size_t i = 0; i + 2 < c.arrArgs.size(); ++i)
            EXPECT_EQ(pOut[i], c.anOut[i]) << "native " << c.nNative << " out " << i;
    }
    // Null out-arguments are skipped.
    EXPECT_EQ(Native(1238, {K, 0, 0, B, 0}), 1);
    // The last row of the table cleared all three outputs, so this value can only come from the
    // call just made.
    EXPECT_EQ(pOut[1], Block(pBow));
    delete[] pOut;
}

TEST_F(UnitQueryNatives, TheMagicClubAndTheMagicSlots)
{
    const uint32_t K = W(m_pKnight);
    auto* pOut = new uint32_t[3];
    const uint32_t C = W(pOut), R = W(pOut + 1), B = W(pOut + 2);
    pOut[1] = pOut[2] = 0xAAAAAAAA;
    // 1227 tells two failures apart: a null object leaves the outputs as they were, a unit without
    // a club sets them to 0. This differs from 1249, which clears them for a null object too.
    EXPECT_EQ(Native(1227, {0, R, B}), 0);
    EXPECT_EQ(pOut[1], 0xAAAAAAAAu) << "a bad object leaves the out-arguments";
    EXPECT_EQ(Native(1227, {K, R, B}), 0);
    EXPECT_EQ(pOut[1], 0u) << "no club clears them";
    // The same call on the same knight now succeeds, the club being the only thing that changed.
    const CMagicClub* pClub = Carry<CMagicClub>("Club", 0);
    EXPECT_EQ(Native(1227, {K, R, B}), 1);
    EXPECT_EQ(pOut[1], Record("Club"));
    EXPECT_EQ(pOut[2], Block(pClub));
    EXPECT_EQ(U(Native(1226, {K})), Record("Club"));
    EXPECT_EQ(U(Native(1225, {K})), Block(pClub));

    // Slot 0 holds a card of -2 pieces (the count is signed) and two further entries; slot 1 has no card.
    m_pKnight->EnsureMagicSlots();
    std::vector<CMagicSlot>& arrSlots = m_pKnight->GetMagicSlots();
    ASSERT_GE(arrSlots.size(), 2u);
    // Each slot has a list of cards and a list of boosters. The two are filled unevenly, so that a
    // native reading the wrong list or the wrong slot gives a wrong count.
    arrSlots[0].m_arrCards = {SlotItem("Card", -2)};
    arrSlots[0].m_arrBoosters = {SlotItem("Card", 3), SlotItem("Helmet", 4)};
    arrSlots[1].m_arrBoosters = {SlotItem("Card", 5)};
    // The block addresses are taken after the lists are filled. Assigning or growing a list later
    // would move its entries and leave these words pointing at old storage.
    const uint32_t nCardBlock = W(arrSlots[0].m_arrCards[0].GetEquipmentBlock());
    const uint32_t nHelmetBlock = W(arrSlots[0].m_arrBoosters[1].GetEquipmentBlock());
    // The first number after the unit is the slot, the second the booster in it. 1219 counts
    // entries, 2 in slot 0, while 1217 gives the pieces of one entry, 4 for the helmets. Slot 1
    // shows that boosters are found without a card. Slots 99 and -1 and booster 2 lie outside and
    // give 0.
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {1224, {K, 0}, -2},
        {1224, {K, 1}, 0},
        {1224, {K, 99}, 0},
        {1222, {K, 0}, static_cast<int32_t>(Record("Card"))},
        {1222, {K, 1}, 0},
        {1221, {K, 0}, static_cast<int32_t>(nCardBlock)},
        {1219, {K, 0}, 2},
        {1219, {K, 1}, 1},
        {1219, {K, U(-1)}, 0},
        {1217, {K, 0, 1}, 4},
        {1217, {K, 0, 2}, 0},
        {1216, {K, 0, 1}, static_cast<int32_t>(Record("Helmet"))},
        {1215, {K, 0, 1}, static_cast<int32_t>(nHelmetBlock)},
        {1215, {K, 1, 0}, static_cast<int32_t>(W(arrSlots[1].m_arrBoosters[0].GetEquipmentBlock()))},
        {1224, {0, 0}, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
    EXPECT_EQ(Text(Native(1220, {K, 0})), "Card");
    EXPECT_EQ(Text(Native(1220, {K, 1})), "");

    // 1223 answers with the record and block of the slot's card in one call. For slot 1, which has
    // no card, it clears the outputs.
    EXPECT_EQ(Native(1223, {K, 0, R, B}), 1);
    EXPECT_EQ(pOut[1], Record("Card"));
    EXPECT_EQ(pOut[2], nCardBlock);
    EXPECT_EQ(Native(1223, {K, 1, R, B}), 0) << "an empty card list";
    EXPECT_EQ(pOut[1], 0u);
    // The outputs are the count, the record and the block of booster 1 in slot 0, the same values
    // that 1217, 1216 and 1215 gave one by one.
    EXPECT_EQ(Native(1218, {K, 0, 1, C, R, B}), 1);
    EXPECT_EQ(pOut[0], 4u);
    EXPECT_EQ(pOut[1], Record("Helmet"));
    EXPECT_EQ(pOut[2], nHelmetBlock);
    // The 4 from the call before is overwritten, so an untouched output can be recognised. A null
    // object leaves it alone, while a missing booster sets it to 0.
    pOut[0] = 0xAAAAAAAA;
    EXPECT_EQ(Native(1218, {0, 0, 1, C, R, B}), 0);
    EXPECT_EQ(pOut[0], 0xAAAAAAAAu) << "a bad object leaves the out-arguments";
    EXPECT_EQ(Native(1218, {K, 0, 2, C, R, B}), 0);
    EXPECT_EQ(pOut[0], 0u);
    EXPECT_EQ(pOut[2], 0u);
    delete[] pOut;
}

TEST_F(UnitQueryNatives, AHerosBlockedHandIsSkippedByEquipmentButNotByWeaponIndex)
{
    auto* pHero = Make<CHero>("Hero");
    ASSERT_NE(pHero, nullptr);
    const uint32_t H = W(pHero);
    // The stave goes into place 1, the hand that UNIT_HAND1_BLOCKED closes.
    const CWeapon* pStave = Carry<CWeapon>("Stave", 1, pHero);
    const auto& arrItems = pHero->GetItems();
    // The index is looked up and not assumed to be 0, so the test holds even if the hero carries
    // other items.
    const auto it = std::find_if(arrItems.begin(), arrItems.end(), [&](const auto& item) { return item.Get() == pStave; });
    ASSERT_NE(it, arrItems.end());
    const uint32_t I = static_cast<uint32_t>(it - arrItems.begin());
    // The bit is added to the flags already set, and taken out alone further down, so that nothing
    // else about the hero changes.
    pHero->SetUnitFlags(pHero->GetUnitFlags() | UNIT_HAND1_BLOCKED);
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {1249, {H, I, 0, 0}, 0},
        {1247, {H, I}, 0},
        {1246, {H, I}, 0},
        {1245, {H, 1}, 0},
        {1234, {H, 1}, 0},
        {1239, {H, I, 0, 0}, 1},
        {1237, {H, I}, static_cast<int32_t>(Record("Stave"))},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
    pHero->SetUnitFlags(pHero->GetUnitFlags() & ~UNIT_HAND1_BLOCKED);
    // The stave was never taken off the hero: the same index finds it again once the flag is gone,
    // so the block is judged at each call.
    EXPECT_EQ(Native(1249, {H, I, 0, 0}), 1);
}

TEST_F(UnitQueryNatives, TimedEffectsAreFoundAddedAndRemoved)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1214, {K}), 0);
    // 1210 adds an effect and answers the address of its record, the same address that 1213 gives
    // for index 0.
    const uint32_t nFirst = U(Native(1210, {K}));
    ASSERT_NE(nFirst, 0u);
    EXPECT_EQ(U(Native(1213, {K, 0})), nFirst);
    EXPECT_EQ(Native(1213, {K, 1}), 0);
    m_pKnight->GetEffects()[0].m_nEffectFlags = 0x8;
    // One common bit is enough: 0x8 and the mask 0x18 share 0x8, so the index 0 is answered. As 0
    // is a valid index, a failed search has to answer -1.
    EXPECT_EQ(Native(1212, {K, 0x18}), 0);
    EXPECT_EQ(Native(1212, {K, 0}), -1) << "mask 0 finds nothing";
    EXPECT_EQ(Native(1212, {0, 0x8}), -1) << "-1 also for no unit";
    EXPECT_EQ(Native(1211, {K, 0}), -1);
    // Only index 0 exists at this point, so 5 must leave the count at 1.
    Native(1206, {K, 5});
    EXPECT_EQ(Native(1214, {K}), 1) << "an index outside the effects removes nothing";
    Native(1206, {K, 0});
    EXPECT_EQ(Native(1214, {K}), 0);
}

TEST_F(UnitQueryNatives, AnEffectIsCopiedFromAnEffectRecordEvenOneOfTheUnitsOwn)
{
    const uint32_t K = W(m_pKnight);
    CUnit* pOther = Place<CUnit>("Knight", 3000, 3000);
    // This record belongs to another unit. The reference stays good because nothing more is added
    // to that unit's effects in this test.
    CPotionItem& theirs = pOther->AddActiveEffect(nullptr);
    theirs.m_nTurnsLeft = 9;
    theirs.m_nEffectFlags = 0x20;
    // The address of the knight's own first effect as it is now. Once the array has moved, the
    // word serves only to mark the rows that mean this effect.
    const uint32_t nOwn = U(Native(1210, {K}));
    m_pKnight->GetEffects()[0].m_nTurnsLeft = 7;
    m_pKnight->GetEffects()[0].m_nEffectFlags = 0x8;
    // A name that no template here has. The row using it still expects a new effect with the turns
    // and flags of the source record.
    const uint32_t nName = ArenaText("NoSuchTemplate");
    // A null source record also adds an effect, one whose turns and flags are 0.
    const struct {
        int nIndex;
        std::vector<uint32_t> arrArgs;
        int16_t nTurns;
        uint32_t nFlags;
    } CASES[] = {
        {1208, {K, nOwn}, 7, 0x8},
        {1208, {K, W(&theirs)}, 9, 0x20},
        {1207, {K, W(&theirs), nName}, 9, 0x20},
        {1207, {K, nOwn, 0}, 7, 0x8},
        {1208, {K, 0}, 0, 0},
    };
    // Eight rounds of five rows add 40 effects to the one already there, so the array has to grow
    // several times. In some calls the source record lies in the very array that is growing, and
    // its values must come through the move.
    for (int nRound = 0; nRound < 8; ++nRound) {
        for (const auto& c : CASES) {
            // The unit's own first effect may move as the array grows: the case names it afresh.
            std::vector<uint32_t> arrArgs = c.arrArgs;
            if (arrArgs[1] == nOwn)
                arrArgs[1] = W(&m_pKnight->GetEffects()[0]);
            const size_t nBefore = m_pKnight->GetEffects().size();
            // The answer must be the address of the new last entry in the array as it stands after
            // the call.
            const uint32_t nAdded = U(Native(c.nIndex, arrArgs));
            ASSERT_EQ(m_pKnight->GetEffects().size(), nBefore + 1) << "case " << (&c - CASES);
            EXPECT_EQ(nAdded, W(&m_pKnight->GetEffects().back()));
            EXPECT_EQ(m_pKnight->GetEffects().back().m_nTurnsLeft, c.nTurns) << "case " << (&c - CASES);
            // A copy: the record is packed, and the check binds a reference to what it is given.
            const uint32_t nFlags = m_pKnight->GetEffects().back().m_nEffectFlags;
            EXPECT_EQ(nFlags, c.nFlags) << "case " << (&c - CASES);
        }
    }
    // A record word outside the arena, or an object that is no unit, adds nothing.
    const size_t nCount = m_pKnight->GetEffects().size();
    EXPECT_EQ(Native(1208, {K, 0x40}), 0);
    EXPECT_EQ(Native(1207, {W(Place("Crate", 1500, 1000)), W(&theirs), 0}), 0);
    EXPECT_EQ(m_pKnight->GetEffects().size(), nCount);
}

TEST_F(UnitQueryNatives, TemplateRecordStatsAndFlagBits)
{
    const uint32_t K = W(m_pKnight);
    // 1255 and 1254 hand out addresses, of the template record and of the unit's own stats, while
    // 1251 gives the level itself.
    EXPECT_EQ(U(Native(1255, {K})), m_pKnight->GetParams()->GetSlotsAddress());
    EXPECT_EQ(U(Native(1254, {K})), W(&m_pKnight->GetStats()));
    EXPECT_EQ(Native(1251, {K}), m_pKnight->GetStats().m_nLevel);

    const uint32_t F = W(Place<CUnit>("Flagged", 2000, 2000));
    // Bits 21 and 22 lie on either side of the step from word 31 to word 32. Their neighbour 23
    // must stay 0, and so must -1, which is no bit at all.
    const struct {
        int32_t nBit;
        int32_t nExpected;
    } CASES[] = {{0, 1}, {1, 0}, {21, 1}, {22, 1}, {23, 0}, {40, 0}, {-1, 0}};
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1205, {F, U(c.nBit)}), c.nExpected) << "bit " << c.nBit;
}

TEST_F(UnitQueryNatives, EffectTimersAreTheParalysisAndTheSleep)
{
    const uint32_t K = W(m_pKnight);
    // 1198 sets the turns of the paralysis and 1197 those of the sleep. Giving them 5 and 0 shows
    // up a native that reads the wrong timer.
    Native(1198, {K, 5});
    Native(1197, {K, 0});
    const struct {
        int nNative;
        int32_t nExpected;
    } CASES[] = {{1200, 5}, {1199, 0}, {1203, 1}, {1202, 0}, {1201, 1}};
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, {K}), c.nExpected) << "native " << c.nNative;
    m_pKnight->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_PARALYSIS;
    m_pKnight->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_PARALYSIS;
    // Setting the turns to 0 also takes a paralysis effect from the list. Two were added so that
    // the count of 1 left over shows how many go.
    Native(1198, {K, 0});
    EXPECT_EQ(Native(1201, {K}), 0);
    EXPECT_EQ(m_pKnight->GetEffects().size(), 1u) << "only the first paralysis effect ends";
    EXPECT_EQ(Native(1200, {0}), 0);
}

TEST_F(UnitQueryNatives, TheHandWeaponsAmmunitionDecidesHowItStrikes)
{
    // 1182 and 1183 read words 57 and 58 of the hand weapon; 1184 bit 0x2 of word 55 of hand 0's weapon;
    // 1186 ammunition, 1188 ammunition that strikes at once, 1187 none or ammunition that flies; 1160
    // ammunition with the weapons drawn.
    const int NATIVES[] = {1182, 1183, 1184, 1186, 1187, 1188, 1160};
    // In hand 1 the cleaver still gives its words 57 and 58, but 1184 drops to 0 because it looks
    // at hand 0. The stave makes 1187 answer 1 for want of ammunition, while with no weapon at all
    // 1187 answers 0 too.
    const struct {
        const char* szWeapon;
        uint8_t nHand;
        bool bDrawn;
        // The answers in the order of NATIVES, so the two lists must be changed together.
        int32_t anExpected[7];
    } CASES[] = {
        {nullptr, 0, true, {0, 0, 0, 0, 0, 0, 0}},
        {"Cleaver", 0, false, {7, 95, 1, 1, 0, 1, 0}},
        {"Cleaver", 0, true, {7, 95, 1, 1, 0, 1, 1}},
        {"Cleaver", 1, true, {7, 95, 0, 1, 0, 1, 1}},
        {"Warbow", 0, true, {3, 0, 0, 1, 1, 0, 1}},
        {"Stave", 1, true, {0, 0, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : CASES) {
        // Each row gets a new unit, so no weapon or drawn flag is left over from the row before.
        CUnit* pUnit = Place<CUnit>("Knight", 2000, 2000);
        if (c.szWeapon)
            Carry<CWeapon>(c.szWeapon, c.nHand, pUnit);
        pUnit->SetWeaponsDrawnFlag(c.bDrawn);
        for (size_t i = 0; i < std::size(NATIVES); ++i) {
            EXPECT_EQ(Native(NATIVES[i], {W(pUnit)}), c.anExpected[i])
                << "native " << NATIVES[i] << " with " << (c.szWeapon ? c.szWeapon : "no weapon") << " in hand "
                << int(c.nHand) << (c.bDrawn ? ", drawn" : "");
        }
    }
    for (const int nNative : NATIVES)
        EXPECT_EQ(Native(nNative, {W(Place("Crate", 1500, 1000))}), 0) << "a crate is no unit: " << nNative;
}

TEST_F(UnitQueryNatives, EffectTimersTakeTheirFlagAsTheScriptAsks)
{
    const uint32_t K = W(m_pKnight);
    // The turns and the flag are set independently: 5 turns with the flag off, or 0 turns with it
    // on. The rows share one knight, so the flag also has to be turned off again where an earlier
    // row left it on, as in the last one.
    const struct {
        int nNative;
        int32_t nTurns, bFlag;
        uint32_t nBit;
    } CASES[] = {
        {2319, 5, 0, UNIT_PARALYSED}, {2319, 5, 1, UNIT_PARALYSED}, {2319, 0, 1, UNIT_PARALYSED},
        {2318, 7, 0, UNIT_ASLEEP},    {2318, 0, 1, UNIT_ASLEEP},    {2318, 0, 0, UNIT_ASLEEP},
    };
    for (const auto& c : CASES) {
        Native(c.nNative, {K, U(c.nTurns), U(c.bFlag)});
        // 2319 works on the paralysis and 2318 on the sleep, so the turns are read from the
        // matching timer.
        const int32_t nTurns = c.nNative == 2319 ? m_pKnight->GetParalysisTurns() : m_pKnight->GetSleepTurns();
        EXPECT_EQ(nTurns, c.nTurns) << c.nNative;
        EXPECT_EQ((m_pKnight->GetUnitFlags() & c.nBit) != 0, c.bFlag != 0) << c.nNative << " " << c.nTurns;
    }
    // With a null object there is no state to check; the call only has to return.
    Native(2319, {0, 5, 1});
}
