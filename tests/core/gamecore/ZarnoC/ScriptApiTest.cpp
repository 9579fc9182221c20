// Registration of the script API. It runs once per process, on an empty native table, so this file
// registers it (with the declaration dump on) before any test of the executable runs; the other tests'
// natives then come after the API's.
#include "gamecore/ZarnoC/ScriptApi.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
class CScriptApiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        m_pDumpFolder = new CTempDir;
        CErrorCapture errors;
        SetScriptApiDumpFolder(m_pDumpFolder->Path().string().c_str());
        m_bRegistered = RegisterScriptApi();
        SetScriptApiDumpFolder(nullptr);
        m_arrReports = errors.Reports();
    }
    void TearDown() override { delete m_pDumpFolder; }

    static inline int m_bRegistered = 0;
    // What the registration reported: a routine whose argument words differ from its declaration's.
    static inline std::vector<std::string> m_arrReports;

private:
    CTempDir* m_pDumpFolder = nullptr;
};
testing::Environment* const s_pEnvironment = testing::AddGlobalTestEnvironment(new CScriptApiEnvironment);

uint32_t Word(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// Text in the guest arena, as scripts hand it to natives.
const char* ArenaText(const char* szText)
{
    auto* pText = static_cast<char*>(MEM_ALLOC(std::strlen(szText) + 1));
    std::strcpy(pText, szText);
    return pText;
}

std::vector<std::string> DumpLines()
{
    std::vector<std::string> arrLines;
    std::ifstream file(GetScriptApiDumpPath());
    for (std::string strLine; std::getline(file, strLine);) {
        // Written in text mode: lines end in CR LF.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        arrLines.push_back(strLine);
    }
    return arrLines;
}

int CountPrefixed(const std::vector<std::string>& arrLines, const std::string& strPrefix)
{
    int nCount = 0;
    for (const std::string& strLine : arrLines)
        nCount += strLine.compare(0, strPrefix.size(), strPrefix) == 0;
    return nCount;
}
}  // namespace

TEST(ScriptApi, FillsTheNativeTableInTableOrderOnce)
{
    ASSERT_EQ(CScriptApiEnvironment::m_bRegistered, 1);
    EXPECT_EQ(CScriptApiEnvironment::m_arrReports, std::vector<std::string>{});
    const CScriptApiTable& table = GetScriptApiTable();
    ASSERT_GE(GetNativeCount(), table.GetNativeCount());
    for (int i = 0; i < table.GetNativeCount(); ++i)
        ASSERT_EQ(GetNative(i)->m_nArgCount, table.GetNative(i)->m_nArgCount) << "native " << i;
    // Shared routines sit behind every index that names them.
    EXPECT_EQ(GetNative(753)->m_pfnInvoke, GetNative(2269)->m_pfnInvoke) << "one routine that does nothing";
    EXPECT_NE(GetNative(694)->m_pfnInvoke, GetNative(697)->m_pfnInvoke) << "each stand-in knows its index";

    const int nCount = GetNativeCount();
    CErrorCapture errors;
    EXPECT_EQ(RegisterScriptApi(), 1);
    EXPECT_EQ(GetNativeCount(), nCount) << "a second run appends nothing";
    UnregisterScriptApi(0);
    EXPECT_EQ(GetNativeCount(), nCount) << "dropping the declarations leaves the native table";
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(ScriptApi, BoundRoutinesRunAtTheirIndexes)
{
    const SScriptApiEntry* pEntry = GetScriptApiTable().GetNative(756);
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->m_strRoutine, "SetScriptName");
    const char* szName = ArenaText("Scripts\\Demo");
    const uint32_t anArgs[2] = {Word(szName), 0};
    CallNativeFromHost(756, anArgs);
    EXPECT_STREQ(GetCurrentScriptName().GetText(), "Scripts\\Demo");
    ThreadFree(const_cast<char*>(szName));

    // Every bound routine is named by some native of the table.
    int nCount = 0;
    const SScriptRoutine* pRoutines = GetScriptRoutines(nCount);
    for (int r = 0; r < nCount; ++r) {
        bool bUsed = false;
        for (int i = 0; i < GetScriptApiTable().GetNativeCount(); ++i)
            bUsed = bUsed || GetScriptApiTable().GetNative(i)->m_strRoutine == pRoutines[r].m_szName;
        EXPECT_TRUE(bUsed) << pRoutines[r].m_szName;
    }
}

TEST(ScriptApi, StandInsReportOnceAndAnswerNeutrally)
{
    CErrorCapture errors;
    const uint32_t anArgs[3] = {16, 0, 0};
    EXPECT_EQ(CallNativeFromHost(694, anArgs), 0u);
    EXPECT_EQ(CallNativeFromHost(694, anArgs), 0u);
    ASSERT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Script native 694 (rootobject GetParamsValue")) << errors.Reports()[0];
    EXPECT_TRUE(errors.Contains("not available yet"));

    // A native that returns text answers the empty text, in the arena where scripts can read it.
    const uint32_t nText = CallNativeFromHost(692, anArgs);
    ASSERT_NE(nText, 0u);
    EXPECT_EQ(*reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(nText)), u'\0');
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(ScriptApi, SerialiseEntryWithoutTheAddressFlagNeverWritesIntoTheObject)
{
    // A stored null reference read back through a world script object's serialise entry (958, declared
    // without the address flag: its argument is the object itself) and through a game object's (1400, by
    // address: its argument is the variable).
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 256));
        archive.WriteObjectRef(nullptr);
        archive.WriteObjectRef(nullptr);
        archive.Close();
    }
    auto* pObject = static_cast<uint32_t*>(MEM_ALLOC(4));
    auto* pVariable = static_cast<uint32_t*>(MEM_ALLOC(4));
    *pObject = 0x5eed5eed;
    *pVariable = 0x5eed5eed;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        SetCurrentScriptArchive(&archive);
        const uint32_t nObject = Word(pObject), nVariable = Word(pVariable);
        CallNativeFromHost(958, &nObject);
        CallNativeFromHost(1400, &nVariable);
        SetCurrentScriptArchive(nullptr);
    }
    EXPECT_EQ(*pObject, 0x5eed5eedu) << "the object is left as it was";
    EXPECT_EQ(*pVariable, 0u) << "the variable takes the reference read";
    ThreadFree(pObject);
    ThreadFree(pVariable);
    ThreadFree(pData);
}

TEST(ScriptApi, DumpListsEveryDeclarationAsTheListsHoldThem)
{
    const std::vector<std::string> arrLines = DumpLines();
    // string and stringW, IntArray alone for the array types, then the object types (no reference twins).
    EXPECT_EQ(arrLines.size(), 162u + 414u + 23u + (2327u - 92u - 576u) + 279u + 46u);
    ASSERT_FALSE(arrLines.empty());
    EXPECT_EQ(arrLines.front(), "string function void (string, int) private static") << "native 119 first";
    EXPECT_EQ(CountPrefixed(arrLines, "string function "), 162);
    EXPECT_EQ(CountPrefixed(arrLines, "stringW function "), 414);
    EXPECT_EQ(CountPrefixed(arrLines, "array function "), 23);
    EXPECT_EQ(CountPrefixed(arrLines, "rootobject command "), 279);
    EXPECT_EQ(CountPrefixed(arrLines, "rootobject event "), 46);
    // The array block: Construct (static, by address) first, FindSorted last.
    const auto itArray = std::find(arrLines.begin(), arrLines.end(), "array function void (array, int) private static");
    ASSERT_NE(itArray, arrLines.end());
    EXPECT_EQ(*(itArray + 22), "array function int (int) public");
    // rootobject's list: SerializeInt first, its three commands after the functions.
    const auto itRoot = std::find(itArray + 23, arrLines.end(), "rootobject function void (int&) private static");
    EXPECT_EQ(itRoot, itArray + 23);
    EXPECT_EQ(*(itRoot + 94), "rootobject command int ()");
}
