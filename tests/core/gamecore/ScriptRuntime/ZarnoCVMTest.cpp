/*
 * Loads the test unit through the cache, binds it and passes it through an archive. A unit is
 * shared by GUID and counted by references, and its last Release takes it out of the cache.
 * Binding leaves two images, an unbound one with the file's offsets and a bound one with real
 * addresses, which the tests compare. The archive tests settle what a stored unit gives way to:
 * the live unit of its GUID, else the data folders' file, else its own saved image.
 */
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/StringW.h"

#include <gtest/gtest.h>

using namespace zctest;

namespace {
// Patched words can lie at any byte offset in the code, so the value is copied out instead of read
// through a pointer.
uint32_t CodeWord(const CZCAsmGen& unit, uint32_t nOffset)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, unit.GetCode().GetData() + nOffset, 4);
    return nValue;
}

// A memory archive: write objects, then read them back.
class CMemoryArchive {
public:
    ~CMemoryArchive() { ThreadFree(m_pData); }
    void Write(CSObject* pObject)
    {
        CSArchiveOnStream archive(new CSBuffer(&m_pData, &m_nSize, STREAM_WRITE, -1, 256));
        archive.WriteObjectRef(pObject);
        archive.Close();
    }
    // The bytes stay in place, so the same stored unit can be read more than once. The caller has
    // to release the unit it gets; an object of another class comes back as null.
    CZarnoCVM* ReadUnit()
    {
        CSArchiveOnStream archive(new CSBuffer(&m_pData, &m_nSize, STREAM_READ));
        CSObject* pObject = nullptr;
        archive.ReadObjectRef(pObject, CZarnoCVM::CLASS_ID);
        return dynamic_cast<CZarnoCVM*>(pObject);
    }

private:
    uint8_t* m_pData = nullptr;
    int m_nSize = 0;
};

class ZarnoCVM : public CScriptUnitTest {
protected:
    // Rewrites the unit file of GUID_TEST with another data word and mounts the folder anew.
    void ReplaceUnitFile(uint32_t nDataWord)
    {
        CZCAsmGen unit;
        BuildTestUnit(unit);
        // Byte 92 is where the test unit's relocated data reference points, and a changed word
        // there shows which image a unit was loaded from.
        std::memcpy(unit.GetDataBlock().GetData() + 92, &nDataWord, 4);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Test.zco").c_str(), unit, GUID_TEST, 0));
        CFileManager::Unmount();
        Mount(Vfs("data"), "wd;zco");
    }
    static uint32_t DataWord(const CZarnoCVM& unit)
    {
        uint32_t nValue = 0;
        std::memcpy(&nValue, unit.GetDataBlock().GetData() + 92, 4);
        return nValue;
    }
};
}  // namespace

TEST_F(ZarnoCVM, SameGuidSharesOneUnitUntilTheLastRelease)
{
    CZarnoCVM* pFirst = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pFirst, nullptr);
    CZarnoCVM* pSecond = GetOrLoadScriptUnit(GUID_TEST);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetRefCount(), 2);
    EXPECT_EQ(GetScriptUnitCacheCount(), 1);

    pSecond->Release();
    EXPECT_EQ(pFirst->GetRefCount(), 1);
    EXPECT_EQ(GetScriptUnitCacheCount(), 1);
    // pFirst and pSecond are one object, so after this second release neither may be used.
    pFirst->Release();
    EXPECT_EQ(GetScriptUnitCacheCount(), 0);
    CZarnoCVM* pFound = nullptr;
    EXPECT_EQ(FindScriptUnitByGuid(GUID_TEST, pFound), 0);

    CZarnoCVM* pThird = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pThird, nullptr) << "loaded anew from its file";
    EXPECT_EQ(pThird->GetRefCount(), 1);
    pThird->Release();

    const SGuid unknown = {1, 2, 3, {4}};
    EXPECT_EQ(GetOrLoadScriptUnit(unknown), nullptr);
}

TEST_F(ZarnoCVM, BindingPatchesCallsDataReferencesAndEntries)
{
    CZarnoCVM* pUnit = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pUnit, nullptr);
    const CZCAsmGen& unbound = pUnit->GetUnboundImage();
    const uint32_t nCode = pUnit->GetCode().GetAddress();
    const uint32_t nData = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pUnit->GetDataBlock().GetData()));

    for (const CZCAsmGen::SFunction& site : pUnit->GetFunctions()) {
        // A call stores the distance from the end of its 4-byte field to the target. With code at
        // 0x1000, a site at offset 0x10 and a native at 0x3000, the word is 0x1fec, and 0x1fec +
        // 0x1000 + 0x10 + 4 gives 0x3000 again. Unsigned arithmetic wraps, so targets below the
        // code work too.
        const uint32_t nTarget = CodeWord(*pUnit, site.m_nCodeOffset) + nCode + site.m_nCodeOffset + 4;
        EXPECT_EQ(nTarget, GetNativeAddress(static_cast<int>(site.m_nNativeIndex)));
        EXPECT_EQ(CodeWord(unbound, site.m_nCodeOffset), 0u) << "the unbound copy keeps the file's bytes";
    }
    const uint32_t nReloc = pUnit->GetRelocations()[0];
    EXPECT_EQ(CodeWord(*pUnit, nReloc), nData + 92);
    EXPECT_EQ(CodeWord(unbound, nReloc), 92u);

    // Entries turn from offsets into addresses by adding the code address. An entry of 0 means no
    // code and must be left at 0, as adding the base would make it look callable.
    EXPECT_EQ(pUnit->GetCommands()[0].m_nEntry, nCode + unbound.GetCommands()[0].m_nEntry);
    EXPECT_EQ(pUnit->GetCommands()[7].m_nEntry, 0u) << "an absent command stays absent";
    EXPECT_EQ(pUnit->GetStates()[1].m_nEntry, nCode + unbound.GetStates()[1].m_nEntry);
    EXPECT_EQ(pUnit->GetEvents()[0].m_nEntry, nCode + unbound.GetEvents()[0].m_nEntry);
    EXPECT_TRUE(pUnit->GetCode().IsSealed()) << "bound code runs and is never written by scripts";
    EXPECT_FALSE(unbound.GetCode().IsSealed()) << "the unbound copy never runs";
    pUnit->Release();
}

TEST_F(ZarnoCVM, UnitsThatCannotBeBoundAreRefused)
{
    struct Case {
        const char* szWhat;
        void (*pfnBreak)(CZCAsmGen& unit);
        const char* szReport;
    };
    const Case cases[] = {
        {"native index beyond the table",
         [](CZCAsmGen& unit) { unit.GetFunctions()[0].m_nNativeIndex = static_cast<uint32_t>(GetNativeCount()) + 3; },
         "names native"},
        {"instance data too small for the state and flags words", [](CZCAsmGen& unit) { unit.SetInstanceSize(4); },
         "cannot hold"},
    };
    // Each case damages one value of a good unit, then rewrites the file and mounts again so that
    // the damaged one is found. The cache count of 0 shows that a refused unit is not left behind
    // for the next request.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CZCAsmGen unit;
        BuildTestUnit(unit);
        c.pfnBreak(unit);
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Test.zco").c_str(), unit, GUID_TEST, 0));
        CFileManager::Unmount();
        Mount(Vfs("data"), "wd;zco");
        CErrorCapture errors;
        EXPECT_EQ(GetOrLoadScriptUnit(GUID_TEST), nullptr);
        EXPECT_TRUE(errors.Contains(c.szReport));
        EXPECT_EQ(GetScriptUnitCacheCount(), 0);
    }
}

TEST_F(ZarnoCVM, StoredUnitNeverDisplacesTheLiveUnitOfItsGuid)
{
    CZarnoCVM* pLive = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pLive, nullptr);
    CMemoryArchive archive;
    archive.Write(pLive);

    CZarnoCVM* pRead = archive.ReadUnit();
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetReplacement(), pLive);
    CZarnoCVM* pCached = nullptr;
    ASSERT_EQ(FindScriptUnitByGuid(GUID_TEST, pCached), 1);
    EXPECT_EQ(pCached, pLive);
    // The stored count was 1; its release must not take the live unit's entry with it.
    pRead->Release();
    ASSERT_EQ(FindScriptUnitByGuid(GUID_TEST, pCached), 1);
    EXPECT_EQ(pCached, pLive);

    pLive->Release();
    EXPECT_EQ(GetScriptUnitCacheCount(), 0);
    pRead = archive.ReadUnit();
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->GetReplacement(), nullptr);
    ASSERT_EQ(FindScriptUnitByGuid(GUID_TEST, pCached), 1);
    EXPECT_EQ(pCached, pRead) << "with no live unit the stored one enters the cache";
    pRead->Release();
    EXPECT_EQ(GetScriptUnitCacheCount(), 0);
}

TEST_F(ZarnoCVM, StoredUnitBindsTheDataFoldersUnitOfItsGuid)
{
    CZarnoCVM* pLive = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pLive, nullptr);
    CMemoryArchive archive;
    archive.Write(pLive);
    // The live unit has to go first; otherwise the unit read below would take it as its
    // replacement and the file would not decide.
    pLive->Release();

    ReplaceUnitFile(0xfeedface);
    CZarnoCVM* pRead = archive.ReadUnit();
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(DataWord(*pRead), 0xfeedfaceu) << "the data folders' unit wins over the saved image";
    pRead->Release();

    CFileManager::Unmount();
    pRead = archive.ReadUnit();
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(DataWord(*pRead), DATA_WORD) << "without a file the saved image is used";
    // Command 0 starts at offset 1 of the unbound code, so its bound entry is the code address
    // plus 1.
    EXPECT_EQ(pRead->GetCommands()[0].m_nEntry, pRead->GetCode().GetAddress() + 1) << "and bound";
    pRead->Release();
}

TEST_F(ZarnoCVM, ParameterTablesAnswerForTheSelectedRow)
{
    CZarnoCVM* pUnit = GetOrLoadScriptUnit(GUID_TEST);
    ASSERT_NE(pUnit, nullptr);
    uint8_t abData[INSTANCE_SIZE] = {};
    const struct {
        uint32_t nSelect;
        int nValue;
    } rows[] = {{0, 70}, {1, 80}, {2, -1}, {0xffffffff, -1}};
    // The table of command 3 has two rows, so 0 gives 70, 1 gives 80 and 2 is past the end.
    // 0xffffffff is tried as well, since a signed comparison with the row count would let it
    // through as -1.
    for (const auto& row : rows) {
        std::memcpy(abData + DATA_SELECT, &row.nSelect, 4);
        EXPECT_EQ(pUnit->GetParamValue(3, abData), row.nValue) << row.nSelect;
    }
    EXPECT_EQ(pUnit->GetParamValue(7, abData), -1) << "absent command";
    EXPECT_EQ(pUnit->GetParamValueA(3), 111);
    EXPECT_EQ(pUnit->GetParamValueB(3), 222);
    // An absent command answers 0 here, but -1 from GetParamValue.
    EXPECT_EQ(pUnit->GetParamValueA(7), 0);
    // The selection word still holds 0xffffffff from the last pass of the loop, so getting 70
    // shows that this table ignores it.
    EXPECT_EQ(pUnit->GetParamValue(22, abData), 70) << "a fixed-row table answers row 0";

    EXPECT_EQ(pUnit->SelectDifficultyRow(abData), 0);
    CSStringW strText;
    EXPECT_EQ(pUnit->GetDifficultyText(0, strText), 1);
    EXPECT_EQ(CSStringA::FromWide(strText.GetText()), CSStringA("tHard"));
    EXPECT_EQ(pUnit->GetDifficultyText(1, strText), 0);
    pUnit->Release();
}
