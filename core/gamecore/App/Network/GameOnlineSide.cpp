/*
 * Carries out what the online connection asks of the game: most methods pass a request on to the
 * interface, the profile or the session code, converting between string views and the engine's
 * string types. The part with state of its own is the list of remote heroes, where a handle is the
 * address of a list entry and each use of a handle looks it up there first. A received summary is
 * decoded into a character record, made into a hero and placed on the current level, so a level
 * must be running before a remote hero can be created.
 */
#include "gamecore/App/Network/GameOnlineSide.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Network/GameChatHost.h"
#include "gamecore/App/Game/GameSession.h"
#include "gamecore/App/Network/NetworkGameLobby.h"
#include "gamecore/App/Network/NetworkMissionSource.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroCharacterRecord.h"
#include "gamecore/Gameplay/Hero/OnlineHeroSummary.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/Interface/Game/ConversationLines.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Interface/Online/ChatText.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/ZNStatsDialogs.h"
#include "gamecore/Interface/Online/ZNUserInfoDialog.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/Interface/Online/OnlineInvitations.h"
#include "gamecore/Interface/Online/OnlineTradeReceiver.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/network/NetworkSessionAddress.h"
#include "gamecore/network/Online/OnlineConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Largest ring of the free-place search around a received hero's position.
constexpr int kArrivalSearch = 320;

// A remote user's hero in the town, behind the handle the connection keeps.
struct SRemoteHero {
    // Empty when the hero could not be made again during an update; users of the entry test it
    // before they touch the hero.
    CRef<CHero> pHero;
    int32_t nUserId = -1;
};

// The entries are held by pointer because their addresses serve as handles: the vector may move
// its elements when it grows or when one is erased, but the entries themselves stay where they
// are.
std::vector<std::unique_ptr<SRemoteHero>>& RemoteHeroes()
{
    static std::vector<std::unique_ptr<SRemoteHero>> s_heroes;
    return s_heroes;
}

// Compares addresses and does not look behind the handle, so a handle whose entry has been erased,
// or a null one, simply gives null.
SRemoteHero* FindRemoteHero(OnlineHeroHandle hHero)
{
    for (const auto& pRemote : RemoteHeroes()) {
        if (pRemote.get() == hHero)
            return pRemote.get();
    }
    return nullptr;
}

// Built from pointer and length, as a view need not end in a zero unit.
CSStringW WideText(std::u16string_view text)
{
    return CSStringW(text.data(), static_cast<int>(text.size()));
}

// Reads a summary the service relayed; false when it is damaged.
bool ReadRemoteSummary(const uint8_t* pRecord, size_t nSize, SHeroCharacterRecord& record)
{
    // The buffer takes its size as an int, so a larger size is refused here before the cast below
    // could turn it negative.
    if (!pRecord || nSize == 0 || nSize > size_t(INT32_MAX))
        return false;
    // The buffer stream takes memory of the engine's own allocator.
    uint8_t* pCopy = static_cast<uint8_t*>(ThreadAlloc(nSize));
    std::memcpy(pCopy, pRecord, nSize);
    int nCopySize = static_cast<int>(nSize);
    int bRead = 0;
    {
        // The inner block ends the archive before the copy it reads from is freed.
        CSArchiveOnStream archive(new CSBuffer(&pCopy, &nCopySize, STREAM_READ));
        bRead = ReadOnlineHeroSummary(record, archive) && archive.IsOk();
    }
    ThreadFree(pCopy);
    return bRead != 0;
}

// A received hero starts with full hit and magic points: the summary carries no state of the moment.
void FillPoints(SHeroCharacterRecord& record)
{
    SUnitStats& stats = record.m_Data.m_Stats;
    // At least 1, so that a summary with a maximum of 0 does not bring in a hero without hit
    // points. Magic points may be 0; only a negative maximum is raised.
    stats.m_nHitPoints = std::max(stats.m_anMaxima[0], 1);
    stats.m_nMagicPoints = std::max(stats.m_anMaxima[4], 0);
}

// (x, y) kept inside the level.
CSPoint3D InsideLevel(const CWorld& level, int32_t nX, int32_t nY)
{
    // One level unit is 256 position units: a width of 64 allows x from 0 to 16383, so 20000
    // becomes 16383 and -5 becomes 0. The outer max keeps the upper bound from falling below 0 for
    // an empty level, which std::clamp does not allow.
    const int32_t nWidth = std::max(level.GetWidth() * 256 - 1, 0);
    const int32_t nHeight = std::max(level.GetHeight() * 256 - 1, 0);
    return {std::clamp(nX, 0, nWidth), std::clamp(nY, 0, nHeight), 0};
}

// Makes the hero of a summary and places it on the current level near (x, y); null when none could be made.
CHero* PlaceRemoteHero(const SHeroCharacterRecord& received, int32_t nUserId, int32_t nX, int32_t nY)
{
    CWorld* pLevel = GetCurrentLevel();
    if (!pLevel)
        return nullptr;
    // The points are filled in on a copy, because the caller's record is const.
    SHeroCharacterRecord record = received;
    FillPoints(record);
    // The hero is made for no player, hence -1; the online user id set below is what ties it to
    // its user.
    CHero* pHero = CreateHeroFromRecord(record, -1);
    if (!pHero)
        return nullptr;
    pHero->m_nOnlineUser = nUserId;
    const CSPoint3D wanted = InsideLevel(*pLevel, nX, nY);
    CSPoint3D place = wanted;
    // When no free place is found within the search range, the hero is put on the wanted spot even
    // if something stands there: an overlapping copy is preferred to a missing one.
    if (!FindFreePlaceNearUnit(*pHero, place, *pLevel, kArrivalSearch, wanted, 0))
        place = wanted;
    const uint8_t anDir[3] = {0, 0, 0};
    pHero->PlaceInLevel(pLevel, place, anDir, 0, 0, 0);
    return pHero;
}

// Takes the hero off the level before letting go of the reference. Releasing alone would not do
// the removal, and the reference keeps the hero alive while it runs. A hero that is on no level,
// or an entry already empty, is accepted.
void TakeFromLevel(SRemoteHero& remote)
{
    if (remote.pHero && remote.pHero->GetLevel())
        remote.pHero->RemoveFromLevel(1);
    remote.pHero.Release();
}

} // namespace

// The leading :: is needed here and in the other methods that share their name with a free
// function; without it the method would call itself without end.
std::u16string CGameOnlineSide::EscapeRichText(std::u16string_view text)
{
    return ::EscapeRichText(text);
}

std::u16string CGameOnlineSide::StripTextTags(std::u16string_view text)
{
    return ::StripTextTags(text);
}

void CGameOnlineSide::ShowScreen(int nScreen, std::u16string_view parameter)
{
    // The version notice has a dialog of its own and must not reach ShowMainMenuDialog.
    if (nScreen == ONLINE_SCREEN_INVALID_VERSION) {
        ShowInvalidGameVersionDialog();
        return;
    }
    // The login name and the town's channel are handed over before the dialog is shown below. For
    // other screens the parameter is not used.
    if (nScreen == ONLINE_SCREEN_LOGIN)
        SetZNLoginDialogName(parameter);
    if (nScreen == ONLINE_SCREEN_SELECT_TOWN)
        SetZNTownDialogChannel(parameter);
    GetUserInterface().ShowMainMenuDialog(nScreen, 0);
}

void CGameOnlineSide::ShowMessageBox(std::u16string_view text)
{
    GetUserInterface().ShowMessageBox(WideText(text), 0);
}

void CGameOnlineSide::ShowChatMessage(std::u16string_view text)
{
    // An open chat dialog gets the text as it came. Without one the line goes to the screen
    // messages, and the smiles are replaced here first, on a copy because the view cannot be
    // changed.
    if (CChatDialog* pChat = GetFrontZNChatDialog()) {
        pChat->AddText(text, true);
        return;
    }
    std::u16string shown(text);
    ReplaceChatSmiles(shown);
    GetUserInterface().AddScreenDisplayMessage(WideText(shown), true);
}

void CGameOnlineSide::ShowUserInfo(const SZNUserInfo& info)
{
    ShowZNUserInfoDialog(info);
}

void CGameOnlineSide::ReportGuildCreation(std::u16string_view result, std::u16string_view name)
{
    if (auto* pLadder = dynamic_cast<CZNGuildsStatsDialog*>(GetFrontDialog()))
        pLadder->ReportGuildCreationResult(result, name);
}

void CGameOnlineSide::AddChatLogLine(std::u16string_view text)
{
    GetChatLog().AddLine(text, GetCurrentSettings().m_nLogNetworkChat != 0);
}

bool CGameOnlineSide::IsModalDialogOpen()
{
    return GetUserInterface().GetTopModalDialogType() != 0;
}

// An online user has no player index: the balloon is found by the name alone.
void CGameOnlineSide::ShowChatBalloon(std::u16string_view user, std::u16string_view text)
{
    FindChatUser(-1, WideText(user), WideText(text));
}

void CGameOnlineSide::BeginChatLogSession(std::u16string_view channel)
{
    GetChatLog().BeginSession(channel);
}

void CGameOnlineSide::PlayMainMenuScene()
{
    GetUserInterface().EnterMainMenu(0);
}

void CGameOnlineSide::EndCurrentGame()
{
    ::EndCurrentGame(0, 0, 0);
}

ZnIdentity CGameOnlineSide::GetGameDataIdentity()
{
    const SGuid guid = ::GetGameDataIdentity();
    ZnIdentity identity{};
    // The identity's bytes as the game data's GUID is stored: its fields little-endian.
    for (int i = 0; i < 4; ++i)
        identity[size_t(i)] = uint8_t(guid.nData1 >> (8 * i));
    // With nData1 0x11223344 the first four bytes are 44 33 22 11. nData2 fills bytes 4 and 5,
    // nData3 bytes 6 and 7, and abData4 follows from byte 8 in its stored order. Shifting keeps
    // this layout independent of the machine's byte order.
    for (int i = 0; i < 2; ++i) {
        identity[size_t(4 + i)] = uint8_t(guid.nData2 >> (8 * i));
        identity[size_t(6 + i)] = uint8_t(guid.nData3 >> (8 * i));
    }
    std::copy(std::begin(guid.abData4), std::end(guid.abData4), identity.begin() + 8);
    return identity;
}

std::u16string CGameOnlineSide::GetProfileLogin()
{
    const CSStringW& strLogin = GetOnlineAccountName();
    return std::u16string(strLogin.GetText(), size_t(strLogin.GetLength()));
}

void CGameOnlineSide::SetMenuMusic(bool bOn)
{
    SetMenuMusicSwitch(bOn);
}

void CGameOnlineSide::ShowHintText(std::u16string_view text)
{
    GetUserInterface().ShowHudHintText(CSStringW(text.data(), int(text.size())));
}

bool CGameOnlineSide::SplitTimedText(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                                     uint32_t& nTime)
{
    return SplitTimedTextParts(text, parts, nTime);
}

std::u16string CGameOnlineSide::GetProfilePassword()
{
    const CSStringW& strPassword = GetOnlinePassword();
    return std::u16string(strPassword.GetText(), size_t(strPassword.GetLength()));
}

void CGameOnlineSide::StoreProfileLogin(std::u16string_view login, std::u16string_view password)
{
    SetProfileOnlineAccount(WideText(login), WideText(password));
}

bool CGameOnlineSide::StoreOnlineCharacters(const uint8_t* pData, int nLength)
{
    // The account's characters come once the service has accepted the login.
    char szAccount[256];
    WideToAnsi(szAccount, int(sizeof(szAccount)), GetOnlineAccountName().GetText());
    std::printf("Quellmoor: logged in to the online service as %s.\n", szAccount);
    std::fflush(stdout);
    // The result tells only whether the characters could be loaded; the login line above is
    // printed in either case.
    return LoadCharacterTableFromBlock(pData, nLength);
}

bool CGameOnlineSide::StartTown(std::string_view level, std::string_view start)
{
    // Without a connection the player name stays empty and the join is still tried.
    const CZNConnection* pConnection = GetOnlineConnection();
    const CSStringW strPlayer = pConnection ? WideText(pConnection->GetLoginName()) : CSStringW();
    // User ids belong to one town: an answer to an invitation made in another would be one nobody asked.
    ClearPendingInvitations();
    // The temporary strings supply the zero terminators and live until the call has returned.
    return JoinNetworkGame(std::string(level).c_str(), std::string(start).c_str(), strPlayer) != 0;
}

// False when there is no local hero or it stands on no level; the three outputs are then left as
// they were.
bool CGameOnlineSide::GetLocalHeroPosition(int32_t& nX, int32_t& nY, int32_t& nAltitude)
{
    const CHero* pHero = GetLocalHero();
    if (!pHero || !pHero->GetLevel())
        return false;
    const CSPoint3D& position = pHero->GetPosition();
    nX = position.x;
    nY = position.y;
    nAltitude = position.z;
    return true;
}

bool CGameOnlineSide::WriteLocalHeroRecord(ZnBytes& record)
{
    CHero* pHero = GetLocalHero();
    if (!pHero)
        return false;
    // The stream allocates the memory and reports it through pData and nSize. Both are read only
    // after the archive is closed and gone, since the buffer may still grow or move while it is
    // being written.
    uint8_t* pData = nullptr;
    int nSize = 0;
    bool bWritten = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        WriteOnlineHeroSummary(*pHero, archive);
        bWritten = archive.IsOk();
        archive.Close();
    }
    // The caller's record is replaced only after a complete write; on failure it keeps its old
    // content. The stream's memory is given back either way.
    if (bWritten)
        record.assign(pData, pData + nSize);
    ThreadFree(pData);
    return bWritten;
}

bool CGameOnlineSide::ExecuteUserCommand(int32_t nUserId, const uint8_t* pCommand, size_t nSize)
{
    return ExecuteOnlineUserCommand(nUserId, pCommand, nSize);
}

// Returns null for a damaged summary, with no current level, or when the record makes no hero; no
// entry is added in these cases. The returned handle stays valid through updates until
// RemoveRemoteHero or the shutdown erases the entry.
OnlineHeroHandle CGameOnlineSide::CreateRemoteHero(const uint8_t* pRecord, size_t nSize, int32_t nUserId, int32_t nX, int32_t nY)
{
    SHeroCharacterRecord record;
    if (!ReadRemoteSummary(pRecord, nSize, record))
        return nullptr;
    CHero* pHero = PlaceRemoteHero(record, nUserId, nX, nY);
    if (!pHero)
        return nullptr;
    auto pRemote = std::make_unique<SRemoteHero>();
    // Attach takes over the reference that came with the new hero, without adding another.
    pRemote->pHero.Attach(pHero);
    pRemote->nUserId = nUserId;
    RemoteHeroes().push_back(std::move(pRemote));
    return RemoteHeroes().back().get();
}

// The summary is decoded before the old hero is touched, so a damaged one leaves the present copy
// standing.
void CGameOnlineSide::UpdateRemoteHero(OnlineHeroHandle hHero, const uint8_t* pRecord, size_t nSize)
{
    SRemoteHero* pRemote = FindRemoteHero(hHero);
    SHeroCharacterRecord record;
    if (!pRemote || !pRemote->pHero || !ReadRemoteSummary(pRecord, nSize, record))
        return;
    // The copy is made again from the new summary where the old one stood.
    const CSPoint3D position = pRemote->pHero->GetPosition();
    // The position was copied out above because the old hero may be gone after this. It leaves the
    // level before the new one is placed, so the two never stand there together and the new one
    // can take the same spot.
    TakeFromLevel(*pRemote);
    // If no hero can be made, the entry stays in the list with an empty reference; the handle is
    // still found, but walks and further updates then do nothing.
    pRemote->pHero.Attach(PlaceRemoteHero(record, pRemote->nUserId, position.x, position.y));
}

// The copy walks through its own action machine, as a hero sent somewhere does: a target set on its
// movement controller alone is never stepped while the hero stands idle.
void CGameOnlineSide::WalkRemoteHero(OnlineHeroHandle hHero, int32_t nX, int32_t nY)
{
    SRemoteHero* pRemote = FindRemoteHero(hHero);
    CHero* pHero = pRemote ? pRemote->pHero.Get() : nullptr;
    // An unknown handle, an empty entry and a hero off the level are all ignored.
    if (pHero && pHero->GetLevel())
        pHero->StartDirectedWalk(nX, nY);
}

void CGameOnlineSide::RemoveRemoteHero(OnlineHeroHandle hHero)
{
    auto& heroes = RemoteHeroes();
    auto it = std::find_if(heroes.begin(), heroes.end(), [hHero](const auto& pRemote) { return pRemote.get() == hHero; });
    if (it == heroes.end())
        return;
    // The hero must leave the level before the entry goes: erasing drops only this list's
    // reference. Afterwards the handle is no longer found, so removing it twice does no harm.
    TakeFromLevel(**it);
    heroes.erase(it);
}

// The pointer is borrowed and changes with each update, since an update makes a new hero. Keep the
// handle and ask again rather than storing the object.
CStoreable* CGameOnlineSide::GetRemoteHeroObject(OnlineHeroHandle hHero) const
{
    const SRemoteHero* pRemote = FindRemoteHero(hHero);
    return pRemote ? pRemote->pHero.Get() : nullptr;
}

int CGameOnlineSide::HostSession(std::string_view level, std::string_view description, std::string_view titleKey,
                                 int32_t nDynamic, int32_t nMinPlayers, int32_t nPointsFlag, int32_t nGuildGame)
{
    SLobbySession session;
    session.m_strLevel = CSStringA(level.data(), int(level.size()));
    session.m_strDescription = CSStringA(description.data(), int(description.size()));
    session.m_strTitleKey = CSStringA(titleKey.data(), int(titleKey.size()));
    session.m_nDynamic = nDynamic;
    session.m_nMinPlayers = nMinPlayers;
    session.m_nPointsFlag = nPointsFlag;
    session.m_nGuildGame = nGuildGame;
    const int nHosted = HostNetworkSession(session);
    // The lobby dialog opens only once the session is hosted; true opens it for the host, false in
    // JoinSession for a guest.
    if (nHosted)
        ShowNetworkGameDialog(true);
    return nHosted;
}

int CGameOnlineSide::JoinSession(uint32_t nHostAddress, std::string_view hostUrl, int32_t bRunning)
{
    const std::string strUrl(hostUrl);
    const int nJoined = JoinNetworkSession(nHostAddress, 0, strUrl.c_str(), bRunning);
    // A game that runs already is entered directly, without gathering in the lobby.
    if (nJoined && !bRunning)
        ShowNetworkGameDialog(false);
    return nJoined;
}

void CGameOnlineSide::EndSession(bool bNotifyOnline)
{
    EndNetworkSession(bNotifyOnline ? 1 : 0);
}

void CGameOnlineSide::SendLobbyPlayerValue(int32_t nValue)
{
    ::SendLobbyPlayerValue(nValue);
}

std::string CGameOnlineSide::GetLocalHostAddress()
{
    return LocalHostUrl(ReadNetworkGamePort());
}

void InstallGameOnlineSide(bool bInstall)
{
    // Static, as the connection goes on using the side after this function returns.
    static CGameOnlineSide s_side;
    SetOnlineGameSide(bInstall ? &s_side : nullptr);
    InstallGameChatHost(bInstall);
    InstallNetworkMissionSource(bInstall);
    InstallNetworkGameLobby(bInstall);
    if (!bInstall) {
        // Clearing the list would only drop the references, so each hero is first taken from its
        // level.
        for (const auto& pRemote : RemoteHeroes())
            TakeFromLevel(*pRemote);
        RemoteHeroes().clear();
    }
}
