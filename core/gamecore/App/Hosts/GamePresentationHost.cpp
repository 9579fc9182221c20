/*
 * Feeds the camera, the scene, cut-scenes and conversations with the state of the running game,
 * and turns the local player's clicks and keys into commands. For the camera, one call gathers
 * session, settings, pointer, pad, level and hero into a single record. For orders, a press or
 * release picks a command type, a target and a heading, is packed into a CCommand and leaves
 * through IssueToLocalPlayer. Sounds, dialog lines and texts are mostly handed on to the sound
 * engine and the user interface. The level and the local hero are looked up afresh on each call,
 * because either may be absent; the highest count of shown characters is the one value this code
 * keeps between calls.
 */
#include "gamecore/App/Hosts/GamePresentationHost.h"

#include "3dengineex/D3DInterface/D3DFont.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/Misc/Clock.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/App/Debug/DebugOverlay.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/GamePause.h"
#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Input/HeroActionOnObject.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Input/KeyBindings.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/App/Game/WorldMarkers.h"
#include "gamecore/App/Game/WorldClock.h"
#include "gamecore/App/Game/WorldConfig.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Character/CharacterLipSync.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Interface/Game/CommandBarCommand.h"
#include "gamecore/Interface/Items/ImmediateText.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Interface/Game/ChatBalloons.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Session/HeroCameraInput.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

namespace {

// Presentation steps run at 30 a second of real time.
constexpr uint64_t PRESENTATION_STEPS_PER_SECOND = 30;

// Height to stand on at a point of this level. With bUseSurface the surface height is returned as
// it is; without it the altitude counts, raised to the surface where there is water. Altitude 100
// under a surface of 140 gives 140 in water and 100 on dry land. GetSurfaceHeight has to run first
// because it also fills bInWater.
float GroundOfLevel(const CWorld& level, int x, int y, int bUseSurface)
{
    int bInWater = 0;
    const float fSurface = float(level.GetSurfaceHeight(x, y, bInWater));
    if (bUseSurface)
        return fSurface;
    const float fAltitude = float(level.GetAltitude(x, y));
    return bInWater ? std::max(fAltitude, fSurface) : fAltitude;
}

// Visitor for VisitObjectsOnce. It has no way to stop the walk, so it keeps the first unit met and
// lets the later objects pass. The context is a CStoreable pointer that must be null before the
// walk, or nothing is ever stored.
void FindFirstUnit(CStoreable* pObject, void* pContext)
{
    auto& pFound = *static_cast<CStoreable**>(pContext);
    if (!pFound && IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
        pFound = pObject;
}

// The largest number AddVisibleObjects has returned so far. Nothing lowers it, so
// GetShownCharacterCount gives a peak, not the count of the current frame.
int s_nShownCharacters = 0;

// One walk over the drawn objects: how many entities were counted, and the house the viewer (the local
// hero) stands in, which decides which buildings show.
struct SSceneVisit {
    int nEntities = 0;
    const CHouse* pViewerHouse = nullptr;
};

// The local player's index is checked against the player array before use. A missing player, a
// hero not there yet and a hero outdoors all give null, which the visibility test takes as a
// viewer in no house.
const CHouse* LocalViewerHouse()
{
    const SSession& session = GetSession();
    const int nLocal = session.m_nLocalPlayer;
    const CPlayer* pPlayer = nLocal >= 0 && nLocal < session.m_arrPlayers.GetSize() ? session.m_arrPlayers[nLocal] : nullptr;
    const CStoreable* pHero = pPlayer ? pPlayer->GetHero() : nullptr;
    return pHero ? pHero->GetHouse() : nullptr;
}

// Whether the object is drawn through a scene entity of its own: a world object that is neither drawn as
// a character nor a building hidden from a viewer inside another (who sees no other building).
bool IsDrawnAsObjectEntity(CStoreable* pObject, const CHouse* pViewerHouse)
{
    if (!pObject->GetParams() || GetDrawnCharacterMesh(pObject))
        return false;
    // The class test comes first because the cast to CHouse holds for houses alone; an object of
    // another class passes without being asked.
    return !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HOUSE) ||
           static_cast<CHouse*>(pObject)->IsShownIn(pViewerHouse, false);
}

void CountObjectEntity(CStoreable* pObject, void* pContext)
{
    auto& visit = *static_cast<SSceneVisit*>(pContext);
    visit.nEntities += IsDrawnAsObjectEntity(pObject, visit.pViewerHouse) ? 1 : 0;
}

} // namespace

// The viewer's house is looked up once, before the walk, so every object is judged from the same
// place. The level list may hold null entries, and levels still loading are left out of the count.
int CountObjectEntitiesToDraw()
{
    SSceneVisit visit;
    visit.pViewerHouse = LocalViewerHouse();
    for (CWorld* pLevel : GetGameLevels()) {
        if (pLevel && pLevel->IsFullyLoaded())
            pLevel->VisitObjectsOnce(CountObjectEntity, &visit);
    }
    return visit.nEntities;
}

int GetShownCharacterCount()
{
    return s_nShownCharacters;
}

void CGamePresentationHost::AddObjectEntities()
{
    // The pending view and the streaming tick come before the objects are added, so what they
    // change already counts for this frame.
    FinishPendingWorldView();
    StreamEntitiesTick();
    s_nShownCharacters = std::max(s_nShownCharacters, AddVisibleObjects());
}

// Builds the entity through a temporary holder. The mesh parameters are read while the holder
// still has its entity; then ReleaseEntity takes the entity out, so it does not go away with the
// holder and becomes the caller's. On false the entity is null, but both fields of the record have
// been written.
bool CGamePresentationHost::CreateCutsceneEntity(const char* szPath, SCutsceneEntity& made)
{
    SObjectEntity holder;
    holder.Recreate(szPath, false);
    made.m_pMeshParams = holder.GetMeshParams();
    made.m_pEntity = holder.ReleaseEntity();
    // A cut-scene model shows from its first tick: its object is loaded now.
    if (made.m_pEntity && made.m_pEntity->GetType() == ENTITY_MODEL)
        static_cast<c_ENTITY_MODEL*>(made.m_pEntity)->EnsureLoaded(1);
    return made.m_pEntity != nullptr;
}

namespace {

// The hero's attack orders: a melee blow, a shot drawn and loosed through the crosshair; and the
// command-bar entry of a rider's blow.
constexpr int ORDER_MELEE_ATTACK = 28;
constexpr int ORDER_SHOT_DRAW = 29;
constexpr int ORDER_SHOT_LOOSE = 30;
constexpr int COMMAND_BAR_RIDER_ATTACK = 55;

// Key commands of the camera, in the order of the input's key bits.
constexpr int CAMERA_KEY_COMMANDS[] = {191, 192, 193, 194, 195, 196};

// The local hero, provided it stands on the given level and really is of the hero class. Null
// covers a missing player, hero or level as well as a hero on another level, so the order methods
// built on this do nothing in those cases.
CHero* LocalHeroInWorld(const CWorld* pLevel)
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (!pHero || !pLevel || pHero->GetLevel() != pLevel || !IsClassIdOf(pHero->GetClassId(), CLASS_ID_HERO))
        return nullptr;
    return static_cast<CHero*>(pHero);
}

// The direction a directed action carries: a blow or the rider's attack of a hero on foot takes the
// hero's own aim while directed actions do not follow the camera (the device's camera-follow setting
// off); every other action, and every action with the setting on, the camera's heading (0 without one).
uint8_t DirectedActionHeading(CHero& hero, int nType)
{
    const bool bOwnAim = nType == ORDER_MELEE_ATTACK || nType == COMMAND_BAR_RIDER_ATTACK;
    if (bOwnAim && !hero.GetMount() && !GetCameraModeSetting(CMouseKbd::IsPadActive()))
        return GetHeroViewAnchor(hero).anDir[0];
    return GetGameCamera() ? CameraAngleToDirection(GetHeroCamera().m_fYaw) : 0;
}

// The actions of the command bar aimed in a direction at a living unit (the command table's argument
// kind 6) carry the heading of a directed action; the others of that kind carry the entry's value.
constexpr int32_t DIRECTED_BAR_ACTION_FIRST = 48, DIRECTED_BAR_ACTION_LAST = 67;
constexpr int32_t KIND_DIRECTED_AT_UNIT = 6;

// Replaces the entry's value by a heading when the action is a directed one. The range test comes
// before the table lookup, so the record is read for types 48 to 67 only. A type 30 keeps nValue;
// a type 55 whose record has kind 6 gets the heading; without a hero on the current level nValue
// passes through.
int32_t BarActionValue(int32_t nType, int32_t nValue)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    const bool bDirected = nType >= DIRECTED_BAR_ACTION_FIRST && nType <= DIRECTED_BAR_ACTION_LAST &&
                           GetCommandTypeRecord(nType).m_nParamKind == KIND_DIRECTED_AT_UNIT;
    return pHero && bDirected ? DirectedActionHeading(*pHero, nType) : nValue;
}

// The target of the hero's attack of that order type: the aim target the pointer picked, else the pointer
// target, each only when it lives, lies within the reach of the blow or the shot and the order has a range
// at it: a friend of the hero's (one of his parties) is no target, so a click with the pointer on the
// friendly trader strikes at nobody.
CStoreable* HeroActionTarget(CHero& hero, bool bRanged, int nType)
{
    const SCursorTargets& targets = GetUserInterface().GetCursorTargets();
    const int32_t nReach = bRanged ? GetShotReach(hero)
                                   : static_cast<int32_t>(GetGameRulesParams().GetWord(GAME_RULES_WORD_MELEE_DISTANCE));
    // The aim target has precedence, but one that fails a test does not end the search: the
    // pointer target is tried next with the same tests. Null means no target was found, and the
    // caller still sends the attack, with a heading and no target.
    for (CStoreable* pTarget : {targets.m_pAimTarget, targets.m_pPointerTarget}) {
        if (pTarget && pTarget != &hero && pTarget->HasFlag(OBJECT_FLAG_ALIVE) &&
            ApproxDistance2D(hero.GetPosition(), pTarget->GetPosition()) <= nReach &&
            hero.GetOrderValue(nType, 0, pTarget) > 0)
            return pTarget;
    }
    return nullptr;
}

// The unit a spell of the magic slot goes to: what the hero aims at, else what the pointer is over, when
// the spell can be cast at it and reaches it.
CStoreable* CastTarget(CHero& hero, int32_t nSlot)
{
    const SCursorTargets& targets = GetUserInterface().GetCursorTargets();
    for (CStoreable* pTarget : {targets.m_pAimTarget, targets.m_pPointerTarget}) {
        if (!pTarget || pTarget == &hero)
            continue;
        // For this order type the returned value is the spell's reach at that target, with the
        // magic slot as second argument. Zero or less means it cannot be cast there, so the
        // distance is compared only for a positive reach.
        const int32_t nReach = hero.GetOrderValue(COMMAND_CAST_SLOT_AT_TARGET, nSlot, pTarget);
        if (nReach > 0 && GetObjectLevelDistance(&hero, pTarget) <= nReach)
            return pTarget;
    }
    return nullptr;
}

// Fills the hero part of the camera's input. The caller has already made sure that the hero is on
// the current level. Two headings are passed: the first from the view anchor, the second the yaw
// of the hero itself, and they can differ.
void ReadHeroState(CHero& hero, SHeroCameraInput& input)
{
    const SHeroViewAnchor anchor = GetHeroViewAnchor(hero);
    const int anPosition[3] = {anchor.position.x, anchor.position.y, anchor.position.z};
    const int anTarget[3] = {anchor.target.x, anchor.target.y, anchor.target.z};
    std::copy(std::begin(anPosition), std::end(anPosition), input.m_vViewPosition);
    std::copy(std::begin(anTarget), std::end(anTarget), input.m_vFocusPoint);
    input.m_nHeading = anchor.anDir[0];
    input.m_nSecondHeading = hero.GetYaw();
    input.m_nStateByte = hero.GetActionState();
    input.m_bOnMount = hero.GetMount() != nullptr;
    input.m_bInState19 = input.m_nStateByte == HERO_STATE_AIMING;
    input.m_bInState40 = input.m_nStateByte == HERO_STATE_AIMING_ALT;
    // Aiming and the percentage below follow HERO_STATE_AIMING alone. In the alternate aiming
    // state the second flag is set, but m_bAiming stays false and the percentage is 0.
    input.m_bAiming = input.m_bInState19;
    input.m_bInActionState12To19 = input.m_nStateByte >= 12 && input.m_nStateByte <= 19;
    input.m_nAimPercent = input.m_bInState19 ? hero.GetActionState19Value() : 0;
    input.m_bMoving = hero.IsLocomotionAnimation(hero.GetAnimIndex());
    input.m_bLoweredStance = hero.IsSneaking();
    // A dead hero, or one with the slot 8 weapon drawn, may not use the first-person view.
    input.m_bMayUseFirstPerson = hero.HasFlag(OBJECT_FLAG_ALIVE) && !hero.IsSlot8WeaponDrawn();
}

} // namespace

// Expects a freshly cleared record: the camera keys are OR-ed in, and the stick, world and hero
// fields are written only on some paths, so old values would survive. It returns false, with the
// record untouched, when no game runs. A running game without a level still returns true, with
// m_bHasWorld false.
bool CGamePresentationHost::GetHeroCameraInput(SHeroCameraInput& input)
{
    const SSession& session = GetSession();
    if (!session.m_bGameRunning)
        return false;
    const CSettings& settings = GetCurrentSettings();
    input.m_bSuspend = session.m_bInputReplay;
    input.m_bWorldInputOff = !InterfaceSwitches().m_bWorldInput;
    input.m_bPointerOnInterface = IsPointerOnInterface();
    // A screen in front (the hero screen, a shop, the game menu) keeps the pointer: no mouse look.
    input.m_bModalDialog = GetUserInterface().GetTopModalDialogType() != 0;
    input.m_bForeground = session.m_bWindowForeground;
    input.m_bEditorKind = session.m_nGameKind == GAME_KIND_STILL;
    input.m_bPaused = session.m_nPauseMode != 0;
    // The time goes out in raw clock ticks together with the ticks per millisecond, so the reader
    // can turn a difference of two samples into milliseconds.
    input.m_nNow = GetCpuTicks();
    input.m_nTicksPerMs = GetRtcPerMs();
    input.m_nCursorX = CMouseKbd::s_nCursorX;
    input.m_nCursorY = CMouseKbd::s_nCursorY;
    input.m_nScreenWidth = GetUserInterface().GetScreenWidth();
    input.m_nScreenHeight = GetUserInterface().GetScreenHeight();
    input.m_bInvertX = settings.m_nInvertedHorizontalLook;
    input.m_bInvertY = settings.m_nInvertedVerticalLook;
    input.m_fMouseSensitivity = settings.m_fMouseSensitivity;
    // Bit i stands for the i-th command of the table: 191 and 194 together give 1 + 8 = 9.
    // Changing the table's order therefore changes the meaning of the bits.
    for (int i = 0; i < int(std::size(CAMERA_KEY_COMMANDS)); ++i)
        input.m_nCameraKeys |= IsKeyBound(CAMERA_KEY_COMMANDS[i]) ? 1u << i : 0u;
    input.m_bPadActive = CMouseKbd::IsPadActive();
    // Stick values are written only while the pad is active. The left stick is passed twice,
    // scaled and raw.
    if (input.m_bPadActive) {
        input.m_bLeftStick = CMouseKbd::GetPadLeftStickScaled(&input.m_fLeftX, &input.m_fLeftY);
        input.m_bRightStick = CMouseKbd::GetPadRightStickScaled(&input.m_fRightX, &input.m_fRightY);
        CMouseKbd::GetPadLeftStick(&input.m_fLeftRawX, &input.m_fLeftRawY);
    }
    const CWorld* pLevel = GetCurrentLevel();
    input.m_bHasWorld = pLevel != nullptr;
    if (!pLevel)
        return true;
    input.m_nWorldWidth = pLevel->GetWidth();
    input.m_nWorldHeight = pLevel->GetHeight();
    // Level sizes count cells of 256 units, so size times 128 is the middle: a level 64 cells wide
    // spans 16384 units and has its centre at 8192.
    const int x = pLevel->GetWidth() * 128, y = pLevel->GetHeight() * 128;
    int bInWater = 0;
    input.m_vWorldCentre[0] = x;
    input.m_vWorldCentre[1] = y;
    input.m_vWorldCentre[2] = pLevel->GetSurfaceHeight(x, y, bInWater);
    if (CHero* pHero = LocalHeroInWorld(pLevel)) {
        input.m_bHasLocalHero = 1;
        ReadHeroState(*pHero, input);
    }
    return true;
}

void CGamePresentationHost::SetCursorPosition(int x, int y)
{
    CMouseKbd::SetMousePosition(x, y);
}

// Brings the hero's drawn entity up to date when its position or direction has changed. The change
// flags are tested but not cleared here, so later readers still see them. The mount is updated on
// the strength of the hero's flags; its own are not looked at.
void CGamePresentationHost::RefreshLocalHeroTransform()
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    if (!pHero || !(pHero->GetFlags() & (OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED)))
        return;
    pHero->UpdateEntityTransform();
    if (CUnitBase* pMount = pHero->GetMount())
        pMount->UpdateEntityTransform();
}

// Describes the mount the local hero sits on; false, with the outputs untouched, when there is
// none. bSource tells whether a movement controller was found, and without one the heading is 0.
bool CGamePresentationHost::GetLocalRide(bool& bSource, float& fHeading, int& nMoveState)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    CUnitBase* pMount = pHero ? pHero->GetMount() : nullptr;
    if (!pMount)
        return false;
    // A mount that rides another follows that one's controller.
    const CUnitBase* pSteered = pMount->GetMount() ? pMount->GetMount() : pMount;
    const CUnitMove* pCtrl = pSteered->GetMoveCtrl();
    bSource = pCtrl != nullptr;
    fHeading = pCtrl ? pCtrl->GetDrawDirection() : 0.0f;
    // The gait comes from the hero's own mount, even when the heading above came from the
    // controller of the mount it rides in turn.
    nMoveState = pMount->GetRootMoveState();
    return true;
}

bool CGamePresentationHost::GetLevelSize(int& nWidth, int& nHeight)
{
    const CWorld* pLevel = GetCurrentLevel();
    nWidth = pLevel ? pLevel->GetWidth() : 0;
    nHeight = pLevel ? pLevel->GetHeight() : 0;
    return pLevel != nullptr;
}

// True means the point was found on a level with terrain data. False does not mean that there is
// no height: the current level's ground at the nearest point inside it is still given, and 0 only
// when there is no level at all.
bool CGamePresentationHost::GetGroundHeight(int x, int y, int bUseSurface, float& fHeight)
{
    CWorld* pWorld = GetCurrentLevel();
    fHeight = 0.0f;
    if (!pWorld)
        return false;
    CSPoint3D point{x, y, 0}, out{};
    CWorld* pLevel = nullptr;
    // FindLevelAt may answer with another level, so the height is read from that level at the
    // point it wrote to out, not at the x and y passed in.
    if (pWorld->FindLevelAt(out, point, pLevel, false) && pLevel && pLevel->HasTerrainData()) {
        fHeight = GroundOfLevel(*pLevel, out.x, out.y, bUseSurface);
        return true;
    }
    // Clamping keeps the lookup inside the level: with a width of 64 cells the last valid x is 64
    // * 256 - 1 = 16383, so 20000 is read at 16383 and -5 at 0.
    fHeight = GroundOfLevel(*pWorld, std::clamp(x, 0, pWorld->GetWidth() * 256 - 1),
                            std::clamp(y, 0, pWorld->GetHeight() * 256 - 1), bUseSurface);
    return false;
}

void CGamePresentationHost::RestoreWorldMapTextures()
{
    RebuildAllWorldMapData();
}

void CGamePresentationHost::NotifyAllDialogs(int bRestored)
{
    GetUserInterface().NotifyAllDialogs(bRestored);
}

// Appends to the list without clearing it. The current level's terrain goes first and needs no
// loading test; other levels must be fully loaded and neighbours of the current one.
void CGamePresentationHost::CollectTerrains(std::vector<c_LEVEL_TERRAIN*>& arrTerrains)
{
    CWorld* pCurrent = GetCurrentLevel();
    if (!pCurrent)
        return;
    if (pCurrent->GetLevelTerrain())
        arrTerrains.push_back(pCurrent->GetLevelTerrain());
    for (CWorld* pLevel : GetGameLevels()) {
        // The current level is excluded here because its terrain is already in the list and would
        // otherwise appear twice.
        if (pLevel && pLevel != pCurrent && pLevel->IsFullyLoaded() && pLevel->IsSelfOrNeighbourOf(pCurrent) &&
            pLevel->GetLevelTerrain())
            arrTerrains.push_back(pLevel->GetLevelTerrain());
    }
}

// Picks what the camera looks at: the local hero if it is on the current level, else the first
// unit the walk over that level meets. When neither exists it returns false and leaves arrPosition
// as it was.
bool CGamePresentationHost::GetCameraSubject(int arrPosition[3])
{
    CWorld* pLevel = GetCurrentLevel();
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pUnit = pLocal && pLocal->GetHero() && pLocal->GetHero()->GetLevel() == pLevel ? pLocal->GetHero()
                                                                                             : nullptr;
    if (pLevel && !pUnit)
        pLevel->VisitObjectsOnce(FindFirstUnit, &pUnit);
    if (!pUnit)
        return false;
    const CSPoint3D& position = pUnit->GetPosition();
    arrPosition[0] = position.x;
    arrPosition[1] = position.y;
    arrPosition[2] = position.z;
    return true;
}

namespace {

// Works for any array with GetData and GetSize, since the keys come from the horizon's lists and
// from the level's terrain alike; just the data pointer and the count are passed on.
template <class ARRAY> SDayStateKeys KeysOf(const ARRAY& arrKeys)
{
    return {arrKeys.GetData(), arrKeys.GetSize()};
}

template <class ARRAY> SSkyTextureNames NamesOf(const ARRAY& arrNames)
{
    return {arrNames.GetData(), arrNames.GetSize()};
}

} // namespace

// The world configuration's current lists are the ones blended towards; the previous ones are blended
// from while a transition counts down. Under a house's roof no rain or snow falls.
bool CGamePresentationHost::GetDayStateSources(SDayStateSources& sources)
{
    const SSessionEnvironment& env = GetWorldEnvironment();
    const CHero* pHero = GetLocalHero();
    sources.m_bHeroInHouse = pHero && pHero->GetHouse() ? 1 : 0;
    sources.m_nDayTick = env.m_nDayClock;
    sources.m_nDayLength = env.m_nDayLength;
    sources.m_nDawnTick = GetDawnTick();
    sources.m_nDuskTick = GetDuskTick();
    sources.m_nTwilightWidth = GetWorldClock().m_nDawnDuskBandFactor;
    sources.m_nRainPercent = env.m_nRain;
    sources.m_nSnowPercent = env.m_nSnow;
    sources.m_nWindStrength = env.m_nWind;
    sources.m_nWindDirection = env.m_nWindDirection;
    sources.m_bNoSky = GetNoSkyFlag();
    const SHorizonState& horizon = GetHorizonState();
    sources.m_bWorldKeys = horizon.m_bDayStateKeysValid;
    // Index 0 is the current list and index 1 the previous one, here and for the sky names;
    // swapping them would turn the blend round.
    sources.m_aWorldKeys[0] = KeysOf(horizon.m_current.m_arrDayStateKeys);
    sources.m_aWorldKeys[1] = KeysOf(horizon.m_previous.m_arrDayStateKeys);
    // The elapsed fields receive the steps that remain, both here and for the sky: with 30 of 100
    // steps left the value is 30, not 70.
    sources.m_nKeysElapsed = horizon.m_nDayStateBlendRemaining;
    sources.m_nKeysLength = horizon.m_nDayStateBlendTotal;
    sources.m_bWorldSky = horizon.m_bSkyNamesValid;
    sources.m_aWorldSky[0] = NamesOf(horizon.m_current.m_arrSkyNames);
    sources.m_aWorldSky[1] = NamesOf(horizon.m_previous.m_arrSkyNames);
    sources.m_nSkyElapsed = horizon.m_nSkyBlendRemaining;
    sources.m_nSkyLength = horizon.m_nSkyBlendTotal;
    const CWorld* pLevel = GetCurrentLevel();
    // Without a level the world's values above are already filled in, while the level's keys and
    // sky names are not written; the false result tells the caller so.
    if (!pLevel)
        return false;
    sources.m_levelKeys = KeysOf(pLevel->GetTerrain().arrDayStates);
    sources.m_levelSky = NamesOf(pLevel->GetTerrain().arrWorldConfig);
    return true;
}

// Game kind GAME_KIND_STILL counts the world's own steps; every other kind follows real time, so
// presentation there goes on independently of the world's step counter.
int CGamePresentationHost::GetPresentationStep()
{
    if (GetSession().m_nGameKind == GAME_KIND_STILL)
        return GetSession().m_nWorldStepCounter;
    // Multiplying before dividing keeps the fraction of a second: at 10,000,000 ticks a second,
    // 5,000,000 ticks give step 15, where dividing first would give 0.
    return int(GetCpuTicks() * PRESENTATION_STEPS_PER_SECOND / GetRtcPerSecond());
}

CStoreable* CGamePresentationHost::GetCursorObject()
{
    return GetHoveredObject();
}

void CGamePresentationHost::GetCursorPosition(int& x, int& y)
{
    // The input layer keeps eighths of a pixel.
    x = CMouseKbd::s_nCursorX / 8;
    y = CMouseKbd::s_nCursorY / 8;
}

// Reads past nCount object references so that the archive stands behind the block. It stops at the
// first archive error and reports it as false, but objects created up to then are still released.
bool CGamePresentationHost::SkipObjectRefs(CSArchive& archive, int nCount)
{
    // Objects this block alone brought are released once it is read (an id met twice would otherwise
    // name a released object).
    std::set<CStoreable*> setCreated;
    for (int i = 0; i < nCount && archive.IsOk(); ++i) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, CLASS_ID_STOREABLE);
        // LastRefCreatedObject speaks of the most recent read only, so it must be asked before the
        // next reference is read. References to objects that already existed are left alone, as no
        // reference was gained on them.
        if (pObject && archive.LastRefCreatedObject())
            setCreated.insert(static_cast<CStoreable*>(pObject));
    }
    for (CStoreable* pObject : setCreated)
        pObject->Release();
    return archive.IsOk();
}

// Creates the wave just to read its length; nothing is played. A cue that cannot be created gives
// -1, which keeps it apart from a real length. The length is copied out before the release, since
// the wave may be gone afterwards.
float CGamePresentationHost::GetSoundLength(const char* szCue)
{
    CWave* pWave = CreateWave(szCue, 0);
    if (!pWave)
        return -1.0f;
    const float fLength = pWave->m_fCueLength;
    pWave->Release();
    return fLength;
}

void CGamePresentationHost::PlaySound(const char* szCue, int)
{
    CWave* pWave = CreateWave(szCue, 0);
    if (!pWave)
        return;
    // The null object makes this a sound attached to nothing. The release that follows gives up
    // this function's own reference and is needed on every path on which a wave was made.
    XACT::PlayWaveAtObject(pWave, nullptr, SOUND_SLOT_FX, XACT::GetDefaultPlayParams());
    pWave->Release();
}

void CGamePresentationHost::StopUnattachedSounds()
{
    XACT::StopAllWaves();
}

void CGamePresentationHost::SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, SScreenLineForm form)
{
    GetUserInterface().SetScreenDisplayLine(nLine, strText, nTime, form);
}

CSStringW CGamePresentationHost::GetScreenDisplayLine(int nLine, int& nTime)
{
    return GetUserInterface().GetScreenDisplayLine(nLine, nTime);
}

void CGamePresentationHost::ShowDialogLines(const CSArray<CSStringW>& arrLines, int bChoice, int32_t* pDuration,
                                            int bVoiced)
{
    // With the profile's subtitles off a spoken line is only heard; answers to choose from always show.
    if (bVoiced && !bChoice && !GetCurrentSettings().m_nShowDialogTexts)
        return;
    // Only this call can fill in pDuration; after the early return above it still holds what the
    // caller put there.
    GetUserInterface().ShowDialogLines(arrLines, bChoice, pDuration, bVoiced);
}

void CGamePresentationHost::UpdateDialogLines(int nElapsed)
{
    GetUserInterface().UpdateDialogLines(nElapsed);
}

void CGamePresentationHost::ClearDialogLines()
{
    GetUserInterface().ClearDialogLines();
}

int CGamePresentationHost::MoveChoiceHighlight(int bFirst, int bForward)
{
    return GetUserInterface().MoveChoiceHighlight(bFirst, bForward);
}

int CGamePresentationHost::GetPointedChoice()
{
    return GetUserInterface().GetPointedChoice();
}

// The bits are tested independently and add up. An object that is no unit can still carry the
// alive bit, and a null object gives 0.
int CGamePresentationHost::GetConversationUnitState(CStoreable* pObject)
{
    if (!pObject)
        return 0;
    const uint32_t nClass = pObject->GetClassId();
    const CPlayer* pLocal = GetLocalPlayer();
    int nState = IsClassIdOf(nClass, CLASS_ID_UNIT) ? CONVERSATION_UNIT : 0;
    nState |= IsClassIdOf(nClass, CLASS_ID_HERO) ? CONVERSATION_HERO : 0;
    nState |= pObject->IsAlive(nullptr, 0) ? CONVERSATION_ALIVE : 0;
    nState |= pLocal && pLocal->GetHero() == pObject ? CONVERSATION_LOCAL_HERO : 0;
    return nState;
}

// Fails for null and for anything that is not a unit, leaving the pose untouched; the class test
// is what makes the cast below valid.
bool CGamePresentationHost::GetSpeakerPose(CStoreable* pSpeaker, SSpeakerPose& pose)
{
    if (!pSpeaker || !IsClassIdOf(pSpeaker->GetClassId(), CLASS_ID_UNIT))
        return false;
    CUnit& unit = static_cast<CUnit&>(*pSpeaker);
    const CSPoint3D& position = unit.GetPosition();
    pose.m_arrPosition[0] = position.x;
    pose.m_arrPosition[1] = position.y;
    pose.m_arrPosition[2] = position.z;
    pose.m_nMeshHeight = unit.GetMeshHeight();
    std::copy(std::begin(unit.GetDirection()), std::end(unit.GetDirection()), pose.m_arrDirection);
    pose.m_bMounted = unit.GetMount() != nullptr;
    // Cleared first so that the head height is 0 when no head position is found. Only heroes are
    // asked for one; for other units m_bHasHead is false and m_nHeadZ carries no information.
    int32_t arrHead[3] = {};
    pose.m_bHasHead = IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO) && unit.GetCharacterMesh().GetHeadPosition(arrHead);
    pose.m_nHeadZ = arrHead[2];
    return true;
}

CStoreable* CGamePresentationHost::GetSpeakerTrackSubject()
{
    const CPlayer* pLocal = GetLocalPlayer();
    return pLocal ? pLocal->GetHero() : nullptr;
}

// Each hold must be matched by one release, or the object is leaked or loses a reference that
// belongs to someone else. The object must not be null.
void CGamePresentationHost::HoldObject(CStoreable* pObject, bool bHold)
{
    if (bHold)
        pObject->AddRef();
    else
        pObject->Release();
}

// Builds a command from plain values and sends it for the local player; without a local player
// nothing is sent. Word 1 and word 2 travel in the X and Y parameters.
void CGamePresentationHost::IssueLocalCommand(int nType, CStoreable* pTarget, int nWord1, int nWord2, int nValue)
{
    CPlayer* pLocal = GetLocalPlayer();
    if (!pLocal)
        return;
    CRef<CCommand> pCommand;
    // Attach takes over the reference the new command is created with, so the command is dropped
    // at the end of the function unless its receiver has taken a reference of its own.
    pCommand.Attach(new CCommand(nType));
    pCommand->SetParam(COMMAND_PARAM_X, nWord1);
    pCommand->SetParam(COMMAND_PARAM_Y, nWord2);
    pCommand->SetValue(nValue);
    pCommand->SetTarget(pTarget);
    IssueToLocalPlayer(*pLocal, *pCommand);
}

// Every command built in this code leaves through here. While an order path is installed the
// command takes that way and is not put into the player's queue directly; sending past this
// function would bypass the path.
void CGamePresentationHost::IssueToLocalPlayer(CPlayer& local, CCommand& command)
{
    if (IPlayerOrderPath* pPath = GetPlayerOrderPath())
        pPath->IssuePlayerCommand(&command, 0);
    else
        local.QueueCommand(&command);
}

int CGamePresentationHost::ProcessGameKeyCommand(int bPressed, int nKeyCommand)
{
    return GetUserInterface().ProcessGameKeyCommand(bPressed, nKeyCommand);
}

// Commands act when the button goes down; the command bar has no hold.
void CGamePresentationHost::IssueCommandBarCommand(int nCommand, int bPressed)
{
    if (bPressed && IsCommandBarEntryAvailable(nCommand))
        IssueLocalCommand(nCommand, GetHoveredObject(), 0, 0, 0);
}

// Casting is split off before the press test because it needs the release as well; everything else
// acts on the press alone. A type that can be filled without a target is sent as it is, and any
// other must be a valid, available command-bar entry, aimed at the hovered object.
void CGamePresentationHost::IssueInterfaceCommand(int bPressed, int32_t nValue, int32_t nType, int32_t nValue2)
{
    CPlayer* pLocal = GetLocalPlayer();
    if (pLocal && nType == COMMAND_CAST_SLOT_AT_TARGET) {
        IssueTargetedCast(*pLocal, bPressed, nValue);
        return;
    }
    if (!bPressed || !pLocal)
        return;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    // When the fill fails, this command is discarded with its CRef, and IssueLocalCommand builds a
    // new one with target and value.
    if (FillUntargetedInterfaceCommand(*pCommand, nValue, nValue2))
        IssueToLocalPlayer(*pLocal, *pCommand);
    else if (IsValidCommandType(nType) && IsCommandBarEntryAvailable(nType))
        IssueLocalCommand(nType, GetHoveredObject(), 0, 0, BarActionValue(nType, nValue));
}

// A cast has two halves: the press raises the spell of the slot, the release sends it off. Neither
// goes out while the game is paused or when the hero is not on the current level.
void CGamePresentationHost::IssueTargetedCast(CPlayer& local, int bPressed, int32_t nSlot)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    if (!pHero || GetPauseMode())
        return;
    CRef<CCommand> pCommand;
    if (bPressed) {
        pCommand.Attach(new CCommand(COMMAND_CAST_RAISE));
        pCommand->SetValue(nSlot);
        IssueToLocalPlayer(local, *pCommand);
        return;
    }
    // A release lets go only a spell that is raised or on its way up.
    const CLocalHeroCtrl* pCtrl = pHero->GetLocalHeroCtrl();
    // Without this test, a release whose press had raised nothing would still send a cast. The
    // pending action counts too, so a quick click is not lost while the hand is still rising.
    if (pHero->GetActionState() != ACTION_STATE_CAST_READY && !(pCtrl && pCtrl->IsActionPending()))
        return;
    CStoreable* pTarget = CastTarget(*pHero, nSlot);
    const CSPoint3D at = pTarget ? pTarget->GetPosition() : CSPoint3D{};
    const SHeroCamera& camera = GetHeroCamera();
    pCommand.Attach(new CCommand(COMMAND_CAST_SLOT_AT_TARGET));
    // For this command X carries the slot, Y and Z the camera's yaw and pitch as directions, and
    // the three ARG parameters the target's position. With no target the position is the default
    // point and the directions alone say where the spell goes.
    pCommand->SetParam(COMMAND_PARAM_X, nSlot);
    pCommand->SetParam(COMMAND_PARAM_Y, CameraAngleToDirection(camera.m_fYaw));
    pCommand->SetParam(COMMAND_PARAM_Z, CameraAngleToDirection(camera.m_fPitch));
    pCommand->SetParam(COMMAND_PARAM_ARG1, at.x);
    pCommand->SetParam(COMMAND_PARAM_ARG2, at.y);
    pCommand->SetParam(COMMAND_PARAM_ARG3, at.z);
    pCommand->SetTarget(pTarget);
    IssueToLocalPlayer(local, *pCommand);
}

// Available means that the check answers exactly 1 and the entry is not disabled. The refused and
// active results are received because the call demands them, but they do not affect the answer.
bool CGamePresentationHost::IsCommandBarEntryAvailable(int nCommand)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    int bDisabled = 0, bRefused = 0, bActive = 0;
    int32_t nValue = 0;
    return pHero && pHero->CheckOrderTarget(nCommand, bDisabled, bRefused, bActive, nValue) == 1 && !bDisabled;
}

// Turns the attack button into an order. The checks run from the general to the particular: a
// living hero and no pause, then the rider without a pad, then the drawn weapon, and last the
// choice between blow and shot.
void CGamePresentationHost::IssueHeroActionOnTarget(int bPressed)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    if (!pHero || !pHero->HasFlag(OBJECT_FLAG_ALIVE) || GetPauseMode())
        return;
    // A rider without a pad strikes from the saddle through its command-bar entry.
    if (!CMouseKbd::IsPadActive() && pHero->GetMount()) {
        if (bPressed && IsCommandBarEntryAvailable(COMMAND_BAR_RIDER_ATTACK))
            IssueLocalCommand(COMMAND_BAR_RIDER_ATTACK, GetHoveredObject(), 0, 0,
                              DirectedActionHeading(*pHero, COMMAND_BAR_RIDER_ATTACK));
        // Returns for the release and for an unavailable entry too, so a rider without a pad never
        // reaches the attacks on foot below; a rider with a pad does.
        return;
    }
    // Only a drawn weapon with a missile strikes: the hand with nothing drawn does nothing (the armed-mode
    // key draws it).
    if (!(pHero->GetUnitFlags() & UNIT_WEAPONS_DRAWN) || !pHero->HasWeaponWithAmmo())
        return;
    const bool bRanged = !pHero->HeldWeaponAmmoFlagClear();
    const bool bAutoAim = GetCurrentSettings().m_nAutoAimShoot != 0;
    // A melee blow goes out on the press; a shot draws on the press and looses on the release.
    if (!bRanged && !bPressed)
        return;
    // With a ranged weapon and auto-aim off, the press gives order 29 and the release order 30;
    // with auto-aim on they give COMMAND_SHOT_A and COMMAND_SHOT_B. A melee weapon gives 28, and
    // its release has already returned above.
    const int nType = !bRanged ? ORDER_MELEE_ATTACK
                      : bPressed ? (bAutoAim ? COMMAND_SHOT_A : ORDER_SHOT_DRAW)
                                 : (bAutoAim ? COMMAND_SHOT_B : ORDER_SHOT_LOOSE);
    CStoreable* pTarget = HeroActionTarget(*pHero, bRanged, nType);
    const CSPoint3D at = pTarget ? pTarget->GetPosition() : CSPoint3D{};
    CPlayer* pLocal = GetLocalPlayer();
    if (!pLocal)
        return;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    pCommand->SetParam(COMMAND_PARAM_X, at.x);
    pCommand->SetParam(COMMAND_PARAM_Y, at.y);
    pCommand->SetParam(COMMAND_PARAM_Z, at.z);
    // The heading is sent even without a target, so a strike into empty air still has a direction.
    // For a shot it is the camera's; for a blow on foot it may be the hero's own aim.
    pCommand->SetValue(DirectedActionHeading(*pHero, nType));
    pCommand->SetTarget(pTarget);
    IssueToLocalPlayer(*pLocal, *pCommand);
}

// Uses the pointer target alone, not the aim target; null is turned away by InteractWithObject.
void CGamePresentationHost::IssueContextAction()
{
    InteractWithObject(GetUserInterface().GetCursorTargets().m_pPointerTarget);
}

// The local hero's action on the object goes out as its order; an action on another player opens what
// it opens instead.
void CGamePresentationHost::InteractWithObject(CStoreable* pTarget)
{
    CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    if (!pHero || !pTarget)
        return;
    // An order of 0 or less means there is nothing to do with the object. OpenPlayerAction is
    // asked before the order is sent, and when it returns true no command goes out.
    const int nOrder = GetHeroActionOnObject(*pHero, pTarget);
    if (nOrder > 0 && !OpenPlayerAction(nOrder, pTarget))
        IssueLocalCommand(nOrder, pTarget, 0, 0, 0);
}

bool CGamePresentationHost::IsLocalHeroSlot8WeaponDrawn()
{
    const CHero* pHero = LocalHeroInWorld(GetCurrentLevel());
    return pHero && pHero->IsSlot8WeaponDrawn();
}

void CGamePresentationHost::ShowLocalHeroHurt()
{
    RestartHurtEffect();
    CMouseKbd::StartHurtRumble();
}

// False means there is no local hero, and both outputs are then left unwritten. Points of either
// kind, attribute or skill, set the flag.
bool CGamePresentationHost::GetLocalHeroProgress(int& nLevel, bool& bUnspentPoints)
{
    const CHero* pHero = GetLocalHero();
    if (!pHero)
        return false;
    const SUnitStats& stats = pHero->GetStats();
    nLevel = stats.m_nLevel;
    bUnspentPoints = stats.m_nAttributePoints > 0 || stats.m_nSkillPoints > 0;
    return true;
}

// Checks the hero's class but not its level, unlike the order methods, so a remark can be stopped
// while the hero is not on the current level.
void CGamePresentationHost::StopLocalHeroRemark()
{
    const CPlayer* pLocal = GetLocalPlayer();
    CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (!pHero || !IsClassIdOf(pHero->GetClassId(), CLASS_ID_HERO))
        return;
    if (CHeroTalkCtrl* pTalk = static_cast<CHero*>(pHero)->GetTalkCtrl())
        pTalk->StopRemark();
}

uint32_t CGamePresentationHost::GetMilliseconds()
{
    // The result is cut to 32 bits and starts again from 0 after about 49.7 days of clock time, so
    // times should be compared by unsigned subtraction.
    return uint32_t(GetCpuTicks() * 1000 / GetRtcPerSecond());
}

void CGamePresentationHost::PlayObjectSound(CStoreable* pObject, const char* szCue, int nNear, int nFar)
{
    CWave* pWave = CreateWave(szCue, 0);
    if (!pWave)
        return;
    // The parameters are a copy of the defaults, so changing the distances here does not affect
    // other sounds.
    SWavePlayParams params = XACT::GetDefaultPlayParams();
    params.m_nMinDistance = nNear;
    params.m_nMaxDistance = nFar;
    XACT::PlayWaveAtObject(pWave, pObject, SOUND_SLOT_FX, params);
    pWave->Release();
}

// A wave is created for the cue to tell StopWave which sound is meant, then released again. If the
// cue cannot be created, nothing is stopped.
void CGamePresentationHost::StopSound(const char* szCue)
{
    if (CWave* pWave = CreateWave(szCue, 0)) {
        XACT::StopWave(pWave);
        pWave->Release();
    }
}

namespace {

// Shared guard of the lip-sync calls: null for a missing speaker or one that is no unit, on which
// both callers do nothing.
SCharacterMesh* SpeakerMesh(CStoreable* pSpeaker)
{
    if (!pSpeaker || !IsClassIdOf(pSpeaker->GetClassId(), CLASS_ID_UNIT))
        return nullptr;
    return &static_cast<CUnit*>(pSpeaker)->GetCharacterMesh();
}

} // namespace

// A null cue is a valid request: the mouth then moves by the fake-talk lip sync instead of one
// belonging to a cue.
void CGamePresentationHost::SetSpeakerLipSync(CStoreable* pSpeaker, const char* szCue)
{
    if (SCharacterMesh* pMesh = SpeakerMesh(pSpeaker))
        szCue ? SetLipSync(*pMesh, szCue) : SetFakeTalkLipSync(*pMesh);
}

void CGamePresentationHost::ReleaseSpeakerLipSync(CStoreable* pSpeaker)
{
    if (SCharacterMesh* pMesh = SpeakerMesh(pSpeaker))
        ReleaseLipSync(*pMesh);
}

// The current level itself counts as near. An object that is on no level is never near.
bool CGamePresentationHost::IsNearCurrentLevel(CStoreable* pObject)
{
    const CWorld* pCurrent = GetCurrentLevel();
    return pObject && pCurrent && pObject->GetLevel() && pObject->GetLevel()->IsSelfOrNeighbourOf(pCurrent);
}

void CGamePresentationHost::StoreObjectRef(CSArchive& archive, CStoreable* pObject)
{
    archive.WriteObjectRef(pObject);
}

CStoreable* CGamePresentationHost::LoadObjectRef(CSArchive& archive)
{
    // The caller ends up with one reference in either case and has to give it back, for instance
    // through HoldObject with false.
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, CLASS_ID_STOREABLE);
    auto* pStoreable = static_cast<CStoreable*>(pObject);
    // A reference that created its object hands over the creation reference; else one is taken here.
    if (pStoreable && !archive.LastRefCreatedObject())
        pStoreable->AddRef();
    return pStoreable;
}

bool CGamePresentationHost::ShowsHitNumbers()
{
    return GetCurrentSettings().m_nShowHitInfo != 0;
}

bool CGamePresentationHost::IsPadActive()
{
    return CMouseKbd::IsPadActive();
}

void CGamePresentationHost::OpenVideoCutsceneDialog(const char* szName, int nOption)
{
    GetUserInterface().OpenVideoCutscene(szName, nOption);
}

int CGamePresentationHost::GetTopModalDialogType()
{
    return GetUserInterface().GetTopModalDialogType();
}

void CGamePresentationHost::CloseTopModalDialog()
{
    GetUserInterface().CloseTopModalDialog();
}

void CGamePresentationHost::StopGameMusic()
{
    StopMusic();
}

void CGamePresentationHost::RequestGameEnd()
{
    GetUserInterface().RequestGameEnd();
}

void CGamePresentationHost::OpenSelectTeleportDialog(CStoreable* pTeleport)
{
    GetUserInterface().OpenSelectTeleportDialog(pTeleport);
}

void CGamePresentationHost::OpenInventoryForObject(CStoreable* pStorage)
{
    GetUserInterface().OpenInventoryForObject(pStorage);
}

namespace {

// Colour with its alpha scaled by nAlpha / 255.
uint32_t FadedColour(uint32_t nColour, int nAlpha)
{
    // The clamp keeps the scaled alpha within one byte. Example: 0x80FFFFFF at nAlpha 128 gives
    // 128 * 128 / 255 = 64, so 0x40FFFFFF; the colour bits are unchanged.
    const uint32_t nFaded = (nColour >> 24) * uint32_t(std::clamp(nAlpha, 0, 255)) / 255;
    return (nFaded << 24) | (nColour & 0xFFFFFF);
}

// The interface's "<0xAARRGGBB>" colour codes become the engine font's "\AARRGGBB " codes (every code
// nOverride when it is set), faded by nAlpha; a text without a code starts in white.
std::string EngineColourText(const std::string& strText, int nAlpha, bool bOverride, uint32_t nOverride)
{
    std::string strOut;
    char szCode[16];
    const auto AddCode = [&](uint32_t nColour) {
        std::snprintf(szCode, sizeof(szCode), "\\%08X ", FadedColour(bOverride ? nOverride : nColour, nAlpha));
        strOut += szCode;
    };
    // Looks at the very start only: a text whose first code comes later still needs white for the
    // letters before it. At full alpha and without an override, "Hi" becomes "\FFFFFFFF Hi".
    if (strText.rfind("<0x", 0) != 0)
        AddCode(0xFFFFFFFF);
    for (size_t i = 0; i < strText.size(); ++i) {
        unsigned nColour = 0;
        int nRead = 0;
        // A complete code is 12 characters long: 3 for "<0x", 8 digits and the closing bracket. A
        // short one such as "<0xFF>" reads 6 and is kept as ordinary text; without the bracket
        // nRead stays 0.
        if (strText.compare(i, 3, "<0x") == 0 && std::sscanf(strText.c_str() + i, "<0x%8X>%n", &nColour, &nRead) == 1 &&
            nRead == 12) {
            AddCode(nColour);
            // One less than the length, because the loop's own increment steps over the last
            // character.
            i += size_t(nRead) - 1;
            continue;
        }
        // A backslash of the text itself is doubled, since a single one starts a colour code in
        // the engine's font.
        strOut += strText[i] == '\\' ? std::string("\\\\") : std::string(1, strText[i]);
    }
    return strOut;
}

} // namespace

// World texts take the font of their interface template; without a loaded set, the engine's default font
// scaled to the size.
bool CGamePresentationHost::DrawInterfaceText(const CSStringW& strText, int nFont, float x, float y, float fDepth,
                                              float fDepthFactor, int nSize, uint32_t nShadowColour, int nAlpha,
                                              int arrRect[4])
{
    if (CInterfaceFont* pFont = GetItemFont(GetInterfaceTemplate(nFont), 0)) {
        const SImmediateText place{int(x), int(y), fDepth, fDepthFactor, nSize, nShadowColour, nAlpha};
        ::DrawInterfaceText(std::u16string_view(strText.GetText(), size_t(strText.GetLength())), pFont, place, arrRect);
        return true;
    }
    char szNarrow[256];
    WideToAnsi(szNarrow, int(sizeof(szNarrow)), strText.GetText());
    const std::string strColoured = EngineColourText(szNarrow, nAlpha, false, 0);
    const SFontExtent unit = MeasureFontTextColoured(strColoured.c_str(), 0, 1.0f);
    // Nothing measurable to draw; leaving here also keeps the division below from dividing by
    // zero. arrRect is not written in this case.
    if (unit.nHeight <= 0)
        return false;
    // The text is measured at scale 1 and scaled to the wanted height. Size 24 with a measured 100
    // by 16 gives scale 1.5 and width 150; at x 400 and y 300 the rectangle runs from 325 to 475
    // and from 276 to 300, so the given point is the middle of the bottom edge.
    const float fScale = float(std::max(nSize, 1)) / float(unit.nHeight);
    const int nWidth = int(float(unit.nWidth) * fScale), nHeight = std::max(nSize, 1);
    arrRect[0] = int(x) - nWidth / 2;
    arrRect[1] = int(y) - nHeight;
    arrRect[2] = arrRect[0] + nWidth;
    arrRect[3] = int(y);
    // The shadow is the same text, one pixel to the right and down, with every colour code
    // replaced by the shadow colour. It must be drawn first so that the text lies over it.
    const int arrShadow[4] = {arrRect[0] + 1, arrRect[1] + 1, arrRect[2] + 1, arrRect[3] + 1};
    DrawFontTextColoured(arrShadow, EngineColourText(szNarrow, nAlpha, true, nShadowColour).c_str(), 0, fScale);
    DrawFontTextColoured(arrRect, strColoured.c_str(), 0, fScale);
    return true;
}

// The frame draws the cursors itself.
void CGamePresentationHost::DrawOverlay(EFrameOverlay eOverlay, int, int)
{
    // Each call draws the one overlay asked for, so the caller decides the order in which they
    // cover each other. A kind not named here is ignored.
    if (eOverlay == FRAME_OVERLAY_WORLD_MARKERS)
        WorldMarkersStep();
    else if (eOverlay == FRAME_OVERLAY_CHAT_TOOLTIPS)
        UpdateChatBalloons();
    else if (eOverlay == FRAME_OVERLAY_DIALOGS)
        GetUserInterface().DrawDialogs();
    else if (eOverlay == FRAME_OVERLAY_TOP_DIALOGS)
        DrawDialogs(1);
    else if (eOverlay == FRAME_OVERLAY_DEBUG)
        DrawDebugOverlay();
    else if (eOverlay == FRAME_OVERLAY_DEBUG_TEXT)
        DebugTextDraw();
}
