// What a unit shows of itself: which weapons and equipment slots its character mesh wears, where its
// look stands, and its lean: two values that tilt its look (weighted blend animations of the character
// mesh), set by scripts and, when asked, decaying each turn.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroPhysics.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"

namespace {

constexpr float WORLD_TO_ENGINE_UNITS = 0.15625f;

constexpr int AMMUNITION_SLOT = 7;
constexpr int FIRST_HIDDEN_SLOT = 9;
constexpr int LAST_HIDDEN_SLOT = 12;
// Action states whose lean is the aim's and is not set from outside.
constexpr int8_t AIM_STATES[3] = {16, 18, 19};
// The saddle's walk, trot and gallop tilt the rider forward; they and the backing tilt it sideways.
constexpr int ANIM_SADDLE_WALK = 87;
constexpr int ANIM_SADDLE_GALLOP = 89;
constexpr int ANIM_SADDLE_BACKING = 93;
// Special updates whose first word is a blend animation of the look: the side tilt and its mirror, the
// forward tilt, the mount's pitch under the rider, the aim off the facing and the attack's aim, and the
// two lean values scripts set.
constexpr int SPECIAL_TILT_SIDE = 15;
constexpr int SPECIAL_TILT_SIDE_MIRRORED = 16;
constexpr int SPECIAL_TILT_FORWARD = 17;
constexpr int SPECIAL_MOUNT_PITCH = 18;
constexpr int SPECIAL_AIM = 19;
constexpr int SPECIAL_ATTACK_AIM = 20;
constexpr int SPECIAL_LEAN_A = 21;
constexpr int SPECIAL_LEAN_B = 22;
// The attack's aim shows at most this far each way.
constexpr int ATTACK_AIM_LIMIT = 32;
// The step by which a decaying lean returns to 0 each turn.
constexpr int LEAN_DECAY_STEP = 2;

int8_t DecayToward0(int8_t nValue)
{
    if (std::abs(nValue) <= LEAN_DECAY_STEP)
        return 0;
    return static_cast<int8_t>(nValue > 0 ? nValue - LEAN_DECAY_STEP : nValue + LEAN_DECAY_STEP);
}

bool IsSaddleTiltAnimation(int nAnim, bool bBacking)
{
    return (nAnim >= ANIM_SADDLE_WALK && nAnim <= ANIM_SADDLE_GALLOP) || (bBacking && nAnim == ANIM_SADDLE_BACKING);
}

// Puts the special update's animation with the weight into the first free pair; nothing when all three
// are taken.
void AddBlendPair(SLeanBlend& blend, int nSpecial, int nWeight)
{
    for (int i = 0; i < 3; ++i) {
        if (blend.anAnim[i] != 0)
            continue;
        blend.anAnim[i] = static_cast<int32_t>(GetSpecialUpdateParams(nSpecial));
        blend.anWeight[i] = static_cast<int16_t>(nWeight);
        return;
    }
}

// A direction or aim value in 1/256 turns as a blend weight in thousandths.
int AngleWeight(int nValue)
{
    return nValue * 1000 / 256;
}

void SwapIfAfter(SLeanBlend& blend, int i, int j)
{
    if (blend.anAnim[i] == 0 || blend.anAnim[j] == 0 || blend.anAnim[i] <= blend.anAnim[j])
        return;
    std::swap(blend.anAnim[i], blend.anAnim[j]);
    std::swap(blend.anWeight[i], blend.anWeight[j]);
}

} // namespace

bool CUnit::IsWeaponInHand(int nHand) const
{
    if ((nHand != 0 && nHand != 1) || !(m_nUnitFlags & UNIT_WEAPONS_DRAWN) || !GetWeaponByKey(nHand))
        return false;
    // While a draw, a sheathe or a change on the move plays, its markers move the weapons one by one.
    const bool bMarker = m_nMarkerIndex >= 0 && m_nMarkerIndex < static_cast<int>(m_arrMarkerFrames.size());
    switch (GetActionState()) {
    case ACTION_STATE_DRAWING: return !bMarker || (nHand == 0 && m_nMarkerIndex > 0);
    case ACTION_STATE_SHEATHING: return bMarker && CountMarkersBefore(false) <= nHand;
    case ACTION_STATE_READINESS_ON_MOVE: {
        if (!IsReadinessOverlay(GetAnimIndex()) || !bMarker)
            return true;
        const bool bOut = CountMarkersBefore(true) > nHand;
        return GetAnimIndex() == ANIM_SHEATHE_MOUNTED ? !bOut : bOut;
    }
    default: return true;
    }
}

bool CUnit::IsEquipmentSlotShown(int nSlot) const
{
    if (nSlot >= FIRST_HIDDEN_SLOT && nSlot <= LAST_HIDDEN_SLOT)
        return false;
    if (nSlot != AMMUNITION_SLOT)
        return true;
    for (int nHand : {0, 1}) {
        const CWeapon* pWeapon = GetWeaponByKey(nHand);
        if (pWeapon && GetRecordWord(pWeapon->GetParams(), ITEM_WORD_OWN_QUIVER) == 0)
            return true;
    }
    return false;
}

void CUnit::PlayBodyAnimation(int nAnim, int nStart, int nEnd)
{
    PlayAnimation(nAnim, 0, nStart, nEnd, 0);
}

bool CUnit::IsRootMotionPlaying() const
{
    return (m_nUnitFlags & UNIT_ROOT_MOTION) && m_mesh.bodyAnimation == m_nRootMotionAnimation;
}

void CUnit::SetEntityFrame(int nFrame)
{
    m_mesh.SyncPartsAnimation(float(nFrame), IsRootMotionPlaying());
}

void CUnit::SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps)
{
    m_mesh.SetPartsAnimationBlend(nSteps, nFrom, nTo, nStep, IsRootMotionPlaying());
}

void CUnit::SetEntityFlag1(int bOn)
{
    m_mesh.SetPartsFlag02(bOn != 0);
}

void CUnit::SetModelFlagBit(int nBit, int bOn)
{
    switch (nBit) {
    case 17:
        m_mesh.SetPartsModelFlag20000(bOn != 0);
        break;
    case 19:
        m_mesh.SetPartsModelFlag80000(bOn != 0);
        break;
    case 21:
        m_mesh.SetPartsModelFlag200000(bOn != 0);
        break;
    default:
        break;
    }
}

void CUnit::SetEntityFlag20(int bOn)
{
    m_mesh.SetPartsFlag20(bOn != 0);
}

void CUnit::SetWalkCycleFrame(int nSteps, bool bRun)
{
    if (nSteps < 2)
        return;
    const int nAnim = GetAnimIndex();
    if (bRun ? nAnim == ANIM_CONTROLLER_RIDING_RUN : (nAnim == ANIM_RUN || nAnim == ANIM_SNEAK_WALK)) {
        ShowCurrentFrameAhead(nSteps);
        return;
    }
    const int nWalk = bRun ? ANIM_CONTROLLER_RIDING_RUN : (IsSneaking() ? ANIM_SNEAK_WALK : ANIM_RUN);
    int nFrame = 0;
    if (!GetEntryFrameAhead(nWalk, nSteps, nFrame))
        return;
    if (m_mesh.bodyAnimation != nWalk)
        m_mesh.SetBodyAnimation(static_cast<int16_t>(nWalk), false);
    SetEntityFrame(nFrame);
}

void CUnit::SetLean(bool bDecays, int8_t nA, int8_t nB)
{
    const int8_t nState = GetActionState();
    if ((bDecays && nState != ACTION_STATE_IDLE) || nState == AIM_STATES[0] || nState == AIM_STATES[1] ||
        nState == AIM_STATES[2])
        return;
    m_nLeanA = nA;
    m_nLeanB = nB;
    m_nUnitFlags = (nA || nB) ? (m_nUnitFlags | UNIT_LEAN_ACTIVE) : (m_nUnitFlags & ~UNIT_LEAN_ACTIVE);
    m_nUnitFlags = bDecays ? (m_nUnitFlags | UNIT_LEAN_DECAYS) : (m_nUnitFlags & ~UNIT_LEAN_DECAYS);
}

void CUnit::GetLean(int8_t& nA, int8_t& nB) const
{
    const bool bActive = (m_nUnitFlags & UNIT_LEAN_ACTIVE) != 0;
    nA = bActive ? m_nLeanA : 0;
    nB = bActive ? m_nLeanB : 0;
}

void CUnit::DecayLean()
{
    if (!(m_nUnitFlags & UNIT_LEAN_ACTIVE) || !(m_nUnitFlags & UNIT_LEAN_DECAYS))
        return;
    m_nLeanA = DecayToward0(m_nLeanA);
    m_nLeanB = DecayToward0(m_nLeanB);
    if (!m_nLeanA && !m_nLeanB)
        m_nUnitFlags &= ~UNIT_LEAN_ACTIVE;
}

void CUnit::UpdateMountTilt()
{
    // A mount keeps the base unit's lean from its own gaits; a unit in the saddle tilts with the saddle's
    // gaits, and any other unit's tilts fall back to upright.
    if (IsMountKind()) {
        CUnitBase::UpdateMountTilt();
        return;
    }
    const bool bRiding = GetMount() != nullptr;
    StepForwardLean(bRiding && IsSaddleTiltAnimation(GetAnimIndex(), false));
    FollowTurnWithSideLean(bRiding ? GetTurnLean() : 0, bRiding && IsSaddleTiltAnimation(GetAnimIndex(), true));
    UpdateBlendAnimations();
}

void CUnit::SendLeanBlend()
{
    if (IsMountKind())
        CUnitBase::SendLeanBlend();
    else
        UpdateBlendAnimations();
}

void CUnit::UpdateBlendAnimations()
{
    SLeanBlend blend;
    for (int16_t& nWeight : blend.anWeight)
        nWeight = 0;
    const int8_t nForward = GetLeanForward(), nSide = GetLeanSide();
    if (nForward)
        AddBlendPair(blend, SPECIAL_TILT_FORWARD, std::abs(nForward) * 10);
    if (nSide) {
        const bool bMirrored = (GetFlags() & UNIT_FLAG_LEAN_MIRROR) != 0;
        AddBlendPair(blend, (nSide <= 0) == bMirrored ? SPECIAL_TILT_SIDE_MIRRORED : SPECIAL_TILT_SIDE,
                     std::abs(nSide) * 10);
    }
    CUnitBase* pMount = GetMount();
    if (!nForward && !nSide) {
        bool bAiming = false;
        if (GetActionState() == ACTION_STATE_AIMED_SHOT && pMount) {
            if (const int8_t nAim = static_cast<int8_t>(m_nAimDirection - GetYaw())) {
                AddBlendPair(blend, SPECIAL_AIM, AngleWeight(nAim));
                bAiming = true;
            }
            if (m_cAttackAux) {
                AddBlendPair(blend, SPECIAL_ATTACK_AIM,
                             AngleWeight(std::clamp<int>(m_cAttackAux, -ATTACK_AIM_LIMIT, ATTACK_AIM_LIMIT)));
                bAiming = true;
            }
        }
        if (!bAiming && (m_nUnitFlags & UNIT_LEAN_ACTIVE)) {
            if (m_nLeanA)
                AddBlendPair(blend, SPECIAL_LEAN_A, AngleWeight(m_nLeanA));
            if (m_nLeanB)
                AddBlendPair(blend, SPECIAL_LEAN_B, AngleWeight(m_nLeanB));
        }
    }
    if (pMount && pMount->GetDirection()[1])
        AddBlendPair(blend, SPECIAL_MOUNT_PITCH, AngleWeight(static_cast<int8_t>(pMount->GetDirection()[1])));
    SwapIfAfter(blend, 0, 1);
    SwapIfAfter(blend, 1, 2);
    SwapIfAfter(blend, 0, 1);
    ShowLeanBlendIfChanged(blend);
}

void CUnit::ShowLeanBlend(const SLeanBlend& blend)
{
    // The mesh stops at the first empty table: the absent pairs of the blend (id 0) go last.
    uint32_t anTables[3] = {};
    int32_t anWeights[3] = {};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (blend.anAnim[i] <= 0)
            continue;
        anTables[n] = static_cast<uint32_t>(blend.anAnim[i]);
        anWeights[n] = blend.anWeight[i];
        ++n;
    }
    m_mesh.ApplyBoneOffsets(anTables, anWeights);
}

int CUnit::GetDrawHeight() const
{
    const CGameMeshParams* pParams = m_entity.GetMeshParams();
    const int nMeshHeight = pParams ? pParams->heightOffset : 0;
    // A rag doll lies where physics laid it: the base height only (a hero's stands on its feet).
    if (m_mesh.ragDoll)
        return IsClassIdOf(GetClassId(), CLASS_ID_HERO) ? GetHeightOffset() : nMeshHeight;
    if (HasFlag(UNIT_FLAG_REACTION_ANIM)) {
        const int nFrames = GetAnimFrames();
        return nFrames > 0 ? nMeshHeight * (nFrames - GetAnimFrame()) / nFrames : 0;
    }
    return HasFlag(OBJECT_FLAG_ALIVE) ? nMeshHeight : 0;
}

void CUnit::GetLookPlacement(c_VECTOR& position, float (&afAngles)[3]) const
{
    CSPoint3D point = GetPosition();
    float afDir[3];
    GetDrawPlacement(point, afDir);
    // The local hero walked by its physics is drawn between its places of the last two ticks.
    if (IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        if (const CLocalHeroCtrl* pCtrl = static_cast<const CHero&>(*this).GetLocalHeroCtrl())
            GetHeroDrawPosition(pCtrl->Physics(), point);
    point.z += GetDrawHeight();
    const int arrPoint[3] = {point.x, point.y, point.z};
    position = WorldToEngine(arrPoint);
    position.w = 0.0f;
    if (IsRootMotionPlaying() && (m_ptRootMotionOffset[0] || m_ptRootMotionOffset[1])) {
        int32_t x = m_ptRootMotionOffset[0], y = m_ptRootMotionOffset[1];
        RotateByDirection(GetYaw(), x, y);
        position.x += float(x) * WORLD_TO_ENGINE_UNITS;
        position.y += float(y) * WORLD_TO_ENGINE_UNITS;
    }
    for (int i = 0; i < 3; ++i)
        afAngles[i] = afDir[i] * float(M_PI) / 128.0f;
}
