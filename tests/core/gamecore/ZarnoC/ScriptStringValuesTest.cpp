/*
 * Checks which body stands behind a string variable as natives construct, assign, keep, serialise
 * and destroy it: the shared empty one, a pooled one or a heap one. Stored and Restore wrap a
 * single serialise call in an archive, which the native finds through the current script archive
 * and not through an argument. The pools, the temporary strings and their lock counts outlive the
 * single variable, so the tests compare against a free count taken beforehand and pair their locks
 * with unlocks.
 */
#include "gamecore/ZarnoC/ScriptStringValues.h"

#include "common/ErrorCapture.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "ScriptStringTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sstest;

namespace {
// A null body, as a destroyed variable has, does not count as the empty string.
bool IsSharedEmpty(const SStringBody* pBody)
{
    return pBody && StringBodyIsSharedEmpty(pBody) && pBody->m_nLength == 0;
}

// The bytes a script's serialise command writes for one variable.
template <class TVar> std::vector<uint8_t> Stored(const TVar& var, int nSerialise)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE, -1, 64));
        // The native is given only the variable's word, so the archive is set just for this call
        // and unset before it goes out of scope.
        SetCurrentScriptArchive(&archive);
        Call(nSerialise, {var.Word()});
        SetCurrentScriptArchive(nullptr);
        archive.Close();
    }
    // Read only after the archive is closed and gone; the block is copied and then freed here.
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}

// Reads stored bytes back into the variable.
template <class TVar> void Restore(const TVar& var, int nSerialise, std::vector<uint8_t> arrBytes)
{
    // The extra byte keeps the allocation above zero when there are no stored bytes.
    uint8_t* pData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<int>(arrBytes.size()) + 1));
    std::memcpy(pData, arrBytes.data(), arrBytes.size());
    int nSize = static_cast<int>(arrBytes.size());
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        SetCurrentScriptArchive(&archive);
        Call(nSerialise, {var.Word()});
        SetCurrentScriptArchive(nullptr);
    }
    ThreadFree(pData);
}
}  // namespace

TEST(ScriptStringValues, ConstructTakesAPooledBodyOnlyWhileOneIsFree)
{
    CVarA plain(0);
    EXPECT_TRUE(IsSharedEmpty(plain.Body())) << "without the pool flag: the shared empty string";

    std::vector<std::unique_ptr<CVarA>> arrPooled;
    // The free count is asked for and not assumed, so the loop empties the pool exactly, whatever
    // is in use already.
    const int nFree = StringPoolAvailable<char>();
    for (int i = 0; i < nFree; ++i) {
        arrPooled.push_back(std::make_unique<CVarA>(1));
        ASSERT_EQ(arrPooled.back()->Body()->m_nKind, STRING_BODY_POOLED);
        EXPECT_EQ(arrPooled.back()->Body()->m_nCapacity, STRING_POOL_CAPACITY);
    }
    CVarA overflow(1);
    // An empty pool is no failure: the variable starts out like one constructed without the flag.
    EXPECT_TRUE(IsSharedEmpty(overflow.Body())) << "every pooled body in use";
    EXPECT_EQ(StringPoolAvailable<char16_t>() > 0, true) << "the wide pool is its own";
    arrPooled.clear();
    // Neither plain nor overflow holds a pooled body, so the count is back at nFree although both
    // still exist.
    EXPECT_EQ(StringPoolAvailable<char>(), nFree) << "destroy gives pooled bodies back";
}

TEST(ScriptStringValues, DestroyTwiceDoesNothingTheSecondTime)
{
    // Raw memory instead of a CVarA, whose destructor would add a destroy call of its own.
    auto* pVariable = static_cast<CSStringA*>(MEM_ALLOC(sizeof(CSStringA)));
    CArenaTexts text;
    Call(S_CONSTRUCT, {Word(pVariable), 0});
    Call(S_ASSIGN, {Word(pVariable), text("heap text")});
    CErrorCapture errors;
    Call(S_DESTROY, {Word(pVariable)});
    // The zero body address marks a destroyed variable and is what lets the second destroy do
    // nothing.
    EXPECT_EQ(pVariable->GetBodyAddress(), 0u);
    Call(S_DESTROY, {Word(pVariable)});
    EXPECT_EQ(pVariable->GetBodyAddress(), 0u);
    EXPECT_EQ(errors.Count(), 0u);
    // Assign and serialise give a null variable a body; the other natives refuse it.
    Call(S_ASSIGN, {Word(pVariable), text("again")});
    EXPECT_STREQ(pVariable->GetText(), "again");
    Call(S_DESTROY, {Word(pVariable)});
    ThreadFree(pVariable);
}

TEST(ScriptStringValues, AssignReusesAUniqueBodyAndLeavesItsOwnTextAlone)
{
    CArenaTexts text;
    CVarA pooled(1);
    SStringBody* pPooled = pooled.Body();
    ASSERT_EQ(pPooled->m_nKind, STRING_BODY_POOLED);
    // The longest text that still fits: the capacity counts characters without the terminator.
    const std::string strLong(STRING_POOL_CAPACITY, 'x');
    Call(S_SET, {pooled.Word(), text(strLong.c_str())});
    EXPECT_EQ(pooled.Body(), pPooled) << "2048 characters fit the pooled body";
    Call(S_ASSIGN, {pooled.Word(), Word(pooled.Get().GetText())});
    EXPECT_EQ(pooled.Body(), pPooled);
    EXPECT_EQ(pooled.Text(), strLong) << "its own characters leave it unchanged";

    // Taken while the variable still holds its pooled body, which is why the count is one higher
    // after the move to the heap.
    const int nFree = StringPoolAvailable<char>();
    // One character over the capacity, 2049 in all, forces a heap body of exactly that size.
    Call(S_ASSIGN, {pooled.Word(), text((strLong + "y").c_str())});
    EXPECT_EQ(pooled.Body()->m_nKind, STRING_BODY_HEAP);
    EXPECT_EQ(pooled.Body()->m_nCapacity, STRING_POOL_CAPACITY + 1) << "sized exactly";
    EXPECT_EQ(StringPoolAvailable<char>(), nFree + 1) << "the pooled body went back";

    Call(S_ASSIGN, {pooled.Word(), 0});
    EXPECT_TRUE(IsSharedEmpty(pooled.Body())) << "null gives the empty string";

    // A shared body is never written: the variable gets its own.
    CVarW a, b;
    Call(W_ASSIGN, {a.Word(), text(u"shared")});
    // The host assignment makes both variables share one body, the case in which W_SET must not
    // reuse it.
    b.Get() = a.Get();
    Call(W_SET, {b.Word(), text(u"other")});
    EXPECT_EQ(a.Text(), u"shared");
    EXPECT_EQ(b.Text(), u"other");
}

TEST(ScriptStringValues, KeptValuesOutliveTheirVariableUntilTheLastUnlock)
{
    CArenaTexts text;
    CErrorCapture errors;
    auto var = std::make_unique<CVarA>();
    Call(S_ASSIGN, {var->Word(), text("kept text")});
    Call(S_LOCK);
    Call(S_LOCK);
    // The 1 asks for a kept value, which holds a reference to the body among the temporary
    // strings; the 0 only returns the address.
    const uint32_t nKept = Call(S_VALUE, {var->Word(), 1});
    const uint32_t nPlain = Call(S_VALUE, {var->Word(), 0});
    EXPECT_EQ(nKept, nPlain) << "a kept value shares the body";
    // The kept value still refers to the old body, so this assign must not write into it, though
    // the new text would fit.
    Call(S_ASSIGN, {var->Word(), text("replaced")});
    var.reset();
    EXPECT_STREQ(At<char>(nKept), "kept text");
    // The count goes from 2 to 1 and the kept string stays; the second unlock brings it to 0 and
    // releases it.
    Call(S_UNLOCK);
    EXPECT_EQ(GetTempStringCount(), 1) << "only the unlock back to zero empties";
    EXPECT_STREQ(At<char>(nKept), "kept text");
    Call(S_UNLOCK);
    EXPECT_EQ(GetTempStringCount(), 0);
    EXPECT_EQ(GetTempLock(), 0);
    EXPECT_EQ(errors.Count(), 0u);

    // An unlock without a lock stays at zero (reported), so the next lock-unlock pair still empties.
    Call(S_UNLOCK);
    // At -1 the next lock would only reach 0 and its unlock -1 again, so the count would never
    // fall back to zero.
    EXPECT_EQ(GetTempLock(), 0);
    EXPECT_TRUE(errors.Contains("unlocked temporary strings that were not locked"));
    CVarW wide;
    Call(W_ASSIGN, {wide.Word(), text(u"wide")});
    Call(W_LOCK);
    const uint32_t nWide = Call(W_VALUE, {wide.Word(), 1});
    EXPECT_EQ(std::u16string(At<char16_t>(nWide)), u"wide");
    EXPECT_EQ(GetTempStringCountW(), 1);
    EXPECT_EQ(GetTempStringCount(), 0) << "each width has its own array";
    Call(W_UNLOCK);
    EXPECT_EQ(GetTempStringCountW(), 0);
}

TEST(ScriptStringValues, StoredFormIsALengthAndTheCharacters)
{
    CArenaTexts text;
    CVarA empty;
    EXPECT_EQ(Stored(empty, S_SERIALISE), (std::vector<uint8_t>{0, 0, 0, 0}));
    CVarW wide;
    Call(W_ASSIGN, {wide.Word(), text(u"ab\u00e9")});
    // The length is 3 characters, not bytes, as four bytes with the lowest first. Two bytes per
    // character follow, and no terminator: 4 + 6 = 10 bytes.
    EXPECT_EQ(Stored(wide, W_SERIALISE), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 0, 'b', 0, 0xe9, 0}));

    CVarW back(1);
    Restore(back, W_SERIALISE, Stored(wide, W_SERIALISE));
    EXPECT_EQ(back.Text(), u"ab\u00e9");
    EXPECT_EQ(back.Body()->m_nKind, STRING_BODY_POOLED) << "a unique body with room is reused";

    CVarA negative;
    Call(S_ASSIGN, {negative.Word(), text("old")});
    // Lowest byte first this is 0xfffffffb, which is -5 as a signed length.
    Restore(negative, S_SERIALISE, {0xfb, 0xff, 0xff, 0xff});
    EXPECT_TRUE(IsSharedEmpty(negative.Body())) << "a stored length of -5 reads as the empty string";
}

TEST(ScriptStringValues, StoredLengthBeyondTheDataIsRefused)
{
    CArenaTexts text;
    CVarA var;
    Call(S_ASSIGN, {var.Word(), text("old")});
    CErrorCapture errors;
    // A damaged save: a length of 2^30 followed by three bytes.
    Restore(var, S_SERIALISE, {0, 0, 0, 0x40, 'a', 'b', 'c'});
    // Neither "old" nor the three bytes that are there survive: a refused length leaves the
    // variable empty.
    EXPECT_EQ(var.Text(), "") << "nothing is allocated for a length the data cannot hold";
    EXPECT_TRUE(errors.Contains("Corrupt string length"));
}
