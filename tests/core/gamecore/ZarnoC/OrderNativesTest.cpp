// The order natives through a compiled unit: each builds a command of its type from its arguments in the
// order of the type's shape; recorded into the unit's order list, the commands show what was built.
#include "gamecore/ZarnoC/OrderNatives.h"

#include "NativeTestWorld.h"
#include "ScriptStringTestUtil.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"

using namespace zctest;

namespace {
// Natives by command type: 1756 - type for 5..107, 1771 - type for 123..162, 1772 - type for 164..169.
constexpr int ORDER_MOVE = 1750;          // type 6: w1, w2, w3
constexpr int ORDER_TARGET = 1729;        // type 27: target
constexpr int ORDER_TARGET_VALUE = 1728;  // type 28: target, w7
constexpr int ORDER_NAMED = 1711;         // type 45: w1, w2, w3, w7, template name (w9)
constexpr int ORDER_RECORD = 1608;        // type 164: the list records later orders

class OrderNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {ORDER_MOVE, ORDER_TARGET, ORDER_TARGET_VALUE, ORDER_NAMED, ORDER_RECORD};
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        m_pDummy = Place<CUnit>("Dummy", 1500, 1000);
        ASSERT_TRUE(m_pKnight && m_pDummy);
        Native(ORDER_RECORD, {W(m_pKnight)});
    }
    const std::vector<CRef<CCommand>>& Listed() const { return m_pKnight->GetOrderList(); }

    CUnit* m_pKnight = nullptr;
    CUnit* m_pDummy = nullptr;
    sstest::CArenaTexts m_texts;
};
}  // namespace

TEST_F(OrderNatives, ArgumentsGoIntoTheCommandPartsOfTheTypesShape)
{
    const uint32_t K = W(m_pKnight);
    Native(ORDER_MOVE, {K, 100, 200, 300});
    Native(ORDER_TARGET_VALUE, {K, W(m_pDummy), 7});
    Native(ORDER_NAMED, {K, 1, 2, 3, 4, m_texts("Sword")});
    ASSERT_EQ(Listed().size(), 3u);
    const CCommand& move = *Listed()[0].Get();
    EXPECT_EQ(move.GetType(), COMMAND_MOVE_TO);
    EXPECT_EQ(move.GetX(), 100);
    EXPECT_EQ(move.GetY(), 200);
    EXPECT_EQ(move.GetZ(), 300);
    const CCommand& aimed = *Listed()[1].Get();
    EXPECT_EQ(aimed.GetType(), 28);
    EXPECT_EQ(aimed.GetTarget(), m_pDummy);
    EXPECT_EQ(aimed.GetValue(), 7);
    const CCommand& named = *Listed()[2].Get();
    EXPECT_EQ(named.GetType(), 45);
    EXPECT_EQ(named.GetParam(COMMAND_PARAM_PARAMS_ID), static_cast<int32_t>(GetUpdateIdByName("Sword")));
    EXPECT_EQ(named.GetValue(), 4);
}

TEST_F(OrderNatives, TemplateNamesAreResolvedBeforeAnythingIsIssued)
{
    const uint32_t K = W(m_pKnight);
    Native(ORDER_NAMED, {K, 1, 2, 3, 4, m_texts("NoSuchTemplate")});
    EXPECT_TRUE(Listed().empty()) << "an unknown name issues nothing";
    Native(ORDER_NAMED, {K, 1, 2, 3, 4, m_texts("")});
    Native(ORDER_NAMED, {K, 1, 2, 3, 4, 0});
    ASSERT_EQ(Listed().size(), 2u);
    EXPECT_EQ(Listed()[0]->GetParam(COMMAND_PARAM_PARAMS_ID), 0) << "an empty name leaves w9 at 0";
    EXPECT_EQ(Listed()[1]->GetParam(COMMAND_PARAM_PARAMS_ID), 0);
}

TEST_F(OrderNatives, OnlyUnitsTakeOrders)
{
    const CStoreable* pCrate = Place("Crate", 2000, 2000);
    Native(ORDER_MOVE, {W(pCrate), 1, 2, 3});
    Native(ORDER_MOVE, {0, 1, 2, 3});
    Native(ORDER_TARGET, {W(m_pKnight), 0});
    ASSERT_EQ(Listed().size(), 1u);
    EXPECT_EQ(Listed()[0]->GetTarget(), nullptr) << "a null target stays null";
}
