#pragma once
// What the online connection asks of the rest of the game: the screens it opens, the chat display and
// log, the player profile, the online characters, the town's heroes and the network sessions of lobby
// games. The online connection sits below the interface and the shell, so it reaches them through this
// one interface and one global pointer; the shell installs the game's side at start-up, tests their
// own. Without one, nothing is shown, no town or session starts and no hero exists. Main thread only.
//
// Texts handed to the display are UTF-16 and already made safe for the rich-text interpreter
// (EscapeRichText): the connection escapes every remote part (names, guilds, chat) before composing.
#include "zarnonet/ZnHandshake.h"
#include "zarnonet/ZnWire.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CStoreable;

// Main-menu dialogs the connection opens.
enum EOnlineScreen {
    // No dialog: the main menu closes.
    ONLINE_SCREEN_NONE = -1,
    ONLINE_SCREEN_MAIN = 103,
    ONLINE_SCREEN_CONNECTING = 110,
    ONLINE_SCREEN_LOGIN = 111,
    ONLINE_SCREEN_SELECT_SERVER = 112,
    ONLINE_SCREEN_JOINING_TOWN = 15679,
    ONLINE_SCREEN_SELECT_TOWN = 15662,
    // Not a main-menu dialog: the information that the service runs another game version.
    ONLINE_SCREEN_INVALID_VERSION = -2,
};

// A remote user's hero in the local town: the game's own handle, null for none.
using OnlineHeroHandle = void*;

class IOnlineGameSide {
public:
    virtual ~IOnlineGameSide() = default;

    // ---- text ----
    // Makes a remote text safe for the rich-text interpreter.
    virtual std::u16string EscapeRichText(std::u16string_view text) = 0;
    // Removes markup tags (a game name), and the chat's own markup (a typed chat line).
    virtual std::u16string StripTextTags(std::u16string_view text) = 0;
    virtual std::u16string StripChatMarkup(std::u16string_view text) = 0;

    // ---- screens and messages ----
    // Opens a main-menu dialog (EOnlineScreen) with an optional text parameter.
    virtual void ShowScreen(int nScreen, std::u16string_view parameter) = 0;
    virtual void ShowMessageBox(std::u16string_view text) = 0;
    // A modal dialog (a film, a question) is in front of everything.
    virtual bool IsModalDialogOpen() = 0;
    // The HUD's chat display (the online chat dialog when it is in front).
    virtual void ShowChatMessage(std::u16string_view text) = 0;
    virtual void AddChatLogLine(std::u16string_view text) = 0;
    // The balloon over the speaker's hero: the user's name and the line as it came.
    virtual void ShowChatBalloon(std::u16string_view user, std::u16string_view text) = 0;
    virtual void BeginChatLogSession(std::u16string_view channel) = 0;
    // The online user information dialog, and the guilds ladder's guild-creation report.
    virtual void ShowUserInfo(const struct SZNUserInfo& info) = 0;
    virtual void ReportGuildCreation(std::u16string_view result, std::u16string_view text) = 0;
    virtual void PlayMainMenuScene() = 0;
    virtual void EndCurrentGame() = 0;

    // ---- profile and characters ----
    // The identity of the game data that network peers and the service compare.
    virtual ZnIdentity GetGameDataIdentity() = 0;
    virtual std::u16string GetProfileLogin() = 0;
    virtual std::u16string GetProfilePassword() = 0;
    virtual void StoreProfileLogin(std::u16string_view login, std::u16string_view password) = 0;
    // Replaces the player's online characters with those of the block; false when it is not one.
    virtual bool StoreOnlineCharacters(const uint8_t* pData, int nLength) = 0;
    virtual void SetMenuMusic(bool bOn) = 0;

    // ---- the town ----
    // Loads the town's level and starts its script; false when it could not start.
    virtual bool StartTown(std::string_view level, std::string_view start) = 0;
    // The local hero's position (x, y, altitude); false without a hero.
    virtual bool GetLocalHeroPosition(int32_t& nX, int32_t& nY, int32_t& nAltitude) = 0;
    // The local hero as a character record; false without a hero.
    virtual bool WriteLocalHeroRecord(ZnBytes& record) = 0;
    // A hero made from a received record, placed near (x, y); null when none could be made.
    virtual OnlineHeroHandle CreateRemoteHero(const uint8_t* pRecord, size_t nSize, int32_t nUserId, int32_t nX, int32_t nY) = 0;
    virtual void UpdateRemoteHero(OnlineHeroHandle hHero, const uint8_t* pRecord, size_t nSize) = 0;
    virtual void WalkRemoteHero(OnlineHeroHandle hHero, int32_t nX, int32_t nY) = 0;
    virtual void RemoveRemoteHero(OnlineHeroHandle hHero) = 0;
    // The world object of a remote hero, null when it has none.
    virtual CStoreable* GetRemoteHeroObject(OnlineHeroHandle hHero) const = 0;
    // Runs a command another user sent (a stored command); false when it could not be read.
    virtual bool ExecuteUserCommand(int32_t nUserId, const uint8_t* pCommand, size_t nSize) = 0;
    // Shows the welcome text in the HUD's hint line (empty: clears it).
    virtual void ShowHintText(std::u16string_view text) = 0;
    // The HUD's timed-text splitter: cuts text at its break markers into parts with cumulative end
    // times in milliseconds, the last ending at nTime, which a marker closing the text replaces; false
    // when it does not split the text (a closing marker is still cut off and still sets nTime).
    virtual bool SplitTimedText(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                                uint32_t& nTime) = 0;

    // ---- network sessions of lobby games ----
    virtual int HostSession(std::string_view level, std::string_view description, std::string_view titleKey,
        int32_t nDynamic, int32_t nMinPlayers, int32_t nPointsFlag, int32_t nGuildGame) = 0;
    virtual int JoinSession(uint32_t nHostAddress, std::string_view hostUrl, int32_t bRunning) = 0;
    // Ends a running session; bNotifyOnline tells the online service too.
    virtual void EndSession(bool bNotifyOnline) = 0;
    virtual void SendLobbyPlayerValue(int32_t nValue) = 0;
    // This machine's address as a session's host; empty when unknown.
    virtual std::string GetLocalHostAddress() = 0;
};

IOnlineGameSide& GetOnlineGameSide();
// Null puts the stand-in back; returns the one it replaces (null for the stand-in).
IOnlineGameSide* SetOnlineGameSide(IOnlineGameSide* pSide);
