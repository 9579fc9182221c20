/*
 * Builds, pushes, steps, poses and frees the physics doll that stands in for a unit's body.
 * BuildUnitRagDoll tests its conditions, creates the doll on the mesh, sets up the surroundings
 * and tries the pushes in turn: blade sweep, missile, then the look's force set. The first two end
 * in ApplyHitImpulse, which works only once mesh.ragDoll is set. ActivateUnitRagDoll then opens
 * the physics phase that stepping and posing require, and FreezeUnitRagDoll or EndUnitRagDoll
 * takes the doll out of the live count. Counters, random state and the hips point are shared
 * between meshes through RagDollState.
 */
#include "gamecore/Gameplay/Character/UnitRagDoll.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* PHYSIC_FOLDER = "Physic\\";
// Longest path of "Physic\" and a description name that the original buffer held, terminator included.
constexpr size_t MAX_DOLL_PATH = 260;
// The same name finds the physics body in the doll and the locator in the main part's model.
constexpr const char* HIPS_LOCATOR = "Hips";
// The ground the body falls on: a slab of one terrain square (40 engine units) under the unit's feet.
const c_VECTOR GROUND_SLAB = {40, 40, 2, 0};
// Missile parameter kinds that never push a body.
bool IsImpulseFreeKind(int nKind)
{
    // Kind 7 lies between the two tests and still pushes.
    return nKind == 6 || (nKind >= 8 && nKind <= 11);
}
// A quarter turn in direction steps: 64 of 256.
constexpr int PITCH_STRAIGHT_UP = 64;

struct SRagDollState {
    // Goes up once per doll in BuildUnitRagDoll and must come down once, in FreezeUnitRagDoll or
    // EndUnitRagDoll; at nMaxLive further builds are refused.
    int nLive = 0;
    int nBuilt = 0;
    // The dolls' own C generator: a doll is built only near the local hero, so its draws must not move
    // the generator that every peer's game code shares.
    uint32_t nRandom = 1;
    int32_t anHipsPoint[3] = {};
};

SRagDollState& RagDollState()
{
    static SRagDollState s_state;
    return s_state;
}

CUnit* UnitOf(const SCharacterMesh& mesh)
{
    return IsUnitObject(mesh.owner) ? static_cast<CUnit*>(mesh.owner) : nullptr;
}

// The entity matrix a doll starts from: the main body part's.
const c_MATRIX* MainMatrix(SCharacterMesh& mesh)
{
    c_ENTITY_MODEL* pMain = mesh.GetPartModel(CHARACTER_MAIN_PART);
    return pMain ? &pMain->m_mWorld : nullptr;
}

// The unit is near enough to the local hero for a doll to be seen.
bool IsNearLocalHero(const CUnit& unit)
{
    const int nLocal = GetSession().m_nLocalPlayer;
    const CStoreable* pHero = nLocal >= 0 ? GetGamePlayers().GetHero(nLocal) : nullptr;
    // The distance is measured only within one level; a distance equal to nMaxDistance still
    // counts as near.
    if (!pHero || pHero->GetLevel() != unit.GetLevel())
        return false;
    return GetObjectLevelDistance(pHero, &unit) <= RagDollSettings().nMaxDistance;
}

void QueueForces(c_RAG_DOLL& doll, const std::vector<SRagDollForce>& arrForces)
{
    for (const SRagDollForce& force : arrForces)
        RagDollAddForce(doll, force.strLocator.c_str(), force.vForce);
}

// Needs a mesh with a doll and an owner, both established by BuildUnitRagDoll before the call. A
// look without a known force set queues nothing.
void QueueForceSet(SCharacterMesh& mesh, const CUpdateInfo* pLook, int nForceIndex)
{
    const int nSet = FindRagDollForceSet(GetRecordString(pLook, LOOK_WORD_FORCE_SET));
    if (nSet < 0)
        return;
    const CRagDollForceSetDef& set = GetRagDollForceSets()[size_t(nSet)];
    // Has to exist before the forces are drawn: until the function returns, draws use the dolls'
    // own generator.
    CCrtRandomSwap draws(RagDollState().nRandom);
    QueueForces(*mesh.ragDoll, DrawForceSetForces(set, nForceIndex, RagDollSettings().nForceRandomMode, mesh.owner->GetYaw()));
}

// The direction byte of a vector (0 along +y, 64 along +x).
uint8_t DirectionByte(int32_t dx, int32_t dy)
{
    // Turns run from -0.5 to 0.5, and the mask wraps the negative half: (-1, 0) gives -0.25 turns,
    // then -64, then byte 192. A zero vector gives 0.
    const double fTurns = std::atan2(double(dx), double(dy)) / (2.0 * 3.14159265358979323846);
    return static_cast<uint8_t>(static_cast<int>(std::lround(fTurns * 256.0)) & 0xFF);
}

// The larger side plus half the smaller, without a square root: (30, -40) gives 40 + 15 = 55,
// where the true length is 50. The result is 0 only when both sides are 0.
int32_t ApproximateDistance(int32_t dx, int32_t dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// Objects standing around a falling body lend its doll their collision boxes, so that it falls against
// them rather than through them.
struct SDollNeighbours {
    c_RAG_DOLL* pDoll;
    SBoundingBox region;
    const CStoreable* pBody;
};

bool LendCollisionBoxes(CStoreable* pObject, void* pContext)
{
    auto& neighbours = *static_cast<SDollNeighbours*>(pContext);
    // The falling body itself becomes a null entity here. dynamic_cast passes null through, so the
    // body and objects without a finished model entity take the same way out.
    c_ENTITY* pEntity = pObject != neighbours.pBody ? pObject->GetEntityHolder().GetFinishedEntity() : nullptr;
    auto* pModel = dynamic_cast<c_ENTITY_MODEL*>(pEntity);
    if (c_OBJECT* pShape = pModel ? pModel->GetObject() : nullptr)
        pShape->AddToRagDollWorld(neighbours.region, *neighbours.pDoll, *pModel);
    return true;
}

// The region the doll's environment covers around the body (engine units), and the objects in it.
void AddNeighbourBoxes(SCharacterMesh& mesh, CUnit& unit, const c_MATRIX& mPlace)
{
    CWorld* pLevel = unit.GetLevel();
    if (!pLevel)
        return;
    const float R = EngineVars().PhysicsAngleParam;
    const float x = mPlace.m[3][0], y = mPlace.m[3][1], z = mPlace.m[3][2];
    // The box reaches further down than up: with R = 4 and z = 10 it spans heights 0 to 14.
    SDollNeighbours neighbours{mesh.ragDoll, {{x - R, y - R, z - 2.5f * R, 0}, {x + R, y + R, z + R, 0}}, &unit};
    const CSPoint3D& at = unit.GetPosition();
    // The cell search works around the unit's world position, so the radius is converted from
    // engine units.
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, static_cast<int>(R * WORLD_PER_ENGINE)), false,
                        LendCollisionBoxes, &neighbours);
}

// Who struck through the source: a missile's shooter, or the striking unit itself.
CStoreable* SourceAttacker(CStoreable* pSource)
{
    // Missile and unit ids share only the storeable bits (0x1012 & 0x212 is 0x12), so neither
    // plain id passes the other's test. A source of another class has no attacker and gives null.
    if (IsClassIdOf(pSource->GetClassId(), CLASS_ID_MISSILE))
        return static_cast<CMissile*>(pSource)->GetShooter();
    return IsClassIdOf(pSource->GetClassId(), CLASS_ID_UNIT_BASE) ? pSource : nullptr;
}

// The push of the attacker's item in a hand, in percent.
int ItemImpact(CStoreable* pAttacker, int nHand)
{
    const CEquipment* pItem =
        nHand >= 0 && IsUnitObject(pAttacker) ? static_cast<CUnit*>(pAttacker)->GetEquipmentByKey(nHand) : nullptr;
    const int nImpact = pItem ? static_cast<int>(GetRecordWord(pItem->GetParams(), ITEM_WORD_IMPACT)) : 0;
    // A missing item and an impact of 0 both count as 100, which leaves the look's own percentage
    // to decide alone.
    return nImpact ? nImpact : 100;
}

CSPoint3D Midpoint(const CSPoint3D& a, const CSPoint3D& b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

} // namespace

int GetLiveRagDollCount()
{
    return RagDollState().nLive;
}

int GetRagDollsBuiltCount()
{
    return RagDollState().nBuilt;
}

// Every refusal comes before the first change to the mesh; once the doll is created, the build
// runs through to true. A mesh that still holds a doll is refused, even a frozen one, until
// EndUnitRagDoll clears the pointer.
bool BuildUnitRagDoll(SCharacterMesh& mesh, CStoreable* pSource, bool bUseSourceDirection, int nForceIndex,
                      int nDuration)
{
    CUnit* pUnit = UnitOf(mesh);
    if (!(mesh.flags & CHARACTER_BUILT) || !pUnit || mesh.ragDoll)
        return false;
    const CUpdateInfo* pLook = GetUnitLookRecord(*pUnit);
    const char* szDescription = GetRecordString(pLook, LOOK_WORD_RAG_DOLL);
    if (!szDescription)
        return false;
    // Looks name descriptions with either separator; the file system's is the backslash.
    std::string strPath = std::string(PHYSIC_FOLDER) + szDescription;
    std::replace(strPath.begin(), strPath.end(), '/', '\\');
    // The folder takes 7 characters, so a description name of up to 252 fits: 259 plus the
    // terminator.
    if (strPath.size() >= MAX_DOLL_PATH || CFileManager::GetFileTime(strPath.c_str()) == 0)
        return false;
    const SRagDollSettings& settings = RagDollSettings();
    // A freeze age of 0 turns dolls off altogether.
    if (settings.nFreezeAge == 0 || RagDollState().nLive >= settings.nMaxLive || !IsNearLocalHero(*pUnit))
        return false;
    c_ENTITY_MODEL* pMain = mesh.GetPartModel(CHARACTER_MAIN_PART);
    // A blend under way is settled first: the pending animation is taken over and the parts are
    // brought to the unit's current frame before the doll is attached.
    if (pMain && (pMain->m_nFlags & ENTITY_BLEND_MODE)) {
        if (mesh.TakeOverPendingAnimation())
            mesh.MarkBodyAnimationChanged();
        mesh.SyncPartsAnimation(float(std::abs(pUnit->GetAnimFrame())), false);
    }
    // The doll starts from the entity matrices, so a move or turn not yet passed on to them has to
    // be written now, or the body would begin its fall from an outdated place.
    if (pUnit->GetFlags() & (OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED))
        pUnit->UpdateEntityTransform();

    mesh.ragDoll = new c_RAG_DOLL(szDescription);
    // The doll waits in phase 0 until ActivateUnitRagDoll sets phase 1.
    mesh.ragDoll->SetPhysicsPhase(0);
    mesh.ragDoll->SetPhysicsFrames(0);
    bool bEnvironment = false;
    for (int nPart : CHARACTER_BODY_PARTS) {
        c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart);
        if (!pModel)
            continue;
        pModel->AttachRagDoll(mesh.ragDoll);
        // The parts share one doll, so its surroundings are set up once, at the first part that
        // has a model.
        if (bEnvironment)
            continue;
        bEnvironment = true;
        c_MATRIX mPlace;
        // Only the translation is taken, so the ground stays level and unturned whichever way the
        // body faces.
        MatrixTranslation(mPlace, pModel->m_mWorld.m[3][0], pModel->m_mWorld.m[3][1], pModel->m_mWorld.m[3][2]);
        mesh.ragDoll->AddRagEnvironment(mPlace);
        AddNeighbourBoxes(mesh, *pUnit, mPlace);
        c_MATRIX mSlab;
        // Half the thickness down puts the slab's top at the body's origin: with z = 10 and
        // thickness 2 the centre is at 9 and the slab spans 8 to 10.
        MatrixTranslation(mSlab, mPlace.m[3][0], mPlace.m[3][1], mPlace.m[3][2] - GROUND_SLAB.z * 0.5f);
        RagDollAddStaticBox(*mesh.ragDoll, GROUND_SLAB, mSlab);
    }
    if (const c_MATRIX* pEntity = MainMatrix(mesh)) {
        // The hips can be read only after the bodies are placed. Both start matrices must describe
        // this same moment, because PoseUnitRagDoll measures later movement against them.
        RagDollPlaceBodies(*mesh.ragDoll, *pEntity);
        mesh.ragDollBodyStart = *pEntity;
        RagDollGetBodyMatrix(*mesh.ragDoll, HIPS_LOCATOR, mesh.ragDollHipsStart);
    }

    bool bQueued = false;
    if (pSource) {
        CStoreable* pAttacker = SourceAttacker(pSource);
        // The sweep takes precedence, and the short circuit keeps the source impulse from being
        // added to it. When both decline, the force set below pushes instead.
        bQueued = (pAttacker && ApplyWeaponSweepImpulse(mesh, pAttacker)) ||
                  ApplySourceImpulse(pSource, mesh, bUseSourceDirection);
    }
    if (!bQueued)
        QueueForceSet(mesh, pLook, nForceIndex);

    ++RagDollState().nLive;
    ++RagDollState().nBuilt;
    // Neither starting age is 0, which EndUnitRagDoll reads as frozen and already counted out. A
    // duration of 40000 is cut to 32767.
    if (nDuration > 0) {
        // The age counts in 16 bits.
        mesh.ragDollDuration = std::min(nDuration, 32767);
        mesh.ragDollFrame = -1;
    } else {
        mesh.ragDollFrame = 1;
    }
    return true;
}

// Last stage of both impulse paths. It returns false with nothing queued when there is no doll, no
// locator list for the look's description or no drawn force, which lets the caller try another
// push.
bool ApplyHitImpulse(SCharacterMesh& mesh, uint8_t nDirection, int8_t nPitch, int nStrength)
{
    CUnit* pUnit = UnitOf(mesh);
    if (!pUnit || !mesh.ragDoll)
        return false;
    const CUpdateInfo* pLook = GetUnitLookRecord(*pUnit);
    const int nList = FindRagDollLocators(GetRecordString(pLook, LOOK_WORD_RAG_DOLL));
    if (nList < 0)
        return false;
    const int nImpact = static_cast<int>(GetRecordWord(pLook, LOOK_WORD_IMPACT));
    // The look's percentage scales the hit: strength 150 with impact 80 gives 120. The product is
    // formed in 64 bits so that it cannot overflow before the division.
    const int c = static_cast<int>(int64_t(nStrength) * nImpact / 100);
    CCrtRandomSwap draws(RagDollState().nRandom);
    const std::vector<SRagDollForce> arrForces = DrawHitImpulses(GetRagDollLocatorLists()[size_t(nList)], nDirection,
                                                                 nPitch, c, pUnit->GetYaw(), RagDollSettings().fHitImpulse);
    if (arrForces.empty())
        return false;
    QueueForces(*mesh.ragDoll, arrForces);
    return true;
}

bool ApplyWeaponSweepImpulse(SCharacterMesh& mesh, CStoreable* pAttacker)
{
    const SBladeTrace* pSweep = GetActiveBladeSweep();
    if (!pSweep)
        return false;
    // The push runs from the middle of the first pair of blade points to the middle of the second
    // pair.
    const CSPoint3D from = Midpoint(pSweep->aPoints[0], pSweep->aPoints[1]);
    const CSPoint3D to = Midpoint(pSweep->aPoints[2], pSweep->aPoints[3]);
    const int32_t nDistance = ApproximateDistance(to.x - from.x, to.y - from.y);
    // With a positive distance the angle stays within a quarter turn of level, so the byte can be
    // read as signed: 10 down over a distance of 10 gives 224, which is -32. A purely vertical
    // sweep gets pitch 0.
    const int8_t nPitch = nDistance > 0 ? static_cast<int8_t>(DirectionByte(to.z - from.z, nDistance)) : 0;
    return ApplyHitImpulse(mesh, DirectionByte(to.x - from.x, to.y - from.y), nPitch, ItemImpact(pAttacker, pSweep->nHand));
}

bool ApplySourceImpulse(CStoreable* pSource, SCharacterMesh& mesh, bool bUseSourceDirection)
{
    CUnit* pUnit = UnitOf(mesh);
    // This class test must come before the cast to CMissile below.
    if (!pSource || !pUnit || !IsClassIdOf(pSource->GetClassId(), CLASS_ID_MISSILE))
        return false;
    // The missile's own block when it has one, else its template's: its launch mode and push strength.
    const SMissileParams block = static_cast<const CMissile*>(pSource)->GetMissileParams();
    if (IsImpulseFreeKind(block.m_nLaunchMode))
        return false;
    const CSPoint3D& from = pSource->GetPosition();
    const CSPoint3D& to = pUnit->GetPosition();
    uint8_t nDirection = DirectionByte(to.x - from.x, to.y - from.y);
    // A weapon's strike at once pushes flat along the strike with the item of the weapon's slot.
    if (IsInstantWeaponStrike())
        return ApplyHitImpulse(mesh, nDirection, 0, ItemImpact(SourceAttacker(pSource), GetInstantStrikeSlot()));
    int8_t nPitch = 0;
    const int nStrength = block.m_nPushStrength;
    if (bUseSourceDirection) {
        // The missile's own heading replaces the line from its position to the unit.
        nDirection = pSource->GetYaw();
        nPitch = static_cast<int8_t>(pSource->GetDirection()[1]);
        if (pSource->GetFlags() & MISSILE_STATE_FROM_TRAP) {
            // A trap's missile pushes only when it goes straight up; otherwise the false result
            // sends BuildUnitRagDoll on to the force set.
            if (!(pSource->GetFlags() & MISSILE_STATE_STRAIGHT_UP))
                return false;
            nPitch = PITCH_STRAIGHT_UP;
        }
    } else {
        const int32_t nDistance = ApproximateDistance(to.x - from.x, to.y - from.y);
        nPitch = nDistance > 0 ? static_cast<int8_t>(DirectionByte(to.z - from.z, nDistance)) : 0;
    }
    return ApplyHitImpulse(mesh, nDirection, nPitch, nStrength);
}

void ReleaseUnitRagDoll(SCharacterMesh& mesh)
{
    if (!mesh.ragDoll)
        return;
    // The models must let go of the doll before EndUnitRagDoll deletes it, or they would keep a
    // pointer to freed memory.
    for (int nPart : CHARACTER_BODY_PARTS) {
        if (c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart))
            pModel->AttachRagDoll(nullptr);
    }
    EndUnitRagDoll(mesh);
    CUnit* pUnit = UnitOf(mesh);
    // Without a unit the doll is still freed, but there is no look to restore.
    if (!pUnit)
        return;
    if (const uint32_t nSet = GetUnitAnimationSet(*pUnit)) {
        mesh.TakeOverPendingAnimation();
        mesh.animationSet = nSet;
    }
    mesh.MarkPartAnimation(-1);
    mesh.AttachParts(-1, false);
    mesh.AssignEntityOwner();
    mesh.ApplyPartColours(-1);
    mesh.MarkFaceModel(-1);
    pUnit->RefreshLook(1, 0);
}

// Does not detach the part models, so a caller that goes on using them must do that first, as
// ReleaseUnitRagDoll does. A second call finds a null pointer and does nothing.
void EndUnitRagDoll(SCharacterMesh& mesh)
{
    if (!mesh.ragDoll)
        return;
    // A frozen permanent doll (age 0) was counted out when its physics stopped.
    if (mesh.ragDollFrame != 0)
        --RagDollState().nLive;
    delete mesh.ragDoll;
    mesh.ragDoll = nullptr;
}

void ActivateUnitRagDoll(SCharacterMesh& mesh)
{
    if (mesh.ragDoll)
        mesh.ragDoll->SetPhysicsPhase(1);
}

// The doll object stays on the mesh. The caller must also see that mesh.ragDollFrame is 0
// afterwards, or EndUnitRagDoll would count the same doll out twice.
void FreezeUnitRagDoll(SCharacterMesh& mesh)
{
    if (!mesh.ragDoll)
        return;
    // The last pose comes from the hips body, so it has to be taken before the physics world is
    // deleted.
    PoseUnitRagDoll(mesh);
    mesh.ragDoll->DeleteRAGWorld();
    --RagDollState().nLive;
}

void StepUnitRagDollWorld(SCharacterMesh& mesh)
{
    c_RAG_DOLL* pDoll = mesh.ragDoll;
    // A doll still short of its activation, or one without a world, is not stepped.
    if (!pDoll || !pDoll->IsInPhysicsPhase() || !pDoll->GetWorld())
        return;
    RagDollStartPhysics(*pDoll);
    CPhysicsLockScope lock(pDoll->GetWorld());
    pDoll->GetWorld()->Step();
}

void PoseUnitRagDoll(SCharacterMesh& mesh)
{
    c_RAG_DOLL* pDoll = mesh.ragDoll;
    c_MATRIX mHips;
    if (!pDoll || !pDoll->IsInPhysicsPhase() || !RagDollGetBodyMatrix(*pDoll, HIPS_LOCATOR, mHips))
        return;
    // The body moves with the hips body: from where the hips were placed to where they are now.
    c_MATRIX mStartInverse = mesh.ragDollHipsStart;
    // The inversion works in place, hence the copy: the stored start matrix is needed again next
    // frame.
    InvertMatrix4x4(mStartInverse);
    // Without rotation this adds the hips' movement to the body's start: body at 100, hips placed
    // at 102 and now at 110 give 100 - 102 + 110 = 108. Unmoved hips give back the start matrix.
    const c_MATRIX mPose = MatrixThen(MatrixThen(mesh.ragDollBodyStart, mStartInverse), mHips);
    for (int nPart : CHARACTER_BODY_PARTS) {
        if (c_ENTITY_MODEL* pModel = mesh.GetPartModel(nPart))
            pModel->m_mWorld = mPose;
    }
}

void GetHipsPosition(SCharacterMesh& mesh, int32_t (&out)[3])
{
    const CSPoint3D* pOwn = mesh.owner ? &mesh.owner->GetPosition() : nullptr;
    c_ENTITY_MODEL* pMain = mesh.GetPartModel(CHARACTER_MAIN_PART);
    if (pMain && mesh.owner && !mesh.owner->HasFlag(OBJECT_FLAG_ALIVE)) {
        const int nLocator = pMain->FindLocator(HIPS_LOCATOR);
        // A model without a "Hips" locator has no hips to report: the owner's position stands in (the
        // first locator is some other node).
        if (nLocator >= 0 && nLocator < pMain->GetLocatorCount()) {
            float afPosition[3] = {};
            GetModelLocatorPosition(*pMain, nLocator, false, afPosition);
            // The cast cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12.
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<int32_t>(afPosition[i]);
            return;
        }
    }
    out[0] = pOwn ? pOwn->x : 0;
    out[1] = pOwn ? pOwn->y : 0;
    out[2] = pOwn ? pOwn->z : 0;
}

// All meshes write the same point, so the last store wins; a mesh without a doll leaves the
// earlier point standing.
void StoreRagDollHipsPoint(SCharacterMesh& mesh)
{
    if (mesh.ragDoll)
        GetHipsPosition(mesh, RagDollState().anHipsPoint);
}

// Refers to the shared state itself, so a held reference changes with the next store. The point is
// zero until the first one.
const int32_t (&GetRagDollHipsPoint())[3]
{
    return RagDollState().anHipsPoint;
}
