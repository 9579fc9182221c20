/*
 * Connects online invitations to the game's dialogs. CanShowInvitation judges by the top modal
 * dialog and, for a trade, by the hero's state whether a question may appear; ShowInvitation then
 * asks it. OpenTrade starts the trade screen and hands it CreateTradeControl as the factory for
 * its controls.
 */
#include "gamecore/Interface/Online/InvitationScreens.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeItemSourceControls.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/Trade/TradeStatisticsControl.h"
#include "gamecore/Session/InterfaceScreens.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/network/Online/OnlineGameSide.h"

namespace {

// Dialog kinds that may be on top while an invitation is asked: the chat input line and the online chat.
constexpr int DIALOG_CHAT_INPUT = 1007;
constexpr int DIALOG_ONLINE_CHAT_FIRST = 1008;
constexpr int DIALOG_ONLINE_CHAT_LAST = 1009;

// Handed to the money and weight control as a function, so the figures come from the hero at the
// time of the call. Without a hero it returns a default purse.
SHeroPurse LocalPurse()
{
    CHero* pHero = GetTradeLocalHero();
    if (!pHero)
        return {};
    return {true, pHero->GetHeroItems().m_nMoney, pHero->GetHeroItems().GetTotalWeight(), pHero->GetStats().m_nCarryCapacity};
}

// The trade screen's controls: the hero's items, statistics and gold strip, and the offers.
CItemsControl* CreateTradeControl(int nKind, int nSide)
{
    // Each call makes a new control for the requested kind, and an unknown kind gives null. Only
    // the offers control uses nSide, and its grid size comes from the game rules.
    switch (nKind) {
    case HERO_CONTROL_MONEY_WEIGHT: return new CTradeMoneyWeightControl(LocalPurse);
    case HERO_CONTROL_STATISTICS: return new CTradeStatisticsControl;
    case HERO_CONTROL_INVENTORY: return new CTradeInventoryControl;
    case HERO_CONTROL_EQUIPMENT: return new CTradeSubObjectsControl;
    case HERO_CONTROL_MAGIC_INVENTORY: return new CTradeMagicInventoryControl;
    case HERO_CONTROL_MAGIC_SLOTS: return new CTradeMagicSlotsControl;
    default: break;
    }
    if (nKind != TRADE_OFFERS_CONTROL_ID)
        return nullptr;
    const CUpdateInfo& rules = GetGameRulesParams();
    return new CTradeContainerControl(nSide, rules.GetInt(GAME_RULES_WORD_INVENTORY_COLUMNS),
                                      rules.GetInt(GAME_RULES_WORD_INVENTORY_ROWS));
}

} // namespace

bool CGameInvitationScreens::CanShowInvitation(int nKind)
{
    const int nTop = GetInterfaceScreens().GetTopModalDialogType();
    // A top kind of 0 means that no modal dialog is open. Kinds 1007, 1008 and 1009 also count as
    // free, while 1010 would block the invitation.
    const bool bFree = nTop == 0 || nTop == DIALOG_CHAT_INPUT ||
                       (nTop >= DIALOG_ONLINE_CHAT_FIRST && nTop <= DIALOG_ONLINE_CHAT_LAST);
    if (nKind != INVITATION_TRADE)
        return bFree;
    // A trade also needs a living local hero and no running conversation. Other invitations do not
    // depend on the hero.
    const CHero* pHero = GetTradeLocalHero();
    return bFree && pHero && pHero->IsAlive(nullptr, 0) && !IsConversationRunning();
}

void CGameInvitationScreens::ShowInvitation(int nKind, int32_t nUserId)
{
    // Every kind other than a guild invitation is asked as a trade.
    const int nDialogKind = nKind == INVITATION_GUILD ? INVITE_KIND_ONLINE_GUILD : INVITE_KIND_ONLINE_TRADE;
    if (!ShowNetworkInviteDialog(nullptr, nDialogKind, nUserId))
        AnswerInvitation(nKind, nUserId, INVITATION_IGNORED);
}

void CGameInvitationScreens::ShowChatText(const CSStringW& strText)
{
    GetOnlineGameSide().ShowChatMessage(strText.GetView());
}

void CGameInvitationScreens::OpenTrade(CHero& localHero)
{
    // CanShowInvitation lets a chat dialog stay on top, so one may still be open when the trade
    // begins. The top modal dialog is closed before the trade screen opens.
    if (GetInterfaceScreens().GetTopModalDialogType() != 0)
        GetInterfaceScreens().CloseTopModalDialog();
    OpenTradeDialog(&localHero, CreateTradeControl);
}

CGameInvitationScreens& GetGameInvitationScreens()
{
    static CGameInvitationScreens s_screens;
    return s_screens;
}
