#include "gamecore/Interface/Online/SetupZNGameDialog.h"

#include "enginecore/Misc/SeamSlot.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/Online/OnlineText.h"

#include <algorithm>

namespace {

constexpr int MAX_NAME_NUMBER = 10;

class CNoMissionSource final : public INetworkMissionSource {
public:
    std::vector<SNetworkMission> LoadMissions() override { return {}; }
    std::vector<SMissionTown> LoadMissionTowns(const std::string&) override { return {}; }
    std::u16string GetNetworkPlayerName() override { return {}; }
};

CNoMissionSource& NoMissionSource()
{
    static CNoMissionSource s_none;
    return s_none;
}

INetworkMissionSource*& MissionSource()
{
    static INetworkMissionSource* s_pSource = &NoMissionSource();
    return s_pSource;
}

const std::vector<std::shared_ptr<CZNGameInfo>>& Games()
{
    static const std::vector<std::shared_ptr<CZNGameInfo>> s_none;
    CZNConnection* pConnection = GetOnlineConnection();
    return pConnection ? pConnection->GetGames() : s_none;
}

std::u16string KeyText(const std::string& key)
{
    return TranslateOnlineKey(key.c_str());
}

std::string FirstWord(std::string_view text)
{
    return std::string(text.substr(0, text.find(' ')));
}

CSListBox* SetupList(CSDialog& dialog, int nId)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(nId));
}

CSStringW SetupWide(std::u16string_view text)
{
    return CSStringW(text.data(), int(text.size()));
}

void ShowControl(CSDialog& dialog, int nId, bool bShow)
{
    if (CSDialogItem* pControl = FindFormControl(dialog, nId))
        pControl->ShowWindow(bShow ? 1 : 0);
}

void EnableControl(CSDialog& dialog, int nId, bool bEnable)
{
    if (CSDialogItem* pControl = FindFormControl(dialog, nId))
        pControl->EnableWindow(bEnable ? 1 : 0);
}

bool IsEnabled(CSDialog& dialog, int nId)
{
    CSDialogItem* pControl = FindFormControl(dialog, nId);
    return pControl && !(pControl->GetStateWord() & CTRL_DISABLED);
}

bool SameTextNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && WStrNICmp(std::u16string(a).c_str(), std::u16string(b).c_str(), int(a.size())) == 0;
}

void SetLimit(CSDialog& dialog, int nId)
{
    if (auto* pEdit = dynamic_cast<CSEdit*>(dialog.GetDlgItem(nId)))
        pEdit->SetMaxLength(ZN_GAME_TEXT_LIMIT);
}

} // namespace

INetworkMissionSource& GetNetworkMissionSource()
{
    return *MissionSource();
}

INetworkMissionSource* SetNetworkMissionSource(INetworkMissionSource* pSource)
{
    return ExchangeSeam(MissionSource(), pSource, &NoMissionSource());
}

std::string BuildGameDescriptionText(std::string_view missionId, std::string_view townId, bool bGuild)
{
    return std::string(missionId) + " " + std::string(townId.empty() ? "null" : townId) + (bGuild ? " 1" : " 0") + " 1";
}

std::u16string GetGameModeName(std::string_view description)
{
    const size_t nBlank = description.find(' ');
    if (description.empty() || nBlank == std::string_view::npos)
        return {};
    std::string_view rest = description.substr(nBlank + 1);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string townId = FirstWord(rest);
    for (const SMissionTown& town : GetNetworkMissionSource().LoadMissionTowns(std::string(description.substr(0, nBlank))))
        if (SameTextNoCase(std::u16string(town.strId.begin(), town.strId.end()), std::u16string(townId.begin(), townId.end())))
            return KeyText(town.strNameKey);
    return {};
}

int CSetupZNGameDialog::GetDialogType()
{
    return DIALOG_KIND_ZN_GAME_SETUP;
}

int CSetupZNGameDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        Initialise();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_ZN_SETUP_CLOSE) {
            Close();
            return 1;
        }
        if (nWParam == ID_ZN_CREATE_GAME) {
            CreateGame();
            return 1;
        }
        if (nWParam == ID_ZN_JOIN_GAME) {
            JoinSelectedGame();
            return 1;
        }
        break;
    case DMSG_LIST_SELECT:
        if (nWParam == ID_ZN_MISSIONS)
            SelectMission();
        if (nWParam == ID_ZN_GAMES)
            SetFormFieldText(*this, ID_ZN_GAME_INFO, GameInfoText(GetSelectedListLine(SetupList(*this, ID_ZN_GAMES))));
        break;
    case IMSG_LBUTTONDBLCLK:
        if (nWParam == ID_ZN_GAMES) {
            JoinSelectedGame();
            return 1;
        }
        if (nWParam == ID_ZN_MISSIONS) {
            CreateGame();
            return 1;
        }
        break;
    case IMSG_KEYDOWN:
        if (HandleGameKey())
            return 1;
        break;
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

bool CSetupZNGameDialog::HandleGameKey()
{
    IChatHost& host = GetChatHost();
    const int nKey = InterfaceRoot().nCurrentKeyCode;
    if (host.IsKeyBoundTo(nKey, KEY_ACTION_ONLINE_GAME_LIST)) {
        Close();
        return true;
    }
    if (host.IsKeyBoundTo(nKey, KEY_ACTION_TOGGLE_CHAT)) {
        Close();
        ToggleNetworkPlayersDialog();
        return true;
    }
    return false;
}

void CSetupZNGameDialog::Initialise()
{
    m_missions = GetNetworkMissionSource().LoadMissions();
    if (CSListBox* pMissions = SetupList(*this, ID_ZN_MISSIONS)) {
        pMissions->ResetContent();
        for (const SNetworkMission& mission : m_missions)
            pMissions->InsertLine(pMissions->GetCount(),
                SetupWide(TranslateOnlineFormat(mission.bAvailable ? "translateCreateNetworkMissionAvailableFormat"
                                                                   : "translateCreateNetworkMissionNotAvailableFormat",
                    {KeyText(mission.strTitleKey)})));
        if (pMissions->GetCount() > 0)
            pMissions->SetCurSel(0, 1);
    }
    SetFormFieldText(*this, ID_ZN_NEW_GAME_NAME, DefaultGameName());
    SetLimit(*this, ID_ZN_NEW_GAME_NAME);
    SetLimit(*this, ID_ZN_NEW_GAME_PASSWORD);
    SetLimit(*this, ID_ZN_JOIN_PASSWORD);
    SelectMission();
    OnGameListCleared();
    for (size_t i = 0; i < Games().size(); ++i)
        OnGameAdded(Games()[i]->strName, int(i));
}

std::u16string CSetupZNGameDialog::DefaultGameName() const
{
    const std::u16string player = GetNetworkMissionSource().GetNetworkPlayerName();
    std::u16string name = TranslateOnlineFormat("translateZNNewGameFormat", {player});
    auto taken = [](const std::u16string& candidate) {
        return std::any_of(Games().begin(), Games().end(),
            [&](const std::shared_ptr<CZNGameInfo>& pGame) { return SameTextNoCase(pGame->strName, candidate); });
    };
    for (int n = 2; n <= MAX_NAME_NUMBER && taken(name); ++n) {
        const std::u16string number = FormatOnlineText(u"%d", {SFormatArg::Int32(n)});
        name = TranslateOnlineFormat("translateZNNewGameNumFormat", {player, number});
    }
    return name;
}

void CSetupZNGameDialog::SelectMission()
{
    const int nLine = GetSelectedListLine(SetupList(*this, ID_ZN_MISSIONS));
    const SNetworkMission* pMission = nLine >= 0 && nLine < int(m_missions.size()) ? &m_missions[size_t(nLine)] : nullptr;
    if (pMission && !pMission->bDynamic) {
        if (m_nRememberedDynamic < 0)
            m_nRememberedDynamic = IsChecked(*this, ID_ZN_NEW_GAME_DYNAMIC) ? 1 : 0;
        SetChecked(*this, ID_ZN_NEW_GAME_DYNAMIC, false);
        EnableControl(*this, ID_ZN_NEW_GAME_DYNAMIC, false);
        ShowControl(*this, ID_ZN_NEW_GAME_DYNAMIC, false);
    } else {
        if (m_nRememberedDynamic >= 0)
            SetChecked(*this, ID_ZN_NEW_GAME_DYNAMIC, m_nRememberedDynamic != 0);
        m_nRememberedDynamic = -1;
        EnableControl(*this, ID_ZN_NEW_GAME_DYNAMIC, true);
        ShowControl(*this, ID_ZN_NEW_GAME_DYNAMIC, true);
    }
    m_nMission = pMission ? nLine : -1;
    if (pMission && pMission->bGuild) {
        SetChecked(*this, ID_ZN_NEW_GAME_GUILD, m_nRememberedGuild > 0);
        m_nRememberedGuild = -1;
        EnableControl(*this, ID_ZN_NEW_GAME_GUILD, !GetOnlineUserGuild().empty());
        ShowControl(*this, ID_ZN_NEW_GAME_GUILD, true);
    } else {
        if (m_nRememberedGuild < 0 && IsEnabled(*this, ID_ZN_NEW_GAME_GUILD))
            m_nRememberedGuild = IsChecked(*this, ID_ZN_NEW_GAME_GUILD) ? 1 : 0;
        SetChecked(*this, ID_ZN_NEW_GAME_GUILD, false);
        EnableControl(*this, ID_ZN_NEW_GAME_GUILD, false);
        ShowControl(*this, ID_ZN_NEW_GAME_GUILD, false);
    }
    FillStartTowns(pMission);
}

void CSetupZNGameDialog::FillStartTowns(const SNetworkMission* pMission)
{
    m_towns = pMission ? GetNetworkMissionSource().LoadMissionTowns(pMission->strId) : std::vector<SMissionTown>();
    CSListBox* pTowns = SetupList(*this, ID_ZN_START_TOWNS);
    if (m_towns.empty()) {
        ShowControl(*this, ID_ZN_START_TOWNS_LABEL, false);
        ShowControl(*this, ID_ZN_START_TOWNS, false);
        if (pTowns)
            pTowns->ResetContent();
        return;
    }
    ShowControl(*this, ID_ZN_START_TOWNS_LABEL, true);
    if (!pTowns)
        return;
    const int nSelected = GetSelectedListLine(pTowns);
    const std::u16string remembered = nSelected >= 0 ? std::u16string(pTowns->GetLineText(nSelected).GetView()) : u"";
    pTowns->ResetContent();
    int nSelect = 0;
    for (const SMissionTown& town : m_towns) {
        const std::u16string line = KeyText(town.strNameKey);
        if (!remembered.empty() && SameTextNoCase(line, remembered))
            nSelect = pTowns->GetCount();
        pTowns->InsertLine(pTowns->GetCount(), SetupWide(line));
    }
    pTowns->SetCurSel(nSelect, 1);
    ShowControl(*this, ID_ZN_START_TOWNS, true);
}

CSetupZNGameDialog::SGameEntry CSetupZNGameDialog::EntryFor(const CZNGameInfo& game) const
{
    const std::string missionId = FirstWord(game.strParams1);
    for (const SNetworkMission& mission : m_missions)
        if (mission.strId == missionId)
            return {mission.bAvailable, mission.bPoints, int(game.nValue1)};
    return {};
}

bool CSetupZNGameDialog::IsGameJoinable(int nGame) const
{
    const auto& games = Games();
    if (nGame < 0 || nGame >= int(games.size()) || nGame >= int(m_games.size()) || !m_games[size_t(nGame)].bAvailable)
        return false;
    if (!m_games[size_t(nGame)].bGuild)
        return true;
    const std::u16string own = GetOnlineUserGuild();
    if (own.empty())
        return false;
    std::vector<std::u16string> guilds;
    for (const CZNGameUserInfo& user : games[size_t(nGame)]->users) {
        if (!user.strGuild.empty() && std::find(guilds.begin(), guilds.end(), user.strGuild) == guilds.end())
            guilds.push_back(user.strGuild);
        if (guilds.size() == 2)
            break;
    }
    return guilds.size() < 2 || own == guilds[0] || own == guilds[1];
}

std::u16string CSetupZNGameDialog::GameLine(int nGame) const
{
    const CZNGameInfo& game = *Games()[size_t(nGame)];
    const char* szKey = !IsGameJoinable(nGame) ? "translateJoinNetworkMissionNotAvailableFormat"
                        : game.nStatus != 0    ? "translateJoinNetworkMissionDynConnFormat"
                                               : "translateJoinNetworkMissionAvailableFormat";
    const std::u16string name = EscapeRichText(game.strName);
    const std::u16string title = KeyText(game.strParams2);
    const std::u16string users = FormatOnlineText(u"%d", {SFormatArg::Int32(int32_t(game.users.size()))});
    const std::u16string value3 = FormatOnlineText(u"%d", {SFormatArg::Int32(int32_t(game.nValue3))});
    return TranslateOnlineFormat(szKey, {name, title, users, value3});
}

void CSetupZNGameDialog::OnGameAdded(const std::u16string&, int nIndex)
{
    CSListBox* pList = SetupList(*this, ID_ZN_GAMES);
    if (nIndex < 0 || nIndex >= int(Games().size()) || nIndex > int(m_games.size()))
        return;
    m_games.insert(m_games.begin() + nIndex, EntryFor(*Games()[size_t(nIndex)]));
    if (pList)
        pList->InsertLine(std::min(nIndex, pList->GetCount()), SetupWide(GameLine(nIndex)));
}

void CSetupZNGameDialog::OnGameRemoved(const std::u16string&, int nIndex)
{
    CSListBox* pList = SetupList(*this, ID_ZN_GAMES);
    if (!pList || nIndex < 0 || nIndex >= pList->GetCount() || nIndex >= int(m_games.size()))
        return;
    m_games.erase(m_games.begin() + nIndex);
    pList->DeleteLine(nIndex);
}

void CSetupZNGameDialog::OnGameParams(const std::u16string& name, int nIndex)
{
    if (nIndex >= 0 && nIndex < int(Games().size()) && nIndex < int(m_games.size()))
        m_games[size_t(nIndex)] = EntryFor(*Games()[size_t(nIndex)]);
    OnGameStatus(name, nIndex);
}

void CSetupZNGameDialog::OnGameListCleared()
{
    if (CSListBox* pList = SetupList(*this, ID_ZN_GAMES))
        pList->ResetContent();
    m_games.clear();
}

void CSetupZNGameDialog::RebuildGameLine(int nGame)
{
    CSListBox* pList = SetupList(*this, ID_ZN_GAMES);
    if (!pList || nGame < 0 || nGame >= pList->GetCount() || nGame >= int(Games().size()) || nGame >= int(m_games.size()))
        return;
    const bool bSelected = GetSelectedListLine(pList) == nGame;
    pList->DeleteLine(nGame);
    pList->InsertLine(nGame, SetupWide(GameLine(nGame)));
    if (bSelected)
        pList->SetCurSel(nGame, 0);
}

std::u16string CSetupZNGameDialog::GameInfoText(int nGame) const
{
    if (nGame < 0 || nGame >= int(Games().size()) || nGame >= int(m_games.size()))
        return {};
    const CZNGameInfo& game = *Games()[size_t(nGame)];
    std::vector<std::u16string> lines;
    if (const std::u16string mode = GetGameModeName(game.strParams1); !mode.empty())
        lines.push_back(TranslateOnlineFormat("translateNetworkSessionGameModeFormat", {mode}));
    if (game.nValue1)
        lines.push_back(TranslateOnline("translateNetworkSessionGuildsGame"));
    const SGameEntry& entry = m_games[size_t(nGame)];
    for (const CZNGameUserInfo& user : game.users) {
        const std::u16string name = EscapeRichText(user.strName);
        const std::u16string guild =
            user.strGuild.empty() ? u"" : TranslateOnlineFormat("translateZNUserGuildFormat", {EscapeRichText(user.strGuild)});
        if (!entry.bPoints) {
            lines.push_back(TranslateOnlineFormat("translateZNPlayersListPlayerGuildFormat", {name, guild}));
            continue;
        }
        const uint32_t nPoints = entry.bGuild ? (user.strGuild.empty() ? 0 : user.nValue2) : user.nValue1;
        const std::u16string points = FormatOnlineText(u"%d", {SFormatArg::Int32(int32_t(nPoints))});
        lines.push_back(TranslateOnlineFormat("translateZNPlayersListPlayerGuildPointsFormat", {name, guild, points}));
    }
    std::u16string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? u"\n" : u"") + lines[i];
    return text;
}

void CSetupZNGameDialog::CreateGame()
{
    if (m_nMission < 0 || m_nMission >= int(m_missions.size()) || !m_missions[size_t(m_nMission)].bAvailable)
        return;
    const SNetworkMission mission = m_missions[size_t(m_nMission)];
    std::u16string name = GetFormFieldText(*this, ID_ZN_NEW_GAME_NAME);
    if (name.empty())
        name = DefaultGameName();
    const std::u16string password = GetFormFieldText(*this, ID_ZN_NEW_GAME_PASSWORD);
    const int nTown = GetSelectedListLine(SetupList(*this, ID_ZN_START_TOWNS));
    const std::string town = nTown >= 0 && nTown < int(m_towns.size()) ? m_towns[size_t(nTown)].strId : "null";
    const int bDynamic = IsChecked(*this, ID_ZN_NEW_GAME_DYNAMIC) && mission.bDynamic ? 1 : 0;
    const int bGuild = IsChecked(*this, ID_ZN_NEW_GAME_GUILD) && mission.bGuild ? 1 : 0;
    const std::string description = BuildGameDescriptionText(mission.strId, town, bGuild != 0);
    Close();
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->RequestCreateGame(name, password, mission.strLevel, description, mission.strTitleKey, bDynamic,
            mission.nMinPlayers, mission.bPoints, bGuild);
}

void CSetupZNGameDialog::JoinSelectedGame()
{
    const int nGame = GetSelectedListLine(SetupList(*this, ID_ZN_GAMES));
    if (!IsGameJoinable(nGame)) {
        // A listed game this player may not join (a mission the town does not offer, another guild's game)
        // is refused here, in the words the service uses for a refused join, so the click is never lost.
        if (nGame >= 0 && size_t(nGame) < Games().size())
            GetOnlineGameSide().ShowChatMessage(TranslateOnlineFormat(
                "translateZNErrorCantJoinGame_s", {GetOnlineGameSide().EscapeRichText(Games()[size_t(nGame)]->strName)}));
        return;
    }
    const std::u16string name = Games()[size_t(nGame)]->strName;
    const std::u16string password = GetFormFieldText(*this, ID_ZN_JOIN_PASSWORD);
    Close();
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->JoinGame(name, password);
}

CSetupZNGameDialog* ShowSetupZNGameDialog()
{
    CRef<CSetupZNGameDialog> pDialog(new CSetupZNGameDialog);
    if (!OpenIngameDialog(*pDialog, ZN_GAME_SETUP_TEMPLATE, 0))
        return nullptr;
    return pDialog.Get();
}
