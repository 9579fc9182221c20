/*
 * Maps the 32-bit address of each entered object to its kind in a hash map, and hands out the set
 * in use: the one given to SetLiveObjects, or else a process-wide set built on first use.
 */
#include "gamecore/ZarnoC/LiveObjectSet.h"

#include <unordered_map>

namespace {
// Addresses are arena addresses, so the 32-bit word is the whole key.
class CLiveObjectSet : public ILiveObjectSet {
public:
    void Add(const void* pObject, ELiveObjectKind eKind) override { m_objects[Key(pObject)] = eKind; }
    void Remove(const void* pObject) override { m_objects.erase(Key(pObject)); }
    bool Find(uint32_t nWord, ELiveObjectKind& eKind) const override
    {
        const auto it = m_objects.find(nWord);
        // On a miss eKind keeps whatever the caller had in it.
        if (it == m_objects.end())
            return false;
        eKind = it->second;
        return true;
    }
    int GetCount() const override { return static_cast<int>(m_objects.size()); }

private:
    static uint32_t Key(const void* pObject) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject)); }

    std::unordered_map<uint32_t, ELiveObjectKind> m_objects;
};

CLiveObjectSet& ProcessSet()
{
    static CLiveObjectSet s_set;
    return s_set;
}

ILiveObjectSet* s_pLiveObjects = nullptr;
}  // namespace

ILiveObjectSet& GetLiveObjects()
{
    return s_pLiveObjects ? *s_pLiveObjects : ProcessSet();
}

void SetLiveObjects(ILiveObjectSet* pSet)
{
    // Only the pointer is kept, so the caller must keep the set alive until it is replaced.
    s_pLiveObjects = pSet;
}
