/*
 * Saves and restores the two packed records field by field and keeps the reference count of an
 * effect's visual right across copying, replacing, loading and destruction. Store and Load push
 * fields through small helpers that go by way of aligned locals, with template ids travelling as
 * names. The stream carries no field tags from this code, so each Load has to read in exactly the
 * order and widths its Store wrote. A field added, retyped or moved in one has to change in the
 * other too.
 */
#include "gamecore/Gameplay/Units/UnitStats.h"

#include <cstring>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/StoredValue.h"

namespace {

// Packed fields are copied through locals: a reference to one could be misaligned.
template <class T, size_t N> void WriteValues(CSArchive& archive, const T (&aValues)[N])
{
    for (size_t i = 0; i < N; ++i) {
        T value;
        // The element is addressed by byte offset and copied whole, so no T pointer into the
        // packed record is ever dereferenced. No element count is written; N comes from the
        // field's declaration on both sides.
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(aValues) + i * sizeof(T), sizeof(T));
        WriteValue(archive, value);
    }
}

template <class T, size_t N> void ReadValues(CSArchive& archive, T (&aValues)[N])
{
    for (size_t i = 0; i < N; ++i) {
        T value;
        ReadValue(archive, value);
        std::memcpy(reinterpret_cast<uint8_t*>(aValues) + i * sizeof(T), &value, sizeof(T));
    }
}

// Single packed fields go by value: a reference to one would be misaligned.
template <class T> void WriteOne(CSArchive& archive, T value)
{
    // A one-element array sends single fields down the same path as arrays. T is deduced from the
    // field, so an int16_t field is stored as an int16_t.
    T aOne[1] = {value};
    WriteValues(archive, aOne);
}

template <class T> T ReadOne(CSArchive& archive)
{
    T aOne[1] = {};
    ReadValues(archive, aOne);
    return aOne[0];
}

void WriteName(CSArchive& archive, uint32_t nId)
{
    WriteUpdateIdAsName(nId, archive);
}

uint32_t ReadName(CSArchive& archive)
{
    // Starts at 0, so a read that leaves the id untouched yields 0.
    uint32_t nRead = 0;
    ReadUpdateIdByName(archive, nRead);
    return nRead;
}

} // namespace

void SUnitStats::Store(CSArchive& archive) const
{
    WriteOne(archive, m_nLevel);
    WriteOne(archive, m_nExperience);
    WriteOne(archive, m_nExperienceFraction);
    WriteOne(archive, m_nAttributePoints);
    WriteOne(archive, m_nSkillPoints);
    WriteValues(archive, m_anBaseAttributes);
    WriteValues(archive, m_anAttributes);
    WriteValues(archive, m_anStatsA);
    WriteValues(archive, m_anMaxima);
    WriteValues(archive, m_anStatsB);
    WriteValues(archive, m_anStatsC);
    WriteValues(archive, m_anBaseSkills);
    WriteValues(archive, m_anSkills);
    WriteOne(archive, m_nStatsD);
    WriteOne(archive, m_nStatsE);
    WriteOne(archive, m_nCarryCapacity);
    WriteOne(archive, m_nHitPoints);
    WriteOne(archive, m_nMagicPoints);
    WriteValues(archive, m_anStatsF);
}

void SUnitStats::Load(CSArchive& archive)
{
    // decltype repeats the width WriteOne deduced when storing: 16 bits for the level, 32 for the
    // experience. A hand-written type that differed would shift every later field.
    m_nLevel = ReadOne<decltype(m_nLevel)>(archive);
    m_nExperience = ReadOne<decltype(m_nExperience)>(archive);
    m_nExperienceFraction = ReadOne<decltype(m_nExperienceFraction)>(archive);
    m_nAttributePoints = ReadOne<decltype(m_nAttributePoints)>(archive);
    m_nSkillPoints = ReadOne<decltype(m_nSkillPoints)>(archive);
    ReadValues(archive, m_anBaseAttributes);
    ReadValues(archive, m_anAttributes);
    ReadValues(archive, m_anStatsA);
    ReadValues(archive, m_anMaxima);
    ReadValues(archive, m_anStatsB);
    ReadValues(archive, m_anStatsC);
    ReadValues(archive, m_anBaseSkills);
    ReadValues(archive, m_anSkills);
    m_nStatsD = ReadOne<decltype(m_nStatsD)>(archive);
    m_nStatsE = ReadOne<decltype(m_nStatsE)>(archive);
    m_nCarryCapacity = ReadOne<decltype(m_nCarryCapacity)>(archive);
    m_nHitPoints = ReadOne<decltype(m_nHitPoints)>(archive);
    m_nMagicPoints = ReadOne<decltype(m_nMagicPoints)>(archive);
    ReadValues(archive, m_anStatsF);
}

// The default member initialisers run first, so the assignment finds a null visual here and
// releases nothing.
CPotionItem::CPotionItem(const CPotionItem& other)
{
    *this = other;
}

CPotionItem& CPotionItem::operator=(const CPotionItem& other)
{
    if (this == &other)
        return *this;
    // The copy holds the other's visual with a count of its own.
    if (CDynamic* pVisual = other.GetVisual())
        pVisual->AddRef();
    // The old visual has to go before the memcpy overwrites the only word that names it. When both
    // records share one visual, its count goes 2, 3, 2 and ends unchanged.
    if (CDynamic* pOld = GetVisual())
        pOld->Release();
    // Copies all 256 bytes, padding and trail point included. The visual's word comes along
    // uncounted, which is why its count was taken above.
    std::memcpy(static_cast<void*>(this), &other, sizeof(CPotionItem));
    return *this;
}

CPotionItem::~CPotionItem()
{
    SetVisual(nullptr);
}

// Load does not touch this point, so a loaded record keeps whatever it held before.
void CPotionItem::SetTrailPoint(const CSPoint3D& point)
{
    m_anTrailPoint[0] = point.x;
    m_anTrailPoint[1] = point.y;
    m_anTrailPoint[2] = point.z;
}

CDynamic* CPotionItem::GetVisual() const
{
    uint32_t nWord;
    std::memcpy(&nWord, &m_nVisual, 4);
    return reinterpret_cast<CDynamic*>(static_cast<uintptr_t>(nWord));
}

void CPotionItem::SetVisual(CDynamic* pVisual)
{
    // Counting the new one before releasing the old lets the same visual be set again: a count of
    // 1 goes 2, 1 instead of touching 0.
    if (pVisual)
        pVisual->AddRef();
    if (CDynamic* pOld = GetVisual())
        pOld->Release();
    // Only the low 32 bits are kept, so the visual must lie below 4 GB for GetVisual to rebuild
    // the same pointer.
    const uint32_t nWord = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pVisual));
    std::memcpy(&m_nVisual, &nWord, 4);
}

void CPotionItem::Store(CSArchive& archive) const
{
    WriteOne(archive, m_nTurnsLeft);
    WriteOne(archive, m_nEffectFlags);
    WriteValues(archive, m_anAttributeMods);
    WriteValues(archive, m_anModsA);
    WriteValues(archive, m_anModsB);
    WriteValues(archive, m_anSkillMods);
    WriteValues(archive, m_anProtection);
    WriteValues(archive, m_anRulesDataA);
    WriteValues(archive, m_anRulesDataB);
    WriteValues(archive, m_anAreaValues);
    WriteOne(archive, m_nRulesValue);
    WriteValues(archive, m_anPulseValues);
    WriteName(archive, m_nSourceParams);
    WriteOne(archive, m_nPulseCounter);
    WriteName(archive, m_nVisualParams);
    WriteName(archive, m_nEndVisualParams);
    WriteName(archive, m_nPulseVisualParams);
    archive.WriteObjectRef(GetVisual());
    archive.WriteU8(m_nVisualFacing);
    WriteName(archive, m_nTrailTrapParams);
}

void CPotionItem::Load(CSArchive& archive)
{
    m_nTurnsLeft = ReadOne<decltype(m_nTurnsLeft)>(archive);
    m_nEffectFlags = ReadOne<decltype(m_nEffectFlags)>(archive);
    ReadValues(archive, m_anAttributeMods);
    ReadValues(archive, m_anModsA);
    ReadValues(archive, m_anModsB);
    ReadValues(archive, m_anSkillMods);
    ReadValues(archive, m_anProtection);
    ReadValues(archive, m_anRulesDataA);
    ReadValues(archive, m_anRulesDataB);
    ReadValues(archive, m_anAreaValues);
    m_nRulesValue = ReadOne<decltype(m_nRulesValue)>(archive);
    ReadValues(archive, m_anPulseValues);
    m_nSourceParams = ReadName(archive);
    m_nPulseCounter = ReadOne<decltype(m_nPulseCounter)>(archive);
    m_nVisualParams = ReadName(archive);
    m_nEndVisualParams = ReadName(archive);
    m_nPulseVisualParams = ReadName(archive);
    // Drops the visual held so far before the stored one is read; a null result then leaves the
    // record without one.
    SetVisual(nullptr);
    CRef<CDynamic> pVisual;
    LoadElement(archive, pVisual);
    // The record takes a count of its own, so the visual does not depend on the local reference,
    // which ends with this function.
    SetVisual(pVisual.Get());
    archive.ReadU8(m_nVisualFacing);
    m_nTrailTrapParams = ReadName(archive);
}
