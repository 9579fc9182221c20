#include "enginecore/StdLib/Array.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/ErrorCapture.h"
#include "core/enginecore/StdLib/ContainerArchive.h"
#include "core/enginecore/StdLib/CountedObject.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

namespace {

std::vector<int> Capacities(int nGrowBy, int nAdds)
{
    CSArray<int> arr;
    arr.SetGrowBy(nGrowBy);
    std::vector<int> arrCapacities;
    for (int i = 0; i < nAdds; ++i) {
        arr.Add(i);
        if (arrCapacities.empty() || arrCapacities.back() != arr.GetCapacity())
            arrCapacities.push_back(arr.GetCapacity());
    }
    return arrCapacities;
}

TEST(Array, GrowthStepFollowsTheCountClampedTo4Through1024)
{
    // From empty: exactly 1, then steps of 4 until the count passes 32, then count / 8.
    const std::vector<int> arrExpected = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64};
    EXPECT_EQ(Capacities(0, 60), arrExpected);
    // A fixed step replaces the rule.
    EXPECT_EQ(Capacities(10, 25), (std::vector<int>{1, 11, 21, 31}));

    // The step never exceeds 1024 elements beyond the capacity.
    CSArray<uint8_t> big;
    big.SetSize(20000);
    big.SetSize(20001);
    EXPECT_EQ(big.GetCapacity(), 20000 + 1024);
    // A request beyond capacity + step gets exactly the request.
    big.SetSize(30000);
    EXPECT_EQ(big.GetCapacity(), 30000);
}

TEST(Array, ShrinkingAndGrowingWithinCapacityKeepTheStorage)
{
    CSArray<int> arr;
    arr.SetSize(10);
    arr[9] = 7;
    const int* pData = arr.GetData();
    arr.SetSize(3);
    EXPECT_EQ(arr.GetData(), pData);
    arr.SetSize(10);
    EXPECT_EQ(arr.GetData(), pData);
    EXPECT_EQ(arr[9], 0) << "slots coming back are cleared";

    arr.SetSize(0, -1, false);
    EXPECT_EQ(arr.GetData(), pData);
    EXPECT_EQ(arr.GetCapacity(), 10);
    arr.SetSize(0);
    EXPECT_EQ(arr.GetData(), nullptr);
    EXPECT_EQ(arr.GetCapacity(), 0);
}

TEST(Array, StringAndReferenceElementsAreReleasedWhenRemoved)
{
    CSStringA str("shared text");
    {
        CSArray<CSStringA> arr;
        arr.SetSize(3);
        EXPECT_STREQ(arr[2].GetText(), "");
        arr[0] = str;
        arr.Add(str);
        EXPECT_EQ(str.GetBody()->m_nRefCount, 3);
        arr.SetSize(1, -1, false);
        EXPECT_EQ(str.GetBody()->m_nRefCount, 2);
        arr.SetSize(0, -1, false);
        EXPECT_EQ(str.GetBody()->m_nRefCount, 1);
        arr.Add(str);
    }
    EXPECT_EQ(str.GetBody()->m_nRefCount, 1) << "the destructor releases the elements";

    int nDeleted = 0;
    CSArray<CRef<CCountedObject>> arrRefs;
    arrRefs.Add(CRef<CCountedObject>(new CCountedObject(&nDeleted)));
    arrRefs.Add(arrRefs[0]);
    for (int i = 0; i < 40; ++i) // growth moves the references bitwise
        arrRefs.Add(CRef<CCountedObject>());
    EXPECT_EQ(arrRefs[0].Get()->GetRefCount(), 2);
    arrRefs.RemoveAt(0);
    EXPECT_EQ(nDeleted, 0);
    arrRefs.RemoveAll();
    EXPECT_EQ(nDeleted, 1);
}

TEST(Array, InsertRemoveAndAddingAnOwnElement)
{
    CSArray<CSStringA> arr;
    arr.Add("b");
    arr.Add("d");
    arr.InsertAt(0, "a");
    arr.InsertAt(2, "c", 2);
    arr.InsertAt(7, "z"); // beyond the end: the gap is filled with empty strings
    ASSERT_EQ(arr.GetSize(), 8);
    const char* arrExpected[] = {"a", "b", "c", "c", "d", "", "", "z"};
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(arr[i].GetText(), arrExpected[i]) << i;

    arr.RemoveAt(2, 4);
    ASSERT_EQ(arr.GetSize(), 4);
    EXPECT_STREQ(arr[2].GetText(), "");
    EXPECT_STREQ(arr[3].GetText(), "z");

    // Adding an element of the array itself while it grows must not read the freed block.
    CSArray<CSStringA> self;
    self.Add("first");
    for (int i = 0; i < 100; ++i)
        self.Add(self[0]);
    EXPECT_STREQ(self[100].GetText(), "first");

    CErrorCapture capture;
    arr.RemoveAt(3, 2);
    EXPECT_EQ(arr.GetSize(), 4);
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(Array, CopyKeepsTheTargetGrowByAndSortUsesThePredicate)
{
    CSArray<int> a;
    a.SetGrowBy(3);
    CSArray<int> b;
    for (int n : {5, 1, 4})
        b.Add(n);
    a = b;
    EXPECT_EQ(a.GetGrowBy(), 3);
    a.Sort([](const int& x, const int& y) { return x < y; });
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(a.IndexOf(4), 1);
    EXPECT_EQ(a.Append(b), 3);
    EXPECT_EQ(a.GetSize(), 6);
}

TEST(ArrayStoredForm, IsCountGrowByThenElements)
{
    CArray<int> arr;
    arr.SetGrowBy(7);
    arr.Add(1);
    arr.Add(-2);
    EXPECT_EQ(StoreToBytes(arr), Words({2, 7, 1, -2}));

    CArray<CSStringA> strings;
    strings.Add("ab");
    strings.Add("");
    EXPECT_EQ(StoreToBytes(strings), Words({2, 0, 2}) + Chars("ab") + Words({0}));

    CArray<CSStringW> wide;
    wide.Add(u"\u0106x");
    const std::vector<uint8_t> arrUnits = {0x06, 0x01, 'x', 0};
    EXPECT_EQ(StoreToBytes(wide), Words({1, 0, 2}) + arrUnits);
}

TEST(ArrayStoredForm, RoundTripsAndTakesTheStoredGrowBy)
{
    CArray<CSStringA> source;
    source.SetGrowBy(5);
    for (const char* sz : {"one", "", "three"})
        source.Add(sz);
    CArray<CSStringA> loaded;
    loaded.Add("old");
    LoadFromBytes(loaded, StoreToBytes(source));
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_STREQ(loaded[0].GetText(), "one");
    EXPECT_STREQ(loaded[1].GetText(), "");
    EXPECT_STREQ(loaded[2].GetText(), "three");
    EXPECT_EQ(loaded.GetGrowBy(), 5);

    CArray<int> keeps;
    keeps.SetGrowBy(9);
    LoadFromBytes(keeps, Words({1, -1, 42}));
    EXPECT_EQ(keeps.GetGrowBy(), 9) << "-1 keeps the array's own grow-by";
    ASSERT_EQ(keeps.GetSize(), 1);
    EXPECT_EQ(keeps[0], 42);
}

// A refused count or a short read fails the archive, so nothing behind the array is read from inside its
// data; a wild growth step alone is only reported.
TEST(ArrayStoredForm, CorruptCountsAreReportedWithoutHugeAllocations)
{
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        bool bKnownLength;
        int nExpectedSize;
        bool bArchiveOk;
    };
    const Case arrCases[] = {
        {"negative count", Words({-5, 0, 1}), true, 0, false},
        {"count beyond the data", Words({1000, 0, 1, 2}), true, 0, false},
        {"count beyond any sane size", Words({0x7FFFFFFF, 0, 1}), false, 0, false},
        {"unknown length, data ends early", Words({0x00FFFFFF, 0, 1, 2, 3}), false, 3, false},
        {"header cut short", Words({2}), true, 0, false},
        {"element cut short", Words({2, 0, 1}) + std::vector<uint8_t>{9, 9}, true, 0, false},
        {"wild grow-by", Words({1, 0x40000000, 5}), true, 1, true},
    };
    for (const Case& c : arrCases) {
        CErrorCapture capture;
        CArray<int> arr;
        arr.Add(99);
        EXPECT_EQ(LoadFromBytes(arr, c.bytes, c.bKnownLength), c.bArchiveOk) << c.szName;
        EXPECT_EQ(arr.GetSize(), c.nExpectedSize) << c.szName;
        EXPECT_GE(capture.Count(), 1u) << c.szName;
        EXPECT_LE(arr.GetCapacity(), CONTAINER_LOAD_CHUNK) << c.szName;
        EXPECT_LE(arr.GetGrowBy(), CONTAINER_MAX_GROW_BY) << c.szName;
    }
}

TEST(ArrayStoredForm, DataEndingEarlyKeepsTheElementsRead)
{
    CErrorCapture capture;
    CArray<CSStringA> arr;
    // Three strings announced and the length check passes (12 bytes per minimum), the last one cut.
    LoadFromBytes(arr, Words({3, 0, 1}) + Chars("a") + Words({1}) + Chars("b") + Words({20}) + Chars("cut"));
    ASSERT_EQ(arr.GetSize(), 2);
    EXPECT_STREQ(arr[1].GetText(), "b");
    EXPECT_TRUE(capture.Contains("ends after 2 of 3"));
}

} // namespace

namespace {

constexpr uint32_t SHARED_NODE_CLASS_ID = 0x7C000001;

// A storeable, reference-counted object that counts its deletions.
class CSharedNode : public CSObject {
public:
    ~CSharedNode() override { ++s_nDeleted; }
    unsigned GetClassId() const override { return SHARED_NODE_CLASS_ID; }
    void AddRef() { ++m_nRefCount; }
    void Release()
    {
        if (--m_nRefCount == 0)
            delete this;
    }
    int GetRefCount() const { return m_nRefCount; }

    static inline int s_nDeleted = 0;

private:
    int m_nRefCount = 1;
};

REGISTER_STOREABLE_CLASS(CSharedNode, SHARED_NODE_CLASS_ID);

constexpr uint32_t OTHER_NODE_CLASS_ID = 0x7C000002;

// A storeable, reference-counted object of another kind than CSharedNode, that counts its deletions.
class COtherNode : public CSObject, public CSRefBase {
public:
    ~COtherNode() override { ++s_nDeleted; }
    unsigned GetClassId() const override { return OTHER_NODE_CLASS_ID; }

    static inline int s_nDeleted = 0;
};

REGISTER_STOREABLE_CLASS(COtherNode, OTHER_NODE_CLASS_ID);

} // namespace

// The array that reads an object the archive creates adopts its creation reference: one object met
// twice ends with two references, and is deleted once when the array goes.
TEST(ArrayStoredForm, ReferencesReadFromAnArchiveOwnTheObjectsTheyCreate)
{
    CArray<CRef<CSharedNode>> arrStored;
    CRef<CSharedNode> node(new CSharedNode);
    arrStored.Add(node);
    arrStored.Add(node);
    const std::vector<uint8_t> bytes = StoreToBytes(arrStored);

    CSharedNode::s_nDeleted = 0;
    {
        CArray<CRef<CSharedNode>> arrLoaded;
        LoadFromBytes(arrLoaded, bytes);
        ASSERT_EQ(arrLoaded.GetSize(), 2);
        ASSERT_EQ(arrLoaded[0].Get(), arrLoaded[1].Get());
        EXPECT_NE(arrLoaded[0].Get(), node.Get());
        EXPECT_EQ(arrLoaded[0]->GetRefCount(), 2);
    }
    EXPECT_EQ(CSharedNode::s_nDeleted, 1);
}

// Stored references that name an object of another kind than the array holds refuse the read; an
// object the read made for them is freed, as nothing can hold it (it was left to leak).
TEST(ArrayStoredForm, AReferenceToAnotherKindOfObjectIsRefusedAndWhatItMadeIsFreed)
{
    CArray<CRef<COtherNode>> arrStored;
    arrStored.Add(CRef<COtherNode>(new COtherNode));
    const std::vector<uint8_t> bytes = StoreToBytes(arrStored);
    arrStored.RemoveAll();

    COtherNode::s_nDeleted = 0;
    CSharedNode::s_nDeleted = 0;
    CErrorCapture errors;
    CArray<CRef<CSharedNode>> arrLoaded;
    EXPECT_FALSE(LoadFromBytes(arrLoaded, bytes));
    EXPECT_EQ(COtherNode::s_nDeleted, 1);
    EXPECT_TRUE(errors.Contains("not of the kind"));
    for (const CRef<CSharedNode>& ref : arrLoaded)
        EXPECT_EQ(ref.Get(), nullptr);
}
