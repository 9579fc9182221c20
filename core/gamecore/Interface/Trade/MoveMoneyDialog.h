#pragma once
// The small dialog in which the player chooses how much gold to offer in a trade: a slider over every
// amount from none to the hero's whole gold, starting at half of it, and the amount as text. Like the
// drop-gold dialog it changes nothing in the game: it writes its answer (1 OK, 2 cancel) and the amount
// into two integers its opener owns, and the opener offers the gold. OK is offered only for an amount
// above 0. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Hero/DropGoldDialog.h"

#include <cstdint>

constexpr int MOVE_MONEY_TEMPLATE = 15681;
constexpr int MOVE_MONEY_PAD_TEMPLATE = 15706;
constexpr int MOVE_MONEY_DIALOG_TYPE = 302;
constexpr int MOVE_MONEY_SLIDER_ID = 1312;
constexpr int MOVE_MONEY_TEXT_ID = 1480;
constexpr int MOVE_MONEY_ANSWER_NONE = -1;
constexpr int MOVE_MONEY_ANSWER_OK = 1;
constexpr int MOVE_MONEY_ANSWER_CANCEL = 2;

class CMoveMoneyDialog : public CSDialog {
public:
    // pAnswer and pAmount may be null; nHeroGold: the local hero's gold.
    CMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold);

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return MOVE_MONEY_DIALOG_TYPE; }
    // The pad's buttons are not this dialog's while a pad is active.
    int TakesPadInput() override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;

    int32_t GetAmount() const { return m_nAmount; }

private:
    SGoldAmountActions Actions();
    void SetAmount(int32_t nAmount);
    void Confirm();
    void Cancel();

    int* m_pAnswer;
    int* m_pAmount;
    int32_t m_nHeroGold;
    int32_t m_nAmount = 0;
};

// Builds the dialog from its template (the pad's while a pad is in use) and opens it; null when it
// cannot be built.
CRef<CMoveMoneyDialog> CreateMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold);
