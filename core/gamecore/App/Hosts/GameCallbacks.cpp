#include "gamecore/App/Hosts/GameCallbacks.h"

#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Startup/BenchmarkOptions.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Network/GamePackets.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/App/Input/InputCapture.h"
#include "gamecore/App/Network/JoinSessionShellHost.h"
#include "gamecore/App/Startup/MainLoop.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Network/NetworkGameChanges.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/App/Network/ReceivedCommands.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Graph/GamePresentation.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/GameLoadProgress.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Graph/PadActions.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Interface/Game/CommandInput.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/TranslateFormat.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "gamecore/network/TurnChecksums.h"
#include "gamecore/Sound/SoundPlay.h"
#include "platform/window/InputKeyCodes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

void* CGameInterface::GetWindow()
{
    return GetMainWindow();
}

void* CGameInterface::GetInstance()
{
    return nullptr;
}

namespace {

// While a game pad is used the keyboard only types: its keys reach an enabled text field that has the
// focus in the dialog in front, and nothing else.
bool PadSwallowsKey(int nMessage)
{
    if ((nMessage != WM_KEYDOWN && nMessage != WM_KEYUP) || !CMouseKbd::IsPadActive())
        return false;
    CInterfaceItem* pFront = InterfaceRoot().pActive.Get();
    if (!pFront || !pFront->IsVisible())
        return true;
    auto* pField = dynamic_cast<CSDialogItem*>(pFront->GetFocus(nullptr));
    return !pField || !pField->IsEdit() || (pField->GetStateWord() & CTRL_DISABLED);
}

} // namespace

int CGameInterface::OnInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    if (HandleCaptureKey(nMessage, pRecord) || RecordInputMessage(nMessage, pRecord, nButtons))
        return 0;
    if (PadSwallowsKey(nMessage))
        return 1;
    return DispatchInputMessage(nMessage, pRecord, nButtons);
}

namespace {

// The pad button that skips a cut-scene.
constexpr int32_t PAD_BUTTON_SKIP = 11;

// Escape and the pad's skip button end a running skippable cut-scene, or close a playing video, before
// the key commands see them.
bool SkipsCutscene(int nMessage, const void* pRecord)
{
    const bool bVideo = IsVideoCutsceneRunning();
    if (!pRecord || (!IsCutsceneTrackRunning() && !bVideo))
        return false;
    const bool bEscape =
        nMessage == WM_KEYDOWN && static_cast<const CMouseKbd::CPressedKey*>(pRecord)->m_nScanCode == KEY_SCAN_ESCAPE;
    const bool bPadSkip = nMessage == WM_PADBUTTONDOWN && static_cast<const int32_t*>(pRecord)[0] == PAD_BUTTON_SKIP;
    if (!bEscape && !bPadSkip)
        return false;
    if (!bVideo)
        return SkipCutsceneTrack();
    CloseVideoCutscene();
    return true;
}

// With the player's option the wheel moves the command bar's selection instead of the camera (not while
// the world stands still).
bool WheelScrollsCommands()
{
    return GetCurrentSettings().m_nMouseWheelScrollCommands && GetSession().m_nGameKind != GAME_KIND_STILL;
}

}  // namespace

int DispatchInputMessage(int nMessage, const void* pRecord, int nButtons)
{
    IUserInterface& ui = GetUserInterface();
    // While the chat input line is the top dialog every message is the line's alone.
    const bool bInWorld = GetSession().m_bGameRunning && ui.GetTopModalDialogType() != DIALOG_KIND_INPUT_LINE;
    if (bInWorld && SkipsCutscene(nMessage, pRecord))
        return 1;
    const bool bWheel = bInWorld && nMessage == WM_MOUSEWHEEL && pRecord;
    const int32_t nWheelDelta = bWheel ? static_cast<const int32_t*>(pRecord)[2] : 0;
    // The wheel zooms the hero camera; the interface still sees the message.
    if (bWheel && !WheelScrollsCommands())
        GetGamePresentation().AddCameraWheelStep(nWheelDelta * PresentationVars().WheelDirection);
    // The dialogs see every message first; what none of them takes goes on to the game.
    if (ui.RouteInputMessage(nMessage, pRecord, nButtons))
        return 1;
    if (!GetSession().m_bGameRunning)
        return 0;
    if (ui.HandleGameInputMessage(nMessage, pRecord, nButtons))
        return 1;
    if (bWheel && WheelScrollsCommands() && nWheelDelta != 0)
        return ui.ProcessGameKeyCommand(1, nWheelDelta > 0 ? KEY_COMMAND_BAR_NEXT_SLOT : KEY_COMMAND_BAR_PREVIOUS_SLOT);
    // A pad button the interface left is a pad action of its own code, as its key would be.
    if ((nMessage == WM_PADBUTTONDOWN || nMessage == WM_PADBUTTONUP) && pRecord)
        IssuePadAction(static_cast<const int32_t*>(pRecord)[0], nMessage == WM_PADBUTTONDOWN);
    return 0;
}

bool LoadStartProfileOrDefaults()
{
    if (!s_strBenchmarkScript.IsEmpty())
        return true;
    if (::LoadStartProfile())
        return true;
    ResetProfileDefaults();
    ApplySettings(GetCurrentSettings(), false);
    return false;
}

void CGameInterface::LoadStartProfile()
{
    LoadStartProfileOrDefaults();
}

uint32_t CGameInterface::GetInterfaceTime()
{
    static const uint64_t s_nStart = GetCpuTicks();
    const uint64_t nPerSecond = GetRtcPerSecond();
    return nPerSecond ? static_cast<uint32_t>((GetCpuTicks() - s_nStart) * 30 / nPerSecond) : 0;
}

uint32_t CGameInterface::GetFrameCount()
{
    const CMainLoop* pLoop = GetLastLoop();
    return pLoop ? static_cast<uint32_t>(pLoop->GetRendersRun()) : 0;
}

void CGameInterface::GetCursorPosition(int& nX8, int& nY8)
{
    nX8 = CMouseKbd::s_nCursorX;
    nY8 = CMouseKbd::s_nCursorY;
}

void CGameInterface::SetCursorPosition(int x, int y)
{
    CMouseKbd::SetMousePosition(x, y);
}

uint32_t CGameInterface::GetMouseButtons()
{
    return CMouseKbd::s_nButtons;
}

bool CGameInterface::IsPadInUse()
{
    return CMouseKbd::IsPadActive();
}

void CGameInterface::GetPadLeftStick(int& x, int& y)
{
    const bool bActive = CMouseKbd::IsPadActive();
    x = bActive ? CMouseKbd::s_PadState.m_nThumbLX : 0;
    y = bActive ? CMouseKbd::s_PadState.m_nThumbLY : 0;
}

void CGameInterface::GetPadRightStick(float& x, float& y)
{
    CMouseKbd::GetPadRightStick(&x, &y);
    const CSettings& settings = GetCurrentSettings();
    if (settings.m_nInvertedHorizontalLook)
        x = -x;
    if (settings.m_nInvertedVerticalLook)
        y = -y;
}

bool CGameInterface::IsPadCodeHeld(int nCode)
{
    // A held virtual pad button keeps the time of its press.
    return CMouseKbd::IsPadActive() && nCode >= 0 && nCode < PAD_VIRTUAL_BUTTONS && CMouseKbd::s_arrPadTime[nCode] != 0;
}

bool CGameInterface::IsKeyHeld(int nScanCode)
{
    return nScanCode >= 0 && nScanCode < 256 && (CMouseKbd::s_arrKeys[nScanCode] & 0x80) != 0;
}

void CGameInterface::PrintDebugLine(int nRow, const char* szText)
{
    DebugTextPrintAt(nRow, 0, "%s", szText);
}

void CGameInterface::StartFastForward()
{
    ::StartFastForward();
}

void CGameInterface::OnDialogActivating()
{
    auto* pActive = dynamic_cast<CSDialog*>(InterfaceRoot().pActive.Get());
    if (!pActive || pActive->GetDialogType() != DIALOG_KIND_INPUT_LINE)
        return;
    const DialogRef pHeld = HoldDialog(pActive);
    pActive->DestroyWindow();
}

int CGameInterface::FindKeyActions(int nKey, int bPressed, SKeyActionHit* pHits, int nMax)
{
    int nCount = 0;
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT && nCount < nMax; ++nRow) {
        const SShortcutAction& action = GetShortcutAction(nRow);
        if (IsActionTriggered(action.m_nActionId, nKey, bPressed != 0))
            pHits[nCount++] = {action.m_nActionId, (action.m_nFlags & SHORTCUT_ON_KEY_UP) ? 1 : 0};
    }
    return nCount;
}

bool CGameInterface::GetActionKeyName(int nActionId, CSStringW& strText)
{
    return ::GetActionKeyName(nActionId, strText);
}

void CGameInterface::SetPauseMode(int nMode)
{
    ::SetPauseMode(nMode);
}

void CGameInterface::GetAutosaveSettings(int& bOn, int& nMinutes)
{
    bOn = GetCurrentSettings().m_nAutoSave;
    nMinutes = GetCurrentSettings().m_nAutoSaveMin;
}

int CGameInterface::GetConsoleScrollSpeed()
{
    return GetCurrentSettings().m_nConsoleScrollSpeed;
}

namespace {

// Megabytes a save needs free on the user folder's disk.
constexpr int SAVE_FREE_MEGABYTES = 10;

// Action states of a unit in a fight on foot (12 to 19; 19 aims a ranged weapon) and of a spell being cast.
constexpr int ACTION_STATE_FIGHT_FIRST = 12;
constexpr int ACTION_STATE_FIGHT_LAST = 19;

bool IsInFightState(const CHero& hero)
{
    return hero.GetActionState() >= ACTION_STATE_FIGHT_FIRST && hero.GetActionState() <= ACTION_STATE_FIGHT_LAST;
}

template <size_t N> bool IsOneOf(const int32_t (&aTypes)[N], int32_t nType)
{
    return std::find(std::begin(aTypes), std::end(aTypes), nType) != std::end(aTypes);
}

// The shot orders whose aim follows the camera while they wait to act, and the blows that turn a hero in
// the camera-follow mode.
constexpr int32_t CAMERA_AIMED_SHOTS[] = {29, 30};
constexpr int32_t FOLLOW_AIMED_ACTIONS[] = {28, 50, 51, 66, 52, 53, 54, 67, 56, 57};

int32_t PendingActionType(const CHero& hero)
{
    const CLocalHeroCtrl* pCtrl = hero.GetLocalHeroCtrl();
    return pCtrl ? pCtrl->GetPendingActionType() : 0;
}

// The automatic aim of shots aims by the hero's own action rather than by the crosshair: a shot at no
// target is on its way, or the hero holds the bow drawn with its aim following no target.
bool IsAlternativeAimActive(const CHero& hero)
{
    if (!GetCurrentSettings().m_nAutoAimShoot)
        return false;
    const CLocalHeroCtrl* pCtrl = hero.GetLocalHeroCtrl();
    if (pCtrl && pCtrl->GetPendingActionType() == COMMAND_SHOT_A && !pCtrl->GetPursuedUnit())
        return true;
    const uint32_t nFlags = hero.GetUnitFlags();
    return hero.GetActionState() == ACTION_STATE_AIMED_SHOT && !(nFlags & UNIT_AIM_FREE) &&
           (nFlags & (UNIT_BOW_HELD | UNIT_DRAW_HELD)) && !hero.GetShotTarget();
}

// What the hero's weapon and action ask of the aim step: a drawn ranged weapon aimed through the
// crosshair (or a shot on its way) and a spell being cast (or raised) turn the hero with the camera unless
// the automatic aim takes them, as does the automatic aim of shots when it aims by the hero's action; the
// camera-follow setting turns a hero fighting on foot, or about to strike, with it.
int HeroAimMode(const CHero& hero)
{
    const CSettings& settings = GetCurrentSettings();
    const int32_t nPending = PendingActionType(hero);
    if (PresentationVars().AimCommands) {
        const bool bRanged = (hero.GetUnitFlags() & UNIT_WEAPONS_DRAWN) && GetShotReach(hero) > 0;
        const bool bCameraAim = bRanged && hero.GetActionState() == ACTION_STATE_AIMED_SHOT;
        if (!settings.m_nAutoAimShoot && (bCameraAim || IsOneOf(CAMERA_AIMED_SHOTS, nPending)))
            return AIM_CAMERA;
        const CLocalHeroCtrl* pCtrl = hero.GetLocalHeroCtrl();
        if (!settings.m_nAutoAimMagic &&
            (hero.GetActionState() == ACTION_STATE_CAST_READY || (pCtrl && pCtrl->IsActionPending())))
            return AIM_CAMERA;
        if (IsAlternativeAimActive(hero))
            return AIM_CAMERA;
    }
    if (GetCameraModeSetting(CMouseKbd::IsPadActive()) && !hero.GetMount() && hero.HeldWeaponAmmoFlagClear() &&
        (IsInFightState(hero) || IsOneOf(FOLLOW_AIMED_ACTIONS, nPending)))
        return AIM_FOLLOW;
    return AIM_NONE;
}

// What the test walker would use: something to pick up or use, a body to loot or an empty one, or what it
// may talk to that is not a living unit.
bool IsWalkerUseTarget(const SCursorTargets& targets)
{
    constexpr int ORDER_LOOT = 44;
    const CStoreable* pTarget = targets.m_pPointerTarget;
    if (!pTarget)
        return false;
    const int nCursor = targets.m_nPointerMarker, nOrder = targets.m_nPointerOrder;
    const bool bLivingUnit = IsClassIdOf(pTarget->GetClassId(), CLASS_ID_SHOP_UNIT) && pTarget->HasFlag(OBJECT_FLAG_ALIVE);
    return nCursor == CURSOR_PICK_UP || nCursor == CURSOR_USE || nOrder == ORDER_LOOT || nCursor == CURSOR_LOOT_EMPTY ||
           (nOrder == ORDER_TALK && !bLivingUnit);
}

void SampleTestWalker(const CHero& hero, SInputSample& sample)
{
    sample.m_bTestWalker = PresentationVars().TestWalker;
    if (!sample.m_bTestWalker)
        return;
    const CSPoint3D& at = hero.GetPosition();
    sample.m_anHeroPosition[0] = at.x;
    sample.m_anHeroPosition[1] = at.y;
    sample.m_anHeroPosition[2] = at.z;
    sample.m_bWeaponDrawn = (hero.GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
    sample.m_bInGameChannel = GetOnlineService().IsInGameChannel();
    const SCursorTargets targets = GetUserInterface().GetCursorTargets();
    sample.m_bWalkerFoe = targets.m_pAimTarget && hero.CanAttack(targets.m_pAimTarget);
    sample.m_bWalkerUse = IsWalkerUseTarget(targets);
}

} // namespace

bool CGameInterface::AutoSave()
{
    if (!CheckFreeDiskSpace(SAVE_FREE_MEGABYTES))
        return false;
    ::AutoSave();
    return true;
}

bool CGameInterface::QuickSave()
{
    if (!CheckFreeDiskSpace(SAVE_FREE_MEGABYTES))
        return false;
    ::QuickSave();
    return true;
}

CGameLoadProgress* CGameInterface::NewGameLoadProgress(int bLevelLayout, int bCornerLayout, const char* szBackground)
{
    return new CGameLoadProgressDialog(bLevelLayout, bCornerLayout, szBackground);
}

bool CGameInterface::GetMouseMoveDirection(uint8_t& nDirection)
{
    SInputSample sample;
    return SampleHeroInput(sample) && sample.m_bInputAllowed &&
           CCommandInput::GetMovementInputDirection(sample, nDirection);
}

bool CGameInterface::SampleHeroInput(SInputSample& sample)
{
    if (!GetSession().m_bGameRunning)
        return false;
    // The movement key commands.
    constexpr int KEY_FORWARD = 198, KEY_BACK = 199, KEY_LEFT = 189, KEY_RIGHT = 190;
    sample.m_nTick = GetSession().m_nGameTurn;
    sample.m_bInputAllowed = InterfaceSwitches().m_bWorldInput;
    sample.m_bPaused = GetPauseMode() != 0;
    const CHero* pHero = GetLocalHero();
    sample.m_bHero = pHero != nullptr;
    sample.m_bHeroAlive = pHero && pHero->HasFlag(OBJECT_FLAG_ALIVE);
    const CUnitBase* pMount = pHero ? pHero->GetMount() : nullptr;
    sample.m_bMounted = pMount != nullptr;
    sample.m_nMountGait = pMount ? pMount->GetGaitOfRoot() : 0;
    sample.m_nCameraHeading = CameraAngleToDirection(GetHeroCamera().m_fYaw);
    // The aim's elevation from level, turned by the crosshair's offset from the middle of the screen.
    sample.m_nCameraAngle = static_cast<uint8_t>(GetCameraAimElevation());
    if (pHero) {
        sample.m_nAimMode = HeroAimMode(*pHero);
        // A light push of the stick in a melee stance turns the fighter instead of walking it away.
        sample.m_bMeleeStance = IsInFightState(*pHero) && pHero->HeldWeaponAmmoFlagClear();
        const CLocalHeroCtrl* pCtrl = pHero->GetLocalHeroCtrl();
        sample.m_bCasting =
            pHero->GetActionState() == ACTION_STATE_CAST_READY || (pCtrl && pCtrl->IsActionPending());
    }
    sample.m_bForward = IsKeyBound(KEY_FORWARD);
    sample.m_bBack = IsKeyBound(KEY_BACK);
    sample.m_bLeft = IsKeyBound(KEY_LEFT);
    sample.m_bRight = IsKeyBound(KEY_RIGHT);
    sample.m_bStick = CMouseKbd::GetPadLeftStick(&sample.m_fStickX, &sample.m_fStickY);
    if (pHero)
        SampleTestWalker(*pHero, sample);
    if (pHero) {
        sample.m_nHitPoints = pHero->GetHitPoints();
        sample.m_nMaxHitPoints = pHero->GetMaxHitPoints();
        sample.m_nMagicPoints = pHero->GetMagicPoints();
        sample.m_nMaxMagicPoints = pHero->GetMaxMagicPoints();
    }
    return true;
}

int CGameNetwork::GetTurnCounter()
{
    return s_nGameStepTicks;
}

void CGameNetwork::ResetTurnCounter()
{
    s_nGameStepTicks = 0;
}

uint32_t CGameNetwork::GetTicksBehind()
{
    return ::GetTicksBehind();
}

void CGameNetwork::AdjustGameInterval(int nStep, int nBand)
{
    ::AdjustGameInterval(nStep, nBand);
}

uint32_t CGameNetwork::GetGameTick()
{
    return uint32_t(GetSession().m_nGameTurn);
}

int CGameNetwork::GetGameRate()
{
    return GetSession().m_nGameRate;
}

void CGameNetwork::OnGamePacket(const uint8_t* pData, uint32_t nLength, int nPlayer)
{
    if (!DecodeGamePacket(pData, nLength, nPlayer))
        ++m_nDroppedPackets;
}

void CGameNetwork::OnPlayerPause(int nPlayer, bool bRefused)
{
    if (nPlayer == GetSession().m_nLocalPlayer)
        GetSession().m_bNetworkPauseRequested = 0;
    ShowPauseEvent(nPlayer, bRefused);
}

void CGameNetwork::PauseSounds(bool bPaused)
{
    // A pause that ends gets no answer of its own: the change of state answers the request.
    GetSession().m_bNetworkPauseRequested = 0;
    XACT::PauseAllWaves(bPaused ? 1 : 0);
}

void CGameNetwork::ShowWaitingText(const char16_t* szText)
{
    GetUserInterface().SetNetworkWaitingText(CSStringW(szText ? szText : u""));
}

const char16_t* CGameNetwork::GetPlayerName(int nPlayer)
{
    const CPlayer* pPlayer = GetSession().GetPlayer(nPlayer);
    return pPlayer ? pPlayer->GetName().GetText() : u"";
}

std::u16string CGameNetwork::GetLocalPlayerName()
{
    const CSStringW& strName = ::GetPlayerName();
    return std::u16string(strName.GetText(), size_t(strName.GetLength()));
}

void CGameNetwork::ShowHudMessage(std::u16string_view text)
{
    GetUserInterface().AddScreenDisplayMessage(CSStringW(text.data(), int(text.size())));
}

void CGameNetwork::PrintDebugLine(int nRow, const char* szText)
{
    if (szText)
        DebugTextPrintAt(nRow, 0, "%s", szText);
}

void CGameNetwork::PrintDebugLineW(int nRow, const char16_t* szText)
{
    if (szText)
        PrintDebugLine(nRow, CSStringA::FromWide(szText).GetText());
}

void CGameNetwork::ShowStatusText(const char16_t* szText)
{
    if (szText)
        GetUserInterface().SetNetworkStatusText(CSStringW(szText));
}

bool CGameNetwork::ShowJoinRequest(uint32_t nId)
{
    return AskJoinRequest(nId);
}

bool CGameNetwork::BuildJoinGameState(std::vector<uint8_t>& arrState)
{
    uint8_t* pBlob = nullptr;
    int nSize = 0;
    const bool bBuilt = ::BuildJoinGameState(pBlob, nSize) != 0;
    if (bBuilt)
        arrState.assign(pBlob, pBlob + nSize);
    ThreadFree(pBlob);
    return bBuilt;
}

bool CGameNetwork::LoadJoinGameState(const uint8_t* pData, size_t nLength, int nJoinSlot)
{
    if (!pData || nLength == 0 || nLength > size_t(INT32_MAX) || nJoinSlot < 0 || nJoinSlot >= MAX_PLAYER_SLOTS)
        return false;
    // The town's lists go with the town; the service hears of the game this player now plays.
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->StartGame(0, 0, 1);
    // A slow machine's load takes long: the host hears of each of its steps and waits while they go on.
    auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
    SetLoadStepListener([pLayer] {
        if (pLayer)
            pLayer->ReportJoinLoadProgress();
    });
    const int nRestored = RestoreGameState(pData, int(nLength), "BkgNetworkLoadProgress", nJoinSlot);
    SetLoadStepListener(nullptr);
    if (nRestored == 0)
        return false;
    if (CZNConnection* pConnection = GetOnlineConnection())
        pConnection->StartGame(1, 0, 1);
    return true;
}

namespace {

// A message naming a joining player; the name is the joiner's own, so it never steers the rich text.
void ShowJoinMessage(const char* szKey, std::u16string_view name)
{
    const CSStringW strText = TranslateFormat(szKey, SFormatArg::TextW(EscapeRichText(name).c_str()));
    CGameNetwork().ShowHudMessage(strText.GetView());
}

} // namespace

void CGameNetwork::AnnounceJoinRequest(const char16_t* szName)
{
    ShowJoinMessage("translateDynamicConnectionMessageJoinRequest", szName ? szName : u"");
}

void CGameNetwork::OnJoinReady(int nPlayer, const char16_t* szName)
{
    SetJoinedPlayerName(nPlayer, szName ? std::u16string_view(szName) : std::u16string_view());
    if (nPlayer != GetSession().m_nLocalPlayer) {
        ShowJoinMessage("translateDynamicConnectionMessageJoinReady",
                        szName && *szName ? std::u16string_view(szName) : NetworkPlayerName(nPlayer).GetView());
        return;
    }
    // The joiner's game compares its turns with the others' from the common restart on, as a started
    // one does; its player and hero come with its character, in the first restarted turn.
    if (auto* pLayer = dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer()))
        GetTurnChecksums().Attach(*pLayer);
    CountQuitTurnFromJoin();
    CloseDynamicConnectionClientDialog();
}

std::vector<uint8_t> CGameNetwork::BuildJoinCharacterPacket()
{
    return ::BuildJoinCharacterPacket();
}

void CGameNetwork::ShowJoinStatus(uint32_t nId)
{
    const auto* pLayer = dynamic_cast<const CPeerNetworkLayer*>(&GetNetworkLayer());
    UpdateDynamicConnectionSending(true, pLayer ? pLayer->GetPlayerName(nId) : std::u16string(), nId);
}

void CGameNetwork::CloseJoinDialogs(uint32_t nId)
{
    RemoveDynamicConnectionClient(nId, false);
}

int CGameNetwork::GetMaxPlayers()
{
    return MAX_PLAYER_SLOTS;
}

bool CGameNetwork::IsPlayerSlotFree(int nPlayer)
{
    return GetSession().GetPlayer(nPlayer) == nullptr;
}

std::vector<uint8_t> CGameNetwork::BuildPlayerLeftPacket(int nPlayer)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(COMMAND_PLAYER_LEAVES));
    pCommand->SetParam(COMMAND_PARAM_X, nPlayer);
    return EncodeCommandPacket(*pCommand, nPlayer);
}
