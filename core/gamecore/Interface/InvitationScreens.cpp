#include "gamecore/Interface/InvitationScreens.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Hero/HeroTabs.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Interface/UserInterface.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/TranslateFormat.h"
#include "gamecore/network/Online/OnlineGameSide.h"

#include <string>

namespace {

// Dialog kinds that may be on top while an invitation is asked: the chat input line and the online chat.
constexpr int DIALOG_CHAT_INPUT = 1007;
constexpr int DIALOG_ONLINE_CHAT_FIRST = 1008;
constexpr int DIALOG_ONLINE_CHAT_LAST = 1009;
// Game rules words (by index) of an inventory grid's visible columns and rows: the offers' pages.
constexpr int GAME_RULES_WORD_GRID_COLUMNS = 77;
constexpr int GAME_RULES_WORD_GRID_ROWS = 78;

// The question of one invitation: its answer goes to the inviting user once, "ignored" when the box
// closes without one.
class CInvitationQuestion final : public CMessageBoxDialog {
public:
    CInvitationQuestion(int nKind, int32_t nUserId) : m_nKind(nKind), m_nUserId(nUserId) {}
    int WindowProc(int nMessage, int nWParam, int nLParam) override
    {
        if (nMessage == DMSG_COMMAND)
            Answer(nWParam == IDYES ? INVITATION_ACCEPTED : INVITATION_REFUSED);
        else if (nMessage == DMSG_DESTROY)
            Answer(INVITATION_IGNORED);
        return CMessageBoxDialog::WindowProc(nMessage, nWParam, nLParam);
    }

private:
    void Answer(int nAnswer)
    {
        if (m_bAnswered)
            return;
        m_bAnswered = true;
        AnswerInvitation(m_nKind, m_nUserId, nAnswer);
    }

    int m_nKind;
    int32_t m_nUserId;
    bool m_bAnswered = false;
};

SHeroPurse LocalPurse()
{
    CHero* pHero = GetTradeLocalHero();
    if (!pHero)
        return {};
    return {true, pHero->GetHeroItems().m_nMoney, pHero->GetHeroItems().GetTotalWeight(), pHero->GetStats().m_nCarryCapacity};
}

// The trade screen's controls that are built: the gold strip and the offers.
CItemsControl* CreateTradeControl(int nKind, int nSide)
{
    if (nKind == HERO_CONTROL_MONEY_WEIGHT)
        return new CTradeMoneyWeightControl(LocalPurse);
    if (nKind != TRADE_OFFERS_CONTROL_ID)
        return nullptr;
    const CUpdateInfo& rules = GetGameRulesParams();
    return new CTradeContainerControl(nSide, rules.GetInt(GAME_RULES_WORD_GRID_COLUMNS),
                                      rules.GetInt(GAME_RULES_WORD_GRID_ROWS));
}

} // namespace

bool CGameInvitationScreens::CanShowInvitation(int nKind)
{
    const int nTop = GetUserInterface().GetTopModalDialogType();
    const bool bFree = nTop == 0 || nTop == DIALOG_CHAT_INPUT ||
                       (nTop >= DIALOG_ONLINE_CHAT_FIRST && nTop <= DIALOG_ONLINE_CHAT_LAST);
    if (nKind != INVITATION_TRADE)
        return bFree;
    const CHero* pHero = GetTradeLocalHero();
    return bFree && pHero && pHero->IsAlive(nullptr, 0) && !IsConversationRunning();
}

void CGameInvitationScreens::ShowInvitation(int nKind, int32_t nUserId)
{
    std::u16string name;
    GetOnlineService().GetGameChannelUserName(nUserId, name, false);
    const char* szKey = nKind == INVITATION_GUILD ? "translateZNInviteToGuildQuestionFormat"
                                                  : "translateZNInviteToTradeQuestionFormat";
    // The box belongs to the dialog stack once shown.
    auto* pQuestion = new CInvitationQuestion(nKind, nUserId);
    if (!ShowMessageBox(TranslateFormat(szKey, SFormatArg::TextW(name.c_str())), MB_SET_YES_NO, nullptr, 0, pQuestion))
        AnswerInvitation(nKind, nUserId, INVITATION_IGNORED);
}

void CGameInvitationScreens::ShowChatText(const CSStringW& strText)
{
    GetOnlineGameSide().ShowChatMessage(strText.GetView());
}

void CGameInvitationScreens::OpenTrade(CHero& localHero)
{
    if (GetUserInterface().GetTopModalDialogType() != 0)
        GetUserInterface().CloseTopModalDialog();
    OpenTradeDialog(&localHero, CreateTradeControl);
}

CGameInvitationScreens& GetGameInvitationScreens()
{
    static CGameInvitationScreens s_screens;
    return s_screens;
}
