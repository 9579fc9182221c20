#pragma once
// The root of every world object. For now it carries what the session's containers rely on: the links
// of the level lists, the object number of network games, the owning level, the object flags and an
// intrusive reference count.
#include <cstdint>

#include "enginecore/StdLib/Object.h"

class CWorld;

// Object flag bits.
constexpr uint8_t STOREABLE_FLAG_HIDDEN_FROM_HEROES = 0x02; // heroes are not told about created levels
constexpr uint8_t STOREABLE_FLAG_ALIVE = 0x10;              // a living unit

class CStoreable : public CSObject {
public:
    // Class id bits every world object carries.
    static constexpr uint32_t CLASS_ID = 0x12;

    CStoreable() = default;
    CStoreable(const CStoreable&) = delete;
    CStoreable& operator=(const CStoreable&) = delete;

    unsigned GetClassId() const override { return CLASS_ID; }

    // Every holder (a list, a registry entry, a CRef) owns one reference; a new object starts without
    // any, so objects an archive creates are counted once per holder that reads them. The object
    // deletes itself when the last reference goes.
    void AddRef() { ++m_nRefCount; }
    void Release()
    {
        if (--m_nRefCount <= 0)
            delete this;
    }
    int GetRefCount() const { return m_nRefCount; }

    // The neighbours in the level list that holds the object (null at the ends or outside a list).
    CStoreable* GetNext() const { return m_pNext; }
    CStoreable* GetPrev() const { return m_pPrev; }
    void SetNext(CStoreable* pNext) { m_pNext = pNext; }
    void SetPrev(CStoreable* pPrev) { m_pPrev = pPrev; }

    // Number of the object in a network game; -1 while it has none.
    int32_t GetObjectNumber() const { return m_nObjectNumber; }
    void SetObjectNumber(int32_t nNumber) { m_nObjectNumber = nNumber; }

    // The level the object belongs to, or null.
    CWorld* GetLevel() const { return m_pLevel; }
    void SetLevel(CWorld* pLevel) { m_pLevel = pLevel; }

    uint8_t GetObjectFlags() const { return m_nObjectFlags; }
    void SetObjectFlags(uint8_t nFlags) { m_nObjectFlags = nFlags; }

protected:
    ~CStoreable() override = default;

private:
    int m_nRefCount = 0;
    CStoreable* m_pNext = nullptr;
    CStoreable* m_pPrev = nullptr;
    int32_t m_nObjectNumber = -1;
    CWorld* m_pLevel = nullptr;
    uint8_t m_nObjectFlags = 0;
};
