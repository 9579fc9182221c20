#pragma once
// Up to four engine trails kept alive in a level after the object that made them is gone, so that
// they fade out instead of vanishing; the level counts each control's lifetime down (see CWorld).
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class c_PARTICLE_TRAIL;
class CStoreable;

constexpr int TRAIL_CONTROL_SLOTS = 4;

class CTrailControl : public CSObject {
public:
    CTrailControl();
    ~CTrailControl() override;
    CTrailControl(const CTrailControl&) = delete;
    CTrailControl& operator=(const CTrailControl&) = delete;

    // Stored form: the owner reference, a 4-byte presence flag per trail (the trails' points are not
    // stored: a loaded control gets new, empty trails), three bytes and three 16-bit values.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Makes an empty trail in the slot (replacing one there); null outside the slots.
    c_PARTICLE_TRAIL* CreateTrail(int nSlot);
    c_PARTICLE_TRAIL* GetTrail(int nSlot) const;
    // True when every slot is empty.
    bool IsEmpty() const;
    CStoreable* GetOwner() const { return m_pOwner; }
    void SetOwner(CStoreable* pOwner) { m_pOwner = pOwner; }

private:
    void DestroyTrails();

    CStoreable* m_pOwner = nullptr;
    c_PARTICLE_TRAIL* m_apTrails[TRAIL_CONTROL_SLOTS] = {};
    uint8_t m_anBytes[3] = {0, 100, 0};
    int16_t m_anValues[3] = {};
};
