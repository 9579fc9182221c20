// What a weapon does when it is used: the missile it fires from the owner's hand, the sounds and hit
// effects of a struck material, the glow of its model, and the sound entries of equipment.
#include <algorithm>
#include <cstdlib>

#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ParamsSimpleArray.h"
#include "gamecore/Session/Session.h"

namespace {

// The special template a nocked missile's model is bound to, and how long the model lasts at most.
constexpr int SPECIAL_UPDATE_NOCKED_MISSILE = 2;
constexpr int16_t NOCKED_MODEL_LIFETIME = 3600;
// A draw in percent, and its half where the bow's model goes over to the second half of its bend.
constexpr int DRAW_FULL = 100;
constexpr int DRAW_HALF = 50;
// Sound entries of a weapon: the swing (or the draw of a bow), the release and strike, then one per
// struck material from entry 3 on.
constexpr int WEAPON_SOUND_SWING = 1;
constexpr int WEAPON_SOUND_STRIKE = 2;
constexpr int WEAPON_SOUND_MATERIAL_BASE = 2;
// Weapon params: hit effects by struck material, and by the block's enchantment index.
constexpr int PARAMS_WORD_WEAPON_HIT_EFFECTS = 64;
constexpr int PARAMS_WORD_WEAPON_ENCHANT_EFFECTS = 65;
// The material bits of a unit's flags.
constexpr uint32_t UNIT_MATERIAL_FIRST_BIT = 0x10000;
constexpr int MATERIAL_COUNT = 5;
// The mesh point of a missile that sits on the shooter's hand at the launch.
constexpr int MISSILE_MESH_POINT_MUZZLE = 4;
// Hit kind of a strike that always sounds as material 7, and the material of plain flesh.
constexpr int HIT_KIND_MATERIAL_7 = 122;
constexpr int MATERIAL_KIND_7 = 7;
constexpr int MATERIAL_FLESH = 1;
// Body slot key of armour.
constexpr int EQUIPMENT_KEY_ARMOUR = 3;
// Model flag of an entity that shows an effect.
constexpr uint32_t MODEL_FLAG_EFFECT = 0x100000;

// The first material bit set among nBits (bit 0 is material 1), or MATERIAL_NONE.
int MaterialOfBits(uint32_t nBits)
{
    for (int i = 0; i < MATERIAL_COUNT; ++i) {
        if (nBits & (1u << i))
            return i + 1;
    }
    return MATERIAL_NONE;
}



// Entry nIndex of the params list at word nWord (0 when the list lacks it).
uint32_t ListEntry(const CUpdateInfo* pParams, int nWord, int nIndex)
{
    const CParamsSimpleArray<int32_t>* pList = pParams ? pParams->GetArray<int32_t>(nWord) : nullptr;
    if (!pList || nIndex < 0 || nIndex >= pList->GetCount())
        return 0;
    return static_cast<uint32_t>(pList->GetData()[nIndex]);
}

bool IsShown(const CStoreable* pObject)
{
    return pObject && pObject->GetShownCountdown() > 0;
}

// A missile of the params from the pool, bound, and shown a while when the shooter or the target is.
CRef<CMissile> NewShot(uint32_t nMissile, const CStoreable* pOwner, const CStoreable* pTarget)
{
    CRef<CMissile> missile(new CMissile());
    if (!missile)
        return missile;
    if (IsShown(pOwner) || IsShown(pTarget))
        missile->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    missile->BindParams(nMissile);
    return missile;
}

// The mesh parameters whose point 4 is a missile's muzzle: its own, or for a particle effect those of the
// model its root emitter shows.
const CGameMeshParams* MuzzleMeshParams(const CStoreable& missile)
{
    int nVariant = -1;
    SResolvedModelName resolved;
    if (!ResolveEntityMeshName(missile.GetModelName(), nVariant, resolved) || !resolved.bParticle)
        return missile.GetEntityHolder().GetMeshParams();
    const CSStringA strModel = ResolveModelOfEffect(missile.GetModelName(), -1, true);
    if (strModel.IsEmpty() || !ResolveEntityMeshName(strModel.GetText(), nVariant, resolved))
        return nullptr;
    return &GetMeshParamsStore().GetMeshParamsByName(resolved.strMeshParamsName);
}

} // namespace

// ---- equipment sounds ----

void CEquipment::TriggerSoundSlot(int nSlot)
{
    if (!HasSoundSlot(nSlot))
        return;
    if (m_pOwner)
        m_pOwner->TouchLinkChain();
    RequestSound(nSlot);
}

void CEquipment::StopSoundSlot(int nSlot)
{
    m_soundPack.StopSlot(nSlot);
}

// ---- the item's animation ----

void CEquipment::StartAnimationPair()
{
    const CParamsSimpleArray<int32_t>* pList =
        GetParams() ? GetParams()->GetArray<int32_t>(PARAMS_WORD_EQUIPMENT_ANIMATION) : nullptr;
    if (pList && pList->GetCount() >= 2)
        SetAnimState(pList->GetData()[0], pList->GetData()[1], 0);
}

void CEquipment::SetDrawProgress(int nPercent, int nStart, int nEnd)
{
    if (nPercent < 0 || nStart >= nEnd) {
        StepAnimFrame();
        return;
    }
    nPercent = std::min(nPercent, DRAW_FULL);
    SetAnimFrame(nStart + (nEnd - nStart) * nPercent / DRAW_FULL);
    // The model bends through the first half of the range, then the second, as the draw grows.
    const int nFrom = std::abs(GetAnimFrom());
    const int nMiddle = (nStart + nEnd) / 2;
    if (nPercent >= DRAW_HALF)
        SetEntityFrameBlend(nFrom + nMiddle, nFrom + nEnd, nPercent - DRAW_HALF, DRAW_HALF);
    else
        SetEntityFrameBlend(nFrom + nStart, nFrom + nMiddle, nPercent, DRAW_HALF);
}

void CEquipment::ResetAnimation()
{
    SetAnimState(0, 0, 0);
    StopSoundSlot(WEAPON_SOUND_SWING);
}

// ---- shots ----

int GetStruckMaterial(const CStoreable& target, int nHitKind)
{
    if (nHitKind == HIT_KIND_MATERIAL_7)
        return MATERIAL_KIND_7;
    const unsigned nClass = target.GetClassId();
    if (IsUnitObject(&target)) {
        if (const CEquipment* pArmour = static_cast<const CUnit&>(target).GetEquipmentByKey(EQUIPMENT_KEY_ARMOUR))
            return MaterialOfBits(pArmour->GetParamsWord(PARAMS_WORD_HIT_MATERIAL) & 0xFF);
    }
    if (IsClassIdOf(nClass, CLASS_ID_UNIT_BASE)) {
        const int nMaterial = MaterialOfBits(target.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) / UNIT_MATERIAL_FIRST_BIT);
        return nMaterial == MATERIAL_NONE ? MATERIAL_FLESH : nMaterial;
    }
    if (IsClassIdOf(nClass, CLASS_ID_SIMPLE_PASSIVE))
        return MaterialOfBits(target.GetParamsWord(PARAMS_WORD_HIT_MATERIAL) & 0xFF);
    return MATERIAL_NONE;
}

CSPoint3D CWeapon::GetLaunchPoint(const CUnit& owner, const CStoreable& missile) const
{
    CSPoint3D start = owner.GetPosition();
    const CUnitAnimSlotPosParams* pTable = FindUnitAnimSlotTable(owner);
    const bool bHand0 = GetSlot() == 0 && !(GetParamsWord(PARAMS_WORD_WEAPON_FLAGS) & WEAPON_FLAG_LAUNCH_SLOT0);
    const int16_t nFrame = owner.HasFlag(UNIT_FLAG_ANIM_PENDING) ? 0 : static_cast<int16_t>(owner.GetAnimFrame());
    int32_t anSlot[3] = {};
    if (!pTable || !FindAnimSlotPos(*pTable, anSlot, bHand0 ? 1 : 0, static_cast<uint8_t>(owner.GetAnimIndex()), nFrame)) {
        start.z += owner.GetMeshHeight() / 2;
        return start;
    }
    // The missile's muzzle (its mesh point 4) comes to lie on the hand's point.
    int32_t anMuzzle[3] = {};
    if (const CGameMeshParams* pMesh = MuzzleMeshParams(missile))
        GetSlotPosition(*pMesh, MISSILE_MESH_POINT_MUZZLE, 0, anMuzzle);
    int32_t x = anSlot[0] - anMuzzle[0], y = anSlot[1] - anMuzzle[1];
    RotateByDirection(owner.GetYaw(), x, y);
    return {start.x + x, start.y + y, start.z + anSlot[2] - anMuzzle[2]};
}

CRef<CMissile> CWeapon::LaunchMissile(CStoreable* pTarget, const uint8_t (&anDir)[3], bool bStraight, bool bExtra,
                                      uint8_t nAttackType)
{
    const uint32_t nMissile = GetShotParamsId();
    CUnit* pOwner = GetOwnerUnit();
    CWorld* pLevel = pOwner ? pOwner->GetLevel() : nullptr;
    if (!nMissile || !pLevel)
        return CRef<CMissile>();
    CRef<CMissile> missile = NewShot(nMissile, pOwner, pTarget);
    if (!missile)
        return missile;
    CSPoint3D start = GetLaunchPoint(*pOwner, *missile);
    start.x = std::clamp(start.x, 0, pLevel->GetWidth() * LEVEL_SQUARE_SIZE - 1);
    start.y = std::clamp(start.y, 0, pLevel->GetHeight() * LEVEL_SQUARE_SIZE - 1);
    missile->LaunchFromWeapon(nMissile, pOwner, this, static_cast<int>(GetParamsWord(PARAMS_WORD_WEAPON_MAX_SHOT)),
                              pTarget, start, anDir, bStraight, bExtra, nAttackType);
    StopSoundSlot(WEAPON_SOUND_SWING);
    TriggerSoundSlot(WEAPON_SOUND_STRIKE);
    if (!missile->GetLevel() || !missile->HasFlag(OBJECT_FLAG_LINKED))
        missile.Release();
    return missile;
}

void CWeapon::NockMissile()
{
    const uint32_t nMissile = GetShotParamsId();
    const uint32_t nHolder = GetSpecialUpdateParams(SPECIAL_UPDATE_NOCKED_MISSILE);
    CUnit* pOwner = GetOwnerUnit();
    const CUpdateInfo* pInfo = nMissile ? GetUpdateInfo(nMissile) : nullptr;
    // A missile drawn as a particle effect is nocked as the model of the effect's root emitter.
    const CSStringA strModel = ResolveModelOfEffect(pInfo ? pInfo->GetString(PARAMS_WORD_MODEL_NAME) : nullptr, -1, true);
    if (!nHolder || !pOwner || strModel.IsEmpty())
        return;
    CRef<CDynamic> model(new CDynamic);
    model->SetModelName(strModel.GetText());
    model->BindParams(nHolder);
    if (IsShown(pOwner))
        model->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    model->SetLifeTime(NOCKED_MODEL_LIFETIME);
    model->SetSource(pOwner, GetSlot() != 0 ? 1 : 0, 1);
    pOwner->AddItem(model.Get());
    model->SetFlags(model->GetFlags() | DYNAMIC_FLAG_FROM_WEAPON);
}

// ---- strikes and hit effects ----

void CWeapon::OnStrike(CStoreable* pTarget, int nHitKind, const CSPoint3D& at, bool bNoMissile)
{
    if (!pTarget)
        return;
    if (!bNoMissile)
        StrikeWithMissile(pTarget);
    const int nMaterial = GetStruckMaterial(*pTarget, nHitKind);
    if (nMaterial != MATERIAL_NONE) {
        TriggerSoundSlot(nMaterial + WEAPON_SOUND_MATERIAL_BASE);
        TriggerSoundSlot(WEAPON_SOUND_STRIKE);
    }
    SpawnHitEffects(nMaterial, true, true, at, pTarget);
    if (nMaterial == MATERIAL_FLESH)
        ShowHitGlow();
}

void CWeapon::StrikeWithMissile(CStoreable* pTarget)
{
    CUnit* pOwner = GetOwnerUnit();
    const uint32_t nMissile = pOwner ? GetShotParamsId() : 0;
    if (CRef<CMissile> missile = nMissile ? NewShot(nMissile, pOwner, pTarget) : CRef<CMissile>())
        missile->LaunchFromWeapon(nMissile, pOwner, this, static_cast<int>(GetParamsWord(PARAMS_WORD_WEAPON_MAX_SHOT)),
                                  pTarget, pOwner->GetPosition(), pOwner->GetDirection(), true, false, 0);
}

void CWeapon::SpawnHitEffects(int nMaterial, bool bEnchantment, bool bAtPlace, const CSPoint3D& at,
                              CStoreable* pTarget)
{
    CUnit* pOwner = GetOwnerUnit();
    CWorld* pLevel = pOwner ? pOwner->GetLevel() : nullptr;
    if (!pLevel || nMaterial < 0)
        return;
    const bool bShown = IsShown(pOwner) || IsShown(pOwner->GetLinkedUnit());
    auto spawn = [&](uint32_t nId) {
        CRef<CDynamic> effect = MakeOwnerEffect(nId, bShown);
        if (!effect)
            return;
        if (bAtPlace) {
            const CSPoint3D& to = pTarget ? pTarget->GetPosition() : pOwner->GetPosition();
            const uint8_t anDir[3] = {GetAngleFromTo(to.x, to.y, at.x, at.y), 0, 0};
            effect->PlaceInLevel(pLevel, at, anDir, 0, 0, 0);
            // A dead unit hosts no effect once its body is left to the corpse code.
            const bool bAlive = pTarget && pTarget->IsAlive(nullptr, 0);
            if (pTarget && (bAlive || !IsUnitObject(pTarget)))
                effect->SetHost(pTarget, false, true, !bAlive);
        } else {
            CarryOnOwner(*effect, static_cast<uint8_t>(GetSlot() + 1));
        }
        effect->SetFlags(effect->GetFlags() | DYNAMIC_FLAG_FROM_WEAPON);
    };
    spawn(ListEntry(GetParams(), PARAMS_WORD_WEAPON_HIT_EFFECTS, nMaterial));
    if (bEnchantment)
        spawn(ListEntry(GetParams(), PARAMS_WORD_WEAPON_ENCHANT_EFFECTS,
                        GetBlock().GetShort(EQUIPMENT_BLOCK_ENCHANTMENT)));
}

CRef<CDynamic> CWeapon::MakeOwnerEffect(uint32_t nParamsId, bool bSeen) const
{
    // Effects nobody can see are skipped, unless they strike on their own (missile params).
    CRef<CDynamic> effect;
    if (!nParamsId || !(bSeen || IsMissileParamsId(nParamsId)))
        return effect;
    effect.Attach(new CDynamic);
    effect->BindParams(nParamsId);
    if (IsShown(GetOwnerUnit()))
        effect->SetShownCountdown(static_cast<uint8_t>(GetSession().m_nGameRate));
    return effect;
}

void CWeapon::CarryOnOwner(CDynamic& effect, uint8_t nAttachPoint) const
{
    CUnit* pOwner = GetOwnerUnit();
    effect.SetSource(pOwner, nAttachPoint, 0);
    pOwner->AddItem(&effect);
}

void CWeapon::LeaveBrokenRemains()
{
    if (CRef<CDynamic> remains = MakeOwnerEffect(m_nBrokenParams, IsShown(GetOwnerUnit())))
        CarryOnOwner(*remains, 0);
}

// ---- glow ----

void CWeapon::ShowModelEffect(int32_t nEffect)
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity || pEntity->GetType() != ENTITY_MODEL)
        return;
    auto* pModel = static_cast<c_ENTITY_MODEL*>(pEntity);
    if (nEffect) {
        pModel->m_nFlags |= MODEL_FLAG_EFFECT;
        pModel->m_nEffectId = nEffect;
    } else {
        pModel->m_nFlags &= ~MODEL_FLAG_EFFECT;
        pModel->m_nEffectId = -1;
    }
}

void CWeapon::RefreshLook(int a, int b)
{
    CEquipment::RefreshLook(a, b);
    UpdateGlow();
}

void CWeapon::UpdateGlow()
{
    const int32_t nIdle = GetBlock().GetInt(EQUIPMENT_BLOCK_IDLE_GLOW);
    if (!HasFlag(WEAPON_OBJECT_FLAG_GLOW_SHOWN)) {
        if (!(GetParamsWord(PARAMS_WORD_WEAPON_FLAGS) & WEAPON_FLAG_GLOW) ||
            (nIdle == 0 && GetBlock().GetInt(EQUIPMENT_BLOCK_HIT_GLOW) == 0))
            return;
        m_nFlags |= WEAPON_OBJECT_FLAG_GLOW_SHOWN;
    }
    ShowModelEffect(nIdle);
}

void CWeapon::StartTrail()
{
    if (ResumeTrail())
        ++GetCombatCounts().m_nTrailsLit;
}

bool CWeapon::ResumeTrail()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity || pEntity->GetType() != ENTITY_MODEL || !(GetParamsWord(PARAMS_WORD_WEAPON_FLAGS) & WEAPON_FLAG_TRAIL) ||
        (pEntity->m_nFlags & ENTITY_TRAILS_ON))
        return false;
    pEntity->m_nFlags |= ENTITY_TRAILS_ON;
    return true;
}

void CWeapon::StopTrail()
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    if (!pEntity || pEntity->GetType() != ENTITY_MODEL || !(pEntity->m_nFlags & ENTITY_TRAILS_ON))
        return;
    pEntity->m_nFlags &= ~ENTITY_TRAILS_ON;
    static_cast<c_ENTITY_MODEL*>(pEntity)->ResetTrails();
}

void CWeapon::GlowOff()
{
    m_nFlags &= ~WEAPON_OBJECT_FLAG_GLOW_SHOWN;
    ShowModelEffect(0);
}

void CWeapon::ShowHitGlow()
{
    if (HasFlag(WEAPON_OBJECT_FLAG_GLOW_SHOWN))
        ShowModelEffect(GetBlock().GetInt(EQUIPMENT_BLOCK_HIT_GLOW));
}
