#include "OnlineGameSide.h"

#include "enginecore/Misc/SeamSlot.h"

namespace {

// No game side installed: nothing is shown (so nothing needs escaping), no profile, no town, no session.
class COnlineGameSideStandIn final : public IOnlineGameSide {
public:
    std::u16string EscapeRichText(std::u16string_view text) override { return std::u16string(text); }
    std::u16string StripTextTags(std::u16string_view text) override { return std::u16string(text); }
    std::u16string StripChatMarkup(std::u16string_view text) override { return std::u16string(text); }
    void ShowScreen(int, std::u16string_view) override {}
    void ShowMessageBox(std::u16string_view) override {}
    bool IsModalDialogOpen() override { return false; }
    void ShowChatMessage(std::u16string_view) override {}
    void AddChatLogLine(std::u16string_view) override {}
    void ShowChatBalloon(std::u16string_view, std::u16string_view) override {}
    void BeginChatLogSession(std::u16string_view) override {}
    void ShowUserInfo(const SZNUserInfo&) override {}
    void ReportGuildCreation(std::u16string_view, std::u16string_view) override {}
    void PlayMainMenuScene() override {}
    void EndCurrentGame() override {}
    ZnIdentity GetGameDataIdentity() override { return {}; }
    std::u16string GetProfileLogin() override { return {}; }
    std::u16string GetProfilePassword() override { return {}; }
    void StoreProfileLogin(std::u16string_view, std::u16string_view) override {}
    bool StoreOnlineCharacters(const uint8_t*, int) override { return false; }
    void SetMenuMusic(bool) override {}
    bool StartTown(std::string_view, std::string_view) override { return false; }
    bool GetLocalHeroPosition(int32_t&, int32_t&, int32_t&) override { return false; }
    bool WriteLocalHeroRecord(ZnBytes&) override { return false; }
    // Null is the handle for "no hero". The other hero methods here ignore their handle, so
    // passing that null on does nothing.
    OnlineHeroHandle CreateRemoteHero(const uint8_t*, size_t, int32_t, int32_t, int32_t) override { return nullptr; }
    void UpdateRemoteHero(OnlineHeroHandle, const uint8_t*, size_t) override {}
    void WalkRemoteHero(OnlineHeroHandle, int32_t, int32_t) override {}
    void RemoveRemoteHero(OnlineHeroHandle) override {}
    CStoreable* GetRemoteHeroObject(OnlineHeroHandle) const override { return nullptr; }
    bool ExecuteUserCommand(int32_t, const uint8_t*, size_t) override { return false; }
    void ShowHintText(std::u16string_view) override {}
    // Text, parts and nTime stay as the caller set them, so the caller has to be ready to show the
    // text whole, with its own time.
    bool SplitTimedText(std::u16string&, std::vector<std::pair<std::u16string, uint32_t>>&, uint32_t&) override
    {
        return false;
    }
    int HostSession(std::string_view, std::string_view, std::string_view, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int JoinSession(uint32_t, std::string_view, int32_t) override { return 0; }
    void EndSession(bool) override {}
    void SendLobbyPlayerValue(int32_t) override {}
    // Empty is the agreed answer for an unknown address, not an address to send.
    std::string GetLocalHostAddress() override { return {}; }
};

COnlineGameSideStandIn s_onlineSideStandIn;
// Initialised with the address of a static object, so it is set before any dynamic initialiser
// could ask for the side.
IOnlineGameSide* s_pOnlineSide = &s_onlineSideStandIn;

} // namespace

IOnlineGameSide& GetOnlineGameSide()
{
    return *s_pOnlineSide;
}

// The slot works with a raw pointer that later calls dereference: an installed side has to live
// until another one, or null, replaces it.
IOnlineGameSide* SetOnlineGameSide(IOnlineGameSide* pSide)
{
    return ExchangeSeam(s_pOnlineSide, pSide, &s_onlineSideStandIn);
}
