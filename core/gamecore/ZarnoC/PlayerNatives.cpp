// The natives of the Player script type whose owners exist: the player's identity and conversation
// state, conversations, screen fades, cut-scene tracks, screen texts, sounds and music, the map of a
// level. A player word is the player's interface object, checked against the live players. What only
// shows or sounds acts on the local player's machine alone and first ends a running fast-forward; values
// read from that machine alone are the same neutral answer on every machine of a network game, so that
// scripts branching on them keep the peers in step.
#include "gamecore/ZarnoC/PlayerNatives.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ScriptLevel.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/InterfaceScreens.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/LiveObjectSet.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Sound/SoundWorld.h"
#include "gamecore/ZarnoC/GameObjectNatives.h"
#include "gamecore/ZarnoC/LevelScriptNatives.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// What a script learns of the screen's fade where it may not look (a network game, or not faded out).
constexpr int32_t FADE_NOT_COMPLETE = 40;
// The save and load dialog's mode that offers the saved games and the end of the game, with no way back
// into the game (a script's, as when the hero has fallen); the flag every box a script shows carries.
constexpr int SAVE_LOAD_DIALOG_LOAD_OR_QUIT = 1;
constexpr int MESSAGE_BOX_SCRIPT_FLAGS = 0x1000;

CPlayerInterface* PlayerOf(uint32_t nWord)
{
    return static_cast<CPlayerInterface*>(GetScriptLiveObject(nWord, ELiveObjectKind::Player));
}

bool IsNetworkGame()
{
    const IScriptSession& session = GetScriptSession();
    return session.IsNetworkHost() || session.IsNetworkClient();
}

// The player when it is the local one, with a fast-forward ended: what shows or sounds goes on.
CPlayerInterface* LocalPlayerOf(uint32_t nWord)
{
    CPlayerInterface* pPlayer = PlayerOf(nWord);
    if (!pPlayer || pPlayer->GetSlot() != GetScriptSession().GetLocalPlayerNumber())
        return nullptr;
    GetScriptSession().StopFastForward();
    return pPlayer;
}

// ---- identity ----

int32_t GetNumber(uint32_t nPlayer)
{
    const CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    return pPlayer ? pPlayer->GetSlot() : 0;
}

uint32_t NameText(uint32_t nPlayer, bool bGuild)
{
    const CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    const CSStringW* pName = pPlayer ? GetScriptSession().GetPlayerName(pPlayer->GetSlot(), bGuild) : nullptr;
    if (!pName)
        return GetNeutralScriptText();
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pName->GetText()));
}

uint32_t GetName(uint32_t nPlayer)
{
    return NameText(nPlayer, false);
}

uint32_t GetGuildName(uint32_t nPlayer)
{
    return NameText(nPlayer, true);
}

int32_t IsInConversation(uint32_t nPlayer)
{
    const CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    return pPlayer && pPlayer->IsInConversation() ? 1 : 0;
}

void DoNothing(uint32_t, int32_t) {}

int32_t AnswerNothing(uint32_t, int32_t)
{
    return 0;
}

// ---- the interface's switches ----

// Local: shows or hides the game's interface for a scene.
void SetInterfaceEnabled(uint32_t nPlayer, int32_t bEnabled)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().SetInterfaceEnabled(bEnabled);
}

// Game state, set on every machine alike: the panels the player may not open.
void SetLockBits(uint32_t nPlayer, int32_t nBits)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        pPlayer->SetLockBits(nBits);
    // The local player's screen shows no panel the new locks forbid.
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().CloseLockedDialogs();
}

// ---- conversations ----

// The dialog values a1 .. a7 of the fullest form: owner, value, dialog flags, disabled events and three
// further values the conversation player takes as a colour.
constexpr int CONVERSATION_VALUES = 7;
constexpr int CONVERSATION_FLAGS_PLAIN = 113;

// A conversation native's words after the player: VALUES dialog values (the rest take their defaults),
// the dialog key, then actor number and unit pairs; a unit word left over at the end is the second
// participant with an actor number chosen from the dialog's lines.
template <int VALUES, class... TWords> void Converse(uint32_t nPlayer, TWords... nWords)
{
    const uint32_t anWords[] = {nWords...};
    int32_t anValues[CONVERSATION_VALUES] = {0, 0, CONVERSATION_FLAGS_PLAIN, 0, 0, 0, 0};
    for (int i = 0; i < VALUES; ++i)
        anValues[i] = int32_t(anWords[i]);

    // Every given participant must be a unit: a forged or passive one stops the whole conversation.
    constexpr int PARTICIPANT_WORDS = int(sizeof...(TWords)) - VALUES - 1;
    const uint32_t* pWords = anWords + VALUES + 1;
    SConversationParticipant participants[CONVERSATION_PARTICIPANTS];
    for (int i = 0; i < (PARTICIPANT_WORDS + 1) / 2; ++i) {
        const bool bPaired = 2 * i + 1 < PARTICIPANT_WORDS;
        const uint32_t nUnit = bPaired ? pWords[2 * i + 1] : pWords[2 * i];
        participants[i] = {bPaired ? int32_t(pWords[2 * i]) : -1,
                           static_cast<CStoreable*>(GetScriptWorldObject(nUnit, CLASS_ID_UNIT))};
        if (nUnit && !participants[i].m_pUnit)
            return;
    }
    CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    const char* szKey = GetScriptText(anWords[VALUES], GetRunningNative());
    if (!pPlayer || !participants[0].m_pUnit || !szKey || !CTranslator::HasDialog(szKey))
        return;
    static_assert(PLAYER_CONVERSATION_PARTICIPANTS + 1 == CONVERSATION_PARTICIPANTS);
    CStoreable* apOthers[PLAYER_CONVERSATION_PARTICIPANTS];
    for (int i = 0; i < PLAYER_CONVERSATION_PARTICIPANTS; ++i)
        apOthers[i] = participants[i + 1].m_pUnit;
    pPlayer->BeginConversation(participants[0].m_pUnit, anValues[0], anValues[1], anValues[2], apOthers);
    GetScriptSession().StopFastForward();
    if (LocalPlayerOf(nPlayer))
        PlayDialog(szKey, anValues[2], uint32_t(anValues[3]), anValues[4], anValues[5], anValues[6], participants);
}

template <size_t> using TWord = uint32_t;
template <int VALUES, size_t... I> constexpr SNativeCallback ConversationCallback(std::index_sequence<I...>)
{
    return NativeCallback<&Converse<VALUES, TWord<I>...>>();
}
// The native of VALUES dialog values and ARGUMENTS declared arguments.
template <int VALUES, int ARGUMENTS> constexpr SNativeCallback ConversationNative()
{
    return ConversationCallback<VALUES>(std::make_index_sequence<ARGUMENTS>());
}

// ---- fades: over duration + 1 ticks, -1 at once ----

void FadeOut(uint32_t nPlayer, int32_t nDuration, int32_t r, int32_t g, int32_t b)
{
    if (LocalPlayerOf(nPlayer))
        StartScreenFadeOut(nDuration + 1, r, g, b, 0);
}

void FadeIn(uint32_t nPlayer, int32_t nDuration, int32_t r, int32_t g, int32_t b)
{
    if (LocalPlayerOf(nPlayer))
        StartScreenFadeIn(nDuration + 1, r, g, b);
}

int32_t GetFadeState(uint32_t nPlayer, uint32_t nLevelScript)
{
    if (!PlayerOf(nPlayer) || !GetScriptWorldScriptObject(nLevelScript))
        return 0;
    return IsNetworkGame() || !IsScreenFadedOut() ? FADE_NOT_COMPLETE : 0;
}

// ---- cut-scene camera tracks ----

// The script pause begins on every machine; the track plays on the local one. A track that does not load
// leaves no black screen behind.
void PlayCutscene(uint32_t nPlayer, int32_t nOwner, int32_t nValue, int32_t nFlags, uint32_t nLevelScript,
                  const char* szTrack)
{
    CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    if (!pPlayer || !nLevelScript || !szTrack)
        return;
    if (!CameraTrackFileOpens(szTrack)) {
        if (LocalPlayerOf(nPlayer) && IsScreenFadedOut())
            StartScreenFadeIn(0, 0, 0, 0);
        return;
    }
    pPlayer->BeginScriptPause(nFlags, nOwner, nValue);
    GetScriptSession().StopFastForward();
    if (LocalPlayerOf(nPlayer))
        PlayCutsceneTrack(uint32_t(nFlags), szTrack);
}

// ---- screen texts: the notice, second and third lines of the screen display ----

constexpr int NO_TEXT_TIME = -1;
// The screen display line of the notice (line 1's lowest text; the speaker's title stands above it).
constexpr int SCREEN_NOTICE_LINE = 0;

// A script text of either width as a wide text (narrow texts are converted); a null text is empty.
template <bool WIDE> CSStringW WideTextOf(uint32_t nText)
{
    if (!nText)
        return CSStringW();
    if constexpr (WIDE)
        return CSStringW(GetScriptTextW(nText, GetRunningNative()));
    else
        return CSStringW::FromAnsi(GetScriptText(nText, GetRunningNative()));
}

// Local: a null text changes nothing; without markup the text takes the line's place, with it the text joins
// what the line shows, and the markup mode makes a text the line already ends with change nothing. A
// script's lines fade in and out as the display's lines do.
template <int LINE, bool WIDE>
void ShowScreenText(uint32_t nPlayer, uint32_t nText, int32_t nTime, int32_t bMarkup, int32_t nMarkupMode)
{
    IScreenNotices* pHost = GetScreenNotices();
    if (!nText || !pHost || !LocalPlayerOf(nPlayer))
        return;
    pHost->SetScreenDisplayLine(LINE, WideTextOf<WIDE>(nText), nTime,
                                {.bFade = true, .bMarkup = bMarkup != 0, .bAccumulate = nMarkupMode != 0});
}

template <int LINE, bool WIDE> void ScreenText(uint32_t nPlayer, uint32_t nText)
{
    ShowScreenText<LINE, WIDE>(nPlayer, nText, NO_TEXT_TIME, 0, 0);
}

template <int LINE, bool WIDE> void TimedScreenText(uint32_t nPlayer, uint32_t nText, int32_t nTime)
{
    ShowScreenText<LINE, WIDE>(nPlayer, nText, nTime, 0, 0);
}

template <int LINE, bool WIDE> void MarkedScreenText(uint32_t nPlayer, uint32_t nText, int32_t nTime, int32_t bMarkup)
{
    ShowScreenText<LINE, WIDE>(nPlayer, nText, nTime, bMarkup, 0);
}

// ---- the screen display's layout and messages, the hero dialog, the render effect ----

template <bool WIDE> void AddScreenMessage(uint32_t nPlayer, uint32_t nText)
{
    if (nText && LocalPlayerOf(nPlayer))
        GetInterfaceScreens().AddScreenDisplayMessage(WideTextOf<WIDE>(nText));
}

void SetScreenLayout(uint32_t nPlayer, int32_t nMode)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().SetScreenDisplayLayout(nMode, nMode);
}

void SetScreenLayoutPair(uint32_t nPlayer, int32_t nMode, int32_t nSecond)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().SetScreenDisplayLayout(nMode, nSecond);
}

void SetHeroDialogNotice(uint32_t nPlayer, int32_t nValue)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().SetHeroDialogNotice(nValue);
}

void SetRenderEffectLevel(uint32_t nPlayer, int32_t nPercent)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().SetRenderEffectTarget(nPercent);
}

// Whatever modal dialog is open gives way to the load dialog, and the world takes input again.
void OpenLoadOrQuitDialog(uint32_t nPlayer)
{
    if (!LocalPlayerOf(nPlayer))
        return;
    IInterfaceScreens& ui = GetInterfaceScreens();
    if (ui.GetTopModalDialogType() != 0)
        ui.CloseTopModalDialog();
    if (InterfaceSwitches().m_bWorldInput == 0)
        InterfaceSwitches().m_bWorldInput = 1;
    ui.OpenSaveLoadDialog(SAVE_LOAD_DIALOG_LOAD_OR_QUIT);
}

// ---- the hero's use of an object, the hero dialog ----

// Unit params flag (PARAMS_WORD_UNIT_FLAGS): a living unit of it may be the hero dialog's partner.
constexpr uint32_t UNIT_PARAMS_DIALOG_PARTNER = 0x1000;

// What the hero dialog may show beside the hero: a shop, an active container, a living unit whose params
// allow it, or a dead body; anything else is no partner.
CStoreable* HeroDialogPartner(CStoreable* pObject)
{
    if (!pObject)
        return nullptr;
    const uint32_t nClassId = pObject->GetClassId();
    const bool bActive = pObject->HasFlag(OBJECT_FLAG_ALIVE);
    if (IsOfClass(nClassId, CLASS_ID_SHOP_UNIT) || (IsOfClass(nClassId, CLASS_ID_CONTAINER) && bActive))
        return pObject;
    if (IsOfClass(nClassId, CLASS_ID_UNIT) &&
        (!bActive || (pObject->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_DIALOG_PARTNER)))
        return pObject;
    return nullptr;
}

// With an object, a player's hero uses it on every machine; otherwise the player's machine opens the hero
// dialog at the tab.
void UseObjectOrOpenHeroDialog(uint32_t nPlayer, int32_t nTab, uint32_t nObject)
{
    const CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    CStoreable* pObject = nObject ? GetScriptStoreable(nObject) : nullptr;
    if (!pPlayer || (nObject && !pObject))
        return;
    const uint32_t nHero = GetScriptSession().GetPlayerHero(pPlayer->GetSlot());
    auto* pHero = static_cast<CHero*>(nHero ? GetScriptWorldObject(nHero, CLASS_ID_HERO) : nullptr);
    if (pObject && pHero) {
        pHero->UseObject(pObject);
        return;
    }
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().OpenHeroDialog(HeroDialogPartner(pObject), nTab);
}

// ---- message boxes ----

// An empty text answers at once, as if the box had been confirmed.
void ShowMessage(uint32_t nPlayer, uint32_t nText)
{
    if (!LocalPlayerOf(nPlayer))
        return;
    const CSStringW strText = WideTextOf<true>(nText);
    if (strText.IsEmpty())
        GetInterfaceScreens().SetMessageBoxResult(MESSAGE_BOX_CONFIRMED);
    else
        GetInterfaceScreens().ShowMessageBox(strText, MESSAGE_BOX_SCRIPT_FLAGS);
}

// The answer comes back as a player order, so every machine learns it.
template <bool WIDE>
void ShowAnsweredMessage(uint32_t nPlayer, uint32_t nText, int32_t nButtons, int32_t nMode, int32_t nObject,
                         int32_t nValue)
{
    if (LocalPlayerOf(nPlayer))
        GetInterfaceScreens().ShowScriptMessageBox(
            WideTextOf<WIDE>(nText), nMode ? nButtons | MESSAGE_BOX_SCRIPT_FLAGS : nButtons, nObject, nValue);
}

// A film for the local player only; the request is not answered to the script.
void RequestVideo(uint32_t nPlayer, const char* szFile, int32_t nOption, int32_t bNotify)
{
    if (LocalPlayerOf(nPlayer))
        GetScriptSession().RequestVideoCutscene(szFile, nOption, bNotify);
}

// ---- camera ----

// A camera angle (radians) as a direction byte.
int32_t DirectionByteOf(float fAngle)
{
    return int32_t(fAngle * 128.0f / std::numbers::pi_v<float>) & 0xFF;
}

// The camera's focus in world units and its yaw and pitch as direction bytes (zeros without a camera). Only
// the local player's machine outside network games writes them: a network game's scripts must not branch
// on one machine's view.
void GetCameraPlacement(uint32_t nPlayer, int32_t* pX, int32_t* pY, int32_t* pZ, int32_t* pYaw, int32_t* pPitch)
{
    if (!pX || !pY || !pZ || !pYaw || !pPitch || IsNetworkGame() || !LocalPlayerOf(nPlayer))
        return;
    const CGameCamera* pCamera = GetGameCamera();
    *pX = pCamera ? int32_t(pCamera->m_vFocus[0] * 256.0f) : 0;
    *pY = pCamera ? int32_t(pCamera->m_vFocus[1] * 256.0f) : 0;
    *pZ = pCamera ? int32_t(pCamera->m_vFocus[2] * 256.0f) : 0;
    *pYaw = pCamera ? DirectionByteOf(pCamera->m_fYaw) : 0;
    *pPitch = pCamera ? DirectionByteOf(pCamera->m_fPitch) : 0;
}

// A scripted camera move: the camera takes the place (in squares) and angles (direction bytes) for a
// while, then goes back to where it was. Only on the local machine, and only for the level it shows.
struct SCameraMove {
    float x, y, fDistance, fYaw, fPitch;
    int32_t nTicks;
};

// The move to (x, y, z) with the two angles; -1 for z or an angle keeps the camera's own, a negative
// time holds the place until it is released. False when the player is not the local one, the place lies
// outside the level or the level is not the one shown.
bool ScriptCameraMove(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z, int32_t nYaw,
                      int32_t nPitch, int32_t nTime, SCameraMove& move)
{
    const CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (!pLevel || x < 0 || y < 0 || x >= pLevel->GetWidth() << TERRAIN_SQUARE_SHIFT ||
        y >= pLevel->GetHeight() << TERRAIN_SQUARE_SHIFT || pLevel != GetCurrentLevel() || !LocalPlayerOf(nPlayer))
        return false;
    constexpr float SQUARE = float(1 << TERRAIN_SQUARE_SHIFT);
    move = {float(x) / SQUARE, float(y) / SQUARE, z == -1 ? -1.0f : float(z) / SQUARE, CameraAngleOfDirection(nYaw),
            CameraAngleOfDirection(nPitch), nTime < 0 ? INT32_MAX : nTime};
    return true;
}

void MoveCamera(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z, int32_t nYaw, int32_t nPitch,
                int32_t nTime)
{
    SCameraMove move;
    if (ScriptCameraMove(nPlayer, nLevelScript, x, y, z, nYaw, nPitch, nTime, move))
        ScriptHoldCameraAt(move.x, move.y, move.fDistance, move.fYaw, move.fPitch, move.nTicks);
}

// The same, gliding there over nGlideTicks (turning the positive way with bPositiveTurn).
void GlideCamera(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y, int32_t z, int32_t nYaw,
                 int32_t nPitch, int32_t nGlideTicks, int32_t bPositiveTurn, int32_t nTime)
{
    SCameraMove move;
    if (ScriptCameraMove(nPlayer, nLevelScript, x, y, z, nYaw, nPitch, nTime, move))
        ScriptHoldCameraGlide(std::max(nGlideTicks, 1), move.x, move.y, move.fDistance, move.fYaw, move.fPitch,
                              bPositiveTurn, move.nTicks);
}

void RestoreCamera(uint32_t nPlayer)
{
    if (LocalPlayerOf(nPlayer))
        ReleaseCameraHold();
}

// ---- the local hero's movement statistics ----

// A statistic of the local hero's character, a distance truncated toward zero or a count; 0 without one.
// Only this machine keeps them, so a network game's scripts read the neutral 0 everywhere.
template <auto STATISTIC> int32_t GetHeroStatistic(uint32_t nPlayer)
{
    const CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero();
    if (!pHero || IsNetworkGame() || !LocalPlayerOf(nPlayer))
        return 0;
    const double fValue = static_cast<double>(pHero->m_statistics.*STATISTIC);
    return static_cast<int32_t>(std::clamp(fValue, double{INT_MIN}, double{INT_MAX}));
}

// ---- the command bar's rows ----

bool IsPadInUseHere()
{
    IPresentationPointer* pPointer = GetPresentationPointer();
    return pPointer && pPointer->IsPadActive();
}

// Only this machine knows its pad, so a network game's scripts read the neutral 0 everywhere.
int32_t IsPadInUse(uint32_t nPlayer)
{
    return !IsNetworkGame() && LocalPlayerOf(nPlayer) && IsPadInUseHere() ? 1 : 0;
}

// The row a script names, or the pad's row while a pad is in use.
int RowInUse(int32_t nRow)
{
    return IsPadInUseHere() ? CCustomCommandRows::PAD_ROW : nRow;
}

void SetRowCommand(uint32_t nPlayer, int32_t nRow, int32_t nSlot, int32_t nNumber)
{
    if (LocalPlayerOf(nPlayer))
        GetCustomCommandRows().SetCommand(RowInUse(nRow), nSlot, nNumber);
}

void SetRowSlotLink(uint32_t nPlayer, int32_t nRow, int32_t nSlot, int32_t nSlotNumber)
{
    if (LocalPlayerOf(nPlayer))
        GetCustomCommandRows().SetSlotLink(RowInUse(nRow), nSlot, nSlotNumber);
}

void SetRowSpell(uint32_t nPlayer, int32_t nRow, int32_t nSlot, int32_t nMagicSlot)
{
    const CPlayerInterface* pPlayer = LocalPlayerOf(nPlayer);
    if (!pPlayer)
        return;
    auto* pHero = dynamic_cast<CUnit*>(GetGamePlayers().GetHero(pPlayer->GetSlot()));
    GetCustomCommandRows().SetSpell(RowInUse(nRow), nSlot, nMagicSlot, pHero);
}

// The hero's hand weapon (hand 0, else hand 1) as an item record when it is of the template: the block
// it carries in the hand, and the entry id and grid place the hand keeps for it.
std::optional<CInventoryItem> HandItemOfTemplate(const CHero& hero, uint32_t nTemplateId)
{
    const CHeroItems& items = hero.GetHeroItems();
    for (int nHand : {0, 1}) {
        const CWeapon* pWeapon = items.GetWeaponByKey(nHand, false);
        if (!pWeapon)
            continue;
        if (pWeapon->GetParamsId() != nTemplateId)
            return std::nullopt;
        const CInventoryItem& record = items.m_aEquipped[nHand];
        CInventoryItem item;
        item.SetEquipment(nTemplateId, pWeapon->GetBlock().m_abBytes.data(), record.m_nEntryId, record.m_nPosX,
                          record.m_nPosY);
        return item;
    }
    return std::nullopt;
}

// The named template goes into the slot: a potion, a set-up teleport or a trap as the template makes it,
// equipment as the local hero's weapon in hand of that template, else as its inventory item of it;
// nothing without a local hero, for a name the parameters do not know or equipment the hero does not carry.
void SetRowItem(uint32_t nPlayer, int32_t nRow, int32_t nSlot, const char* szItem)
{
    const CPlayerInterface* pPlayer = LocalPlayerOf(nPlayer);
    uint32_t nTemplateId = 0;
    if (!pPlayer || !szItem || !FindUpdateIdByName(szItem, nTemplateId) || nTemplateId == 0)
        return;
    auto* pHero = dynamic_cast<CHero*>(GetGamePlayers().GetHero(pPlayer->GetSlot()));
    if (!pHero || GetCustomCommandRows().SetItemOfTemplate(RowInUse(nRow), nSlot, nTemplateId))
        return;
    if (const std::optional<CInventoryItem> held = HandItemOfTemplate(*pHero, nTemplateId)) {
        GetCustomCommandRows().SetItem(RowInUse(nRow), nSlot, *held);
        return;
    }
    const int nIndex = pHero->GetHeroItems().FindInventoryItemById(nTemplateId);
    if (nIndex >= 0)
        GetCustomCommandRows().SetItem(RowInUse(nRow), nSlot,
                                       pHero->GetHeroItems().m_aInventory[static_cast<size_t>(nIndex)]);
}

void SetCommandBarSelection(uint32_t nPlayer, int32_t nSlot)
{
    if (LocalPlayerOf(nPlayer))
        GetCustomCommandRows().SetSelectedSlot(nSlot);
}

// ---- sounds and music ----

void PlaySound(uint32_t nPlayer, const char* szCue)
{
    if (szCue && LocalPlayerOf(nPlayer))
        GetGameSound().PlayNamedWave(SCRIPT_WAVE_MODE, szCue, 0);
}

void PlaySoundDelayed(uint32_t nPlayer, const char* szCue, int32_t nMode, int32_t nDelay)
{
    if (szCue && LocalPlayerOf(nPlayer))
        GetGameSound().PlayNamedWave(nMode, szCue, nDelay);
}

void ClearDelayedSounds(uint32_t nPlayer)
{
    if (LocalPlayerOf(nPlayer))
        GetGameSound().ClearDelayedWaves();
}

void SetSoundEnvironment(uint32_t nPlayer, int32_t nIndex)
{
    if (LocalPlayerOf(nPlayer))
        GetGameSound().SetScriptEnvironment(nIndex);
}

void RequestMusic(uint32_t nPlayer, const char* szTrack)
{
    if (szTrack && LocalPlayerOf(nPlayer))
        RequestMusicTrack(szTrack);
}

void CancelMusic(uint32_t nPlayer)
{
    if (LocalPlayerOf(nPlayer))
        CancelMusicRequest();
}

int32_t IsMusicOn(uint32_t nPlayer)
{
    if (IsNetworkGame() || !LocalPlayerOf(nPlayer))
        return 0;
    return IsMusicPlaying() ? 1 : 0;
}

// Local, and only where the unit's level is heard: the cue at the unit.
void PlaySoundAtUnitInMode(uint32_t nPlayer, const char* szCue, uint32_t nObject, int32_t nValue1, int32_t nValue2,
                           int32_t nMode)
{
    auto* pObject = static_cast<CStoreable*>(GetScriptWorldObject(nObject, CLASS_ID_STOREABLE));
    if (!szCue || !pObject || !pObject->GetLevel() || !IsLevelHeardHere(*pObject->GetLevel()) || !LocalPlayerOf(nPlayer))
        return;
    GetGameSound().PlayNamedWaveAtObject(szCue, pObject, nValue1, nValue2, nMode);
}

void PlaySoundAtUnit(uint32_t nPlayer, const char* szCue, uint32_t nObject, int32_t nValue1, int32_t nValue2)
{
    PlaySoundAtUnitInMode(nPlayer, szCue, nObject, nValue1, nValue2, SCRIPT_WAVE_MODE);
}

// Local, and only where the level is heard: the cue on the ground at a point of the level.
void PlayLocalSoundAtPointInMode(uint32_t nPlayer, const char* szCue, uint32_t nLevelScript, int32_t x, int32_t y,
                                 int32_t nValue1, int32_t nValue2, int32_t nMode)
{
    const CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (szCue && pLevel && IsLevelPointHeardHere(*pLevel, x, y) && LocalPlayerOf(nPlayer))
        PlayCueAtLevelPoint(*pLevel, szCue, x, y, nValue1, nValue2, nMode);
}

void PlayLocalSoundAtPoint(uint32_t nPlayer, const char* szCue, uint32_t nLevelScript, int32_t x, int32_t y,
                           int32_t nValue1, int32_t nValue2)
{
    PlayLocalSoundAtPointInMode(nPlayer, szCue, nLevelScript, x, y, nValue1, nValue2, SCRIPT_WAVE_MODE);
}

int32_t IsMusicSettingOn(uint32_t nPlayer)
{
    if (IsNetworkGame() || !LocalPlayerOf(nPlayer))
        return 0;
    return GetSoundWorld().IsMusicEnabled() ? 1 : 0;
}

// ---- the map of a level, in squares ----

// A sign of this player; its id, -1 on every machine but the local player's.
int32_t AddPlayerMapSign(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y, int32_t nKind, int32_t nValue)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    const CPlayerInterface* pPlayer = pLevel ? LocalPlayerOf(nPlayer) : nullptr;
    if (!pPlayer)
        return -1;
    return pLevel->AddMapSign(x >> TERRAIN_SQUARE_SHIFT, y >> TERRAIN_SQUARE_SHIFT, nKind, nValue, 0, pPlayer->GetSlot());
}

void RemovePlayerMapSignAt(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (pLevel && LocalPlayerOf(nPlayer))
        pLevel->RemoveMapSignAt(y >> TERRAIN_SQUARE_SHIFT, x >> TERRAIN_SQUARE_SHIFT);
}

void RemovePlayerMapSign(uint32_t nPlayer, uint32_t nLevelScript, int32_t nId)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (pLevel && LocalPlayerOf(nPlayer))
        pLevel->RemoveMapSign(nId);
}

void RevealMapArea(uint32_t nPlayer, uint32_t nLevelScript, int32_t x, int32_t y, int32_t nRadius)
{
    CWorld* pLevel = GetScriptLevel(nLevelScript);
    if (pLevel && LocalPlayerOf(nPlayer))
        pLevel->RevealAround(x >> TERRAIN_SQUARE_SHIFT, y >> TERRAIN_SQUARE_SHIFT, nRadius >> TERRAIN_SQUARE_SHIFT);
}

// ---- the quest log and the campaign locations: game state, changed on every machine alike ----

using RecordText = void (CPlayerInterface::*)(int32_t, const CSStringW&);
using RecordValue = void (CPlayerInterface::*)(int32_t, int32_t);
using RecordPosition = void (CPlayerInterface::*)(int32_t, int32_t, int32_t);
using RecordMapMark = void (CPlayerInterface::*)(int32_t, const CWorld*, int32_t, int32_t);

template <RecordText SET, bool WIDE> void SetRecordText(uint32_t nPlayer, int32_t nKey, uint32_t nText)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        (pPlayer->*SET)(nKey, WideTextOf<WIDE>(nText));
}

template <RecordValue SET> void SetRecordValue(uint32_t nPlayer, int32_t nKey, int32_t nValue)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        (pPlayer->*SET)(nKey, nValue);
}

template <RecordPosition SET> void SetRecordPosition(uint32_t nPlayer, int32_t nKey, int32_t x, int32_t y)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        (pPlayer->*SET)(nKey, x, y);
}

// A null level object clears the mark; a forged one is reported and clears it too.
template <RecordMapMark SET>
void SetRecordMapMark(uint32_t nPlayer, int32_t nKey, uint32_t nLevelScript, int32_t x, int32_t y)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        (pPlayer->*SET)(nKey, GetScriptLevel(nLevelScript), x, y);
}

void RemoveQuest(uint32_t nPlayer, int32_t nKey)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        pPlayer->RemoveQuest(nKey);
}

void RemoveLocation(uint32_t nPlayer, int32_t nKey)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        pPlayer->RemoveLocation(nKey);
}

int32_t GetQuestState(uint32_t nPlayer, int32_t nKey)
{
    const CPlayerInterface* pPlayer = PlayerOf(nPlayer);
    return pPlayer ? pPlayer->GetQuestValue13(nKey) : 0;
}

// Adds the quest when the player has none of the key; the three texts of the width each declaration gives.
template <bool WIDE_TITLE, bool WIDE_DESCRIPTION, bool WIDE_MAP_TEXT>
void AddQuest(uint32_t nPlayer, int32_t nDir, int32_t nKey, uint32_t nTitle, uint32_t nDescription, uint32_t nMapText,
              int32_t nMapSign, int32_t nMiniMapSign, uint32_t nLevelScript, int32_t x, int32_t y, int32_t nState)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        pPlayer->SetQuestTexts(nDir, nKey, WideTextOf<WIDE_TITLE>(nTitle), WideTextOf<WIDE_DESCRIPTION>(nDescription),
                               WideTextOf<WIDE_MAP_TEXT>(nMapText), nMapSign, nMiniMapSign,
                               GetScriptLevel(nLevelScript), x, y, nState);
}

template <bool WIDE>
void AddLocation(uint32_t nPlayer, int32_t nKey, uint32_t nName, int32_t nMapSign, int32_t nMiniMapSign,
                 int32_t nMinZoom, int32_t nMaxZoom, uint32_t nLevelScript, int32_t x, int32_t y)
{
    if (CPlayerInterface* pPlayer = PlayerOf(nPlayer))
        pPlayer->SetLocationTexts(nKey, WideTextOf<WIDE>(nName), nMapSign, nMiniMapSign, nMinZoom, nMaxZoom,
                                  GetScriptLevel(nLevelScript), x, y);
}

// The short form shows the location at every zoom.
template <bool WIDE>
void AddUnboundedLocation(uint32_t nPlayer, int32_t nKey, uint32_t nName, int32_t nMapSign, int32_t nMiniMapSign,
                          uint32_t nLevelScript, int32_t x, int32_t y)
{
    AddLocation<WIDE>(nPlayer, nKey, nName, nMapSign, nMiniMapSign, -1, -1, nLevelScript, x, y);
}

const SScriptRoutine PLAYER_ROUTINES[] = {
    {"N1082", NativeCallback<&GetNumber>()},
    {"N1081", NativeCallback<&GetName>()},
    {"N1080", NativeCallback<&GetGuildName>()},
    {"N1006", NativeCallback<&IsInConversation>()},
    {"N962", NativeCallback<&DoNothing>()},
    {"N964", NativeCallback<&DoNothing>()},
    {"N963", NativeCallback<&AnswerNothing>()},
    {"N1046", NativeCallback<&SetInterfaceEnabled>()},
    {"N1079", NativeCallback<&SetLockBits>()},
    {"N2301", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::fWalked>>()},
    {"N2300", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::fSwum>>()},
    {"N2299", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::fRidden>>()},
    {"N2298", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::fHighestFall>>()},
    {"N2297", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::nJumps>>()},
    {"N2306", NativeCallback<&IsPadInUse>()},
    {"N2305", NativeCallback<&SetRowCommand>()},
    {"N2304", NativeCallback<&SetRowSlotLink>()},
    {"N2303", NativeCallback<&SetRowSpell>()},
    {"N2302", NativeCallback<&SetRowItem>()},
    {"N2308", NativeCallback<&SetCommandBarSelection>()},
    {"N2307", NativeCallback<&GetHeroStatistic<&SHeroPhysicsStatistics::nEvents>>()},
    {"N1075", NativeCallback<&FadeOut>()},
    {"N1073", NativeCallback<&RequestVideo>()},
    {"N1074", NativeCallback<&FadeIn>()},
    {"N1076", NativeCallback<&GetFadeState>()},
    {"N1077", NativeCallback<&PlayCutscene>()},
    {"N1002", NativeCallback<&GetCameraPlacement>()},
    {"N1003", NativeCallback<&RestoreCamera>()},
    {"N1004", NativeCallback<&GlideCamera>()},
    {"N1005", NativeCallback<&MoveCamera>()},
    {"N1034", NativeCallback<&ClearDelayedSounds>()},
    {"N1040", NativeCallback<&PlaySound>()},
    {"N1039", NativeCallback<&PlaySoundDelayed>()},
    {"N1029", NativeCallback<&SetSoundEnvironment>()},
    {"N1033", NativeCallback<&RequestMusic>()},
    {"N1031", NativeCallback<&CancelMusic>()},
    {"N1032", NativeCallback<&IsMusicOn>()},
    {"N1042", NativeCallback<&RemovePlayerMapSignAt>()},
    {"N1041", NativeCallback<&RemovePlayerMapSign>()},
    {"N1028", NativeCallback<&RevealMapArea>()},
    {"N1043", NativeCallback<&AddPlayerMapSign>()},
    {"N1036", NativeCallback<&PlaySoundAtUnit>()},
    {"N1035", NativeCallback<&PlaySoundAtUnitInMode>()},
    {"N1038", NativeCallback<&PlayLocalSoundAtPoint>()},
    {"N1037", NativeCallback<&PlayLocalSoundAtPointInMode>()},
    {"N1030", NativeCallback<&IsMusicSettingOn>()},
    {"N1024", ConversationNative<2, 5>()},
    {"N1023", ConversationNative<2, 7>()},
    {"N1021", ConversationNative<2, 9>()},
    {"N1020", ConversationNative<2, 11>()},
    {"N1019", ConversationNative<2, 13>()},
    {"N1022", ConversationNative<2, 6>()},
    {"N1018", ConversationNative<4, 7>()},
    {"N1017", ConversationNative<4, 9>()},
    {"N1015", ConversationNative<4, 11>()},
    {"N1014", ConversationNative<4, 13>()},
    {"N1013", ConversationNative<4, 15>()},
    {"N1016", ConversationNative<4, 8>()},
    {"N1012", ConversationNative<7, 10>()},
    {"N1011", ConversationNative<7, 12>()},
    {"N1009", ConversationNative<7, 14>()},
    {"N1008", ConversationNative<7, 16>()},
    {"N1007", ConversationNative<7, 18>()},
    {"N1010", ConversationNative<7, 11>()},
    {"N1048", NativeCallback<&AddScreenMessage<false>>()},
    {"N1047", NativeCallback<&AddScreenMessage<true>>()},
    {"N1045", NativeCallback<&SetScreenLayout>()},
    {"N1044", NativeCallback<&SetScreenLayoutPair>()},
    {"N978", NativeCallback<&SetHeroDialogNotice>()},
    {"N1001", NativeCallback<&SetRenderEffectLevel>()},
    {"N1078", NativeCallback<&OpenLoadOrQuitDialog>()},
    {"N1027", NativeCallback<&UseObjectOrOpenHeroDialog>()},
    {"N961", NativeCallback<&ShowMessage>()},
    {"N1026", NativeCallback<&ShowAnsweredMessage<false>>()},
    {"N1025", NativeCallback<&ShowAnsweredMessage<true>>()},
    {"N1072", NativeCallback<&ScreenText<SCREEN_NOTICE_LINE, false>>()},
    {"N1071", NativeCallback<&ScreenText<SCREEN_NOTICE_LINE, true>>()},
    {"N1070", NativeCallback<&TimedScreenText<SCREEN_NOTICE_LINE, false>>()},
    {"N1069", NativeCallback<&TimedScreenText<SCREEN_NOTICE_LINE, true>>()},
    {"N1068", NativeCallback<&MarkedScreenText<SCREEN_NOTICE_LINE, false>>()},
    {"N1067", NativeCallback<&MarkedScreenText<SCREEN_NOTICE_LINE, true>>()},
    {"N1066", NativeCallback<&ShowScreenText<SCREEN_NOTICE_LINE, false>>()},
    {"N1065", NativeCallback<&ShowScreenText<SCREEN_NOTICE_LINE, true>>()},
    {"N1064", NativeCallback<&ScreenText<2, false>>()},
    {"N1063", NativeCallback<&ScreenText<2, true>>()},
    {"N1062", NativeCallback<&TimedScreenText<2, false>>()},
    {"N1061", NativeCallback<&TimedScreenText<2, true>>()},
    {"N1060", NativeCallback<&MarkedScreenText<2, false>>()},
    {"N1059", NativeCallback<&MarkedScreenText<2, true>>()},
    {"N1058", NativeCallback<&ShowScreenText<2, false>>()},
    {"N1057", NativeCallback<&ShowScreenText<2, true>>()},
    {"N1056", NativeCallback<&ScreenText<3, false>>()},
    {"N1055", NativeCallback<&ScreenText<3, true>>()},
    {"N1054", NativeCallback<&TimedScreenText<3, false>>()},
    {"N1053", NativeCallback<&TimedScreenText<3, true>>()},
    {"N1052", NativeCallback<&MarkedScreenText<3, false>>()},
    {"N1051", NativeCallback<&MarkedScreenText<3, true>>()},
    {"N1050", NativeCallback<&ShowScreenText<3, false>>()},
    {"N1049", NativeCallback<&ShowScreenText<3, true>>()},
    {"N1000", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestsDir, false>>()},
    {"N999", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestsDir, true>>()},
    {"N998", NativeCallback<&AddQuest<false, false, false>>()},
    {"N997", NativeCallback<&AddQuest<true, true, true>>()},
    {"N996", NativeCallback<&AddQuest<false, true, true>>()},
    {"N995", NativeCallback<&AddQuest<false, false, true>>()},
    {"N994", NativeCallback<&AddQuest<false, true, false>>()},
    {"N993", NativeCallback<&RemoveQuest>()},
    {"N992", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestText, false>>()},
    {"N991", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestText, true>>()},
    {"N990", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestDescription, false>>()},
    {"N989", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestDescription, true>>()},
    {"N988", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestMapText, false>>()},
    {"N987", NativeCallback<&SetRecordText<&CPlayerInterface::SetQuestMapText, true>>()},
    {"N986", NativeCallback<&SetRecordValue<&CPlayerInterface::SetQuestValue5>>()},
    {"N985", NativeCallback<&SetRecordValue<&CPlayerInterface::SetQuestValue6>>()},
    {"N984", NativeCallback<&SetRecordValue<&CPlayerInterface::SetQuestValue7>>()},
    {"N983", NativeCallback<&SetRecordValue<&CPlayerInterface::SetQuestValue8>>()},
    {"N982", NativeCallback<&SetRecordPosition<&CPlayerInterface::SetQuestMapPosition>>()},
    {"N981", NativeCallback<&SetRecordMapMark<&CPlayerInterface::SetQuestMapMark>>()},
    {"N980", NativeCallback<&SetRecordValue<&CPlayerInterface::SetQuestValue13>>()},
    {"N979", NativeCallback<&GetQuestState>()},
    {"N977", NativeCallback<&AddUnboundedLocation<false>>()},
    {"N976", NativeCallback<&AddLocation<false>>()},
    {"N975", NativeCallback<&AddUnboundedLocation<true>>()},
    {"N974", NativeCallback<&AddLocation<true>>()},
    {"N973", NativeCallback<&RemoveLocation>()},
    {"N972", NativeCallback<&SetRecordText<&CPlayerInterface::SetLocationText, false>>()},
    {"N971", NativeCallback<&SetRecordText<&CPlayerInterface::SetLocationText, true>>()},
    {"N970", NativeCallback<&SetRecordValue<&CPlayerInterface::SetLocationValue6>>()},
    {"N969", NativeCallback<&SetRecordValue<&CPlayerInterface::SetLocationValue7>>()},
    {"N968", NativeCallback<&SetRecordValue<&CPlayerInterface::SetLocationValue8>>()},
    {"N967", NativeCallback<&SetRecordValue<&CPlayerInterface::SetLocationValue9>>()},
    {"N966", NativeCallback<&SetRecordPosition<&CPlayerInterface::SetLocationPosition>>()},
    {"N965", NativeCallback<&SetRecordMapMark<&CPlayerInterface::SetLocationMapMark>>()},
};
}  // namespace

const SScriptRoutine* GetPlayerRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(PLAYER_ROUTINES));
    return PLAYER_ROUTINES;
}
