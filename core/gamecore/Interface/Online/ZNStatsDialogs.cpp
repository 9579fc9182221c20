/*
 * Shows two ladders that work alike: creation writes a waiting text and sends a request, and a
 * later event call from the connection replaces the text with the ladder. The guild dialog also
 * runs the founding of a guild as a chain of steps across several messages. The button opens the
 * name dialog, ReportGuildCreationResult receives the price and asks the player, the timer picks
 * up the answer, CreateGuild sends the request, and OnMyGuildChanged takes the gold. Between the
 * steps the name and price live in members, first as the pending pair and then as the charged
 * pair.
 */
#include "gamecore/Interface/Online/ZNStatsDialogs.h"

#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

#include <cstdlib>

namespace {

constexpr int SORT_BY_POINTS = 1;

// For sending only: a connection whose socket is closed counts as none, so callers need a single
// null check. The methods that show a ladder already received use GetOnlineConnection directly.
CZNConnection* OpenConnection()
{
    CZNConnection* pConnection = GetOnlineConnection();
    return pConnection && pConnection->IsSocketOpen() ? pConnection : nullptr;
}

// The length is passed along because a string view need not end in a zero character.
CSStringW LadderWide(std::u16string_view text)
{
    return CSStringW(text.data(), int(text.size()));
}

// The answer is not known when this returns. For a question it lands in pAnswer, which
// PickUpAnswers looks at on the timer; plain notices pass null.
void Ask(std::u16string_view text, int nFlags, CMessageBoxAnswer* pAnswer)
{
    ShowMessageBox(LadderWide(text), nFlags, pAnswer, 0);
}

// The price of a guild as the service states it; false when the reply is no number.
bool ParseCost(std::u16string_view reply, int32_t& nCost)
{
    // "250" gives 250, while "250g" fails because parsing stops at the "g". Empty text needs its
    // own test, as there the end pointer already stands on the terminator. Zero is a valid price,
    // and nCost is left untouched on failure.
    const std::string digits(reply.begin(), reply.end());
    char* pEnd = nullptr;
    const long long nValue = std::strtoll(digits.c_str(), &pEnd, 10);
    if (digits.empty() || *pEnd != '\0' || nValue < 0 || nValue > INT32_MAX)
        return false;
    nCost = int32_t(nValue);
    return true;
}

} // namespace

// ---- players ----

int CZNPlayersStatsDialog::GetDialogType()
{
    return DIALOG_KIND_PLAYERS_LADDER;
}

int CZNPlayersStatsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Taken first and kept until the return, so that the dialog outlives a Close made on the way.
    const DialogRef pHeld = HoldDialog(this);
    if (nMessage == DMSG_CREATE) {
        SetFormFieldText(*this, ID_ZN_LADDER_HEADER, FormatPlayersLadderHeader());
        // The waiting text goes in before the request is sent, so it cannot overwrite a reply.
        // Without an open connection no request is made and the text stays.
        SetFormFieldText(*this, ID_ZN_LADDER_TEXT, TranslateOnline("translateZNGettingPlayersLadder"));
        if (CZNConnection* pConnection = OpenConnection())
            pConnection->SendLadderRequest();
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_LADDER_CLOSE) {
        Close();
        return 1;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

// With no connection or no ladder the formatter gets null and a count of 0. The player's own login
// name goes along with the list.
void CZNPlayersStatsDialog::OnPlayersLadder()
{
    CZNConnection* pConnection = GetOnlineConnection();
    int nCount = 0;
    const ZNPlayersLadder* pLadder = pConnection ? pConnection->GetPlayersLadder(nCount) : nullptr;
    SetFormFieldText(*this, ID_ZN_LADDER_TEXT,
        FormatPlayersLadder(pLadder, nCount, pConnection ? pConnection->GetLoginName() : u""));
}

// ---- guilds ----

CZNGuildsStatsDialog::CZNGuildsStatsDialog()
{
    // The member initializer leaves zeros; the stops are marked as unset instead until
    // RequestGuildsLadder parses the real ones.
    m_tabStops.fill(LADDER_TAB_UNSET);
}

int CZNGuildsStatsDialog::GetDialogType()
{
    return DIALOG_KIND_GUILDS_LADDER;
}

int CZNGuildsStatsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        ShowGuildInfo();
        RequestGuildsLadder(SORT_BY_POINTS);
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_ZN_GUILD_BUTTON) {
            PressGuildButton();
            return 1;
        }
        break;
    case DMSG_TIMER:
        PickUpAnswers();
        break;
    case IMSG_LBUTTONDOWN:
        // The position is packed with x in the low 16 bits and y in the high ones. The int16_t
        // casts keep the sign: 0x0014FFFB gives x = -5 and y = 20. The message still goes on to
        // the base class afterwards.
        ClickHeader(int16_t(nLParam & 0xFFFF), int16_t(uint32_t(nLParam) >> 16));
        break;
    default:
        break;
    }
    if (nMessage == DMSG_COMMAND && nWParam == ID_ZN_LADDER_CLOSE) {
        Close();
        return 1;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

// Used for the first ladder and for each new sorting. The index is stored before the request goes
// out because OnGuildsLadder compares replies with it. The tab stops come from the translated
// texts and have to match the header, which is rewritten here too.
void CZNGuildsStatsDialog::RequestGuildsLadder(int nSortIndex)
{
    m_nSortIndex = nSortIndex;
    SetFormFieldText(*this, ID_ZN_LADDER_TEXT, TranslateOnline("translateZNGettingGuildsLadder"));
    if (CZNConnection* pConnection = OpenConnection())
        pConnection->SendGuildsLadderRequest(nSortIndex);
    m_tabStops = ParseLadderTabStops(TranslateOnline("translateZNGuildsLadderHeaderTabulators"));
    SetFormFieldText(*this, ID_ZN_LADDER_HEADER, FormatGuildsLadderHeader(nSortIndex));
}

void CZNGuildsStatsDialog::ClickHeader(int x, int y)
{
    CInterfaceItem* pHeader = GetDlgItem(ID_ZN_LADDER_HEADER);
    if (!pHeader || !pHeader->GetRect().Contains(x, y))
        return;
    const SInterfaceRect rect = pHeader->GetRect();
    const int nColumn = HitLadderColumn(m_tabStops, rect.left, rect.Width(), x);
    // The column is tested first: a negative one, cast to size_t, would index far outside the
    // table. A negative table entry marks a column that cannot be sorted by.
    if (nColumn >= 0 && GUILD_COLUMN_SORT[size_t(nColumn)] >= 0)
        RequestGuildsLadder(GUILD_COLUMN_SORT[size_t(nColumn)]);
}

void CZNGuildsStatsDialog::OnGuildsLadder(int nSortIndex)
{
    // A reply to an earlier sorting may arrive after the player has clicked another column; it is
    // dropped so that the list agrees with the header.
    if (nSortIndex != m_nSortIndex)
        return;
    CZNConnection* pConnection = GetOnlineConnection();
    int nCount = 0;
    const ZNGuildsLadder* pLadder = pConnection ? pConnection->GetGuildsLadder(nSortIndex, nCount) : nullptr;
    SetFormFieldText(*this, ID_ZN_LADDER_TEXT, FormatGuildsLadder(pLadder, nCount, GetOnlineUserGuild()));
}

// Brings the text and the button in line with the current membership. Every refused, declined or
// failed founding ends here too, which removes the "creating" text set by
// OnGuildCreationRequested.
void CZNGuildsStatsDialog::ShowGuildInfo()
{
    const std::u16string guild = GetOnlineUserGuild();
    if (!guild.empty()) {
        SetFormFieldText(*this, ID_ZN_GUILD_INFO, TranslateOnlineFormat("translateZNGuildInfo", {FormatGuildText(guild)}));
        SetFormFieldText(*this, ID_ZN_GUILD_BUTTON, TranslateOnline("translateZNLeaveGuild"));
    } else {
        SetFormFieldText(*this, ID_ZN_GUILD_INFO, TranslateOnline("translateZNNoGuildInfo"));
        SetFormFieldText(*this, ID_ZN_GUILD_BUTTON, TranslateOnline("translateZNCreateGuild"));
    }
    // The membership stays while a session gathers its players.
    if (CSDialogItem* pButton = FindFormControl(*this, ID_ZN_GUILD_BUTTON))
        pButton->EnableWindow(GetNetworkGameDialog() ? 0 : 1);
}

// The guild is read from the online state, not from the argument. Both steps run on any change,
// whether the player joined or left.
void CZNGuildsStatsDialog::OnMyGuildChanged(const std::u16string&)
{
    ChargePendingGuild(GetOnlineUserGuild());
    ShowGuildInfo();
}

void CZNGuildsStatsDialog::PressGuildButton()
{
    const std::u16string guild = GetOnlineUserGuild();
    if (!guild.empty()) {
        // Reset before the question is shown, so that an answer left from an earlier one cannot
        // count for this one.
        m_pLeaveAnswer->Set(MESSAGE_BOX_NO_ANSWER);
        Ask(TranslateOnlineFormat("translateZNLeaveGuildQuestion", {FormatGuildText(guild)}), MB_SET_YES_NO,
            m_pLeaveAnswer.Get());
        return;
    }
    ShowEnterNamePasswdDialog(ZN_NAME_PASSWD_CREATE_GUILD, TranslateOnline("translateZNCreateGuildLabel"), u"", u"", u"");
}

void CZNGuildsStatsDialog::OnGuildCreationRequested(std::u16string_view)
{
    SetFormFieldText(*this, ID_ZN_GUILD_INFO, TranslateOnline("translateZNCreatingGuildInfo"));
}

// The reply is either one of two refusal words or the price as a decimal number. Anything else, or
// the lack of a hero, ends the attempt without a message. The escaped name is for display only;
// the name kept for the request is the raw one.
void CZNGuildsStatsDialog::ReportGuildCreationResult(std::u16string_view reply, std::u16string_view name)
{
    const std::u16string shownName = EscapeRichText(name);
    if (reply == u"invalidGuildName" || reply == u"guildAlreadyExist") {
        Ask(TranslateOnlineFormat(reply == u"invalidGuildName" ? "translateZNErrorInvalidGuildNameInfo_s"
                                                               : "translateZNErrorGuildAlreadyExistInfo_s",
                {shownName}),
            MB_SET_OK, nullptr);
        ShowGuildInfo();
        return;
    }
    int32_t nCost = 0;
    CHero* pHero = GetLocalPlayerHero();
    if (!ParseCost(reply, nCost) || !pHero) {
        ShowGuildInfo();
        return;
    }
    const SFormatArg cost = SFormatArg::Int32(nCost);
    // Gold equal to the price is enough: at a price of 500 a hero with 500 passes and one with 499
    // is refused.
    if (pHero->GetHeroItems().m_nMoney < nCost) {
        Ask(FormatOnlineText(TranslateOnline("translateZNCreateGuildNotEnoughMoneyInfo").c_str(), {cost}), MB_SET_OK, nullptr);
        ShowGuildInfo();
        return;
    }
    // Kept in members because the answer comes with a later timer message, when reply and name are
    // gone.
    m_nCost = nCost;
    m_strPendingName = name;
    m_pCostAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    Ask(FormatOnlineText(TranslateOnline("translateZNCreateGuildCostInfoQuestion").c_str(), {cost}), MB_SET_YES_NO,
        m_pCostAnswer.Get());
}

void CZNGuildsStatsDialog::PickUpAnswers()
{
    const int nLeave = m_pLeaveAnswer->Take();
    if (nLeave == IDYES)
        if (CZNConnection* pConnection = OpenConnection())
            pConnection->SendJoinGuild(u"", 1);
    const int nCost = m_pCostAnswer->Take();
    // There are three outcomes: yes goes on to the request, any other answer restores the guild
    // text, and no answer yet leaves the display alone.
    if (nCost == IDYES)
        CreateGuild();
    else if (nCost != MESSAGE_BOX_NO_ANSWER)
        ShowGuildInfo();
}

// Checks the hero, the gold and the connection again, since each may have changed while the
// question was open.
void CZNGuildsStatsDialog::CreateGuild()
{
    CHero* pHero = GetLocalPlayerHero();
    CZNConnection* pConnection = OpenConnection();
    if (!pHero || pHero->GetHeroItems().m_nMoney < m_nCost || !pConnection) {
        ShowGuildInfo();
        return;
    }
    // The gold is taken when the service confirms the membership, not now.
    m_strChargedName = m_strPendingName;
    // The charged pair is a copy, so a later price reply that overwrites the pending pair does not
    // change what this request will cost. It is set before the send, ready for the membership
    // report.
    m_nChargedCost = m_nCost;
    pConnection->SendJoinGuild(m_strPendingName, 1);
}

// An empty charged name means that nothing is owed; without that test, leaving a guild would match
// it. The name is cleared before the gold is taken, so a second report of the same membership
// charges nothing. With "Wolves" at 500 owed, a report of "Bears" changes nothing, the first
// "Wolves" takes 500 and the next one takes none.
void CZNGuildsStatsDialog::ChargePendingGuild(const std::u16string& guild)
{
    if (m_strChargedName.empty() || guild != m_strChargedName)
        return;
    m_strChargedName.clear();
    CHero* pHero = GetLocalPlayerHero();
    if (!pHero)
        return;
    pHero->GetHeroItems().AddMoney(-int64_t(m_nChargedCost));
    SaveLocalHeroRecord(pHero);
}

CZNPlayersStatsDialog* ShowZNPlayersStatsDialog()
{
    // If opening fails, this reference is the one that frees the dialog. On success the caller
    // gets a plain pointer that owns nothing.
    CRef<CZNPlayersStatsDialog> pDialog(new CZNPlayersStatsDialog);
    if (!OpenIngameDialog(*pDialog, ZN_PLAYERS_STATS_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}

CZNGuildsStatsDialog* ShowZNGuildsStatsDialog()
{
    CRef<CZNGuildsStatsDialog> pDialog(new CZNGuildsStatsDialog);
    if (!OpenIngameDialog(*pDialog, ZN_GUILDS_STATS_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}
