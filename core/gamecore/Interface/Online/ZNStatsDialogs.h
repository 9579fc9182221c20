#pragma once
// The ladders of the online service over the town: the best players, and the best guilds sortable by
// their columns together with the player's own guild membership (leave it, or found one for a price in
// the hero's gold). Both fill their lists when the service's ladder replies arrive. Founding a guild
// charges the gold only once the service has made the player a member of it, so a refused or lost
// request costs nothing. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"
#include "gamecore/Interface/Online/ZNLadderText.h"
#include "gamecore/network/Online/ZNConnectionEventsHandler.h"

#include <string>
#include <string_view>

constexpr int ZN_PLAYERS_STATS_TEMPLATE = 15538;
constexpr int ZN_GUILDS_STATS_TEMPLATE = 15672;
constexpr int ID_ZN_LADDER_HEADER = 1439;
constexpr int ID_ZN_LADDER_TEXT = 1438;
constexpr int ID_ZN_LADDER_CLOSE = 1417;
constexpr int ID_ZN_GUILD_INFO = 1206;
constexpr int ID_ZN_GUILD_BUTTON = 1147;

class CZNPlayersStatsDialog final : public CIngameDialog, public CZNConnectionEventsHandler {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    void OnPlayersLadder() override;
};

class CZNGuildsStatsDialog final : public CIngameDialog, public CZNConnectionEventsHandler, public IGuildCreationListener {
public:
    CZNGuildsStatsDialog();
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    void OnMyGuildChanged(const std::u16string& guild) override;
    void OnGuildsLadder(int nSortIndex) override;
    void OnGuildCreationRequested(std::u16string_view name) override;

    // The service's answer to the creation test of a guild name: refused, or its price in gold.
    void ReportGuildCreationResult(std::u16string_view reply, std::u16string_view name);
    // Acts on the answers of the leave and price questions (the timer message does too).
    void PickUpAnswers();

    int GetSortIndex() const { return m_nSortIndex; }
    int32_t GetCreationCost() const { return m_nCost; }

private:
    void RequestGuildsLadder(int nSortIndex);
    void ShowGuildInfo();
    void PressGuildButton();
    void ClickHeader(int x, int y);
    void CreateGuild();
    void ChargePendingGuild(const std::u16string& guild);

    int m_nSortIndex = 0;
    std::array<int32_t, LADDER_TAB_STOPS> m_tabStops{};
    int32_t m_nCost = 0;
    std::u16string m_strPendingName;
    // The guild asked for and its price: charged when the service reports the membership.
    std::u16string m_strChargedName;
    int32_t m_nChargedCost = 0;
    MessageBoxAnswer m_pLeaveAnswer = NewMessageBoxAnswer();
    MessageBoxAnswer m_pCostAnswer = NewMessageBoxAnswer();
};

CZNPlayersStatsDialog* ShowZNPlayersStatsDialog();
CZNGuildsStatsDialog* ShowZNGuildsStatsDialog();
