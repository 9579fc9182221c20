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
#include "gamecore/Graph/CharacterScalers.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;
constexpr uint32_t HEAD_PARTS_MASK = (1u << 0) | (1u << 2);
constexpr uint32_t BODY_PARTS_MASK = 0xF8;
// The same bit that marks locators as stale also makes a model evaluate its pose again, so setting
// it serves both purposes.
constexpr uint32_t MODEL_ANIMATION_CHANGED = ENTITY_LOCATORS_STALE;

bool IsBodyPart(int nPart)
{
    return nPart >= 3 && nPart <= 7;
}

// The file name of an animation index, or null.
const char* AnimationName(uint32_t nSet, int nIndex)
{
    // A set id of 0, an index out of range or an empty entry all give null. Callers can therefore
    // pass headAnimation or pendingAnimation while it is -1.
    const CUpdateInfo* pSet = nSet ? GetUpdateInfo(nSet) : nullptr;
    const CParamsSimpleArray<CSStringA>* pNames = GetRecordNames(pSet, 0);
    if (!pNames || nIndex < 0 || nIndex >= pNames->GetCount() || (*pNames)[nIndex].IsEmpty())
        return nullptr;
    return (*pNames)[nIndex].GetText();
}

// Returns white for a missing or empty list. An explicit choice goes through ClampChoice, while a
// random draw wraps around: draw 10 in a list of 4 picks entry 2. The draw must not be negative,
// as the remainder would then be negative too.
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
    // Compared before the flag is written; afterwards the old value would be lost and no change
    // could be seen.
    if (bLoop != ((entity.m_nFlags & ENTITY_LOOP) != 0))
        entity.m_nFlags |= MODEL_ANIMATION_CHANGED;
    SetFlag(entity, ENTITY_LOOP, bLoop);
}

} // namespace

// ---- animation ----

bool ModelFileExists(const char* szName)
{
    // A file time of 0 stands for a file that is not there. A null name is caught first, so
    // results of AnimationName can be passed straight in.
    return szName && CFileManager::GetFileTime((CSStringA("Models\\") + szName).GetText()) != 0;
}

// True only when the index has a name in the current set and that file exists, so the answer can
// change with animationSet.
int SCharacterMesh::HasAnimation(int nIndex) const
{
    return ModelFileExists(AnimationName(animationSet, nIndex)) ? 1 : 0;
}

// Fetched at most once and then held until DropTrees, so a later call with another look does not
// replace it.
void SCharacterMesh::LoadFallbackHeadTree(const CUpdateInfo* pLook)
{
    const char* szName = GetRecordString(pLook, LOOK_WORD_HEAD_ANIMATION);
    if (!fallbackHeadTree && ModelFileExists(szName))
        fallbackHeadTree = c_MESH_MANAGER::GetAnimation(szName);
}

// Does not wait for the tree to be ready. ApplyChangedAnimations later asks for the same animation
// through KeepAnimationTree, which waits and gives back the extra reference.
void PreloadCharacterBodyTree(SCharacterMesh& mesh)
{
    if (!mesh.bodyTree && mesh.HasAnimation(mesh.bodyAnimation))
        mesh.bodyTree = c_MESH_MANAGER::GetAnimation(AnimationName(mesh.animationSet, mesh.bodyAnimation));
}

// Each of the four pointers holds one reference. They are set to null after the release, so a
// second call does nothing.
void SCharacterMesh::DropTrees()
{
    for (c_ANIMATION_TREE** ppTree : {&bodyTree, &headTree, &secondaryTree, &fallbackHeadTree}) {
        if (*ppTree)
            (*ppTree)->Release();
        *ppTree = nullptr;
    }
}

// Compares files, not indices, since two entries of a set can name the same one. If just one of
// the files exists the two differ; if neither does they count as equal, because no tree would
// change.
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

// The tree comes with a reference that the caller must release, and it is ready for use on return
// because of the wait.
c_ANIMATION_TREE* SCharacterMesh::GetAnimationTree(int nIndex) const
{
    if (!HasAnimation(nIndex))
        return nullptr;
    c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation(AnimationName(animationSet, nIndex));
    if (pTree)
        WaitAnimationReady(*pTree);
    return pTree;
}

// Tells whether the index would need another tree than pTree. An index without a file gives 0, as
// there is nothing to change to, and a missing or nameless tree gives 1.
int SCharacterMesh::AnimationDiffersFromTree(int nIndex, const c_ANIMATION_TREE* pTree) const
{
    if (!HasAnimation(nIndex))
        return 0;
    if (!pTree || pTree->GetFileName().empty())
        return 1;
    const std::string& strTree = pTree->GetFileName();
    const char* szName = AnimationName(animationSet, nIndex);
    // The tree's name may have a folder in front, so only its tail is compared: "Models\walk.x"
    // matches the set's entry "walk.x".
    const size_t nLength = std::strlen(szName);
    if (nLength > strTree.size())
        return 0;
    return CSStringA(strTree.c_str() + strTree.size() - nLength).CompareNoCase(szName) != 0 ? 1 : 0;
}

// Queuing first moves the animation already waiting into place. With body 3 and 5 waiting, queuing
// 8 gives body 5 and 8 waiting, while queuing 5 gives body 5 and an empty queue. Setting directly
// drops whatever was waiting.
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
    // Compared with the body index from before the call, since queuing can change it as well. If
    // both indices lead to the same file, the models keep their tree.
    if ((flags & CHARACTER_BUILT) && !ragDoll && AnimationsDiffer(nOld, bodyAnimation))
        MarkBodyAnimationChanged();
}

void SCharacterMesh::SetHeadAnimation(int nIndex)
{
    const int nOld = headAnimation;
    // Stored even when the mesh is not built or is a rag doll, so that a later MarkPartAnimation
    // finds the right index.
    headAnimation = static_cast<int16_t>(nIndex);
    if (!(flags & CHARACTER_BUILT) || ragDoll || (nOld < 0 && nIndex < 0))
        return;
    // A negative index means the fallback tree is showing. On a switch between the two, the index
    // that is not negative is compared with that tree: going from -1 to 7 marks the head only if
    // animation 7 is not the fallback's file.
    const bool bChange = (nOld < 0) != (nIndex < 0)
                             ? AnimationDiffersFromTree(nOld < 0 ? nIndex : nOld, fallbackHeadTree) != 0
                             : AnimationsDiffer(nOld, nIndex) != 0;
    if (!bChange)
        return;
    // Parts 0 and 2 share the head tree, so both have to be marked; part 0 follows through
    // MarkPartAnimation.
    if (parts[2].GetModel() && (HasAnimation(headAnimation) || fallbackHeadTree))
        changedParts |= 1u << 2;
    MarkPartAnimation(0);
}

// Only sets bits; ApplyChangedAnimations does the work later. A negative index covers all parts.
// Parts without a model, and those outside the head and body groups, are never marked.
void SCharacterMesh::MarkPartAnimation(int nPart)
{
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if ((nPart >= 0 && i != nPart) || !parts[i].GetModel())
            continue;
        if ((i == 0 || i == 2) && ((headAnimation >= 0 && HasAnimation(headAnimation)) || fallbackHeadTree))
            changedParts |= 1u << i;
        else if (IsBodyPart(i) && HasAnimation(bodyAnimation))
            changedParts |= 1u << i;
    }
}

// Swaps the tree kept in one of the mesh's pointers and keeps its reference count right. A
// negative index, or one without a file, empties the pointer.
void SCharacterMesh::KeepAnimationTree(c_ANIMATION_TREE** ppKept, int nIndex)
{
    c_ANIMATION_TREE* pTree = nIndex >= 0 ? GetAnimationTree(nIndex) : nullptr;
    if (pTree == *ppKept) {
        // GetAnimationTree added a reference, but the pointer already holds one for this tree, so
        // the extra one is given back.
        if (pTree)
            pTree->Release();
        return;
    }
    if (*ppKept)
        (*ppKept)->Release();
    *ppKept = pTree;
}

// A null tree is passed on only to a model that has one to lose. The part is attached again
// afterwards because locators come with the tree's skeleton. For the main part that means a full
// pass over everything hanging on it.
void SCharacterMesh::GiveTree(int nPart, c_ANIMATION_TREE* pTree, bool bForce)
{
    c_ENTITY_MODEL* pModel = parts[nPart].GetModel();
    if (!pModel || (!pTree && !pModel->GetAnimationTree()))
        return;
    pModel->SetAnimationTree(pTree);
    AttachParts(nPart, bForce);
}

void SCharacterMesh::ApplyChangedAnimations(bool bForce)
{
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    // Each group's tree is fetched once per call and shared by all its marked parts.
    bool bHeadDone = false, bBodyDone = false;
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if (!(changedParts & (1u << i)))
            continue;
        // Cleared before the model check, so a part that lost its model does not stay marked.
        changedParts &= ~(1u << i);
        if (!parts[i].GetModel())
            continue;
        if (i == 0 || i == 2) {
            if (!bHeadDone) {
                KeepAnimationTree(&headTree, headAnimation);
                bHeadDone = true;
            }
            // The fallback tree steps in when the head animation is unset or has no file.
            GiveTree(i, headTree ? headTree : fallbackHeadTree, bForce);
        } else if (IsBodyPart(i)) {
            if (!bBodyDone) {
                KeepAnimationTree(&bodyTree, bodyAnimation);
                bBodyDone = true;
            }
            GiveTree(i, bodyTree, bForce);
        }
    }
    // This bit belongs to no single part. SetPartsAnimationBlend sets it when the queued animation
    // has a file to blend with.
    if (!(changedParts & CHARACTER_SECONDARY_CHANGED))
        return;
    changedParts &= ~CHARACTER_SECONDARY_CHANGED;
    KeepAnimationTree(&secondaryTree, pendingAnimation);
    if (!secondaryTree)
        return;
    for (int nPart : CHARACTER_BODY_PARTS) {
        c_ENTITY_MODEL* pModel = parts[nPart].GetModel();
        // SetPartsAnimationBlend resets the blend tree of each body model, and this puts the
        // queued one back, so a blend towards a queued animation needs both calls in that order.
        // Models not in blend mode are skipped.
        if (pModel && (pModel->m_nFlags & ENTITY_BLEND_MODE)) {
            pModel->m_pBlendAnimation = secondaryTree;
            pModel->m_nFlags |= ENTITY_BLEND_MODE | MODEL_ANIMATION_CHANGED;
        }
    }
}

// Covers parts 0 to 2 only. The body parts get their time from SyncPartsAnimation or
// SetPartsAnimationBlend, so head and body can run at different times.
void SCharacterMesh::SetAnimationTime(float fTime)
{
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    for (int nPart : {0, 1, 2})
        if (c_ENTITY* pEntity = parts[nPart].GetUsableEntity())
            pEntity->m_fAnimTime = fTime;
}

void SCharacterMesh::MarkBodyAnimationChanged()
{
    for (int nPart : CHARACTER_BODY_PARTS)
        MarkPartAnimation(nPart);
}

// Returns true only when something was waiting. It marks nothing itself, so the caller must mark
// the body if the mesh is in a state to show the change.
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
    // Done ahead of the built and rag doll checks, so the indices move on even while nothing can
    // be shown. Only the marking waits for those checks.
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
    // A lone item outside the body gets the time but not the looping flag.
    if (mainPart >= 0)
        if (c_ENTITY* pEntity = parts[mainPart].GetUsableEntity())
            pEntity->m_fAnimTime = fTime;
}

void SCharacterMesh::SetPartsAnimationBlend(int nSteps, int nFrameA, int nFrameB, int nStep, bool bLoop)
{
    // The last step completes the blend, and the queued animation becomes the body's own. With 4
    // steps, step 1 gives a weight of 0.25 and step 4 a weight of 1 together with the change.
    const bool bTakenOver = nStep == nSteps && TakeOverPendingAnimation();
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    if (bTakenOver)
        MarkBodyAnimationChanged();
    // After the queue has been taken over pendingAnimation is -1, which has no file, so the
    // request for a second tree is withdrawn.
    if (HasAnimation(pendingAnimation))
        changedParts |= CHARACTER_SECONDARY_CHANGED;
    else
        changedParts &= ~CHARACTER_SECONDARY_CHANGED;
    // The lower limit of 1 prevents a division by zero when nSteps is 0.
    const float fWeight = float(nStep) / float(std::max(nSteps, 1));
    auto blend = [&](c_ENTITY& entity) {
        entity.m_nFlags |= ENTITY_BLEND_MODE | MODEL_ANIMATION_CHANGED;
        entity.m_fAnimTime = float(nFrameA);
        entity.m_fBlendTime = float(nFrameB);
        entity.m_fBlendWeight = fWeight;
        // The queued animation's tree joins at the next ApplyChangedAnimations.
        if (entity.GetType() == ENTITY_MODEL)
            static_cast<c_ENTITY_MODEL&>(entity).m_pBlendAnimation = nullptr;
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

// Makes one entity the reporter that carries the owner. The first part with the character's own
// model is preferred, and only without one is the first usable entity of any kind taken.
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
        // All other models lose their owner pointer. A borrowed entity that is not a model, such
        // as a particle effect, keeps the owner it has.
        if (i == nReporter)
            pEntity->m_pOwner = pOwner;
        else if (partStates[i] == PART_OWN_MODEL || pEntity->GetType() == ENTITY_MODEL)
            pEntity->m_pOwner = nullptr;
    }
}

namespace {

SNodeAdjustment ToBinding(const SBoneScaler& bone)
{
    SNodeAdjustment binding;
    binding.strNode = bone.boneName.GetText();
    binding.values.vScale = {bone.scale[0], bone.scale[1], bone.scale[2], bone.scale[3]};
    binding.values.vRotation = {bone.rotation[0], bone.rotation[1], bone.rotation[2], bone.rotation[3]};
    binding.values.vTranslation = {bone.offset[0], bone.offset[1], bone.offset[2], bone.offset[3]};
    binding.values.nFlag = bone.flag;
    return binding;
}

std::vector<SNodeAdjustment> ToBindings(const CCharacterScalers* pSet)
{
    std::vector<SNodeAdjustment> arrBindings;
    // A null set gives an empty list, which ApplyBoneOffsets relies on for a body without scalers.
    for (int k = 0; pSet && k < pSet->bones.GetSize(); ++k)
        arrBindings.push_back(ToBinding(pSet->bones[k]));
    return arrBindings;
}

// One entry of a bone table: the bone and its rotation on three axes.
struct SBoneOffset {
    // Points at the text handed out by the table's record; the entry holds no copy of its own.
    const char* szBone;
    float afRotation[3];
};

std::vector<SBoneOffset> ReadBoneTable(uint32_t nTable)
{
    std::vector<SBoneOffset> arrEntries;
    const CUpdateInfo* pTable = GetUpdateInfo(nTable);
    // Four values make one entry, a name and three rotations. An incomplete group at the end is
    // ignored, so 10 values give 2 entries.
    const int nCount = pTable ? pTable->GetParamCount() / 4 : 0;
    for (int i = 0; i < nCount; ++i) {
        // An entry without a bone name is skipped, and reading goes on with the next.
        const char* szBone = pTable->GetString(4 * i);
        if (szBone && *szBone)
            arrEntries.push_back({szBone, {pTable->GetFloat(4 * i + 1), pTable->GetFloat(4 * i + 2), pTable->GetFloat(4 * i + 3)}});
    }
    return arrEntries;
}

SNodeAdjustment* FindBinding(std::vector<SNodeAdjustment>& arrBindings, const char* szBone)
{
    // Bone names are matched without regard to case, and the first match wins. The pointer is
    // valid only until the list grows.
    for (SNodeAdjustment& binding : arrBindings)
        if (CSStringA(binding.strNode.c_str()).CompareNoCase(szBone) == 0)
            return &binding;
    return nullptr;
}

} // namespace

void SCharacterMesh::ApplyPartScalers(int nPart)
{
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if (nPart >= 0 && i != nPart)
            continue;
        // Parts 0 and 2 use the head's scalers and parts 3 to 7 the body's. The rest have none and
        // are passed over, as is a set without bones, so their bindings stay as they were.
        const CCharacterScalers* pSet = (i == 0 || i == 2) ? headScalers : IsBodyPart(i) ? bodyScalers : nullptr;
        c_ENTITY_MODEL* pModel = parts[i].GetModel();
        if (!pModel || !pSet || pSet->bones.GetSize() == 0)
            continue;
        pModel->SetBoneBindings(ToBindings(pSet));
    }
}

void SCharacterMesh::ApplyScalerValues(const CScalerValues* pBodyValues, const CScalerValues* pHeadValues)
{
    // At least one set must come together with its values, otherwise neither is touched.
    if (!(bodyScalers && pBodyValues) && !(headScalers && pHeadValues))
        return;
    if (bodyScalers)
        bodyScalers->Recombine(pBodyValues);
    if (headScalers)
        headScalers->Recombine(pHeadValues);
    // The models hold bindings built from the earlier values, so recombining the sets shows
    // nothing until these are handed over again.
    ApplyPartScalers(-1);
}

// Starts from the scalers on each call, never from the bindings last given to the models, so
// repeated calls do not add up. The first table id of 0 ends the list, and any table after it is
// ignored.
void SCharacterMesh::ApplyBoneOffsets(const uint32_t (&anTables)[3], const int32_t (&anWeights)[3])
{
    if (!(flags & CHARACTER_BUILT) || ragDoll)
        return;
    std::vector<SNodeAdjustment> arrBindings = ToBindings(bodyScalers);
    // A record a table has already turned blends with the next tables; a record of the scalers alone
    // takes the table's turn outright. On a body without scalers every record is the tables' own.
    const bool bStartedEmpty = arrBindings.empty();
    // Runs parallel to arrBindings, so each record added below must add a mark as well or the
    // indices would drift apart.
    std::vector<bool> arrMarked(arrBindings.size(), false);
    for (int t = 0; t < 3 && anTables[t]; ++t) {
        // Weights are in thousandths: a weight of 500 turns a table rotation of 30 into 15.
        const float w = float(anWeights[t]) * 0.001f;
        for (const SBoneOffset& entry : ReadBoneTable(anTables[t])) {
            SNodeAdjustment* pFound = FindBinding(arrBindings, entry.szBone);
            if (!pFound) {
                // A new record starts neutral: scale 1, no offset, the combined flag.
                SNodeAdjustment& added = arrBindings.emplace_back();
                added.strNode = entry.szBone;
                added.values.vRotation = {entry.afRotation[0] * w, entry.afRotation[1] * w, entry.afRotation[2] * w, 0};
                // If the list started empty the mark makes no difference, because bStartedEmpty
                // already lets every record blend.
                arrMarked.push_back(!bStartedEmpty);
                continue;
            }
            const size_t nIndex = size_t(pFound - arrBindings.data());
            float* afRotation[3] = {&pFound->values.vRotation.x, &pFound->values.vRotation.y, &pFound->values.vRotation.z};
            // The first table never blends. In a later one, with weight 0.5, a rotation of 30
            // gives a turn of 15: an axis at 10 becomes 12.5 and an axis at 0 becomes 15. A table
            // rotation of 0 leaves the axis alone.
            if (t > 0 && (arrMarked[nIndex] || bStartedEmpty)) {
                for (int k = 0; k < 3; ++k) {
                    if (entry.afRotation[k] == 0.0f)
                        continue;
                    const float fTurn = w * entry.afRotation[k];
                    *afRotation[k] = *afRotation[k] == 0.0f ? fTurn : (fTurn + *afRotation[k]) * 0.5f;
                }
            } else {
                // Here zeros count too: all three axes of the scaler's rotation are replaced,
                // while its scale and translation stay.
                for (int k = 0; k < 3; ++k)
                    *afRotation[k] = entry.afRotation[k] * w;
                arrMarked[nIndex] = true;
            }
        }
    }
    // All body parts get the same full list, including bones that no table mentions.
    for (int nPart : CHARACTER_BODY_PARTS)
        if (c_ENTITY_MODEL* pModel = parts[nPart].GetModel())
            pModel->SetBoneBindings(arrBindings);
}

void SCharacterMesh::MarkFaceModel(int nPart)
{
    // RefreshEquipment calls this for each refreshed part, so any index other than -1 and 0 is
    // simply ignored.
    if (nPart != -1 && nPart != 0)
        return;
    if (c_ENTITY_MODEL* pModel = parts[0].GetModel())
        pModel->m_nLodMask = 1;
}

// ---- colours ----

void SCharacterMesh::SetPartColour(int nPart, int nSlot, uint32_t nArgb)
{
    // A missing model or a slot outside 0 to 3 is ignored, so the colour code need not check for
    // either.
    c_ENTITY_MODEL* pModel = GetPartModel(nPart);
    if (pModel && nSlot >= 0 && nSlot < 4)
        pModel->m_anColours[nSlot] = nArgb;
}

void SCharacterMesh::ApplyLookColours(int nPart, const CUpdateInfo* pLook, const int32_t* pChoices, bool bEquipmentMode)
{
    int anPicks[LOOK_COLOUR_LIST_COUNT] = {};
    // The choices must hold one entry for each colour list, as that many are copied.
    if (pChoices) {
        std::copy(pChoices, pChoices + LOOK_COLOUR_LIST_COUNT, anPicks);
    } else {
        // Always six draws, whatever the part, so every part of a figure picks from the same numbers.
        uint32_t nState = seed;
        // The steps run on a local copy and the member seed stays unchanged, so colouring a part
        // again later gives the same colours.
        for (int& nPick : anPicks)
            nPick = StepRandomState(nState);
    }
    auto pick = [&](int nList) {
        return ListPick(GetRecordColours(pLook, LOOK_WORD_COLOUR_LISTS + nList), anPicks[nList], pChoices != nullptr);
    };
    if (nPart == 0) {
        // In equipment mode an item's model keeps its own colours except slot 3, which comes from
        // list 0. The body parts below follow the same rule, so slot 3 matches across the figure.
        if (!bEquipmentMode) {
            SetPartColour(0, 2, pick(3));
            SetPartColour(0, 1, pick(1));
            SetPartColour(0, 0, pick(2));
        }
        SetPartColour(0, 3, pick(0));
    } else if (nPart == 1 || nPart == 2) {
        // Parts 1 and 2 have no colour from list 0, so in equipment mode nothing is left to set.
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

void SCharacterMesh::ApplyLookColoursToParts(int nPart, const CUpdateInfo* pLook, const int32_t* pChoices,
                                             const std::function<const CUpdateInfo*(int nSlot)>& slotTemplate)
{
    for (int i = 0; i < LOOK_PART_COUNT; ++i) {
        if ((nPart >= 0 && i != nPart) || !parts[i].GetModel())
            continue;
        bool bEquipmentMode = false;
        if (partStates[i] == PART_BORROWED || partStates[i] == PART_BORROWED_CARRIED_WEAPON) {
            const int nSlot = GetSlotForPartIndex(i);
            // A worn item takes the figure's colours only if its record asks for them. If the part
            // has no slot or the slot no item, the flag reads as unset and the model is left
            // alone.
            if (!(GetRecordWord(nSlot >= 0 ? slotTemplate(nSlot) : nullptr, ITEM_WORD_MESH_FLAGS) & ITEM_MESH_LOOK_COLOURS))
                continue;
            bEquipmentMode = true;
        }
        ApplyLookColours(i, pLook, pChoices, bEquipmentMode);
    }
}

void SCharacterMesh::ApplyPartColours(int nPart)
{
    CUnit* pUnit = GetUnitOwner();
    const CUpdateInfo* pLook = pUnit ? GetUnitLookRecord(*pUnit) : nullptr;
    // Without a unit or a look record there are no colour lists to pick from, so the models keep
    // the colours they have.
    if (!pLook)
        return;
    ApplyLookColoursToParts(nPart, pLook, pUnit->GetColourChoices(), [pUnit](int nSlot) -> const CUpdateInfo* {
        const CEquipment* pItem = pUnit->GetEquipmentByKey(nSlot);
        return pItem ? pItem->GetParams() : nullptr;
    });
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
        // An effect being applied covers every part, weapons included. Otherwise weapons show the
        // unit's weapon effect at full strength, and the remaining parts take the values passed
        // in. Removing an effect with id 0 therefore clears the body and brings the weapons' own
        // effect back. A percentage of 50 becomes a strength of 0.5.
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
    // Reaches every usable entity, whether own or borrowed, particles included. The
    // SetPartsModelFlag methods touch models only.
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
            SetFlag(*pEntity, ENTITY_INDOOR, bOn);
}

namespace {

void SetModelFlag(SCharacterMesh& mesh, uint32_t nFlag, bool bOn)
{
    // Nothing is remembered for a mesh that is not built, so the flag has to be set again after
    // building.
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
    // The result is 1 only when the doll's physics world was stepped in this call.
    if (!ragDoll) {
        ragDollFrame = 0;
        return 0;
    }
    // A frozen permanent doll keeps its pose for good: stepping its age on from 0 would count it down
    // into a temporary doll's end and stand the dead body up again.
    if (ragDollFrame == 0)
        return 0;
    const SRagDollSettings& settings = RagDollSettings();
    // The sign of the age tells the kinds apart. A positive age belongs to a permanent doll and
    // counts up until it freezes; a negative one belongs to a temporary doll and counts down until
    // its duration is reached.
    if (ragDollFrame > 0) {
        // The age moves by one per call, so testing for equality triggers each event once.
        // Skipping or repeating ages would miss or repeat it.
        if (ragDollFrame == settings.nActivateAge)
            ActivateUnitRagDoll(*this);
        if (ragDollFrame == settings.nFreezeAge) {
            // Setting the age to 0 makes later calls return early above, and the frozen pose
            // stays.
            ragDollFrame = 0;
            FreezeUnitRagDoll(*this);
            return 0;
        }
        ++ragDollFrame;
    } else {
        // With a duration of 60 and an age of -1, the next 59 calls step the world and the 60th
        // releases the doll.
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
    // Reached only while the doll is still running; the freezing and releasing calls have returned
    // before this.
    StepUnitRagDollWorld(*this);
    return 1;
}
