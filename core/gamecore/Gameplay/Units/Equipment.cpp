/*
 * Implements worn and wielded items around one 154-byte parameter block. InitFromItem copies an
 * existing block, while InitNew has the rules script fill a fresh one; both then bind the params,
 * which for a club also sets its regeneration rate. The block's texture variant, the params' look
 * flags and the owner's variant together decide the model name. Each turn a weapon's break timer
 * runs first, and a club regenerates only if the weapon survived it. Clubs and cards keep their
 * points in the same charge field of the block.
 */
#include "gamecore/Gameplay/Units/Equipment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"
#include "3dengineex/Entity/EntityModel.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CEquipment, CEquipment::CLASS_ID);
REGISTER_STOREABLE_CLASS(CWeapon, CWeapon::CLASS_ID);
REGISTER_STOREABLE_CLASS(CMagicClub, CMagicClub::CLASS_ID);
REGISTER_STOREABLE_CLASS(CMagicCard, CMagicCard::CLASS_ID);

namespace {

// Unit params: the model variant index (1 selects the "F_" and "_F" forms of equipment models).
constexpr int PARAMS_WORD_UNIT_MODEL_VARIANT = 33;
// An untinted colour (ARGB).
constexpr uint32_t WHITE_ARGB = 0xFFFFFFFFu;

// Store and Load both walk the block with this test, so it defines the archive layout. The walk
// takes shorts at 0 and 2, an int at 4, shorts from 8 to 140, then ints at 142, 146 and 150,
// ending exactly at 154.
bool IsIntField(int nOffset)
{
    return nOffset == 4 || nOffset == EQUIPMENT_BLOCK_IDLE_GLOW || nOffset == EQUIPMENT_BLOCK_HIT_GLOW ||
           nOffset == EQUIPMENT_BLOCK_CHARGE;
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
std::string TwoDigits(const std::string& strPrefix, int nNumber)
{
    char szNumber[16];
    std::snprintf(szNumber, sizeof(szNumber), "%02d", nNumber);
    return strPrefix + szNumber;
}

bool MeshExists(const std::string& strName)
{
    int nVariant = 0;
    SResolvedModelName resolved;
    return ResolveEntityMeshName(strName.c_str(), nVariant, resolved) && resolved.bExists;
}

bool TextureExists(const std::string& strName)
{
    // A file time of 0 counts as a missing texture.
    return CFileManager::GetFileTime(("Textures\\" + strName + ".dds").c_str()) != 0;
}

// The texture form of a numbered model whose wanted variant was missing: the textures of the wanted
// variant laid over the model that was found. strPrefix is the model name up to its number.
std::string TexturesOverFoundModel(const std::string& strPrefix, const std::string& strTail, int nFound, int nWanted,
                                   bool bTextureOnly)
{
    // Textures are looked up directly under the Textures folder, so the model's own folder is cut
    // from the names used for them.
    const size_t nSlash = strPrefix.find_last_of('\\');
    const std::string strFile = strPrefix.substr(nSlash == std::string::npos ? 0 : nSlash + 1);
    const std::string strFound = TwoDigits(strPrefix, nFound) + strTail;
    const std::string strWanted = TwoDigits(strFile, nWanted);
    const std::string strHave = TwoDigits(strFile, nFound);
    if (!TextureExists(strWanted))
        return strFound;
    // A caller that wants just the texture gets the wanted number, even though no mesh of that
    // number was found.
    if (bTextureOnly)
        return TwoDigits(strPrefix, nWanted) + strTail;
    // With prefix "Items\Sword", tail ".mdl", found 1 and wanted 3, this gives
    // "Items\Sword01.mdl:Sword01.dds|Sword03.dds". If the wanted bump texture exists,
    // "!Sword01_BUMP.dds|Sword03_BUMP.dds" follows.
    std::string strAnswer = strFound + ":" + strHave + ".dds|" + strWanted + ".dds";
    if (TextureExists(strWanted + "_BUMP"))
        strAnswer += "!" + strHave + "_BUMP.dds|" + strWanted + "_BUMP.dds";
    return strAnswer;
}

} // namespace

// ---- the block ----

int16_t SEquipmentBlock::GetShort(int nOffset) const
{
    int16_t nValue = 0;
    // Copying bytes avoids an unaligned read, since an int can sit at an offset such as 142. The
    // offset is not checked, so the caller must keep the whole value inside the block; the same
    // holds for the other three accessors.
    std::memcpy(&nValue, m_abBytes.data() + nOffset, sizeof(nValue));
    return nValue;
}

int32_t SEquipmentBlock::GetInt(int nOffset) const
{
    int32_t nValue = 0;
    std::memcpy(&nValue, m_abBytes.data() + nOffset, sizeof(nValue));
    return nValue;
}

void SEquipmentBlock::SetShort(int nOffset, int16_t nValue)
{
    std::memcpy(m_abBytes.data() + nOffset, &nValue, sizeof(nValue));
}

void SEquipmentBlock::SetInt(int nOffset, int32_t nValue)
{
    std::memcpy(m_abBytes.data() + nOffset, &nValue, sizeof(nValue));
}

void SEquipmentBlock::Store(CSArchive& archive) const
{
    for (int nOffset = 0; nOffset < EQUIPMENT_BLOCK_SIZE;) {
        if (IsIntField(nOffset)) {
            archive.WriteU32(static_cast<uint32_t>(GetInt(nOffset)));
            nOffset += 4;
        } else {
            archive.WriteU16(static_cast<uint16_t>(GetShort(nOffset)));
            nOffset += 2;
        }
    }
}

bool SEquipmentBlock::Load(CSArchive& archive)
{
    for (int nOffset = 0; nOffset < EQUIPMENT_BLOCK_SIZE;) {
        if (IsIntField(nOffset)) {
            uint32_t nValue = 0;
            archive.ReadU32(nValue);
            SetInt(nOffset, static_cast<int32_t>(nValue));
            nOffset += 4;
        } else {
            uint16_t nValue = 0;
            archive.ReadU16(nValue);
            SetShort(nOffset, static_cast<int16_t>(nValue));
            nOffset += 2;
        }
    }
    // The loop does not stop at a failed read; the archive's state is asked once, after the whole
    // block.
    return archive.IsOk();
}

// ---- equipment ----

CEquipment::CEquipment()
{
    // The first short, creation value A, starts at 1 and the other bytes at 0. InitFromItem and
    // Load overwrite the whole block, while InitNew hands it to the rules script in this state.
    m_block.SetShort(0, 1);
}

CEquipment::~CEquipment() = default;

void CEquipment::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_pOwner);
    m_block.Store(archive);
    CGeneric::Store(archive);
    archive.WriteU8(m_nSlot);
}

void CEquipment::Load(CSArchive& archive)
{
    CSObject* pOwner = nullptr;
    archive.ReadObjectRef(pOwner, CLASS_ID_UNIT);
    // The owner is written before its equipment; an owner first met here would be held by nobody.
    m_pOwner = dynamic_cast<CUnit*>(pOwner);
    // Release gives up the object that the read itself created, and the pointer is cleared with it
    // because the item does not count its owner.
    if (archive.LastRefCreatedObject() && m_pOwner) {
        m_pOwner->Release();
        m_pOwner = nullptr;
    }
    m_block.Load(archive);
    CGeneric::Load(archive);
    archive.ReadU8(m_nSlot);
}

void CEquipment::BindParams(uint32_t nParamsId)
{
    CGeneric::BindParams(nParamsId);
    // Sound 0 of equipment plays on for as long as the equipment is about.
    m_soundPack.m_nRequested |= 1;
    m_soundPack.m_nLooping |= 1;
}

// For a numbered or owner-dependent look the answer points into m_strModelName, so it holds only
// until the next such call on this item. An item without an owner uses variant 0.
const char* CEquipment::GetModelName() const
{
    const uint32_t nLook = GetParamsWord(PARAMS_WORD_LOOK_FLAGS);
    if (!(nLook & (EQUIPMENT_LOOK_NUMBERED | EQUIPMENT_LOOK_OWNER_VARIANT)))
        return CGeneric::GetModelName();
    const int nVariant = m_pOwner ? static_cast<int>(m_pOwner->GetParamsWord(PARAMS_WORD_UNIT_MODEL_VARIANT)) : 0;
    m_strModelName = GetTextureName(m_nParamsId, m_block, nVariant, false);
    return m_strModelName.c_str();
}

std::string CEquipment::GetTextureName(uint32_t nParamsId, const SEquipmentBlock& block, int nVariant,
                                       bool bTextureOnly)
{
    const CUpdateInfo* pInfo = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    const char* szModel = pInfo ? pInfo->GetString(PARAMS_WORD_MODEL_NAME) : nullptr;
    if (!szModel)
        return std::string();
    const std::string strModel = szModel;
    // The base ends at the last '.' before any ':' or '?'.
    const size_t nStop = std::min(strModel.find(':'), strModel.find('?'));
    // npos is the largest size_t, so the minimum above picks whichever mark is present, or the
    // earlier of two. "Sword.mdl:a.dds|b.dds" is cut at 9 and its dot found at 5, giving base
    // "Sword" and tail ".mdl:a.dds|b.dds".
    const size_t nDot = strModel.substr(0, nStop == std::string::npos ? strModel.size() : nStop).rfind('.');
    const size_t nBaseEnd = nDot == std::string::npos ? strModel.size() : nDot;
    const std::string strBase = strModel.substr(0, nBaseEnd);
    const std::string strTail = strModel.substr(nBaseEnd);
    const uint32_t nLook = pInfo->GetWord(PARAMS_WORD_LOOK_FLAGS);
    const bool bKnownVariant = nVariant == 0 || nVariant == 1;

    // Without numbering, variant 1 turns "Sword.mdl" into "Sword_F.mdl", variant 0 leaves it
    // alone, and any other variant returns the params' name unchanged.
    if (!(nLook & EQUIPMENT_LOOK_NUMBERED))
        return bKnownVariant ? strBase + (nVariant == 1 ? "_F" : "") + strTail : strModel;

    const std::string strPrefix =
        strBase + ((nLook & EQUIPMENT_LOOK_OWNER_VARIANT) && nVariant == 1 ? "F_" : "");
    const int nWanted = block.GetShort(EQUIPMENT_BLOCK_TEXTURE_VARIANT);
    int nFound = nWanted;
    std::string strName = TwoDigits(strPrefix, nFound) + strTail;
    // Counts down to the nearest lower number that has a mesh: wanted 4 with only 02 present tries
    // 04, 03 and 02. The search stops at 1 without requiring that mesh to exist, and a wanted
    // number below 2 is kept as it is.
    while (!MeshExists(strName) && nFound >= 2) {
        --nFound;
        strName = TwoDigits(strPrefix, nFound) + strTail;
    }
    if (nFound == nWanted || !(nLook & EQUIPMENT_LOOK_TEXTURE_FALLBACK))
        return strName;
    return TexturesOverFoundModel(strPrefix, strTail, nFound, nWanted, bTextureOnly);
}

void CEquipment::ApplyTemplateColours(uint32_t nParamsId, c_ENTITY_MODEL& model)
{
    const CParamsSimpleArray<uint32_t>* pColours = GetRecordColours(GetUpdateInfo(nParamsId), ITEM_WORD_COLOURS);
    // At most four colours are copied; with a shorter list the remaining slots keep what the model
    // had.
    const int nCount = pColours ? std::min(pColours->GetCount(), 4) : 0;
    for (int nSlot = 0; nSlot < nCount; ++nSlot)
        model.m_anColours[nSlot] = (*pColours)[nSlot];
}

void CEquipment::RefreshLook(int a, int b)
{
    CGeneric::RefreshLook(a, b);
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    // The type check makes the cast valid. An entity that is not finished yet is left alone, so
    // the white tint needs a later refresh.
    if (pEntity && pEntity->GetType() == ENTITY_MODEL)
        ApplyEquipmentColors(GetParamsWord(PARAMS_WORD_LOOK_FLAGS), *static_cast<c_ENTITY_MODEL*>(pEntity));
}

void CEquipment::ApplyEquipmentColors(uint32_t nLookFlags, c_ENTITY_MODEL& model)
{
    const int nTinted = (nLookFlags & EQUIPMENT_LOOK_KEEP_FOURTH_COLOUR) ? 3 : 4;
    for (int nSlot = 0; nSlot < nTinted; ++nSlot)
        model.m_anColours[nSlot] = WHITE_ARGB;
}

// BindParams is virtual, so a club created this way also works out its regeneration rate.
void CEquipment::InitFromItem(uint32_t nParamsId, const SEquipmentBlock& block, CUnit* pOwner, uint8_t nSlot)
{
    m_pOwner = pOwner;
    m_nSlot = nSlot;
    m_block = block;
    BindParams(nParamsId);
}

void CEquipment::InitNew(uint32_t nParamsId, int32_t nA, int32_t nB, int32_t nC, CUnit* pOwner, uint8_t nSlot)
{
    m_nParamsId = nParamsId;
    m_pParams = GetUpdateInfo(nParamsId);
    m_nSlot = nSlot;
    m_pOwner = pOwner;
    // The rules call sends m_nParamsId, so the id must be set before this step.
    GenerateBlock(nA, nB, nC);
    BindParams(nParamsId);
}

// Without an owner the model name falls back to variant 0, and a weapon that expires leaves no
// remains.
void CEquipment::ClearOwner()
{
    m_pOwner = nullptr;
    m_nSlot = EQUIPMENT_SLOT_NONE;
}

void CEquipment::GenerateBlock(int32_t nA, int32_t nB, int32_t nC)
{
    // The script receives the block's address and writes into it in place. The virtual
    // GetGenerateCommand picks the command by the object's class; GenerateCommandOf makes the same
    // choice from a template when there is no object.
    CallRules(GetGenerateCommand(), {static_cast<uint32_t>(nA), static_cast<uint32_t>(nB), static_cast<uint32_t>(nC),
                                     m_nParamsId, RulesWord(m_block.m_abBytes.data())});
}

namespace {

// The rules command that generates a block of the template's class.
int GenerateCommandOf(uint32_t nClass)
{
    if (IsClassIdOf(nClass, CLASS_ID_MAGIC_CARD))
        return 9;
    // A club is also a weapon, so it is tested before the weapon class to get its own command.
    if (IsClassIdOf(nClass, CLASS_ID_MAGIC_CLUB))
        return 7;
    return IsClassIdOf(nClass, CLASS_ID_WEAPON) ? 5 : 4;
}

void StoreShort(uint8_t* pBlock, int nOffset, int32_t nValue)
{
    // Clamping keeps large values at the limit instead of wrapping: 40000 is stored as 32767, not
    // as a negative number.
    const auto nShort = static_cast<int16_t>(std::clamp<int32_t>(nValue, INT16_MIN, INT16_MAX));
    std::memcpy(pBlock + nOffset, &nShort, sizeof(nShort));
}

} // namespace

void GenerateEquipmentParams(int32_t nValueA, int32_t nLook, uint32_t nTemplateId, int32_t nValueB, uint8_t* pBlock)
{
    const CUpdateInfo* pInfo = GetUpdateInfo(nTemplateId);
    if (!pBlock || !pInfo)
        return;
    const int nCommand = GenerateCommandOf(GetTemplateClassId(nTemplateId));
    const bool bLookVariants = (pInfo->GetWord(PARAMS_WORD_LOOK_FLAGS) & EQUIPMENT_LOOK_NUMBERED) != 0;
    // A loaded rules script takes over completely: even if it lacks the command, the fallback
    // values below are not written.
    if (GetRulesInstance()) {
        if (HasRulesCommand(nCommand))
            CallRules(nCommand, {RulesWord(pBlock), pInfo->GetSlotsAddress(), static_cast<uint32_t>(nValueA),
                                 static_cast<uint32_t>(nValueB), static_cast<uint32_t>(nLook)});
        // Runs after the script so that a look it wrote for an unnumbered template does not stay
        // in the block.
        if (!bLookVariants)
            StoreShort(pBlock, EQUIPMENT_BLOCK_TEXTURE_VARIANT, 0);
        return;
    }
    const int nKind = GetSession().m_nGameKind;
    if (nKind != GAME_KIND_STILL && nKind != GAME_KIND_KEEP_PHYSICS)
        return;
    StoreShort(pBlock, EQUIPMENT_BLOCK_VALUE_A, nValueA);
    StoreShort(pBlock, EQUIPMENT_BLOCK_VALUE_B, nValueB);
    int32_t nStoredLook = std::clamp<int32_t>(nLook, INT16_MIN, INT16_MAX);
    // A look of 0 on a numbered template asks for a default. Plain equipment and weapons derive it
    // from value A as stored, after clamping; clubs and cards get 1.
    if (nStoredLook == 0 && bLookVariants) {
        int16_t nStoredA = 0;
        std::memcpy(&nStoredA, pBlock + EQUIPMENT_BLOCK_VALUE_A, sizeof(nStoredA));
        nStoredLook = nCommand == 4 || nCommand == 5 ? GetDefaultEquipmentLook(nStoredA) : 1;
    }
    StoreShort(pBlock, EQUIPMENT_BLOCK_TEXTURE_VARIANT, nStoredLook);
}

// ---- weapons ----

void CWeapon::Store(CSArchive& archive)
{
    CEquipment::Store(archive);
    archive.WriteU16(static_cast<uint16_t>(m_nBreakTimer));
    WriteUpdateIdAsName(m_nBrokenParams, archive);
}

void CWeapon::Load(CSArchive& archive)
{
    CEquipment::Load(archive);
    uint16_t nTimer = 0;
    archive.ReadU16(nTimer);
    m_nBreakTimer = static_cast<int16_t>(nTimer);
    ReadUpdateIdByName(archive, m_nBrokenParams);
}

int CWeapon::UpdateTurn()
{
    // A timer of 0 or less means no countdown, so the initial -1 lasts indefinitely. A timer of 3
    // answers 1 on two turns and expires on the third.
    if (m_nBreakTimer <= 0 || --m_nBreakTimer > 0)
        return 1;
    // Held: the owner's removal drops its reference, possibly the last but this one.
    CRef<CGeneric> self;
    self.Share(this);
    if (CUnit* pOwner = GetOwnerUnit()) {
        // The remains are placed on the owner, so this comes before the owner is told to let the
        // weapon go.
        LeaveBrokenRemains();
        pOwner->OnWeaponExpired(*this);
    }
    // Answers 0 even without an owner, which also keeps a club from regenerating after it has
    // expired.
    return 0;
}

void CWeapon::SetConjured(int16_t nTurns, int32_t nEffect)
{
    m_nFlags |= WEAPON_OBJECT_FLAG_CONJURED;
    // A positive count is taken down by UpdateTurn just like a break timer, so a conjured weapon
    // leaves through the same path as a breaking one.
    m_nBreakTimer = nTurns;
    ShowModelEffect(nEffect);
}

// ---- magic clubs ----

void CMagicClub::Store(CSArchive& archive)
{
    CWeapon::Store(archive);
    archive.WriteU16(static_cast<uint16_t>(m_nRegenPerTurn));
    archive.WriteU8(m_nRegenFraction);
}

void CMagicClub::Load(CSArchive& archive)
{
    CWeapon::Load(archive);
    uint16_t nRate = 0;
    archive.ReadU16(nRate);
    m_nRegenPerTurn = static_cast<int16_t>(nRate);
    archive.ReadU8(m_nRegenFraction);
}

void CMagicClub::BindParams(uint32_t nParamsId)
{
    CWeapon::BindParams(nParamsId);
    const int64_t nTime = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_CLUB_REGEN_TIME));
    const int64_t nMax = static_cast<int32_t>(GetParamsWord(PARAMS_WORD_CLUB_MAX_MAGIC));
    // The rate is in hundredths of a point: a maximum of 50 over a time of 200 gives 25, one point
    // every four turns. The product is formed in 64 bits so it cannot overflow, and a time of 0 or
    // less means no regeneration.
    const int64_t nRate = nTime > 0 ? nMax * 100 / nTime : 0;
    // The rate is kept in 16 bits: a large pool regenerating fast must not wrap into a negative rate.
    m_nRegenPerTurn = static_cast<int16_t>(std::clamp<int64_t>(nRate, 0, std::numeric_limits<int16_t>::max()));
}

int32_t CMagicClub::GetCapacity() const
{
    return static_cast<int32_t>(GetParamsWord(PARAMS_WORD_CLUB_MAX_MAGIC));
}

int CMagicClub::UpdateTurn()
{
    if (!CWeapon::UpdateTurn())
        return 0;
    const int32_t nMax = GetCapacity();
    const int32_t nPoints = GetStoredPoints();
    // A full club returns here with its fraction untouched, so the part already gathered counts
    // once points are spent.
    if (m_nRegenPerTurn <= 0 || nPoints >= nMax)
        return 1;
    // With fraction 30, rate 250 and 10 points, the sum is 280: two whole points make 12 and 80
    // stays as the fraction. The fraction remains below 100, so it fits its byte.
    const int32_t nSum = m_nRegenFraction + m_nRegenPerTurn;
    const int32_t nNew = static_cast<int32_t>(std::min<int64_t>(int64_t{nPoints} + nSum / 100, nMax));
    if (nSum >= 100) {
        CUnit* pOwner = GetOwnerUnit();
        // The owner's points are read before the club changes because OnMagicPointsChanged is
        // given the earlier amount. A club without an owner still gains its points.
        const int32_t nBefore = pOwner ? pOwner->GetMagicPoints() : 0;
        SetStoredPoints(nNew);
        if (pOwner)
            pOwner->OnMagicPointsChanged(nBefore);
        m_nRegenFraction = static_cast<uint8_t>(nSum % 100);
    } else {
        m_nRegenFraction = static_cast<uint8_t>(nSum);
    }
    return 1;
}

// ---- magic cards ----

int CMagicCard::ConsumeCharge(int32_t nAmount)
{
    const int32_t nCharge = GetBlock().GetInt(EQUIPMENT_BLOCK_CHARGE);
    // The charge is taken whole or not at all: 5 less 5 leaves 0 and answers 1, while asking for 6
    // leaves the 5 in place.
    if (nCharge < nAmount)
        return 0;
    GetBlock().SetInt(EQUIPMENT_BLOCK_CHARGE, nCharge - nAmount);
    return 1;
}
