#include "gamecore/Interface/Trade/MoveMoneyDialog.h"

#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Hero/HeroScreenKeys.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <string>

int AcceptTemplateDialogCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

CMoveMoneyDialog::CMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
    : m_pAnswer(pAnswer), m_pAmount(pAmount), m_nHeroGold(std::max(nHeroGold, 0))
{
}

int CMoveMoneyDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        if (auto* pBar = dynamic_cast<CSSliderCtrl*>(GetDlgItem(MOVE_MONEY_SLIDER_ID))) {
            pBar->SetSliderRange(0, m_nHeroGold);
            pBar->SetSliderValue(m_nHeroGold / 2);
        }
        SetAmount(m_nHeroGold / 2);
        break;
    case DMSG_COMMAND:
        if (nWParam == IDOK || nWParam == IDCANCEL) {
            nWParam == IDOK ? Confirm() : Cancel();
            return 0;
        }
        break;
    case IMSG_KEYUP:
        if (HeroKeyCode(nWParam) == HERO_KEY_ESCAPE || HeroKeyCode(nWParam) == HERO_KEY_ENTER) {
            HeroKeyCode(nWParam) == HERO_KEY_ENTER ? Confirm() : Cancel();
            return 0;
        }
        break;
    case DMSG_BAR_CHANGING:
    case DMSG_BAR_FINAL:
        if (nWParam == MOVE_MONEY_SLIDER_ID)
            SetAmount(nLParam);
        break;
    default:
        break;
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CMoveMoneyDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == HERO_PAD_CONFIRM) {
        Confirm();
        return 1;
    }
    if (nCode == HERO_PAD_CLOSE) {
        Cancel();
        return 1;
    }
    return CSDialog::OnXPadButtonDown(nCode);
}

void CMoveMoneyDialog::SetAmount(int32_t nAmount)
{
    m_nAmount = std::clamp(nAmount, 0, m_nHeroGold);
    if (auto* pText = dynamic_cast<CSDialogItem*>(GetDlgItem(MOVE_MONEY_TEXT_ID)))
        pText->SetControlText(CSStringW::FromAnsi(std::to_string(m_nAmount).c_str()));
    if (auto* pOk = dynamic_cast<CSDialogItem*>(GetDlgItem(IDOK)))
        pOk->EnableWindow(m_nAmount > 0);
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
    if (m_pAnswer)
        *m_pAnswer = MOVE_MONEY_ANSWER_CANCEL;
    DestroyWindow();
}

CRef<CMoveMoneyDialog> CreateMoveMoneyDialog(int* pAnswer, int* pAmount, int32_t nHeroGold)
{
    CRef<CMoveMoneyDialog> pDialog(new CMoveMoneyDialog(pAnswer, pAmount, nHeroGold));
    const int nTemplate = IsInterfacePadInUse() ? MOVE_MONEY_PAD_TEMPLATE : MOVE_MONEY_TEMPLATE;
    if (!CreateDialogFromResource(*pDialog, nTemplate, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptTemplateDialogCreate, 1, 0, 0))
        return {};
    return pDialog;
}
