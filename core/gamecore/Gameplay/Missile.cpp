/*
 * Keeps a missile's state over its life outside the flight itself: its pool memory, its archive
 * form, the references it lets go, and how its entity is drawn. Parameters come from the missile's
 * own override block or else from the bound params, and flight, rules and drawing code get them
 * through the same accessors. Store and Load must stay mirror images, field by field. Removal,
 * release and the loss of a level all drop the trail and take the particle entity off the
 * shooter's model. The drawing half reads the state flags to decide whether a struck missile is
 * still seen.
 */
#include "gamecore/Gameplay/Missile.h"

#include <algorithm>
#include <cstring>

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Entity/FastContainer.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

namespace {

constexpr int MISSILE_LAUNCH_MODE_4 = 4;

using CMissilePool = CFastContainer<CMissile, 256, 256>;

// The pool is built on first use, so a missile created during static initialisation elsewhere
// still finds it ready.
CMissilePool& Pool()
{
    static CMissilePool s_pool;
    return s_pool;
}

// Writes the count, one spare word, then per target the reference, stamp, delay, percentage and
// blast point. LoadHitTargets reads in exactly this order, so a change here needs the same change
// there.
void StoreHitTargets(CSArchive& archive, const std::vector<CHitTarget>& arrTargets)
{
    archive.WriteI32(static_cast<int32_t>(arrTargets.size()));
    // The reader takes this word into nStep and ignores it, but leaving it out would shift
    // everything after it.
    archive.WriteI32(0);
    for (const CHitTarget& target : arrTargets) {
        archive.WriteObjectRef(target.m_pObject.Get());
        archive.WriteI32(target.m_nStamp);
        archive.WriteI32(target.m_nDelay);
        archive.WriteI32(target.m_nPercent);
        archive.WriteI32(target.m_ptBlast.x);
        archive.WriteI32(target.m_ptBlast.y);
        archive.WriteI32(target.m_ptBlast.z);
    }
}

// The fewest bytes a stored hit target takes: a null object reference and six words.
constexpr int HIT_TARGET_MIN_STORED_BYTES = 7 * 4;

// A count beyond what the archive can still hold is damage, not a size to allocate; where the archive's
// length is not known (a compressed record) the list grows only by the targets really read.
bool LoadHitTargets(CSArchive& archive, std::vector<CHitTarget>& arrTargets)
{
    int32_t nCount = 0, nStep = 0;
    // The fixed limit of 65536 also holds where the archive's length is unknown. With a known
    // length, 3 targets need at least 3 * 28 = 84 bytes left.
    if (!archive.ReadI32(nCount) || !archive.ReadI32(nStep) || nCount < 0 || nCount > 0x10000 ||
        !CheckStoredCount(archive, nCount, HIT_TARGET_MIN_STORED_BYTES, int(sizeof(CHitTarget)), "missile hit list"))
        return false;
    arrTargets.clear();
    for (int32_t i = 0; i < nCount; ++i) {
        // The entry is added before it is read, so a failure leaves a half-filled target at the
        // end of the list. The caller has to clear the list when this returns false.
        CHitTarget& target = arrTargets.emplace_back();
        if (!LoadElement(archive, target.m_pObject) || !archive.ReadI32(target.m_nStamp) ||
            !archive.ReadI32(target.m_nDelay) || !archive.ReadI32(target.m_nPercent) ||
            !ReadPoint3D(archive, target.m_ptBlast))
            return false;
    }
    return true;
}

// Both counters belong to the process, not to a level or a saved game: Store does not write them
// and Load does not touch them.
int64_t s_nLaunched = 0;
int64_t s_nHits = 0;

} // namespace

REGISTER_STOREABLE_CLASS(CMissile, CLASS_ID_MISSILE);

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// callers must test it. A request larger than CMissile, as from a bigger derived class, gets null
// instead of a block that is too small.
void* CMissile::operator new(size_t nSize) noexcept
{
    return nSize <= sizeof(CMissile) ? Pool().Alloc() : nullptr;
}

void CMissile::operator delete(void* p)
{
    if (p)
        Pool().Free(p);
}

CMissile::CMissile()
{
    m_nFlags |= MISSILE_STATE_FIRST_HIT;
}

CMissile::~CMissile()
{
    m_pTrail.Release();
    ClearHitLists();
    m_pTarget.Release();
    m_pShooter.Release();
    delete[] m_pParamsOverride;
}

unsigned CMissile::GetClassId() const
{
    return CLASS_ID_MISSILE;
}

int64_t CMissile::GetLaunchedCount()
{
    return s_nLaunched;
}

int64_t CMissile::GetHitCount()
{
    return s_nHits;
}

void CMissile::CountLaunch()
{
    ++s_nLaunched;
}

void CMissile::CountHit()
{
    ++s_nHits;
}

// Returns a copy, so changing the result does not change the missile. An override replaces the
// whole block; single words are not mixed with those of the bound params.
SMissileParams CMissile::GetMissileParams() const
{
    SMissileParams params{};
    auto* pWords = reinterpret_cast<int32_t*>(&params);
    if (m_pParamsOverride) {
        std::memcpy(pWords, m_pParamsOverride, sizeof(params));
        return params;
    }
    // Word i of the block is parameter word 12 + i: the speed at byte 88 is word 22 of the block
    // and so parameter word 34.
    for (int i = 0; i < MISSILE_BLOCK_WORDS; ++i)
        pWords[i] = static_cast<int32_t>(GetParamsWord(MISSILE_BLOCK_FIRST_WORD + i));
    return params;
}

// At the limit 0x7FFFFF * 256 = 0x7FFFFF00 still fits a signed 32-bit value, while 0x800000 * 256
// would not. Negative speeds are kept and limited the same way.
int32_t CMissile::GetSpeed() const
{
    return std::clamp(GetMissileParams().m_nSpeed, -MISSILE_MAX_SPEED, MISSILE_MAX_SPEED);
}

// Uses the same precedence as GetMissileParams, so scripts and engine read one block. They differ
// for params that are too short: here the address is 0, there the absent words read as 0.
uint32_t CMissile::GetMissileParamsAddress() const
{
    if (m_pParamsOverride)
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pParamsOverride));
    return GetMissileBlockAddress(m_pParams);
}

uint32_t GetMissileBlockAddress(const CUpdateInfo* pParams)
{
    // The template needs at least 12 + 32 = 44 words; the block then starts 48 bytes into its
    // slots.
    if (!pParams || pParams->GetParamCount() < MISSILE_BLOCK_FIRST_WORD + MISSILE_BLOCK_WORDS)
        return 0;
    return pParams->GetSlotsAddress() + MISSILE_BLOCK_FIRST_WORD * 4;
}

void CMissile::Store(CSArchive& archive)
{
    CStoreable::Store(archive);
    archive.WriteI32(m_pParamsOverride ? 1 : 0);
    for (int i = 0; m_pParamsOverride && i < MISSILE_BLOCK_WORDS; ++i)
        archive.WriteI32(m_pParamsOverride[i]);
    // The rules data is 64 bytes: 30 shorts (60 bytes) written one by one, then the 32-bit script
    // word. A field added to the record must keep this split, here and in Load.
    const auto* pShorts = reinterpret_cast<const int16_t*>(&m_rulesData);
    for (int i = 0; i < 30; ++i)
        archive.WriteU16(static_cast<uint16_t>(pShorts[i]));
    archive.WriteI32(m_rulesData.m_nScriptWord);
    archive.WriteU8(static_cast<uint8_t>(m_nFlightKind));
    archive.WriteObjectRef(m_pShooter.Get());
    archive.WriteU8(m_nLaunchTag);
    archive.WriteObjectRef(m_pTarget.Get());
    for (const CSPoint3D* pPoint : {&m_targetPos, &m_finePos, &m_velocity}) {
        archive.WriteI32(pPoint->x);
        archive.WriteI32(pPoint->y);
        archive.WriteI32(pPoint->z);
    }
    for (int32_t nValue : {m_nPitch, m_nPitchRate, m_nTravelled, m_nRange})
        archive.WriteI32(nValue);
    StoreHitTargets(archive, m_arrHitTargets);
    StoreHitTargets(archive, m_arrDelayedHits);
    archive.WriteU8(m_nMagicSlot);
    // Must stay paired with ReadUpdateIdByName in Load; the id is not stored as a plain word.
    WriteUpdateIdAsName(static_cast<uint32_t>(m_nMagicParamsId), archive);
    archive.WriteI32(static_cast<int32_t>(m_arrPoints.size()));
    archive.WriteI32(0);
    for (const CSPoint3D& point : m_arrPoints) {
        archive.WriteI32(point.x);
        archive.WriteI32(point.y);
        archive.WriteI32(point.z);
    }
    archive.WriteObjectRef(m_pTrail.Get());
}

void CMissile::Load(CSArchive& archive)
{
    CStoreable::Load(archive);
    int32_t bOverride = 0;
    archive.ReadI32(bOverride);
    if (bOverride) {
        // An override block already present is reused, so loading twice does not leak it. A new
        // one starts zeroed and is owned by the missile until the destructor frees it.
        if (!m_pParamsOverride)
            m_pParamsOverride = new int32_t[MISSILE_BLOCK_WORDS]();
        for (int i = 0; i < MISSILE_BLOCK_WORDS; ++i)
            archive.ReadI32(m_pParamsOverride[i]);
    }
    auto* pShorts = reinterpret_cast<int16_t*>(&m_rulesData);
    for (int i = 0; i < 30; ++i) {
        uint16_t nValue = 0;
        archive.ReadU16(nValue);
        // Copies the bits unchanged, so a stored 0xFFFF comes back as -1.
        std::memcpy(pShorts + i, &nValue, sizeof(nValue));
    }
    int32_t nWord = 0;
    archive.ReadI32(nWord);
    m_rulesData.m_nScriptWord = nWord;
    uint8_t nKind = 0;
    archive.ReadU8(nKind);
    m_nFlightKind = static_cast<int8_t>(nKind);
    LoadElement(archive, m_pShooter);
    archive.ReadU8(m_nLaunchTag);
    LoadElement(archive, m_pTarget);
    for (CSPoint3D* pPoint : {&m_targetPos, &m_finePos, &m_velocity})
        ReadPoint3D(archive, *pPoint);
    for (int32_t* pValue : {&m_nPitch, &m_nPitchRate, &m_nTravelled, &m_nRange})
        archive.ReadI32(*pValue);
    // The second list is not tried when the first fails, since the read position can no longer be
    // trusted. Both lists are emptied, which also drops half-read entries, and the slot, points
    // and trail keep the values they had.
    if (!LoadHitTargets(archive, m_arrHitTargets) || !LoadHitTargets(archive, m_arrDelayedHits)) {
        ClearHitLists();
        REPORT_ERROR("Damaged hit list of a missile in the archive");
        archive.MarkFailed();
        return;
    }
    archive.ReadU8(m_nMagicSlot);
    uint32_t nMagicParamsId = 0;
    ReadUpdateIdByName(archive, nMagicParamsId);
    m_nMagicParamsId = static_cast<int32_t>(nMagicParamsId);
    int32_t nPoints = 0, nStep = 0;
    // A point takes 12 bytes, so 100 points need at least 1200 bytes left in an archive of known
    // length.
    if (!archive.ReadI32(nPoints) || !archive.ReadI32(nStep) || nPoints < 0 || nPoints > 0x10000 ||
        !CheckStoredCount(archive, nPoints, 3 * 4, int(sizeof(CSPoint3D)), "missile point list")) {
        REPORT_ERROR("Damaged point list of a missile in the archive");
        archive.MarkFailed();
        return;
    }
    m_arrPoints.clear();
    // Grown by the points really read, as the hit lists are.
    for (int32_t i = 0; i < nPoints; ++i)
        if (!ReadPoint3D(archive, m_arrPoints.emplace_back()))
            break;
    m_pTrail.Release();
    LoadElement(archive, m_pTrail);
}

int CMissile::OnCellDeactivated()
{
    RemoveFromLevel(1);
    return 0;
}

void CMissile::ClearHitLists()
{
    m_arrHitTargets.clear();
    m_arrDelayedHits.clear();
}

// The links are cleared while the reference still holds the trail, as releasing it may end the
// object. The class test comes before the cast: a trail that is not a CDynamic is merely released.
void CMissile::DropTrail()
{
    CStoreable* pTrail = m_pTrail.Get();
    if (pTrail && IsClassIdOf(pTrail->GetClassId(), CLASS_ID_DYNAMIC))
        static_cast<CDynamic*>(pTrail)->ClearLinks();
    m_pTrail.Release();
}

// The base call comes last, because detaching from the shooter's model still needs the entity and
// the flags from the params.
void CMissile::ReleaseEntity(int nMode)
{
    SetLinkedObject(nullptr);
    DetachFromShooterModel();
    DropTrail();
    m_pShooter.Release();
    m_pTarget.Release();
    ClearHitLists();
    CStoreable::ReleaseEntity(nMode);
}

// Without bFull only the trail and the cell links go, while the references and the alive flag
// stay. With it, ReleaseEntity drops the trail a second time, which does nothing as the reference
// is already empty.
void CMissile::RemoveFromLevel(int bFull)
{
    DropTrail();
    if (bFull) {
        ReleaseEntity(0);
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
    }
    if (m_nFlags & OBJECT_FLAG_LINKED)
        UnlinkFromCells();
}

// Marks no squares: the call serves only as notice of where the missile now stands. Having no
// level counts as having left. The flag is only set here, and a call with bOn 0 changes nothing.
void CMissile::MarkOccupancy(int bOn)
{
    CWorld* pLevel = GetLevel();
    if (bOn && !(pLevel && pLevel->IsFullyLoaded() && pLevel->IsCellActive(GetCellX(), GetCellY())))
        m_nFlags |= MISSILE_STATE_LEFT_AREA;
}

void CMissile::OnLevelRemoved(CWorld* pLevel)
{
    CStoreable::OnLevelRemoved(pLevel);
    if (pLevel == GetLevel())
        DropTrail();
    // The shooter's model goes with its level, so the entity is taken off it before the reference
    // is released.
    if (m_pShooter && m_pShooter->GetLevel() == pLevel) {
        DetachFromShooterModel();
        m_pShooter.Release();
    }
    if (m_pTarget && m_pTarget->GetLevel() == pLevel)
        m_pTarget.Release();
    for (std::vector<CHitTarget>* pList : {&m_arrHitTargets, &m_arrDelayedHits}) {
        // Only entries whose object stands in the removed level go; entries with an empty
        // reference stay, and the order of the rest is kept.
        std::erase_if(*pList, [pLevel](const CHitTarget& target) {
            return target.m_pObject && target.m_pObject->GetLevel() == pLevel;
        });
    }
}

int32_t GetMissileLaunchMode(uint32_t nParamsId)
{
    const CUpdateInfo* pInfo = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    // Without the class test, the same word of some other kind of object would be taken for a
    // launch mode.
    if (!pInfo || !IsClassIdOf(pInfo->GetWord(PARAMS_WORD_CLASS_ID), CLASS_ID_MISSILE))
        return -1;
    // The launch mode lies at byte 64 of the block, hence parameter word 12 + 16 = 28. This reads
    // the template, so a missile's own override plays no part.
    return static_cast<int32_t>(pInfo->GetWord(MISSILE_BLOCK_FIRST_WORD + offsetof(SMissileParams, m_nLaunchMode) / 4));
}

// Only mode 0 is excluded: a missile of mode 2, though it also strikes at once, still counts as
// pushing. An override's launch mode is respected here.
bool HitCarrierPushes(const CStoreable* pCarrier)
{
    return pCarrier && IsClassIdOf(pCarrier->GetClassId(), CLASS_ID_MISSILE) &&
           static_cast<const CMissile*>(pCarrier)->GetMissileParams().m_nLaunchMode != MISSILE_LAUNCH_INSTANT;
}

bool HasMissileLaunchMode1Or4(uint32_t nParamsId)
{
    const int32_t nMode = GetMissileLaunchMode(nParamsId);
    return nMode == MISSILE_LAUNCH_FLYING || nMode == MISSILE_LAUNCH_MODE_4;
}

// ---- drawing: where the entity stands, its direction, a struck missile's stopped effect and the particle
// entity that hangs on the shooter's model (flag 0x200). Presentation only; the trail is an object of the
// level and follows the missile by itself.

namespace {

// Radians for one step of a direction byte, where 256 steps make a full turn: 64 gives pi / 2.
constexpr float DIRECTION_STEP = 3.14159265f / 128.0f;
constexpr uint32_t MISSILE_STATE_STRUCK = MISSILE_STATE_LINGER | MISSILE_STATE_DELAYED_HITS;

// The model entity of a shooter: a unit's main character part once its mesh is built, another object's
// own model.
c_ENTITY* ShooterModel(CStoreable* pShooter)
{
    if (!pShooter)
        return nullptr;
    if (IsUnitObject(pShooter)) {
        SCharacterMesh& mesh = static_cast<CUnit*>(pShooter)->GetCharacterMesh();
        // A unit whose mesh is not built yet yields null; the missile then stays unattached until
        // a later RefreshLook tries again.
        return (mesh.flags & CHARACTER_BUILT) ? mesh.parts[CHARACTER_MAIN_PART].GetModel() : nullptr;
    }
    c_ENTITY* pEntity = pShooter->GetEntityHolder().GetFinishedEntity();
    return pEntity && pEntity->GetType() == ENTITY_MODEL ? pEntity : nullptr;
}

} // namespace

// One emitter that keeps its particles is enough for the whole effect to be returned.
CParticlesEmiter* CMissile::GetEffectKeepingParticles() const
{
    CParticlesEmiter* pEffect = m_entity.GetParticleEffect();
    if (!pEffect)
        return nullptr;
    const bool bKeeps = std::any_of(pEffect->m_arrEmiters.begin(), pEffect->m_arrEmiters.end(),
                                    [](const CEmiter& emiter) { return (emiter.m_nFlags & EMITER_KEEPS_PARTICLES) != 0; });
    return bKeeps ? pEffect : nullptr;
}

bool CMissile::GetEntityPlacement(CSPoint3D& out) const
{
    // After its hit the missile waits unseen; only an effect whose particles outlive their emission is
    // drawn, fading where the missile struck.
    if ((m_nFlags & MISSILE_STATE_STRUCK) && !GetEffectKeepingParticles())
        return false;
    // An attached missile is drawn at m_targetPos, which may differ from its position in the
    // level. When the method returns false, out is left untouched.
    out = m_nFlightKind == MISSILE_FLIGHT_ATTACHED ? m_targetPos : GetPosition();
    return true;
}

void CMissile::UpdateEntityTransform()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    CSPoint3D at;
    // An entity on the shooter's model is placed by that model.
    if (!pEntity || pEntity->GetParent() || !GetEntityPlacement(at))
        return;
    const int arrPosition[3] = {at.x, at.y, at.z};
    pEntity->m_vPosition = WorldToEngine(arrPosition);
    pEntity->m_vPosition.w = 0.0f;
    pEntity->UpdateMatrix();
}

// Unlike UpdateEntityTransform, this has no test for a parent, so an entity on the shooter's model
// still takes the missile's direction.
void CMissile::UpdateEntityRotation()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity)
        return;
    const uint8_t (&anDir)[3] = GetDirection();
    pEntity->m_vRotation = {float(anDir[0]) * DIRECTION_STEP, float(anDir[1]) * DIRECTION_STEP,
                            float(anDir[2]) * DIRECTION_STEP, 0.0f};
    pEntity->UpdateMatrix();
}

void CMissile::RefreshLook(int a, int b)
{
    // The base goes first because it may make the entity anew, and both steps below act on that
    // new entity.
    CStoreable::RefreshLook(a, b);
    // An entity made again after the hit starts its effect afresh: the struck missile stops it again.
    if (m_nFlags & MISSILE_STATE_STRUCK)
        StopKeptParticles();
    AttachToShooterModel();
}

void CMissile::OnShowHide(int nShow)
{
    if (!nShow)
        CStoreable::OnShowHide(nShow);
    else if (!m_entity.HasEntity())
        m_entity.Ensure();
}

void CMissile::StopKeptParticles()
{
    if (CParticlesEmiter* pEffect = GetEffectKeepingParticles())
        pEffect->Stop();
}

// The type test guards the cast to the particle entity. When the shooter has no model the entity
// gets no parent, and UpdateEntityTransform goes on placing it.
void CMissile::AttachToShooterModel()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!(ReadMissileFlags() & MISSILE_FLAG_ON_SHOOTER) || !pEntity || pEntity->GetType() != ENTITY_PARTICLES)
        return;
    if (c_ENTITY* pModel = ShooterModel(m_pShooter.Get()))
        static_cast<c_ENTITY_PARTICLEEX*>(pEntity)->SetParentModel(pModel);
}

// Relies on the entity's own parent and not on m_pShooter, so it also works once the shooter is
// gone. Afterwards UpdateEntityTransform places the entity again.
void CMissile::DetachFromShooterModel()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if ((ReadMissileFlags() & MISSILE_FLAG_ON_SHOOTER) && pEntity && pEntity->GetType() == ENTITY_PARTICLES &&
        pEntity->GetParent())
        static_cast<c_ENTITY_PARTICLEEX*>(pEntity)->SetParentModel(nullptr);
}
