// The array natives, called through their routines as compiled code would call them: words in, a word
// out, variables addressed in the guest arena.
#include "gamecore/ZarnoC/ScriptArrays.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/ZarnoC/ScriptStringValues.h"
#include "ScriptNativeCall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// A script variable of an array type, constructed by the family's Construct native.
class CArrayVariable {
public:
    // The variable starts as a zero word, and Construct gets its address rather than its content
    // so that it can store the new array there. From then on the variable's content is what the
    // other natives take as their array.
    explicit CArrayVariable(std::string strFamily) : m_strFamily(std::move(strFamily)), m_pVariable(new uint32_t(0))
    {
        CallRoutine((m_strFamily + ".Construct").c_str(), {ArenaWord(m_pVariable), 0});
    }
    // Destroy is called under the shared Array name for any family and takes the variable's
    // address, so it has to run before the variable itself is deleted.
    ~CArrayVariable()
    {
        CallRoutine("Array.Destroy", {ArenaWord(m_pVariable)});
        delete m_pVariable;
    }
    // Calls an operation as a method of the array: the variable's content goes in as the first
    // word and the given arguments follow. The name is looked up under the family first and under
    // Array second, so a test can write "GetSize" without knowing which of the two holds it. A
    // name found in neither fails the expectation and yields 0.
    uint32_t operator()(const char* szOperation, std::initializer_list<uint32_t> args = {})
    {
        std::vector<uint32_t> arrArgs{*m_pVariable};
        arrArgs.insert(arrArgs.end(), args);
        const SNativeCallback* pRoutine = FindScriptRoutine((m_strFamily + "." + szOperation).c_str());
        if (!pRoutine)
            pRoutine = FindScriptRoutine((std::string("Array.") + szOperation).c_str());
        EXPECT_NE(pRoutine, nullptr) << szOperation;
        return pRoutine ? pRoutine->m_pfnInvoke(arrArgs.data()) : 0;
    }
    uint32_t* Variable() { return m_pVariable; }
    // The array itself, for natives that take another array as an argument, while Variable() gives
    // the address that Construct, Destroy and Serialise work on.
    uint32_t Get() const { return *m_pVariable; }

private:
    std::string m_strFamily;
    uint32_t* m_pVariable;
};

// Reads the elements back through the natives. The index stays below GetSize, so the scratch cell
// is never mistaken for an element.
std::vector<int32_t> Ints(CArrayVariable& array)
{
    std::vector<int32_t> arrValues;
    for (uint32_t i = 0; i < array("GetSize"); ++i)
        arrValues.push_back(static_cast<int32_t>(array("GetAt", {i})));
    return arrValues;
}

// Copies each text into a std::string at once, so the result does not depend on how long the
// pooled text behind GetAt lives. Each GetAt leaves a temporary behind, which TearDown gives back.
std::vector<std::string> Texts(CArrayVariable& array)
{
    std::vector<std::string> arrValues;
    for (uint32_t i = 0; i < array("GetSize"); ++i)
        arrValues.emplace_back(reinterpret_cast<const char*>(static_cast<uintptr_t>(array("GetAt", {i}))));
    return arrValues;
}

void AddInts(CArrayVariable& array, std::initializer_list<int32_t> values)
{
    for (int32_t nValue : values)
        array("Add", {static_cast<uint32_t>(nValue)});
}

class ScriptArrays : public testing::Test {
protected:
    // The scratch cell belongs to no single array, so a value written in one test would show up in
    // the next. It is reset on both sides of a test.
    void SetUp() override { ResetScriptArrayScratchCells(); }
    void TearDown() override
    {
        ResetScriptArrayScratchCells();
        // Elements handed out here, outside any script, stay in the temporary arrays until an unlock
        // brings the counter to zero: one lock and unlock pair gives them back.
        ScriptString::LockTemporaries<CSStringA>();
        ScriptString::UnlockTemporaries<CSStringA>();
        ScriptString::LockTemporaries<CSStringW>();
        ScriptString::UnlockTemporaries<CSStringW>();
    }
};
}  // namespace

TEST_F(ScriptArrays, ScratchCellStandsInOutsideTheArrayUntilReset)
{
    CArrayVariable empty("IntArray");
    CArrayVariable other("IntArray");
    EXPECT_EQ(empty("GetAt", {static_cast<uint32_t>(-1)}), 0u);
    // Index 100 of an empty array gives the address of the scratch cell, so the write below
    // changes what out-of-range reads answer without growing the array.
    auto* pCell = reinterpret_cast<int32_t*>(static_cast<uintptr_t>(empty("GetRef", {100})));
    *pCell = 7;
    EXPECT_EQ(other("GetAt", {5}), 7u) << "every IntArray shares the cell";
    EXPECT_EQ(CallRoutine("IntArray.GetAt", {0, 3}), 7u) << "a null array too";
    // Index 3 of an empty array grows it to four cells: 0 to 2 are filled with the scratch value
    // 7, and cell 3 takes the 9.
    other("SetAtGrow", {3, 9});
    EXPECT_EQ(Ints(other), (std::vector<int32_t>{7, 7, 7, 9})) << "grown IntArray cells take the scratch value";

    ResetScriptArrayScratchCells();
    EXPECT_EQ(empty("GetAt", {5}), 0u);
}

TEST_F(ScriptArrays, SizesAreClampedAndIndexesChecked)
{
    CArrayVariable array("IntArray");
    array("SetSize", {100000});
    EXPECT_EQ(array("GetSize"), 65535u);
    // A negative size counts as zero. Reaching zero through SetSize also gives up the storage,
    // unlike Clear with 0 further down, which keeps the capacity.
    array("SetSize", {static_cast<uint32_t>(-3)});
    EXPECT_EQ(array("GetSize"), 0u);
    EXPECT_EQ(ScriptArrayFromWord<CScriptIntArray>(array.Get())->GetCapacity(), 0) << "storage freed";

    AddInts(array, {1, 2});
    array("InsertAt", {0, 5});
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{5, 1, 2}));
    // Index 5 lies past the end of three elements, so cells 3 and 4 are filled with zeros and the
    // 6 lands at 5, making the size 6.
    array("InsertAt", {5, 6});
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{5, 1, 2, 0, 0, 6}));
    // Valid indexes are now 0 to 5, so 6, -1 and 9 are all outside. Removing or setting there is
    // ignored, and SetAt does not grow the array as SetAtGrow does.
    array("RemoveAt", {6});
    array("RemoveAt", {static_cast<uint32_t>(-1)});
    array("SetAt", {9, 1});
    EXPECT_EQ(array("GetSize"), 6u);
    array("RemoveAt", {0});
    EXPECT_EQ(Ints(array), (std::vector<int32_t>{1, 2, 0, 0, 6}));

    array("Clear", {0});
    EXPECT_EQ(array("GetSize"), 0u);
    EXPECT_GT(ScriptArrayFromWord<CScriptIntArray>(array.Get())->GetCapacity(), 0) << "kept for reuse";

    EXPECT_EQ(CallRoutine("IntArray.Add", {0, 4}), 0u) << "null array";
    EXPECT_EQ(CallRoutine("Array.GetSize", {0}), 0u);
    // Destroy expects the address of a variable, so the null case is a variable that holds zero,
    // not a zero argument.
    auto* pNull = new uint32_t(0);
    CallRoutine("Array.Destroy", {ArenaWord(pNull)});
    delete pNull;
}

TEST_F(ScriptArrays, AppendAndCopyOntoThemselves)
{
    CArrayVariable array("StringArray");
    for (const char* szText : {"x", "y", "z"})
        array("Add", {ArenaText(szText)});
    // The source grows while it is being read, so the append has to stop at the three elements
    // present at the start.
    EXPECT_EQ(array("Append", {array.Get()}), 3u);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"x", "y", "z", "x", "y", "z"}));
    // Copying onto itself must keep the content; emptying the target first would lose the source
    // as well.
    array("Copy", {array.Get()});
    EXPECT_EQ(array("GetSize"), 6u);

    CArrayVariable copy("StringArray");
    copy("Copy", {array.Get()});
    array("SetAt", {0, ArenaText("changed")});
    EXPECT_EQ(Texts(copy)[0], "x") << "elements are values, not shared cells";
    EXPECT_EQ(array("Append", {0}), 0u);
}

TEST_F(ScriptArrays, SortsAndSearches)
{
    CArrayVariable texts("StringArray");
    for (const char* szText : {"b", "A", "a"})
        texts("Add", {ArenaText(szText)});
    // The first argument picks the direction: 1 sorts ascending, 0 descending, as the integers
    // below show.
    texts("Sort", {1});
    EXPECT_EQ(Texts(texts), (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_EQ(texts("FindSorted", {ArenaText("B")}), 2u) << "without case";
    // The sorted texts are "A", "a", "b". Without case "a" equals "A", so the new element goes in
    // at 0 and "b" moves on to index 3.
    EXPECT_EQ(texts("InsertSorted", {ArenaText("a")}), 0u) << "before the first equal element";
    EXPECT_EQ(static_cast<int32_t>(texts("FindSorted", {ArenaText("c")})), -1);

    CArrayVariable ints("IntArray");
    AddInts(ints, {1, 3, 2});
    ints("Sort", {0});
    EXPECT_EQ(Ints(ints), (std::vector<int32_t>{3, 2, 1}));

    // The wrapped difference orders the extremes "wrongly"; the signed keys do not.
    CArrayVariable extremes("IntArray");
    // 2147483647 - (-1) wraps to -2147483648. A negative difference means "comes first", so an
    // ascending sort puts 2147483647 before -1.
    AddInts(extremes, {-1, 2147483647});
    extremes("Sort", {1});
    EXPECT_EQ(Ints(extremes), (std::vector<int32_t>{2147483647, -1}));

    CArrayVariable keys("IntArray");
    AddInts(keys, {3, 1, 2});
    CArrayVariable values("StringArray");
    for (const char* szText : {"x0", "x1", "x2"})
        values("Add", {ArenaText(szText)});
    // Keys 3, 1, 2 belong to x0, x1, x2, so ascending key order gives x1, x2, x0. With a last
    // argument of 0 the key array itself stays as it was; with 1, as in the second call, it is
    // sorted too.
    values("SortByKeys", {keys.Get(), 1, 0});
    EXPECT_EQ(Texts(values), (std::vector<std::string>{"x1", "x2", "x0"}));
    EXPECT_EQ(Ints(keys), (std::vector<int32_t>{3, 1, 2}));
    values("SortByKeys", {keys.Get(), 1, 1});
    EXPECT_EQ(Ints(keys), (std::vector<int32_t>{1, 2, 3}));

    CArrayVariable empty("IntArray");
    EXPECT_EQ(static_cast<int32_t>(empty("FindSorted", {1})), -1);
    CArrayVariable objects("GameObjectArray");
    EXPECT_EQ(static_cast<int32_t>(objects("InsertSorted", {0})), -1);
}

TEST_F(ScriptArrays, GetAtHandsOutAPooledCopyOfTheText)
{
    CArrayVariable array("StringArray");
    // The count is taken first because earlier temporaries may still be pooled. Only the GetAt
    // adds to it; Add and SetAt do not, hence the plus one at the end.
    const int nPooled = GetTempStringCount();
    array("Add", {ArenaText("first")});
    const auto* szBefore = reinterpret_cast<const char*>(static_cast<uintptr_t>(array("GetAt", {0})));
    array("SetAt", {0, ArenaText("second")});
    EXPECT_STREQ(szBefore, "first") << "the pooled copy outlives the element's change";
    EXPECT_EQ(GetTempStringCount(), nPooled + 1);
}

TEST_F(ScriptArrays, SerialiseRoundTripsEveryFamily)
{
    CArrayVariable ints("IntArray");
    AddInts(ints, {5, -7});
    CArrayVariable texts("StringArray");
    texts("Add", {ArenaText("one")});
    texts("Add", {ArenaText("")});
    CArrayVariable wide("StringWArray");
    static const char16_t s_szWide[] = u"w\u00e9";
    wide("Add", {ArenaText(s_szWide)});

    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) {
        // The Serialise natives take only the variable's address and find the archive through this
        // global setting. It is cleared inside the callback so that it does not outlive the
        // archive.
        SetCurrentScriptArchive(&archive);
        for (CArrayVariable* pArray : {&ints, &texts, &wide})
            CallRoutine(pArray == &ints ? "IntArray.Serialise" : pArray == &texts ? "StringArray.Serialise" : "StringWArray.Serialise",
                 {ArenaWord(pArray->Variable())});
        SetCurrentScriptArchive(nullptr);
    });
    const uint8_t abExpected[] = {2, 0, 0, 0, 5, 0, 0, 0, 0xF9, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 3, 0, 0, 0, 'o', 'n', 'e', 0, 0, 0, 0,
                                  1, 0, 0, 0, 2, 0, 0, 0, 'w', 0, 0xE9, 0};
    ASSERT_EQ(bytes.Size(), static_cast<int>(sizeof(abExpected)));
    EXPECT_EQ(std::memcmp(bytes.Data(), abExpected, sizeof(abExpected)), 0);

    // Loading into fresh variables, and into one whose element shares its body with another string.
    CArrayVariable ints2("IntArray");
    CArrayVariable texts2("StringArray");
    CArrayVariable wide2("StringWArray");
    texts2("Add", {ArenaText("shared")});
    // This string shares the body of the element that the load is about to replace with "one", so
    // writing the loaded text in place would change it too.
    CSStringA strShared = ScriptArrayFromWord<CScriptStringArray>(texts2.Get())->GetAt(0);
    bytes.Read([&](CSArchive& archive) {
        SetCurrentScriptArchive(&archive);
        // The archive holds no names or types, so the arrays must be read in the order they were
        // written.
        CallRoutine("IntArray.Serialise", {ArenaWord(ints2.Variable())});
        CallRoutine("StringArray.Serialise", {ArenaWord(texts2.Variable())});
        CallRoutine("StringWArray.Serialise", {ArenaWord(wide2.Variable())});
        SetCurrentScriptArchive(nullptr);
        EXPECT_TRUE(archive.IsOk());
    });
    EXPECT_EQ(Ints(ints2), (std::vector<int32_t>{5, -7}));
    EXPECT_EQ(Texts(texts2), (std::vector<std::string>{"one", ""}));
    EXPECT_STREQ(strShared.GetText(), "shared") << "a body shared with another string is not written into";
    EXPECT_TRUE(ScriptArrayFromWord<CScriptStringWArray>(wide2.Get())->GetAt(0) == s_szWide);
}

TEST_F(ScriptArrays, StoredCountBeyondTheDataIsRefused)
{
    CArchiveBytes bytes;
    bytes.Write([](CSArchive& archive) {
        // The count announces 16777215 elements, but only one 32-bit value follows it.
        archive.WriteU32(0x00FFFFFF);
        archive.WriteU32(1);
    });
    CArrayVariable array("IntArray");
    // An element from before the load shows that a refused load empties the array, neither keeping
    // the old 4 nor taking part of the stored data.
    AddInts(array, {4});
    CErrorCapture errors;
    bytes.Read([&](CSArchive& archive) {
        SetCurrentScriptArchive(&archive);
        CallRoutine("IntArray.Serialise", {ArenaWord(array.Variable())});
        SetCurrentScriptArchive(nullptr);
    });
    EXPECT_EQ(array("GetSize"), 0u);
    EXPECT_GE(errors.Count(), 1u);
}
