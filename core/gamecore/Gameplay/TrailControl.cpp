/*
 * Keeps particle trails in four slots that own them, and saves or restores which slots are filled.
 * An empty slot is a null pointer, and CreateTrail, DestroyTrails and Load rely on that, because
 * deleting null does nothing. Store and Load go through the same fields in the same order, so a
 * change to one needs the same change in the other.
 */
#include "gamecore/Gameplay/TrailControl.h"

#include "3dengineex/ParticleEx/ParticleTrail.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"

REGISTER_STOREABLE_CLASS(CTrailControl, CLASS_ID_TRAIL_CONTROL);

CTrailControl::CTrailControl() = default;

CTrailControl::~CTrailControl()
{
    DestroyTrails();
}

unsigned CTrailControl::GetClassId() const
{
    return CLASS_ID_TRAIL_CONTROL;
}

void CTrailControl::DestroyTrails()
{
    for (c_PARTICLE_TRAIL*& pTrail : m_apTrails) {
        delete pTrail;
        pTrail = nullptr;
    }
}

c_PARTICLE_TRAIL* CTrailControl::CreateTrail(int nSlot)
{
    if (nSlot < 0 || nSlot >= TRAIL_CONTROL_SLOTS)
        return nullptr;
    // Any pointer that GetTrail gave out for this slot earlier dangles from here on.
    delete m_apTrails[nSlot];
    m_apTrails[nSlot] = new c_PARTICLE_TRAIL;
    return m_apTrails[nSlot];
}

c_PARTICLE_TRAIL* CTrailControl::GetTrail(int nSlot) const
{
    return nSlot >= 0 && nSlot < TRAIL_CONTROL_SLOTS ? m_apTrails[nSlot] : nullptr;
}

bool CTrailControl::IsEmpty() const
{
    for (const c_PARTICLE_TRAIL* pTrail : m_apTrails) {
        if (pTrail)
            return false;
    }
    return true;
}

void CTrailControl::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_pOwner);
    for (const c_PARTICLE_TRAIL* pTrail : m_apTrails)
        archive.WriteI32(pTrail ? 1 : 0);
    for (uint8_t nByte : m_anBytes)
        archive.WriteU8(nByte);
    // The casts here and in Load keep the bits: -2 is written as 65534 and comes back as -2.
    for (int16_t nValue : m_anValues)
        archive.WriteU16(static_cast<uint16_t>(nValue));
}

void CTrailControl::Load(CSArchive& archive)
{
    // The owner is not counted: the reference a creating read hands over stays with the object.
    CSObject* pOwner = nullptr;
    archive.ReadObjectRef(pOwner, CLASS_ID_STOREABLE);
    m_pOwner = static_cast<CStoreable*>(pOwner);
    DestroyTrails();
    for (int i = 0; i < TRAIL_CONTROL_SLOTS; ++i) {
        int32_t bPresent = 0;
        archive.ReadI32(bPresent);
        // DestroyTrails has emptied the slots, so a zero flag leaves this one null.
        if (bPresent)
            CreateTrail(i);
    }
    for (uint8_t& nByte : m_anBytes)
        archive.ReadU8(nByte);
    for (int16_t& nValue : m_anValues) {
        uint16_t nWord = 0;
        archive.ReadU16(nWord);
        nValue = static_cast<int16_t>(nWord);
    }
}
