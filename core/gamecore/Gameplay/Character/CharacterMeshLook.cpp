// The character mesh as one animated, coloured figure: its animation indices and which parts they mark
// changed, playback over the body parts, colours from the look, effects, display flags and the rag
// doll's age.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr uint32_t HEAD_PARTS_MASK = (1u << 0) | (1u << 2);
constexpr uint32_t BODY_PARTS_MASK = 0xF8;
constexpr uint32_t MODEL_ANIMATION_CHANGED = ENTITY_LOCATORS_STALE;

bool IsBodyPart(int nPart)
{
    return nPart >= 3 && nPart <= 7;
}

// The file name of an animation index, or null.
const char* AnimationName(uint32_t nSet, int nIndex)
{
    const CUpdateInfo* pSet = nSet ? GetUpdateInfo(nSet) : nullptr;
    const CParamsSimpleArray<CSStringA>* pNames = GetRecordNames(pSet, 0);
    if (!pNames || nIndex < 0 || nIndex >= pNames->GetCount() || (*pNames)[nIndex].IsEmpty())
        return nullptr;
    return (*pNames)[nIndex].GetText();
}

uint32_t ListPick(const CParamsSimpleArray<uint32_t>* pList, int nPick, bool bChosen)
{
    if (!pList || pList->GetCount() == 0)
        return OPAQUE_WHITE;
    const int nEntry = bChosen ? ClampChoice(nPick, pList->GetCount()) : nPick % pList->GetCount();
    return (*pList)[nEntry];
}

void SetFlag(c_ENTITY& entity, uint32_t nFlag, bool bOn)
{
    entity.m_nFlags = bOn ? entity.m_nFlags | nFlag : entity.m_nFlags & ~nFlag;
}

// A part whose looping changes must pose its animation anew.
void SetLooping(c_ENTITY& entity, bool bLoop)
{
    if (bLoop != ((entity.m_nFlags & ENTITY_LOOP) != 0))
        entity.m_nFlags |= MODEL_ANIMATION_CHANGED;
    SetFlag(entity, ENTITY_LOOP, bLoop);
}

} // namespace

// ---- animation ----

int SCharacterMesh::HasAnimation(int nIndex) const
{
    const char* szName = AnimationName(animationSet, nIndex);
    if (!szName)
        return 0;
    const CSStringA strPath = CSStringA("Models\\") + szName;
    return CFileManager::GetFileTime(strPath.GetText()) != 0 ? 1 : 0;
}

int SCharacterMesh::AnimationsDiffer(int nA, int nB) const
{
    if (!animationSet || nA == nB)
        return 0;
    const int bA = HasAnimation(nA), bB = HasAnimation(nB);
    if (bA != bB)
        return 1;
    if (!bA)
        return 0;
    return CSStringA(AnimationName(animationSet, nA)).CompareNoCase(AnimationName(animationSet, nB)) != 0 ? 1 : 0;
}

bool SCharacterMesh::GetBoneHeight(const char* szBone, int nAnimation, int nFrame, int32_t& nHeight) const
{
    if (!(flags & CHARACTER_BUILT) || !HasAnimation(nAnimation))
        return false;
    c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation(AnimationName(animationSet, nAnimation));
    if (!pTree)
        return false;
    WaitAnimationReady(*pTree);
    EvaluateAnimationTree(*pTree, float(pTree->GetFirstFrame() + nFrame), 0);
    const c_ANIMATION_NODE* pNode = pTree->GetRoot() ? pTree->GetRoot()->FindByName(szBone) : nullptr;
    if (pNode) {
        // The tree's axes are the model file's; the height is the world's up axis after the base turn.
        const c_MATRIX mWorld = MatrixThen(pNode->GetModel(), GetEntityAxisMatrix());
        nHeight = static_cast<int32_t>(std::lround(mWorld.m[3][2] * WORLD_PER_ENGINE));
    }
    pTree->Release();
    return pNode != nullptr;
}

void SCharacterMesh::SetBodyAnimation(int nIndex, bool bQueue)
{
    const int nOld = bodyAnimation;
    if (bQueue) {
        if (pendingAnimation >= 0)
            bodyAnimation = pendingAnimation;
        pendingAnimation = static_cast<int16_t>(nIndex == bodyAnimation ? -1 : nIndex);
    } else {
        pendingAnimation = -1;
        bodyAnimation = static_cast<int16_t>(nIndex);
    }
    if ((flags & CHARACTER_BUILT) && !ragDoll && AnimationsDiffer(nOld, bodyAnimation))
        MarkBodyAnimationChanged();
}

void SCharacterMesh::SetHeadAnimation(int nIndex)
{
    const int nOld = headAnimation;
    headAnimation = static_cast<int16_t>(nIndex);
    if (!(flags & CHARACTER_BUILT) || ragDoll || (nOld < 0 && nIndex < 0))
        return;
    const bool bChange = (nOld < 0) != (nIndex < 0) ? HasAnimation(nOld < 0 ? nIndex : nOld) != 0
                                                    : AnimationsDiffer(nOld, nIndex) != 0;
    if (!bChange)
        return;
    if (parts[2].GetModel() && HasAnimation(headAnimation))
        changedParts |= 1u << 2;
    MarkPartAnimation(0);
}

void SCharacterMesh::MarkPartAnimation(int nPart)
{
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if ((nPart >= 0 && i != nPart) || !parts[i].GetModel())
            continue;
        if ((i == 0 || i == 2) && headAnimation >= 0 && HasAnimation(headAnimation))
            changedParts |= 1u << i;
        else if (IsBodyPart(i) && HasAnimation(bodyAnimation))
            changedParts |= 1u << i;
    }
}

void SCharacterMesh::MarkBodyAnimationChanged()
{
    for (int nPart : CHARACTER_BODY_PARTS)
        MarkPartAnimation(nPart);
}

bool SCharacterMesh::TakeOverPendingAnimation()
{
    if (pendingAnimation < 0)
        return false;
    bodyAnimation = pendingAnimation;
    pendingAnimation = -1;
    return true;
}

void SCharacterMesh::SyncPartsAnimation(float fTime, bool bLoop)
{
    const bool bTakenOver = TakeOverPendingAnimation();
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    if (bTakenOver)
        MarkBodyAnimationChanged();
    for (int nPart : CHARACTER_BODY_PARTS) {
        c_ENTITY* pEntity = parts[nPart].GetUsableEntity();
        if (!pEntity)
            continue;
        SetLooping(*pEntity, bLoop);
        pEntity->m_fAnimTime = fTime;
    }
    if (mainPart >= 0)
        if (c_ENTITY* pEntity = parts[mainPart].GetUsableEntity())
            pEntity->m_fAnimTime = fTime;
}

void SCharacterMesh::SetPartsAnimationBlend(int nSteps, int nFrameA, int nFrameB, int nStep, bool bLoop)
{
    const bool bTakenOver = nStep == nSteps && TakeOverPendingAnimation();
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    if (bTakenOver)
        MarkBodyAnimationChanged();
    if (HasAnimation(pendingAnimation))
        changedParts |= CHARACTER_SECONDARY_CHANGED;
    else
        changedParts &= ~CHARACTER_SECONDARY_CHANGED;
    const float fWeight = float(nStep) / float(std::max(nSteps, 1));
    auto blend = [&](c_ENTITY& entity) {
        entity.m_nFlags |= ENTITY_BLEND_MODE | MODEL_ANIMATION_CHANGED;
        entity.m_fAnimTime = float(nFrameA);
        entity.m_fBlendTime = float(nFrameB);
        entity.m_fBlendWeight = fWeight;
    };
    for (int nPart : CHARACTER_BODY_PARTS) {
        c_ENTITY* pEntity = parts[nPart].GetUsableEntity();
        if (!pEntity)
            continue;
        SetLooping(*pEntity, bLoop);
        blend(*pEntity);
    }
    if (mainPart >= 0)
        if (c_ENTITY* pEntity = parts[mainPart].GetUsableEntity())
            blend(*pEntity);
}

void SCharacterMesh::AssignEntityOwner()
{
    c_ENTITYOWNER* pOwner = owner;
    int nReporter = -1;
    for (int i = 0; i < CHARACTER_PART_COUNT && nReporter < 0; ++i) {
        if (partStates[i] == PART_OWN_MODEL && parts[i].GetUsableEntity())
            nReporter = i;
    }
    for (int i = 0; i < CHARACTER_PART_COUNT && nReporter < 0; ++i) {
        if (parts[i].GetUsableEntity())
            nReporter = i;
    }
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        c_ENTITY* pEntity = parts[i].GetUsableEntity();
        if (!pEntity)
            continue;
        if (i == nReporter)
            pEntity->m_pOwner = pOwner;
        else if (partStates[i] == PART_OWN_MODEL || pEntity->GetType() == ENTITY_MODEL)
            pEntity->m_pOwner = nullptr;
    }
}

void SCharacterMesh::MarkFaceModel(int nPart)
{
    if (nPart != -1 && nPart != 0)
        return;
    if (c_ENTITY_MODEL* pModel = parts[0].GetModel())
        pModel->m_nLodMask = 1;
}

// ---- colours ----

void SCharacterMesh::SetPartColour(int nPart, int nSlot, uint32_t nArgb)
{
    c_ENTITY_MODEL* pModel = GetPartModel(nPart);
    if (pModel && nSlot >= 0 && nSlot < 4)
        pModel->m_anColours[nSlot] = nArgb;
}

void SCharacterMesh::ApplyLookColours(int nPart, const CUpdateInfo* pLook, const int32_t* pChoices, bool bEquipmentMode)
{
    int anPicks[LOOK_COLOUR_LIST_COUNT] = {};
    if (pChoices) {
        std::copy(pChoices, pChoices + LOOK_COLOUR_LIST_COUNT, anPicks);
    } else {
        // Always six draws, whatever the part, so every part of a figure picks from the same numbers.
        uint32_t nState = seed;
        for (int& nPick : anPicks)
            nPick = StepRandomState(nState);
    }
    auto pick = [&](int nList) {
        return ListPick(GetRecordColours(pLook, LOOK_WORD_COLOUR_LISTS + nList), anPicks[nList], pChoices != nullptr);
    };
    if (nPart == 0) {
        if (!bEquipmentMode) {
            SetPartColour(0, 2, pick(3));
            SetPartColour(0, 1, pick(1));
            SetPartColour(0, 0, pick(2));
        }
        SetPartColour(0, 3, pick(0));
    } else if (nPart == 1 || nPart == 2) {
        if (bEquipmentMode)
            return;
        SetPartColour(nPart, 0, pick(4));
        for (int nSlot = 1; nSlot < 4; ++nSlot)
            SetPartColour(nPart, nSlot, OPAQUE_WHITE);
    } else if (IsBodyPart(nPart)) {
        if (!bEquipmentMode) {
            SetPartColour(nPart, 0, OPAQUE_WHITE);
            SetPartColour(nPart, 1, OPAQUE_WHITE);
            SetPartColour(nPart, 2, pick(5));
        }
        SetPartColour(nPart, 3, pick(0));
    }
}

void SCharacterMesh::ApplyPartColours(int nPart)
{
    CUnit* pUnit = GetUnitOwner();
    const CUpdateInfo* pLook = pUnit ? GetUnitLookRecord(*pUnit) : nullptr;
    if (!pLook)
        return;
    for (int i = 0; i < LOOK_PART_COUNT; ++i) {
        if ((nPart >= 0 && i != nPart) || !parts[i].GetModel())
            continue;
        bool bEquipmentMode = false;
        if (partStates[i] == PART_BORROWED || partStates[i] == PART_BORROWED_CARRIED_WEAPON) {
            const CEquipment* pItem = pUnit->GetEquipmentByKey(GetSlotForPartIndex(i));
            if (!pItem || !(GetRecordWord(pItem->GetParams(), ITEM_WORD_MESH_FLAGS) & ITEM_MESH_LOOK_COLOURS))
                continue;
            bEquipmentMode = true;
        }
        ApplyLookColours(i, pLook, pUnit->GetColourChoices(), bEquipmentMode);
    }
}

// ---- effects and flags ----

void SCharacterMesh::SetPartsEffect(int nEffect, bool bApply, int nPercent)
{
    if (!(flags & CHARACTER_BUILT))
        return;
    CUnit* pUnit = GetUnitOwner();
    const int nWeaponEffect = pUnit ? pUnit->GetWeaponEffectId() : 0;
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        c_ENTITY_MODEL* pModel = parts[i].GetModel();
        if (!pModel)
            continue;
        const CEquipment* pItem = pUnit && GetSlotForPartIndex(i) >= 0 ? pUnit->GetEquipmentByKey(GetSlotForPartIndex(i)) : nullptr;
        if (bApply && nEffect != 0) {
            pModel->m_nEffectId = nEffect;
            pModel->m_fEffectStrength = float(nPercent) * 0.01f;
        } else if (nWeaponEffect > 0 && pItem && IsClassIdOf(pItem->GetClassId(), CLASS_ID_WEAPON)) {
            pModel->m_nEffectId = nWeaponEffect;
            pModel->m_fEffectStrength = 1.0f;
        } else {
            pModel->m_nEffectId = nEffect;
            pModel->m_fEffectStrength = float(nPercent) * 0.01f;
        }
    }
}

void SCharacterMesh::SetPartsFlag02(bool bOn)
{
    if (!(flags & CHARACTER_BUILT))
        return;
    for (SPart& part : parts)
        if (c_ENTITY* pEntity = part.GetUsableEntity())
            SetFlag(*pEntity, ENTITY_OWNER_UNSET, bOn);
}

void SCharacterMesh::SetPartsFlag20(bool bOn)
{
    if (!(flags & CHARACTER_BUILT))
        return;
    for (SPart& part : parts)
        if (c_ENTITY* pEntity = part.GetUsableEntity())
            SetFlag(*pEntity, 0x20, bOn);
}

namespace {

void SetModelFlag(SCharacterMesh& mesh, uint32_t nFlag, bool bOn)
{
    if (!(mesh.flags & CHARACTER_BUILT))
        return;
    for (SCharacterMesh::SPart& part : mesh.parts)
        if (c_ENTITY_MODEL* pModel = part.GetModel())
            SetFlag(*pModel, nFlag, bOn);
}

} // namespace

void SCharacterMesh::SetPartsModelFlag20000(bool bOn)
{
    SetModelFlag(*this, 0x20000, bOn);
}

void SCharacterMesh::SetPartsModelFlag80000(bool bOn)
{
    SetModelFlag(*this, 0x80000, bOn);
}

void SCharacterMesh::SetPartsModelFlag200000(bool bOn)
{
    SetModelFlag(*this, 0x200000, bOn);
}

// ---- the rag doll's age ----

int SCharacterMesh::StepRagDoll()
{
    if (!ragDoll) {
        ragDollFrame = 0;
        return 0;
    }
    // A frozen permanent doll keeps its pose for good: stepping its age on from 0 would count it down
    // into a temporary doll's end and stand the dead body up again.
    if (ragDollFrame == 0)
        return 0;
    const SRagDollSettings& settings = RagDollSettings();
    if (ragDollFrame > 0) {
        if (ragDollFrame == settings.nActivateAge)
            ActivateUnitRagDoll(*this);
        if (ragDollFrame == settings.nFreezeAge) {
            ragDollFrame = 0;
            FreezeUnitRagDoll(*this);
            return 0;
        }
        ++ragDollFrame;
    } else {
        const int nAge = -ragDollFrame;
        if (nAge == settings.nActivateAge)
            ActivateUnitRagDoll(*this);
        if (nAge == ragDollDuration) {
            // Released while the age still says that the doll's physics runs, so that the live count
            // falls with it; the age is cleared after.
            ragDollDuration = 0;
            ReleaseUnitRagDoll(*this);
            ragDollFrame = 0;
            return 0;
        }
        --ragDollFrame;
    }
    StepUnitRagDollWorld(*this);
    return 1;
}
