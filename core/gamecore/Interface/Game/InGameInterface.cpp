#include "gamecore/Interface/Game/InGameInterface.h"

#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/Interface/Game/HudPanels.h"

#include "gamecore/Session/TranslateFormat.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/D3DFont.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Game/HudBars.h"
#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Hero/HeroScreen.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Game/QuestScreensState.h"
#include "gamecore/Interface/Game/VideoCutsceneDialog.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceDialogs.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/ResolutionConfirmBox.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Online/ChatKeyCommands.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Quests/SelectActiveTeleportDialog.h"
#include "gamecore/Interface/Widgets/MeshButtonTuning.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/PlayerCommandHost.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/NetworkLayer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Cursor kinds the cursor drawing knows: the plain pointer, one an interface item asks for, and the pad's.
constexpr int CURSOR_KIND_GAME = 0;
constexpr int CURSOR_KIND_INTERFACE = int(0x80000001u);
constexpr int CURSOR_KIND_PAD = 4;
// The second plain form an item may ask for: the pad's cursor takes its place.
constexpr int CURSOR_KIND_PLAIN_ALT = 3;

// The key commands of game speed; in a network game each is the order of its number, which every peer
// applies in the same turn.
constexpr int KEY_COMMAND_QUICK_SAVE = 241;
constexpr int KEY_COMMAND_PAUSE = 242;
// The command byte that asks the host to toggle a player's pause.
constexpr uint8_t NETWORK_PAUSE_REQUEST = 0xFD;
constexpr int KEY_COMMAND_SPEED_UP = 243;
constexpr int KEY_COMMAND_SPEED_DOWN = 244;
constexpr int KEY_COMMAND_SPEED_DEFAULT = 245;
constexpr int KEY_COMMAND_FAST_FORWARD = 246;
// Key commands of the interface; lower numbers are orders the command bar issues.
constexpr int KEY_COMMAND_FIRST = 188;
constexpr int KEY_COMMAND_LAST = 260;
// Movement keys: the input steps read them held, their key command does nothing.
constexpr int KEY_COMMANDS_POLLED[] = {189, 190, 198, 199};
// The riding order that stops the mount, issued by its own key.
constexpr int KEY_ORDER_HORSE_STOP = 23;
// The network players list's key; with the game menu, chat and pause keys the only ones that act while a
// network game stands paused.
constexpr int KEY_COMMAND_NETWORK_PLAYERS = 232;

bool RunsWhileNetworkPaused(int nKeyCommand)
{
    return nKeyCommand == KEY_COMMAND_GAME_MENU || nKeyCommand == KEY_ACTION_CHAT_INPUT ||
           nKeyCommand == KEY_COMMAND_NETWORK_PLAYERS || nKeyCommand == KEY_COMMAND_PAUSE;
}
constexpr int MAX_KEY_ACTIONS = 8;
// Whether the key of a key press or release message runs a key command that passes the test.
template <class FTest> bool IsKeyBoundTo(IGameInterface& game, int nMessage, int32_t nCode, FTest test)
{
    SKeyActionHit arrHits[MAX_KEY_ACTIONS];
    const int nHits = game.FindKeyActions(nCode, nMessage == IMSG_KEYDOWN, arrHits, MAX_KEY_ACTIONS);
    for (int i = 0; i < nHits; ++i)
        if (test(arrHits[i].m_nCommand))
            return true;
    return false;
}
// Key codes of the mouse buttons.
constexpr int KEY_MOUSE_LEFT = 512;
constexpr int KEY_MOUSE_RIGHT = 513;
constexpr int KEY_MOUSE_MIDDLE = 514;
constexpr uint32_t INPUT_AUTO_REPEAT = 0x80;
// The question answer's order carries 1 the question's object, 2 its value, 3 the answer; it is forced
// through the order path, so it goes out even while a network game is paused.
constexpr int ORDER_FORCED = 1;
// The screen display lines that the shell and the presentation name by number.
constexpr int SCREEN_LINE_NOTICE = 0;
constexpr int SCREEN_LINE_TITLE = 1;

// The one fade value that the frame commit and the HDR chain read.
void PublishRenderEffectLevel(float fPercent)
{
    EngineVars().InterfaceFade = fPercent * 0.01f;
}

// The input steps' orders go the way of every order of the local player.
class COrderPathSink final : public IOrderSink {
public:
    void Issue(int32_t nType, int nParams, const int32_t (*pParams)[2]) override
    {
        IPlayerOrderPath* pPath = GetPlayerOrderPath();
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(nType));
        if (!pPath || !pCommand)
            return;
        for (int i = 0; i < nParams; ++i)
            pCommand->SetParam(pParams[i][0], pParams[i][1]);
        pPath->IssuePlayerCommand(pCommand.Get(), 0);
    }
};

// The test walker's hands: the player's own ways of turning the camera, jumping, using, attacking and
// drawing a weapon (a town of the online service has its own attack and weapon keys).
class CTestWalkerHands final : public ITestWalkerHands {
public:
    explicit CTestWalkerHands(bool bGameChannel) : m_bGameChannel(bGameChannel) {}

    void TurnCamera(double fRadians) override { TurnHeroCamera(fRadians); }
    void Jump() override { IssueBarCommand(BAR_COMMAND_JUMP); }
    void UseContextAction() override
    {
        if (IPlayerCommandHost* pHost = GetPlayerCommandHost())
            pHost->IssueContextAction();
    }
    void AttackAimTarget() override
    {
        IPlayerCommandHost* pHost = GetPlayerCommandHost();
        if (m_bGameChannel)
            IssueBarCommand(BAR_COMMAND_CHANNEL_ATTACK);
        else if (pHost)
            pHost->IssueHeroActionOnTarget(1);
    }
    void ToggleWeapon() override
    {
        if (m_bGameChannel)
            GetUserInterface().ProcessGameKeyCommand(1, KEY_COMMAND_NETWORK_PLAYERS);
        else
            IssueBarCommand(BAR_COMMAND_ARMED_MODE);
    }

private:
    // The command-bar commands of a jump, of the armed mode and of an attack in a town.
    static constexpr int BAR_COMMAND_JUMP = 16;
    static constexpr int BAR_COMMAND_CHANNEL_ATTACK = 16;
    static constexpr int BAR_COMMAND_ARMED_MODE = 33;

    static void IssueBarCommand(int nCommand)
    {
        if (IPlayerCommandHost* pHost = GetPlayerCommandHost())
            pHost->IssueCommandBarCommand(nCommand, 1);
    }

    bool m_bGameChannel;
};

// The HUD's text bars: cells of the lower span, then of the upper one, the rest empty.
constexpr int HUD_BAR_CELLS = 20;
constexpr int HUD_MARGIN = 16;

std::string BarText(const char* szName, int nValue, int nMaximum, const SHudBar& bar)
{
    std::string strText = std::string(szName) + " " + std::to_string(nValue) + "/" + std::to_string(nMaximum) + " [";
    for (int i = 0; i < HUD_BAR_CELLS; ++i) {
        const float fCell = (static_cast<float>(i) + 0.5f) / HUD_BAR_CELLS;
        const auto Covers = [fCell](const SBarSpan& span) {
            return span.m_bVisible && fCell >= span.m_fFrom && fCell < span.m_fTo;
        };
        strText += Covers(bar.m_lower) ? '#' : Covers(bar.m_upper) ? '+' : '.';
    }
    return strText + "]";
}

// One line at (x, y), centred on x or starting there; returns the y below it.
int DrawHudLine(const char* szLine, int x, int y, bool bCentred)
{
    const SFontExtent extent = MeasureFontTextColoured(szLine, 0, 1.0f);
    const int nLeft = bCentred ? x - extent.nWidth / 2 : x;
    const int arrRect[4] = {nLeft, y, nLeft + extent.nWidth + 1, y + extent.nHeight};
    DrawFontTextColoured(arrRect, szLine, 0, 1.0f);
    return y + extent.nHeight;
}

// A text, its tags stripped, line by line from the top y; returns the y below it.
int DrawHudText(const CSStringW& strText, int x, int y, bool bCentred)
{
    const std::u16string strPlain = StripTextTags(strText.GetText());
    for (size_t nStart = 0; !strPlain.empty() && nStart <= strPlain.size();) {
        const size_t nEnd = std::min(strPlain.find(u'\n', nStart), strPlain.size());
        char szLine[512];
        WideToAnsi(szLine, int(sizeof(szLine)), strPlain.c_str() + nStart, int(nEnd - nStart));
        y = DrawHudLine(szLine, x, y, bCentred);
        nStart = nEnd + 1;
    }
    return y;
}

// The film's dialog when it is the modal dialog on top. Dialogs that are not modal (the screen display,
// the hint panel, tool-tips) lie above it without covering it; a modal message box or screen on top
// counts as none, so the callers that give way to the film close nothing else.
CVideoCutsceneDialog* TopVideoDialog()
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (pDialog && pDialog->IsVisible() && (pDialog->GetStateWord() & DLG_FULL_SCREEN))
            return dynamic_cast<CVideoCutsceneDialog*>(pDialog);
    }
    return nullptr;
}

// The modal dialog in front: the topmost shown dialog of the stack when it is flagged modal (the hint
// panel and tool-tips lie above without taking input and do not count); null for none.
CSDialog* TopModalDialog()
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (!pDialog || !pDialog->IsCreated() || !pDialog->IsVisible() ||
            (pDialog->GetStateWord() & DLG_INPUT_TRANSPARENT))
            continue;
        return (pDialog->GetStateWord() & DLG_KEEPS_ACTIVATION) ? pDialog : nullptr;
    }
    return nullptr;
}

// Once a frame: whether the pointer lies over a dialog that takes input, and the id of the control under
// it (-1 for the dialog's own face). Mouse look and the world's pointer commands then leave the pointer
// to the interface.
void UpdatePointerSwitches()
{
    SInterfaceSwitches& switches = InterfaceSwitches();
    IPresentationPointer* pHost = GetPresentationPointer();
    int x = 0, y = 0;
    if (pHost)
        pHost->GetCursorPosition(x, y);
    CInterfaceItem* pDialog = pHost ? FindDialogAtPoint(x, y) : nullptr;
    const auto* pSDialog = dynamic_cast<CSDialog*>(pDialog);
    if (pSDialog && (pSDialog->GetStateWord() & DLG_INPUT_TRANSPARENT))
        pDialog = nullptr;
    const auto* pControl = pDialog ? dynamic_cast<CSDialogItem*>(FindInterfaceItemAtPoint(x, y, 0)) : nullptr;
    switches.m_bPointerOver = pDialog != nullptr;
    switches.m_nPointedItem = !pDialog ? 0 : pControl && pControl->GetId() ? pControl->GetId() : -1;
}

// True when a control that takes typed text holds the keyboard focus: the keys then type, they do not
// steer the hero.
bool IsTextFocused()
{
    CInterfaceItem* pActive = InterfaceRoot().pActive.Get();
    CInterfaceItem* pFocus = pActive ? pActive->GetFocus(nullptr) : nullptr;
    return pFocus && pFocus->IsEdit();
}

} // namespace

void CInGameInterface::OpenHeroDialog(CStoreable* pPartner, int nTab)
{
    OpenHeroScreen(pPartner, nTab);
}

void CInGameInterface::SetScreenSize(int nHeight, int nWidth, int bFullScreen)
{
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
    SetInterfaceScreenSize(nWidth, nHeight, bFullScreen);
}

void CInGameInterface::LoadInterfaceSet(const char* szName)
{
    ::LoadInterfaceSet(szName);
}

void CInGameInterface::UnloadInterfaceSet()
{
    ::UnloadInterfaceSet();
}

namespace {

// Display ticks a chat line keeps the list from scrolling: the faster the player's chat speed, the fewer.
uint32_t ChatScrollInterval()
{
    IGameInterface* pGame = GetGameInterface();
    const int nSpeed = pGame ? pGame->GetConsoleScrollSpeed() : 0;
    return static_cast<uint32_t>(std::max(1, 205 - nSpeed));
}

} // namespace

void CInGameInterface::Update()
{
    m_messages.Tick(GetCurrentInterfaceTime(), ChatScrollInterval());
    UpdateInterface();
    UpdatePointerSwitches();
}

int CInGameInterface::RouteInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    // The release of a key whose press the game took belongs to the game, not to the dialog that the
    // press opened: the menu key would close at once the menu it opened.
    if (pRecord && SwallowConsumedKey(nMessage, static_cast<const int32_t*>(pRecord)[0]))
        return 1;
    // With no dialog open every message goes on to the game.
    if (!pRecord || InterfaceRoot().arrStack.IsEmpty())
        return 0;
    const auto* pParams = static_cast<const int32_t*>(pRecord);
    if (IsGameKeyBeforeWindows(nMessage, pParams[0]))
        return 0;
    if (nMessage == IMSG_MOUSEMOVE)
        return RouteMouseMove(pParams[0], pParams[1], static_cast<uint32_t>(nButtons));
    return RouteInterfaceMessage(pParams, nMessage, static_cast<uint32_t>(nButtons));
}

void CInGameInterface::ResetAfterGame()
{
    CloseTopModalDialog();
    CloseScreenDisplay();
    m_state = SGameInterfaceState();
    // The player has control at a game's start, whatever a script or the console left.
    InterfaceSwitches().m_bWorldInput = m_state.m_bPlayerControl;
    ResetQuestScreensState();
    m_pQuestionBox.Release();
    SyncAnswersFromState();
    m_hero = SInputSample();
    m_messages.Clear();
    m_bAutosavePending = m_bPauseShown = 0;
    m_bConversationToResume = false;
    m_bCastReleased = false;
    m_strPauseText = CSStringW();
    m_strHudInfo = CSStringW();
    m_strHudHint = CSStringW();
    m_strNetworkStatusText = CSStringW();
    m_bAlternateAim = 0;
    std::fill(std::begin(m_abConsumedKeys), std::end(m_abConsumedKeys), false);
    std::fill(std::begin(m_abConsumedPadButtons), std::end(m_abConsumedPadButtons), false);
    GetCustomCommandRows().Clear();
    PublishRenderEffectLevel(m_state.m_fEffectLevel);
    // The game's pictures of items and creatures go with it; buttons still shown keep their own.
    ReleaseMeshButtonTextures();
}

void CInGameInterface::NotifyAllDialogs(int bRestored)
{
    ::NotifyAllDialogs(bRestored);
}

void CInGameInterface::RestoreInterfaceDialogs()
{
    // Only while the panels show: hidden panels bring the map and the bar back themselves.
    if (m_pScreenDisplay && !m_bPanelsHidden) {
        SetMapDialog(true, false);
        OpenCommandBar(false);
    }
    CloseTopModalDialog();
}

void CInGameInterface::OnPadModeChanged()
{
    // The screen display, the map and the command bar are laid out for the pad or the mouse when they
    // are made: made again, they take the new mode's templates and places, with the same texts.
    if (!m_pScreenDisplay)
        return;
    CloseScreenDisplay();
    UpdateScreenDisplay();
}

void CInGameInterface::CloseLockedDialogs()
{
    ::CloseLockedDialogs();
}

int CInGameInterface::HandleGameInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    if (!pRecord)
        return 0;
    const int32_t nCode = static_cast<const int32_t*>(pRecord)[0];
    if (SwallowConsumedKey(nMessage, nCode))
        return 1;
    // What the chat input line leaves is nobody's: a letter typed into it runs no key command.
    if (ChatInputLineOnTop())
        return 0;
    const bool bDrop = DropsWithoutPlayerControl(nMessage, nCode);
    if (IsConversationRunning() && HandleConversationInput(nMessage, nCode))
        return 1;
    // A pad button is spent here when it is dropped or a window has the focus: what this filter leaves,
    // the caller makes a pad action of.
    if ((bDrop || InterfaceRoot().pActive) && IsPadButtonMessage(nMessage))
        return 1;
    if (bDrop || IsKeyOfFocusedWindow(nMessage, nCode))
        return 0;
    if (IsClickOfInterface(nMessage, static_cast<const int32_t*>(pRecord)))
        return 0;
    if (IInterfaceDialogs* pDialogs = GetInterfaceDialogs(); pDialogs && nMessage == IMSG_KEYDOWN)
        pDialogs->PrintDialogLayoutAtCursor(nCode);
    switch (nMessage) {
    case IMSG_KEYDOWN:
    case IMSG_KEYUP: {
        const bool bPressed = nMessage == IMSG_KEYDOWN;
        if (bPressed && (static_cast<uint32_t>(nButtons) & INPUT_AUTO_REPEAT))
            return 0;
        return ProcessKeyAction(nCode, bPressed) ? 1 : 0;
    }
    case IMSG_LBUTTONDOWN:
    case IMSG_LBUTTONUP:
        return ProcessKeyAction(KEY_MOUSE_LEFT, nMessage == IMSG_LBUTTONDOWN) ? 1 : 0;
    case IMSG_RBUTTONDOWN:
    case IMSG_RBUTTONUP:
        return ProcessKeyAction(KEY_MOUSE_RIGHT, nMessage == IMSG_RBUTTONDOWN) ? 1 : 0;
    case IMSG_MBUTTONDOWN:
    case IMSG_MBUTTONUP:
        return ProcessKeyAction(KEY_MOUSE_MIDDLE, nMessage == IMSG_MBUTTONDOWN) ? 1 : 0;
    default:
        return 0;
    }
}

bool CInGameInterface::ChatInputLineOnTop() const
{
    return GetTopModalDialogType() == DIALOG_KIND_INPUT_LINE;
}

bool CInGameInterface::IsGameKeyBeforeWindows(int nMessage, int32_t nCode) const
{
    const SSession& session = GetSession();
    IGameInterface* pGame = GetGameInterface();
    if ((nMessage != IMSG_KEYDOWN && nMessage != IMSG_KEYUP) || !pGame || !session.m_bGameRunning ||
        (!IsNetworkSession() && !session.m_bChannelGame) || !InterfaceRoot().pActive || ChatInputLineOnTop())
        return false;
    return IsKeyBoundTo(*pGame, nMessage, nCode, [](int nCommand) { return nCommand == KEY_COMMAND_NETWORK_PLAYERS; });
}

bool CInGameInterface::IsKeyOfFocusedWindow(int nMessage, int32_t nCode) const
{
    return (nMessage == IMSG_KEYDOWN || nMessage == IMSG_KEYUP) && InterfaceRoot().pActive &&
           !IsGameKeyBeforeWindows(nMessage, nCode);
}

bool CInGameInterface::IsPadButtonMessage(int nMessage)
{
    return nMessage == IMSG_PAD_DOWN || nMessage == IMSG_PAD_REPEAT || nMessage == IMSG_PAD_UP;
}

bool CInGameInterface::IsClickOfInterface(int nMessage, const int32_t* pParams)
{
    int nButton = -1;
    if (nMessage == IMSG_LBUTTONDOWN || nMessage == IMSG_LBUTTONUP)
        nButton = 0;
    else if (nMessage == IMSG_RBUTTONDOWN || nMessage == IMSG_RBUTTONUP)
        nButton = 1;
    else if (nMessage == IMSG_MBUTTONDOWN || nMessage == IMSG_MBUTTONUP)
        nButton = 2;
    if (nButton < 0)
        return false;
    const bool bPressed = nMessage == IMSG_LBUTTONDOWN || nMessage == IMSG_RBUTTONDOWN || nMessage == IMSG_MBUTTONDOWN;
    if (!bPressed && m_abButtonsToGame[nButton]) {
        m_abButtonsToGame[nButton] = false;
        return false;
    }
    const bool bInterface = InterfaceRoot().pActive || FindDialogAtPoint(pParams[0], pParams[1]);
    m_abButtonsToGame[nButton] = bPressed && !bInterface;
    return bInterface;
}

bool* CInGameInterface::ConsumedMark(int nMessage, int32_t nCode)
{
    const bool bKey = nMessage == IMSG_KEYDOWN || nMessage == IMSG_KEYUP;
    const bool bPad = nMessage == IMSG_PAD_DOWN || nMessage == IMSG_PAD_REPEAT || nMessage == IMSG_PAD_UP;
    if (bKey && nCode >= 0 && nCode < int(std::size(m_abConsumedKeys)))
        return &m_abConsumedKeys[nCode];
    if (bPad && nCode >= 0 && nCode < int(std::size(m_abConsumedPadButtons)))
        return &m_abConsumedPadButtons[nCode];
    return nullptr;
}

bool CInGameInterface::SwallowConsumedKey(int nMessage, int32_t nCode)
{
    bool* pMark = ConsumedMark(nMessage, nCode);
    if (!pMark || !*pMark)
        return false;
    *pMark = nMessage != IMSG_KEYUP && nMessage != IMSG_PAD_UP;
    return true;
}

bool CInGameInterface::DropsWithoutPlayerControl(int nMessage, int32_t nCode) const
{
    if (InterfaceSwitches().m_bWorldInput)
        return false;
    IGameInterface* pGame = GetGameInterface();
    const bool bKey = nMessage == IMSG_KEYDOWN || nMessage == IMSG_KEYUP;
    const int nPause = IsNetworkSession() ? int(GetNetworkLayer().IsPaused()) : GetSession().m_nPauseMode;
    if (!bKey || !pGame || !nPause)
        return true;
    // The pause modes that leave the menus open to the player.
    constexpr int PAUSE_MENUS_ALLOWED = 0x6;
    const bool bMenus = (nPause & PAUSE_MENUS_ALLOWED) != 0;
    return !IsKeyBoundTo(*pGame, nMessage, nCode, [bMenus](int nCommand) {
        return nCommand == KEY_COMMAND_PAUSE || (bMenus && RunsWhileNetworkPaused(nCommand));
    });
}

bool CInGameInterface::HandleConversationInput(int nMessage, int32_t nCode)
{
    switch (nMessage) {
    case IMSG_RBUTTONUP:
        return SkipConversationLine();
    case IMSG_KEYDOWN: {
        // Escape and Space skip the line and are used up.
        const int nKey = nCode & 0xFF;
        if (nKey != 0x1B && nKey != 0x20)
            return false;
        SkipConversationLine();
        m_abConsumedKeys[nKey] = true;
        return true;
    }
    case IMSG_PAD_DOWN:
        if (!HandleConversationPadInput(nCode))
            return false;
        if (bool* pMark = ConsumedMark(nMessage, nCode))
            *pMark = true;
        return true;
    default:
        return false;
    }
}

bool CInGameInterface::ProcessKeyAction(int nKey, int bPressed)
{
    IGameInterface* pGame = GetGameInterface();
    SKeyActionHit arrHits[MAX_KEY_ACTIONS];
    const int nHits = pGame ? pGame->FindKeyActions(nKey, bPressed, arrHits, MAX_KEY_ACTIONS) : 0;
    for (int i = 0; i < nHits; ++i) {
        const SKeyActionHit& hit = arrHits[i];
        if (hit.m_nCommand >= KEY_COMMAND_FIRST && hit.m_nCommand <= KEY_COMMAND_LAST) {
            ProcessGameKeyCommand(bPressed, hit.m_nCommand);
        } else {
            if (hit.m_nCommand == KEY_ORDER_HORSE_STOP)
                m_state.m_input.MarkRidingMoveState(m_hero);
            IPlayerCommandHost* pHost = GetPlayerCommandHost();
            if (!pHost)
                continue;
            pHost->IssueCommandBarCommand(hit.m_nCommand, bPressed);
        }
        // A press-only command took the key: its release is not a key event of its own.
        if (bPressed && !hit.m_bOnRelease && nKey >= 0 && nKey < 256)
            m_abConsumedKeys[nKey] = true;
        return true;
    }
    return false;
}

void CInGameInterface::RequestNetworkPause()
{
    // The host decides for every peer; one request waits for its answer.
    SSession& session = GetSession();
    if (session.m_bNetworkPauseRequested)
        return;
    const uint8_t nRequest = NETWORK_PAUSE_REQUEST;
    if (GetNetworkLayer().SendShortCommand(&nRequest, 1))
        session.m_bNetworkPauseRequested = 1;
}

int CInGameInterface::ProcessGameKeyCommand(int bPressed, int nKeyCommand)
{
    // Every peer stands still; the other keys are taken and do nothing.
    if (IsNetworkSession() && GetNetworkLayer().IsPaused() && !RunsWhileNetworkPaused(nKeyCommand))
        return 1;
    if (ProcessScreenKeyCommand(bPressed, nKeyCommand))
        return 1;
    // The attack runs on press and release: a shot is drawn on the press and loosed on the release.
    if (nKeyCommand == KEY_COMMAND_ATTACK) {
        if (IPlayerCommandHost* pHost = GetPlayerCommandHost())
            pHost->IssueHeroActionOnTarget(bPressed);
        return 1;
    }
    if (!bPressed)
        return 0;
    for (int nPolled : KEY_COMMANDS_POLLED) {
        if (nKeyCommand == nPolled)
            return 1;
    }
    if (nKeyCommand == KEY_COMMAND_CAMERA_ZOOM_STEP) {
        StepCameraZoom();
        return 1;
    }
    if (nKeyCommand == KEY_COMMAND_CONTEXT_ACTION) {
        if (IPlayerCommandHost* pHost = GetPlayerCommandHost())
            pHost->IssueContextAction();
        return 1;
    }
    if (ProcessChatKeyCommand(nKeyCommand))
        return 1;
    SSession& session = GetSession();
    IGameInterface* pGame = GetGameInterface();
    if (nKeyCommand == KEY_COMMAND_PAUSE && IsNetworkSession() && !session.m_bChannelGame) {
        RequestNetworkPause();
        return 1;
    }
    if (nKeyCommand == KEY_COMMAND_QUICK_SAVE || nKeyCommand == KEY_COMMAND_PAUSE) {
        // Saves and the pause of a network game are not this machine's to take alone.
        if (IsNetworkSession() || session.m_bChannelGame || !pGame)
            return 1;
        if (nKeyCommand == KEY_COMMAND_QUICK_SAVE)
            ShowMessage(pGame->QuickSave() ? "translateConsoleQuickSaveMessage" : "translateMessageNotEnoughDiskSpaceForSave");
        else if (!session.m_bInputCapture && !session.m_bInputReplay)
            pGame->SetPauseMode(session.m_nPauseMode ? 0 : 1);
        return 1;
    }
    if (nKeyCommand < KEY_COMMAND_SPEED_UP || nKeyCommand > KEY_COMMAND_FAST_FORWARD || session.m_bChannelGame)
        return 0;
    // Peers must run every tick together: the speed is the turn's, the same order on every machine.
    if (GetSession().m_bNetworkGame) {
        // A network game has no fast-forward of one machine: its key asks the peers for the usual speed.
        COrderPathSink().Issue(nKeyCommand == KEY_COMMAND_FAST_FORWARD ? KEY_COMMAND_SPEED_DEFAULT : nKeyCommand, 0,
                               nullptr);
        return 1;
    }
    const int nRate = GetSession().m_nGameRate;
    switch (nKeyCommand) {
    case KEY_COMMAND_SPEED_UP:
        if (nRate < GAME_RATE_MAX)
            ChangeGameRate(std::min(nRate + GAME_RATE_STEP, GAME_RATE_MAX), "translateMessageSpeedUp");
        break;
    case KEY_COMMAND_SPEED_DOWN:
        if (nRate > GAME_RATE_MIN)
            ChangeGameRate(std::max(nRate - GAME_RATE_STEP, GAME_RATE_MIN), "translateMessageSpeedDown");
        break;
    case KEY_COMMAND_SPEED_DEFAULT:
        if (nRate != GAME_RATE_DEFAULT)
            ChangeGameRate(GAME_RATE_DEFAULT, "translateMessageSpeedDefault");
        break;
    default:
        m_bFastForwardRequested = 1;
        break;
    }
    return 1;
}

void CInGameInterface::ChangeGameRate(int nRate, const char* szMessage)
{
    GetSession().m_nGameRate = nRate;
    ShowMessage(szMessage);
}

int CInGameInterface::HandleUnknownConsoleCommand(const char* szLine)
{
    if (!szLine)
        return 0;
    std::string strLine(szLine);
    const size_t nFirst = strLine.find_first_not_of(" \t");
    if (nFirst == std::string::npos)
        return 0;
    strLine = strLine.substr(nFirst, strLine.find_last_not_of(" \t") - nFirst + 1);
    // The name ends at the object text's first "#", or without one at the first blank.
    size_t nEnd = strLine.find('#');
    if (nEnd == std::string::npos)
        nEnd = strLine.find(' ');
    uint32_t nId = 0;
    if (!FindUpdateIdByName(strLine.substr(0, nEnd).c_str(), nId))
        return 0;
    return GetConsole().Execute(("Debug.CreateUnitAtCursor " + strLine).c_str(), false, false);
}

void CInGameInterface::ShowMessage(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    AddScreenDisplayMessage(strText);
}

void CInGameInterface::AddScreenDisplayMessage(const CSStringW& strText, bool bChat)
{
    m_messages.Add(WrapScreenMessage(strText), GetCurrentInterfaceTime(), bChat, PresentationVars().ScreenDisplayLineLimit);
}

void CInGameInterface::PauseHandling()
{
    // Mesh buttons of the front end are tuned as well as those of a game.
    UpdateMeshButtonTuning();
    UpdateCursorShownFlag();
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    m_nCursorKind = UpdateCursorKind(x, y, IsInterfacePadInUse() ? 0 : GetInterfaceMouseButtons());
    // The pointer is the kind's cursor; what a click or a blow would do is marked over its target.
    InterfaceSwitches().m_nCursorValue = m_nCursorKind;
    if (!GetSession().m_bGameRunning)
        return;
    IGameInterface* pGame = GetGameInterface();
    if (m_bFastForwardRequested && pGame) {
        m_bFastForwardRequested = 0;
        pGame->StartFastForward();
    }
    TickAutosave();
    UpdatePauseText();
    // Every frame too: while a pause or a network wait lasts no world turn runs to show them.
    ShowStatusTexts();
}

void CInGameInterface::ShowStatusTexts()
{
    if (!m_pScreenDisplay)
        return;
    m_pScreenDisplay->ShowStatusText(0, m_strPauseText);
    m_pScreenDisplay->ShowStatusText(2, m_strNetworkStatusText);
}

void CInGameInterface::UpdateCursorShownFlag()
{
    int nWidth = 0, nHeight = 0;
    IPresentationWorld* pWorld = GetPresentationWorld();
    const bool bWorld = GetSession().m_bGameRunning && pWorld && pWorld->GetLevelSize(nWidth, nHeight);
    const int nTopType = GetTopModalDialogType();
    // A film that plays alone keeps the pointer away; a screen over it takes the pointer again.
    const bool bFilmAlone = IsVideoCutsceneRunning() && (nTopType == 0 || nTopType == DIALOG_TYPE_VIDEO_CUTSCENE);
    const bool bHeld = (nTopType != 0 || InterfaceRoot().pActive) && !bFilmAlone;
    m_state.m_bCursorShown = !bWorld || bHeld || (IsConversationRunning() && IsConversationChoosing());
}

int CInGameInterface::UpdateCursorKind(int x, int y, uint32_t nButtons)
{
    const bool bPad = IsInterfacePadInUse();
    // An item's own shape wins; the plain forms give way to the pad's cursor while the pad is in use.
    const auto shaped = [bPad](int nKind) {
        return nKind != CURSOR_KIND_GAME && nKind != CURSOR_KIND_PLAIN_ALT ? nKind : bPad ? CURSOR_KIND_PAD : nKind;
    };
    if (IsConversationRunning() && IsConversationChoosing()) {
        // The dialogs still hear the pointer; only over a choice may they shape it.
        const int nKind = InterfaceCursorKind(x, y, nButtons);
        return shaped(GetPointedChoice() >= 0 ? nKind : CURSOR_KIND_GAME);
    }
    // In the world the mouse turns the view: no pointer.
    if (!m_state.m_bCursorShown)
        return CURSOR_NONE;
    if (!GetTopModalDialogType() && !FindDialogAtPoint(x, y) && !InterfaceRoot().pActive)
        return shaped(CURSOR_KIND_GAME);
    return shaped(InterfaceCursorKind(x, y, nButtons));
}

int CInGameInterface::InterfaceCursorKind(int x, int y, uint32_t nButtons)
{
    const int nCode = RouteMouseMove(x, y, nButtons);
    // A screen in front that leaves the pad's buttons alone shows no pointer either.
    if (CSDialog* pTop = TopModalDialog(); pTop && !(pTop->GetStateWord() & DLG_HIDDEN) && !pTop->TakesPadInput())
        return CURSOR_NONE;
    if (nCode == 2 || nCode == 3)
        return CURSOR_KIND_INTERFACE;
    if (nCode == 5 || nCode == 6)
        return nCode - 3;
    return CURSOR_KIND_GAME;
}

void CInGameInterface::TickAutosave()
{
    IGameInterface* pGame = GetGameInterface();
    SSession& session = GetSession();
    int bOn = 0, nMinutes = 0;
    if (pGame)
        pGame->GetAutosaveSettings(bOn, nMinutes);
    if (!pGame || !bOn || IsNetworkSession() || session.m_bChannelGame || !InterfaceSwitches().m_bWorldInput ||
        IsConversationRunning() || session.m_bCutscene)
        return;
    int& nReference = session.m_nAutosaveReminderTime;
    if (nReference == 0)
        nReference = session.m_nGameSeconds;
    if (m_bAutosavePending) {
        m_bAutosavePending = 0;
        if (!pGame->AutoSave())
            ShowMessage("translateMessageNotEnoughDiskSpaceForSave");
    }
    // An interval of no minutes would save on every other frame.
    if (nReference == 0 || session.m_nGameSeconds - nReference < std::max(nMinutes, 1) * 60)
        return;
    nReference = session.m_nGameSeconds;
    m_bAutosavePending = 1;
    ShowMessage("translateAutosaveMessage");
}

const char* PauseTextKey(int nTopModalType)
{
    if (nTopModalType == DIALOG_TYPE_VIDEO_CUTSCENE)
        return nullptr;
    // Over the hero screens and the teleport choice the pause says what it holds, where the language has it.
    const char* szKey = "translatePauseMode";
    if (nTopModalType >= DIALOG_TYPE_HERO_FIRST && nTopModalType < DIALOG_TYPE_SELECT_TELEPORT)
        szKey = "translatePausedInventoryMode";
    else if (nTopModalType == DIALOG_TYPE_SELECT_TELEPORT)
        szKey = "translatePausedSelectActiveTeleportMode";
    else
        return szKey;
    return CTranslator::HasText(szKey) ? szKey : nullptr;
}

void CInGameInterface::UpdatePauseText()
{
    const SSession& session = GetSession();
    // The pause of a network game is every peer's: the network layer explains it, and any other wait.
    const int bPaused = !IsNetworkSession() && session.m_nPauseMode != 0;
    if (!session.m_bChannelGame)
        m_bPauseShown = bPaused;
    m_strPauseText = IsNetworkSession() ? m_strNetworkWaitingText : CSStringW();
    // The text follows the dialog on top while the pause lasts.
    const char* szKey = m_bPauseShown ? PauseTextKey(GetTopModalDialogType()) : nullptr;
    if (szKey)
        TranslateHook(m_strPauseText, szKey);
}

void CInGameInterface::OpenVideoCutscene(const char* szName, int bPauseGame)
{
    CloseTopModalDialog();
    OpenVideoCutsceneDialog(szName, bPauseGame);
}

int CInGameInterface::GetTopModalDialogType() const
{
    if (TopVideoDialog())
        return DIALOG_TYPE_VIDEO_CUTSCENE;
    CSDialog* pDialog = TopModalDialog();
    if (!pDialog)
        return 0;
    // A modal dialog without a type of its own still blocks what waits for none.
    const int nType = pDialog->GetDialogType();
    return nType ? nType : DIALOG_TYPE_UNTYPED_MODAL;
}

void CInGameInterface::OpenSelectTeleportDialog(CStoreable* pTeleport)
{
    if (m_state.m_bInterfaceEnabled && InterfaceSwitches().m_bWorldInput && !GetTopModalDialogType())
        OpenSelectActiveTeleportDialog(pTeleport);
}

void CInGameInterface::OpenInventoryForObject(CStoreable* pStorage)
{
    // A chat line the player left open gives way: the hero screen's opening closes it.
    const int nTop = GetTopModalDialogType();
    if (pStorage && m_state.m_bInterfaceEnabled && InterfaceSwitches().m_bWorldInput &&
        (nTop == 0 || nTop == DIALOG_KIND_INPUT_LINE))
        OpenHeroScreen(pStorage, HERO_TAB_INVENTORY);
}

void CInGameInterface::CloseTopModalDialog()
{
    if (CVideoCutsceneDialog* pDialog = TopVideoDialog())
        pDialog->DestroyWindow();
}

void CInGameInterface::DrawDialogs()
{
    ::DrawDialogs(0);
    if (GetSession().m_bGameRunning && !TopVideoDialog() && m_state.m_bInterfaceEnabled && InterfaceSwitches().m_bHud)
        DrawHud();
}

void CInGameInterface::DrawHud() const
{
    int y = HUD_MARGIN;
    if (m_hero.m_bHero && !m_pScreenDisplay) {
        const auto Bar = [](const char* szName, int nValue, int nMaximum) {
            return BarText(szName, nValue, nMaximum, ComputeTwoLayerBar(nValue, 0, nMaximum));
        };
        y = DrawHudLine(Bar("HP", m_hero.m_nHitPoints, m_hero.m_nMaxHitPoints).c_str(), HUD_MARGIN, y, false);
        if (m_hero.m_nMaxMagicPoints > 0)
            y = DrawHudLine(Bar("MP", m_hero.m_nMagicPoints, m_hero.m_nMaxMagicPoints).c_str(), HUD_MARGIN, y, false);
    }
    // The screen display shows the pause text, the lines and the messages as its own items.
    if (m_pScreenDisplay)
        return;
    const int x = m_nScreenWidth / 2;
    DrawHudText(m_strPauseText, x, HUD_MARGIN, true);
    for (const CSStringW& strLine : m_messages.GetLines())
        y = DrawHudText(strLine, HUD_MARGIN, y, false);
    const CScreenDisplayLines& lines = m_state.m_lines;
    const int yLine2 = DrawHudText(lines.GetShown(SCREEN_ITEM_LINE1), x, m_nScreenHeight / 6, true);
    DrawHudText(lines.GetShown(SCREEN_ITEM_LINE2), x, yLine2, true);
    DrawHudText(lines.GetShown(SCREEN_ITEM_LINE3), x, m_nScreenHeight - m_nScreenHeight / 6, true);
}

void CInGameInterface::UpdateScreenDisplay()
{
    const bool bGame = GetSession().m_bGameRunning && m_state.m_bInterfaceEnabled;
    const bool bHud = bGame && InterfaceSwitches().m_bHud;
    const bool bFilm = TopVideoDialog() && (bGame || m_pScreenDisplay);
    // A conversation that hides the HUD still shows its lines and the hero's choices.
    const bool bConversation = bGame && IsConversationRunning();
    if (!bHud && !bFilm && !bConversation) {
        CloseScreenDisplay();
        return;
    }
    if (!m_pScreenDisplay) {
        m_pScreenDisplay = OpenScreenDisplay();
        m_bPanelsHidden = true;
    }
    if (!m_pScreenDisplay)
        return;
    if (m_bConversationToResume) {
        m_bConversationToResume = false;
        ResumeConversation();
    }
    ShowPanels(bHud);
    const uint32_t nNow = GetCurrentInterfaceTime();
    ShowHudText(nNow);
    ShowStatusTexts();
    m_pScreenDisplay->ShowLines(m_state.m_lines, nNow);
    m_pScreenDisplay->ShowMessages(m_messages.GetLines());
    m_pScreenDisplay->Tick(nNow);
}

void CInGameInterface::SetInterfaceEnabled(int bEnabled)
{
    m_state.m_bInterfaceEnabled = bEnabled ? 1 : 0;
    if (!bEnabled && !m_pScreenDisplay)
        return;
    m_state.m_bCursorShown = m_state.m_bInterfaceEnabled;
    UpdateScreenDisplay();
    if (bEnabled)
        return;
    // An in-game window that holds the keyboard goes with the interface.
    if (auto* pFocus = dynamic_cast<CIngameDialog*>(InterfaceRoot().pActive.Get())) {
        const DialogRef pHeld = HoldDialog(pFocus);
        pFocus->DestroyWindow();
    }
    ClearChatBalloons();
}

void CInGameInterface::ShowPanels(bool bShow)
{
    // The round map and the command bar come with the panels, the map at once, without its slide.
    if (bShow && m_bPanelsHidden) {
        SetMapDialog(true, false);
        OpenCommandBar(false);
    } else if (!bShow && !m_bPanelsHidden) {
        SetMapDialog(false, false);
        CloseCommandBar();
    }
    ShowHudButtons(*m_pScreenDisplay, bShow);
    m_bPanelsHidden = !bShow;
    // Values without a hero hide every panel.
    m_pScreenDisplay->RefreshHud(bShow ? ShownHudValues() : SHudValues());
}

void CInGameInterface::ShowHudText(uint32_t nNow)
{
    m_pScreenDisplay->SetHudText(m_strHudHint.IsEmpty() ? m_strHudInfo : m_strHudHint, nNow);
}

SHudValues CInGameInterface::ShownHudValues() const
{
    SHudValues values;
    values.m_bHero = m_hero.m_bHero != 0;
    values.m_bChannelGame = GetSession().m_bChannelGame != 0;
    values.m_nHitPoints = m_hero.m_nHitPoints;
    values.m_nMaxHitPoints = m_hero.m_nMaxHitPoints;
    values.m_nMagicPoints = m_hero.m_nMagicPoints;
    values.m_nMaxMagicPoints = m_hero.m_nMaxMagicPoints;
    // The HUD's target keeps its points, their borrowed part and their maximum.
    values.m_bTarget = m_state.m_nHudTargetObject != 0;
    values.m_nTargetPoints = m_state.m_anHudValues[0];
    values.m_nTargetSecond = m_state.m_anHudValues[1];
    values.m_nTargetMaximum = m_state.m_anHudValues[2];
    return values;
}

void CInGameInterface::CloseScreenDisplay()
{
    if (m_pScreenDisplay && m_pScreenDisplay->IsCreated())
        m_pScreenDisplay->DestroyWindow();
    m_pScreenDisplay.Release();
    m_bPanelsHidden = false;
    SetMapDialog(false, false);
    CloseCommandBar();
}

void CInGameInterface::ShowConversationSubtitle(const CSStringW& strText, int bOpen, int nBottom)
{
    if (!m_pScreenDisplay && bOpen) {
        m_pScreenDisplay = OpenScreenDisplay();
        m_bPanelsHidden = true;
        if (m_pScreenDisplay)
            m_pScreenDisplay->RefreshHud(SHudValues());
    }
    if (!m_pScreenDisplay)
        return;
    // The film's dialog is opaque: nothing below it is drawn.
    if (CVideoCutsceneDialog* pFilm = TopVideoDialog())
        MoveDialogAbove(m_pScreenDisplay.Get(), pFilm);
    m_pScreenDisplay->ShowConversationText(strText, nBottom);
}

void CInGameInterface::HideConversationSubtitle()
{
    if (!m_pScreenDisplay)
        return;
    m_pScreenDisplay->ShowConversationText(CSStringW(), 0);
    if (!GetSession().m_bGameRunning)
        CloseScreenDisplay();
    else
        PushDialogToBack(m_pScreenDisplay.Get());
}

void CInGameInterface::OpenSaveLoadDialog(int nMode)
{
    ::OpenSaveLoadDialog(nMode);
}

void CInGameInterface::EnterMainMenu(int)
{
    ::EnterMainMenu();
}

void CInGameInterface::CloseMainMenuDialogs(int nFlags)
{
    CloseMainMenu(nFlags);
}

void CInGameInterface::ShowMainMenuDialog(int nDialogId, int nParameter)
{
    ::ShowMainMenuDialog(nDialogId, nParameter);
}

void CInGameInterface::ShowResolutionConfirmBox(int nOldWidth, int nOldHeight, int bOldFullScreen)
{
    ShowResolutionConfirmation(nOldWidth, nOldHeight, bOldFullScreen);
}

MessageBoxAnswer CInGameInterface::NewResultWord(int nValue)
{
    MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
    pAnswer->Set(nValue);
    return pAnswer;
}

CMessageBoxDialog* CInGameInterface::OpenMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer)
{
    // Without the set's dialog template a box would open with nothing to show and never be answered.
    if (!GetInterfaceTemplate(0))
        return nullptr;
    const int bBackdrop = GetSession().m_bGameRunning && !GetTopModalDialogType();
    return ::ShowMessageBox(strText, nFlags, pAnswer, bBackdrop);
}

void CInGameInterface::ShowMessageBox(const CSStringW& strText, int nFlags)
{
    m_pMessageBoxAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    if (!OpenMessageBox(strText, nFlags, m_pMessageBoxAnswer.Get()))
        m_pMessageBoxAnswer->Set(MESSAGE_BOX_CONFIRMED);
}

void CInGameInterface::SetCursorTargets(const SCursorTargets& targets)
{
    m_state.m_pFirstTarget.Share(targets.m_pAimTarget);
    m_state.m_nFirstKind = targets.m_nAimKind;
    m_state.m_nFirstCursor = targets.m_nAimMarker;
    m_state.m_pSecondTarget.Share(targets.m_pPointerTarget);
    m_state.m_nSecondOrder = targets.m_nPointerOrder;
    m_state.m_nSecondValue = targets.m_nPointerValue;
    m_state.m_nSecondCursor = targets.m_nPointerMarker;
    m_bAlternateAim = targets.m_bAlternateAim;
}

namespace {

bool IsInLevel(const CStoreable* pObject, const void* pLevel)
{
    return pObject && pObject->GetLevel() == pLevel;
}

} // namespace

void CInGameInterface::OnLevelUnloaded(const CWorld* pLevel)
{
    const auto InLevel = [pLevel](const CStoreable* pObject) { return IsInLevel(pObject, pLevel); };
    if (InLevel(m_state.m_pFirstTarget.Get())) {
        m_state.m_pFirstTarget.Release();
        m_state.m_nFirstKind = m_state.m_nFirstCursor = -1;
    }
    if (InLevel(m_state.m_pSecondTarget.Get())) {
        m_state.m_pSecondTarget.Release();
        m_state.m_nSecondOrder = m_state.m_nSecondCursor = -1;
        m_state.m_nSecondValue = 0;
    }
    if (IsConversationRunning() && HasConversationParticipant(IsInLevel, pLevel))
        ResetConversation();
}

void CInGameInterface::SetHudTarget(const SHudTarget& target)
{
    m_strHudInfo = target.m_strInfo;
    m_state.m_nHudTargetObject = target.m_nObject;
    for (int i = 0; i < 3; ++i)
        m_state.m_anHudValues[i] = target.m_anValues[i];
    // The target is described after the tick's screen display update: shown at once, the frames until the
    // next tick draw the bars and the line of this target, not of the last one.
    if (!m_pScreenDisplay)
        return;
    ShowHudText(GetCurrentInterfaceTime());
    if (!m_bPanelsHidden)
        m_pScreenDisplay->RefreshHud(ShownHudValues());
}

SHudTarget CInGameInterface::GetHudTarget() const
{
    SHudTarget target;
    target.m_strInfo = m_strHudInfo;
    target.m_nObject = m_state.m_nHudTargetObject;
    for (int i = 0; i < 3; ++i)
        target.m_anValues[i] = m_state.m_anHudValues[i];
    return target;
}

void CInGameInterface::ShowEndOfWorldNotice(int bShown)
{
    static const CSStringW s_strNotice = TranslateText("translateEndOfTheWorld");
    CScreenDisplayLines& lines = m_state.m_lines;
    const CSStringW& strShown = lines.m_astrSlots[CScreenDisplayLines::SLOT_CONVERSATION];
    if (bShown && !(strShown == s_strNotice))
        lines.SetConversationText(s_strNotice);
    else if (!bShown && strShown == s_strNotice)
        lines.SetConversationText(CSStringW());
}

SCursorTargets CInGameInterface::GetCursorTargets() const
{
    SCursorTargets targets;
    targets.m_pAimTarget = m_state.m_pFirstTarget.Get();
    targets.m_nAimKind = m_state.m_nFirstKind;
    targets.m_nAimMarker = m_state.m_nFirstCursor;
    targets.m_pPointerTarget = m_state.m_pSecondTarget.Get();
    targets.m_nPointerOrder = m_state.m_nSecondOrder;
    targets.m_nPointerValue = m_state.m_nSecondValue;
    targets.m_nPointerMarker = m_state.m_nSecondCursor;
    targets.m_bAlternateAim = m_bAlternateAim;
    return targets;
}

void CInGameInterface::AddSkippedTime(int nSeconds)
{
    if (GetSession().m_nAutosaveReminderTime <= 0 || nSeconds <= 0)
        return;
    GetSession().m_nAutosaveReminderTime += nSeconds;
    if (GetSession().m_nAutosaveReminderTime > GetSession().m_nGameSeconds)
        GetSession().m_nAutosaveReminderTime = GetSession().m_nGameSeconds;
}

void CInGameInterface::SetScreenDisplayLayout(int nMode, int nSecond)
{
    // No screen display dialog exists: the plain layout clears both words.
    m_state.m_nConversationLayout = nMode;
    m_state.m_nSecondLayout = nMode == 0 ? 0 : nSecond;
}

void CInGameInterface::ShowScriptMessageBox(const CSStringW& strText, int nFlags, int nObject, int nValue)
{
    SendScriptQuestionAnswer();
    SScriptQuestion& question = m_state.m_question;
    question.m_nObject = nObject;
    question.m_nValue = nValue;
    question.m_strText = strText;
    question.m_nFlags = nFlags;
    question.m_nStyle = 0;
    m_pQuestionAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    m_pQuestionBox = HoldDialog(OpenMessageBox(strText, nFlags, m_pQuestionAnswer.Get()));
}

void CInGameInterface::SendScriptQuestionAnswer()
{
    SScriptQuestion& question = m_state.m_question;
    if (question.m_nObject) {
        CRef<CCommand> pCommand;
        pCommand.Attach(new CCommand(ORDER_QUESTION_ANSWER));
        pCommand->SetParam(1, question.m_nObject);
        pCommand->SetParam(2, question.m_nValue);
        pCommand->SetParam(3, m_pQuestionAnswer->Get());
        if (IPlayerOrderPath* pPath = GetPlayerOrderPath())
            pPath->IssuePlayerCommand(pCommand.Get(), ORDER_FORCED);
    }
    question = SScriptQuestion();
    m_pQuestionAnswer->Set(MESSAGE_BOX_NO_ANSWER);
    m_pQuestionBox.Release();
}

void CInGameInterface::FinishScriptQuestion()
{
    if (!m_state.m_question.m_nObject)
        return;
    const bool bBoxOpen = m_pQuestionBox && m_pQuestionBox->IsCreated();
    if (m_pQuestionAnswer->Get() != MESSAGE_BOX_NO_ANSWER || !bBoxOpen)
        SendScriptQuestionAnswer();
}

void CInGameInterface::SyncAnswersToState()
{
    m_state.m_nMessageBoxResult = m_pMessageBoxAnswer->Get();
    m_state.m_question.m_nAnswer = m_pQuestionAnswer->Get();
}

void CInGameInterface::SyncAnswersFromState()
{
    m_pMessageBoxAnswer->Set(m_state.m_nMessageBoxResult);
    m_pQuestionAnswer->Set(m_state.m_question.m_nAnswer);
}

void CInGameInterface::SetRenderEffectTarget(int nPercent)
{
    m_state.m_fEffectTarget = static_cast<float>(nPercent);
    PublishRenderEffectLevel(m_state.m_fEffectLevel);
}

void CInGameInterface::ProcessCommandInput(int bForce)
{
    SInputSample sample;
    if (IGameInterface* pGame = GetGameInterface(); pGame && pGame->SampleHeroInput(sample)) {
        // A screen in front or a text field with the keyboard keeps the keys and the stick to itself.
        sample.m_bInputAllowed =
            sample.m_bInputAllowed && !GetTopModalDialogType() && !IsTextFocused();
        CTestWalkerHands hands(sample.m_bInGameChannel != 0);
        m_state.m_input.WalkTestWalker(sample, hands);
        COrderPathSink sink;
        m_state.m_input.Tick(sample, sink, bForce != 0);
    }
    m_hero = sample;
}

void CInGameInterface::CheckPadCastRelease()
{
    // One release for a cast: the order goes the player's way, not once a tick.
    if (!m_hero.m_bCasting) {
        m_bCastReleased = false;
        return;
    }
    if (m_bCastReleased || !IsInterfacePadInUse())
        return;
    const CCommandsDialog* pBar = GetCommandBar();
    const int nSlot = GetCustomCommandRows().GetSelectedSlot();
    if (pBar && nSlot >= 0 && nSlot < int(pBar->GetEntries().size())) {
        const SCommandBarEntry& entry = pBar->GetEntries()[size_t(nSlot)];
        if (entry.GetType() == COMMAND_ROW_SPELL_REQUEST_LAST && entry.m_item.IsDropped())
            return;
    }
    COrderPathSink sink;
    sink.Issue(ORDER_PAD_CAST_RELEASE, 0, nullptr);
    m_bCastReleased = true;
}

void CInGameInterface::UpdateTick()
{
    ProcessCommandInput(0);
    UpdateScreenDisplay();
    FinishScriptQuestion();
    CheckPadCastRelease();
    m_state.m_lines.TickTimers();
    float& fLevel = m_state.m_fEffectLevel;
    const float fTarget = m_state.m_fEffectTarget;
    if (fLevel == fTarget)
        return;
    // Percent the level moves by each interface tick.
    const float fStep = PresentationVars().InterfaceFadeStep;
    fLevel = fLevel < fTarget ? std::min(fLevel + fStep, fTarget) : std::max(fLevel - fStep, fTarget);
    PublishRenderEffectLevel(fLevel);
}

void CInGameInterface::ShowConsoleText(const char16_t* szText)
{
    if (!szText || !*szText)
        return;
    // Console lines are at most a few hundred characters; four bytes each covers any UTF-8 form.
    char szUtf8[4 * 1024];
    WideToUtf8(szUtf8, sizeof(szUtf8), szText);
    TraceLog("%s", szUtf8);
    // In a game the player reads them on the screen; before it (start-up, the front end, a headless run)
    // they go to the terminal.
    if (m_pScreenDisplay)
        AddScreenDisplayMessage(CSStringW(szText));
    else
        std::fputs(szUtf8, stdout);
}

void CInGameInterface::SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form)
{
    CScreenDisplayLines& lines = m_state.m_lines;
    switch (nLine) {
    case SCREEN_LINE_NOTICE:
        lines.SetNotice(form.bAccumulate, strText, nTime, form.bMarkup);
        break;
    case SCREEN_LINE_TITLE:
        lines.SetTitle(strText, nTime);
        break;
    default:
        lines.SetLine(nLine, form.bAccumulate, strText, nTime, form.bMarkup, form.bFade);
        break;
    }
}

CSStringW CInGameInterface::GetScreenDisplayLine(int nLine, int& nTime) const
{
    const CScreenDisplayLines& lines = m_state.m_lines;
    switch (nLine) {
    case SCREEN_LINE_NOTICE:
    case SCREEN_LINE_TITLE: {
        const int nSlot = nLine == SCREEN_LINE_NOTICE ? CScreenDisplayLines::SLOT_NOTICE : CScreenDisplayLines::SLOT_TITLE;
        nTime = lines.m_anSlotTimers[nSlot];
        return lines.m_astrSlots[nSlot];
    }
    case 2:
    case 3:
        nTime = nLine == 2 ? lines.m_nLine2Timer : lines.m_nLine3Timer;
        return lines.GetShown(nLine == 2 ? SCREEN_ITEM_LINE2 : SCREEN_ITEM_LINE3);
    default:
        nTime = 0;
        return CSStringW();
    }
}

void CInGameInterface::ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration, int bVoiced)
{
    if (m_pScreenDisplay)
        m_pScreenDisplay->ShowConversationLines(arrLines, bChoice != 0, pDuration, bVoiced != 0, -1, false);
}

void CInGameInterface::UpdateDialogLines(int nElapsed)
{
    if (m_pScreenDisplay)
        m_pScreenDisplay->AdvanceDialogTextParts(nElapsed);
}

void CInGameInterface::ClearDialogLines()
{
    if (m_pScreenDisplay)
        m_pScreenDisplay->ClearConversationLines();
}

int CInGameInterface::MoveChoiceHighlight(int bFirst, int bForward)
{
    if (!m_pScreenDisplay)
        return 0;
    m_pScreenDisplay->SelectAnswerWithPad(bFirst != 0, bForward != 0);
    return 1;
}

int CInGameInterface::GetPointedChoice()
{
    return m_pScreenDisplay ? m_pScreenDisplay->GetAnswerUnderPointer() : -1;
}

bool CInGameInterface::StoreInterfaceState(CSArchive& archive)
{
    SyncAnswersToState();
    m_state.m_nSelectedRow = GetCustomCommandRows().GetSelectedRow();
    StoreQuestScreensState(m_state);
    m_state.m_arrDialogObjects = CollectOpenDialogReferences();
    StoreHeroCameraView(m_state.m_carried.m_adCameraAngles);
    m_state.m_bPlayerControl = InterfaceSwitches().m_bWorldInput;
    return StoreGameInterfaceState(archive, m_state, GetCustomCommandRows());
}

bool CInGameInterface::LoadInterfaceState(CSArchive& archive, int bFresh)
{
    SGameInterfaceState state;
    CCustomCommandRows rows;
    if (!LoadGameInterfaceState(archive, state, rows, bFresh != 0))
        return false;
    m_pQuestionBox.Release();
    const SScriptQuestion question = state.m_question;
    state.m_question = SScriptQuestion();
    m_state = std::move(state);
    InterfaceSwitches().m_bWorldInput = m_state.m_bPlayerControl;
    LoadQuestScreensState(m_state);
    SyncAnswersFromState();
    GetCustomCommandRows() = std::move(rows);
    GetCustomCommandRows().SetSelectedRow(m_state.m_nSelectedRow);
    PublishRenderEffectLevel(m_state.m_fEffectLevel);
    // The world view placed after the load keeps the saved heading; a joining peer keeps its own view.
    if (!bFresh)
        RestoreHeroCameraView(m_state.m_carried.m_adCameraAngles);
    m_bConversationToResume = IsConversationRunning();
    // The question open when the game was saved is asked again.
    if (question.m_nObject)
        ShowScriptMessageBox(question.m_strText, question.m_nFlags | question.m_nStyle, question.m_nObject,
                             question.m_nValue);
    return true;
}
