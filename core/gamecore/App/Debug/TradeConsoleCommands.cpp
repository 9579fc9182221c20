// Console commands that trade as the local player would on the trade screens, for start-up scripts that
// play a trade between the players of a network game: each takes the step the matching button takes
// (the invitation's confirmation, a drag into the own offer, the move-money dialog's OK, agree, close),
// through the same trade steps, so it goes out as the local player's order and every peer carries it out
// in the same turn.
#include "gamecore/App/Debug/TradeConsoleCommands.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Trade/TradeCommands.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeSide.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The local hero, alive; null (reported) without one.
CHero* TradingHero(const char* szCommand)
{
    CHero* pHero = GetTradeLocalHero();
    if (!pHero || !pHero->IsAlive(nullptr, 0)) {
        REPORT_ERROR("%s: there is no living local hero", szCommand);
        return nullptr;
    }
    return pHero;
}

void InviteCommand(int nPlayer)
{
    if (!TradingHero("Trade.Invite"))
        return;
    if (nPlayer == GetSession().m_nLocalPlayer || nPlayer < 0 || nPlayer >= GetGamePlayers().GetSlotCount() ||
        !GetGamePlayers().GetHero(nPlayer)) {
        REPORT_ERROR("Trade.Invite: player %d has no hero to trade with", nPlayer);
        return;
    }
    GetNetworkTradeIgnores().erase(nPlayer);
    IssueHeroScreenCommand(COMMAND_TRADE_INVITATION, {{1, nPlayer}});
}

void OfferItemCommand(const char* szTemplate)
{
    CHero* pHero = TradingHero("Trade.OfferItem");
    uint32_t nTemplate = 0;
    if (!pHero || !FindUpdateIdByName(szTemplate, nTemplate))
        return;
    const CInventoryItems& arrInventory = pHero->GetHeroItems().m_aInventory;
    const auto it = std::find_if(arrInventory.begin(), arrInventory.end(),
                                 [&](const CInventoryItem& item) { return item.m_nTemplateId == nTemplate; });
    if (it == arrInventory.end() || !OfferItem(pHero->m_Trade, *it, false))
        REPORT_ERROR("Trade.OfferItem: the local hero cannot offer %s now", szTemplate);
}

void OfferGoldCommand(int nAmount)
{
    CHero* pHero = TradingHero("Trade.OfferGold");
    if (pHero && !GiveGold(pHero->m_Trade, nAmount))
        REPORT_ERROR("Trade.OfferGold: the local hero cannot offer %d gold now", nAmount);
}

void AgreeCommand()
{
    CHero* pHero = TradingHero("Trade.Agree");
    if (pHero && !pHero->m_Trade.m_bAgreed && !ToggleAgreement(pHero->m_Trade))
        REPORT_ERROR("Trade.Agree: there is nothing to agree to");
}

// As the close button with its question answered yes: the screen leaves the trade and takes back what
// is still offered, which after a deal is what the partner gave.
void CloseCommand()
{
    if (CTradeInventoryDialog* pDialog = GetOpenTradeDialog())
        pDialog->DestroyWindow();
    else
        REPORT_ERROR("Trade.Close: no trade screen is open");
}

void ShowHoldingsCommand(const char* szTemplate)
{
    const CHero* pHero = GetTradeLocalHero();
    uint32_t nTemplate = 0;
    if (!pHero || !FindUpdateIdByName(szTemplate, nTemplate))
        return;
    int nCount = 0;
    for (const CInventoryItem& item : pHero->GetHeroItems().m_aInventory)
        nCount += item.m_nTemplateId == nTemplate ? item.m_nCount : 0;
    std::printf("Quellmoor: the hero of player %d holds %d %s and %d gold.\n", GetSession().m_nLocalPlayer, nCount,
                szTemplate, pHero->GetHeroItems().m_nMoney);
    std::fflush(stdout);
}

// Lines that wait for a state of the local hero's trade, each run once when its state is reached: a
// script plays a trade step by step however long the steps take to travel. An agreement that a later
// offer undid (the partner's goods may arrive after the local side agreed to what it saw) is given
// again: a line waiting for "offered" runs again whenever the offers it ran on changed.
struct STradeTrigger {
    std::string strState;
    std::string strLine;
    std::vector<int64_t> arrOffersSeen; // the offers a line waiting for "offered" last ran on
    bool bRun = false;
};
std::vector<STradeTrigger> s_arrTriggers;

// What both sides offer, piece by piece (gold by its amount).
std::vector<int64_t> OffersOf(const STradeState& state)
{
    std::vector<int64_t> arrOffers;
    const CHero* pPartner = GetTradeSideUnit(state);
    for (const CInventoryItems* pOffer : {&state.m_aOffer, pPartner ? &pPartner->m_Trade.m_aOffer : nullptr}) {
        arrOffers.push_back(-1);
        for (const CInventoryItem& item : pOffer ? *pOffer : CInventoryItems()) {
            arrOffers.push_back(item.m_nTemplateId);
            arrOffers.push_back(item.m_nCount);
            arrOffers.insert(arrOffers.end(), item.m_arrParams.begin(), item.m_arrParams.end());
        }
    }
    return arrOffers;
}

// Both heroes of the deal are out of it with their goods: world state alone, so every copy of a network
// game reaches it in the same turn.
bool IsDealEnded(const STradeState& state)
{
    const CHero* pPartner = GetTradeSideUnit(state);
    return pPartner && state.m_bExchangeDone == 1 && pPartner->m_Trade.m_bExchangeDone == 1 && state.m_aOffer.empty() &&
           pPartner->m_Trade.m_aOffer.empty();
}

bool IsTradeStateReached(const std::string& strState)
{
    const CHero* pHero = GetTradeLocalHero();
    if (!pHero)
        return false;
    const STradeState& state = pHero->m_Trade;
    if (strState == "open")
        return GetOpenTradeDialog() && IsTradeInProgress(state);
    if (strState == "offered")
        return GetOpenTradeDialog() && CanAgree(state) && !state.m_bAgreed;
    if (strState == "made")
        return GetOpenTradeDialog() && state.m_bExchangeDone == 1;
    if (strState == "ended")
        return IsDealEnded(state);
    // Done: the deal is made, the screen closed and the goods taken from the offer.
    return strState == "done" && !GetOpenTradeDialog() && state.m_bExchangeDone == 1 && state.m_aOffer.empty();
}

bool IsTriggerDue(STradeTrigger& trigger)
{
    if (!IsTradeStateReached(trigger.strState))
        return false;
    if (trigger.strState != "offered")
        return !trigger.bRun;
    std::vector<int64_t> arrOffers = OffersOf(GetTradeLocalHero()->m_Trade);
    if (trigger.bRun && arrOffers == trigger.arrOffersSeen)
        return false;
    trigger.arrOffersSeen = std::move(arrOffers);
    return true;
}

void WhenCommand(const char* szArguments)
{
    const std::string strArguments = szArguments ? szArguments : "";
    const size_t nBlank = strArguments.find(' ');
    const std::string strState = strArguments.substr(0, nBlank);
    const size_t nLine = nBlank == std::string::npos ? nBlank : strArguments.find_first_not_of(' ', nBlank);
    if (nLine == std::string::npos || (strState != "open" && strState != "offered" && strState != "made" &&
                                       strState != "done" && strState != "ended")) {
        REPORT_ERROR("Trade.When needs a state (open, offered, made, done or ended) and a line, not \"%s\"", szArguments);
        return;
    }
    s_arrTriggers.push_back({strState, strArguments.substr(nLine), {}, false});
}

[[maybe_unused]] const bool s_bTradeConsoleRegistered = [] {
    const SConsoleDecl decls[] = {
        ConsoleCommand("Trade.Invite", InviteCommand, "the local player invites the player with that index to trade"),
        ConsoleCommand("Trade.OfferItem", OfferItemCommand,
                       "one piece of the local hero's first item of that template goes into its trade offer"),
        ConsoleCommand("Trade.OfferGold", OfferGoldCommand, "that much gold goes into the local hero's trade offer"),
        ConsoleCommand("Trade.Agree", AgreeCommand, "the local player agrees to the trade as it stands"),
        ConsoleCommand("Trade.Close", CloseCommand, "closes the trade screen, taking back what is still offered"),
        ConsoleCommand("Trade.When", WhenCommand,
                       "a trade state (open, offered, made, done, ended) and a line: the line runs once that state is reached"),
        ConsoleCommand("Trade.ShowHoldings", ShowHoldingsCommand,
                       "prints how many items of that template and how much gold the local hero holds"),
    };
    return RegisterConsoleDecls(decls);
}();

} // namespace

void RunTradeTriggers()
{
    // A line may queue further lines: the ones reached are marked before any runs.
    std::vector<std::string> arrDue;
    for (STradeTrigger& trigger : s_arrTriggers) {
        if (IsTriggerDue(trigger)) {
            trigger.bRun = true;
            arrDue.push_back(trigger.strLine);
        }
    }
    // Only the lines that wait for offers stay once run.
    std::erase_if(s_arrTriggers, [](const STradeTrigger& trigger) { return trigger.bRun && trigger.strState != "offered"; });
    for (const std::string& strLine : arrDue)
        GetConsole().Execute(strLine.c_str(), false, true);
}
