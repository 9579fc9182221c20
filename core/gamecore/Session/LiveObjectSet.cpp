#include "gamecore/Session/LiveObjectSet.h"

#include "platform/x86/GuestArena.h"

#include <utility>

namespace {
uint32_t Key(const void* pObject)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pObject));
}

CLiveObjectSet& ProcessSet()
{
    static CLiveObjectSet s_set;
    return s_set;
}

ILiveObjectSet* s_pLiveObjects = nullptr;
}  // namespace

void CLiveObjectSet::Add(const void* pObject, ELiveObjectKind eKind, const SLiveObjectCounting* pCounting)
{
    // Scripts can only name what lies in the arena; a host object's address cut to 32 bits could
    // otherwise stand for an arena word.
    if (GuestArenaContains(pObject))
        m_objects[Key(pObject)] = {eKind, pCounting};
}

void CLiveObjectSet::Remove(const void* pObject)
{
    m_objects.erase(Key(pObject));
}

bool CLiveObjectSet::Find(uint32_t nWord, SLiveObject& object) const
{
    const auto it = m_objects.find(nWord);
    if (it == m_objects.end())
        return false;
    object = it->second;
    return true;
}

ILiveObjectSet& GetLiveObjects()
{
    return s_pLiveObjects ? *s_pLiveObjects : ProcessSet();
}

ILiveObjectSet* SetLiveObjects(ILiveObjectSet* pSet)
{
    return std::exchange(s_pLiveObjects, pSet);
}
