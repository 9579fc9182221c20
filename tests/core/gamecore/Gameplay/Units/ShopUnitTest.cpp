// A shop's trade questions: its own trade script (a global script object found by number) answers the
// hero's percentages, whether a trade may open and the trade events before the rules script does; a
// number that names no script object leaves the rules script's defaults.
#include "gamecore/Gameplay/Units/ShopUnit.h"

#include <gtest/gtest.h>

#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"

using namespace zctest;

namespace {

constexpr int32_t SCRIPT_BUY_PERCENT = 120;
constexpr int32_t SCRIPT_SELL_PERCENT = 70;

// Events of the trade script: 11 writes sell 70 (first value) and buy 120 (fourth value) and answers 1;
// 12 allows only the shop's first trade (its third value); 13 reports its fourth value, the money.
void BuildTradeScriptUnit(CZCAsmGen& unit)
{
    BuildHostUnit(unit);
    CUnitAsm a(unit);
    const uint32_t nSilent = a.Pos();
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);
    for (int nEvent = SCRIPT_TIMER_COUNT; nEvent < SCRIPT_EVENT_SHOP_PRICES; ++nEvent)
        unit.GetEvents().Add({nSilent});

    unit.GetEvents().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 8));
    a.Op(ASM_MOV, M(REG_EAX, 0), I(SCRIPT_SELL_PERCENT));
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 20));
    a.Op(ASM_MOV, M(REG_EAX, 0), I(SCRIPT_BUY_PERCENT));
    a.Op(ASM_MOV, R(REG_EAX), I(1));
    a.Ret(4);

    unit.GetEvents().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_EAX), M(REG_ESP, 16));
    a.Ret(4);

    unit.GetEvents().Add({a.Pos()});
    a.PushStack(20);
    a.PushStack(8);
    a.CallNative(HookNative());
    a.Ret(4);
}

class ShopTradeScript : public CScriptHostTest {
protected:
    void TearDown() override
    {
        EndCurrentGame(0, 0, 0);
        CScriptHostTest::TearDown();
    }
};

}  // namespace

TEST_F(ShopTradeScript, TheShopsOwnScriptAnswersBeforeTheRulesAndAnUnknownNumberLeavesTheDefaults)
{
    CZCAsmGen unit;
    BuildTradeScriptUnit(unit);
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Trade.zco").c_str(), unit, SGuid{0x7ade, 1, 2, {4}},
                             SCRIPT_KIND_GLOBAL));
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");
    CGlobalScriptObject* pScript = GetScriptSession().CreateGlobalScriptObject("Scripts\\Trade.zco");
    ASSERT_NE(pScript, nullptr);
    ASSERT_NE(pScript->GetInstance(), nullptr);
    TakeCodes();

    CRef<CShopUnit> pShop(new CShopUnit());
    CRef<CStoreable> pCustomer(new CStoreable());
    pShop->SetTradeScript(pScript->GetObjectNumber());
    int32_t nBuy = 0;
    int32_t nSell = 0;
    pShop->GetPriceFactors(pCustomer.Get(), nBuy, nSell);
    EXPECT_EQ(nBuy, SCRIPT_BUY_PERCENT);
    EXPECT_EQ(nSell, SCRIPT_SELL_PERCENT);

    EXPECT_TRUE(pShop->OpenTrade(pCustomer.Get(), false)) << "the shop's first trade is allowed";
    EXPECT_FALSE(pShop->OpenTrade(pCustomer.Get(), false)) << "the script refuses once the shop has traded";
    EXPECT_TRUE(pShop->OpenTrade(pCustomer.Get(), true)) << "a forced trade opens all the same";

    pShop->NotifyTrade(pCustomer.Get(), 250, 0);
    EXPECT_EQ(TakeCodes(), std::vector<int>{250}) << "the trade event reached the shop's script";

    // A number that names no script object: the rules script answers, and with none the defaults stand.
    pShop->SetTradeScript(pScript->GetObjectNumber() + 100);
    pShop->GetPriceFactors(pCustomer.Get(), nBuy, nSell);
    EXPECT_EQ(nBuy, 100);
    EXPECT_EQ(nSell, 100);
    EXPECT_FALSE(pShop->OpenTrade(pCustomer.Get(), false));
    pShop->NotifyTrade(pCustomer.Get(), 250, 0);
    EXPECT_TRUE(TakeCodes().empty());
}
