/*
 * Stores object lists to memory, loads them back and checks order, links, reference counts and the
 * handling of damaged data. Stored turns a list into bytes, LoadFrom feeds such bytes to another
 * list, and Tags reduces a list to integers that can be compared. The live count shared by the
 * tagged objects shows whether the lists and iterators let go of what they held. It belongs to the
 * whole process, so a test that left objects alive would upset the counts in a later one.
 */
#include "gamecore/App/ObjectsList.h"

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
    CTaggedObject() { ++s_nLive; }
    explicit CTaggedObject(int32_t nTag) : m_nTag(nTag) { ++s_nLive; }
    unsigned GetClassId() const override { return CLASS_ID; }
    void Load(CSArchive& archive) override { archive.ReadI32(m_nTag); }
    void Store(CSArchive& archive) override { archive.WriteI32(m_nTag); }

    int32_t m_nTag = 0;
    static int s_nLive;

protected:
    // Protected, so a tagged object cannot live on the stack or be deleted by a test; it goes when
    // its last reference is released.
    ~CTaggedObject() override { --s_nLive; }
};
int CTaggedObject::s_nLive = 0;
REGISTER_STOREABLE_CLASS(CTaggedObject, CTaggedObject::CLASS_ID);

std::vector<int32_t> Tags(const CObjectsList& list)
{
    std::vector<int32_t> arrTags;
    // The cast below is unchecked, so the list may hold tagged objects only.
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
        // The buffer gets the addresses of both variables and fills them in; they are read only
        // after the archive is closed and gone. The block then belongs to this function, which
        // copies it and frees it.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        list.Store(archive);
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

bool LoadFrom(CObjectsList& list, std::vector<uint8_t> arrBytes)
{
    int nSize = static_cast<int>(arrBytes.size());
    // The block comes from the engine's allocator because ThreadFree releases it below; the
    // vector's own memory could not be handed over that way.
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    bool bOk = false;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        list.Load(archive);
        // The state has to be read here, while the archive still exists.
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
            list.AddTail(new CTaggedObject(nTag));
        const std::vector<uint8_t> arrBytes = Stored(list);

        CObjectsList loaded;
        ASSERT_TRUE(LoadFrom(loaded, arrBytes));
        EXPECT_EQ(Tags(loaded), (std::vector<int32_t>{10, 20, 30}));
        // Tags walks forward only, so this checks the backward links: two steps back from the last
        // of three objects is the first.
        EXPECT_EQ(loaded.GetLast()->GetPrev()->GetPrev(), loaded.GetFirst());
        EXPECT_EQ(loaded.GetFirst()->GetPrev(), nullptr);
        EXPECT_EQ(loaded.GetFirst()->GetRefCount(), 1);
        // Three objects in each list: loading made new ones instead of sharing the stored ones.
        EXPECT_EQ(CTaggedObject::s_nLive, 6);

        CStoreable* pMiddle = list.GetFirst()->GetNext();
        EXPECT_TRUE(list.Remove(pMiddle)); // the last reference: deleted
        EXPECT_EQ(Tags(list), (std::vector<int32_t>{10, 30}));
        // This object is in the other list, so the removal is refused and that list keeps it.
        EXPECT_FALSE(list.Remove(loaded.GetFirst()));
    }
    EXPECT_EQ(CTaggedObject::s_nLive, 0) << "the lists released every object";
}

TEST(ObjectsList, ClearingResetsRegisteredIterators)
{
    CObjectsList list;
    for (int32_t nTag : {1, 2})
        list.AddTail(new CTaggedObject(nTag));
    CObjectsListIterator iterator(list);
    CStoreable* pSecond = iterator.Next();
    ASSERT_NE(pSecond, nullptr);
    // One reference is the list's, the other the iterator's.
    EXPECT_EQ(pSecond->GetRefCount(), 2) << "the iterator holds its current object";
    // Both references go here, which is why the live count reaches 0; pSecond must not be used
    // from here on.
    list.Clear();
    EXPECT_EQ(iterator.GetPosition(), 0);
    EXPECT_EQ(iterator.GetCurrent(), nullptr);
    EXPECT_EQ(CTaggedObject::s_nLive, 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
}

TEST(ObjectsList, DamagedStoredListIsReportedNotLinkedTwice)
{
    CObjectsList list;
    list.AddTail(new CTaggedObject(5));
    std::vector<uint8_t> arrBytes = Stored(list);
    // Count 2, the object, then its id once more.
    const int32_t nTwo = 2;
    // The count is the first 4 bytes of the stored list, so this turns 1 into 2.
    std::memcpy(arrBytes.data(), &nTwo, 4);
    arrBytes.insert(arrBytes.end(), arrBytes.begin() + 4, arrBytes.begin() + 8);
    CObjectsList loaded;
    CErrorCapture errors;
    LoadFrom(loaded, arrBytes);
    EXPECT_EQ(Tags(loaded), (std::vector<int32_t>{5}));
    EXPECT_GT(errors.Count(), 0u);

    const int32_t nHuge = 0x7FFFFFFF;
    std::memcpy(arrBytes.data(), &nHuge, 4);
    // Emptied so that the message checked below can only come from the second load.
    errors.Clear();
    LoadFrom(loaded, arrBytes);
    // The list still held tag 5 from the load before, so a refused count also drops the earlier
    // content.
    EXPECT_EQ(loaded.GetFirst(), nullptr);
    EXPECT_TRUE(errors.Contains("more than its data"));
}
