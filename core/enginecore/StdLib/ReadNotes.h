#pragma once
// The objects of one kind that a read makes while it runs, for a reader that must settle what a read
// which stops early leaves behind. An object notes itself as it is read and forgets itself as it goes,
// so every noted object is alive. Main thread only.
#include <algorithm>
#include <utility>
#include <vector>

template <class T>
class CReadNotes {
public:
    void Begin()
    {
        m_arrObjects.clear();
        m_bNoting = true;
    }
    // Notes the object once while the noting lasts.
    void Note(T* pObject)
    {
        if (m_bNoting && std::find(m_arrObjects.begin(), m_arrObjects.end(), pObject) == m_arrObjects.end())
            m_arrObjects.push_back(pObject);
    }
    void Forget(T* pObject) { std::erase(m_arrObjects, pObject); }
    // The first noted object still alive, null when none is.
    T* First() const { return m_arrObjects.empty() ? nullptr : m_arrObjects.front(); }
    // Ends the noting; the objects noted.
    std::vector<T*> End()
    {
        m_bNoting = false;
        return std::exchange(m_arrObjects, {});
    }

private:
    bool m_bNoting = false;
    std::vector<T*> m_arrObjects;
};

// Ends the noting of objects the read holds (CSStoredRefBase): the read's own reference of every noted
// object still there goes, or with bFree every reference. An object that goes forgets itself, which may
// take others with it, so the list is walked from its head.
template <class T>
void EndHeldReadNotes(CReadNotes<T>& notes, bool bFree)
{
    while (T* pObject = notes.First()) {
        notes.Forget(pObject);
        for (int n = bFree ? pObject->GetRefCount() : 1; n > 0; --n)
            pObject->Release();
    }
    notes.End();
}
