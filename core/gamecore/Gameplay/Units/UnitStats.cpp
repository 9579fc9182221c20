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

template <class T> void WriteOne(CSArchive& archive, const T& value)
{
    T aOne[1];
    std::memcpy(aOne, &value, sizeof(T));
    WriteValues(archive, aOne);
}

template <class T> void ReadOne(CSArchive& archive, T& value)
{
    T aOne[1];
    ReadValues(archive, aOne);
    std::memcpy(&value, aOne, sizeof(T));
}

void WriteName(CSArchive& archive, uint32_t nId)
{
    WriteUpdateIdAsName(nId, archive);
}

void ReadName(CSArchive& archive, uint32_t& nId)
{
    uint32_t nRead = 0;
    ReadUpdateIdByName(archive, nRead);
    std::memcpy(&nId, &nRead, 4);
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
    ReadOne(archive, m_nLevel);
    ReadOne(archive, m_nExperience);
    ReadOne(archive, m_nExperienceFraction);
    ReadOne(archive, m_nAttributePoints);
    ReadOne(archive, m_nSkillPoints);
    ReadValues(archive, m_anBaseAttributes);
    ReadValues(archive, m_anAttributes);
    ReadValues(archive, m_anStatsA);
    ReadValues(archive, m_anMaxima);
    ReadValues(archive, m_anStatsB);
    ReadValues(archive, m_anStatsC);
    ReadValues(archive, m_anBaseSkills);
    ReadValues(archive, m_anSkills);
    ReadOne(archive, m_nStatsD);
    ReadOne(archive, m_nStatsE);
    ReadOne(archive, m_nCarryCapacity);
    ReadOne(archive, m_nHitPoints);
    ReadOne(archive, m_nMagicPoints);
    ReadValues(archive, m_anStatsF);
}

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
    if (CDynamic* pOld = GetVisual())
        pOld->Release();
    std::memcpy(static_cast<void*>(this), &other, sizeof(CPotionItem));
    return *this;
}

CPotionItem::~CPotionItem()
{
    SetVisual(nullptr);
}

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
    if (pVisual)
        pVisual->AddRef();
    if (CDynamic* pOld = GetVisual())
        pOld->Release();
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
    ReadOne(archive, m_nTurnsLeft);
    ReadOne(archive, m_nEffectFlags);
    ReadValues(archive, m_anAttributeMods);
    ReadValues(archive, m_anModsA);
    ReadValues(archive, m_anModsB);
    ReadValues(archive, m_anSkillMods);
    ReadValues(archive, m_anProtection);
    ReadValues(archive, m_anRulesDataA);
    ReadValues(archive, m_anRulesDataB);
    ReadValues(archive, m_anAreaValues);
    ReadOne(archive, m_nRulesValue);
    ReadValues(archive, m_anPulseValues);
    ReadName(archive, m_nSourceParams);
    ReadOne(archive, m_nPulseCounter);
    ReadName(archive, m_nVisualParams);
    ReadName(archive, m_nEndVisualParams);
    ReadName(archive, m_nPulseVisualParams);
    SetVisual(nullptr);
    CRef<CDynamic> pVisual;
    LoadElement(archive, pVisual);
    SetVisual(pVisual.Get());
    archive.ReadU8(m_nVisualFacing);
    ReadName(archive, m_nTrailTrapParams);
}
