/*
 * Turns gestures on the gold into a gold offer in two steps that meet in two fields, the answer
 * and the amount. Double click, drop and pad button all end in OpenMoveMoneyDialog, which gives
 * the dialog the addresses of both fields. Nothing is given at that moment: a later Refresh finds
 * the answer set, passes the amount to GiveGold and clears the answer again. OnClose cuts this
 * short, so an unanswered question gives nothing.
 */
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"

#include "gamecore/Interface/Widgets/HeroScreenKeys.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeSide.h"

#include <utility>

CTradeMoneyWeightControl::CTradeMoneyWeightControl(HeroPurseSource fnPurse, MoveMoneyDialogOpener fnOpen)
    : CHeroMoneyWeightControl(std::move(fnPurse)), m_fnOpenMoveMoney(std::move(fnOpen))
{
}

CTradeMoneyWeightControl::~CTradeMoneyWeightControl()
{
    // The dialog holds pointers into this object, so it must be gone before the fields are. In a
    // destructor the call reaches this class's OnClose, not an override further down.
    OnClose();
}

bool CTradeMoneyWeightControl::OnMessage(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == IMSG_LBUTTONDBLCLK) {
        // The point is packed as two signed 16-bit halves, x low and y high: 0xFFFF000A is x 10, y
        // -1. Without the casts to int16_t, a point left of or above the origin would read as a
        // large positive number.
        const int nCell = CellAtPoint(int16_t(nLParam & 0xFFFF), int16_t(uint32_t(nLParam) >> 16), false, true);
        if (nCell == HERO_GOLD_AREA_ID || nCell == TRADE_GOLD_TEXT_ID) {
            OpenMoveMoneyDialog();
            return true;
        }
    }
    // Not the hero screen's right click: on the trade screen gold never goes onto the ground by mouse.
    return CItemsControl::OnMessage(nMessage, nWParam, nLParam);
}

void CTradeMoneyWeightControl::OnClose()
{
    if (m_pMoveMoney) {
        m_pMoveMoney->DestroyWindow();
        m_pMoveMoney.Release();
    }
    // Reset after the window is destroyed, so that an answer written while it closes cannot be
    // taken up by a later Refresh.
    m_nMoveAnswer = MOVE_MONEY_ANSWER_NONE;
    CHeroMoneyWeightControl::OnClose();
}

bool CTradeMoneyWeightControl::OnDrop(int nSourceId, int x, int y, int)
{
    auto* pDialog = dynamic_cast<CTradeInventoryDialog*>(GetDialog());
    // Without a trade dialog around the control there is no offer to hit, and the drop does
    // nothing.
    CItemsControl* pOffer = pDialog ? pDialog->FindTradeContainer(TRADE_SIDE_OWN) : nullptr;
    if (nSourceId == TRADE_GOLD_DRAG_ID && pOffer && pOffer->HitTest(x, y))
        OpenMoveMoneyDialog();
    return false;
}

bool CTradeMoneyWeightControl::OnPadButton(int nItemId, int nCode)
{
    if (nCode == HERO_PAD_CONFIRM && nItemId == HERO_GOLD_AREA_ID) {
        OpenMoveMoneyDialog();
        return true;
    }
    return CHeroMoneyWeightControl::OnPadButton(nItemId, nCode);
}

int CTradeMoneyWeightControl::Refresh(int bWorldChanged)
{
    // Any answer ends the question, but OK alone gives gold. Clearing the answer here makes one
    // answer count once; otherwise each refresh would offer the same amount again.
    if (m_nMoveAnswer != MOVE_MONEY_ANSWER_NONE) {
        auto* pDialog = dynamic_cast<CTradeInventoryDialog*>(GetDialog());
        if (m_nMoveAnswer == MOVE_MONEY_ANSWER_OK && pDialog && pDialog->GetTradeState() &&
            pDialog->FindTradeContainer(TRADE_SIDE_OWN))
            GiveGold(*pDialog->GetTradeState(), m_nMoveAmount);
        m_nMoveAnswer = MOVE_MONEY_ANSWER_NONE;
        m_pMoveMoney.Release();
    }
    return CHeroMoneyWeightControl::Refresh(bWorldChanged);
}

bool CTradeMoneyWeightControl::CanPadFocus(int nItemId) const
{
    return nItemId == HERO_GOLD_AREA_ID || nItemId == HERO_AUTO_ARRANGE_ID;
}

bool CTradeMoneyWeightControl::AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const
{
    if (nItemId == HERO_AUTO_ARRANGE_ID) {
        arrEntries.push_back("translateXPadContextMsgAutoArrangeInventory");
        return true;
    }
    if (nItemId != HERO_GOLD_AREA_ID)
        return false;
    if (GetShown().nGold > 0) {
        // The line is blanked first, then given the gold's keys.
        ShowPadContextLine({" "}, PAD_CONTEXT_FOCUS);
        if (CanChangeOffer(state))
            arrEntries.push_back("translateXPadContextMsgInventoryMoveToTrade");
        arrEntries.push_back("translateXPadContextMsgDropGold");
    }
    return true;
}

bool CTradeMoneyWeightControl::OpenMoveMoneyDialog()
{
    // Cleared even when nothing opens, so an answer left from an earlier question is not mistaken
    // for the new one.
    m_nMoveAnswer = MOVE_MONEY_ANSWER_NONE;
    if (GetShown().nGold <= 0 || !m_fnOpenMoveMoney)
        return false;
    m_nMoveAmount = 0;
    m_pMoveMoney = m_fnOpenMoveMoney(&m_nMoveAnswer, &m_nMoveAmount, GetShown().nGold);
    return true;
}
