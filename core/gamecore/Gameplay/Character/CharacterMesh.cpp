/*
 * Turns a mesh's owner into a set of placed part entities and hands them to the renderer. A build
 * may run in two passes: a deferred one that marks the mesh pending and requests the parts, then
 * an immediate one that goes through the same steps again and also picks the skin texture, scalers
 * and attachments. Both passes pick the same look models as long as the seed, look and choices are
 * unchanged, because the draws restart from the seed. Worn items claim their parts first and the
 * look fills the rest. Render drives the passes, and Release undoes them.
 */
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/lipsync/LipSyncObject.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Character/CharacterLipSync.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/EntityObject.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/CharacterScalers.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by equipment slot: slot 0 goes to part 8, slot 2 to part 1, slot 3 to the main part 4.
// Parts 0, 2 and 3 are absent, so worn equipment never takes them.
constexpr int SLOT_PARTS[] = {8, 9, 1, 4, 5, 6, 7, 10, 11};
constexpr int SLOT_COUNT = int(sizeof(SLOT_PARTS) / sizeof(SLOT_PARTS[0]));
constexpr int WEAPON_SLOT_BACK = 8;

// The look's draws: a private generator seeded with the mesh's seed, so that a look is the same after
// every load and building one never moves the process-wide C generator that game code draws from.
struct SSeededDraws {
    uint32_t nState;
    explicit SSeededDraws(uint16_t nSeed) : nState(nSeed) {}
    int Next() { return StepRandomState(nState); }
};

// A look part whose model names a "[lo-hi]" range takes its variant from the draw.
void PickVariant(SObjectEntity& holder, const char* szName, int nDraw)
{
    const char* szBracket = std::strchr(szName, '[');
    int nLow = 0, nHigh = 0;
    // Both numbers must be read, otherwise the holder keeps the variant it had.
    if (!szBracket || std::sscanf(szBracket, "[%d-%d]", &nLow, &nHigh) != 2)
        return;
    // Both ends count: "[2-5]" with draw 7 gives 2 + 7 % 4 = 5. An equal or reversed range gives
    // its first number, which also keeps the divisor above zero.
    const int nVariant = nLow < nHigh ? nLow + nDraw % (nHigh - nLow + 1) : nLow;
    holder.SetVariant(static_cast<uint8_t>(nVariant));
}

const CUpdateInfo* ItemTemplate(const CGeneric& item)
{
    return item.GetParams();
}

} // namespace

uint16_t NextCharacterSeed()
{
    // The state starts at 1 in every process, so the seeds come in the same order on each run;
    // just the low 16 bits of a draw are handed out.
    static uint32_t s_nState = 1;
    return static_cast<uint16_t>(StepRandomState(s_nState));
}

int GetPartIndexForSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < SLOT_COUNT ? SLOT_PARTS[nSlot] : -1;
}

int GetSlotForPartIndex(int nPart)
{
    for (int nSlot = 0; nSlot < SLOT_COUNT; ++nSlot) {
        if (SLOT_PARTS[nSlot] == nPart)
            return nSlot;
    }
    return -1;
}

// The bits add up: 0x600000 gives 0x42, which hides parts 1 and 6. The widest case, 0xEF, covers
// parts 0 to 7 except 4, so the main part that the others hang on is never hidden.
uint32_t GetHiddenPartsMask(uint32_t nHideWord)
{
    uint32_t nMask = 0;
    if (nHideWord & 0x400000)
        nMask |= 0x40;
    if (nHideWord & 0x8000000)
        nMask |= 0xA2;
    if (nHideWord & 0x200000)
        nMask |= 0x02;
    if (nHideWord & 0x800000)
        nMask |= 0xEF;
    return nMask;
}

const char* ChooseLookModel(const CUpdateInfo* pLook, int nPart, const int32_t* pChoices, int nDraw)
{
    const CParamsSimpleArray<CSStringA>* pList = GetRecordNames(pLook, LOOK_WORD_MODEL_LISTS + nPart);
    if (!pList || pList->GetCount() == 0)
        return nullptr;
    // A negative choice for part 2 means the part is left out; for the other parts the choice goes
    // through ClampChoice.
    if (pChoices && nPart == 2 && pChoices[2] < 0)
        return nullptr;
    // Without choices the one draw serves every part, each taking it modulo its own list: draw 7
    // picks entry 1 of three and entry 3 of four.
    const int nEntry = pChoices ? ClampChoice(pChoices[nPart], pList->GetCount()) : nDraw % pList->GetCount();
    const CSStringA& strName = (*pList)[nEntry];
    // An empty list entry is a valid pick that means no model. The returned text belongs to the
    // record's list.
    return strName.IsEmpty() ? nullptr : strName.GetText();
}

// ---- part slots ----

c_ENTITY* SCharacterMesh::SPart::GetEntity()
{
    return Holder().HasEntity() ? Holder().GetEntityPointer() : nullptr;
}

bool SCharacterMesh::SPart::IsPending()
{
    return Holder().IsPending();
}

c_ENTITY* SCharacterMesh::SPart::GetUsableEntity()
{
    return Holder().GetFinishedEntity();
}

c_ENTITY_MODEL* SCharacterMesh::SPart::GetModel()
{
    c_ENTITY* pEntity = GetUsableEntity();
    return pEntity && pEntity->GetType() == ENTITY_MODEL ? static_cast<c_ENTITY_MODEL*>(pEntity) : nullptr;
}

void SCharacterMesh::SPart::Clear()
{
    // Letting go of the borrowed holder first leaves the item's entity untouched; Reset then acts
    // on the mesh's own holder alone.
    pBorrowed = nullptr;
    own.Reset();
}

// ---- life ----

SCharacterMesh::SCharacterMesh() = default;

SCharacterMesh::~SCharacterMesh()
{
    // Release returns early for a mesh that is neither built nor pending, so scalers and trees are
    // dropped here as well; after a full Release the pointers are already cleared.
    Release(false);
    DropScalers();
    DropTrees();
}

void SCharacterMesh::DropScalers()
{
    for (CCharacterScalers** ppSet : {&headScalers, &bodyScalers}) {
        ReleaseCharacterScalers(*ppSet);
        *ppSet = nullptr;
    }
}

// The first two draws are skipped because PickScalers uses them for the head and body sets. Adding
// or reordering a draw in either place would change the looks that stored seeds give.
int SCharacterMesh::LookDraw() const
{
    SSeededDraws draws(seed);
    draws.Next();
    draws.Next();
    return draws.Next();
}

uint32_t GetWornHiddenParts(const CUnit& unit)
{
    uint32_t nHidden = 0;
    for (int i = 0; i < unit.GetEquipmentCount(); ++i) {
        const CGeneric* pItem = unit.GetItems()[size_t(i)].Get();
        // Items that are carried but not worn hide nothing; the masks of all the worn ones are
        // joined.
        if (IsClassIdOf(pItem->GetClassId(), CLASS_ID_EQUIPMENT) && !unit.IsItemNotWorn(pItem))
            nHidden |= GetHiddenPartsMask(GetRecordWord(pItem->GetParams(), ITEM_WORD_HIDE));
    }
    return nHidden;
}

CUnit* SCharacterMesh::GetUnitOwner() const
{
    return IsUnitObject(owner) ? static_cast<CUnit*>(owner) : nullptr;
}

void SCharacterMesh::DropPart(int nPart)
{
    parts[nPart].Clear();
    partStates[nPart] = PART_EMPTY;
}

void SCharacterMesh::Release(bool bKeepOwner)
{
    if (!(flags & (CHARACTER_BUILT | CHARACTER_PENDING)))
        return;
    flags = 0;
    // Body parts may be borrowed from items and outlive this mesh, so their models give up the rag
    // doll before it is ended.
    for (int nPart : CHARACTER_BODY_PARTS)
        if (c_ENTITY_MODEL* pModel = parts[nPart].GetModel(); pModel && ragDoll)
            pModel->AttachRagDoll(nullptr);
    EndUnitRagDoll(*this);
    // Has to come before the parts are dropped, because the head models are reached through them
    // to clear their pointers.
    ReleaseLipSync(*this);
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i)
        DropPart(i);
    if (!bKeepOwner)
        owner = nullptr;
    weaponBackSlot[0] = weaponBackSlot[1] = 0;
    leftHanded = 0;
    changedParts = 0;
    // The animation indices fall back to their defaults here, so values read by Restore are lost
    // if a built or pending mesh is released afterwards.
    bodyAnimation = 0;
    pendingAnimation = -1;
    headAnimation = -1;
    animationSet = 0;
    DropTrees();
    DropScalers();
    skinTexture = "";
}

void SCharacterMesh::Store(CSArchive& archive) const
{
    // The order must match Restore. The casts keep all 16 bits: seed 40000 passes through as
    // -25536 and is written as 40000, and an index of -1 is written as 65535 and read back as -1.
    for (int16_t nValue : {int16_t(seed), bodyAnimation, pendingAnimation, headAnimation})
        archive.WriteU16(static_cast<uint16_t>(nValue));
}

// Sets values only and builds nothing; the parts appear with the next build.
void SCharacterMesh::Restore(CSArchive& archive, CStoreable* pOwner)
{
    uint16_t anValues[4] = {};
    for (uint16_t& nValue : anValues)
        archive.ReadU16(nValue);
    seed = anValues[0];
    bodyAnimation = static_cast<int16_t>(anValues[1]);
    pendingAnimation = static_cast<int16_t>(anValues[2]);
    headAnimation = static_cast<int16_t>(anValues[3]);
    owner = pOwner;
}

void SCharacterMesh::Build()
{
    // An owner that is neither a unit nor an equipment artefact passes both branches with the
    // flags unchanged, so the mesh stays unbuilt.
    if (flags & (CHARACTER_BUILT | CHARACTER_PENDING))
        return;
    if (GetUnitOwner())
        BuildUnit(true);
    else if (owner && IsClassIdOf(owner->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT))
        BuildArtefact(true);
}

void SCharacterMesh::BuildNow()
{
    // Tests the built flag alone, so that a pending mesh goes on to its immediate pass.
    if (flags & CHARACTER_BUILT)
        return;
    if (GetUnitOwner())
        BuildUnit(false);
    else if (owner && IsClassIdOf(owner->GetClassId(), CLASS_ID_EQUIPMENT_ARTEFACT))
        BuildArtefact(false);
    else
        return;
    owner->RefreshLook(1, 1);
}

// ---- the unit build ----

uint8_t SCharacterMesh::WornPartState(CUnit& unit, CGeneric& item, int nPart, bool bRefresh)
{
    if (!IsClassIdOf(item.GetClassId(), CLASS_ID_WEAPON))
        return PART_BORROWED;
    const int nSlot = GetSlotForPartIndex(nPart);
    // Slot 8, which is part 11, has a query of its own; the other weapon slots are asked by
    // number.
    const bool bHeld = nSlot == WEAPON_SLOT_BACK ? unit.IsSlot8WeaponDrawn() : unit.IsWeaponInHand(nSlot);
    // A refresh leaves the back slots and the hand as the build noted them.
    if (!bRefresh)
        NoteBackSlots(ItemTemplate(item), nPart);
    return bHeld ? PART_BORROWED : PART_BORROWED_CARRIED_WEAPON;
}

void SCharacterMesh::NoteBackSlots(const CUpdateInfo* pTemplate, int nPart)
{
    // One word holds both numbers: 0x0503 gives 3 to part 8 and 5 to part 9. Other parts change
    // nothing, and the hand is read for part 8 only.
    const uint32_t nBack = GetRecordWord(pTemplate, ITEM_WORD_BACK_SLOTS);
    if (nPart == 8) {
        weaponBackSlot[0] = static_cast<uint8_t>(nBack & 0xFF);
        leftHanded = (GetRecordWord(pTemplate, PARAMS_WORD_EQUIPMENT_SLOT_MASK) & ITEM_SLOT_LEFT_HANDED) ? 1 : 0;
    } else if (nPart == 9) {
        weaponBackSlot[1] = static_cast<uint8_t>((nBack >> 8) & 0xFF);
    }
}

uint32_t SCharacterMesh::PlaceWornItems(CUnit& unit, bool bDeferred, uint32_t nHidden)
{
    uint32_t nUsed = 0;
    const int nCount = unit.GetEquipmentCount();
    for (int i = 0; i < nCount; ++i) {
        CGeneric* pItem = unit.GetItems()[size_t(i)].Get();
        auto* pEquipment = dynamic_cast<CEquipment*>(pItem);
        if (!pEquipment || unit.IsItemNotWorn(pItem))
            continue;
        const int nPart = GetPartIndexForSlot(pEquipment->GetSlot());
        if (nPart < 0 || !unit.IsEquipmentSlotShown(pEquipment->GetSlot()))
            continue;
        // Claimed before the tests below, so an item that shows no mesh or is hidden still keeps
        // the look from filling its part.
        nUsed |= 1u << nPart;
        partStates[nPart] = bDeferred ? uint8_t(PART_DEFERRED_EQUIPMENT) : WornPartState(unit, *pItem, nPart, false);
        const CUpdateInfo* pTemplate = ItemTemplate(*pItem);
        if ((GetRecordWord(pTemplate, ITEM_WORD_MESH_FLAGS) & ITEM_MESH_NO_PART) || (nHidden & (1u << nPart)))
            continue;
        SObjectEntity& holder = pItem->GetEntityHolder();
        if (bDeferred) {
            holder.Ensure();
        } else {
            // An entity the item has already finished is taken as it is; a missing or pending one
            // is created now, and the item then refreshes its look on it.
            if (!holder.HasEntity() || holder.IsPending()) {
                holder.Create(true, true, false);
                pItem->RefreshLook(1, 1);
            }
            // The first shown item that names a skin texture wins, and the look's own texture is
            // used only if none does.
            if (skinTexture.IsEmpty())
                if (const char* szSkin = GetRecordString(pTemplate, ITEM_WORD_SKIN_TEXTURE))
                    skinTexture = szSkin;
        }
        // The part's own entity is dropped before the item's holder takes over, since Holder()
        // would no longer reach it.
        parts[nPart].own.Reset();
        parts[nPart].pBorrowed = &holder;
    }
    return nUsed;
}

void SCharacterMesh::CreateLookPart(int nPart, const char* szName, int nDraw, bool bDeferred, uint32_t nHidden)
{
    // The state is set even when the part is hidden and gets no entity, so it records what the
    // slot is meant for and not that a model exists.
    partStates[nPart] = bDeferred ? PART_DEFERRED_LOOK : PART_OWN_MODEL;
    if (nHidden & (1u << nPart))
        return;
    SPart& part = parts[nPart];
    part.pBorrowed = nullptr;
    part.own.SetOwner(owner);
    // The variant goes into the holder before Recreate, which is passed only the name and the
    // deferral.
    PickVariant(part.own, szName, nDraw);
    part.own.Recreate(szName, bDeferred);
    if (!bDeferred)
        ApplySkinTexture(nPart);
}

void SCharacterMesh::ApplySkinTexture(int nPart)
{
    // Only parts 0 and 3 take the skin texture, and only a finished model can receive it.
    if ((nPart != 0 && nPart != 3) || skinTexture.IsEmpty())
        return;
    if (c_ENTITY_MODEL* pModel = parts[nPart].GetModel())
        pModel->SetSkinTexture(skinTexture.GetText());
}

void SCharacterMesh::PlaceLookParts(CUnit& unit, bool bDeferred, uint32_t nUsed, uint32_t nHidden)
{
    const CUpdateInfo* pLook = GetUnitLookRecord(unit);
    // Must run after the worn items, whose texture has precedence, and before the loop, because
    // CreateLookPart applies the texture to each part as it is made.
    if (!bDeferred && skinTexture.IsEmpty())
        if (const char* szSkin = GetRecordString(pLook, LOOK_WORD_SKIN_TEXTURE))
            skinTexture = szSkin;
    const int32_t* pChoices = unit.GetLookChoices();
    // With explicit choices the draw is 0, so a "[lo-hi]" name gives its low number and the seed
    // has no say in the models.
    const int nDraw = pChoices ? 0 : LookDraw();
    for (int i = 0; i < LOOK_PART_COUNT; ++i) {
        if (nUsed & (1u << i))
            continue;
        const char* szName = nullptr;
        // A unit without a look record shows just its params model, as the main part.
        if (!pLook)
            szName = i == CHARACTER_MAIN_PART ? unit.GetParamsModelName() : nullptr;
        else
            szName = ChooseLookModel(pLook, i, pChoices, nDraw);
        if (szName && *szName)
            CreateLookPart(i, szName, nDraw, bDeferred, nHidden);
    }
}

void SCharacterMesh::ReadAnimationSet(CUnit& unit)
{
    // Zero means the unit names no set, and the one already held stays.
    if (const uint32_t nSet = GetUnitAnimationSet(unit))
        animationSet = nSet;
}

void SCharacterMesh::PickScalerSet(CCharacterScalers** ppSet, const char* szPattern, int nDraw,
                                   const CScalerValues* pValues, bool bKeepTemplates)
{
    if (!szPattern)
        return;
    const CSStringA strName = PickNameVariant(szPattern, nDraw);
    // The new set is fetched before the old one is released, so picking the same set again does
    // not give up its use in between.
    CCharacterScalers* pNew = GetCharacterScalers(strName.GetText(), pValues, bKeepTemplates);
    ReleaseCharacterScalers(*ppSet);
    *ppSet = pNew;
}

void SCharacterMesh::PickScalers()
{
    const CUnit* pUnit = GetUnitOwner();
    const CUpdateInfo* pLook = pUnit ? GetUnitLookRecord(*pUnit) : nullptr;
    SSeededDraws draws(seed);
    // Both draws are taken whether or not the look names the sets, so the body set gets the second
    // draw even when there is no head set.
    const int nHeadDraw = draws.Next();
    const int nBodyDraw = draws.Next();
    PickScalerSet(&headScalers, GetRecordString(pLook, LOOK_WORD_HEAD_SCALERS), nHeadDraw,
                  pUnit ? pUnit->GetHeadScalerValues() : nullptr, false);
    PickScalerSet(&bodyScalers, GetRecordString(pLook, LOOK_WORD_BODY_SCALERS), nBodyDraw,
                  pUnit ? pUnit->GetBodyScalerValues() : nullptr, false);
}

void SCharacterMesh::FinishParts()
{
    ApplyPartScalers(-1);
    // This only marks the parts; their trees are given by ApplyChangedAnimations, which Render
    // calls before adding entities.
    MarkPartAnimation(-1);
    AttachParts(-1, false);
    AssignEntityOwner();
    ApplyPartColours(-1);
    MarkFaceModel(-1);
}

void SCharacterMesh::StartBuild(bool bDeferred)
{
    if (bDeferred) {
        flags |= CHARACTER_PENDING;
        return;
    }
    // A pending mesh goes from 0x02 to 0x01, so the two flags are not left set together. The
    // texture is emptied for the items and the look to choose it afresh.
    flags = static_cast<uint8_t>((flags & ~CHARACTER_PENDING) | CHARACTER_BUILT);
    skinTexture = "";
}

void SCharacterMesh::BuildUnit(bool bDeferred)
{
    CUnit* pUnit = GetUnitOwner();
    if (!pUnit)
        return;
    StartBuild(bDeferred);
    // The hidden mask is gathered from all the items before any is placed, so the order in which
    // they are worn does not matter.
    const uint32_t nHidden = GetWornHiddenParts(*pUnit);
    const uint32_t nUsed = PlaceWornItems(*pUnit, bDeferred, nHidden);
    PlaceLookParts(*pUnit, bDeferred, nUsed, nHidden);
    LoadFallbackHeadTree(GetUnitLookRecord(*pUnit));
    ReadAnimationSet(*pUnit);
    // The deferred pass ends here: scalers, attachment and colours are left to the immediate pass.
    if (bDeferred) {
        PreloadCharacterBodyTree(*this);
        return;
    }
    PickScalers();
    FinishParts();
    pUnit->RefreshGlow();
}

// ---- per frame and per turn ----

void SCharacterMesh::EnsurePartsLoaded()
{
    for (SPart& part : parts) {
        // Asks for the entity pending or not, since the unfinished ones are those worth waiting
        // for.
        c_ENTITY* pEntity = part.GetEntity();
        if (pEntity && pEntity->GetType() == ENTITY_MODEL)
            static_cast<c_ENTITY_MODEL*>(pEntity)->EnsureLoaded(1);
    }
}

void SCharacterMesh::Render(bool bDeferralAllowed, bool bPrepare)
{
    if (!(flags & CHARACTER_BUILT)) {
        if (!bDeferralAllowed) {
            // Requesting all parts first and then waiting for their models lets the immediate
            // build below find them loaded.
            if (bPrepare) {
                Build();
                EnsurePartsLoaded();
            }
            BuildNow();
        } else if (flags & CHARACTER_PENDING) {
            // One pending part that is not ready puts off the whole mesh, so it never appears with
            // parts missing; nothing is drawn until a later frame finds them all ready.
            for (SPart& part : parts) {
                if (part.IsPending() && !part.Holder().IsReady())
                    return;
            }
            BuildNow();
        } else {
            // Starts the deferred pass only. The built flag is still clear, so this frame draws
            // nothing.
            Build();
        }
    }
    if (!(flags & CHARACTER_BUILT))
        return;
    ApplyChangedAnimations(false);
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    // Meshes of the model views have no owner.
    const bool bHideCarried = owner && (owner->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_HIDE_CARRIED_WEAPONS) != 0;
    // The main part is added first and skipped in the loop, so it is not added twice.
    if (c_ENTITY* pMain = parts[CHARACTER_MAIN_PART].GetUsableEntity())
        pRenderer->AddEntity(pMain);
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        c_ENTITY* pEntity = parts[i].GetUsableEntity();
        if (i == CHARACTER_MAIN_PART || !pEntity || (bHideCarried && partStates[i] == PART_BORROWED_CARRIED_WEAPON))
            continue;
        pRenderer->AddEntity(pEntity);
    }
}

bool SCharacterMesh::UpdateParts()
{
    bool bRunning = false;
    if (!(flags & CHARACTER_BUILT))
        return false;
    for (SPart& part : parts) {
        c_ENTITY* pEntity = part.GetUsableEntity();
        // Only finished particle entities are stepped; models do not count as running.
        if (pEntity && pEntity->GetType() == ENTITY_PARTICLES) {
            part.Holder().StepParticleEffect();
            bRunning = true;
        }
    }
    return bRunning;
}

c_ENTITY_MODEL* SCharacterMesh::GetPartModel(int nPart)
{
    // The range check lets callers such as the lip sync pass a part number directly and get null
    // for a bad one.
    return nPart >= 0 && nPart < CHARACTER_PART_COUNT ? parts[nPart].GetModel() : nullptr;
}

int SCharacterMesh::GetFirstPartIndex()
{
    for (int i = 0; i < CHARACTER_PART_COUNT; ++i) {
        if (i != CHARACTER_MAIN_PART && parts[i].GetUsableEntity())
            return i;
    }
    return parts[CHARACTER_MAIN_PART].GetUsableEntity() ? CHARACTER_MAIN_PART : -1;
}

c_ENTITY* SCharacterMesh::GetFirstPartEntity()
{
    const int nPart = GetFirstPartIndex();
    return nPart >= 0 ? parts[nPart].GetUsableEntity() : nullptr;
}

bool SCharacterMesh::GetCenterPosition(uint8_t nDirection, int32_t (&out)[3])
{
    // Zeroed up front, so the result is defined when the part or its parameters are missing.
    out[0] = out[1] = out[2] = 0;
    const int nPart = GetFirstPartIndex();
    const CGameMeshParams* pParams = nPart >= 0 ? parts[nPart].Holder().GetMeshParams() : nullptr;
    return pParams && GetSlotPosition(*pParams, LOCATOR_CENTER, nDirection, out);
}

// ---- placement ----

namespace {

bool IsZeroPosition(const c_VECTOR& v)
{
    return std::fabs(v.x) < 0.0001f && std::fabs(v.y) < 0.0001f && std::fabs(v.z) < 0.0001f && std::fabs(v.w) < 0.0001f;
}

void Moved(c_ENTITY& entity)
{
    entity.UpdateMatrix();
    entity.OnMoved();
}

} // namespace

void SCharacterMesh::SetPartsPositionAt(const c_VECTOR& position)
{
    // NaN angles stand for keeping the present rotation.
    SetPositionAndAngles(position, NAN, NAN, NAN);
}

void SCharacterMesh::SetRotation(float x, float y, float z)
{
    if (!(flags & CHARACTER_BUILT))
        return;
    for (int nPart : CHARACTER_BODY_PARTS) {
        if (c_ENTITY* pEntity = parts[nPart].GetUsableEntity()) {
            pEntity->m_vRotation = {x, y, z, 0.0f};
            Moved(*pEntity);
        }
    }
    // mainPart is a separate index from CHARACTER_MAIN_PART and is negative when unset. If it
    // names a body part, that part simply gets the same angles twice.
    if (mainPart >= 0)
        if (c_ENTITY* pEntity = parts[mainPart].GetUsableEntity()) {
            pEntity->m_vRotation = {x, y, z, 0.0f};
            Moved(*pEntity);
        }
}

void SCharacterMesh::SetPositionAndAngles(const c_VECTOR& position, float x, float y, float z)
{
    if (!(flags & CHARACTER_BUILT))
        return;
    // Only x decides: with x as NaN the rotation stays, whatever y and z hold.
    const bool bAngles = !std::isnan(x);
    auto place = [&](c_ENTITY& entity) {
        entity.m_vPosition = position;
        if (bAngles)
            entity.m_vRotation = {x, y, z, 0.0f};
        Moved(entity);
    };
    // While a rag doll exists, a body part still at the origin is placed, but one at (1, 0, 0) is
    // left alone.
    for (int nPart : CHARACTER_BODY_PARTS) {
        c_ENTITY* pEntity = parts[nPart].GetUsableEntity();
        // The rag doll holds a body part that it has placed.
        if (pEntity && !(ragDoll && !IsZeroPosition(pEntity->m_vPosition)))
            place(*pEntity);
    }
    // The rag doll test does not apply to this part, which gets the position in either case.
    if (mainPart >= 0)
        if (c_ENTITY* pEntity = parts[mainPart].GetUsableEntity())
            place(*pEntity);
}
