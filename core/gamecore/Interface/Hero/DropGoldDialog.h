#pragma once
// The small dialog in which the player chooses how much gold to drop: a slider of at most 50 steps
// between none and the hero's whole gold, and the amount as text. It changes nothing in the game: it
// writes its answer (1 OK, 2 cancel) and, on OK, the amount into two integers its opener owns, and the
// opener issues the drop. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"

#include <cstdint>
#include <functional>

constexpr int DROP_GOLD_TEMPLATE = 15625;
constexpr int DROP_GOLD_PAD_TEMPLATE = 15702;
constexpr int DROP_GOLD_DIALOG_TYPE = 201;
constexpr int DROP_GOLD_SLIDER_ID = 1312;
constexpr int DROP_GOLD_TEXT_ID = 1321;
constexpr int DROP_GOLD_ANSWER_NONE = -1;
constexpr int DROP_GOLD_ANSWER_OK = 1;
constexpr int DROP_GOLD_ANSWER_CANCEL = 2;
constexpr int DROP_GOLD_MAX_STEPS = 50;

// The slider's steps over the gold. Products of a step and the gold reach past 32 bits for a rich hero,
// so they are worked out in 64 bits.
class CDropGoldSlider {
public:
    // nMaximum: the hero's gold (1 without a hero); the thumb starts at the step of nAmount.
    void Open(int32_t nMaximum, int32_t nAmount);
    void SetPosition(int32_t nPosition);
    int32_t GetSteps() const { return m_nSteps; }
    int32_t GetPosition() const { return m_nPosition; }
    // The gold of the thumb's step: the last step gives the whole gold.
    int32_t GetAmount() const;

private:
    int32_t m_nMaximum = 1;
    int32_t m_nSteps = 1;
    int32_t m_nPosition = 0;
};

// The amount the dialog proposes first: a tenth of the gold, at least 1.
int32_t DropGoldStartAmount(int32_t nGold);

// What the dialogs that ask an amount of gold do on their answers.
struct SGoldAmountActions {
    std::function<void()> fnConfirm;
    std::function<void()> fnCancel;
    std::function<void(int)> fnSlider;
};
// The messages such dialogs answer alike: OK and cancel by button (1, 2), by Enter and Escape and by pad
// buttons A and B, and the moves of the slider nSliderId. True when the answer is done (the message is
// not passed on); a slider move is passed on.
bool RouteGoldAmountMessage(int nMessage, int nWParam, int nLParam, int nSliderId, const SGoldAmountActions& actions);
bool RouteGoldAmountPadButton(int nCode, const SGoldAmountActions& actions);
// A press, repeat or release of a pad code in such a dialog: while the pad selection is the slider
// nSliderId, the d-pad's sideways pushes (each while no other d-pad direction is held) and the left
// stick's become PAD_DECREASE and PAD_INCREASE for the dialog's own handling, which gives them to the
// slider; with the selection elsewhere or none, those two codes (the right stick's) move the slider
// itself and the rest go to the dialog (the d-pad moves the focus).
enum class EPadPress { DOWN, REPEAT, UP };
int RouteGoldAmountPadCode(CSDialog& dialog, int nSliderId, int nCode, EPadPress press);

class CDropGoldDialog : public CSDialog {
public:
    // pAnswer and pAmount may be null; *pAmount is also the starting amount. nHeroGold: the local hero's
    // gold, 1 without a hero.
    CDropGoldDialog(int* pAnswer, int* pAmount, int32_t nHeroGold);

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DROP_GOLD_DIALOG_TYPE; }
    // The pad's buttons are not this dialog's while a pad is active.
    int TakesPadInput() override;
    // A and B answer; the sticks and the d-pad step the slider (RouteGoldAmountPadCode).
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    // The pad's line: A drops the gold, B goes back.
    void UpdatePadHints() override;

    const CDropGoldSlider& GetSlider() const { return m_slider; }

private:
    void OnCreate();
    SGoldAmountActions Actions();
    void SetSliderPosition(int32_t nPosition);
    void Confirm();
    void Cancel();

    int* m_pAnswer;
    int* m_pAmount;
    int32_t m_nHeroGold;
    CDropGoldSlider m_slider;
};

// Builds the dialog from its template (the pad's while a pad is in use) and opens it; null when it
// cannot be built.
CRef<CDropGoldDialog> CreateDropGoldDialog(int* pAnswer, int* pAmount, int32_t nHeroGold);

// The opener's side: once the dialog has answered, an OK with an amount above 0 issues the drop; the
// answer and amount start again. False while no answer has come.
bool TakeDropGoldAnswer(int& nAnswer, int& nAmount);
