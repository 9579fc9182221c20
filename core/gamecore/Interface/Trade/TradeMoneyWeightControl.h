#pragma once
// The trade screen's strip of gold and carried weight: as the hero screen's, but gold goes into the own
// offer instead of onto the ground. A double click on the gold (or its text), dropping the gold on the
// own offer, or pad button A on it asks the amount in the move-money dialog; the next refresh after the
// answer offers that much (TradeCommands.h). A right click does nothing here. Main thread only.
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"
#include "gamecore/Interface/Trade/TradePadContext.h"

constexpr int TRADE_GOLD_TEXT_ID = 1480;
constexpr int TRADE_GOLD_DRAG_ID = 1484;

// Opens the dialog that asks the amount (CreateMoveMoneyDialog unless a test stands in).
using MoveMoneyDialogOpener = std::function<CRef<CMoveMoneyDialog>(int* pAnswer, int* pAmount, int32_t nGold)>;

class CTradeMoneyWeightControl : public CHeroMoneyWeightControl, public ITradePadContext {
public:
    explicit CTradeMoneyWeightControl(HeroPurseSource fnPurse, MoveMoneyDialogOpener fnOpen = CreateMoveMoneyDialog);
    ~CTradeMoneyWeightControl() override;

    bool OnMessage(int nMessage, int nWParam, int nLParam) override;
    void OnClose() override;
    // The gold dropped on the own offer asks the amount; nothing is dropped on the ground.
    bool OnDrop(int nSourceId, int x, int y, int nModifiers) override;
    bool OnPadButton(int nItemId, int nCode) override;
    int Refresh(int bWorldChanged) override;

    // Asks the amount; false (and nothing opens) while there is no gold.
    bool OpenMoveMoneyDialog();

    // The gold (the amount is asked even while there is none to give) and the arrange button.
    bool CanPadFocus(int nItemId) const override;
    // On the gold while there is gold: into the offer (while it may change) and dropping; on the arrange
    // button: arranging.
    bool AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const override;

protected:
    const char* GetGoldTooltipKey() const override { return "translateTradeDialogTooltipGold"; }

private:
    MoveMoneyDialogOpener m_fnOpenMoveMoney;
    CRef<CMoveMoneyDialog> m_pMoveMoney;
    int m_nMoveAnswer = MOVE_MONEY_ANSWER_NONE;
    int m_nMoveAmount = 0;
};
