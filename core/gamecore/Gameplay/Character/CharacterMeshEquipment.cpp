// The character mesh of dropped equipment: the item's model in the part its first slot names, an
// optional second model of its equipment look as the main body part beneath it, and the look's
// animation, posed at the look's first or last frame when asked.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "gamecore/Gameplay/Artefact.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <cstring>

namespace {

// Mask bits from 13 upwards are never looked at.
constexpr int EQUIPMENT_SLOT_COUNT = 13;

bool IsBodyPartIndex(int nPart)
{
    for (int nBody : CHARACTER_BODY_PARTS)
        if (nBody == nPart)
            return true;
    return false;
}

// The part of the first slot the template may take; part 4 when that slot maps to none or no slot is set.
int FirstSlotPart(const CUpdateInfo* pTemplate)
{
    // The lowest set bit alone decides. With mask 0x0A, slots 1 and 3 are allowed and slot 1 is
    // used; if it has no part, slot 3 is not tried.
    const uint32_t nMask = GetRecordWord(pTemplate, PARAMS_WORD_EQUIPMENT_SLOT_MASK);
    for (int nSlot = 0; nSlot < EQUIPMENT_SLOT_COUNT; ++nSlot) {
        if (nMask & (1u << nSlot)) {
            const int nPart = GetPartIndexForSlot(nSlot);
            return nPart >= 0 ? nPart : CHARACTER_MAIN_PART;
        }
    }
    return CHARACTER_MAIN_PART;
}

} // namespace

// The class test guards the downcast below. An artefact with params id 0 builds nothing, and
// neither end frame is asked for, so the pose is left alone.
void SCharacterMesh::BuildArtefact(bool bDeferred)
{
    if (!owner || !IsClassIdOf(owner->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT))
        return;
    const auto& artefact = static_cast<const CEquipmentArtefact&>(*owner);
    if (artefact.GetEquipmentParamsId())
        BuildEquipment(bDeferred, artefact.GetEquipmentParamsId(), artefact.GetEquipmentBlock(), false, false);
}

void SCharacterMesh::BuildEquipment(bool bDeferred, uint32_t nTemplateId, const uint8_t* pRecord, bool bFirstFrame,
                                    bool bLastFrame)
{
    const CUpdateInfo* pTemplate = nTemplateId ? GetUpdateInfo(nTemplateId) : nullptr;
    const uint32_t nLookId = GetRecordWord(pTemplate, ITEM_WORD_EQUIPMENT_LOOK);
    const CUpdateInfo* pLook = nLookId ? GetUpdateInfo(nLookId) : nullptr;
    // The record and the look must both be there before StartBuild, so a failed lookup leaves the
    // mesh as it was.
    if (!pRecord || !pLook)
        return;
    StartBuild(bDeferred);
    bodyAnimation = 0;
    const int nPart = FirstSlotPart(pTemplate);
    SEquipmentBlock block;
    // pRecord must hold at least a whole block, since the full block size is copied from it.
    std::memcpy(block.m_abBytes.data(), pRecord, block.m_abBytes.size());
    const std::string strModel = CEquipment::GetTextureName(nTemplateId, block, 0, false);
    parts[nPart].pBorrowed = nullptr;
    parts[nPart].own.SetOwner(owner);
    parts[nPart].own.Recreate(strModel.c_str(), bDeferred);
    // A deferred build ends with this state. Colours, second model, animation and pose are applied
    // only by a build that is not deferred.
    partStates[nPart] = bDeferred ? PART_DEFERRED_LOOK : PART_OWN_MODEL;
    if (bDeferred)
        return;

    if (c_ENTITY_MODEL* pModel = parts[nPart].GetModel()) {
        CEquipment::ApplyTemplateColours(nTemplateId, *pModel);
        pModel->SetMeshListed("SKIN", 0);
    }
    const char* szSecond = GetRecordString(pLook, EQUIPMENT_LOOK_WORD_SECOND_MODEL);
    // When the item itself fills the main part, a second model would replace it, so none is
    // created.
    if (nPart != CHARACTER_MAIN_PART && szSecond) {
        parts[CHARACTER_MAIN_PART].pBorrowed = nullptr;
        parts[CHARACTER_MAIN_PART].own.SetOwner(owner);
        parts[CHARACTER_MAIN_PART].own.Recreate(szSecond, false);
        partStates[CHARACTER_MAIN_PART] = PART_OWN_MODEL;
    }
    // An item on its own, outside the body, carries the placement.
    const bool bAlone = !IsBodyPartIndex(nPart) && !szSecond;
    // SyncPartsAnimation sets the time on the body parts and on mainPart. Without this the lone
    // item, which is no body part, would not be posed.
    if (bAlone)
        mainPart = static_cast<int8_t>(nPart);
    const char* szAnimation = GetRecordString(pLook, EQUIPMENT_LOOK_WORD_ANIMATION);
    if (ModelFileExists(szAnimation)) {
        // bodyTree holds one reference, which is given back before the pointer is replaced. If the
        // look names no existing file, the tree from before stays in use.
        if (bodyTree)
            bodyTree->Release();
        bodyTree = c_MESH_MANAGER::GetAnimation(szAnimation);
        if (bodyTree)
            WaitAnimationReady(*bodyTree);
    }
    ApplyPartScalers(-1);
    if (bodyTree) {
        for (int nBody : CHARACTER_BODY_PARTS)
            if (c_ENTITY_MODEL* pModel = parts[nBody].GetModel())
                pModel->SetAnimationTree(bodyTree);
        // The loop above covers body parts only, so an item standing alone gets the tree here.
        if (c_ENTITY_MODEL* pModel = bAlone ? parts[nPart].GetModel() : nullptr)
            pModel->SetAnimationTree(bodyTree);
    }
    AttachParts(-1, false);
    if (owner)
        AssignEntityOwner();
    // The first frame wins if both are asked for. The stored word is read as signed, and the pose
    // does not loop.
    if (bFirstFrame)
        SyncPartsAnimation(float(int32_t(GetRecordWord(pLook, EQUIPMENT_LOOK_WORD_FIRST_FRAME))), false);
    else if (bLastFrame)
        SyncPartsAnimation(float(int32_t(GetRecordWord(pLook, EQUIPMENT_LOOK_WORD_LAST_FRAME))), false);
}
