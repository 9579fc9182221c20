#pragma once
// The game setup of a town of the online service: the left half lists the network missions of the
// town's script and creates a lobby game of one (name, password, start town, guild game, joining while
// it runs); the right half lists the lobby games the connection knows, line by line in step with its
// games list, and joins the selected one. Creating and joining hand over to the connection, whose
// replies start the network session. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/network/Online/ZNConnectionEventsHandler.h"

#include <string>
#include <string_view>
#include <vector>

struct CZNGameInfo;

constexpr int ZN_GAME_SETUP_TEMPLATE = 15663;
constexpr int ID_ZN_MISSIONS = 1283;
constexpr int ID_ZN_NEW_GAME_NAME = 1234;
constexpr int ID_ZN_NEW_GAME_PASSWORD = 1287;
constexpr int ID_ZN_NEW_GAME_DYNAMIC = 1364;
constexpr int ID_ZN_NEW_GAME_GUILD = 1365;
constexpr int ID_ZN_START_TOWNS_LABEL = 1323;
constexpr int ID_ZN_START_TOWNS = 1142;
constexpr int ID_ZN_CREATE_GAME = 2609;
constexpr int ID_ZN_GAMES = 1282;
constexpr int ID_ZN_GAME_INFO = 1324;
constexpr int ID_ZN_JOIN_PASSWORD = 1288;
constexpr int ID_ZN_JOIN_GAME = 1470;
constexpr int ID_ZN_SETUP_CLOSE = 1469;
constexpr int ZN_GAME_TEXT_LIMIT = 25;

struct SNetworkMission {
    std::string strLevel;
    std::string strId;
    std::string strTitleKey;
    int bPoints = 0;
    int bGuild = 0;
    int bDynamic = 0;
    int nMinPlayers = 0;
    int bAvailable = 0;
};

struct SMissionTown {
    std::string strId;
    std::string strNameKey;
};

// What the setup reads of the game: the missions and their start towns from the network towns
// script, and the player's network name. The shell installs it (the interface cannot reach the script
// runtime); without one there are no missions.
class INetworkMissionSource {
public:
    virtual ~INetworkMissionSource() = default;
    virtual std::vector<SNetworkMission> LoadMissions() = 0;
    virtual std::vector<SMissionTown> LoadMissionTowns(const std::string& strMissionId) = 0;
    virtual std::u16string GetNetworkPlayerName() = 0;
};
INetworkMissionSource& GetNetworkMissionSource();
// Null: none (no missions); returns the one it replaces (null for the stand-in).
INetworkMissionSource* SetNetworkMissionSource(INetworkMissionSource* pSource);

class CSetupZNGameDialog final : public CIngameDialog, public CZNConnectionEventsHandler {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;

    void OnGameAdded(const std::u16string&, int nIndex) override;
    void OnGameRemoved(const std::u16string&, int nIndex) override;
    void OnGameStatus(const std::u16string&, int nIndex) override { RebuildGameLine(nIndex); }
    void OnGameParams(const std::u16string&, int nIndex) override;
    void OnGameListCleared() override;
    void OnGameUserAdded(const std::u16string&, int nIndex, const CZNGameUserInfo&, int) override { RebuildGameLine(nIndex); }
    void OnGameUserRemoved(const std::u16string&, int nIndex, const std::u16string&, int) override { RebuildGameLine(nIndex); }

    // Whether the player may join game i of the connection's list.
    bool IsGameJoinable(int nGame) const;
    std::u16string DefaultGameName() const;
    std::u16string GameInfoText(int nGame) const;
    int GetSelectedMission() const { return m_nMission; }

private:
    struct SGameEntry {
        int bAvailable = 0;
        int bPoints = 0;
        int bGuild = 0;
    };

    void Initialise();
    void SelectMission();
    void FillStartTowns(const SNetworkMission* pMission);
    SGameEntry EntryFor(const CZNGameInfo& game) const;
    std::u16string GameLine(int nGame) const;
    void RebuildGameLine(int nGame);
    void CreateGame();
    void JoinSelectedGame();
    bool HandleGameKey();

    std::vector<SNetworkMission> m_missions;
    std::vector<SMissionTown> m_towns;
    std::vector<SGameEntry> m_games;
    int m_nRememberedDynamic = -1;
    int m_nRememberedGuild = -1;
    int m_nMission = -1;
};

CSetupZNGameDialog* ShowSetupZNGameDialog();
// The translated start town of a game's description text ("mission town ..."); empty when none.
std::u16string GetGameModeName(std::string_view description);
// The description text of a new game: the mission, the town ("null" for none), the guild flag and "1".
std::string BuildGameDescriptionText(std::string_view missionId, std::string_view townId, bool bGuild);
