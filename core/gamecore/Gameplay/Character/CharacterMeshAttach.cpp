// How the parts of a character hang together (on the main body's locators), how weapons move between
// hand and back, and how a built unit mesh follows changes of its equipment without a full rebuild.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/RagDollForceDefs.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Looked up on the attached model itself, whereas the other two names here are looked up on the
// main body.
constexpr const char* HANDLE_LOCATOR = "HANDLE";
constexpr const char* HEAD_LOCATOR = "Head";
constexpr const char* LEFT_FOOT_LOCATOR = "LeftFoot";
// The engine height's origin in world units.
constexpr float ENGINE_HEIGHT_ORIGIN = 4096.0f;

// Both carried states hang on a back locator. The difference between own and borrowed concerns
// only where the model comes from, so AttachOnePart need not tell them apart.
bool IsCarried(uint8_t nState)
{
    return nState == PART_OWN_CARRIED_WEAPON || nState == PART_BORROWED_CARRIED_WEAPON;
}

// "WEAPON%d" of a back slot; the two names are made once and kept for the run.
const char* BackLocatorName(int nPart, int nSlot)
{
    // Part 9 writes to its own buffer, so a name for part 8 and one for part 9 can be held at the
    // same time. The text is written again on each call: part 9 with slot 2 puts "WEAPON2" in the
    // second buffer, and a later call for part 9 replaces it.
    static char s_aszNames[2][16];
    std::snprintf(s_aszNames[nPart == 9 ? 1 : 0], sizeof(s_aszNames[0]), "WEAPON%d", nSlot);
    return s_aszNames[nPart == 9 ? 1 : 0];
}

// The type tag is tested before the cast, so a particle entity or a null pointer comes back as
// null and callers need only one check.
c_ENTITY_MODEL* AsModel(c_ENTITY* pEntity)
{
    return pEntity && pEntity->GetType() == ENTITY_MODEL ? static_cast<c_ENTITY_MODEL*>(pEntity) : nullptr;
}

} // namespace

// ---- attaching ----

void SCharacterMesh::AttachCarriedWeapon(c_ENTITY& entity, const char* szBackLocator, c_ENTITY_MODEL& main)
{
    c_ENTITY_MODEL* pModel = AsModel(&entity);
    // A model with a handle locator is attached by that locator. Anything else, such as a particle
    // entity or a model without a handle, is parented to the back locator directly.
    if (pModel && pModel->FindLocator(HANDLE_LOCATOR) != -1)
        entity.AttachByName(&main, szBackLocator, HANDLE_LOCATOR);
    else
        entity.SetParentByName(&main, szBackLocator);
}

// Body parts do not hang on the main body: they either sit on the unit's mount or have no parent
// at all. The main part takes this path too, which is why the main model parameter is unused.
void SCharacterMesh::AttachBodyPart(int nPart, bool bDetach, c_ENTITY_MODEL&)
{
    CUnit* pUnit = GetUnitOwner();
    c_ENTITY* pEntity = parts[nPart].GetUsableEntity();
    if (!pUnit || !pEntity)
        return;
    // Only a finished mount entity counts. While the mount has none, the body part is left without
    // a parent, and a later AttachParts call can seat it.
    CUnitBase* pMount = pUnit->GetMount();
    c_ENTITY* pMountEntity = pMount ? pMount->GetEntityHolder().GetFinishedEntity() : nullptr;
    // MeasureLocatorHeight passes bDetach as true so that the mount does not add to the measured
    // height, then attaches again with false.
    if (pMountEntity && !bDetach)
        pEntity->AttachByName(pMountEntity, "PLACE1", "SADDLE");
    else
        pEntity->SetParentByIndex(nullptr, 0);
}

// Hangs one part according to its index and, for the weapon parts 8, 9 and 11, its entry in
// partStates. A change of state therefore moves nothing until this runs again for that part.
void SCharacterMesh::AttachOnePart(int nPart, bool bDetach, c_ENTITY_MODEL& main)
{
    c_ENTITY* pEntity = parts[nPart].GetUsableEntity();
    if (!pEntity)
        return;
    switch (nPart) {
    case 0:
    case 1:
    case 2:
        pEntity->SetParentByName(&main, HEAD_LOCATOR);
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        AttachBodyPart(nPart, bDetach, main);
        break;
    case 8:
        // Part 8 is the only one whose hand depends on leftHanded. Part 9 goes to the left hand
        // and part 11 to the right whatever the flag says.
        if (IsCarried(partStates[8]))
            AttachCarriedWeapon(*pEntity, BackLocatorName(8, weaponBackSlot[0]), main);
        else
            pEntity->SetParentByName(&main, leftHanded ? "LeftTool" : "RightTool");
        break;
    case 9:
        if (IsCarried(partStates[9]))
            AttachCarriedWeapon(*pEntity, BackLocatorName(9, weaponBackSlot[1]), main);
        else
            pEntity->SetParentByName(&main, "LeftTool");
        break;
    case 10:
        pEntity->SetParentByName(&main, "QUIVER");
        break;
    case 11:
        // This part has one fixed place on the back, so it needs no entry in weaponBackSlot.
        if (IsCarried(partStates[11]))
            AttachCarriedWeapon(*pEntity, "WEAPON3", main);
        else
            pEntity->SetParentByName(&main, "RightTool");
        break;
    default:
        break;
    }
}

// Both -1 and the main part's index mean a full pass, since the head, weapon and quiver parts hang
// on the main model's locators and must follow when it changes. Any other valid index attaches
// just that part. Without a main model nothing is attached.
void SCharacterMesh::AttachParts(int nPart, bool bDetach)
{
    c_ENTITY_MODEL* pMain = parts[CHARACTER_MAIN_PART].GetModel();
    if (!pMain)
        return;
    if (nPart != -1 && nPart != CHARACTER_MAIN_PART) {
        // Catches negative values other than -1 as well as indices past the end, since
        // AttachOnePart reads the parts array without a check.
        if (nPart >= 0 && nPart < CHARACTER_PART_COUNT)
            AttachOnePart(nPart, bDetach, *pMain);
        return;
    }
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if (i != CHARACTER_MAIN_PART)
            AttachOnePart(i, bDetach, *pMain);
    }
    // The main part gets the same treatment as the other body parts: seated on the mount, or freed
    // of any parent.
    AttachOnePart(CHARACTER_MAIN_PART, bDetach, *pMain);
    CUnit* pUnit = GetUnitOwner();
    if (!pUnit)
        return;
    // The first GetEquipmentCount() entries are equipment, which is shown through the parts. With
    // a count of 13 and 15 items, only entries 13 and 14 are looked at here as carried objects.
    const auto& arrItems = pUnit->GetItems();
    for (size_t i = size_t(pUnit->GetEquipmentCount()); i < arrItems.size(); ++i) {
        // The class test must come before the downcast. AttachCarriedObject tests again because it
        // can also be called on its own.
        if (IsClassIdOf(arrItems[i]->GetClassId(), CLASS_ID_DYNAMIC))
            AttachCarriedObject(static_cast<CStoreable*>(arrItems[i].Get()));
    }
}

void SCharacterMesh::AttachCarriedObject(CStoreable* pObject)
{
    c_ENTITY_MODEL* pMain = parts[CHARACTER_MAIN_PART].GetModel();
    if (!(flags & CHARACTER_BUILT) || !pMain || !pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_DYNAMIC))
        return;
    auto* pDynamic = static_cast<CDynamic*>(pObject);
    c_ENTITY* pEntity = pDynamic->GetEntityHolder().GetFinishedEntity();
    const int nIndex = pDynamic->GetAttachLocatorIndex();
    const CSStringA& strName = pDynamic->GetAttachLocatorName();
    // An object is placed only when it has a finished entity and names a locator, by index or by
    // text. With a negative index and no text it stays as it is.
    if (!pEntity || (nIndex < 0 && strName.IsEmpty()))
        return;
    c_ENTITY_MODEL* pOwnModel = AsModel(pEntity);
    // The object's flag alone is not enough: without a handle locator on its model, the object
    // falls through to the plain parenting below.
    const bool bByHandle = (pDynamic->GetFlags() & 0x10000) && pOwnModel && pOwnModel->FindLocator(HANDLE_LOCATOR) != -1;
    // A locator given by text wins over the index. The index is turned into a name only when the
    // text is empty.
    const char* szLocator = strName.IsEmpty() ? GetLocatorName(nIndex) : strName.GetText();
    if (!szLocator)
        szLocator = "";
    // The handle case is tested first. A particle entity with index 0 and no name is tied to the
    // whole model instead of to one locator, and everything else is parented by name.
    if (bByHandle)
        pEntity->AttachByName(pMain, szLocator, HANDLE_LOCATOR);
    else if (strName.IsEmpty() && nIndex == 0 && pEntity->GetType() == ENTITY_PARTICLES)
        static_cast<c_ENTITY_PARTICLEEX*>(pEntity)->SetParentModel(pMain);
    else
        pEntity->SetParentByName(pMain, szLocator);
}

// ---- following the unit ----

void SCharacterMesh::UpdateUnitParts()
{
    // Brings the animation set and the places of the weapons in line with the unit's present
    // state. A rag doll is left alone, since its pose no longer comes from the animations.
    CUnit* pUnit = GetUnitOwner();
    if (!pUnit || !(flags & CHARACTER_BUILT) || ragDoll)
        return;
    const uint32_t nSet = GetUnitAnimationSet(*pUnit);
    // A set id of 0 keeps the current set, so the figure is not left without animations.
    if (nSet && nSet != animationSet) {
        // The queued index becomes the body animation first and the new set is stored next,
        // because the marking looks up the body animation's file in the current set. Marking
        // earlier would test the old set.
        TakeOverPendingAnimation();
        animationSet = nSet;
        MarkBodyAnimationChanged();
    }
    // partStates is indexed without a check below, so each slot listed here must map to a part.
    for (int nSlot : {0, 1, 8}) {
        const int nPart = GetPartIndexForSlot(nSlot);
        // An empty slot, or a part that shows the character's own model, has no borrowed weapon to
        // move, so its state must stay.
        if (!pUnit->GetWeaponByKey(nSlot) || partStates[nPart] == PART_OWN_MODEL)
            continue;
        const bool bHeld = nSlot == 8 ? pUnit->IsSlot8WeaponDrawn() : pUnit->IsWeaponInHand(nSlot);
        partStates[nPart] = bHeld ? PART_BORROWED : PART_BORROWED_CARRIED_WEAPON;
    }
    // The states above only say where a weapon belongs; this pass hangs it there. It also seats
    // the body again if the mount has changed.
    AttachParts(-1, false);
}

// Works in two passes. The first lets worn items claim their parts, and the second gives the
// unclaimed ones back to the unit's look. nAffected collects the parts named by the mask or
// touched on the way, nUsed those claimed by an item, and nChanged those whose entity was
// replaced, added or removed.
void SCharacterMesh::RefreshEquipment(uint32_t nSlotMask, bool bFull)
{
    CUnit* pUnit = GetUnitOwner();
    if (!pUnit || !(flags & CHARACTER_BUILT))
        return;
    uint32_t nAffected = 0, nUsed = 0, nChanged = 0;
    for (int nSlot = 0; nSlot < 32; ++nSlot) {
        // Slots without a part are left out, as their negative index cannot be used as a shift
        // count.
        if ((nSlotMask & (1u << nSlot)) && GetPartIndexForSlot(nSlot) >= 0)
            nAffected |= 1u << GetPartIndexForSlot(nSlot);
    }
    const uint32_t nHidden = GetWornHiddenParts(*pUnit);

    CSStringA strSkin;
    bool bSkinFound = false;
    for (int i = 0; i < pUnit->GetEquipmentCount(); ++i) {
        CGeneric* pItem = pUnit->GetItems()[size_t(i)].Get();
        auto* pEquipment = dynamic_cast<CEquipment*>(pItem);
        // An item skipped here does not set its bit in nUsed, so the second pass clears whatever
        // its part still borrows. The same holds for the hidden slots skipped below.
        if (!pEquipment || pUnit->IsItemNotWorn(pItem))
            continue;
        const int nPart = GetPartIndexForSlot(pEquipment->GetSlot());
        if (nPart < 0 || !pUnit->IsEquipmentSlotShown(pEquipment->GetSlot()))
            continue;
        const uint32_t nBit = 1u << nPart;
        nUsed |= nBit;
        // The look's own model has to go before an item takes the part. It is dropped ahead of the
        // test below, which asks whether the part still has an entity.
        if (partStates[nPart] == PART_OWN_MODEL)
            DropPart(nPart);
        const CUpdateInfo* pTemplate = pItem->GetParams();
        // A part stays empty either because the item's own record says so or because the worn
        // equipment hides it.
        const bool bNoPart = (GetRecordWord(pTemplate, ITEM_WORD_MESH_FLAGS) & ITEM_MESH_NO_PART) || (nHidden & nBit);
        SObjectEntity& holder = pItem->GetEntityHolder();
        // An item outside the mask that already has its entity, or needs none, keeps it and at
        // most changes state. Otherwise the part is pointed at the item's entity afresh.
        if (!(nAffected & nBit) && (bNoPart || parts[nPart].GetUsableEntity())) {
            const uint8_t nState = WornPartState(*pUnit, *pItem, nPart, true);
            if (nState != partStates[nPart]) {
                partStates[nPart] = nState;
                nAffected |= nBit;
            }
        } else {
            partStates[nPart] = WornPartState(*pUnit, *pItem, nPart, false);
            if (!bNoPart) {
                // An entity that already exists is reused. Only a newly created one needs its look
                // set.
                if (!holder.GetFinishedEntity()) {
                    holder.Create(true, true, false);
                    pItem->RefreshLook(1, 1);
                }
                if (auto* pModel = AsModel(holder.GetFinishedEntity()))
                    pModel->EnsureLoaded(1);
                // The part gives up any model of its own and borrows the item's holder. The entity
                // stays with the item, so the part must let go before the holder destroys it.
                parts[nPart].own.Reset();
                parts[nPart].pBorrowed = &holder;
                nAffected |= nBit;
                nChanged |= nBit;
            }
        }
        if (bNoPart) {
            // The part is cleared before the holder is destroyed; the other way round it would for
            // a moment borrow from a holder whose entity is gone.
            if (parts[nPart].GetUsableEntity()) {
                parts[nPart].Clear();
                nAffected |= nBit;
                nChanged |= nBit;
            }
            holder.Destroy();
        } else if (!bSkinFound) {
            // The first worn item, in item order, that shows a part and names a skin texture
            // decides the skin. Later ones are ignored, and the look's texture is used only when
            // no item names one.
            if (const char* szSkin = GetRecordString(pTemplate, ITEM_WORD_SKIN_TEXTURE)) {
                strSkin = szSkin;
                bSkinFound = true;
            }
        }
    }

    const CUpdateInfo* pLook = GetUnitLookRecord(*pUnit);
    if (!bSkinFound)
        if (const char* szSkin = GetRecordString(pLook, LOOK_WORD_SKIN_TEXTURE))
            strSkin = szSkin;
    // Names that differ only in case count as the same. The new name is stored before the loop
    // below, whose ApplySkinTexture calls pass nothing but the part index.
    const bool bSkinChanged = strSkin.CompareNoCase(skinTexture) != 0;
    if (bSkinChanged)
        skinTexture = strSkin;

    const int32_t* pChoices = pUnit->GetLookChoices();
    // One draw serves all parts, so the models chosen for a figure come from the same number. With
    // explicit choices no draw is made.
    const int nDraw = pChoices ? 0 : LookDraw();
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        const uint32_t nBit = 1u << i;
        if (nUsed & nBit)
            continue;
        // Whatever is not the character's own model here is left over from an item that is no
        // longer worn or shown.
        if (partStates[i] != PART_OWN_MODEL) {
            if (parts[i].pBorrowed) {
                parts[i].Clear();
                nAffected |= nBit;
                nChanged |= nBit;
            }
            partStates[i] = PART_EMPTY;
        }
        // Parts from this index on come from items only, so without an item they stay empty.
        if (i >= LOOK_PART_COUNT)
            continue;
        if (!parts[i].GetUsableEntity()) {
            // Without a look record only the main part can be filled, with the model named by the
            // unit's params.
            const char* szName = pLook ? ChooseLookModel(pLook, i, pChoices, nDraw)
                                       : (i == CHARACTER_MAIN_PART ? pUnit->GetParamsModelName() : nullptr);
            if (szName && *szName) {
                CreateLookPart(i, szName, nDraw, false, nHidden);
                nAffected |= nBit;
                nChanged |= nBit;
            }
        } else if ((nHidden & nBit) && partStates[i] == PART_OWN_MODEL) {
            // The model is dropped, not just switched off. Once no item hides the part, a later
            // refresh finds no entity here and goes through CreateLookPart again.
            DropPart(i);
            nAffected |= nBit;
            nChanged |= nBit;
        } else if (bSkinChanged) {
            ApplySkinTexture(i);
        }
    }

    // Work is done only for parts in both masks. With nAffected 0b0110 and nChanged 0b0100 just
    // part 2 is refreshed; part 1 was named by the mask but kept its entity.
    const uint32_t nRefresh = nAffected & nChanged;
    if (!nRefresh)
        return;
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if (!(nRefresh & (1u << i)))
            continue;
        // A new model has no animation tree yet. Marking the part lets the next
        // ApplyChangedAnimations hand it one.
        if (bFull && !ragDoll)
            MarkPartAnimation(i);
        AttachParts(i, false);
        ApplyPartColours(i);
        MarkFaceModel(i);
    }
    // Parts that kept their entity still hang on the previous main model's locators, so a new main
    // model needs a full pass.
    if (nRefresh & (1u << CHARACTER_MAIN_PART))
        AttachParts(-1, false);
    // The entity that carried the owner may have been replaced or dropped, so the choice is made
    // again over the present parts.
    if (bFull)
        AssignEntityOwner();
    owner->RefreshLook(1, 0);
}

// ---- locator positions ----

int SCharacterMesh::GetLocatorPosition(const char* szLocator, float (&out)[3])
{
    // Returns 1 with the position in world units. When the main model or the locator is missing it
    // returns 0 and leaves out untouched.
    c_ENTITY_MODEL* pMain = parts[CHARACTER_MAIN_PART].GetModel();
    if (!pMain)
        return 0;
    const int nLocator = pMain->FindLocator(szLocator);
    if (nLocator < 0 || nLocator >= pMain->GetLocatorCount())
        return 0;
    GetModelLocatorPosition(*pMain, nLocator, true, out);
    return 1;
}

// Takes the index as given, so the caller must have checked it against the model's locator count,
// as GetLocatorPosition does.
void GetModelLocatorPosition(c_ENTITY_MODEL& model, int nLocator, bool bUpdate, float (&out)[3])
{
    c_MATRIX mLocator;
    model.GetLocatorWorldMatrix(mLocator, nLocator, bUpdate ? 1 : 0);
    // Only a model without a parent gets its own world matrix applied on top; for one with a
    // parent, such as a rider's body on a mount, the locator matrix is used as it comes.
    if (!model.GetParent())
        mLocator = MatrixThen(mLocator, model.m_mWorld);
    out[0] = mLocator.m[3][0] * WORLD_PER_ENGINE;
    out[1] = mLocator.m[3][1] * WORLD_PER_ENGINE;
    // Only the height has a shifted origin: an engine height of 0 becomes 4096 in world units,
    // while the other two axes are merely scaled.
    out[2] = mLocator.m[3][2] * WORLD_PER_ENGINE + ENGINE_HEIGHT_ORIGIN;
}

// Measures on the live mesh. It takes the body off its mount, moves it to the origin without
// rotation, poses it, reads the locator and puts everything back. Returns 0, before anything is
// moved, when the model, unit or locator is missing.
int SCharacterMesh::MeasureLocatorHeight(const char* szLocator, int nAnimation, int32_t& nHeight)
{
    // The locator check below needs loaded models that have their current trees, so both are
    // brought up to date first.
    EnsurePartsLoaded();
    ApplyChangedAnimations(false);
    c_ENTITY_MODEL* pMain = parts[CHARACTER_MAIN_PART].GetModel();
    CUnit* pUnit = GetUnitOwner();
    if (!pMain || !pUnit || !pMain->EnsureLoaded(1) || pMain->FindLocator(szLocator) < 0)
        return 0;
    AttachParts(-1, true);
    const c_VECTOR position = pMain->m_vPosition;
    const c_VECTOR rotation = pMain->m_vRotation;
    // With the figure at the origin and unturned, the locator's height is already relative to the
    // figure, and PosedLocatorHeight needs to subtract nothing.
    SetPartsPositionAt({0.0f, 0.0f, 0.0f, 1.0f});
    SetRotation(0.0f, 0.0f, 0.0f);
    // Posing overwrites the body animation and cancels the queued one, so all three fields are
    // kept for the way back.
    const uint32_t nSet = animationSet;
    const int16_t nBody = bodyAnimation;
    const int16_t nPending = pendingAnimation;
    // The height is taken in the unit's alternative animation set if it has one, otherwise in the
    // current set.
    if (const uint32_t nAlternative = GetRecordWord(GetUpdateInfo(pUnit->GetParamsWord(UNIT_WORD_ALT_ANIMATION_PARAMS)), 0)) {
        animationSet = nAlternative;
        MarkBodyAnimationChanged();
    }
    // The result is held, not returned at once, because the mesh must be restored after a failed
    // measurement too.
    const int nResult = PosedLocatorHeight(*pUnit, szLocator, nAnimation, nHeight);

    AttachParts(-1, false);
    SetPositionAndAngles(position, rotation.x, rotation.y, rotation.z);
    animationSet = nSet;
    bodyAnimation = nBody;
    pendingAnimation = nPending;
    // Marked only after the set and the indices are back, since the marking looks up the body
    // animation in the current set. ApplyAnimFrame then poses the unit as before.
    MarkBodyAnimationChanged();
    pUnit->ApplyAnimFrame();
    return nResult;
}

// Expects the mesh already placed at the origin by MeasureLocatorHeight. A unit without this
// animation counts as success with height 0; the result is 0 only if the model or locator is
// missing.
int SCharacterMesh::PosedLocatorHeight(CUnit& unit, const char* szLocator, int nAnimation, int32_t& nHeight)
{
    nHeight = 0;
    SAnimEntry entry;
    if (!LookupAnimation(unit.GetAnimTable(), unit.GetAnimCount(), nAnimation, entry))
        return 1;
    SetBodyAnimation(nAnimation, false);
    // The forced flag reaches AttachParts as bDetach, so handing out the new tree does not seat
    // the body on its mount again in the middle of the measurement.
    ApplyChangedAnimations(true);
    c_ENTITY_MODEL* pMain = parts[CHARACTER_MAIN_PART].GetModel();
    // The new tree's skeleton gives the model its locators: the index is looked up in it.
    if (!pMain || !pMain->EnsureLoaded(1))
        return 0;
    const int nLocator = pMain->FindLocator(szLocator);
    if (nLocator < 0)
        return 0;
    // The start frame can be stored as a negative number, so its magnitude is used: -12 poses the
    // figure at frame 12.
    SyncPartsAnimation(float(std::abs(entry.nStart)), false);
    // The pose is evaluated again at the new time when the locators are next read.
    pMain->m_nFlags |= ENTITY_LOCATORS_STALE;
    c_MATRIX mLocator;
    pMain->GetLocatorWorldMatrix(mLocator, nLocator, 1);
    // ENGINE_HEIGHT_ORIGIN is not added, unlike in GetModelLocatorPosition, because this is a
    // height above the figure's origin and not a place in the world. The cast drops the fraction.
    nHeight = static_cast<int32_t>(mLocator.m[3][2] * WORLD_PER_ENGINE);
    if (std::strcmp(szLocator, LEFT_FOOT_LOCATOR) == 0)
        nHeight += RagDollSettings().nLeftFootHeightOffset;
    return 1;
}

// The fraction is cut off towards zero, so 4210.9 becomes 4210. On failure out keeps its old
// contents.
int SCharacterMesh::GetHeadPosition(int32_t (&out)[3])
{
    float afPosition[3] = {};
    if (!GetLocatorPosition(HEAD_LOCATOR, afPosition))
        return 0;
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<int32_t>(afPosition[i]);
    return 1;
}
