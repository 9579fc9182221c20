/*
 * Keeps the objects of a list chained through their own links and walks them with iterators that
 * survive a clearing. Load goes through Clear and AddTail, so stored objects follow the same link
 * and reference rules as those added in play. Membership changes through AddTail, Remove and
 * Clear, which keep both ends and the neighbours' links in step. An iterator's own reference keeps
 * its current object alive even when the list lets go of it.
 */
#include "gamecore/App/ObjectsList.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"

CObjectsListIterator::CObjectsListIterator(CObjectsList& list) : m_pList(&list)
{
    // Without a slot the iterator still walks the list, but Clear does not know it and cannot
    // reset it.
    if (!list.RegisterIterator(this))
        m_pList = nullptr;
    SetCurrent(list.GetFirst());
}

CObjectsListIterator::~CObjectsListIterator()
{
    if (m_pList)
        m_pList->UnregisterIterator(this);
    SetCurrent(nullptr);
}

CStoreable* CObjectsListIterator::Next()
{
    if (!m_pCurrent)
        return nullptr;
    // The step past the last object counts too: after three objects the position is 3 with no
    // current object, and further calls change nothing.
    ++m_nPosition;
    SetCurrent(m_pCurrent->GetNext());
    return m_pCurrent;
}

void CObjectsListIterator::Reset()
{
    m_nPosition = 0;
    SetCurrent(nullptr);
}

void CObjectsListIterator::SetCurrent(CStoreable* pObject)
{
    // The new reference is taken before the old one is given back, so setting the same object
    // again cannot destroy it in between.
    if (pObject)
        pObject->AddRef();
    if (m_pCurrent)
        m_pCurrent->Release();
    m_pCurrent = pObject;
}

void CObjectsList::Load(CSArchive& archive)
{
    Clear();
    int32_t nCount = 0;
    if (!ArchiveReadInt32(archive, nCount)) {
        ReportStoredTruncated("object list", 0, 0);
        return;
    }
    // An object reference takes at least its 4-byte id.
    if (!CheckStoredCount(archive, nCount, 4, 4, "object list"))
        return;
    for (int i = 0; i < nCount; ++i) {
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, CStoreable::CLASS_ID);
        if (!archive.IsOk()) {
            ReportStoredTruncated("object list", i, nCount);
            return;
        }
        // A null reference or an object this list already holds cannot be linked a second time.
        auto* pStoreable = static_cast<CStoreable*>(pObject);
        // The test against the last object is needed for a list of one: that object has neither a
        // next nor a previous link, so the links alone would not show that it is already here.
        if (!pStoreable || pStoreable == m_pLast || pStoreable->GetNext() || pStoreable->GetPrev()) {
            REPORT_ERROR("Stored object list holds a null or repeated object at %d", i);
            continue;
        }
        AddTail(pStoreable);
    }
}

void CObjectsList::Store(CSArchive& archive)
{
    ArchiveWriteInt32(archive, GetCount());
    for (CStoreable* pObject = m_pFirst; pObject; pObject = pObject->GetNext())
        archive.WriteObjectRef(pObject);
}

void CObjectsList::Clear()
{
    // Iterators let go first, so none is left on an object whose links are about to be cut.
    for (CObjectsListIterator* pIterator : m_apIterators) {
        if (pIterator)
            pIterator->Reset();
    }
    while (m_pFirst) {
        // Read before the release, which may destroy the object.
        CStoreable* pNext = m_pFirst->GetNext();
        m_pFirst->SetNext(nullptr);
        if (pNext)
            pNext->SetPrev(nullptr);
        m_pFirst->Release();
        m_pFirst = pNext;
    }
    m_pLast = nullptr;
}

void CObjectsList::AddTail(CStoreable* pObject)
{
    pObject->AddRef();
    pObject->SetPrev(m_pLast);
    pObject->SetNext(nullptr);
    if (m_pLast)
        m_pLast->SetNext(pObject);
    else
        m_pFirst = pObject;
    m_pLast = pObject;
}

// Registered iterators are not told: one standing on the removed object finds its next link null
// and ends its walk at the next step.
bool CObjectsList::Remove(CStoreable* pObject)
{
    CStoreable* pFound = m_pFirst;
    while (pFound && pFound != pObject)
        pFound = pFound->GetNext();
    // The links do not say which list an object is in, so only the walk proves it; a null object
    // also ends here.
    if (!pFound)
        return false;
    CStoreable* pPrev = pObject->GetPrev();
    CStoreable* pNext = pObject->GetNext();
    if (pPrev)
        pPrev->SetNext(pNext);
    else
        m_pFirst = pNext;
    if (pNext)
        pNext->SetPrev(pPrev);
    else
        m_pLast = pPrev;
    pObject->SetNext(nullptr);
    pObject->SetPrev(nullptr);
    // Released last, since this may destroy the object.
    pObject->Release();
    return true;
}

int CObjectsList::GetCount() const
{
    int nCount = 0;
    for (const CStoreable* pObject = m_pFirst; pObject; pObject = pObject->GetNext())
        ++nCount;
    return nCount;
}

bool CObjectsList::RegisterIterator(CObjectsListIterator* pIterator)
{
    for (CObjectsListIterator*& pSlot : m_apIterators) {
        if (!pSlot) {
            pSlot = pIterator;
            return true;
        }
    }
    return false;
}

void CObjectsList::UnregisterIterator(CObjectsListIterator* pIterator)
{
    for (CObjectsListIterator*& pSlot : m_apIterators) {
        if (pSlot == pIterator)
            pSlot = nullptr;
    }
}
