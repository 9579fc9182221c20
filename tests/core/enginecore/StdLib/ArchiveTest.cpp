/*
 * Writes small graphs of test objects through the archive, compares the exact words that come out,
 * and reads them back from memory. WriteArchive turns a write callback into bytes and CReadArchive
 * feeds bytes to a reading archive, so the tests can also pass in hand-made or cut data. The test
 * objects share one static list of live instances, which shows how many objects a read created or
 * freed. Objects made by reading belong to no one here, so the fixture deletes whatever is still
 * in that list after each test.
 */
#include "enginecore/StdLib/Archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/ClassRegistry.h"

namespace {

constexpr uint32_t NODE_CLASS_ID = 0x7A000001;
constexpr uint32_t SPECIAL_NODE_CLASS_ID = 0x7A000003;  // is a node
constexpr uint32_t LEAF_CLASS_ID = 0x7A000004;          // not a node
constexpr uint32_t BROKEN_CLASS_ID = 0x7A000008;        // registered, but its factory fails
constexpr uint32_t UNREGISTERED_CLASS_ID = 0x7A000010;

// Every test object registers itself, so the fixture can free what reading created and count it.
class CTracked : public CSObject {
public:
    // Only this constructor adds to the list; an implicitly copied object would be missing from
    // it, so tests build their objects in place.
    CTracked() { s_arrLive.push_back(this); }
    ~CTracked() override { std::erase(s_arrLive, this); }

    static inline std::vector<CTracked*> s_arrLive;
};

class CTestNode : public CTracked {
public:
    unsigned GetClassId() const override { return NODE_CLASS_ID; }
    // Writes the value, then both links. A link met for the first time writes its whole object at
    // that spot, so the output is nested depth first.
    void Store(CSArchive& archive) override
    {
        archive.WriteI32(m_nValue);
        for (CTestNode* pLink : m_apLinks)
            archive.WriteObjectRef(pLink);
    }
    void Load(CSArchive& archive) override
    {
        archive.ReadI32(m_nValue);
        for (CTestNode*& pLink : m_apLinks) {
            // A CTestNode pointer cannot bind to the CSObject reference parameter, hence the
            // local. The downcast relies on the class id passed here: an object of an unrelated
            // class must come back as null.
            CSObject* pObject = nullptr;
            archive.ReadObjectRef(pObject, NODE_CLASS_ID);
            pLink = static_cast<CTestNode*>(pObject);
        }
    }

    int32_t m_nValue = 0;
    // Links do not own their targets, so they may be shared, form cycles or point back to the node
    // itself.
    CTestNode* m_apLinks[2] = {};
};

class CSpecialNode : public CTestNode {
public:
    unsigned GetClassId() const override { return SPECIAL_NODE_CLASS_ID; }
};

class CLeaf : public CTracked {
public:
    unsigned GetClassId() const override { return LEAF_CLASS_ID; }
};

class CUnregistered : public CTracked {
public:
    unsigned GetClassId() const override { return UNREGISTERED_CLASS_ID; }
};

REGISTER_STOREABLE_CLASS(CTestNode, NODE_CLASS_ID);
REGISTER_STOREABLE_CLASS(CSpecialNode, SPECIAL_NODE_CLASS_ID);
REGISTER_STOREABLE_CLASS(CLeaf, LEAF_CLASS_ID);
SClassRegistration s_brokenRegistration(BROKEN_CLASS_ID, sizeof(CLeaf), []() -> CSObject* { return nullptr; });

using Bytes = std::vector<uint8_t>;

// Lays each word out low byte first whatever the host order: 0x7A000001 becomes 01 00 00 7A.
Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes data;
    for (uint32_t nWord : words)
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(nWord >> (8 * i)));
    return data;
}

// Drops bytes from the end. nBytes must not exceed the size, or the unsigned subtraction wraps.
// Cutting 2 bytes from Words({1}) leaves 01 00, half an id.
Bytes Cut(Bytes data, size_t nBytes)
{
    data.resize(data.size() - nBytes);
    return data;
}

Bytes Join(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Runs fnWrite on an archive over a memory stream of the given mode and returns the bytes written.
Bytes WriteArchive(int nMode, const std::function<void(CSArchive&)>& fnWrite, int* pnCloseResult = nullptr)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        // The stream reports its block and size through these two pointers, so both variables are
        // declared outside the scope and are used only after the archive is gone.
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE | nMode));
        EXPECT_TRUE(archive.IsOk());
        fnWrite(archive);
        const int nClose = archive.Close();
        if (pnCloseResult)
            *pnCloseResult = nClose;
    }
    Bytes data(pData, pData + nSize);
    // The block stays with the caller of the stream, so it is freed here once its bytes are
    // copied.
    ThreadFree(pData);
    return data;
}

// An archive reading a copy of some bytes.
class CReadArchive {
public:
    explicit CReadArchive(const Bytes& data, int nMode = 0) : m_nSize(static_cast<int>(data.size()))
    {
        // Asks for at least one byte even for empty input, while m_nSize keeps the real length
        // that the stream sees.
        m_pData = static_cast<uint8_t*>(MEM_ALLOC(std::max(m_nSize, 1)));
        std::memcpy(m_pData, data.data(), data.size());
        m_archive.Attach(new CSBuffer(&m_pData, &m_nSize, STREAM_READ | nMode));
    }
    ~CReadArchive()
    {
        // The stream works on m_pData, so the archive has to be closed before the block is freed.
        m_archive.Close();
        ThreadFree(m_pData);
    }
    CSArchive& operator*() { return m_archive; }
    CSArchive* operator->() { return &m_archive; }

    // Returns null when the stored reference is null and also when the read fails; IsOk tells the
    // two apart. Tests pass 0 when they ask for no particular class.
    CSObject* ReadRef(uint32_t nExpectedClassId = 0)
    {
        CSObject* pObject = nullptr;
        m_archive.ReadObjectRef(pObject, nExpectedClassId);
        return pObject;
    }

private:
    uint8_t* m_pData = nullptr;
    int m_nSize = 0;
    CSArchive m_archive;
};

class ArchiveTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Iterates over a copy because each delete erases the object from s_arrLive. Objects on a
        // test's stack are already gone by now, so only heap objects remain.
        const std::vector<CTracked*> arrCreated = CTracked::s_arrLive;
        for (CTracked* pObject : arrCreated)
            delete pObject;
    }
};

TEST_F(ArchiveTest, SharedObjectIsWrittenOnceAndReadBackShared)
{
    CTestNode shared;
    shared.m_nValue = 7;
    CTestNode root;
    root.m_nValue = 5;
    root.m_apLinks[0] = root.m_apLinks[1] = &shared;

    // The root takes id 1 and writes 5. Its first link takes id 2 and writes its class, 7 and two
    // null links. The second link and the separate reference to the same object then add just a 2
    // each.
    const Bytes data = WriteArchive(0, [&](CSArchive& archive) {
        archive.WriteObjectRef(&root);
        archive.WriteObjectRef(&shared);
    });
    // Ids count from 1 per archive; the class id and data follow only the first occurrence.
    EXPECT_EQ(data, Words({1, NODE_CLASS_ID, 5, 2, NODE_CLASS_ID, 7, 0, 0, 2, 2}));

    // Counts the two stack objects above, so the check at the end sees only what the read created:
    // two objects for four references.
    const size_t nBefore = CTracked::s_arrLive.size();
    CReadArchive reader(data);
    auto* pRoot = static_cast<CTestNode*>(reader.ReadRef(NODE_CLASS_ID));
    CSObject* pShared = reader.ReadRef(NODE_CLASS_ID);
    ASSERT_TRUE(pRoot && pShared);
    EXPECT_TRUE(reader->IsOk());
    EXPECT_EQ(pRoot->m_nValue, 5);
    EXPECT_EQ(pRoot->m_apLinks[0], pShared);
    EXPECT_EQ(pRoot->m_apLinks[1], pShared);
    EXPECT_EQ(static_cast<CTestNode*>(pShared)->m_nValue, 7);
    EXPECT_EQ(CTracked::s_arrLive.size(), nBefore + 2);
}

TEST_F(ArchiveTest, CyclicGraphRoundTripsWithItsClasses)
{
    CTestNode first;
    CSpecialNode second;
    first.m_nValue = 1;
    second.m_nValue = 2;
    first.m_apLinks[0] = &second;
    first.m_apLinks[1] = &first;
    second.m_apLinks[0] = &first;

    const Bytes data = WriteArchive(0, [&](CSArchive& archive) { archive.WriteObjectRef(&first); });
    // The second node's link back to the first is a bare 1, although the first is still being
    // written. An object therefore needs its id before its own data is stored or loaded, or the
    // cycle would recurse without end.
    EXPECT_EQ(data, Words({1, NODE_CLASS_ID, 1, 2, SPECIAL_NODE_CLASS_ID, 2, 1, 0, 1}));

    CReadArchive reader(data);
    auto* pFirst = static_cast<CTestNode*>(reader.ReadRef(NODE_CLASS_ID));
    ASSERT_NE(pFirst, nullptr);
    CTestNode* pSecond = pFirst->m_apLinks[0];
    ASSERT_NE(pSecond, nullptr);
    // The created class comes from the stored id; the expected id only limits what is accepted,
    // and a special node passes as a node.
    EXPECT_EQ(pSecond->GetClassId(), SPECIAL_NODE_CLASS_ID);
    EXPECT_EQ(pSecond->m_nValue, 2);
    EXPECT_EQ(pSecond->m_apLinks[0], pFirst);
    EXPECT_EQ(pSecond->m_apLinks[1], nullptr);
    EXPECT_EQ(pFirst->m_apLinks[1], pFirst);
    EXPECT_TRUE(reader->IsOk());
}

TEST_F(ArchiveTest, NullReferenceIsFourZeroBytes)
{
    const Bytes data = WriteArchive(0, [](CSArchive& archive) { archive.WriteObjectRef(nullptr); });
    EXPECT_EQ(data, Words({0}));

    CReadArchive reader(data);
    EXPECT_EQ(reader.ReadRef(), nullptr);
    EXPECT_TRUE(reader->IsOk());
}

TEST_F(ArchiveTest, UnregisteredClassStopsTheArchive)
{
    CErrorCapture errors;
    CUnregistered object;
    CTestNode node;
    // Starts at 1 so that the 0 expected below has to come from Close.
    int nClose = 1;
    const Bytes data = WriteArchive(0, [&](CSArchive& archive) {
        archive.WriteObjectRef(&object);
        EXPECT_EQ(archive.GetState(), STREAM_BADMODE);
        // A registered class this time, yet it must add nothing, because the archive has already
        // failed.
        archive.WriteObjectRef(&node);
    }, &nClose);
    // The failed archive flushes nothing more: only blocks written out before the failure could remain.
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(nClose, 0);
    EXPECT_TRUE(errors.Contains("not registered"));
}

TEST_F(ArchiveTest, BadInputIsRefusedWithNullAndAReport)
{
    // A valid new object: it must never be created once the archive has failed.
    const Bytes trailer = Words({9, NODE_CLASS_ID, 1, 0, 0});
    // In the row with two reads, the first read gets the leaf with no class asked, and the second
    // meets id 1 again but asks for a node. In the nested row the outer node is fine, but its
    // first link names a leaf, which fails the whole read.
    struct Case {
        const char* szName;
        Bytes data;
        uint32_t nExpectedClassId;  // for the last of the reads
        int nReads;
        const char* szReport;
    } cases[] = {
        {"unknown class id", Join(Words({1, 0x7A0000FF}), trailer), 0, 1, "unknown class id"},
        {"failing factory", Join(Words({1, BROKEN_CLASS_ID}), trailer), 0, 1, "Cannot create"},
        {"new object of another class", Join(Words({1, LEAF_CLASS_ID}), trailer), NODE_CLASS_ID, 1,
         "expected"},
        {"known object of another class", Join(Words({1, LEAF_CLASS_ID, 1}), trailer), NODE_CLASS_ID, 2,
         "expected"},
        {"nested reference of another class", Join(Words({1, NODE_CLASS_ID, 3, 2, LEAF_CLASS_ID, 0}), trailer),
         0, 1, "expected"},
        {"cut in the id", Cut(Words({1}), 2), 0, 1, "end of data"},
        {"cut in the class id", Cut(Words({1, NODE_CLASS_ID}), 1), 0, 1, "end of data"},
        {"cut in the object data", Cut(Words({1, NODE_CLASS_ID, 5}), 3), 0, 1, "end of data"},
        {"cut in a nested object", Cut(Words({1, NODE_CLASS_ID, 5, 2, NODE_CLASS_ID, 6, 0}), 2), 0, 1,
         "end of data"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        CErrorCapture errors;
        CReadArchive reader(test.data);
        CSObject* pLast = nullptr;
        size_t nHandedOut = 0;
        for (int i = 0; i < test.nReads; ++i) {
            // Only the last read asks for the row's class; earlier ones must succeed to set up the
            // known object.
            pLast = reader.ReadRef(i + 1 == test.nReads ? test.nExpectedClassId : 0);
            nHandedOut += pLast != nullptr;
        }
        EXPECT_EQ(pLast, nullptr);
        // No tracked object lives on this test's stack, so the list holds exactly what reads
        // handed out: one leaf in the row with two reads, otherwise nothing.
        EXPECT_EQ(CTracked::s_arrLive.size(), nHandedOut) << "objects of the failed read are freed";
        EXPECT_FALSE(reader->IsOk());
        EXPECT_TRUE(errors.Contains(test.szReport));

        const size_t nLive = CTracked::s_arrLive.size();
        EXPECT_EQ(reader.ReadRef(), nullptr);
        EXPECT_EQ(CTracked::s_arrLive.size(), nLive);
        // Empties the list so that the next row counts from zero. The fixture's own call
        // afterwards finds nothing left to delete.
        TearDown();
    }
}

TEST_F(ArchiveTest, CompressedArchiveIsOneZlibStreamThatReadsBack)
{
    // Sized up front, since the links hold addresses of elements and growing the vector would move
    // them.
    std::vector<CTestNode> chain(64);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i].m_nValue = static_cast<int32_t>(i * 3);
        // The last node links back to the first, which makes a ring of 64 nodes written as 64
        // nested objects.
        chain[i].m_apLinks[0] = i + 1 < chain.size() ? &chain[i + 1] : &chain[0];
    }
    const auto fnWrite = [&](CSArchive& archive) { archive.WriteObjectRef(&chain[0]); };
    const Bytes plain = WriteArchive(0, fnWrite);
    int nClose = 0;
    const Bytes packed = WriteArchive(StreamZlibLevel(6), fnWrite, &nClose);
    EXPECT_EQ(nClose, 1);

    // Exactly one zlib stream, ending at the last byte: the inner stream added nothing of its own.
    Bytes inflated(plain.size() + 64);
    // Zeroed because inflateInit reads the allocator and input fields; null allocators select
    // zlib's defaults.
    z_stream zlib{};
    ASSERT_EQ(inflateInit(&zlib), Z_OK);
    zlib.next_in = const_cast<Bytes::value_type*>(packed.data());
    zlib.avail_in = static_cast<uInt>(packed.size());
    zlib.next_out = inflated.data();
    zlib.avail_out = static_cast<uInt>(inflated.size());
    // Z_FINISH expects the whole stream in one call, so the output needs room for all of it. Input
    // left over afterwards would mean extra bytes behind the stream.
    EXPECT_EQ(inflate(&zlib, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zlib.avail_in, 0u);
    inflated.resize(zlib.total_out);
    inflateEnd(&zlib);
    EXPECT_EQ(inflated, plain);

    // The level differs from the one used for writing on purpose: inflating does not depend on it.
    CReadArchive reader(packed, StreamZlibLevel(1));
    auto* pNode = static_cast<CTestNode*>(reader.ReadRef(NODE_CLASS_ID));
    ASSERT_NE(pNode, nullptr);
    for (size_t i = 0; i < chain.size(); ++i, pNode = pNode->m_apLinks[0]) {
        ASSERT_NE(pNode, nullptr);
        EXPECT_EQ(pNode->m_nValue, static_cast<int32_t>(i * 3));
    }
    // After the node with value 189, the last step follows the ring's closing link, so the walk
    // ends at the head again.
    EXPECT_EQ(pNode->m_nValue, 0);
    EXPECT_TRUE(reader->IsOk());
}

// A memory stream that tells when it is deleted.
class CWatchedBuffer : public CSBuffer {
public:
    // Leaves the base stream unopened. The flag must outlive the stream, because the destructor
    // writes to it.
    explicit CWatchedBuffer(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CWatchedBuffer() override { *m_pbDeleted = true; }

private:
    bool* m_pbDeleted;
};

TEST_F(ArchiveTest, AttachRefusesStreamsThatAreNotGoodAndDeletesThem)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    struct Case {
        const char* szName;
        std::function<void(CSBuffer&)> fnPrepare;
    } cases[] = {
        {"never opened", [](CSBuffer&) {}},
        {"read past its end",
         [&](CSBuffer& stream) {
             // Attached to an empty block, so asking for a single byte already runs past the end
             // and spoils the stream's state.
             stream.Attach(&pData, &nSize, STREAM_READ);
             uint8_t nByte = 0;
             stream.Read(&nByte, 1);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        bool bDeleted = false;
        // Never deleted here: Attach takes over the stream even when it refuses it.
        auto* pStream = new CWatchedBuffer(&bDeleted);
        test.fnPrepare(*pStream);
        CSArchive archive;
        EXPECT_EQ(archive.Attach(pStream), 0);
        EXPECT_TRUE(bDeleted);
        EXPECT_FALSE(archive.IsOk());
    }
}

TEST_F(ArchiveTest, ArchiveStartsBehindWhatTheInnerStreamConsumed)
{
    Bytes data = Join({0xAA, 0xBB, 0xCC}, Words({1, NODE_CLASS_ID, 42, 0, 0}));
    uint8_t* pData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<int>(data.size())));
    std::memcpy(pData, data.data(), data.size());
    int nSize = static_cast<int>(data.size());
    {
        auto* pStream = new CSBuffer(&pData, &nSize, STREAM_READ);
        uint8_t aHeader[3];
        // Moves the stream past the header before the archive takes over. Starting at byte 0
        // instead, the archive would read 0x01CCBBAA as the first id.
        ASSERT_EQ(pStream->Read(aHeader, 3), 3);
        CSArchiveOnStream archive(pStream);
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, NODE_CLASS_ID);
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(static_cast<CTestNode*>(pObject)->m_nValue, 42);
    }
    ThreadFree(pData);
}

TEST_F(ArchiveTest, VersionWordIsKeptAndCompared)
{
    const Bytes data = WriteArchive(0, [](CSArchive& archive) {
        archive.WriteVersion(0x24015653);
        EXPECT_EQ(archive.GetVersion(), 0x24015653u);
    });
    // The version is one plain word, low byte first: 0x53 is S and 0x56 is V.
    EXPECT_EQ(data, Bytes({'S', 'V', 0x01, 0x24}));

    CReadArchive reader(data);
    EXPECT_EQ(reader->ReadVersion(), 0x24015653u);
    EXPECT_EQ(reader->GetVersion(), 0x24015653u);

    // The rows fit an order by the low 24 bits first and the top byte second. Comparing whole
    // words would get the last two wrong: 0x40005453 is the larger number but the smaller kind,
    // and 0x01025653 the reverse.
    struct Case {
        uint32_t nStored, nAsked;
        bool bAtLeast;
    } cases[] = {
        {0x24015653, 0x24015653, true},   // same
        {0x24015653, 0x13015653, true},   // newer version of the same kind
        {0x24015653, 0x25015653, false},  // older version
        {0x40005453, 0x01015653, false},  // smaller kind, whatever its version
        {0x01025653, 0x24015653, true},   // larger kind, whatever its version
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.nStored);
        reader->SetVersion(test.nStored);
        EXPECT_EQ(IsArchiveVersionAtLeast(*reader, test.nAsked), test.bAtLeast);
    }
}

}  // namespace
