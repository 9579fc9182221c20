// The trade screen as the game opens it when a trade is accepted (the invitation screens' path, with the
// game's own item controls), built from the demo data's template on OpenGL with the demo interface set,
// drawn and read back: the screen's panel covers the world, the agree button shows and the disagree
// button does not until the local player agrees.
#include "../Controls/DemoInterfaceGlFixture.h"
#include "TradeFixture.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Online/InvitationScreens.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t BACKGROUND = 0xFF305060;
// Half the design size: a design pixel is half a screen pixel each way.
constexpr int SCREEN_WIDTH = 512;
constexpr int SCREEN_HEIGHT = 384;

class TradeScreenScreenshotTest : public CDemoInterfaceGlTest, public IGamePlayers, public IPlayerOrderPath {
protected:
    TradeScreenScreenshotTest()
    {
        m_nWidth = m_nForceScaleX = SCREEN_WIDTH;
        m_nHeight = m_nForceScaleY = SCREEN_HEIGHT;
    }
    void SetUp() override
    {
        CDemoInterfaceGlTest::SetUp();
        if (IsSkipped())
            return;
        LoadDialogTemplates();
        ASSERT_EQ(LoadTradeParameters(), 1);
        m_apHeroes[0] = MakeTradeHero({TradeGood("HealingPotion", 3, 1)}, 40);
        m_apHeroes[1] = MakeTradeHero({TradeGood("Mandrake", 4, 1)}, 0);
        for (CRef<CHero>& pHero : m_apHeroes) {
            ASSERT_TRUE(pHero);
            pHero->SetFlags(pHero->GetFlags() | OBJECT_FLAG_ALIVE);
        }
        SetGamePlayers(this);
        m_pPreviousPath = SetPlayerOrderPath(this);
        GetSession().m_nLocalPlayer = 0;
        for (int i = 0; i < 2; ++i)
            m_apHeroes[i]->GetHeroItems().BeginTradeWithPlayer(1 - i);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseAllDialogs(1);
            SetPlayerOrderPath(m_pPreviousPath);
            SetGamePlayers(nullptr);
            GetSession().m_nLocalPlayer = -1;
            for (CRef<CHero>& pHero : m_apHeroes) {
                if (pHero)
                    pHero->ReleaseEntity(0);
                pHero.Release();
            }
            FreeParameters();
        }
        CDemoInterfaceGlTest::TearDown();
    }
    static CTradeInventoryDialog* OpenScreen()
    {
        const auto& stack = InterfaceRoot().arrStack;
        for (int i = stack.GetSize() - 1; i >= 0; --i)
            if (auto* pDialog = dynamic_cast<CTradeInventoryDialog*>(stack[i].Get()))
                return pDialog;
        return nullptr;
    }
    // The pixel at a design point.
    static uint32_t Pixel(const std::vector<uint32_t>& arrPixels, int x, int y)
    {
        return arrPixels[size_t(y / 2) * SCREEN_WIDTH + size_t(x / 2)] | 0xFF000000;
    }

    int GetSlotCount() const override { return 2; }
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    CSStringW GetPlayerName(int nSlot) const override { return CSStringW(nSlot == 0 ? u"Alda" : u"Brun"); }
    void IssuePlayerCommand(CCommand*, int) override {}

    CRef<CHero> m_apHeroes[2];
    IPlayerOrderPath* m_pPreviousPath = nullptr;
};

} // namespace

TEST_F(TradeScreenScreenshotTest, AnAcceptedTradeOpensTheScreenWithItsControlsAndTheAgreeButton)
{
    if (IsSkipped())
        return;
    GetGameInvitationScreens().OpenTrade(*m_apHeroes[0]);
    CTradeInventoryDialog* pScreen = OpenScreen();
    ASSERT_NE(pScreen, nullptr);
    // Equipment, statistics, inventory, gold and both offers.
    EXPECT_EQ(pScreen->GetControls().GetCount(), 6);
    ASSERT_NE(pScreen->FindTradeContainer(TRADE_SIDE_OWN), nullptr);
    ASSERT_NE(pScreen->FindTradeContainer(TRADE_SIDE_PARTNER), nullptr);

    const std::vector<uint32_t> arrPixels = DrawFrame();
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports().front();
    // The screen's panel, between the inventory and the offers.
    EXPECT_NE(Pixel(arrPixels, 700, 200), BACKGROUND);
    // The agree button stands out of the panel where the hidden disagree button leaves it as it is.
    const uint32_t nAgree = Pixel(arrPixels, 817, 718), nDisagree = Pixel(arrPixels, 942, 718);
    EXPECT_NE(nAgree, nDisagree);
    EXPECT_EQ(nDisagree, Pixel(arrPixels, 700, 718));
}
