#include "gamecore/App/Startup/CommandLineLogin.h"

#include "gamecore/App/Startup/CommandLine.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Menu/CharacterChoices.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/ZNText.h"
#include "gamecore/Session/ParamFile.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Where the command line's way into a town stands.
enum class ELoginStage {
    Done,          // nothing more to do (or no login asked for)
    Character,     // waiting for the account's characters
    Town,          // waiting for the town's game channels
    Joining,       // waiting for the join's answer
    InTown,
};

struct SCommandLineLogin {
    ELoginStage eStage = ELoginStage::Done;
    uint32_t nTemplateId = 0;
    CSStringA strCharacter;
    bool bTown = false;
    SNetworkTown town;
    std::vector<std::u16string> arrMet;
    // A lobby game of the town to create, or to join once the town lists it; asked for once.
    std::u16string strCreateGame;
    std::u16string strJoinGame;
    bool bGameAsked = false;
};

SCommandLineLogin& CommandLineLogin()
{
    static SCommandLineLogin s_login;
    return s_login;
}

void Say(const std::string& strLine)
{
    std::printf("Quellmoor: %s\n", strLine.c_str());
    std::fflush(stdout);
}

// The hero template the option names; empty reason when it is one.
uint32_t FindHeroTemplate(const CSStringA& strName, std::string& strReason)
{
    uint32_t nId = 0;
    if (strName.IsEmpty() || !FindUpdateIdByName(strName.GetText(), nId) ||
        !IsClassIdOf(GetTemplateClassId(nId), CHero::CLASS_ID))
        strReason = std::string("-character names no hero template of the game data: \"") + strName.GetText() + "\"";
    return nId;
}

// The town of the towns script the option names; empty reason when there is one.
SNetworkTown FindTown(const CSStringA& strName, std::string& strReason)
{
    const SNetworkTowns towns = ReadNetworkTowns();
    for (const SNetworkTown& town : towns.towns) {
        if (town.bAvailable && strcasecmp(town.strName.c_str(), strName.GetText()) == 0)
            return town;
    }
    strReason = std::string("-town names no town of the game data's towns script: \"") + strName.GetText() + "\"";
    return {};
}

// Reads -character and -town into the login's state; the reason when either is unusable.
void PrepareCharacterAndTown(const char* szCommandLine, std::string& strReason)
{
    SCommandLineLogin& login = CommandLineLogin();
    login = SCommandLineLogin();
    if (!HasOption(szCommandLine, "-character")) {
        if (HasOption(szCommandLine, "-town"))
            strReason = "-town needs -character naming the hero to enter it with";
        return;
    }
    login.strCharacter = GetOptionValue(szCommandLine, "-character");
    login.nTemplateId = FindHeroTemplate(login.strCharacter, strReason);
    login.bTown = HasOption(szCommandLine, "-town");
    if (login.bTown && strReason.empty())
        login.town = FindTown(GetOptionValue(szCommandLine, "-town"), strReason);
    for (const auto& [szOption, pGame] : {std::pair{"-creategame", &login.strCreateGame}, std::pair{"-entergame", &login.strJoinGame}}) {
        if (!HasOption(szCommandLine, szOption))
            continue;
        *pGame = ZNToWide(GetOptionValue(szCommandLine, szOption).GetText());
        if (!login.bTown || pGame->empty())
            strReason = std::string(szOption) + " needs -town and the game's name";
    }
    login.eStage = strReason.empty() ? ELoginStage::Character : ELoginStage::Done;
}

// The account's character of the template, made when there is none; -1 when the account has no room.
int32_t FindOrMakeCharacter(uint32_t nTemplateId)
{
    SCharacterTable& table = GetCharacterTable();
    for (const CHeroGameplayData& character : table.m_aCharacters) {
        // The template id's top bit is a mark of the table's, not part of the id.
        if ((character.m_nTemplateId & 0x7FFFFFFFu) == nTemplateId)
            return character.m_nCharacterId;
    }
    SCharacterCreationParams params(nTemplateId);
    CopyHeroTemplateValues(nTemplateId, params);
    return table.AddCharacter(params) ? table.m_nCurrentCharacterId : -1;
}

// The character selection's play: the character made current, a changed table uploaded, and the town
// selection opened by leaving any town.
void PlayCharacter(SCommandLineLogin& login, CZNConnection& connection)
{
    SCharacterTable& table = GetCharacterTable();
    const int32_t nCharacterId = FindOrMakeCharacter(login.nTemplateId);
    login.eStage = ELoginStage::Done;
    if (nCharacterId < 0) {
        std::fprintf(stderr, "Quellmoor: the account has no room for a character of %s.\n", login.strCharacter.GetText());
        return;
    }
    SelectCharacterRecord(table, nCharacterId);
    if (table.m_bPending)
        SendCharacterTable();
    Say(std::string("playing online as the character ") + login.strCharacter.GetText() + ".");
    if (!login.bTown)
        return;
    login.eStage = ELoginStage::Town;
    connection.LeaveGameChannel({});
}

// The town selection's join, once the service has announced a game channel of the town.
void JoinTown(SCommandLineLogin& login, CZNConnection& connection)
{
    const std::vector<int> channels = connection.GetGameChannelLevels(ZNToWide(login.town.strName));
    if (channels.empty())
        return;
    const std::u16string channel = connection.GetGameChannels()[size_t(channels.front())].strName;
    login.eStage = ELoginStage::Joining;
    GetUserInterface().ShowMainMenuDialog(-1, 0);
    connection.RequestJoinGameChannel(login.town.strAddress, 0, channel, login.town.strData);
}

// The game setup's create (the town's first mission that may be played, open to late joiners when it
// allows, no password, no guild) or its join of a listed game, once.
void AskForLobbyGame(SCommandLineLogin& login, CZNConnection& connection)
{
    if (login.bGameAsked)
        return;
    if (!login.strCreateGame.empty()) {
        login.bGameAsked = true;
        const std::vector<SNetworkMission> missions = GetNetworkMissionSource().LoadMissions();
        const auto mission = std::find_if(missions.begin(), missions.end(), [](const SNetworkMission& m) { return m.bAvailable != 0; });
        if (mission == missions.end()) {
            std::fprintf(stderr, "Quellmoor: the town offers no network mission for -creategame.\n");
            return;
        }
        StartNextHostedGameWhenFull();
        connection.RequestCreateGame(login.strCreateGame, u"", mission->strLevel, BuildGameDescriptionText(mission->strId, "null", false),
            mission->strTitleKey, mission->bDynamic, mission->nMinPlayers, mission->bPoints, 0);
        Say("creating the game " + ZNToAnsi(login.strCreateGame) + ".");
        return;
    }
    if (!login.strJoinGame.empty() && connection.FindGameByName(login.strJoinGame) >= 0) {
        login.bGameAsked = true;
        connection.JoinGame(login.strJoinGame, u"");
        Say("joining the game " + ZNToAnsi(login.strJoinGame) + ".");
    }
}

void SayUsersMet(SCommandLineLogin& login, const CZNConnection& connection)
{
    for (const CZNGameChannelUserInfo& user : connection.GetGameChannelUsers()) {
        if (std::find(login.arrMet.begin(), login.arrMet.end(), user.strName) != login.arrMet.end())
            continue;
        login.arrMet.push_back(user.strName);
        Say(ZNToAnsi(user.strName) + " is in the town.");
    }
}

// The password in the file's first line; empty, with the reason, when the file is refused.
std::string ReadPasswordFile(const CSStringA& strPath, std::string& strReason)
{
    struct stat info {};
    if (strPath.IsEmpty() || stat(strPath.GetText(), &info) != 0) {
        strReason = "-login needs -passwordfile naming a file with the account's password in its first line";
        return {};
    }
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        strReason = std::string("the password file ") + strPath.GetText() + " may be read by others (chmod 600 it)";
        return {};
    }
    std::ifstream file(strPath.GetText(), std::ios::binary);
    std::string strPassword;
    std::getline(file, strPassword);
    if (!strPassword.empty() && strPassword.back() == '\r')
        strPassword.pop_back();
    if (strPassword.empty())
        strReason = std::string("the password file ") + strPath.GetText() + " holds no password in its first line";
    return strPassword;
}

} // namespace

bool HasCommandLineLogin(const char* szCommandLine)
{
    return HasOption(szCommandLine, "-login");
}

bool StartCommandLineLogin(const char* szCommandLine)
{
    if (!HasCommandLineLogin(szCommandLine))
        return true;
    const CSStringA strAccount = GetOptionValue(szCommandLine, "-login");
    std::string strReason;
    const std::string strPassword = ReadPasswordFile(GetOptionValue(szCommandLine, "-passwordfile"), strReason);
    if (strAccount.IsEmpty() && strReason.empty())
        strReason = "-login needs the account's name";
    if (strReason.empty())
        PrepareCharacterAndTown(szCommandLine, strReason);
    if (!strReason.empty()) {
        std::fprintf(stderr, "Quellmoor: %s.\n", strReason.c_str());
        return false;
    }
    SetProfileOnlineAccount(CSStringW::FromAnsi(strAccount.GetText()), CSStringW::FromAnsi(strPassword.c_str()));
    std::printf("Quellmoor: logging in to the online service as %s.\n", strAccount.GetText());
    std::fflush(stdout);
    ConnectOnline();
    return true;
}

void ContinueCommandLineLogin()
{
    SCommandLineLogin& login = CommandLineLogin();
    CZNConnection* pConnection = GetOnlineConnection();
    if (login.eStage == ELoginStage::Done || !pConnection || !pConnection->IsSocketOpen())
        return;
    switch (login.eStage) {
    case ELoginStage::Character:
        if (pConnection->HasPlayerData())
            PlayCharacter(login, *pConnection);
        break;
    case ELoginStage::Town:
        JoinTown(login, *pConnection);
        break;
    case ELoginStage::Joining:
        if (!pConnection->GetJoinedGameChannel().empty()) {
            login.eStage = ELoginStage::InTown;
            Say("entered the town " + ZNToAnsi(pConnection->GetJoinedGameChannel()) + ".");
        }
        break;
    case ELoginStage::InTown:
        SayUsersMet(login, *pConnection);
        AskForLobbyGame(login, *pConnection);
        break;
    case ELoginStage::Done:
        break;
    }
}
