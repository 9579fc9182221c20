/*
 * Tests the linked list that owns game objects by reference count, its storage in an archive, and
 * the iterators that survive changes during a walk. CTaggedObject carries a number that shows the
 * order and a count of live instances that shows leaked or early releases. Add, Tags, Stored and
 * LoadFrom turn lists into plain values that can be compared. Since the live count is shared by
 * all tests, each one relies on the earlier lists having released their objects.
 */
#include "gamecore/Gameplay/ObjectsList.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ClassRegistry.h"

namespace {

// A storeable that stores a tag and counts the live instances.
class CTaggedObject : public CStoreable {
public:
    static constexpr uint32_t CLASS_ID = 0x7E000012;
    // Both constructors count, since loading may create objects without a tag while the tests
    // create them with one.
    CTaggedObject() { ++s_nLive; }
    explicit CTaggedObject(int32_t nTag) : m_nTag(nTag) { ++s_nLive; }
    unsigned GetClassId() const override { return CLASS_ID; }
    void Load(CSArchive& archive) override { archive.ReadI32(m_nTag); }
    void Store(CSArchive& archive) override { archive.WriteI32(m_nTag); }

    int32_t m_nTag = 0;
    static int s_nLive;

protected:
    // Protected, so that nobody can delete an object directly; it goes away when its last
    // reference is released.
    ~CTaggedObject() override { --s_nLive; }
};
int CTaggedObject::s_nLive = 0;
// Loading a list creates its objects from the stored class id, which works only for a registered
// class.
REGISTER_STOREABLE_CLASS(CTaggedObject, CTaggedObject::CLASS_ID);

// Hands a new object to the list (the list's reference is then the only one).
CTaggedObject* Add(CObjectsList& list, int32_t nTag, bool bFront = false)
{
    auto* pObject = new CTaggedObject(nTag);
    list.Insert(pObject, bFront);
    // Gives up the creator's reference after the list has taken its own. The returned pointer is
    // therefore valid only as long as the list or another holder keeps the object.
    pObject->Release();
    return pObject;
}

std::vector<int32_t> Tags(const CObjectsList& list)
{
    std::vector<int32_t> arrTags;
    for (CStoreable* p = list.GetFirst(); p; p = p->GetNext())
        arrTags.push_back(static_cast<CTaggedObject*>(p)->m_nTag);
    return arrTags;
}

// The list's stored bytes.
std::vector<uint8_t> Stored(CObjectsList& list)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        list.Store(archive);
        // The stream reports its memory through pData and nSize, so the archive is closed and its
        // scope left before they are read.
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

bool LoadFrom(CObjectsList& list, std::vector<uint8_t> arrBytes)
{
    int nSize = static_cast<int>(arrBytes.size());
    // The bytes are copied into memory from the engine's allocator, to match the ThreadFree at the
    // end.
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        list.Load(archive);
        // The state has to be fetched before the scope ends and the archive is gone.
        bOk = archive.IsOk();
    }
    ThreadFree(pData);
    return bOk;
}

} // namespace

TEST(ObjectsList, StoreAndLoadKeepOrderAndCountOneReferenceEach)
{
    {
        CObjectsList list;
        for (int32_t nTag : {10, 20, 30})
            Add(list, nTag);
        const std::vector<uint8_t> arrBytes = Stored(list);

        CObjectsList loaded;
        ASSERT_TRUE(LoadFrom(loaded, arrBytes));
        EXPECT_EQ(Tags(loaded), (std::vector<int32_t>{10, 20, 30}));
        EXPECT_EQ(loaded.GetLast()->GetPrev()->GetPrev(), loaded.GetFirst());
        EXPECT_EQ(loaded.GetFirst()->GetPrev(), nullptr);
        // The list's reference must be the only one left; an extra one kept by loading would stop
        // the object from ever being deleted.
        EXPECT_EQ(loaded.GetFirst()->GetRefCount(), 1);
        // Three originals and three loaded copies are alive.
        EXPECT_EQ(CTaggedObject::s_nLive, 6);

        CStoreable* pMiddle = list.GetFirst()->GetNext();
        EXPECT_TRUE(list.Remove(pMiddle)); // the last reference: deleted
        EXPECT_EQ(Tags(list), (std::vector<int32_t>{10, 30}));
        // An object of another list is refused and stays where it is.
        EXPECT_FALSE(list.Remove(loaded.GetFirst()));
    }
    EXPECT_EQ(CTaggedObject::s_nLive, 0) << "the lists released every object";
}

TEST(ObjectsList, FrontAndBackInsertion)
{
    CObjectsList list;
    Add(list, 2);
    Add(list, 1, true);
    Add(list, 3);
    EXPECT_EQ(Tags(list), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(list.Remove(list.GetLast(), false));
    EXPECT_EQ(Tags(list), (std::vector<int32_t>{1, 2}));
}

TEST(ObjectsList, RemovingTheCurrentObjectContinuesWithItsSuccessor)
{
    CObjectsList list;
    for (int32_t nTag : {1, 2, 3, 4})
        Add(list, nTag);
    std::vector<int32_t> arrVisited;
    {
        // The scope ends the iterator before the live count below is taken, so a reference it
        // might still hold cannot distort the result.
        CObjectsListIterator iterator(list, true);
        while (CStoreable* pObject = iterator.Next()) {
            auto* pTagged = static_cast<CTaggedObject*>(pObject);
            arrVisited.push_back(pTagged->m_nTag);
            if (pTagged->m_nTag == 2) {
                list.Remove(pObject);
                // The iterator holds the removed object until it moves on.
                EXPECT_EQ(CTaggedObject::s_nLive, 4);
                // Removing another object does not disturb the walk.
                list.Remove(list.GetLast());
            }
        }
    }
    EXPECT_EQ(arrVisited, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Tags(list), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(CTaggedObject::s_nLive, 2);

    // The first object removed while current: the walk starts again at the new first one.
    arrVisited.clear();
    CObjectsListIterator iterator(list, true);
    iterator.Next();
    list.Remove(list.GetFirst());
    while (CStoreable* pObject = iterator.Next())
        arrVisited.push_back(static_cast<CTaggedObject*>(pObject)->m_nTag);
    EXPECT_EQ(arrVisited, (std::vector<int32_t>{3}));
}

TEST(ObjectsList, OnlyTwoIteratorsRegisterAndClearingRestartsThem)
{
    CObjectsList list;
    Add(list, 1);
    Add(list, 2);
    // The second argument asks for registration with the list, which has room for two iterators.
    // The third one still exists but is not registered, so code that changes a list during a walk
    // should check IsRegistered.
    CObjectsListIterator first(list, true), second(list, true), third(list, true);
    EXPECT_TRUE(first.IsRegistered());
    EXPECT_TRUE(second.IsRegistered());
    EXPECT_FALSE(third.IsRegistered());
    first.Next();
    list.Clear();
    // Clearing takes the current object away from a registered iterator, which also drops its
    // hold: the live count reaches 0 while the iterators still exist.
    EXPECT_EQ(first.GetCurrent(), nullptr);
    EXPECT_EQ(first.Next(), nullptr);
    EXPECT_EQ(CTaggedObject::s_nLive, 0);
}

TEST(ObjectsList, OnceWalksVisitALargeObjectOnceAndNest)
{
    // Models one large object spread over three cells: the owner 100 in the first, its parts 101
    // and 102 in the others. The unrelated object 7 shares the last cell.
    CObjectsList cells[3];
    CTaggedObject* pOwner = Add(cells[0], 100);
    for (int i = 1; i < 3; ++i) {
        CTaggedObject* pPart = Add(cells[i], 100 + i);
        pPart->SetOwner(pOwner);
        // An empty reference is appended first and then made to share the part, so the owner's
        // part list holds a reference besides the cell's.
        pOwner->GetOrCreateParts().Add(CRef<CStoreable>());
        pOwner->GetOrCreateParts()[i - 1].Share(pPart);
    }
    Add(cells[2], 7);

    const int nLiveBefore = CStoreableOnceListIterator::GetLiveCount();
    auto walk = [&cells](std::vector<int32_t>& arrVisited, bool bNest, std::vector<int32_t>* pInner) {
        CStoreableOnceListIterator once;
        for (CObjectsList& cell : cells) {
            CObjectsListIterator iterator(cell, false);
            while (CStoreable* pObject = iterator.Next()) {
                // Visit maps a part to its owner and returns null when that owner was already met
                // in this walk. So 100 appears once, and 101 and 102 never do.
                CStoreable* pVisited = once.Visit(pObject);
                if (!pVisited)
                    continue;
                arrVisited.push_back(static_cast<CTaggedObject*>(pVisited)->m_nTag);
                // The inner walk runs in full during the outer one's first visit. It must see
                // every object anew, and the outer walk must still remember its own visits
                // afterwards. pInner is read only when bNest is set, so a plain walk may pass
                // null.
                if (bNest && pInner->empty()) {
                    CStoreableOnceListIterator inner;
                    EXPECT_EQ(inner.GetLevel(), once.GetLevel() + 1);
                    for (CObjectsList& innerCell : cells) {
                        CObjectsListIterator innerIterator(innerCell, false);
                        while (CStoreable* pInnerObject = innerIterator.Next()) {
                            if (CStoreable* pInnerVisited = inner.Visit(pInnerObject))
                                pInner->push_back(static_cast<CTaggedObject*>(pInnerVisited)->m_nTag);
                        }
                    }
                }
            }
        }
    };
    std::vector<int32_t> arrOuter, arrInner;
    walk(arrOuter, true, &arrInner);
    EXPECT_EQ(arrOuter, (std::vector<int32_t>{100, 7}));
    EXPECT_EQ(arrInner, (std::vector<int32_t>{100, 7}));
    EXPECT_EQ(CStoreableOnceListIterator::GetLiveCount(), nLiveBefore);

    // A walk that meets a part first still visits the owner once.
    CRef<CStoreable> keepOwner;
    // The owner is about to leave the only cell that lists it, while its parts still refer to it;
    // this reference keeps it alive for the walk.
    keepOwner.Share(pOwner);
    cells[0].Remove(pOwner);
    std::vector<int32_t> arrAgain;
    walk(arrAgain, false, nullptr);
    EXPECT_EQ(arrAgain, (std::vector<int32_t>{100, 7}));
}

TEST(ObjectsList, DamagedStoredListIsReportedNotLinkedTwice)
{
    CObjectsList list;
    Add(list, 5);
    std::vector<uint8_t> arrBytes = Stored(list);
    // Count 2, the object, then its id once more.
    const int32_t nTwo = 2;
    std::memcpy(arrBytes.data(), &nTwo, 4);
    arrBytes.insert(arrBytes.end(), arrBytes.begin() + 4, arrBytes.begin() + 8);
    CObjectsList loaded;
    CErrorCapture errors;
    // The result is not checked here; what counts is that the object is linked once and the
    // repetition reported.
    LoadFrom(loaded, arrBytes);
    EXPECT_EQ(Tags(loaded), (std::vector<int32_t>{5}));
    EXPECT_GT(errors.Count(), 0u);

    // A count that the data cannot hold is rejected before any object is linked. The list still
    // contained 5 from the load above, so the empty result also shows that loading drops the old
    // content.
    const int32_t nHuge = 0x7FFFFFFF;
    std::memcpy(arrBytes.data(), &nHuge, 4);
    errors.Clear();
    LoadFrom(loaded, arrBytes);
    EXPECT_EQ(loaded.GetFirst(), nullptr);
    EXPECT_TRUE(errors.Contains("more than its data"));
}
