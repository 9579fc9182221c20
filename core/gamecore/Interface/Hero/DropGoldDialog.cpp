/*
 * Asks for an amount of gold and reports it through two integers of the opener. On creation the
 * dialog loads its slider model from the hero's gold and the starting amount, and bar messages
 * then move the model and rewrite the text. The free Route functions turn keys, buttons and pad
 * codes into calls on a set of actions, so they need no knowledge of this dialog. Confirm and
 * Cancel write the answer and destroy the window, after which the opener's call to
 * TakeDropGoldAnswer issues the drop.
 */
#include "gamecore/Interface/Hero/DropGoldDialog.h"

#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <string>

void CDropGoldSlider::Open(int32_t nMaximum, int32_t nAmount)
{
    m_nMaximum = nMaximum;
    // Up to 50 gold each step is one coin; above that the steps grow coarser. With 1000 gold and
    // an amount of 100 there are 50 steps and the thumb starts at 50 * 100 / 1000 = 5. No gold
    // still gives one step, and the divisor of at least 1 avoids a division by zero.
    m_nSteps = std::clamp(nMaximum, 1, DROP_GOLD_MAX_STEPS);
    const int64_t nDivisor = std::max(nMaximum, 1);
    SetPosition(static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_nSteps} * nAmount / nDivisor, 0, m_nSteps)));
}

void CDropGoldSlider::SetPosition(int32_t nPosition)
{
    m_nPosition = std::clamp(nPosition, 0, m_nSteps);
}

int32_t CDropGoldSlider::GetAmount() const
{
    // Rounds down, so a starting amount may not come back exactly: 123 of 1234 gold lands on step
    // 4, which gives 98. The step count is at least 1 and can be divided by.
    return static_cast<int32_t>(int64_t{m_nPosition} * m_nMaximum / m_nSteps);
}

int32_t DropGoldStartAmount(int32_t nGold)
{
    // 1234 gold proposes 123, and 5 gold proposes 1 instead of 0.
    return std::max(nGold / 10, 1);
}

CDropGoldDialog::CDropGoldDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
    : m_pAnswer(pAnswer), m_pAmount(pAmount), m_nHeroGold(nHeroGold)
{
}

bool RouteGoldAmountMessage(int nMessage, int nWParam, int nLParam, int nSliderId, const SGoldAmountActions& actions)
{
    switch (nMessage) {
    case DMSG_COMMAND:
        if (nWParam != 1 && nWParam != 2)
            return false;
        nWParam == 1 ? actions.fnConfirm() : actions.fnCancel();
        return true;
    case IMSG_KEYUP:
        if (HeroKeyCode(nLParam) != HERO_KEY_ESCAPE && HeroKeyCode(nLParam) != HERO_KEY_ENTER)
            return false;
        HeroKeyCode(nLParam) == HERO_KEY_ENTER ? actions.fnConfirm() : actions.fnCancel();
        return true;
    case DMSG_BAR_CHANGING:
    case DMSG_BAR_FINAL:
        // A move of another bar is ignored, and either way false lets the dialog process the
        // message as well.
        if (nWParam == nSliderId)
            actions.fnSlider(nLParam);
        return false;
    default:
        return false;
    }
}

bool RouteGoldAmountPadButton(int nCode, const SGoldAmountActions& actions)
{
    if (nCode != HERO_PAD_CONFIRM && nCode != HERO_PAD_CLOSE)
        return false;
    nCode == HERO_PAD_CONFIRM ? actions.fnConfirm() : actions.fnCancel();
    return true;
}

namespace {

int GoldAmountStickCode(int nCode)
{
    if ((nCode == PAD_LEFT && IsXPadDirectionClear(nCode)) || nCode == PAD_STICK_LEFT)
        return PAD_DECREASE;
    if ((nCode == PAD_RIGHT && IsXPadDirectionClear(nCode)) || nCode == PAD_STICK_RIGHT)
        return PAD_INCREASE;
    return nCode;
}

int PressOn(CInterfaceItem& item, int nCode, EPadPress press)
{
    switch (press) {
    case EPadPress::DOWN:
        return item.OnXPadButtonDown(nCode);
    case EPadPress::REPEAT:
        return item.OnXPadButtonRepeat(nCode);
    default:
        return item.OnXPadButtonUp(nCode);
    }
}

// The qualified calls bypass virtual dispatch. A plain call would reach the override in
// CDropGoldDialog, which routes back here, and recurse without end.
int PressOnDialog(CSDialog& dialog, int nCode, EPadPress press)
{
    switch (press) {
    case EPadPress::DOWN:
        return dialog.CSDialog::OnXPadButtonDown(nCode);
    case EPadPress::REPEAT:
        return dialog.CSDialog::OnXPadButtonRepeat(nCode);
    default:
        return dialog.CSDialog::OnXPadButtonUp(nCode);
    }
}

} // namespace

int RouteGoldAmountPadCode(CSDialog& dialog, int nSliderId, int nCode, EPadPress press)
{
    // Of the dialog's items only the slider takes the pad's sideways pushes; on a button they move the focus.
    CInterfaceItem* pSlider = dialog.GetDlgItem(nSliderId);
    if (pSlider && dialog.GetPadTarget() == pSlider)
        return PressOnDialog(dialog, GoldAmountStickCode(nCode), press);
    // The slider gets these codes directly, because the dialog's selection is on another item or
    // on none; without a slider the result is 0.
    if (nCode == PAD_DECREASE || nCode == PAD_INCREASE)
        return pSlider ? PressOn(*pSlider, nCode, press) : 0;
    return PressOnDialog(dialog, nCode, press);
}

SGoldAmountActions CDropGoldDialog::Actions()
{
    // The callbacks capture this, so the set is built for one routing call and must not be kept
    // beyond the dialog's life.
    return {[this] { Confirm(); }, [this] { Cancel(); }, [this](int nPosition) { SetSliderPosition(nPosition); }};
}

int CDropGoldDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Creation still goes on to the base class, while an answered message stops here, as its
    // action has already destroyed the window.
    if (nMessage == DMSG_CREATE)
        OnCreate();
    else if (RouteGoldAmountMessage(nMessage, nWParam, nLParam, DROP_GOLD_SLIDER_ID, Actions()))
        return 0;
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CDropGoldDialog::OnXPadButtonDown(int nCode)
{
    // Only the press of a button answers; its repeat and release go through the ordinary pad
    // routing.
    return RouteGoldAmountPadButton(nCode, Actions()) ? 1
                                                      : RouteGoldAmountPadCode(*this, DROP_GOLD_SLIDER_ID, nCode, EPadPress::DOWN);
}

int CDropGoldDialog::OnXPadButtonRepeat(int nCode)
{
    return RouteGoldAmountPadCode(*this, DROP_GOLD_SLIDER_ID, nCode, EPadPress::REPEAT);
}

int CDropGoldDialog::OnXPadButtonUp(int nCode)
{
    return RouteGoldAmountPadCode(*this, DROP_GOLD_SLIDER_ID, nCode, EPadPress::UP);
}

void CDropGoldDialog::UpdatePadHints()
{
    static const char* const s_arrKeys[] = {"translateXDropGoldDialogDropGold", "translateXPadContextMsgBack"};
    ShowInterfaceHint(s_arrKeys, 2, 0);
}

void CDropGoldDialog::OnCreate()
{
    // The model comes first, since the bar's range and value are read from it.
    m_slider.Open(m_nHeroGold, m_pAmount ? *m_pAmount : 0);
    if (auto* pBar = dynamic_cast<CSSliderCtrl*>(GetDlgItem(DROP_GOLD_SLIDER_ID))) {
        pBar->SetSliderRange(0, m_slider.GetSteps());
        pBar->SetSliderValue(m_slider.GetPosition());
    }
    // Run even without a bar, so that the text shows the starting amount.
    SetSliderPosition(m_slider.GetPosition());
}

void CDropGoldDialog::SetSliderPosition(int32_t nPosition)
{
    m_slider.SetPosition(nPosition);
    if (auto* pText = dynamic_cast<CSDialogItem*>(GetDlgItem(DROP_GOLD_TEXT_ID))) {
        const std::string strAmount = std::to_string(m_slider.GetAmount());
        pText->SetControlText(CSStringW::FromAnsi(strAmount.c_str()));
    }
}

void CDropGoldDialog::Confirm()
{
    if (m_pAnswer)
        *m_pAnswer = DROP_GOLD_ANSWER_OK;
    // The amount is written only on OK; a cancel leaves the opener's number as it was. Both
    // integers must outlive the dialog.
    if (m_pAmount)
        *m_pAmount = m_slider.GetAmount();
    DestroyWindow();
}

void CDropGoldDialog::Cancel()
{
    if (m_pAnswer)
        *m_pAnswer = DROP_GOLD_ANSWER_CANCEL;
    DestroyWindow();
}

CRef<CDropGoldDialog> CreateDropGoldDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
{
    CRef<CDropGoldDialog> pDialog(new CDropGoldDialog(pAnswer, pAmount, nHeroGold));
    const int nTemplate = IsInterfacePadInUse() ? DROP_GOLD_PAD_TEMPLATE : DROP_GOLD_TEMPLATE;
    if (!CreateDialogFromResource(*pDialog, nTemplate, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    return pDialog;
}

bool TakeDropGoldAnswer(int& nAnswer, int& nAmount)
{
    if (nAnswer == DROP_GOLD_ANSWER_NONE)
        return false;
    if (nAnswer == DROP_GOLD_ANSWER_OK)
        IssueDropGold(nAmount);
    // With the answer reset, the next call returns false, so one OK issues one drop.
    nAnswer = DROP_GOLD_ANSWER_NONE;
    nAmount = 0;
    return true;
}

int CDropGoldDialog::TakesPadInput()
{
    return IsInterfacePadInUse() ? 0 : 1;
}
