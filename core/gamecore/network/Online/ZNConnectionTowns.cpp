// Towns (game channels): joining and leaving, the local hero's record and position sent to the
// service, the other users' heroes made from their records and moved to their reported positions, the
// commands users send one another, and the welcome text of the first town of a run.
#include "ZNConnection.h"

#include "OnlineConnection.h"
#include "OnlineText.h"
#include "ZNText.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkTuning.h"
#include "zarnonet/ZnConstants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Game ticks are counted at 30 a second whatever the current rate.
uint32_t MsToTicks(uint32_t nMs)
{
    // The product is formed in 64 bits, as nMs * 30 can exceed 32 bits. The division rounds down:
    // 500 ms gives 15 ticks, 33 ms gives 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(nMs) * 30 / 1000);
}

// Puts a 32-bit mark in front of the body. HasMagic checks it on arrival, and the receivers then
// skip those four bytes.
ZnBytes MagicBlock(uint32_t nMagic, const ZnBytes& body)
{
    CZnWriter writer;
    writer.U32(nMagic);
    writer.Raw(body.data(), body.size());
    return writer.Bytes();
}

bool HasMagic(const uint8_t* pBlock, int nLength, uint32_t nMagic)
{
    // Once this has passed, nLength - 4 cannot be negative, and the receivers rely on that. A
    // block of exactly four bytes is accepted and has an empty body.
    if (!pBlock || nLength < 4)
        return false;
    CZnReader reader(pBlock, 4);
    return reader.U32() == nMagic;
}

// "%X#%X"; false unless both numbers are there.
bool ParsePosition(const std::string& text, int32_t& nX, int32_t& nY)
{
    // Coordinates travel as unsigned hexadecimal and the casts restore the sign: -1 is written as
    // FFFFFFFF and read back as -1.
    unsigned nReadX = 0, nReadY = 0;
    if (std::sscanf(text.c_str(), "%X#%X", &nReadX, &nReadY) != 2)
        return false;
    nX = static_cast<int32_t>(nReadX);
    nY = static_cast<int32_t>(nReadY);
    return true;
}

std::string PositionText(int32_t nX, int32_t nY)
{
    // The longest text is two numbers of eight digits, the separator and the end mark: 18
    // characters.
    char szText[24];
    std::snprintf(szText, sizeof szText, "%X#%X", static_cast<unsigned>(nX), static_cast<unsigned>(nY));
    return szText;
}

} // namespace

int CZNConnection::FindGameChannelUserById(int32_t nUserId) const
{
    auto it = std::find_if(m_gameChannelUsers.begin(), m_gameChannelUsers.end(),
        [nUserId](const CZNGameChannelUserInfo& user) { return user.nUserId == nUserId; });
    return it == m_gameChannelUsers.end() ? -1 : static_cast<int>(it - m_gameChannelUsers.begin());
}

int CZNConnection::FindGameChannelUserByName(std::u16string_view name) const
{
    auto it = std::find_if(m_gameChannelUsers.begin(), m_gameChannelUsers.end(),
        [name](const CZNGameChannelUserInfo& user) { return user.strName == name; });
    return it == m_gameChannelUsers.end() ? -1 : static_cast<int>(it - m_gameChannelUsers.begin());
}

bool CZNConnection::GetGameChannelUserName(int32_t nUserId, std::u16string& name, bool bWithGuild) const
{
    const int nIndex = FindGameChannelUserById(nUserId);
    if (nIndex < 0)
        return false;
    const CZNGameChannelUserInfo& user = m_gameChannelUsers[static_cast<size_t>(nIndex)];
    IOnlineGameSide& side = GetOnlineGameSide();
    // Name and guild are escaped separately, because the result is used as rich text and only the
    // translated format around the guild may carry markup. When the user is unknown, name keeps
    // its old content.
    name = side.EscapeRichText(user.strName);
    if (bWithGuild && !user.strGuild.empty())
        name += u" " + TranslateOnlineFormat("translateZNUserGuildFormat", {side.EscapeRichText(user.strGuild)});
    return true;
}

void CZNConnection::ClearGameChannelUsers()
{
    // The entries hold the handles of the heroes, so the heroes have to be removed before the list
    // is cleared; afterwards nothing here could reach them.
    for (const CZNGameChannelUserInfo& user : m_gameChannelUsers) {
        if (user.hHero)
            GetOnlineGameSide().RemoveRemoteHero(user.hHero);
    }
    m_gameChannelUsers.clear();
}

// ---- the towns' game channels ----

std::vector<int> CZNConnection::GetGameChannelLevels(std::u16string_view baseName) const
{
    // The results are positions in m_gameChannels, as GetGameChannelLevelInfo expects them, and
    // hold only until that list changes.
    std::vector<int> levels;
    for (size_t i = 0; i < m_gameChannels.size(); ++i)
        if (MatchGameChannelBaseName(m_gameChannels[i].strName, baseName))
            levels.push_back(static_cast<int>(i));
    return levels;
}

bool MatchGameChannelBaseName(std::u16string_view channel, std::u16string_view baseName)
{
    // The base name is the part before '#', or the whole name when there is none: "Haven#2" has
    // the base "Haven". The sizes must agree first, since the comparison covers only that many
    // characters and "Haven" would otherwise match "Haven2".
    std::u16string_view base = channel.substr(0, channel.find(u'#'));
    return base.size() == baseName.size() &&
           WStrNICmp(std::u16string(base).c_str(), std::u16string(baseName).c_str(), static_cast<int>(base.size())) == 0;
}

bool CZNConnection::GetGameChannelLevelInfo(int nIndex, std::u16string& levelText, std::array<int32_t, 4>& values) const
{
    // Cleared before the range check, so a bad index leaves four zeros; levelText is not touched
    // in that case.
    values = {};
    if (nIndex < 0 || nIndex >= static_cast<int>(m_gameChannels.size()))
        return false;
    const CChannelInfo& channel = m_gameChannels[static_cast<size_t>(nIndex)];
    const size_t nHash = channel.strName.find(u'#');
    levelText = nHash == std::u16string::npos ? channel.strName : channel.strName.substr(nHash + 1);
    // Only text behind a '#' can be a translation key: "Haven#translateHard" looks up
    // "translateHard". Other text is shown as it came and is therefore escaped.
    if (nHash != std::u16string::npos && levelText.rfind(u"translate", 0) == 0)
        levelText = TranslateOnlineKey(ZNToAnsi(levelText).c_str());
    else
        levelText = GetOnlineGameSide().EscapeRichText(levelText);
    values = channel.values;
    return true;
}

// ---- joining and leaving ----

int CZNConnection::RequestJoinGameChannel(std::string_view level, int bJoinPending, std::u16string_view channel,
    std::string_view start)
{
    if (!IsSocketOpen()) {
        EndOnlineSession(nullptr);
        return 0;
    }
    // The request is remembered before it is sent, because OnRequestJoinGameChannel starts the
    // town from the stored level and start point when the answer comes.
    m_bJoinPending = bJoinPending;
    m_strGameChannelName = channel;
    m_strGameChannelLevel = level;
    m_strGameChannelStart = start;
    SendRequestJoinGameChannel(channel);
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_JOINING_TOWN, {});
    return 1;
}

int CZNConnection::CancelJoinGameChannel()
{
    if (!IsSocketOpen()) {
        EndOnlineSession(nullptr);
        return 0;
    }
    // The flag has to be read before it is reset below: a join requested with it set goes back to
    // the main menu scene first.
    if (m_bJoinPending)
        GetOnlineGameSide().PlayMainMenuScene();
    m_bJoinPending = 0;
    m_strGameChannelName.clear();
    m_strGameChannelLevel.clear();
    m_strGameChannelStart.clear();
    LeaveGameChannel({});
    return 1;
}

// Ends the session, empties the town's lists, tells the service and returns to the town selection.
// The remembered town name, level and start stay set; CancelJoinGameChannel clears them itself.
// The parameter is handed to the selection screen, which gets the town's name after a refusal.
int CZNConnection::LeaveGameChannel(std::u16string_view parameter)
{
    if (!IsSocketOpen()) {
        EndOnlineSession(nullptr);
        return 0;
    }
    GetOnlineGameSide().EndSession(false);
    m_welcomeParts.clear();
    m_nWelcomeStart = 0;
    m_nWelcomePart = -1;
    // Indices from GetGameChannelLevels are void from here on; the list fills again through
    // OnGameChannelAdded.
    m_gameChannels.clear();
    ClearGameChannelUsers();
    m_chatUsers.clear();
    SendLeaveGameChannel();
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_SELECT_TOWN, parameter);
    return 1;
}

int CZNConnection::OnRequestJoinGameChannel(const std::u16string& channel, uint32_t nGranted)
{
    IOnlineGameSide& side = GetOnlineGameSide();
    if (nGranted == 0) {
        if (m_bJoinPending)
            side.PlayMainMenuScene();
        const std::u16string name = m_strGameChannelName;
        return LeaveGameChannel(name);
    }
    // A grant that names no town is dropped, but never from under a modal dialog the player answers.
    if (m_strGameChannelName.empty() || channel.empty())
        return side.IsModalDialogOpen() ? 1 : LeaveGameChannel({});
    // The town replaces the menu and its waiting screen.
    side.ShowScreen(ONLINE_SCREEN_NONE, {});
    m_strGameChannelName = channel;
    // A town that cannot be started counts as left: the player returns to the town selection, and
    // no join message is sent.
    if (!side.StartTown(m_strGameChannelLevel, m_strGameChannelStart)) {
        LeaveGameChannel({});
        return 0;
    }
    // StartTown has run since the request, so the socket is tested again. The hero's record goes
    // out ahead of the join message.
    if (IsSocketOpen())
        UploadHeroData();
    // The position at the join becomes the base for ReportHeroPosition, so standing still sends
    // nothing more. The tick is reset so that a report made in an earlier town does not delay the
    // first one here.
    m_nLastReportTick = 0;
    m_lastReportedPosition = {};
    side.GetLocalHeroPosition(m_lastReportedPosition[0], m_lastReportedPosition[1], m_lastReportedPosition[2]);
    SendJoinGameChannel(m_strGameChannelName, FormatHeroPosition());
    SNetworkSettings& settings = GetNetworkSettings();
    if (settings.m_bShowChannelWelcome && !GetServerMessage().empty()) {
        // Cleared at once, so the next town entered does not show the text again.
        settings.m_bShowChannelWelcome = 0;
        std::u16string text = GetServerMessage();
        uint32_t nTime = static_cast<uint32_t>(settings.m_nChannelWelcomeShowTime);
        // A text that cannot be split is shown as one part for the configured time.
        if (!side.SplitTimedText(text, m_welcomeParts, nTime))
            m_welcomeParts.assign(1, {text, nTime});
        // The service's text is cut at its markers first; no other markup of it reaches the screen.
        for (auto& part : m_welcomeParts)
            part.first = side.EscapeRichText(part.first);
        // Start 0 with part -1 means that nothing has been shown yet; UpdateWelcomeText begins
        // with the first part on the next tick in town.
        m_nWelcomeStart = 0;
        m_nWelcomePart = -1;
    }
    return 1;
}

int CZNConnection::OnGameChannelJoined(const std::u16string&)
{
    // Everything tied to the former town or lobby goes before any listener is called, so they find
    // the lists empty. The current chat channel is reset too, as its index would point into a list
    // that is gone. The town list m_gameChannels stays.
    ClearGameChannelUsers();
    m_chatUsers.clear();
    m_chatChannels.clear();
    m_games.clear();
    m_nCurrentChatChannel = ZN_CHAT_CHANNEL_NONE;
    m_strPendingChatChannel.clear();
    Notify([](CZNConnectionEventsHandler& listener) { listener.OnGameChannelJoined(); });
    Notify([](CZNConnectionEventsHandler& listener) { listener.OnChannelJoined(); });
    Notify([](CZNConnectionEventsHandler& listener) { listener.OnGameListCleared(); });
    return 1;
}

// ---- the local hero ----

std::string CZNConnection::FormatHeroPosition()
{
    int32_t nX = 0, nY = 0, nAltitude = 0;
    GetOnlineGameSide().GetLocalHeroPosition(nX, nY, nAltitude);
    return PositionText(nX, nY);
}

int CZNConnection::UploadHeroData()
{
    ZnBytes record;
    if (!GetOnlineGameSide().WriteLocalHeroRecord(record))
        return 0;
    ZnBytes block = MagicBlock(kZnHeroDataMagic, record);
    // A record equal to the last one sent is not sent again but still counts as success. The
    // result is 0 only when no record could be written.
    if (block == m_lastHeroData)
        return 1;
    m_lastHeroData = std::move(block);
    // The time comes from the last Tick call, since uploads also start outside of it, as when a
    // town is joined.
    m_nLastHeroUploadTick = m_nTick;
    m_bHeroUploadPending = false;
    SendSetUserHeroData(m_lastHeroData);
    return 1;
}

// Only marks the change. CheckPendingHeroUpload sends the record later, so several changes within
// one interval cost a single upload.
void CZNConnection::MarkHeroChanged()
{
    if (IsSocketOpen() && InTown())
        m_bHeroUploadPending = true;
}

void CZNConnection::Tick(uint32_t nGameTick)
{
    // Stored before the checks, so that UploadHeroData has a current time even when the rest of
    // the tick is skipped.
    m_nTick = nGameTick;
    int32_t nX = 0, nY = 0, nAltitude = 0;
    // The coordinates are not used here; the call only tells whether there is a local hero.
    if (!IsSocketOpen() || !InTown() || !GetOnlineGameSide().GetLocalHeroPosition(nX, nY, nAltitude))
        return;
    UpdateWelcomeText();
    ReportHeroPosition(nGameTick);
    CheckPendingHeroUpload(nGameTick);
}

void CZNConnection::ReportHeroPosition(uint32_t nGameTick)
{
    // The unsigned difference stays right when the tick counter wraps around.
    if (nGameTick - m_nLastReportTick < MsToTicks(GetPositionInterval()))
        return;
    int32_t nX = 0, nY = 0, nAltitude = 0;
    GetOnlineGameSide().GetLocalHeroPosition(nX, nY, nAltitude);
    // Widened to 64 bits because the difference of two 32-bit coordinates may not fit in 32 bits.
    const int64_t nDx = std::llabs(static_cast<int64_t>(nX) - m_lastReportedPosition[0]);
    const int64_t nDy = std::llabs(static_cast<int64_t>(nY) - m_lastReportedPosition[1]);
    // Estimates the distance without a square root as the longer side plus half the shorter: 30 by
    // 40 gives 55, where the exact value is 50. After too short a move the report tick stays as it
    // was, so the next tick tests again.
    if (std::max(nDx, nDy) + std::min(nDx, nDy) / 2 < GetNetworkSettings().m_nHeroReportDistance)
        return;
    m_lastReportedPosition = {nX, nY, nAltitude};
    m_nLastReportTick = nGameTick;
    SendHeroPosition(PositionText(nX, nY));
}

void CZNConnection::CheckPendingHeroUpload(uint32_t nGameTick)
{
    if (!m_bHeroUploadPending || nGameTick - m_nLastHeroUploadTick < MsToTicks(static_cast<uint32_t>(GetNetworkSettings().m_nHeroUploadIntervalMs)))
        return;
    // Cleared here because UploadHeroData returns early for an unchanged record and leaves the
    // flag set; the record would then be built again on each tick.
    m_bHeroUploadPending = false;
    if (IsSocketOpen())
        UploadHeroData();
}

void CZNConnection::UpdateWelcomeText()
{
    if (m_welcomeParts.empty())
        return;
    // A start time of 0 means not started, so a clock reading of 0 is raised to 1.
    const uint32_t nNow = std::max<uint32_t>(Now(), 1);
    const bool bNoPart = m_nWelcomePart < 0 || m_nWelcomePart >= static_cast<int>(m_welcomeParts.size());
    // The start is set once for the whole text, so the times of the parts count from there and not
    // from the part before. Parts with 3000 and 5000 show the first until 3000 and the second
    // until 5000.
    if (!bNoPart && nNow - m_nWelcomeStart <= m_welcomeParts[static_cast<size_t>(m_nWelcomePart)].second)
        return;
    if (m_nWelcomeStart == 0)
        m_nWelcomeStart = nNow;
    ++m_nWelcomePart;
    if (m_nWelcomePart < static_cast<int>(m_welcomeParts.size())) {
        GetOnlineGameSide().ShowHintText(m_welcomeParts[static_cast<size_t>(m_nWelcomePart)].first);
        return;
    }
    // Past the last part the state returns to its idle values, and an empty text replaces the hint
    // on screen.
    m_welcomeParts.clear();
    m_nWelcomeStart = 0;
    m_nWelcomePart = -1;
    GetOnlineGameSide().ShowHintText({});
}

// ---- other users ----

int CZNConnection::OnGameChannelUserData(const std::u16string& user, const std::u16string& guild, int32_t n3, int32_t n4,
    int32_t, const ZnIdentity& id, const std::string& position, const uint8_t* pBlock, int nLength)
{
    int32_t nX = 0, nY = 0;
    // Refuses a user whose data identity differs from the local one, and a position without both
    // numbers.
    if (!InTown() || id != GetDataIdentity() || !ParsePosition(position, nX, nY))
        return 0;
    if (!HasMagic(pBlock, nLength, kZnHeroDataMagic))
        return 0;
    const uint8_t* pRecord = pBlock + 4;
    const size_t nRecord = static_cast<size_t>(nLength - 4);
    IOnlineGameSide& side = GetOnlineGameSide();
    // For a user already listed, a new record only refreshes the hero. The position in it is
    // ignored, as movement comes through OnHeroPositions.
    if (const int nIndex = FindGameChannelUserById(n4); nIndex >= 0) {
        if (OnlineHeroHandle hHero = m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero)
            side.UpdateRemoteHero(hHero, pRecord, nRecord);
        return 1;
    }
    OnlineHeroHandle hHero = side.CreateRemoteHero(pRecord, nRecord, n4, nX, nY);
    // Without a hero the user is not listed, so the next record for the same id tries to create
    // one again.
    if (!hHero)
        return 0;
    m_gameChannelUsers.push_back({user, guild, n3, n4, hHero});
    return 1;
}

int CZNConnection::OnGameChannelUserRemoved(const std::u16string& user)
{
    const int nIndex = FindGameChannelUserByName(user);
    if (nIndex < 0)
        return 0;
    // The hero goes first, while the entry still holds its handle.
    if (OnlineHeroHandle hHero = m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero)
        GetOnlineGameSide().RemoveRemoteHero(hHero);
    m_gameChannelUsers.erase(m_gameChannelUsers.begin() + nIndex);
    return 1;
}

int CZNConnection::OnHeroPositions(const std::string& text)
{
    if (!InTown())
        return 0;
    const char* p = text.c_str();
    unsigned nId = 0, nX = 0, nY = 0;
    // Reads groups of id, x and y in hexadecimal, separated by spaces, until one does not parse.
    // "1A#64#C8 1B#0#0" walks the hero of user 26 to 100, 200 and that of user 27 to 0, 0.
    while (std::sscanf(p, "%X#%X#%X", &nId, &nX, &nY) == 3) {
        const int nIndex = FindGameChannelUserById(static_cast<int32_t>(nId));
        // An id not listed here is passed over and the groups behind it still count.
        if (nIndex >= 0 && m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero)
            GetOnlineGameSide().WalkRemoteHero(m_gameChannelUsers[static_cast<size_t>(nIndex)].hHero,
                static_cast<int32_t>(nX), static_cast<int32_t>(nY));
        p = std::strchr(p, ' ');
        if (!p)
            break;
        // Skips a run of spaces. If the text ends in spaces, p stops at its end, the next read
        // finds no numbers and the loop finishes.
        p += std::strspn(p, " ");
    }
    return 1;
}

// ---- commands between users ----

int CZNConnection::SendCommandToUser(const ZnBytes& command, int32_t nUserId)
{
    // The game addresses users by id but the service by name, so the id is translated here;
    // OnGameCommand does the reverse for the sender.
    const int nIndex = FindGameChannelUserById(nUserId);
    if (command.empty() || nIndex < 0)
        return 0;
    return SendGameCommandToUser(m_gameChannelUsers[static_cast<size_t>(nIndex)].strName,
        MagicBlock(kZnGameCommandMagic, command));
}

int CZNConnection::OnGameCommand(const std::u16string& user, const uint8_t* pBlock, int nLength)
{
    // A command counts only in a town, from a user listed there and with the right mark in front.
    // The game side receives the body without that mark.
    const int nIndex = FindGameChannelUserByName(user);
    if (!InTown() || nIndex < 0 || !HasMagic(pBlock, nLength, kZnGameCommandMagic))
        return 0;
    GetOnlineGameSide().ExecuteUserCommand(m_gameChannelUsers[static_cast<size_t>(nIndex)].nUserId, pBlock + 4,
        static_cast<size_t>(nLength - 4));
    return 1;
}
