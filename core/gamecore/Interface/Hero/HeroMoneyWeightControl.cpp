#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"

#include "gamecore/Interface/Hero/HeroScreenCommands.h"
#include "gamecore/Interface/Hero/HeroScreenKeys.h"

#include <utility>

namespace {

int PointX(int nLParam)
{
    return static_cast<int16_t>(nLParam & 0xFFFF);
}

int PointY(int nLParam)
{
    return static_cast<int16_t>((nLParam >> 16) & 0xFFFF);
}

} // namespace

CHeroMoneyWeightControl::CHeroMoneyWeightControl(HeroPurseSource fnPurse, DropGoldDialogOpener fnOpenDialog)
    : m_fnPurse(std::move(fnPurse)), m_fnOpenDialog(std::move(fnOpenDialog))
{
    ReadPurse();
}

CHeroMoneyWeightControl::~CHeroMoneyWeightControl()
{
    OnClose();
}

void CHeroMoneyWeightControl::ReadPurse()
{
    if (m_fnPurse)
        m_shown = m_fnPurse();
}

bool CHeroMoneyWeightControl::OnMessage(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == IMSG_RBUTTONUP && CellAtPoint(PointX(nLParam), PointY(nLParam), false, true) == HERO_GOLD_AREA_ID) {
        OpenDropGoldDialog();
        return true;
    }
    return CItemsControl::OnMessage(nMessage, nWParam, nLParam);
}

void CHeroMoneyWeightControl::OnClose()
{
    // A dialog still open goes without an answer: nothing is dropped.
    if (m_pDialog) {
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
    }
    m_nAnswer = DROP_GOLD_ANSWER_NONE;
    m_nAmount = 0;
}

bool CHeroMoneyWeightControl::OnItemCommand(int nItemId)
{
    if (nItemId != HERO_AUTO_ARRANGE_ID)
        return false;
    IssueAutoArrange();
    return true;
}

bool CHeroMoneyWeightControl::OnPadButton(int nItemId, int nCode)
{
    if (nCode == HERO_PAD_DROP_GOLD && nItemId == HERO_GOLD_AREA_ID)
        OpenDropGoldDialog();
    else if (nCode == HERO_PAD_CONFIRM && nItemId == HERO_AUTO_ARRANGE_ID)
        IssueAutoArrange();
    return nCode == HERO_PAD_DROP_GOLD || nCode == HERO_PAD_CONFIRM;
}

int CHeroMoneyWeightControl::Refresh(int bWorldChanged)
{
    if (TakeDropGoldAnswer(m_nAnswer, m_nAmount))
        m_pDialog.Release();
    const int nBusy = CItemsControl::Refresh(bWorldChanged);
    if (nBusy || !m_fnPurse)
        return nBusy;
    ReadPurse();
    return 0;
}

bool CHeroMoneyWeightControl::CanPadFocus(int nItemId) const
{
    return nItemId == HERO_AUTO_ARRANGE_ID || (nItemId == HERO_GOLD_AREA_ID && m_shown.nGold > 0);
}

bool CHeroMoneyWeightControl::OpenDropGoldDialog()
{
    if (m_shown.nGold <= 0 || !m_fnOpenDialog)
        return false;
    m_nAnswer = DROP_GOLD_ANSWER_NONE;
    m_nAmount = DropGoldStartAmount(m_shown.nGold);
    m_pDialog = m_fnOpenDialog(&m_nAnswer, &m_nAmount, m_shown.nGold);
    return true;
}
