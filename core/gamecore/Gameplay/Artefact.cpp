/*
 * Keeps, saves and restores items lying in the world, and runs the event and effect of taking
 * them. Item kinds read their block through GetBlockWord: from their own copy once SetFromItem or
 * Load has made one, otherwise from the template's params. Equipment holds a packed byte block and
 * a character mesh instead. A touch can raise a use event in the level, and a non-zero answer
 * shows the effect and removes the artefact. Each Load must read in exactly the order its Store
 * writes, base class first.
 */
#include "gamecore/Gameplay/Artefact.h"

#include <cstring>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Words of the item blocks of potions, special items and custom items.
constexpr int POTION_BLOCK_WORDS = 71;
constexpr int SPECIAL_BLOCK_WORDS = 17;
constexpr int CUSTOM_BLOCK_WORDS = 9;
constexpr int BLOCK_WORD_TINT = 5;
constexpr int BLOCK_WORD_USE_EFFECT = 6;
// Potion words 68 to 70, the last three of the 71, are params ids and so are saved by name, like
// word 6.
constexpr int POTION_FIRST_TRAILING_ID = 68;
constexpr int SPECIAL_WORD_TYPE = 9;
constexpr int SPECIAL_WORD_AMOUNT = 10;
// The params word where an item artefact's default block starts (plain words, the item block's layout).
constexpr int ARTEFACT_PARAMS_WORD_BLOCK = 30;
// Same place as the tint in an item's default block (30 + 5 = 35); the equipment's use effect
// below matches in the same way (30 + 6 = 36).
constexpr int FORMULA_PARAMS_WORD_TINT = 35;
// The equipment block's fields after its first three: counts of 16-bit values, then three 32-bit ones.
constexpr int EQUIPMENT_SHORT_FIELDS = 6 + 4 + 6 + 5 + 40 + 6;
// With the two 16-bit values and the 32-bit one in front, the block comes to 8 + 67 * 2 + 3 * 4 =
// 154 bytes. A changed count would shift the later fields and miss the block's end.
constexpr int EQUIPMENT_LONG_FIELDS = 3;
constexpr int EQUIPMENT_ARTEFACT_WORD_USE_EFFECT = 36;

// Copies through memcpy because fields of the byte block need not be aligned: the last three
// 32-bit values start at offset 142. The caller's pointer moves on by the field's size, so the
// order of calls is the block's layout.
void WriteShort(CSArchive& archive, const uint8_t*& p)
{
    uint16_t n = 0;
    std::memcpy(&n, p, sizeof(n));
    archive.WriteU16(n);
    p += sizeof(n);
}

void WriteLong(CSArchive& archive, const uint8_t*& p)
{
    uint32_t n = 0;
    std::memcpy(&n, p, sizeof(n));
    archive.WriteU32(n);
    p += sizeof(n);
}

void ReadShort(CSArchive& archive, uint8_t*& p)
{
    uint16_t n = 0;
    archive.ReadU16(n);
    std::memcpy(p, &n, sizeof(n));
    p += sizeof(n);
}

void ReadLong(CSArchive& archive, uint8_t*& p)
{
    uint32_t n = 0;
    archive.ReadU32(n);
    std::memcpy(p, &n, sizeof(n));
    p += sizeof(n);
}

} // namespace

// The id given here must be the one the class's GetClassId returns. CArtefact and the abstract
// CItemArtefact are only bases and have no entry.
REGISTER_STOREABLE_CLASS(CPotionArtefact, CLASS_ID_POTION_ARTEFACT);
REGISTER_STOREABLE_CLASS(CSpecialArtefact, CLASS_ID_SPECIAL_ARTEFACT);
REGISTER_STOREABLE_CLASS(CCustomArtefact, CLASS_ID_CUSTOM_ARTEFACT);
REGISTER_STOREABLE_CLASS(CAlchemyFormulaArtefact, CLASS_ID_ALCHEMY_FORMULA_ARTEFACT);
REGISTER_STOREABLE_CLASS(CEquipmentArtefact, CLASS_ID_EQUIPMENT_ARTEFACT);

// ---- CArtefact ----

void CArtefact::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    archive.WriteU16(static_cast<uint16_t>(m_nUseValue));
    archive.WriteI32(m_nUseEventTarget);
    archive.WriteU16(static_cast<uint16_t>(m_nTouchRadius));
}

void CArtefact::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    // The cast back restores the sign: -1 is stored as 65535 and becomes -1 again.
    m_nUseValue = static_cast<int16_t>(nWord);
    archive.ReadI32(m_nUseEventTarget);
    archive.ReadU16(nWord);
    m_nTouchRadius = static_cast<int16_t>(nWord);
}

bool CArtefact::IsListedWhenDrawn() const
{
    return true;
}

int CArtefact::GetTouchRadius() const
{
    // Zero and negative radii both count as not set and fall through to the base class.
    if (m_nTouchRadius > 0)
        return m_nTouchRadius;
    return CPassive::GetTouchRadius();
}

// Returns 0 when the touch consumed the artefact and 1 when it stays. The conditions run in order,
// so the event is raised only with both flags set and a level present.
int CArtefact::OnTouched(CUnitBase* pUnit)
{
    const uint32_t nUsedByTouch = PASSIVE_CONSUMED_BY_TOUCH | PASSIVE_RAISES_USE_EVENT;
    if ((GetPassiveFlags() & nUsedByTouch) != nUsedByTouch || !GetLevel() ||
        GetLevel()->RaiseUseEvent(m_nUseEventTarget, this, pUnit, m_nUseValue) == 0)
        return 1;
    // The effect takes its level and position from the artefact, so it has to be shown before the
    // artefact leaves the level.
    SpawnUseEffect();
    RemoveFromLevel(1);
    return 0;
}

uint32_t CArtefact::GetUseEffectParamsId() const
{
    return 0;
}

void CArtefact::SpawnUseEffect()
{
    // Virtual: item kinds answer with a block word, equipment with a params word, and a class
    // without an override, such as the alchemy formula, with 0.
    const uint32_t nEffect = GetUseEffectParamsId();
    ShowEffectAt(nEffect, GetLevel(), GetPosition(), GetYaw(), GetShownCountdown() != 0, IsDrawnLately());
}

// Unlike OnTouched, this needs only the event flag, ignores the event's answer and leaves the
// artefact in the level; removing it is up to the caller.
void CArtefact::FireUseEvent(CStoreable* pUser)
{
    SpawnUseEffect();
    if ((GetPassiveFlags() & PASSIVE_RAISES_USE_EVENT) && GetLevel())
        GetLevel()->RaiseUseEvent(m_nUseEventTarget, this, pUser, m_nUseValue);
}

// ---- item artefacts ----

int32_t CItemArtefact::GetBlockWord(int nWord) const
{
    if (nWord < 0 || nWord >= GetBlockWords())
        return 0;
    // An empty vector means no own block. Word 6, for example, then comes from params word 36.
    if (m_arrBlock.empty())
        return static_cast<int32_t>(GetParamsWord(ARTEFACT_PARAMS_WORD_BLOCK + nWord));
    return m_arrBlock[static_cast<size_t>(nWord)];
}

uint32_t CItemArtefact::GetUseEffectParamsId() const
{
    return static_cast<uint32_t>(GetBlockWord(BLOCK_WORD_USE_EFFECT));
}

bool CItemArtefact::IsParamsIdWord(int nWord) const
{
    return nWord == BLOCK_WORD_USE_EFFECT;
}

void CItemArtefact::Store(CSArchive& archive)
{
    CArtefact::Store(archive);
    // Only the flag is written, not a length: Load takes the length from GetBlockWords, so
    // changing a kind's word count changes its stored form.
    archive.WriteI32(m_arrBlock.empty() ? 0 : 1);
    for (int i = 0; i < static_cast<int>(m_arrBlock.size()); ++i) {
        if (IsParamsIdWord(i))
            WriteUpdateIdAsName(static_cast<uint32_t>(m_arrBlock[static_cast<size_t>(i)]), archive);
        else
            archive.WriteI32(m_arrBlock[static_cast<size_t>(i)]);
    }
    archive.WriteI32(m_nItemCount);
    m_strItemName.Write(archive);
}

void CItemArtefact::Load(CSArchive& archive)
{
    CArtefact::Load(archive);
    int32_t bBlock = 0;
    archive.ReadI32(bBlock);
    // Sized and zeroed before reading, so if the archive fails midway the words not reached stay 0
    // and the block still has its full length.
    m_arrBlock.assign(bBlock ? static_cast<size_t>(GetBlockWords()) : 0, 0);
    for (int i = 0; i < static_cast<int>(m_arrBlock.size()) && archive.IsOk(); ++i) {
        if (IsParamsIdWord(i)) {
            uint32_t nId = 0;
            ReadUpdateIdByName(archive, nId);
            m_arrBlock[static_cast<size_t>(i)] = static_cast<int32_t>(nId);
        } else {
            archive.ReadI32(m_arrBlock[static_cast<size_t>(i)]);
        }
    }
    archive.ReadI32(m_nItemCount);
    m_strItemName.Read(archive);
}

// A non-null block must hold GetBlockWords() 32-bit words: 284 bytes for a potion, 68 for a
// special item, 36 for a custom one. Null leaves the block member as it was.
void CItemArtefact::SetFromItem(const uint8_t* pBlock, int32_t nCount, const CSStringW& strName)
{
    if (pBlock) {
        m_arrBlock.assign(static_cast<size_t>(GetBlockWords()), 0);
        std::memcpy(m_arrBlock.data(), pBlock, m_arrBlock.size() * sizeof(int32_t));
    }
    m_nItemCount = nCount;
    m_strItemName = strName;
    // Comes after the block is copied, since GetTint reads the tint from it.
    ApplyTint();
}

bool CItemArtefact::GetTint(uint32_t& nArgb) const
{
    nArgb = static_cast<uint32_t>(GetBlockWord(BLOCK_WORD_TINT));
    return true;
}

bool CAlchemyFormulaArtefact::GetTint(uint32_t& nArgb) const
{
    nArgb = GetParamsWord(FORMULA_PARAMS_WORD_TINT);
    return true;
}

unsigned CPotionArtefact::GetClassId() const
{
    return CLASS_ID_POTION_ARTEFACT;
}

int CPotionArtefact::GetBlockWords() const
{
    return POTION_BLOCK_WORDS;
}

bool CPotionArtefact::IsParamsIdWord(int nWord) const
{
    return CItemArtefact::IsParamsIdWord(nWord) || nWord >= POTION_FIRST_TRAILING_ID;
}

unsigned CSpecialArtefact::GetClassId() const
{
    return CLASS_ID_SPECIAL_ARTEFACT;
}

int CSpecialArtefact::GetBlockWords() const
{
    return SPECIAL_BLOCK_WORDS;
}

void CSpecialArtefact::Store(CSArchive& archive)
{
    CItemArtefact::Store(archive);
    archive.WriteI32(m_nGoldAmount);
}

void CSpecialArtefact::Load(CSArchive& archive)
{
    CItemArtefact::Load(archive);
    archive.ReadI32(m_nGoldAmount);
}

bool CSpecialArtefact::IsGold() const
{
    return GetBlockWord(SPECIAL_WORD_TYPE) == 0;
}

int32_t CSpecialArtefact::GetGoldAmount() const
{
    // Zero is a set amount; only a negative one, such as the initial -1, falls back to the block.
    // An artefact without its own block then reads params word 40 (30 + 10).
    return m_nGoldAmount >= 0 ? m_nGoldAmount : GetBlockWord(SPECIAL_WORD_AMOUNT);
}

unsigned CCustomArtefact::GetClassId() const
{
    return CLASS_ID_CUSTOM_ARTEFACT;
}

int CCustomArtefact::GetBlockWords() const
{
    return CUSTOM_BLOCK_WORDS;
}

unsigned CAlchemyFormulaArtefact::GetClassId() const
{
    return CLASS_ID_ALCHEMY_FORMULA_ARTEFACT;
}

// ---- CEquipmentArtefact ----

unsigned CEquipmentArtefact::GetClassId() const
{
    return CLASS_ID_EQUIPMENT_ARTEFACT;
}

void CEquipmentArtefact::Store(CSArchive& archive)
{
    CArtefact::Store(archive);
    WriteUpdateIdAsName(m_nEquipmentParamsId, archive);
    const uint8_t* p = m_aBlock;
    // Two 16-bit values and a 32-bit one lead the block; the loops take the rest. Load repeats the
    // same sequence.
    WriteShort(archive, p);
    WriteShort(archive, p);
    WriteLong(archive, p);
    for (int i = 0; i < EQUIPMENT_SHORT_FIELDS; ++i)
        WriteShort(archive, p);
    for (int i = 0; i < EQUIPMENT_LONG_FIELDS; ++i)
        WriteLong(archive, p);
    m_mesh.Store(archive);
}

void CEquipmentArtefact::Load(CSArchive& archive)
{
    CArtefact::Load(archive);
    ReadUpdateIdByName(archive, m_nEquipmentParamsId);
    uint8_t* p = m_aBlock;
    ReadShort(archive, p);
    ReadShort(archive, p);
    ReadLong(archive, p);
    for (int i = 0; i < EQUIPMENT_SHORT_FIELDS; ++i)
        ReadShort(archive, p);
    for (int i = 0; i < EQUIPMENT_LONG_FIELDS; ++i)
        ReadLong(archive, p);
    m_mesh.Restore(archive, this);
}

// A null block keeps the present bytes, which in a new artefact are a 1 followed by zeros. The
// mesh is released because its parts belong to the previous item.
void CEquipmentArtefact::SetFromItem(uint32_t nArtefactParamsId, uint32_t nEquipmentParamsId, const uint8_t* pBlock)
{
    BindParams(nArtefactParamsId);
    m_nEquipmentParamsId = nEquipmentParamsId;
    if (pBlock)
        std::memcpy(m_aBlock, pBlock, sizeof(m_aBlock));
    m_mesh.Release(false);
    m_mesh.owner = this;
}

void CEquipmentArtefact::ApplyObjectId(const SUnitCreateParams& record)
{
    // The base class goes first; a record with an empty first slot then returns early, leaving
    // equipment, block and mesh untouched.
    CPassive::ApplyObjectId(record);
    const SUnitCreateParams::SSlot& entry = record.m_aSlots[0];
    if (!entry.m_nParamsId)
        return;
    m_nEquipmentParamsId = entry.m_nParamsId;
    // Brings the block back to the state of a new artefact, first byte 1 and the rest 0, so that
    // nothing of the previous item remains when the rules fill it in.
    std::memset(m_aBlock, 0, sizeof(m_aBlock));
    m_aBlock[0] = 1;
    GenerateEquipmentParams(entry.m_nLevel, entry.m_nGrade, entry.m_nParamsId, entry.m_nClass, m_aBlock);
    m_mesh.Release(false);
    m_mesh.owner = this;
}

// The reverse of ApplyObjectId: value A goes back as the level, value B as the class and the
// texture variant as the grade. Other fields of the entry are left as the caller set them.
void CEquipmentArtefact::FillEquipmentEntry(SUnitCreateParams::SSlot& entry) const
{
    int16_t nValueA = 0, nValueB = 0;
    int32_t nLook = 0;
    std::memcpy(&nValueA, m_aBlock + EQUIPMENT_BLOCK_VALUE_A, sizeof(nValueA));
    std::memcpy(&nValueB, m_aBlock + EQUIPMENT_BLOCK_VALUE_B, sizeof(nValueB));
    std::memcpy(&nLook, m_aBlock + EQUIPMENT_BLOCK_TEXTURE_VARIANT, sizeof(nLook));
    entry.m_nParamsId = m_nEquipmentParamsId;
    entry.m_nLevel = nValueA;
    entry.m_nClass = nValueB;
    entry.m_nGrade = nLook;
}

CEquipmentArtefact::CEquipmentArtefact()
{
    // SetFromItem and ApplyObjectId set the owner again after each release, so the mesh keeps
    // pointing at this artefact.
    m_mesh.owner = this;
}

void CEquipmentArtefact::OnShowHide(int nShow)
{
    CArtefact::OnShowHide(nShow);
    if (!nShow)
        m_mesh.Release(true);
}

uint32_t CEquipmentArtefact::GetUseEffectParamsId() const
{
    return GetParamsWord(EQUIPMENT_ARTEFACT_WORD_USE_EFFECT);
}

void CEquipmentArtefact::SetEntityFrame(int nFrame)
{
    m_mesh.SyncPartsAnimation(float(nFrame), false);
}

void CEquipmentArtefact::SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps)
{
    // The mesh takes the step count first, ahead of the two frames and the current step, so the
    // arguments are reordered here.
    m_mesh.SetPartsAnimationBlend(nSteps, nFrom, nTo, nStep, false);
}
