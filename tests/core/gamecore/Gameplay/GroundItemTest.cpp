#include "gamecore/Gameplay/GroundItem.h"

#include <gtest/gtest.h>

#include "LoadedLevelTest.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

using GroundItemTest = CLoadedLevelTest;

// Equipment lies as its dropped form, another carried item as itself; a template that is no item, or
// equipment without a dropped form, has none.
TEST_F(GroundItemTest, EachItemHasItsGroundForm)
{
    const struct {
        const char* szItem;
        const char* szForm;
    } cases[] = {{"Sword", "SwordArtefact"}, {"HealingPotion", "HealingPotion"},
                 {"SpikeTrap", "SpikeTrap"}, {"Helmet", nullptr},
                 {"Knight", nullptr},        {"Lamp", nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(GetItemGroundForm(Id(c.szItem)), c.szForm ? Id(c.szForm) : 0u) << c.szItem;
}

// The form keeps what the item was: an equipment artefact its equipment and block, an item artefact the
// carried entry's count and name. Equipment in another form, or another item as an equipment artefact,
// lays nothing down.
TEST_F(GroundItemTest, TheFormKeepsTheItemOrNothingLiesDown)
{
    uint8_t abBlock[ITEM_EQUIPMENT_BLOCK_SIZE] = {1, 0, 7};
    CInventoryItem entry;
    entry.SetFromTemplate(Id("HealingPotion"), CSStringW(u"Brew"), 3, nullptr, 1, 0, 0);
    const CSPoint3D at{600, 700, 20};

    auto* pSword = dynamic_cast<CEquipmentArtefact*>(
        LayItemOnGround(m_level, at, 64, {Id("Sword"), Id("SwordArtefact"), abBlock, nullptr}));
    ASSERT_NE(pSword, nullptr);
    EXPECT_EQ(pSword->GetLevel(), &m_level);
    EXPECT_EQ(pSword->GetPosition().x, at.x);
    EXPECT_EQ(pSword->GetYaw(), 64);
    EXPECT_EQ(pSword->GetEquipmentParamsId(), Id("Sword"));
    EXPECT_EQ(pSword->GetEquipmentBlock()[2], 7);

    auto* pPotion = dynamic_cast<CItemArtefact*>(
        LayItemOnGround(m_level, at, 0, {Id("HealingPotion"), Id("HealingPotion"), nullptr, &entry}));
    ASSERT_NE(pPotion, nullptr);
    EXPECT_EQ(pPotion->GetItemCount(), 3);
    EXPECT_TRUE(pPotion->GetItemName() == CSStringW(u"Brew"));

    const int nBefore = m_level.CountObjects();
    EXPECT_EQ(LayItemOnGround(m_level, at, 0, {Id("Sword"), Id("Lamp"), abBlock, nullptr}), nullptr);
    EXPECT_EQ(LayItemOnGround(m_level, at, 0, {Id("HealingPotion"), Id("SwordArtefact"), nullptr, nullptr}), nullptr);
    EXPECT_EQ(LayItemOnGround(m_level, at, 0, {Id("Sword"), 0, abBlock, nullptr}), nullptr);
    EXPECT_EQ(m_level.CountObjects(), nBefore);
}
