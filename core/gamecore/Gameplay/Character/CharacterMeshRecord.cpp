// Character meshes of the model views (the hero copy, the interface's model buttons and previews): built
// from a unit creation record instead of a live unit, so every choice comes from the record and from the
// appearance values the caller passes, never from a draw that a live unit would make.
#include "gamecore/Gameplay/Character/CharacterMesh.h"

#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Graph/CharacterScalers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>
#include <string>

namespace {

// The texture a record's head and torso show when neither an item nor the look names a skin.
constexpr const char* DEFAULT_RECORD_SKIN = "hs_texture_default.dds";
// The item of this entry is worn with a weapon rather than on its own, so IsCreateRecordSlotShown
// checks entries 0 and 1 before letting it show.
constexpr int RECORD_AMMUNITION_SLOT = 7;
constexpr int RECORD_FIRST_HIDDEN_SLOT = 9;
constexpr int RECORD_BACK_WEAPON_SLOT = 8;

// An empty entry gives null, which GetRecordWord and GetRecordString accept, reading 0 and null,
// so callers can pass the result straight on.
const CUpdateInfo* EntryTemplate(const SUnitCreateParams::SSlot& entry)
{
    return entry.m_nParamsId ? GetUpdateInfo(entry.m_nParamsId) : nullptr;
}

bool IsRecordWeapon(const SUnitCreateParams::SSlot& entry)
{
    const uint32_t nClass = entry.m_nParamsId ? GetTemplateClassId(entry.m_nParamsId) : 0;
    return nClass && IsClassIdOf(nClass, CLASS_ID_WEAPON);
}

// Slots 9 to 12 never show; the ammunition only beside a weapon of entry 0 or 1 that shoots it.
bool IsCreateRecordSlotShown(int nSlot, const SUnitCreateParams& record)
{
    if (nSlot >= RECORD_FIRST_HIDDEN_SLOT)
        return false;
    if (nSlot != RECORD_AMMUNITION_SLOT)
        return true;
    for (int nHand : {0, 1}) {
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[nHand];
        // IsRecordWeapon has to come first: for an empty hand the quiver word also reads 0, and
        // the ammunition would show with no weapon in hand.
        if (IsRecordWeapon(entry) && GetRecordWord(EntryTemplate(entry), ITEM_WORD_OWN_QUIVER) == 0)
            return true;
    }
    return false;
}

// The item block a record entry stands for: only its level (0 counts as 1) tells its model apart.
SEquipmentBlock RecordItemBlock(const SUnitCreateParams::SSlot& entry)
{
    SEquipmentBlock block;
    // Clamping before the cast keeps a level beyond 16 bits from wrapping: 40000 becomes 32767,
    // where a bare cast would give -25536. Negative levels pass through, and only 0 is raised to
    // 1.
    int nLevel = std::clamp(entry.m_nLevel, -32768, 32767);
    block.SetShort(0, static_cast<int16_t>(nLevel == 0 ? 1 : nLevel));
    return block;
}

} // namespace

// Chooses the build by the class of the record's own params id. A unit gets the full build; an
// equipment artefact shows the item in entry 0 and ignores the look, choices and scaler values.
// For id 0, another class, or an artefact whose entry 0 is not equipment, neither build runs and
// the mesh keeps what it showed before.
void BuildObjectMesh(const SUnitCreateParams& record, SCharacterMesh& mesh, int nLookIndex, const int32_t* pChoices,
                     const int32_t* pColourChoices, const CScalerValues* pHeadValues, const CScalerValues* pBodyValues)
{
    const uint32_t nClass = record.m_nParamsId ? GetTemplateClassId(record.m_nParamsId) : 0;
    if (nClass && IsClassIdOf(nClass, CLASS_ID_UNIT)) {
        mesh.BuildFromCreateRecord(record, nLookIndex, pChoices, pColourChoices, pHeadValues, pBodyValues);
    } else if (nClass && IsClassIdOf(nClass, CLASS_ID_EQUIPMENT_ARTEFACT)) {
        const uint32_t nItemClass = record.m_aSlots[0].m_nParamsId ? GetTemplateClassId(record.m_aSlots[0].m_nParamsId) : 0;
        if (nItemClass && IsClassIdOf(nItemClass, CLASS_ID_EQUIPMENT))
            mesh.BuildArtefactFromCreateRecord(record);
    }
}

void SCharacterMesh::BuildArtefactFromCreateRecord(const SUnitCreateParams& record)
{
    Release(false);
    const SEquipmentBlock block = RecordItemBlock(record.m_aSlots[0]);
    BuildEquipment(false, record.m_aSlots[0].m_nParamsId, block.m_abBytes.data(), true, false);
}

void SCharacterMesh::BuildSingleModel(uint32_t nParamsId, uint32_t nColour)
{
    Release(false);
    // Id 0 leaves the mesh released and without CHARACTER_BUILT, so passing 0 is a way to empty
    // it.
    if (!nParamsId)
        return;
    const char* szModel = GetRecordString(GetUpdateInfo(nParamsId), PARAMS_WORD_MODEL_NAME);
    flags |= CHARACTER_BUILT;
    SPart& part = parts[CHARACTER_MAIN_PART];
    part.own.Recreate(szModel ? szModel : DEFAULT_MESH_NAME, false);
    SetPartColour(CHARACTER_MAIN_PART, 0, nColour);
    partStates[CHARACTER_MAIN_PART] = PART_OWN_MODEL;
}

// Gives the record's items their parts in two passes and returns a mask of the parts they take,
// bit n for part n. BuildFromCreateRecord puts no look model on those parts.
uint32_t SCharacterMesh::PlaceRecordItems(const SUnitCreateParams& record, const CUpdateInfo* pLook,
                                          const int32_t* pColourChoices)
{
    uint32_t nHidden = 0;
    // The hide masks of all entries are gathered before any model is made, because an item in a
    // later slot can hide the part of an earlier one. An entry that is itself not shown still
    // counts here if its slot has a part.
    for (int nSlot = 0; nSlot < OBJECT_ID_SLOTS; ++nSlot) {
        if (GetPartIndexForSlot(nSlot) >= 0)
            nHidden |= GetHiddenPartsMask(GetRecordWord(EntryTemplate(record.m_aSlots[nSlot]), ITEM_WORD_HIDE));
    }
    const int nPrefix = static_cast<int>(GetRecordWord(GetUpdateInfo(record.m_nParamsId), UNIT_WORD_NAME_PREFIX));
    uint32_t nUsed = 0;
    for (int nSlot = 0; nSlot < OBJECT_ID_SLOTS; ++nSlot) {
        const SUnitCreateParams::SSlot& entry = record.m_aSlots[nSlot];
        const int nPart = GetPartIndexForSlot(nSlot);
        if (!entry.m_nParamsId || nPart < 0 || !IsCreateRecordSlotShown(nSlot, record))
            continue;
        // Set before the checks that skip the model, so an item that draws nothing still keeps the
        // look's model off its part. An item on part 3 sets 0x8, and the look loop then passes
        // over i = 3.
        nUsed |= 1u << nPart;
        const CUpdateInfo* pTemplate = EntryTemplate(entry);
        // A weapon in the back slot is treated as a plain model; one in another slot becomes a
        // carried weapon and has its back slots noted.
        if (IsRecordWeapon(entry) && nSlot != RECORD_BACK_WEAPON_SLOT) {
            partStates[nPart] = PART_OWN_CARRIED_WEAPON;
            NoteBackSlots(pTemplate, nPart);
        } else {
            partStates[nPart] = PART_OWN_MODEL;
        }
        const uint32_t nMeshFlags = GetRecordWord(pTemplate, ITEM_WORD_MESH_FLAGS);
        if ((nMeshFlags & ITEM_MESH_NO_PART) || (nHidden & (1u << nPart)))
            continue;
        // The first drawn item in slot order that names a skin wins. Items skipped just above,
        // hidden or without a part, give none.
        if (skinTexture.IsEmpty())
            if (const char* szSkin = GetRecordString(pTemplate, ITEM_WORD_SKIN_TEXTURE))
                skinTexture = szSkin;
        const std::string strModel = CEquipment::GetTextureName(entry.m_nParamsId, RecordItemBlock(entry), nPrefix, false);
        parts[nPart].own.Recreate(strModel.c_str(), false);
        c_ENTITY_MODEL* pModel = parts[nPart].GetModel();
        if (!pModel)
            continue;
        // The template's colours go on first and the look's follow, for items flagged to take
        // them. The look's colours need both a look and the caller's choices here; the seed is not
        // used for items.
        CEquipment::ApplyTemplateColours(entry.m_nParamsId, *pModel);
        if ((nMeshFlags & ITEM_MESH_LOOK_COLOURS) && pLook && pColourChoices)
            ApplyLookColours(nPart, pLook, pColourChoices, true);
    }
    return nUsed;
}

void SCharacterMesh::CreateRecordLookPart(int nPart, const char* szName, const CUpdateInfo* pLook,
                                          const int32_t* pColourChoices)
{
    partStates[nPart] = PART_OWN_MODEL;
    parts[nPart].own.Recreate(szName, false);
    // Without colour choices the seed picks the colours, as it does for a live unit.
    ApplyLookColours(nPart, pLook, pColourChoices, false);
    c_ENTITY_MODEL* pModel = parts[nPart].GetModel();
    // Only parts 0 and 3 take the skin. skinTexture must therefore be settled before this runs, as
    // BuildFromCreateRecord does.
    if ((nPart == 0 || nPart == 3) && pModel)
        pModel->SetSkinTexture(skinTexture.IsEmpty() ? DEFAULT_RECORD_SKIN : skinTexture.GetText());
}

// Items go first because they decide which parts the look may fill and which skin is shown. Then
// come the look's models, the animation and the scalers, and attaching waits until the parts
// exist. Without a look record the mesh shows the items alone.
void SCharacterMesh::BuildFromCreateRecord(const SUnitCreateParams& record, int nLookIndex, const int32_t* pChoices,
                                           const int32_t* pColourChoices, const CScalerValues* pHeadValues,
                                           const CScalerValues* pBodyValues)
{
    Release(false);
    flags |= CHARACTER_BUILT;
    const CUpdateInfo* pLook = GetLookRecord(GetUpdateInfo(record.m_nParamsId), nLookIndex);
    const uint32_t nUsed = PlaceRecordItems(record, pLook, pColourChoices);
    // Runs after the items, so that an item's skin goes before the look's, and ahead of the loop
    // below, whose parts read the result.
    if (skinTexture.IsEmpty())
        if (const char* szSkin = GetRecordString(pLook, LOOK_WORD_SKIN_TEXTURE))
            skinTexture = szSkin;
    for (int i = 0; i < LOOK_PART_COUNT && pLook; ++i) {
        if (nUsed & (1u << i))
            continue;
        // Without choices each list shows its first entry: a model view makes no random draw.
        static const int32_t s_anFirst[LOOK_PART_COUNT] = {};
        // A list that yields no name leaves its part without a look model.
        if (const char* szName = ChooseLookModel(pLook, i, pChoices ? pChoices : s_anFirst, 0))
            CreateRecordLookPart(i, szName, pLook, pColourChoices);
    }
    const uint32_t nAnimationParams = GetAnimationSetForCreateParams(record);
    // A set of 0 means the params name none, and animationSet then keeps its value.
    if (const uint32_t nSet = GetRecordWord(GetUpdateInfo(nAnimationParams), 0))
        animationSet = nSet;
    LoadFallbackHeadTree(pLook);
    if (fallbackHeadTree)
        WaitAnimationReady(*fallbackHeadTree);

    // The kept templates let the customisation's sliders combine them again.
    uint32_t nState = seed;
    // The draws step a copy, so seed itself stays unchanged and building again with the same seed
    // draws the same two numbers. The head draw comes first; swapping the two lines would change
    // the scalers picked for a given seed.
    const int nHeadDraw = StepRandomState(nState);
    const int nBodyDraw = StepRandomState(nState);
    PickScalerSet(&headScalers, GetRecordString(pLook, LOOK_WORD_HEAD_SCALERS), nHeadDraw, pHeadValues, true);
    PickScalerSet(&bodyScalers, GetRecordString(pLook, LOOK_WORD_BODY_SCALERS), nBodyDraw, pBodyValues, true);

    bodyAnimation = 0;
    // The -1 addresses the whole mesh, where ChangeLookParts passes the index of the single part
    // it exchanged.
    ApplyPartScalers(-1);
    MarkPartAnimation(-1);
    AttachParts(-1, false);
    const CUpdateInfo* pAnimationParams = GetUpdateInfo(nAnimationParams);
    const CParamsSimpleArray<int32_t>* pFrames = pAnimationParams ? pAnimationParams->GetArray<int32_t>(1) : nullptr;
    // The first entry of the list gives the frame to sync to, and its sign is dropped: -30 syncs
    // to 30.0. An empty or absent list skips the sync.
    if (pFrames && pFrames->GetCount() > 0)
        SyncPartsAnimation(float(std::abs((*pFrames)[0])), false);
}

// Recolours parts that already stand, without rebuilding them. Without a look or colour choices
// the colours stay as they are.
void SCharacterMesh::ApplyPartColoursFromRecord(const SUnitCreateParams& record, int nLookIndex,
                                                const int32_t* pColourChoices, int nPart)
{
    const CUpdateInfo* pLook = GetLookRecord(GetUpdateInfo(record.m_nParamsId), nLookIndex);
    if (!pLook || !pColourChoices)
        return;
    // The callback hands over item templates by slot from the record, since there is no live unit
    // to ask.
    ApplyLookColoursToParts(nPart, pLook, pColourChoices,
                            [&record](int nSlot) { return EntryTemplate(record.m_aSlots[nSlot]); });
}

// Exchanges single look models without a full build. Bit i of nChangedParts stands for part i, so
// 0x5 renews parts 0 and 2.
void SCharacterMesh::ChangeLookParts(const SUnitCreateParams& record, int nLookIndex, const int32_t* pChoices,
                                     uint32_t nChangedParts, const int32_t* pColourChoices)
{
    const CUpdateInfo* pLook = GetLookRecord(GetUpdateInfo(record.m_nParamsId), nLookIndex);
    static const int32_t s_anFirst[LOOK_PART_COUNT] = {};
    for (int i = 0; i < LOOK_PART_COUNT && pLook; ++i) {
        if (!(nChangedParts & (1u << i)) || partStates[i] != PART_OWN_MODEL)
            continue;
        const char* szName = ChooseLookModel(pLook, i, pChoices ? pChoices : s_anFirst, 0);
        // With no name to load, the part keeps its present model.
        if (!szName)
            continue;
        // The new model has nothing of the old one's setup, so skin, animation, scalers,
        // attachment and colours are applied again for this part alone.
        parts[i].own.Recreate(szName, false);
        ApplySkinTexture(i);
        MarkPartAnimation(i);
        ApplyPartScalers(i);
        AttachParts(i, false);
        ApplyPartColoursFromRecord(record, nLookIndex, pColourChoices, i);
    }
}
