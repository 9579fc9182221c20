/*
 * Keeps world objects in a doubly linked list threaded through the objects themselves, and lets
 * registered walks survive changes to it. Linking and reference counting are separate steps:
 * Insert takes a reference and then links, while Load may link an object on the creation reference
 * it already owns. Remove and Clear tell the registered iterators before they touch a link,
 * because an iterator steps back along the old links. The once-iterators are independent of the
 * list class: they share a static pass counter and live count, and recognise visited objects by
 * the pass number stamped into them.
 */
#include "gamecore/Gameplay/ObjectsList.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"

CObjectsListIterator::CObjectsListIterator(CObjectsList& list, bool bRegister) : m_list(list)
{
    // With both slots taken the walk still runs but gets no notices, so its current object must
    // then stay in the list until the next step.
    m_bRegistered = bRegister && list.RegisterIterator(this);
}

CObjectsListIterator::~CObjectsListIterator()
{
    if (m_bRegistered)
        m_list.UnregisterIterator(this);
}

CStoreable* CObjectsListIterator::Next()
{
    // A null current object means the walk stands before the head. After Next has returned null, a
    // further call therefore starts again at the first object.
    m_pCurrent = m_pCurrent ? m_pCurrent->GetNext() : m_list.GetFirst();
    // The object removed during this visit is let go only now, so the caller could go on using it
    // after removing it.
    m_pHeld.Release();
    return m_pCurrent;
}

void CObjectsListIterator::OnRemoving(CStoreable* pObject)
{
    // The reference is taken before Remove drops the list's own, which may be the last one.
    m_pHeld.Share(pObject);
    // This reads the old link, so it must run before Remove cuts it. In A, B, C with the walk on
    // B, the current object becomes A, and the next step gives C. For a removed head it becomes
    // null, and the next step gives the new head.
    m_pCurrent = pObject->GetPrev();
}

void CObjectsListIterator::OnCleared()
{
    m_pCurrent = nullptr;
}

// ---------------------------------------------------------------------------------------------------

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
        archive.ReadObjectRef(pObject, CLASS_ID_STOREABLE);
        const bool bCreated = archive.LastRefCreatedObject();
        // A failed read ends the load, but the objects linked so far stay in the list.
        if (!archive.IsOk()) {
            ReportStoredTruncated("object list", i, nCount);
            return;
        }
        // A null reference or an object already in a list cannot be linked a second time.
        auto* pStoreable = static_cast<CStoreable*>(pObject);
        // The comparison with m_pFirst catches a repeat of this list's only object, which has no
        // neighbours to show that it is linked.
        if (!pStoreable || pStoreable == m_pFirst || pStoreable->GetNext() || pStoreable->GetPrev()) {
            REPORT_ERROR("Stored object list holds a null or repeated object at %d", i);
            continue;
        }
        // The first holder of an object the read created adopts its creation reference.
        if (!bCreated)
            pStoreable->AddRef();
        Link(pStoreable, false);
    }
}

void CObjectsList::Store(CSArchive& archive)
{
    ArchiveWriteInt32(archive, GetCount());
    for (CStoreable* pObject = m_pFirst; pObject; pObject = pObject->GetNext())
        archive.WriteObjectRef(pObject);
}

void CObjectsList::Insert(CStoreable* pObject, bool bFront)
{
    pObject->AddRef();
    Link(pObject, bFront);
}

void CObjectsList::Link(CStoreable* pObject, bool bFront)
{
    if (bFront) {
        pObject->SetPrev(nullptr);
        pObject->SetNext(m_pFirst);
        if (m_pFirst)
            m_pFirst->SetPrev(pObject);
        else
            m_pLast = pObject;
        m_pFirst = pObject;
    } else {
        pObject->SetNext(nullptr);
        pObject->SetPrev(m_pLast);
        if (m_pLast)
            m_pLast->SetNext(pObject);
        else
            m_pFirst = pObject;
        m_pLast = pObject;
    }
}

bool CObjectsList::Remove(CStoreable* pObject, bool bSearchFromFront)
{
    CStoreable* pFound = bSearchFromFront ? m_pFirst : m_pLast;
    while (pFound && pFound != pObject)
        pFound = bSearchFromFront ? pFound->GetNext() : pFound->GetPrev();
    if (!pFound)
        return false;
    // Iterators are told while the object still has its neighbours and the list's reference.
    for (CObjectsListIterator* pIterator : m_apIterators) {
        if (pIterator && pIterator->GetCurrent() == pObject)
            pIterator->OnRemoving(pObject);
    }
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
    // This comes last because it may free the object.
    pObject->Release();
    return true;
}

void CObjectsList::Clear()
{
    for (CObjectsListIterator* pIterator : m_apIterators) {
        if (pIterator)
            pIterator->OnCleared();
    }
    while (m_pFirst) {
        CStoreable* pObject = m_pFirst;
        m_pFirst = pObject->GetNext();
        // Each new head loses its back link here, so an object has both links null by the time it
        // is released.
        if (m_pFirst)
            m_pFirst->SetPrev(nullptr);
        pObject->SetNext(nullptr);
        pObject->Release();
    }
    m_pLast = nullptr;
}

int CObjectsList::GetCount() const
{
    int nCount = 0;
    for (const CStoreable* pObject = m_pFirst; pObject; pObject = pObject->GetNext())
        ++nCount;
    return nCount;
}

bool CObjectsList::Contains(const CStoreable* pObject) const
{
    for (const CStoreable* p = m_pFirst; p; p = p->GetNext()) {
        if (p == pObject)
            return true;
    }
    return false;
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

// ---------------------------------------------------------------------------------------------------

namespace {

uint32_t s_nOncePass = 0;
int s_nLiveOnceIterators = 0;

void MarkWithParts(CStoreable* pObject, uint32_t nPass, int nLevel, const CStoreable* pExcept)
{
    pObject->SetVisitMark(nLevel, nPass);
    if (CArray<CRef<CStoreable>>* pParts = pObject->GetParts()) {
        for (const CRef<CStoreable>& part : *pParts) {
            if (part && part.Get() != pExcept)
                part->SetVisitMark(nLevel, nPass);
        }
    }
}

} // namespace

// A fresh pass number makes all older marks stale without clearing them. The level comes from the
// live count, so nested walks must end in reverse order, or a new walk could take a level still in
// use. Five nested walks get levels 0, 1, 2, 3 and 3.
CStoreableOnceListIterator::CStoreableOnceListIterator()
    : m_nPass(++s_nOncePass), m_nLevel(s_nLiveOnceIterators < VISIT_MARK_LEVELS - 1 ? s_nLiveOnceIterators
                                                                                    : VISIT_MARK_LEVELS - 1)
{
    ++s_nLiveOnceIterators;
}

CStoreableOnceListIterator::~CStoreableOnceListIterator()
{
    if (s_nLiveOnceIterators > 0)
        --s_nLiveOnceIterators;
}

int CStoreableOnceListIterator::GetLiveCount()
{
    return s_nLiveOnceIterators;
}

CStoreable* CStoreableOnceListIterator::Visit(CStoreable* pObject) const
{
    // Marks of parts and owners were set together with the root, so this one comparison also
    // rejects a part whose root was visited through another part.
    if (pObject->GetVisitMark(m_nLevel) == m_nPass)
        return nullptr;
    if (!pObject->GetOwner()) {
        MarkWithParts(pObject, m_nPass, m_nLevel, nullptr);
        return pObject;
    }
    // A footprint part: mark the owner chain, and at the root every part but the one met here.
    CStoreable* pRoot = pObject->GetOwner();
    pRoot->SetVisitMark(m_nLevel, m_nPass);
    while (pRoot->GetOwner()) {
        pRoot = pRoot->GetOwner();
        pRoot->SetVisitMark(m_nLevel, m_nPass);
    }
    MarkWithParts(pRoot, m_nPass, m_nLevel, pObject);
    return pRoot;
}
