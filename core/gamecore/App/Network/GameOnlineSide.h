#pragma once
// The game's side of the online connection: what the connection asks of the interface, the player
// profile, the account's characters and the running town. Start-up installs it; shutdown takes it out.
//
// In a town the other users' heroes are local copies made from the summaries the service relays: each
// sits behind a handle of this side's own, so a summary received again replaces the copy under the same
// handle. They belong to no player and never reach the world turn of another machine.
// Main thread only.
#include "gamecore/Interface/Online/ChatText.h"
#include "gamecore/network/Online/OnlineGameSide.h"

class CGameOnlineSide final : public IOnlineGameSide {
public:
    std::u16string EscapeRichText(std::u16string_view text) override;
    std::u16string StripTextTags(std::u16string_view text) override;
    // The chat's own markup has no other form than the interface's tags.
    std::u16string StripChatMarkup(std::u16string_view text) override { return ::StripChatMarkup(text); }

    void ShowScreen(int nScreen, std::u16string_view parameter) override;
    void ShowMessageBox(std::u16string_view text) override;
    void ShowChatMessage(std::u16string_view text) override;
    // Into the chat history, and into the chat log when the profile's settings ask for it.
    void AddChatLogLine(std::u16string_view text) override;
    bool IsModalDialogOpen() override;
    void ShowChatBalloon(std::u16string_view user, std::u16string_view text) override;
    void BeginChatLogSession(std::u16string_view channel) override;
    void ShowUserInfo(const SZNUserInfo& info) override;
    // To the guilds ladder when it is in front; nothing otherwise.
    void ReportGuildCreation(std::u16string_view result, std::u16string_view name) override;
    void PlayMainMenuScene() override;
    void EndCurrentGame() override;

    ZnIdentity GetGameDataIdentity() override;
    std::u16string GetProfileLogin() override;
    std::u16string GetProfilePassword() override;
    void StoreProfileLogin(std::u16string_view login, std::u16string_view password) override;
    bool StoreOnlineCharacters(const uint8_t* pData, int nLength) override;
    void SetMenuMusic(bool bOn) override;

    bool StartTown(std::string_view level, std::string_view start) override;
    bool GetLocalHeroPosition(int32_t& nX, int32_t& nY, int32_t& nAltitude) override;
    bool WriteLocalHeroRecord(ZnBytes& record) override;
    OnlineHeroHandle CreateRemoteHero(const uint8_t* pRecord, size_t nSize, int32_t nUserId, int32_t nX, int32_t nY) override;
    void UpdateRemoteHero(OnlineHeroHandle hHero, const uint8_t* pRecord, size_t nSize) override;
    void WalkRemoteHero(OnlineHeroHandle hHero, int32_t nX, int32_t nY) override;
    void RemoveRemoteHero(OnlineHeroHandle hHero) override;
    CStoreable* GetRemoteHeroObject(OnlineHeroHandle hHero) const override;
    // Commands between users: invitations and their answers, and the steps of a trade between players.
    bool ExecuteUserCommand(int32_t nUserId, const uint8_t* pCommand, size_t nSize) override;
    // The town's welcome text goes to the HUD's messages, one part after the other.
    void ShowHintText(std::u16string_view text) override;
    bool SplitTimedText(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                        uint32_t& nTime) override;

    // Lobby games become network sessions.
    int HostSession(std::string_view level, std::string_view description, std::string_view titleKey, int32_t nDynamic,
                    int32_t nMinPlayers, int32_t nPointsFlag, int32_t nGuildGame) override;
    int JoinSession(uint32_t nHostAddress, std::string_view hostUrl, int32_t bRunning) override;
    void EndSession(bool bNotifyOnline) override;
    void SendLobbyPlayerValue(int32_t nValue) override;
    std::string GetLocalHostAddress() override;
};

// Installs the game's side for the online connection (start-up), or the connection's empty side (nothing
// shown, no town, no session) and lets go of the remote heroes still held (shutdown).
void InstallGameOnlineSide(bool bInstall);
