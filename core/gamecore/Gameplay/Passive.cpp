/*
 * Runs the passive objects of a level: their lights, ambient sounds, touch reactions, animations,
 * attached follower and sub-objects. BindParams turns params into state bits in m_nFlags,
 * RecomputeNeedsUpdate condenses them into one bit, and UpdateTurn runs UpdatePassiveState while
 * that bit is set. Steps that may remove the object return 0, on which UpdatePassiveState stops at
 * once. PlaceInLevel settles the light before it attaches the follower, which takes its on or off
 * state from it. The removal countdown and the ambient repeats share m_nRepeatCounter, so its sign
 * and value must be read together with the state bits.
 */
#include "gamecore/Gameplay/Passive.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "3dengineex/Entity/EntityText.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/World/TerrainScenery.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

namespace {

// Model flag bit of a light without a particle effect of its own: the model shows its lit look.
constexpr int MODEL_FLAG_LIGHT = 16;

// Shows a particle effect with its cycles restarted, or hides it; false when there is none.
bool ShowParticleEffect(CParticlesEmiter* pEffect, bool bShow)
{
    // ShowLight relies on this result: without an effect it falls back to the model's lit look.
    if (!pEffect)
        return false;
    if (bShow) {
        pEffect->m_nFlags &= ~EFFECT_SUSPENDED;
        pEffect->ApplyStartOffsets(0);
    } else {
        pEffect->m_nFlags |= EFFECT_SUSPENDED;
    }
    return true;
}

constexpr int DEFAULT_TOUCH_RADIUS = 16;
// The model shift entry that carries the attached follower.
constexpr int DYNAMIC_SHIFT_ENTRY = 25;
// Sub-objects: the record entries that may name one, the shift entry of the first, and the edit flags
// the editor kind gives them.
constexpr int SUB_OBJECT_ENTRIES = 8;
// Record entry i belongs to model locator 13 + i, so the eight entries cover locators 13 to 20.
// FillObjectIdRecord subtracts the same number to get back to the entry.
constexpr int SUB_OBJECT_FIRST_LOCATOR = 13;
// The model variant of an object made without one (its model name decides).
constexpr uint8_t DEFAULT_MODEL_VARIANT = 255;
constexpr uint32_t SUB_OBJECT_EDIT_FLAGS = 0x900;
// After a search the countdown swallows five due checks, and the sixth searches again.
constexpr int TOUCH_SEARCH_PAUSE = 5;
constexpr int LIGHT_CHECK_TICKS = 30;
constexpr int SOUND_TICKS_PER_SECOND = 30;
// The two waiting marks are stored in m_nSoundSeconds in place of a length. They must stay
// negative, since UpdateAmbientSound tells them from real lengths by the sign.
constexpr int16_t WAIT_FOR_NIGHT = -1;
constexpr int16_t WAIT_FOR_DAY = -2;
// The counter starts at -51 and rises by one a turn. The object goes on the turn that finds it at
// -1, which is the 51st.
constexpr int16_t BROKEN_REMOVAL_TURNS = 51;
constexpr int CHECK_POINT_SPAN = 32;
// The still world's name of an object floats this far above its model, in the text's own colour unless
// the params give one.
constexpr int NAME_TEXT_RISE = 64;
constexpr uint32_t NAME_TEXT_DEFAULT_COLOUR = 0xFFFFFFFF;
// The name label's size on each axis; the console may change it while the still world runs.
float s_fNameLabelScale;
// Objects meant for the still world show in every game while set.
int s_bShowStillWorldObjects;

bool RegisterPassiveConsoleVars()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Passive.NameLabelScale", s_fNameLabelScale, 20.0f,
                   "size on each axis of the name label a still world shows over a passive object"),
        ConsoleVar("Passive.ShowStillWorldObjects", s_bShowStillWorldObjects, 0,
                   "shows the passive objects meant only for the still world in every game"),
    };
    return RegisterConsoleDecls(decls);
}

// The initialiser of this constant runs the registration during static initialisation; the value
// itself is not read, hence the attribute.
[[maybe_unused]] const bool s_bPassiveConsoleVarsRegistered = RegisterPassiveConsoleVars();
// A stored sub-object: its reference and two bytes.
constexpr int64_t SUB_OBJECT_MIN_BYTES = 4 + 2;
// Each of these states alone is a reason to update every turn. An attached follower is a further
// one, which RecomputeNeedsUpdate tests separately as it has no bit here.
constexpr uint32_t NEEDS_UPDATE_SOURCES = PASSIVE_STATE_IDLE_LOOP | PASSIVE_STATE_ANIM_ONCE | PASSIVE_STATE_ANIM_LOOP |
                                          PASSIVE_STATE_AMBIENT | PASSIVE_STATE_TOUCH | PASSIVE_STATE_DAY_NIGHT |
                                          PASSIVE_STATE_REMOVAL;

// The object's share of the day noise, so that lamps of one street do not all light at one tick.
int ObjectNoise(const CStoreable& object)
{
    const CSPoint3D& p = object.GetPosition();
    // The result is 0 to 255. For x = 2560, y = 512 and params id 7 it is 2 + 10 + 7 = 19, and a
    // neighbour 256 units further along one axis gets 20.
    return static_cast<int>(((p.y >> 8) + (p.x >> 8) + static_cast<int>(object.GetParamsId())) & 0xff);
}

// Lit in the middle share of a span of the day: s ticks into a span of n ticks, share in percent.
bool IsInLitShare(int s, int n, int nShare)
{
    // The unlit rest is split evenly between both ends. With n = 200 and a share of 50, m is 50
    // and the light burns from 50 to 150. A share of 100 gives m = 0, the whole span. A share of 0
    // would still hit the exact middle, so callers test for a positive share first.
    const int m = (100 - nShare) * n / 200;
    return m <= s && s <= n - m;
}

} // namespace

REGISTER_STOREABLE_CLASS(CSimplePassive, CLASS_ID_SIMPLE_PASSIVE);
REGISTER_STOREABLE_CLASS(CPassive, CLASS_ID_PASSIVE);

SPassiveActivity& GetPassiveActivity()
{
    static SPassiveActivity s_activity;
    return s_activity;
}

bool IsDaytime()
{
    const SSessionEnvironment& env = GetScriptSession().GetEnvironment();
    // A length of zero or less would break the modulo below, so it counts as 1.
    const int nLength = env.m_nDayLength > 0 ? env.m_nDayLength : 1;
    const int t = env.m_nDayClock % nLength;
    // The two day points are in 256ths of the day, and both ends count as day. With a length of
    // 2400 and points 64 and 192, day lasts from 600 to 1800.
    return nLength * env.m_nDayPoint1 / 256 <= t && t <= nLength * env.m_nDayPoint2 / 256;
}

bool IsDarkLevel(const CWorld* pLevel)
{
    // An object without a level counts as not being in a dark one.
    return pLevel && pLevel->GetLevelType() != 0;
}

// ---- CSimplePassive ----

unsigned CSimplePassive::GetClassId() const
{
    return CLASS_ID_SIMPLE_PASSIVE;
}

int CSimplePassive::UpdateTurn()
{
    // A simple passive does no work of its own here and skips the base update. CPassive overrides
    // this and answers 1 to go on or 0 once removed.
    return -1;
}

int CSimplePassive::OnCellDeactivated()
{
    return -1;
}

int CSimplePassive::UpdateVisual()
{
    return -1;
}

bool CSimplePassive::InsertAtCellFront() const
{
    return false;
}

bool CSimplePassive::HasFootprint() const
{
    return (GetPassiveFlags() & (PASSIVE_NO_FOOTPRINT | PASSIVE_TOUCHABLE)) == 0;
}

bool CSimplePassive::NeedsObjectNumber() const
{
    return IsListedWhenDrawn();
}

bool CSimplePassive::IsListedWhenDrawn() const
{
    const uint32_t nFlags = GetPassiveFlags();
    // A touchable object or one without a footprint is listed only if it can be switched. An
    // object with a footprint is listed in any case.
    return (nFlags & (PASSIVE_NO_FOOTPRINT | PASSIVE_TOUCHABLE)) == 0 || (nFlags & PASSIVE_SWITCHABLE);
}

void CSimplePassive::AttachToLevel(int nValue)
{
    CStoreable::AttachToLevel(nValue);
    if (nValue == 0)
        AddObjectScenery(*this);
}

void CSimplePassive::OnShowHide(int nShow)
{
    CStoreable::OnShowHide(nShow);
    if (nShow)
        AddObjectScenery(*this);
    else
        m_nSceneryHandle = 0;
}

void CSimplePassive::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                                  int nFlag)
{
    CStoreable::PlaceInLevel(pLevel, position, anDir, a, b, nFlag);
    // The scenery is added once the base has placed the object. RemoveFromLevel undoes the two
    // steps in the opposite order.
    AddObjectScenery(*this);
}

void CSimplePassive::RemoveFromLevel(int bFull)
{
    RemoveObjectScenery(*this);
    CStoreable::RemoveFromLevel(bFull);
}

void CSimplePassive::UpdateEntityTransform()
{
    CStoreable::UpdateEntityTransform();
    UpdateObjectScenery(*this);
}

void CSimplePassive::UpdateEntityRotation()
{
    CStoreable::UpdateEntityRotation();
    UpdateObjectScenery(*this);
}

void CSimplePassive::UpdateLinkedObject()
{
    if (!(GetPassiveFlags() & PASSIVE_NO_HOUSE_LINK))
        CStoreable::UpdateLinkedObject();
}

bool CSimplePassive::IsHiddenOutsideStillWorld() const
{
    // The console variable lifts the restriction in every game kind. IsShown and, through it,
    // IsShownIn depend on this test.
    return (GetPassiveFlags() & PASSIVE_STILL_WORLD_ONLY) && GetSession().m_nGameKind != GAME_KIND_STILL &&
           !s_bShowStillWorldObjects;
}

bool CSimplePassive::IsShown() const
{
    return !IsHiddenOutsideStillWorld() && CStoreable::IsShown();
}

bool CSimplePassive::IsShownIn(const CHouse* pHouse, bool bKeep) const
{
    // An object of the still world answers for itself, wherever the viewer stands.
    if (!(GetPassiveFlags() & PASSIVE_STILL_WORLD_ONLY) || bKeep)
        return CStoreable::IsShownIn(pHouse, bKeep);
    return IsShown();
}

bool CSimplePassive::StandsOnWater() const
{
    return (GetPassiveFlags() & PASSIVE_ON_WATER) && (GetTerrainFitFlags() & GROUND_FIT_SURFACE);
}

void CSimplePassive::SetHeightOffset(int nOffset)
{
    CWorld* pLevel = GetLevel();
    // Without a level there is no water depth to ask for, and the offset goes to the base
    // unchanged.
    if (StandsOnWater() && pLevel) {
        // The object first goes down to the ground below the water, and its offset from there counts
        // the water's depth too.
        const CSPoint3D& p = GetPosition();
        int bInWater = 0;
        // With the surface at 100 and the ground at 60 the depth is 40. An object at z = 110 first
        // goes to 70, and an offset of 10 is handed on as 50.
        const int nDepth = static_cast<int>(pLevel->GetSurfaceHeight(p.x, p.y, bInWater)) -
                           static_cast<int>(pLevel->GetAltitude(p.x, p.y));
        const CSPoint3D down = {p.x, p.y, p.z - nDepth};
        const uint8_t anDir[3] = {GetDirection()[0], GetDirection()[1], GetDirection()[2]};
        // The base version is named on purpose: a virtual call would reach CPassive::SetPosition,
        // which also moves the linked sub-objects. CPassive::SetHeightOffset hands the offset to
        // those itself.
        CStoreable::SetPosition(down, anDir);
        nOffset += nDepth;
    }
    CStoreable::SetHeightOffset(nOffset);
}

int CSimplePassive::GetHeightOffset() const
{
    const CWorld* pLevel = GetLevel();
    if (!StandsOnWater() || !pLevel)
        return CStoreable::GetHeightOffset();
    const CSPoint3D& p = GetPosition();
    int bInWater = 0;
    // This reverses SetHeightOffset, so callers see the height above the water: with the ground at
    // 60, a stored offset of 50 and the surface at 100, the answer is 10.
    return static_cast<int>(pLevel->GetAltitude(p.x, p.y)) + GetHeightOffsetValue() -
           static_cast<int>(pLevel->GetSurfaceHeight(p.x, p.y, bInWater));
}

void CSimplePassive::FitToGround(int nMode)
{
    // On water the surface bit is masked out below, so that the fit uses the ground. Fitting to
    // the surface would count the depth twice, as it is already in the stored offset.
    if (!StandsOnWater()) {
        CStoreable::FitToGround(nMode);
        return;
    }
    // The stored offset already counts from the ground below the water.
    FitToGroundWith(GetTerrainFitFlags() & ~GROUND_FIT_SURFACE, GetHeightOffsetValue(), nMode);
}

bool CSimplePassive::IsAlive(CStoreable* pOther, int nFlag) const
{
    const uint32_t nFlags = GetPassiveFlags();
    if (nFlags & PASSIVE_NEVER_ALIVE)
        return false;
    // With the second flag set, the object is alive only to itself when nFlag is given. A null
    // pOther counts as another object. With nFlag 0 the asker does not matter.
    return !((nFlags & PASSIVE_NOT_ALIVE_TO_OTHERS) && nFlag && pOther != this);
}

// ---- CPassive ----

unsigned CPassive::GetClassId() const
{
    return CLASS_ID_PASSIVE;
}

void CPassive::Store(CSArchive& archive)
{
    // Fields are written in the exact order in which Load reads them, and a change here needs the
    // same change there.
    CStoreable::Store(archive);
    archive.WriteU8(static_cast<uint8_t>(m_nTouchCountdown));
    archive.WriteU16(static_cast<uint16_t>(m_nRepeatCounter));
    archive.WriteU16(static_cast<uint16_t>(m_nSoundSeconds));
    archive.WriteU16(static_cast<uint16_t>(m_nSoundTicks));
    archive.WriteObjectRef(m_pDynamic.Get());
    archive.WriteI32(static_cast<int32_t>(m_arrSubObjects.size()));
    // This fills the place of the second number after the count, which Load reads and does not
    // use.
    archive.WriteI32(0);
    for (const SPassiveSubObject& sub : m_arrSubObjects) {
        archive.WriteObjectRef(sub.m_pObject.Get());
        archive.WriteU8(sub.m_nLocator);
        archive.WriteU8(sub.m_nDirection);
    }
    archive.WriteU16(static_cast<uint16_t>(m_nLevelObjectIndex));
    // The squares follow only after a nonzero mark, and Load decides by the same mark whether to
    // read them.
    archive.WriteI32(m_bHasFootprintSquares ? 1 : 0);
    if (m_bHasFootprintSquares)
        m_arrFootprintSquares.Store(archive);
}

void CPassive::Load(CSArchive& archive)
{
    CStoreable::Load(archive);
    uint8_t nByte = 0;
    uint16_t nWord = 0;
    archive.ReadU8(nByte);
    // The bytes travel unsigned. The cast brings back negative values, such as a countdown of -1
    // stored as 255.
    m_nTouchCountdown = static_cast<int8_t>(nByte);
    archive.ReadU16(nWord);
    m_nRepeatCounter = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nSoundSeconds = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nSoundTicks = static_cast<int16_t>(nWord);
    m_pDynamic.Release();
    LoadElement(archive, m_pDynamic);
    int32_t nCount = 0, nGrowBy = 0;
    archive.ReadI32(nCount);
    archive.ReadI32(nGrowBy);
    m_arrSubObjects.clear();
    // The count is checked before the resize, so a damaged number cannot ask for a huge array. A
    // sub-object takes at least 6 bytes, so with 60 bytes left a count of 10 passes and 11 fails.
    if (!archive.IsOk() || nCount < 0 || nCount > ArchiveBytesLeft(archive) / SUB_OBJECT_MIN_BYTES) {
        ReportStoredTruncated("passive sub-objects", 0, nCount);
        archive.MarkFailed();
        return;
    }
    m_arrSubObjects.resize(static_cast<size_t>(nCount));
    for (SPassiveSubObject& sub : m_arrSubObjects) {
        LoadElement(archive, sub.m_pObject);
        archive.ReadU8(sub.m_nLocator);
        archive.ReadU8(sub.m_nDirection);
    }
    archive.ReadU16(nWord);
    m_nLevelObjectIndex = static_cast<int16_t>(nWord);
    int32_t bSquares = 0;
    archive.ReadI32(bSquares);
    m_bHasFootprintSquares = bSquares != 0;
    m_arrFootprintSquares.RemoveAll();
    if (m_bHasFootprintSquares)
        m_arrFootprintSquares.Load(archive);
    // The update bit depends on the follower as well as on the flags, so it is worked out again
    // once both are loaded.
    RecomputeNeedsUpdate();
}

void CPassive::BindParams(uint32_t nParamsId)
{
    CStoreable::BindParams(nParamsId);
    m_nFlags |= OBJECT_FLAG_ALIVE;
    const uint32_t nFirst = GetParamsWord(PASSIVE_WORD_IDLE_FIRST);
    const uint32_t nLast = GetParamsWord(PASSIVE_WORD_IDLE_LAST);
    // Equal first and last frames mean that there is no idle animation.
    if (nFirst != nLast) {
        m_nFlags |= OBJECT_FLAG_ALIVE | PASSIVE_STATE_IDLE_LOOP;
        SetAnimState(static_cast<int>(nFirst), static_cast<int>(nLast), 0);
    }
    // A share in either half of the day is enough to put the light under the control of the clock.
    if (GetParamsWord(PASSIVE_WORD_DAY_LIGHT) || GetParamsWord(PASSIVE_WORD_NIGHT_LIGHT))
        m_nFlags |= PASSIVE_STATE_DAY_NIGHT;
    // Ambient sound needs a sound pack and a positive upper period length by day or by night. The
    // words are read as signed, so a negative length does not count.
    if (GetParamsWord(PARAMS_WORD_SOUND_PACK) && (static_cast<int32_t>(GetParamsWord(PASSIVE_WORD_DAY_PERIOD_LOW + 1)) > 0 ||
                                                  static_cast<int32_t>(GetParamsWord(PASSIVE_WORD_NIGHT_PERIOD_LOW + 1)) > 0))
        m_nFlags |= PASSIVE_STATE_AMBIENT;
    if (GetPassiveFlags() & PASSIVE_TOUCHABLE)
        m_nFlags |= PASSIVE_STATE_TOUCH;
    // This must follow the last change of the state bits above.
    RecomputeNeedsUpdate();
    ApplyTint();
}

void CPassive::RefreshLook(int a, int b)
{
    // The follower is refreshed only when a is nonzero, and before the object itself.
    if (a && m_pDynamic)
        m_pDynamic->RefreshLook(a, b);
    CStoreable::RefreshLook(a, b);
    // A new entity starts lit and untinted: an unlit light shows dark again.
    const bool bDayNight = (m_nFlags & PASSIVE_STATE_DAY_NIGHT) != 0;
    // ShowLight is called directly and not through SetLit, because only the look of the new entity
    // must be corrected. The lit state and the sounds stay as they are.
    if (bDayNight && ((m_nFlags & PASSIVE_STATE_MANUAL_OFF) || !(m_nFlags & PASSIVE_STATE_LIT)))
        ShowLight(false);
    RecomputeNeedsUpdate();
    // Mesh lights that neither the clock nor a switch controls are always shown lit.
    if (HasMeshLights() && !bDayNight && !(GetPassiveFlags() & PASSIVE_SWITCHABLE))
        SetModelFlagBit(MODEL_FLAG_LIGHT, 1);
    ApplyTint();
}

bool CPassive::HasMeshLights() const
{
    const CGameMeshParams* pMesh = GetEntityHolder().GetMeshParams();
    return pMesh && (pMesh->flags & MESH_PARAMS_LIGHTS);
}

bool CPassive::GetTint(uint32_t&) const
{
    return false;
}

void CPassive::ApplyTint()
{
    uint32_t nArgb = 0;
    if (GetTint(nArgb))
        GetEntityHolder().SetColour(nArgb);
}

void CPassive::RecomputeNeedsUpdate()
{
    // UpdateTurn looks only at the resulting bit, so this must run after each change to a source
    // bit or to the follower. A params word that names a follower counts even before AttachDynamic
    // has made one.
    if ((m_nFlags & NEEDS_UPDATE_SOURCES) || m_pDynamic || GetParamsWord(PASSIVE_WORD_DYNAMIC))
        m_nFlags |= PASSIVE_STATE_NEEDS_UPDATE;
    else
        m_nFlags &= ~PASSIVE_STATE_NEEDS_UPDATE;
}

int CPassive::UpdateTurn()
{
    CStoreable::UpdateTurn();
    // The result is 1 while the object stays and 0 when the update has removed it.
    return (m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) ? UpdatePassiveState() : 1;
}

int CPassive::OnCellDeactivated()
{
    if (m_nFlags & PASSIVE_STATE_ANIM_ONCE) {
        // The steps of a one-time animation come from UpdateTurn, so it is taken straight to its
        // last frame here, as if it had finished.
        SetAnimFrame(GetAnimFrames());
        m_nFlags &= ~PASSIVE_STATE_ANIM_ONCE;
        RecomputeNeedsUpdate();
    }
    // A result of 0 means that the sound's end has already removed the object, so nothing more may
    // be done with it.
    if ((m_nFlags & PASSIVE_STATE_AMBIENT) && StopAmbientSound() == 0)
        return 0;
    // A pending removal is carried out at once and does not wait for its countdown.
    if (m_nFlags & PASSIVE_STATE_REMOVAL) {
        RemoveFromLevel(1);
        return 0;
    }
    return 1;
}

int CPassive::UpdateVisual()
{
    // This path serves the follower, the light, the idle loop and the sound. Touch, one-time
    // animations and the removal countdown advance only in UpdatePassiveState.
    if (m_pDynamic)
        m_pDynamic->UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_DAY_NIGHT) && GetSession().m_nGameTurn % LIGHT_CHECK_TICKS == 0)
        UpdateDayNightLight();
    if ((m_nFlags & PASSIVE_STATE_IDLE_LOOP) && StepAnimFrame() == 0)
        RestartAnim();
    if (m_nFlags & PASSIVE_STATE_AMBIENT)
        UpdateAmbientSound();
    return CStoreable::UpdateVisual();
}

int CPassive::UpdatePassiveState()
{
    if (m_pDynamic)
        m_pDynamic->UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_DAY_NIGHT) && GetSession().m_nGameTurn % LIGHT_CHECK_TICKS == 0)
        UpdateDayNightLight();
    // A one-time animation comes before the loops, so an idle loop pauses until it has ended and
    // then steps on.
    if (m_nFlags & PASSIVE_STATE_ANIM_ONCE) {
        if (StepAnimFrame() == 0) {
            m_nFlags &= ~PASSIVE_STATE_ANIM_ONCE;
            RecomputeNeedsUpdate();
        }
    } else if ((m_nFlags & (PASSIVE_STATE_ANIM_LOOP | PASSIVE_STATE_IDLE_LOOP)) && StepAnimFrame() == 0) {
        RestartAnim();
    }
    // After a 0 the object has left the level, so the touch and removal steps below must not run.
    if ((m_nFlags & PASSIVE_STATE_AMBIENT) && UpdateAmbientSound() == 0)
        return 0;
    if ((m_nFlags & PASSIVE_STATE_TOUCH) && CheckTouch() == 0)
        return 0;
    if (m_nFlags & PASSIVE_STATE_REMOVAL) {
        // A counter of -1 or more removes the object now; a lower one counts up by one a turn. A
        // start at -10 leads to removal on the tenth turn.
        if (m_nRepeatCounter >= -1) {
            RemoveFromLevel(1);
            return 0;
        }
        // A broken object's particles stop on the first of its last turns; what they threw settles.
        if (m_nRepeatCounter++ == -BROKEN_REMOVAL_TURNS) {
            if (CParticlesEmiter* pEffect = GetEntityHolder().GetParticleEffect())
                pEffect->Stop();
        }
    }
    return 1;
}

void CPassive::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b, int nFlag)
{
    CSimplePassive::PlaceInLevel(pLevel, position, anDir, a, b, nFlag);
    // The first wait depends on day or night, which is judged by the level and the linked object,
    // so this follows the base placement.
    if (m_nFlags & PASSIVE_STATE_AMBIENT)
        InitAmbientSound();
    if (m_nFlags & PASSIVE_STATE_DAY_NIGHT) {
        // A light starts lit; the time of day puts it out when it should be dark.
        m_nFlags |= PASSIVE_STATE_LIT;
        SetModelFlagBit(MODEL_FLAG_LIGHT, 1);
        // With the lit bit already set, this changes something only if the light should be dark.
        // SetLit(true) does not run for a light that stays lit, which is why its steady sound is
        // started separately below.
        UpdateDayNightLight();
        if (!(m_nFlags & PASSIVE_STATE_AMBIENT) && (m_nFlags & PASSIVE_STATE_LIT))
            PlaySoundSlot(0, true);
    } else if (GetPassiveFlags() & PASSIVE_SWITCHABLE) {
        // A switchable object starts switched off. This also sets the manual-off bit and asks for
        // the sound of slot 2.
        SetLightSwitch(false);
    } else if (HasMeshLights()) {
        SetModelFlagBit(MODEL_FLAG_LIGHT, 1);
    }
    // This has to follow the light setup, because the follower reads the lit bit to decide whether
    // it starts switched off.
    AttachDynamic();
    PlaceSubObjects(a, b, nFlag);
    // The check for an existing text keeps a repeated placement from making a second label.
    if (GetSession().m_nGameKind == GAME_KIND_STILL && (GetPassiveFlags() & PASSIVE_SHOWS_NAME) && !m_pNameText) {
        const uint32_t nColour = GetParamsWord(PASSIVE_WORD_NAME_COLOUR);
        m_pNameText.reset(new c_ENTITY_TEXT(CSStringA::FromWide(GetNameTextString().GetText()).GetText(),
                                            nColour ? nColour : NAME_TEXT_DEFAULT_COLOUR));
        m_pNameText->m_vScale = {s_fNameLabelScale, s_fNameLabelScale, s_fNameLabelScale, 1.0f};
        AddNameTextToFrame();
    }
}

void SNameTextDeleter::operator()(c_ENTITY_TEXT* pText) const
{
    // The delete stands here because c_ENTITY_TEXT is a complete type in this place, so its
    // destructor is known and runs.
    delete pText;
}

CSStringW CPassive::GetNameTextString() const
{
    return GetParams() ? GetTemplateNameOrOwn(GetParamsId()) : CSStringW();
}

void CPassive::PlaceNameText()
{
    if (!m_pNameText || !GetLevel())
        return;
    const CSPoint3D& p = GetPosition();
    // For an object at z = 100 with a mesh height of 50 the label floats at 214.
    const int anAbove[3] = {p.x, p.y, p.z + GetMeshHeight() + NAME_TEXT_RISE};
    m_pNameText->m_vPosition = WorldToEngine(anAbove);
    m_pNameText->UpdateMatrix();
}

void CPassive::AddNameTextToFrame()
{
    if (!m_pNameText || !GetLevel())
        return;
    // The label is positioned first, so it does not enter the frame at an old place.
    PlaceNameText();
    if (c_RENDERER* pRenderer = GetRenderer())
        pRenderer->AddEntity(m_pNameText.get());
}

// ---- notices passed on to the attached dynamic ----

void CPassive::AttachToLevel(int nValue)
{
    // The notices of this group run the object's own handling first and then pass the same
    // arguments to the follower, if there is one. A newly overridden notice needs the same
    // forwarding, or the follower misses it.
    CSimplePassive::AttachToLevel(nValue);
    if (m_pDynamic)
        m_pDynamic->AttachToLevel(nValue);
}

void CPassive::OnShowHide(int nShow)
{
    CSimplePassive::OnShowHide(nShow);
    if (m_pDynamic)
        m_pDynamic->OnShowHide(nShow);
}

void CPassive::OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy)
{
    CSimplePassive::OnLevelShift(pOld, pNew, nDx, nDy);
    if (m_pDynamic)
        m_pDynamic->OnLevelShift(pOld, pNew, nDx, nDy);
}

void CPassive::OnLevelLoaded(CWorld* pLevel)
{
    CSimplePassive::OnLevelLoaded(pLevel);
    if (m_pDynamic)
        m_pDynamic->OnLevelLoaded(pLevel);
}

void CPassive::OnLevelRemoved(CWorld* pLevel)
{
    CSimplePassive::OnLevelRemoved(pLevel);
    if (m_pDynamic)
        m_pDynamic->OnLevelRemoved(pLevel);
}

void CPassive::OnPlayerLeft(int nPlayer)
{
    CSimplePassive::OnPlayerLeft(nPlayer);
    if (m_pDynamic)
        m_pDynamic->OnPlayerLeft(nPlayer);
}

void CPassive::OnPlayerSlotCleared(int nPlayer)
{
    CSimplePassive::OnPlayerSlotCleared(nPlayer);
    if (m_pDynamic)
        m_pDynamic->OnPlayerSlotCleared(nPlayer);
}

void CPassive::ApplyFlag20(int bOn)
{
    CSimplePassive::ApplyFlag20(bOn);
    if (m_pDynamic)
        m_pDynamic->ApplyFlag20(bOn);
}

void CPassive::UpdateEntityTransform()
{
    CSimplePassive::UpdateEntityTransform();
    if (m_pDynamic)
        m_pDynamic->UpdateEntityTransform();
    // The label is placed in world coordinates, so it must be moved along whenever the object's
    // transform changes.
    PlaceNameText();
}

void CPassive::UpdateEntityRotation()
{
    CSimplePassive::UpdateEntityRotation();
    if (m_pDynamic)
        m_pDynamic->UpdateEntityRotation();
}

void CPassive::ApplyObjectId(const SUnitCreateParams& record)
{
    BindParams(record.m_nParamsId);
    // An equipment artefact uses entry 0 of the record for its own equipment, as
    // FillObjectIdRecord shows, so its entries must not be read as sub-objects.
    if (IsClassIdOf(GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT))
        return;
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    for (int i = 0; i < SUB_OBJECT_ENTRIES; ++i) {
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[i];
        const int nLocator = SUB_OBJECT_FIRST_LOCATOR + i;
        int32_t anShift[3] = {};
        // An entry is used only if the model has its locator. The shift found here is dropped;
        // PlaceSubObjects works it out again with the real yaw.
        if (!entry.m_nParamsId || !pMesh || !GetSlotPosition(*pMesh, nLocator, 0, anShift))
            continue;
        SUnitCreateParams sub;
        InitUnitCreateParams(sub);
        sub.m_nParamsId = entry.m_nParamsId;
        if (IsClassIdOf(GetTemplateClassId(entry.m_nParamsId), CLASS_ID_EQUIPMENT)) {
            // Equipment is carried as its artefact, the entry's values making its block.
            const CUpdateInfo* pInfo = GetUpdateInfo(entry.m_nParamsId);
            // Equipment without params, or whose params name no artefact, gives id 0 and is
            // skipped.
            sub.m_nParamsId = pInfo ? pInfo->GetWord(PARAMS_WORD_EQUIPMENT_ARTEFACT) : 0;
            sub.m_aSlots[0] = entry;
            if (!sub.m_nParamsId)
                continue;
        }
        CRef<CStoreable> object;
        // The cast turns a stored value of -1 into 255, which is DEFAULT_MODEL_VARIANT.
        // FillObjectIdRecord maps 255 back to -1.
        object.Attach(CreateObjectFromObjectId(-1, static_cast<uint8_t>(entry.m_nValue), sub, 1));
        if (!object)
            continue;
        if (GetSession().m_nGameKind == GAME_KIND_STILL)
            object->SetEditFlags(object->GetEditFlags() | SUB_OBJECT_EDIT_FLAGS);
        // The object is only created and remembered at this point; PlaceInLevel puts it into the
        // level through PlaceSubObjects.
        m_arrSubObjects.push_back({object, static_cast<uint8_t>(nLocator), entry.m_nExtra});
    }
}

void CPassive::FillObjectIdRecord(SUnitCreateParams& record) const
{
    InitUnitCreateParams(record);
    record.m_nParamsId = GetParamsId();
    if (IsClassIdOf(GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT)) {
        static_cast<const CEquipmentArtefact*>(this)->FillEquipmentEntry(record.m_aSlots[0]);
        return;
    }
    for (const SPassiveSubObject& sub : m_arrSubObjects) {
        const int nEntry = sub.m_nLocator - SUB_OBJECT_FIRST_LOCATOR;
        // A locator outside the record's entries has no place in the id and is left out. Locator
        // 15 gives entry 2, while locator 12 gives -1 and is skipped.
        if (!sub.m_pObject || nEntry < 0 || nEntry >= OBJECT_ID_SLOTS)
            continue;
        SUnitCreateParams::SSlot& entry = record.m_aSlots[nEntry];
        if (IsClassIdOf(sub.m_pObject->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT)) {
            static_cast<const CEquipmentArtefact*>(sub.m_pObject.Get())->FillEquipmentEntry(entry);
        } else {
            entry.m_nParamsId = sub.m_pObject->GetParamsId();
            const uint8_t nVariant = sub.m_pObject->GetEntityHolder().GetVariant();
            entry.m_nValue = nVariant == DEFAULT_MODEL_VARIANT ? -1 : nVariant;
        }
        // The direction is stored relative to the owner and wraps at 256. A sub-object at yaw 10
        // on an owner at 250 gives 10 - 250 = -240, stored as 16, and 250 + 16 wraps back to 10.
        entry.m_nExtra = static_cast<uint8_t>(sub.m_pObject->GetYaw() - GetYaw());
    }
}

int CPassive::DumpToText(CSStringA& strOut)
{
    // Sub-objects that are no longer linked are dropped for good before the id is built. The dump
    // thus changes the object: its list may shrink, and its name becomes the new id.
    std::erase_if(m_arrSubObjects, [](const SPassiveSubObject& sub) {
        return !sub.m_pObject || !sub.m_pObject->HasFlag(OBJECT_FLAG_LINKED);
    });
    SUnitCreateParams record;
    FillObjectIdRecord(record);
    CSStringA strId;
    FormatObjectId(record, strId);
    SetName(strId);
    return CSimplePassive::DumpToText(strOut);
}

void CPassive::PlaceSubObjects(int a, int b, int nFlag)
{
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    CWorld* pLevel = GetLevel();
    if (!pMesh || !pLevel)
        return;
    for (SPassiveSubObject& sub : m_arrSubObjects) {
        int32_t anShift[3] = {};
        // The locator's shift is turned by the owner's yaw. A locator that the model lacks leaves
        // its sub-object unplaced.
        if (!sub.m_pObject || !GetSlotPosition(*pMesh, sub.m_nLocator, GetYaw(), anShift))
            continue;
        const CSPoint3D& p = GetPosition();
        // The level's size counts squares of 256 units, so a width of 64 allows x from 0 to 16383.
        // A sub-object at the edge is pushed back inside, while z is not limited.
        const CSPoint3D at{std::clamp(p.x + anShift[0], 0, pLevel->GetWidth() * 256 - 1),
                           std::clamp(p.y + anShift[1], 0, pLevel->GetHeight() * 256 - 1), p.z + anShift[2]};
        uint8_t anDir[3] = {};
        GetSubObjectDirection(sub, FindMeshParamsSlot(*pMesh, sub.m_nLocator), anDir);
        sub.m_pObject->PlaceInLevel(pLevel, at, anDir, a, b, nFlag);
    }
}

void CPassive::GetSubObjectDirection(const SPassiveSubObject& sub, const CGameMeshParams::SSlot* pEntry,
                                     uint8_t (&anDir)[3]) const
{
    const uint32_t nClass = sub.m_pObject->GetClassId();
    const uint8_t nYaw = GetYaw();
    anDir[1] = anDir[2] = 0;
    // Equipment lies as the model's entry holds it (tilted too), turned with the object.
    if (IsClassIdOf(nClass, CLASS_ID_EQUIPMENT_ARTEFACT)) {
        // Angles are bytes and wrap: a yaw of 200 and an entry angle of 100 give 300, which
        // becomes 44.
        anDir[0] = static_cast<uint8_t>(nYaw + (pEntry ? pEntry->angle0 : 0));
        if (pEntry) {
            anDir[1] = pEntry->angle1;
            anDir[2] = pEntry->angle2;
        }
        return;
    }
    // Gates, and passives whose flag asks for it, follow the angle of the model's entry. Others
    // use the direction kept with the sub-object. Either one is added to the owner's yaw.
    const bool bEntryTurns = IsClassIdOf(nClass, CLASS_ID_GATE) ||
                             (IsClassIdOf(nClass, CLASS_ID_SIMPLE_PASSIVE) &&
                              (sub.m_pObject->GetParamsWord(PASSIVE_WORD_FLAGS) & PASSIVE_SUB_OBJECT_TURNS_WITH_ENTRY));
    anDir[0] = static_cast<uint8_t>(nYaw + (bEntryTurns ? (pEntry ? pEntry->angle0 : 0) : sub.m_nDirection));
}

void CPassive::SetPosition(const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    // Before the object is linked there is nothing to carry along, as PlaceSubObjects derives the
    // places from the owner.
    if (HasFlag(OBJECT_FLAG_LINKED) && GetLevel()) {
        const CSPoint3D& was = GetPosition();
        // The differences must be taken before the base call at the end overwrites the old
        // position and direction.
        const CSPoint3D delta = {position.x - was.x, position.y - was.y, position.z - was.z};
        uint8_t anTurn[3];
        for (int i = 0; i < 3; ++i)
            anTurn[i] = static_cast<uint8_t>(anDir[i] - GetDirection()[i]);
        const int nMaxX = GetLevel()->GetWidth() * 256 - 1, nMaxY = GetLevel()->GetHeight() * 256 - 1;
        // Sub-objects are shifted by the same distance and turned by the same angles. A turn alone
        // changes their directions but not their places.
        ForLinkedSubObjects([&](CStoreable& sub) {
            const CSPoint3D& at = sub.GetPosition();
            const CSPoint3D moved = {std::clamp(at.x + delta.x, 0, nMaxX), std::clamp(at.y + delta.y, 0, nMaxY),
                                     at.z + delta.z};
            uint8_t anSubDir[3];
            for (int i = 0; i < 3; ++i)
                anSubDir[i] = static_cast<uint8_t>(sub.GetDirection()[i] + anTurn[i]);
            sub.SetPosition(moved, anSubDir);
        });
    }
    CSimplePassive::SetPosition(position, anDir);
}

void CPassive::SetHeightOffset(int nOffset)
{
    CSimplePassive::SetHeightOffset(nOffset);
    // Sub-objects get the same offset as their owner, each applying it by its own rules.
    ForLinkedSubObjects([nOffset](CStoreable& sub) { sub.SetHeightOffset(nOffset); });
}

void CPassive::AddHeightOffset(int nOffset)
{
    CSimplePassive::AddHeightOffset(nOffset);
    ForLinkedSubObjects([nOffset](CStoreable& sub) { sub.AddHeightOffset(nOffset); });
}

void CPassive::FitToGround(int nMode)
{
    // The height is copied as a number, because the fit below may change the position it comes
    // from.
    const int32_t nWasZ = GetPosition().z;
    CSimplePassive::FitToGround(nMode);
    const int32_t nRise = GetPosition().z - nWasZ;
    // Outside the still world the sub-objects keep their height. In it they rise or sink by the
    // owner's change: from 100 to 130, each goes up by 30.
    if (GetSession().m_nGameKind != GAME_KIND_STILL || nRise == 0)
        return;
    ForLinkedSubObjects([nRise](CStoreable& sub) {
        CSPoint3D at = sub.GetPosition();
        at.z += nRise;
        const uint8_t anDir[3] = {sub.GetDirection()[0], sub.GetDirection()[1], sub.GetDirection()[2]};
        sub.SetPosition(at, anDir);
    });
}

void CPassive::AttachDynamic()
{
    const uint32_t nParamsId = GetParamsWord(PASSIVE_WORD_DYNAMIC);
    if (!nParamsId)
        return;
    CRef<CDynamic> dynamic(new CDynamic);
    if (!dynamic)
        return;
    // An earlier follower is dropped first, so placing the object again does not leave two.
    DropDynamic();
    dynamic->BindParams(nParamsId);
    if (GetShownCountdown())
        dynamic->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    int32_t anShift[3] = {};
    // If the model has no entry 25, the follower is tied to entry 0 instead.
    const bool bEntry = pMesh && GetSlotPosition(*pMesh, DYNAMIC_SHIFT_ENTRY, GetYaw(), anShift);
    dynamic->SetSource(this, static_cast<uint8_t>(bEntry ? DYNAMIC_SHIFT_ENTRY : 0), 0);
    // An unlit light's follower starts switched off.
    if ((m_nFlags & PASSIVE_STATE_DAY_NIGHT) && !(m_nFlags & PASSIVE_STATE_LIT))
        dynamic->SetFlags(dynamic->GetFlags() | DYNAMIC_FLAG_SWITCHED_OFF);
    m_pDynamic.Share(dynamic.Get());
    // The follower is updated from the object's turn, so the update bit must be set even if no
    // state bit asks for it.
    RecomputeNeedsUpdate();
}

void CPassive::DropDynamic()
{
    // The links are cut before the reference is given up, because another holder could keep the
    // follower alive beyond this point.
    if (auto* pDynamic = dynamic_cast<CDynamic*>(m_pDynamic.Get()))
        pDynamic->ClearLinks();
    m_pDynamic.Release();
}

void CPassive::ReleaseEntity(int nMode)
{
    CSimplePassive::ReleaseEntity(nMode);
    DropDynamic();
    m_arrSubObjects.clear();
}

void CPassive::RemoveFromLevel(int bFull)
{
    // The level's cells may hold the only reference: leaving them must not free the object mid-call.
    CRef<CStoreable> hold;
    hold.Share(this);
    DropDynamic();
    for (SPassiveSubObject& sub : m_arrSubObjects) {
        // Only sub-objects still in the level are taken out; one that was removed on its own is
        // left alone.
        if (sub.m_pObject && sub.m_pObject->HasFlag(OBJECT_FLAG_LINKED))
            sub.m_pObject->RemoveFromLevel(1);
    }
    // A full removal records the object's number with the level. This needs the level, so it
    // stands before the base removal.
    if (bFull && m_nLevelObjectIndex >= 0 && GetLevel() && (GetParamsWord(PARAMS_WORD_PLACEMENT_FLAGS) & 0x2000))
        GetLevel()->AddSkippedObjectNumber(m_nLevelObjectIndex);
    // The object's blocker in the hero's physics goes with it.
    RemoveObjectPhysicsBlocker(*this);
    CSimplePassive::RemoveFromLevel(bFull);
    // A partial removal keeps the sub-objects, so that a later placement can put them back. A full
    // one gives up their references.
    if (bFull)
        m_arrSubObjects.clear();
}

void CPassive::Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind)
{
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    // A breakable object with particles does not die through the base. It stops being alive and
    // stays for the 51 turns of the countdown, so its particles can play out. Without a hitter it
    // takes the normal path below.
    if ((GetPassiveFlags() & PASSIVE_BREAKABLE) && pHitter && pMesh && (pMesh->flags & MESH_PARAMS_PARTICLES)) {
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
        SpawnDeathFollower();
        // The update bit is set along with the removal bit, since the countdown advances only in
        // UpdatePassiveState.
        m_nFlags |= PASSIVE_STATE_REMOVAL | PASSIVE_STATE_NEEDS_UPDATE;
        m_nRepeatCounter = -BROKEN_REMOVAL_TURNS;
        return;
    }
    if ((GetPassiveFlags() & PASSIVE_RAISES_DEATH_EVENT) && GetLevel()) {
        CRef<CStoreable> hold;
        // The event may lead to the object's removal, and the base call below still needs it, so a
        // reference is held across both.
        hold.Share(this);
        GetLevel()->RaisePassiveEvent(this, pAttacker);
    }
    CStoreable::Die(pHitter, pAttacker, nKind);
}

bool CPassive::InsertAtCellFront() const
{
    return true;
}

int CPassive::GetTouchRadius() const
{
    const CGameMeshParams* pMesh = m_entity.GetMeshParams();
    return pMesh && pMesh->radius ? pMesh->radius : DEFAULT_TOUCH_RADIUS;
}

CUnitBase* CPassive::FindObjectsInRadius()
{
    CWorld* pLevel = GetLevel();
    if (!pLevel || !pLevel->AreCellsLoaded())
        return nullptr;
    struct SQuery {
        CPassive* pSelf;
        int nRadius;
        CUnitBase* pFound;
    } query{this, GetTouchRadius(), nullptr};
    const CSPoint3D& p = GetPosition();
    // The margin of 64 widens the cell search, because a unit's own size lets it touch from a cell
    // further out. With the default radius of 16 the search reaches 80 units each way.
    const int nReach = query.nRadius + 64;
    SCellRange range;
    // The range is cut to the level's cell grid, so an object at the edge does not ask for cells
    // that do not exist.
    range.nFirstX = std::max(0, (p.x - nReach) >> OBJECT_CELL_SHIFT);
    range.nFirstY = std::max(0, (p.y - nReach) >> OBJECT_CELL_SHIFT);
    range.nLastX = std::min(GetCellColumns(*pLevel) - 1, (p.x + nReach) >> OBJECT_CELL_SHIFT);
    range.nLastY = std::min(GetCellRows(*pLevel) - 1, (p.y + nReach) >> OBJECT_CELL_SHIFT);
    VisitObjectsInCells(*pLevel, range, false, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
            return true;
        auto* pUnit = static_cast<CUnitBase*>(pObject);
        // Half of the unit's radius is added to the touch radius, and the distance must be smaller
        // than the sum. A unit of radius 20 and a touch radius of 16 meet below 26.
        if (CWorld::GetDistance(q.pSelf->GetLevel(), q.pSelf->GetPosition(), pUnit->GetPosition(), pUnit->GetLevel()) >=
            pUnit->GetRadius() / 2 + q.nRadius)
            return true;
        q.pFound = pUnit;
        // Returning false ends the visit, so the first unit in reach is taken, not the nearest.
        return false;
    }, &query);
    return query.pFound;
}

int CPassive::OnTouched(CUnitBase*)
{
    // The follower is spawned while the object is still in the level. The 0 returned at the end
    // tells the update that the object is gone.
    SpawnDeathFollower();
    RemoveFromLevel(1);
    return 0;
}

int CPassive::CheckTouch()
{
    if (!IsTouchSearchDue())
        return 1;
    // The countdown is lowered even when the test fails, so it passes through -1 before the next
    // line sets it again.
    if (m_nTouchCountdown-- > 0)
        return 1;
    m_nTouchCountdown = TOUCH_SEARCH_PAUSE;
    CUnitBase* pUnit = FindObjectsInRadius();
    return pUnit ? OnTouched(pUnit) : 1;
}

// ---- lights ----

void CPassive::UpdateDayNightLight()
{
    const SSessionEnvironment& env = GetScriptSession().GetEnvironment();
    const int L = env.m_nDayLength > 0 ? env.m_nDayLength : 1;
    const int nNoise = (GetPassiveFlags() & PASSIVE_NO_TIME_OFFSET) ? 0 : ObjectNoise(*this);
    // The noise shifts the clock by up to 255 ticks for this object, and the second modulo brings
    // the sum back into the day. With a length of 2400, a clock of 2390 and a noise of 19 give 9.
    const int t = (env.m_nDayClock % L + nNoise) % L;
    const bool bCheckPoint = t < CHECK_POINT_SPAN || (t >= L / 2 && t < L / 2 + CHECK_POINT_SPAN);
    const int nNight = static_cast<int>(GetParamsWord(PASSIVE_WORD_NIGHT_LIGHT));
    bool bLit = false;
    if (IsDarkLevel(GetLevel()) || GetLinkedObject()) {
        bLit = nNight > 0;
        // A manual override that disagrees ends only at the object's check points.
        if (!bCheckPoint && (m_nFlags & (bLit ? PASSIVE_STATE_MANUAL_OFF : PASSIVE_STATE_MANUAL_ON)))
            return;
    } else {
        const int D1 = L * env.m_nDayPoint1 / 256;
        const int D2 = L * env.m_nDayPoint2 / 256;
        const int nDay = static_cast<int>(GetParamsWord(PASSIVE_WORD_DAY_LIGHT));
        if (t < D1 || t > D2) {
            // The night runs over the end of the day, so its ticks are counted from the second day
            // point. With a length of 2400 and day from 600 to 1800, t = 100 is tick 700 of a
            // night of 1200. A share of 50 lights ticks 300 to 900, so the light is on.
            const int s = t < D2 ? t + L - D2 : t - D2;
            bLit = nNight > 0 && IsInLitShare(s, D1 + L - D2, nNight);
        } else {
            bLit = nDay > 0 && IsInLitShare(t - D1, D2 - D1, nDay);
        }
    }
    // A manual setting that the clock now agrees with is dropped, and the clock takes over again.
    // An opposite setting stays and blocks SetLit. The lit bit keeps SetLit from running again
    // while nothing changes.
    if (bLit) {
        m_nFlags &= ~PASSIVE_STATE_MANUAL_ON;
        if (!(m_nFlags & (PASSIVE_STATE_MANUAL_OFF | PASSIVE_STATE_LIT)))
            SetLit(true);
    } else {
        m_nFlags &= ~PASSIVE_STATE_MANUAL_OFF;
        if (!(m_nFlags & PASSIVE_STATE_MANUAL_ON) && (m_nFlags & PASSIVE_STATE_LIT))
            SetLit(false);
    }
}

void CPassive::SetLit(bool bLit)
{
    if (bLit)
        m_nFlags |= PASSIVE_STATE_LIT;
    else
        m_nFlags &= ~PASSIVE_STATE_LIT;
    ShowLight(bLit);
    // With ambient sound, slot 0 belongs to the sound schedule, and the light must neither start
    // nor stop it.
    if (m_nFlags & PASSIVE_STATE_AMBIENT)
        return;
    if (bLit)
        PlaySoundSlot(0, true);
    else
        GetSoundPackState().StopSlot(0);
}

void CPassive::SetLightSwitch(bool bOn)
{
    // The lit bit is cleared for both positions, as it tells what the clock has done. When the
    // clock later agrees with a light switched on by hand, SetLit runs and sets it.
    m_nFlags &= ~(PASSIVE_STATE_MANUAL_ON | PASSIVE_STATE_MANUAL_OFF | PASSIVE_STATE_LIT);
    m_nFlags |= bOn ? (PASSIVE_STATE_MANUAL_ON) : PASSIVE_STATE_MANUAL_OFF;
    ShowSwitchedLight(bOn);
    // Slot 1 sounds once for switching on and slot 2 for switching off; slot 0 is the steady sound
    // of the burning light.
    PlaySoundSlot(bOn ? 1 : 2, false);
    if (m_nFlags & PASSIVE_STATE_AMBIENT)
        return;
    if (bOn)
        PlaySoundSlot(0, true);
    else
        GetSoundPackState().StopSlot(0);
}

// ---- animations ----

void CPassive::PlayAnimOnce(int nFrom, int nTo)
{
    // The two play modes exclude each other, so starting one clears the other. The idle loop bit
    // is kept, and idling goes on afterwards.
    m_nFlags = (m_nFlags | PASSIVE_STATE_ANIM_ONCE) & ~PASSIVE_STATE_ANIM_LOOP;
    // A negative start means that the animation begins at the frame now shown.
    SetAnimState(nFrom < 0 ? GetAnimFrame() : nFrom, nTo, 0);
    RecomputeNeedsUpdate();
}

void CPassive::PlayAnimLoop(int nFrom, int nTo)
{
    m_nFlags = (m_nFlags | PASSIVE_STATE_ANIM_LOOP) & ~PASSIVE_STATE_ANIM_ONCE;
    SetAnimState(nFrom < 0 ? GetAnimFrame() : nFrom, nTo, 0);
    RecomputeNeedsUpdate();
}

void CPassive::StopAnimLoop()
{
    if (!(m_nFlags & PASSIVE_STATE_ANIM_LOOP))
        return;
    // The model stays on its current frame, unless an idle loop is set and goes on stepping.
    m_nFlags &= ~PASSIVE_STATE_ANIM_LOOP;
    RecomputeNeedsUpdate();
}

void CPassive::StartRemovalCountdown(CStoreable* pCauser, int nTurns)
{
    if (!(GetPassiveFlags() & PASSIVE_BREAKABLE))
        return;
    m_nFlags |= PASSIVE_STATE_REMOVAL | PASSIVE_STATE_NEEDS_UPDATE;
    // The turns are stored negated, to count up towards -1: 10 turns are stored as -10. A number
    // that does not fit is cut, so 40000 becomes -32768.
    m_nRepeatCounter = static_cast<int16_t>(-nTurns > -32768 ? -nTurns : -32768);
    if (IsHeroObject(pCauser))
        static_cast<CHero*>(pCauser)->AttachToPassive(this, nTurns);
}

void CPassive::SetAmbientRepeats(int32_t nRepeats)
{
    if (!(m_nFlags & PASSIVE_STATE_AMBIENT))
        return;
    // A positive number is the count of sounds still to come, and 0 lets the schedule remove the
    // object. A negative number means no limit.
    m_nRepeatCounter = static_cast<int16_t>(nRepeats);
    // The schedule starts over at once, unless it waits for the other half of the day; that
    // waiting mark must not be overwritten.
    if (m_nSoundSeconds >= 0) {
        m_nSoundSeconds = 0;
        m_nSoundTicks = 0;
    }
}

// ---- state frames and sounds ----

int CPassive::GetParamsListCount(int nWord) const
{
    const CUpdateInfo* pInfo = GetParams();
    const CParamsSimpleArray<int32_t>* pList = pInfo ? pInfo->GetArray<int32_t>(nWord) : nullptr;
    return pList ? pList->GetCount() : 0;
}

int32_t CPassive::GetParamsListEntry(int nWord, int nIndex) const
{
    // The count is 0 when the params or the list are missing, so this range check also guards the
    // pointers used below.
    if (nIndex < 0 || nIndex >= GetParamsListCount(nWord))
        return 0;
    return GetParams()->GetArray<int32_t>(nWord)->GetData()[nIndex];
}

void CPassive::PlaySoundSlot(int nSlot, bool bContinuous)
{
    RequestSound(nSlot, bContinuous);
}

bool CPassive::IsSlotContinuous(int nSlot) const
{
    const uint32_t nBit = 1u << nSlot;
    const SSoundPackState& state = GetSoundPackState();
    // Each slot has one bit, slot 2 for example the mask 4. The slot must be both requested and
    // looping to count as continuous.
    return (state.m_nRequested & nBit) && (state.m_nLooping & nBit);
}

void CPassive::ShowAttachedDynamic(bool bShow)
{
    if (!m_pDynamic)
        return;
    // The follower's own flag is changed as well as its effect, so that it knows its state too.
    m_pDynamic->SetFlags(bShow ? m_pDynamic->GetFlags() & ~DYNAMIC_FLAG_SWITCHED_OFF
                               : m_pDynamic->GetFlags() | DYNAMIC_FLAG_SWITCHED_OFF);
    ShowParticleEffect(m_pDynamic->GetEntityHolder().GetParticleEffect(), bShow);
}

bool CPassive::ShowOwnEffect(bool bShow)
{
    return ShowParticleEffect(GetEntityHolder().GetParticleEffect(), bShow);
}

void CPassive::ShowLight(bool bLit)
{
    // The model's lit look stands in only when the object has no effect of its own.
    // ShowSwitchedLight differs: it sets both, and the model's look only with mesh lights.
    if (!ShowOwnEffect(bLit))
        SetModelFlagBit(MODEL_FLAG_LIGHT, bLit ? 1 : 0);
    ShowAttachedDynamic(bLit);
}

void CPassive::ShowSwitchedLight(bool bOn)
{
    if (HasMeshLights())
        SetModelFlagBit(MODEL_FLAG_LIGHT, bOn ? 1 : 0);
    ShowOwnEffect(bOn);
    ShowAttachedDynamic(bOn);
}

void CPassive::StopContinuousSounds()
{
    GetSoundPackState().ClearLoopingSounds();
}

namespace {

struct SAccessOut {
    int32_t anValues[3] = {};
};

} // namespace

bool CPassive::AskForAccess(const SAccessQuestion& question, CStoreable* pUser, bool bFirstTime, bool bNotYetAllowed)
{
    CScriptObject* pGuard = GetScriptSession().FindScriptObject(question.nGuardScript);
    // With neither a guard script nor the rules to ask, access is refused.
    if (!pGuard && !GetRulesInstance())
        return false;
    const auto pOut = std::make_unique<SAccessOut>();
    int32_t* pValues = pOut->anValues;
    int nAllowed = 0;
    if (pGuard) {
        // The last three arguments are addresses, through which the script hands back its requests
        // for sounds.
        nAllowed = pGuard->RaiseEvent(question.nGuardEvent,
                                      {RulesWord(pUser), RulesWord(this), bFirstTime ? 1u : 0u, bNotYetAllowed ? 1u : 0u,
                                       RulesWord(&pValues[0]), RulesWord(&pValues[1]), RulesWord(&pValues[2])});
        // A guard's out values come in the rules command's reverse order.
        std::swap(pValues[0], pValues[2]);
    } else {
        nAllowed = CallRules(question.nRulesCommand,
                             {RulesWord(pUser), RulesWord(this), bFirstTime ? 1u : 0u, bNotYetAllowed ? 1u : 0u,
                              RulesWord(&pValues[0]), RulesWord(&pValues[1]), RulesWord(&pValues[2])});
    }
    // The three answers ask for sounds 2, 4 and 3 in this order, whether or not access is given.
    if (pValues[0])
        PlaySoundSlot(2, false);
    if (pValues[1])
        PlaySoundSlot(4, false);
    if (pValues[2])
        PlaySoundSlot(3, false);
    return nAllowed != 0;
}

// ---- footprints of recorded squares ----

void OccupyFreeSquares(CWorld& level, const std::vector<SFootprintSquare>& arrCandidates, CFootprintSquares& arrRecorded)
{
    arrRecorded.RemoveAll();
    for (const SFootprintSquare& square : arrCandidates) {
        // A square taken already is neither set nor recorded, so FreeRecordedSquares later gives
        // back only what this object took.
        if (level.IsSquareOccupied(square.nColumn, square.nRow))
            continue;
        level.SetSquareOccupied(square.nColumn, square.nRow, true);
        arrRecorded.Add(square);
    }
}

void FreeRecordedSquares(CWorld& level, const CFootprintSquares& arrRecorded)
{
    for (int i = 0; i < arrRecorded.GetSize(); ++i)
        level.SetSquareOccupied(arrRecorded[i].nColumn, arrRecorded[i].nRow, false);
}

int CPassive::WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    // Objects that cannot break use the usual footprint. Only breakable ones record their squares
    // one by one.
    if (!(GetPassiveFlags() & PASSIVE_BREAKABLE))
        return CSimplePassive::WriteFootprint(bSet, position, anDir);
    CWorld* pLevel = GetLevel();
    const CGameMeshParams* pParams = GetFootprintParams();
    if (IsFootprintSuppressed() || !pLevel || !pLevel->HasOccupancyMap())
        return 0;
    if (!bSet) {
        // Freeing goes by the record and not by the position passed in, so it is right even if the
        // object has moved or turned since.
        FreeRecordedSquares(*pLevel, m_arrFootprintSquares);
        return 1;
    }
    // From now on Store saves the squares, so that a loaded object can still free them.
    m_bHasFootprintSquares = true;
    std::vector<SPlacedBox> arrBoxes;
    for (int i = 0; pParams && i < pParams->boxes.GetSize(); ++i) {
        if (AcceptsHitKind(GetBoxKindBits(pParams->boxes[i]), 1, nullptr))
            arrBoxes.push_back(PlaceBox(pParams->boxes[i], position, anDir[0]));
    }
    std::vector<SFootprintSquare> arrCandidates;
    if (pParams) {
        const SFootprintRect rect = GetFootprintRect(anDir[0], pParams->unionBox, position, *pLevel);
        // Squares are 32 units wide, so a shift by 5 gives their index. A rectangle from 40 to 100
        // covers columns 1 to 3, and column 1 spans 32 to 63.
        for (int d = rect.nTop >> 5; d <= rect.nBottom >> 5; ++d) {
            for (int c = rect.nLeft >> 5; c <= rect.nRight >> 5; ++c) {
                const SFootprintRect square = {c * 32, d * 32, c * 32 + 31, d * 32 + 31};
                if (std::any_of(arrBoxes.begin(), arrBoxes.end(),
                                [&](const SPlacedBox& box) { return PlacedBoxIntersectsRect(square, box); }))
                    arrCandidates.push_back({c, d});
            }
        }
    }
    // Without mesh params the candidates are empty, and this call then just clears the old record.
    OccupyFreeSquares(*pLevel, arrCandidates, m_arrFootprintSquares);
    return 1;
}

// ---- ambient sound schedule ----

int CPassive::RandomLength(int nLow, int nHigh)
{
    // The upper end is not reached: 3 and 7 give 3 to 6. If the lower length is not below the
    // upper one, it is returned as it is and no random number is drawn.
    return nLow < nHigh ? nLow + DrawGameRandom() % (nHigh - nLow) : nLow;
}

bool CPassive::IsNightForSound() const
{
    // An object with a linked object uses the night set whatever the time, as one in a dark level
    // does.
    return IsDarkLevel(GetLevel()) || GetLinkedObject() || !IsDaytime();
}

void CPassive::InitAmbientSound()
{
    const bool bNight = IsNightForSound();
    // Each set has four words in a row: the lower and upper period, then the lower and upper
    // pause.
    const int nBase = bNight ? PASSIVE_WORD_NIGHT_PERIOD_LOW : PASSIVE_WORD_DAY_PERIOD_LOW;
    const int nHighPeriod = static_cast<int32_t>(GetParamsWord(nBase + 1));
    const int nLowPause = static_cast<int32_t>(GetParamsWord(nBase + 2));
    const int nHighPause = static_cast<int32_t>(GetParamsWord(nBase + 3));
    // Without pauses the sound starts within 0 to 2 seconds, or waits for the other half of the
    // day if this one has no period. By night, a lower pause not below the upper one gives a draw
    // from 0 up to the upper pause less one, where by day the lower pause is used as it is.
    if (nHighPause <= 0)
        m_nSoundSeconds = nHighPeriod > 0 ? static_cast<int16_t>(DrawGameRandom() % 3) : (bNight ? WAIT_FOR_DAY : WAIT_FOR_NIGHT);
    else if (!bNight)
        m_nSoundSeconds = static_cast<int16_t>(RandomLength(nLowPause, nHighPause));
    else
        m_nSoundSeconds = static_cast<int16_t>(nLowPause < nHighPause ? RandomLength(nLowPause, nHighPause)
                                                                      : DrawGameRandom() % nHighPause);
    // The random ticks keep objects placed together from sounding in step.
    m_nSoundTicks = static_cast<int16_t>(DrawGameRandom() % SOUND_TICKS_PER_SECOND);
}

bool CPassive::CountSoundPeriod()
{
    // Only a positive counter is lowered, so unlimited sounds, with a negative one, go on. From 1
    // it drops to 0 and the object is removed; the caller must then return 0.
    if (m_nRepeatCounter > 0 && --m_nRepeatCounter == 0) {
        RemoveFromLevel(1);
        return false;
    }
    return true;
}

int CPassive::UpdateAmbientSound()
{
    // The schedule moves only on the call that finds the ticks used up. That call reloads them and
    // then counts down a second or takes the next step.
    if (m_nSoundTicks > 0) {
        --m_nSoundTicks;
        return 1;
    }
    m_nSoundTicks = SOUND_TICKS_PER_SECOND;
    if (m_nSoundSeconds > 0) {
        --m_nSoundSeconds;
        return 1;
    }
    const bool bNight = IsNightForSound();
    const int nBase = bNight ? PASSIVE_WORD_NIGHT_PERIOD_LOW : PASSIVE_WORD_DAY_PERIOD_LOW;
    const int nLowPeriod = static_cast<int32_t>(GetParamsWord(nBase));
    const int nHighPeriod = static_cast<int32_t>(GetParamsWord(nBase + 1));
    const int nLowPause = static_cast<int32_t>(GetParamsWord(nBase + 2));
    const int nHighPause = static_cast<int32_t>(GetParamsWord(nBase + 3));
    // This is the mark to set when the current half has nothing to play. By night that is the wait
    // for day.
    const int16_t nWaiting = bNight ? WAIT_FOR_DAY : WAIT_FOR_NIGHT;
    if (m_nSoundSeconds < 0) {
        // An object with a limited number of sounds does not wait for the other half of the day;
        // it is removed.
        if (m_nRepeatCounter >= 0) {
            RemoveFromLevel(1);
            return 0;
        }
        // The awaited half has come when the set of the moment is not the one that is waiting.
        if (m_nSoundSeconds != nWaiting)
            m_nSoundSeconds = static_cast<int16_t>(nHighPause > 0 ? RandomLength(nLowPause, nHighPause)
                                                                  : (nHighPeriod > 0 ? 0 : nWaiting));
        return 1;
    }
    // The counter reaches 0 here after the last single sound, which is counted when it starts. The
    // object thus stays until the time set with that sound has run out.
    if (m_nRepeatCounter == 0) {
        RemoveFromLevel(1);
        return 0;
    }
    if (IsSlotContinuous(0)) {
        // A period ends: it goes on without pauses, or a pause begins.
        if (nHighPause <= 0 && nHighPeriod > 0) {
            // The loop is not restarted here; it keeps sounding, and just the next period's length
            // is drawn.
            if (!CountSoundPeriod())
                return 0;
            m_nSoundSeconds = static_cast<int16_t>(RandomLength(nLowPeriod, nHighPeriod));
            return 1;
        }
        // The new wait is a pause if the set has one, otherwise the mark for the other half of the
        // day. The loop has to stop in both cases.
        m_nSoundSeconds = static_cast<int16_t>(nHighPause > 0 ? RandomLength(nLowPause, nHighPause) : nWaiting);
        StopContinuousSounds();
        return CountSoundPeriod() ? 1 : 0;
    }
    if (nHighPeriod <= 0) {
        m_nSoundSeconds = nWaiting;
        return 1;
    }
    m_nSoundSeconds = static_cast<int16_t>(RandomLength(nLowPeriod, nHighPeriod));
    // A period fixed at 1 second stands for a single sound, not a loop. No period end follows that
    // could count it, so the repeat counter is lowered right here.
    if (m_nSoundSeconds == 1 && nLowPeriod >= nHighPeriod) {
        if (nHighPause > 0)
            m_nSoundSeconds = static_cast<int16_t>(RandomLength(nLowPause, nHighPause));
        PlaySoundSlot(0, false);
        if (m_nRepeatCounter > 0)
            --m_nRepeatCounter;
    } else {
        // A looping sound is counted when its period ends, in the branch for a continuous slot
        // above.
        PlaySoundSlot(0, true);
    }
    return 1;
}

int CPassive::StopAmbientSound()
{
    // A sound with a limited number of repeats is not kept while its cell is inactive: the object
    // is removed, and the 0 makes OnCellDeactivated stop.
    if (m_nRepeatCounter >= 0) {
        RemoveFromLevel(1);
        return 0;
    }
    const bool bAlwaysOn = static_cast<int32_t>(GetParamsWord(20)) > 0 && GetParamsWord(22) == 0 &&
                           static_cast<int32_t>(GetParamsWord(24)) > 0 && GetParamsWord(26) == 0;
    // The loop is cut when the cell goes inactive, unless the params have it on without a break.
    // The schedule fields are left alone, so UpdateAmbientSound can take up from there.
    if (IsSlotContinuous(0) && !bAlwaysOn)
        StopContinuousSounds();
    return 1;
}
