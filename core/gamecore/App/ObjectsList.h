#pragma once
// The counted, doubly linked list of world objects that every level cell holds. The links live in the
// objects themselves; the list holds one reference of each object in it. Up to two iterators may
// register with a list so that clearing it resets them.
#include "enginecore/StdLib/Object.h"
#include "gamecore/Gameplay/Storeable.h"

class CObjectsList;

// A walk over a list: a position and a counted reference of the current object.
class CObjectsListIterator {
public:
    // Registers with the list (when a slot is free) and starts at its first object.
    explicit CObjectsListIterator(CObjectsList& list);
    ~CObjectsListIterator();
    CObjectsListIterator(const CObjectsListIterator&) = delete;
    CObjectsListIterator& operator=(const CObjectsListIterator&) = delete;

    // The current object, or null at the end.
    CStoreable* GetCurrent() const { return m_pCurrent; }
    int GetPosition() const { return m_nPosition; }
    // Steps to the next object; returns it (null at the end).
    CStoreable* Next();
    // Back to position 0 without an object (the list was cleared).
    void Reset();

private:
    void SetCurrent(CStoreable* pObject);

    CObjectsList* m_pList;
    int m_nPosition = 0;
    CStoreable* m_pCurrent = nullptr;
};

class CObjectsList : public CSObject {
public:
    CObjectsList() = default;
    ~CObjectsList() override { Clear(); }
    CObjectsList(const CObjectsList&) = delete;
    CObjectsList& operator=(const CObjectsList&) = delete;

    // Replaces the contents by the objects of the stored list, in stored order.
    void Load(CSArchive& archive) override;
    // Writes the count and every object in list order as archive object references.
    void Store(CSArchive& archive) override;

    // Resets the registered iterators, then unlinks and releases every object.
    void Clear();
    // Links an object at the end and takes a reference. The object must not be in a list.
    void AddTail(CStoreable* pObject);
    // Unlinks an object of this list and releases the list's reference; false when it is not here.
    bool Remove(CStoreable* pObject);

    CStoreable* GetFirst() const { return m_pFirst; }
    CStoreable* GetLast() const { return m_pLast; }
    // Objects in the list, counted along the links.
    int GetCount() const;

    // Iterator registration (two slots); false when both are taken.
    bool RegisterIterator(CObjectsListIterator* pIterator);
    void UnregisterIterator(CObjectsListIterator* pIterator);

private:
    CStoreable* m_pFirst = nullptr;
    CStoreable* m_pLast = nullptr;
    CObjectsListIterator* m_apIterators[2] = {nullptr, nullptr};
};
