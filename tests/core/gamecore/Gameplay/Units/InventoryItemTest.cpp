/*
 * Tests inventory items in memory and in their stored form. One test asks which pieces may share a
 * stack and then grows and empties a list, following the stack counts and the counter of entry
 * ids. The other sends items through an archive and back, then feeds the loader records written by
 * hand with one thing wrong in them. Items hold template ids in memory but template names in the
 * archive, so the templates have to be loaded before each test and are freed after it.
 */
#include "gamecore/Gameplay/Units/InventoryItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

class InventoryItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        m_nPotion = AddObjectTemplate(writer, nGroup, "Tonic", CLASS_ID_POTION_ARTEFACT, "Tonic.vdf", {});
        m_nCard = AddObjectTemplate(writer, nGroup, "Spark Card", CLASS_ID_MAGIC_CARD, "Card.vdf", {});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_nSword = GetUpdateIdByName("Sword");
    }
    void TearDown() override { FreeParameters(); }

    // Makes a potion with a block of its own. Two calls with the same nFill give equal blocks, and
    // different values give blocks that differ, which is what the stacking checks need.
    CInventoryItem PotionItem(int32_t nStackKey, uint8_t nFill) const
    {
        std::vector<uint8_t> arrBlock(ITEM_POTION_BLOCK_SIZE, nFill);
        // Template references inside the block: stored by name, so they must name templates (or none).
        std::memcpy(arrBlock.data() + 24, &m_nPotion, 4);
        // Zero means no template, so the tail is cleared whatever nFill is.
        std::fill(arrBlock.begin() + 272, arrBlock.end(), 0);
        CInventoryItem item;
        item.SetFromTemplate(m_nPotion, CSStringW(), nStackKey, arrBlock.data(), 1, 0, 0);
        return item;
    }

    uint32_t m_nPotion = 0, m_nCard = 0, m_nSword = 0;
};

TEST_F(InventoryItemTest, StackingFollowsKeysBlocksAndKinds)
{
    CInventoryItem plain;
    plain.SetFromTemplate(m_nPotion, CSStringW(), -1, nullptr, 1, 0, 0);
    EXPECT_EQ(plain.m_nKind, ITEM_KIND_POTION);
    EXPECT_TRUE(plain.CanStackWith(plain));
    EXPECT_FALSE(PotionItem(-1, 1).CanStackWith(PotionItem(-1, 1))) << "own blocks need a positive key";
    EXPECT_TRUE(PotionItem(5, 1).CanStackWith(PotionItem(5, 1)));
    EXPECT_FALSE(PotionItem(5, 1).CanStackWith(PotionItem(5, 2))) << "potions also need equal blocks";
    CInventoryItem zeroKey = plain;
    zeroKey.m_nStackKey = 0;
    EXPECT_FALSE(plain.CanStackWith(zeroKey)) << "a stored key of 0 matches nothing";

    uint8_t aBlock[ITEM_EQUIPMENT_BLOCK_SIZE] = {1};
    CInventoryItem sword, card;
    sword.SetEquipment(m_nSword, aBlock, 1, 0, 0);
    card.SetEquipment(m_nCard, aBlock, 2, 0, 0);
    EXPECT_FALSE(sword.CanStackWith(sword)) << "plain equipment never stacks";
    EXPECT_TRUE(card.CanStackWith(card));

    CInventoryItems arrItems;
    // Follows the ids through the calls below: the first potion takes one and moves the counter to
    // 11, the second joins its stack, the empty item is refused with -1, and the sword takes
    // another, which makes 12.
    int32_t nCounter = 10;
    EXPECT_EQ(AddItemToArray(plain, arrItems, CSStringW(), nCounter), 0);
    EXPECT_EQ(AddItemToArray(plain, arrItems, CSStringW(), nCounter), 0);
    EXPECT_EQ(AddItemToArray(CInventoryItem(), arrItems, CSStringW(), nCounter), -1);
    EXPECT_EQ(AddItemToArray(sword, arrItems, CSStringW(), nCounter), 1);
    EXPECT_EQ(nCounter, 12) << "a stack growing takes no entry id";
    EXPECT_EQ(CountPlainItems(arrItems, m_nPotion), 2);
    // The first call lowers the potion stack from 2 to 1, the second removes the entry, and the
    // sword moves down to index 0. Index 5 lies outside the list and must change nothing.
    RemoveOneItem(arrItems, 0);
    RemoveOneItem(arrItems, 0);
    RemoveOneItem(arrItems, 5);
    ASSERT_EQ(arrItems.size(), 1u);
    EXPECT_EQ(arrItems[0].m_nTemplateId, m_nSword);
    EXPECT_EQ(GetDefaultEquipmentLook(9), 11);
    EXPECT_EQ(GetDefaultEquipmentLook(12), 14);

    // A stack at its 16-bit limit takes no more: the next piece starts a stack of its own, never wraps.
    arrItems.clear();
    EXPECT_EQ(AddItemToArray(plain, arrItems, CSStringW(), nCounter), 0);
    arrItems[0].m_nCount = 32767;
    EXPECT_EQ(AddItemToArray(plain, arrItems, CSStringW(), nCounter), 1);
    // The third piece has to pass over the full stack and join the second one, not open a third.
    EXPECT_EQ(AddItemToArray(plain, arrItems, CSStringW(), nCounter), 1);
    EXPECT_EQ(arrItems[0].m_nCount, 32767);
    EXPECT_EQ(arrItems[1].m_nCount, 2);
    // 32767 + 2 is more than a single stack's count can hold, so the total must be summed in a
    // wider type.
    EXPECT_EQ(CountPlainItems(arrItems, m_nPotion), 32769);
}

TEST_F(InventoryItemTest, StoredItemsComeBackAndDamagedOnesAreRefused)
{
    CInventoryItems arrItems = {PotionItem(3, 7)};
    arrItems[0].m_strName = CSStringW(u"Brew");
    uint8_t aBlock[ITEM_EQUIPMENT_BLOCK_SIZE];
    // Each byte differs from its neighbours, so bytes that were moved, swapped or lost in storing
    // show up.
    for (int i = 0; i < ITEM_EQUIPMENT_BLOCK_SIZE; ++i)
        aBlock[i] = static_cast<uint8_t>(i);
    arrItems.emplace_back().SetEquipment(m_nSword, aBlock, 2, 3, 4);
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { StoreItems(archive, arrItems); });
    CInventoryItems arrLoaded;
    bytes.Read([&](CSArchive& archive) { EXPECT_TRUE(LoadItems(archive, arrLoaded)); });
    // Stops the test here if an item is missing, since the lines below index both.
    ASSERT_EQ(arrLoaded.size(), 2u);
    EXPECT_EQ(arrLoaded[0].m_arrParams, arrItems[0].m_arrParams);
    EXPECT_TRUE(arrLoaded[0].m_strName == CSStringW(u"Brew"));
    EXPECT_EQ(arrLoaded[1].m_arrParams, arrItems[1].m_arrParams);
    EXPECT_EQ(arrLoaded[1].m_nPosY, 4);

    // A kind with no block size cannot be read past; a template that is gone is dropped, not kept as 0.
    const struct {
        uint8_t nKind;
        const char* szTemplate;
        int32_t bBlock;
        bool bOk;
        size_t nKept;
    } cases[] = {{9, "Tonic", 0, false, 0}, {ITEM_KIND_FORMULA, "Tonic", 1, false, 0}, {2, "Gone", 0, true, 0},
                 {2, "Tonic", 0, true, 1}};
    for (const auto& c : cases) {
        CArchiveBytes damaged;
        // Written field by field so that kind, template name and block flag can take values that
        // do not belong together. The order and widths must match what LoadItems reads, so a
        // change to the stored form has to be repeated here.
        damaged.Write([&](CSArchive& archive) {
            archive.WriteI32(1);
            archive.WriteI32(4);
            archive.WriteU8(c.nKind);
            CSStringA(c.szTemplate).Write(archive);
            archive.WriteI32(-1);
            archive.WriteI32(0);
            archive.WriteU16(1);
            archive.WriteI32(1);
            archive.WriteU16(0);
            archive.WriteU16(0);
            archive.WriteI32(c.bBlock);
            archive.WriteI32(0);
        });
        CErrorCapture errors;
        CInventoryItems arrRead;
        bool bOk = false;
        damaged.Read([&](CSArchive& archive) { bOk = LoadItems(archive, arrRead) && archive.IsOk(); });
        EXPECT_EQ(bOk, c.bOk) << int(c.nKind) << c.szTemplate;
        EXPECT_EQ(arrRead.size(), c.nKept);
        // A dropped item is still reported: the Gone case loads with success, keeps nothing and
        // gives one error. Only the sound record is silent.
        EXPECT_EQ(errors.Count(), c.nKept ? 0u : 1u);
    }
}
