#include "gamecore/App/Hosts/GameCallbacks.h"

#include "gamecore/App/Debug/DebugText.h"

#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Clock.h"
#include "gamecore/App/Hosts/GamePresentationHost.h"
#include "gamecore/App/Startup/GameStartup.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Game/InGameInterface.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/InputDevices.h"
#include "platform/window/InputKeyCodes.h"
#include "platform/window/VirtualPad.h"
#include "platform/window/VideoSystem.h"
#include "tools/lib/CameraTrackWriter.h"
#include "core/gamecore/Interface/Game/KeyCommandNotes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(GameNetworkCallbacks, TheIntervalAdjustmentTakesStepFirstAndBandSecond)
{
    const uint64_t nNominal = GetRtcPerMs() * 1000 / 30;
    GetSession().m_nGameRate = 30;
    s_qwGameInterval = nNominal;
    CGameNetwork network;
    // A step of -50 per mille within a band of 100: 5 % faster. Swapped, the band of -50 (clamped to 0)
    // would pin the interval to the nominal one.
    network.AdjustGameInterval(-50, 100);
    EXPECT_NEAR(double(s_qwGameInterval), double(nNominal) * 0.95, double(nNominal) * 0.001);
    s_qwGameInterval = 0;
}

// The layer's developer lines land in their row of the debug text grid, wide ones as narrow text; a null
// text writes nothing.
TEST(GameNetworkCallbacks, TheLayersDebugLinesGoIntoTheirRowOfTheDebugGrid)
{
    DebugTextInitSize(640, 480, 8, 16);
    SetDebugTextEnabled(1);
    CGameNetwork network;
    network.PrintDebugLine(2, "turn 12");
    network.PrintDebugLineW(3, u"players 4");
    network.PrintDebugLineW(4, nullptr);
    EXPECT_STREQ(GetDebugTextRow(2), "turn 12");
    EXPECT_STREQ(GetDebugTextRow(3), "players 4");
    EXPECT_STREQ(GetDebugTextRow(4), "");
    SetDebugTextEnabled(0);
    DebugTextFree();
}

// The interface reads the pad's sticks through the game's host: the left one as the devices hold it,
// the right one in -1..1, turned round on an axis the player's look setting inverts.
TEST(GameInterfaceHost, ThePadsSticksReachTheInterface)
{
    GetRegistryStore().Open("", "");
    CMouseKbd::ResetState();
    OpenSettingsKey("Interface").WriteDword("EnablePad", 1);
    SPadState pad;
    pad.m_nThumbLX = 20000;
    pad.m_nThumbLY = -16384;
    pad.m_nThumbRX = 16384;
    pad.m_nThumbRY = 8192;
    GetInputDevices().InjectPad(0, true, pad);
    CGameInterface game;
    IInterfaceHost* pPreviousHost = SetInterfaceHost(&game);
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    ASSERT_EQ(CMouseKbd::ReadInput(0), 0);

    int x = 0, y = 0;
    GetInterfacePadLeftStick(x, y);
    EXPECT_EQ(x, 20000);
    EXPECT_EQ(y, -16384);
    const struct {
        int bInvertX, bInvertY;
        float fX, fY;
    } cases[] = {{0, 0, 0.5f, 0.25f}, {1, 0, -0.5f, 0.25f}, {0, 1, 0.5f, -0.25f}};
    for (const auto& c : cases) {
        GetCurrentSettings().m_nInvertedHorizontalLook = c.bInvertX;
        GetCurrentSettings().m_nInvertedVerticalLook = c.bInvertY;
        float fX = 0.0f, fY = 0.0f;
        GetInterfacePadRightStick(fX, fY);
        EXPECT_NEAR(fX, c.fX, 1e-3f) << c.bInvertX << c.bInvertY;
        EXPECT_NEAR(fY, c.fY, 1e-3f) << c.bInvertX << c.bInvertY;
    }
    GetCurrentSettings().m_nInvertedHorizontalLook = GetCurrentSettings().m_nInvertedVerticalLook = 0;

    CMouseKbd::DoneInputDevices();
    CMouseKbd::ResetState();
    GetInputDevices().InjectPad(0, false, SPadState());
    SetInterfaceHost(pPreviousHost);
    GetRegistryStore().Close();
}

// The interface as the game reaches it, noting which of its two input routes each message took.
class CInputRecorder final : public CInGameInterface {
public:
    struct SSeen {
        int m_nMessage;
        int m_nFirstWord;
        bool m_bInGame;
    };

    // The dialogs take what reaches them in the menu and leave everything in a running game.
    int RouteInputMessage(int nMessage, const void* pRecord, int) override
    {
        return Note(nMessage, pRecord, false) && !GetSession().m_bGameRunning;
    }
    int HandleGameInputMessage(int nMessage, const void* pRecord, int) override
    {
        return Note(nMessage, pRecord, true);
    }

    std::vector<SSeen> m_arrSeen;

private:
    int Note(int nMessage, const void* pRecord, bool bInGame)
    {
        m_arrSeen.push_back({nMessage, *static_cast<const int32_t*>(pRecord), bInGame});
        return 1;
    }
};

void PushSdlKey(SDL_Scancode eScancode, bool bDown)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = eScancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The game's input route as the window system feeds it, for one scope: video started, the settings open
// (pads switched on when asked), the game's callbacks and a recording interface installed, the input
// devices open; all put back as they were when it goes.
class CRecordedInputRoute {
public:
    explicit CRecordedInputRoute(bool bPads)
    {
        m_bVideo = StartVideo();
        GetRegistryStore().Open("", "");
        if (bPads)
            OpenSettingsKey("Interface").WriteDword("EnablePad", 1);
        m_pPreviousGame = SetGameInterface(&m_game);
        m_pPreviousUi = SetUserInterface(&m_recorder);
        m_bOpen = m_bVideo && CMouseKbd::InitInputDevices(false, 800, 600);
    }
    ~CRecordedInputRoute()
    {
        CMouseKbd::DoneInputDevices();
        CMouseKbd::ResetState();
        SetUserInterface(m_pPreviousUi);
        SetGameInterface(m_pPreviousGame);
        GetRegistryStore().Close();
        if (m_bVideo)
            StopVideo();
    }
    CRecordedInputRoute(const CRecordedInputRoute&) = delete;
    CRecordedInputRoute& operator=(const CRecordedInputRoute&) = delete;

    bool IsOpen() const { return m_bOpen; }
    CInputRecorder& Recorder() { return m_recorder; }

private:
    CGameInterface m_game;
    CInputRecorder m_recorder;
    IGameInterface* m_pPreviousGame = nullptr;
    IUserInterface* m_pPreviousUi = nullptr;
    bool m_bVideo = false;
    bool m_bOpen = false;
};

TEST(GameInterfaceInput, EventsInTheWindowSystemQueueReachTheInterfaceAsInputMessages)
{
    CRecordedInputRoute route(false);
    ASSERT_TRUE(route.IsOpen());
    CInputRecorder& recorder = route.Recorder();

    // The dialogs see every message first; in a running game what they leave goes to the key commands
    // and the HUD.
    PushSdlKey(SDL_SCANCODE_A, true);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&button), 1);
    ASSERT_EQ(PumpMessages(), 1);
    EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
    GetSession().m_bGameRunning = 1;
    PushSdlKey(SDL_SCANCODE_A, false);
    ASSERT_EQ(PumpMessages(), 1);
    EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
    GetSession().m_bGameRunning = 0;

    constexpr int SCAN_CODE_A = 30;
    ASSERT_EQ(recorder.m_arrSeen.size(), 4u);
    EXPECT_EQ(recorder.m_arrSeen[0].m_nMessage, WM_KEYDOWN);
    EXPECT_EQ(recorder.m_arrSeen[0].m_nFirstWord, SCAN_CODE_A);
    EXPECT_FALSE(recorder.m_arrSeen[0].m_bInGame);
    EXPECT_EQ(recorder.m_arrSeen[1].m_nMessage, WM_LBUTTONDOWN);
    EXPECT_FALSE(recorder.m_arrSeen[1].m_bInGame);
    EXPECT_EQ(recorder.m_arrSeen[2].m_nMessage, WM_KEYUP);
    EXPECT_FALSE(recorder.m_arrSeen[2].m_bInGame);
    EXPECT_EQ(recorder.m_arrSeen[3].m_nMessage, WM_KEYUP);
    EXPECT_EQ(recorder.m_arrSeen[3].m_nFirstWord, SCAN_CODE_A);
    EXPECT_TRUE(recorder.m_arrSeen[3].m_bInGame);
}

// A pad plugged in while the game runs is used without a restart; pulled out, it gives back the mouse it
// stood in for and leaves the keys held as they were. Its arrival and departure come as the window
// system's events.
TEST(GameInterfaceInput, APadPluggedInLaterIsUsedAndOnePulledOutGivesTheMouseBack)
{
    CRecordedInputRoute route(true);
    ASSERT_TRUE(route.IsOpen());
    CInputRecorder& recorder = route.Recorder();
    const auto ReadPass = [] {
        ASSERT_EQ(PumpMessages(), 1);
        ASSERT_EQ(CMouseKbd::ReadInput(0), 0);
    };
    const auto Seen = [&recorder](int nMessage, int nFirstWord) {
        return std::any_of(recorder.m_arrSeen.begin(), recorder.m_arrSeen.end(), [&](const auto& seen) {
            return seen.m_nMessage == nMessage && (nFirstWord < 0 || seen.m_nFirstWord == nFirstWord);
        });
    };
    ReadPass();
    EXPECT_FALSE(CMouseKbd::IsPadActive()) << "no pad at the start";

    CVirtualPad pad;
    std::string strError;
    ASSERT_TRUE(pad.Plug(strError)) << strError;
    ReadPass();
    EXPECT_TRUE(CMouseKbd::IsPadActive());
    // The player takes the pad: the mouse goes. A press of A reaches the interface.
    CMouseKbd::UsePadWithoutMouse();
    PushSdlKey(SDL_SCANCODE_A, true);
    ASSERT_TRUE(pad.Set("a", true));
    ReadPass();
    constexpr int PAD_A = 10, PAD_B = 11, SCAN_CODE_A = 30;
    EXPECT_TRUE(Seen(WM_PADBUTTONDOWN, PAD_A));

    pad.Unplug();
    ReadPass();
    EXPECT_FALSE(CMouseKbd::IsPadActive());
    EXPECT_NE(CMouseKbd::s_arrKeys[SCAN_CODE_A] & 0x80, 0) << "the key held stays held";
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&button), 1);
    ReadPass();
    EXPECT_TRUE(Seen(WM_LBUTTONDOWN, -1)) << "the mouse is back";

    // Plugged in again, the pad is chosen anew by its first press.
    ASSERT_TRUE(pad.Plug(strError)) << strError;
    ReadPass();
    EXPECT_TRUE(CMouseKbd::IsPadActive());
    ASSERT_TRUE(pad.Set("b", true));
    ReadPass();
    EXPECT_TRUE(Seen(WM_PADBUTTONDOWN, PAD_B));
    pad.Unplug();
}

} // namespace

namespace {

class CutsceneSkipInput : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        SCameraTrackFile track;
        track.m_nTrackLength = 30;
        track.m_nCutsceneFlag = 1;
        track.m_keys.m_arrItems = {MakeCameraTrackKey(0, 30, {10, 10, 0, 1}, {20, 10, 0, 1}, {}, {})};
        std::vector<uint8_t> arrBytes;
        ASSERT_TRUE(WriteCameraTrackContent(track, arrBytes));
        WriteHostFile("data/CameraTracks/Scene.trk", std::string(arrBytes.begin(), arrBytes.end()));
        WriteHostFile("data/Videos/Clip.avi", "not a film");
        Mount(Vfs("data"));
        CreateGameCamera(64, 32);
        m_pPreviousUi = SetUserInterface(&m_recorder);
        GetSession().m_bGameRunning = 1;
    }
    void TearDown() override
    {
        EndCutsceneTrack();
        GetSession() = SSession();
        SetUserInterface(m_pPreviousUi);
        DeleteGameCamera();
        CVfsTest::TearDown();
    }
    static int Key(int nScanCode)
    {
        CMouseKbd::CPressedKey key;
        key.m_nScanCode = nScanCode;
        return DispatchInputMessage(WM_KEYDOWN, &key, 0);
    }

    // Messages that reached the key commands and the HUD.
    size_t InGameSeen() const
    {
        return size_t(std::count_if(m_recorder.m_arrSeen.begin(), m_recorder.m_arrSeen.end(),
                                    [](const CInputRecorder::SSeen& seen) { return seen.m_bInGame; }));
    }

    CInputRecorder m_recorder;
    IUserInterface* m_pPreviousUi = nullptr;
};

TEST_F(CutsceneSkipInput, EscapeAndThePadSkipButtonEndOnlyASkippableCutscene)
{
    // Not skippable: Escape goes on to the key commands.
    PlayCutsceneTrack(CUTSCENE_FLAG_FADE, "Scene.trk");
    ASSERT_TRUE(IsCutsceneTrackRunning());
    Key(KEY_SCAN_ESCAPE);
    EXPECT_TRUE(IsCutsceneTrackRunning());
    EXPECT_EQ(InGameSeen(), 1u);

    PlayCutsceneTrack(CUTSCENE_FLAG_SKIPPABLE, "Scene.trk");
    Key(KEY_SCAN_ESCAPE + 1);
    EXPECT_TRUE(IsCutsceneTrackRunning());
    EXPECT_EQ(Key(KEY_SCAN_ESCAPE), 1);
    EXPECT_FALSE(IsCutsceneTrackRunning());
    EXPECT_EQ(InGameSeen(), 2u) << "the skipping key reaches nobody else";

    PlayCutsceneTrack(CUTSCENE_FLAG_SKIPPABLE, "Scene.trk");
    const int32_t anPad[2] = {11, 11};
    EXPECT_EQ(DispatchInputMessage(WM_PADBUTTONDOWN, anPad, 0), 1);
    EXPECT_FALSE(IsCutsceneTrackRunning());
}

// Escape closes a playing video through the interface's dialog, which gives the screen back.
TEST_F(CutsceneSkipInput, EscapeClosesAPlayingVideo)
{
    CGamePresentationHost host;
    IPresentationHost* pPreviousHost = SetPresentationHost(&host);
    PlayVideoCutscene("Videos\\Clip.avi", 0, 0);
    ASSERT_TRUE(IsVideoCutsceneRunning());
    ASSERT_EQ(m_recorder.GetTopModalDialogType(), DIALOG_TYPE_VIDEO_CUTSCENE);
    EXPECT_EQ(Key(KEY_SCAN_ESCAPE), 1);
    EXPECT_FALSE(IsVideoCutsceneRunning());
    EXPECT_EQ(m_recorder.GetTopModalDialogType(), 0);
    EXPECT_TRUE(m_recorder.m_arrSeen.empty());
    SetPresentationHost(pPreviousHost);
}

// A pad button the interface does not take is the pad action of its code, pressed and released.
TEST(GameInterfaceInput, APadButtonTheInterfaceLeavesIsItsPadAction)
{
    CTestPresentationHost host;
    GetSession().m_bGameRunning = 1;
    const int32_t anStart[2] = {4, 4};
    DispatchInputMessage(WM_PADBUTTONDOWN, anStart, 0);
    DispatchInputMessage(WM_PADBUTTONUP, anStart, 0);
    GetSession().m_bGameRunning = 0;
    EXPECT_EQ(host.m_arrLog, (std::vector<std::string>{"key 200 1", "key 200 0"}));
}

// Leaves every message to the game and notes the key commands it is asked to run.
class CKeyCommandRecorder final : public CInGameInterface {
public:
    int RouteInputMessage(int, const void*, int) override { return 0; }
    int HandleGameInputMessage(int, const void*, int) override { return 0; }
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override
    {
        m_arrCommands.push_back(bPressed ? nKeyCommand : -nKeyCommand);
        return 1;
    }

    std::vector<int> m_arrCommands;
};

TEST(GameInterfaceInput, WithItsOptionTheWheelMovesTheCommandBarSelectionInsteadOfTheCamera)
{
    ASSERT_TRUE(StartVideo());
    GetRegistryStore().Open("", "");
    CGameInterface game;
    CKeyCommandRecorder recorder;
    IGameInterface* pPreviousGame = SetGameInterface(&game);
    IUserInterface* pPreviousUi = SetUserInterface(&recorder);
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    GetSession().m_bGameRunning = 1;

    const struct {
        int bOption;
        int nGameKind;
        int nNotches;
        std::vector<int> arrCommands;
    } CASES[] = {
        {1, GAME_KIND_STARTED, 1, {239}},
        {1, GAME_KIND_STARTED, -1, {240}},
        {0, GAME_KIND_STARTED, 1, {}},
        {1, GAME_KIND_STILL, 1, {}},
    };
    for (const auto& c : CASES) {
        GetCurrentSettings().m_nMouseWheelScrollCommands = c.bOption;
        GetSession().m_nGameKind = c.nGameKind;
        recorder.m_arrCommands.clear();
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = c.nNotches;
        wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&wheel), 1);
        ASSERT_EQ(PumpMessages(), 1);
        EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
        EXPECT_EQ(recorder.m_arrCommands, c.arrCommands)
            << "option " << c.bOption << " kind " << c.nGameKind << " notches " << c.nNotches;
    }

    GetCurrentSettings() = CSettings();
    GetSession() = SSession();
    CMouseKbd::DoneInputDevices();
    CMouseKbd::ResetState();
    SetUserInterface(pPreviousUi);
    SetGameInterface(pPreviousGame);
    GetRegistryStore().Close();
    StopVideo();
}

// A window holding the keyboard focus that takes every key, as a text field does.
class CTypingWindow final : public CInterfaceItem {
public:
    int IsDialog() override { return 1; }
    int OnKeyDown(int, uint32_t) override { return ++m_nKeys, 1; }
    int m_nKeys = 0;
};

// In a game of several players the players list's key (F11) is the game's even while a window holds the
// keys: the list opens over what the player types into. Any other key, and every key of a game alone,
// stays the window's.
TEST(GameInterfaceInput, InAGameOfSeveralPlayersThePlayersListKeyIsTheGamesWhileAWindowHoldsTheKeys)
{
    ASSERT_TRUE(StartVideo());
    GetRegistryStore().Open("", "");
    CKeyCommandInterfaces keys;
    ASSERT_TRUE(CMouseKbd::InitInputDevices(false, 800, 600));
    GetSession().m_bGameRunning = 1;
    CRef<CTypingWindow> pWindow(new CTypingWindow);
    PushDialog(pWindow.Get());
    InterfaceRoot().pActive.Share(pWindow.Get());

    const struct {
        const char* szGame;
        int bNetwork, bChannel;
        SDL_Scancode nKey;
        std::vector<int> arrCommands;
        int nWindowKeys;
    } CASES[] = {
        {"network game", 1, 0, SDL_SCANCODE_F11, {232}, 0},
        {"town of the online service", 0, 1, SDL_SCANCODE_F11, {232}, 0},
        {"game alone", 0, 0, SDL_SCANCODE_F11, {}, 1},
        {"network game, the skills key", 1, 0, SDL_SCANCODE_F1, {}, 1},
    };
    for (const auto& c : CASES) {
        GetSession().m_bNetworkGame = c.bNetwork;
        GetSession().m_bChannelGame = c.bChannel;
        keys.ui.m_arrCommands.clear();
        pWindow->m_nKeys = 0;
        for (const Uint32 nType : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = nType;
            key.key.keysym.scancode = c.nKey;
            ASSERT_EQ(SDL_PushEvent(&key), 1);
            ASSERT_EQ(PumpMessages(), 1);
            EXPECT_EQ(CMouseKbd::ReadInput(0), 0);
        }
        EXPECT_EQ(keys.ui.m_arrCommands, c.arrCommands) << c.szGame;
        EXPECT_EQ(pWindow->m_nKeys, c.nWindowKeys) << c.szGame;
    }

    InterfaceRoot().pActive.Release();
    RemoveDialog(pWindow.Get());
    GetSession() = SSession();
    CMouseKbd::DoneInputDevices();
    CMouseKbd::ResetState();
    GetRegistryStore().Close();
    StopVideo();
}

}  // namespace
