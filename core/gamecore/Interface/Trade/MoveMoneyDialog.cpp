/*
 * Keeps one amount of gold between 0 and the hero's gold and reports it through the opener's two
 * integers. Slider, buttons and pad are routed to the same three actions, and after construction
 * SetAmount is the only place that changes the amount, which keeps the text, the OK button and the
 * pad's line in step with it. Confirm and Cancel write through the opener's pointers, so non-null
 * ones must stay valid while the dialog is open.
 */
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"

#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <string>
#include <vector>

// Negative gold becomes 0, which keeps the range of the later clamp valid. The answer is not
// written here, so the opener's own starting value stands until Confirm or Cancel.
CMoveMoneyDialog::CMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
    : m_pAnswer(pAnswer), m_pAmount(pAmount), m_nHeroGold(std::max(nHeroGold, 0))
{
}

SGoldAmountActions CMoveMoneyDialog::Actions()
{
    // The actions capture this dialog and must not outlive it; they are built afresh for each
    // message.
    return {[this] { Confirm(); }, [this] { Cancel(); }, [this](int nAmount) { SetAmount(nAmount); }};
}

int CMoveMoneyDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_CREATE) {
        if (auto* pBar = dynamic_cast<CSSliderCtrl*>(GetDlgItem(MOVE_MONEY_SLIDER_ID))) {
            // The range comes first so that the starting value lies within it.
            pBar->SetSliderRange(0, m_nHeroGold);
            pBar->SetSliderValue(m_nHeroGold / 2);
        }
        // Called even without a slider, so that text and OK button start out right. Halves round
        // down: 7 gold starts at 3, and 1 gold starts at 0 with OK disabled.
        SetAmount(m_nHeroGold / 2);
    } else if (RouteGoldAmountMessage(nMessage, nWParam, nLParam, MOVE_MONEY_SLIDER_ID, Actions())) {
        return 0;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CMoveMoneyDialog::OnXPadButtonDown(int nCode)
{
    // The action route is tried first, and only a code it does not claim goes to the slider.
    // Repeats and releases go straight to the slider route.
    return RouteGoldAmountPadButton(nCode, Actions()) ? 1
                                                      : RouteGoldAmountPadCode(*this, MOVE_MONEY_SLIDER_ID, nCode, EPadPress::DOWN);
}

int CMoveMoneyDialog::OnXPadButtonRepeat(int nCode)
{
    return RouteGoldAmountPadCode(*this, MOVE_MONEY_SLIDER_ID, nCode, EPadPress::REPEAT);
}

int CMoveMoneyDialog::OnXPadButtonUp(int nCode)
{
    return RouteGoldAmountPadCode(*this, MOVE_MONEY_SLIDER_ID, nCode, EPadPress::UP);
}

void CMoveMoneyDialog::SetAmount(int32_t nAmount)
{
    // With 100 gold, 250 becomes 100 and -5 becomes 0.
    m_nAmount = std::clamp(nAmount, 0, m_nHeroGold);
    // A control the chosen template lacks gives null and is skipped.
    if (auto* pText = dynamic_cast<CSDialogItem*>(GetDlgItem(MOVE_MONEY_TEXT_ID)))
        pText->SetControlText(CSStringW::FromAnsi(std::to_string(m_nAmount).c_str()));
    if (auto* pOk = dynamic_cast<CSDialogItem*>(GetDlgItem(IDOK)))
        pOk->EnableWindow(m_nAmount > 0);
    // The pad's line offers OK only while there is an amount to offer.
    if (IsInterfacePadInUse()) {
        std::vector<const char*> arrKeys;
        if (m_nAmount > 0)
            arrKeys.push_back("translateDialogButtonXPadOK");
        arrKeys.push_back("translateDialogButtonXPadCancel");
        ShowInterfaceHint(arrKeys.data(), static_cast<int>(arrKeys.size()), 0);
    }
}

void CMoveMoneyDialog::Confirm()
{
    // Nothing to offer: OK does nothing, as its button is disabled.
    if (m_nAmount <= 0)
        return;
    if (m_pAnswer)
        *m_pAnswer = MOVE_MONEY_ANSWER_OK;
    if (m_pAmount)
        *m_pAmount = m_nAmount;
    DestroyWindow();
}

void CMoveMoneyDialog::Cancel()
{
    // The amount is left untouched, so the opener has to look at the answer before using it.
    if (m_pAnswer)
        *m_pAnswer = MOVE_MONEY_ANSWER_CANCEL;
    DestroyWindow();
}

CRef<CMoveMoneyDialog> CreateMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
{
    CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(pAnswer, pAmount, nHeroGold));
    // The template is chosen once here, while TakesPadInput and the pad's line ask for the device
    // at each call.
    const int nTemplate = IsInterfacePadInUse() ? MOVE_MONEY_PAD_TEMPLATE : MOVE_MONEY_TEMPLATE;
    if (!CreateDialogFromResource(*pDialog, nTemplate, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    return pDialog;
}

int CMoveMoneyDialog::TakesPadInput()
{
    return IsInterfacePadInUse() ? 0 : 1;
}
