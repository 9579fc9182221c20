#pragma once
// The intrusive, counted list of world objects that every object cell of a level holds, with iterators
// that survive removals and once-iterators that visit every object (parts through their owner) at most
// once per walk, even when walks nest.
//
// The links live in the objects themselves (a storeable is in at most one list); the list holds one
// reference of each object in it. Up to two iterators may register with a list: a removal moves a
// registered iterator that stands on the removed object back to its predecessor and holds the object
// until the iterator moves on, so the walk continues with the removed object's successor.
#include <cstdint>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"

class CObjectsList;

// A walk over one list.
class CObjectsListIterator {
public:
    // bRegister: take one of the list's two slots (when free) so that removals keep the walk valid.
    CObjectsListIterator(CObjectsList& list, bool bRegister);
    ~CObjectsListIterator();
    CObjectsListIterator(const CObjectsListIterator&) = delete;
    CObjectsListIterator& operator=(const CObjectsListIterator&) = delete;

    // Steps to the next object (the first one at the start); null at the end.
    CStoreable* Next();
    CStoreable* GetCurrent() const { return m_pCurrent; }
    bool IsRegistered() const { return m_bRegistered; }

private:
    friend class CObjectsList;
    // The current object is being removed: hold it and step back to its predecessor.
    void OnRemoving(CStoreable* pObject);
    // The list was emptied: start again at its (empty) head.
    void OnCleared();

    CObjectsList& m_list;
    bool m_bRegistered = false;
    CStoreable* m_pCurrent = nullptr;
    CRef<CStoreable> m_pHeld;
};

class CObjectsList : public CSObject {
public:
    CObjectsList() = default;
    ~CObjectsList() override { Clear(); }
    CObjectsList(const CObjectsList&) = delete;
    CObjectsList& operator=(const CObjectsList&) = delete;

    // Replaces the contents by the stored objects in stored order: i32 count, then object references.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;

    // Links an object that is in no list at the front or the back and takes a reference.
    void Insert(CStoreable* pObject, bool bFront);
    void AddTail(CStoreable* pObject) { Insert(pObject, false); }
    // Unlinks an object of this list (searched from the front or from the back) and releases the
    // list's reference; false when it is not here.
    bool Remove(CStoreable* pObject, bool bSearchFromFront = true);
    // Unlinks and releases every object; registered iterators start again.
    void Clear();

    CStoreable* GetFirst() const { return m_pFirst; }
    CStoreable* GetLast() const { return m_pLast; }
    // Objects in the list, counted along the links.
    int GetCount() const;
    bool Contains(const CStoreable* pObject) const;

private:
    friend class CObjectsListIterator;
    // Links without counting (the caller hands over a reference).
    void Link(CStoreable* pObject, bool bFront);
    bool RegisterIterator(CObjectsListIterator* pIterator);
    void UnregisterIterator(CObjectsListIterator* pIterator);

    CStoreable* m_pFirst = nullptr;
    CStoreable* m_pLast = nullptr;
    CObjectsListIterator* m_apIterators[2] = {nullptr, nullptr};
};

// A walk that visits every object once across many lists: each object carries one visit mark per
// nesting level, and the walk sets the marks of an object, of its owner chain and of all the parts of
// the root owner when it visits one of them. Walks nest up to four deep; deeper walks share level 3.
class CStoreableOnceListIterator {
public:
    CStoreableOnceListIterator();
    ~CStoreableOnceListIterator();
    CStoreableOnceListIterator(const CStoreableOnceListIterator&) = delete;
    CStoreableOnceListIterator& operator=(const CStoreableOnceListIterator&) = delete;

    // The object to visit for pObject met in a list (its root owner for a footprint part), with its
    // marks set; null when it was visited in this walk already.
    CStoreable* Visit(CStoreable* pObject) const;
    int GetLevel() const { return m_nLevel; }
    uint32_t GetPass() const { return m_nPass; }
    // Once-iterators alive now.
    static int GetLiveCount();

private:
    uint32_t m_nPass;
    int m_nLevel;
};
