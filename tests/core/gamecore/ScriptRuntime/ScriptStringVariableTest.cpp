/*
 * Checks the functions that turn a 32-bit word from a script into a string variable or text
 * pointer before a native uses it. Each test places real strings in the arena, passes their
 * addresses as words and expects the same pointers back with no error logged. Then it passes words
 * that do not fit, such as null, addresses outside the arena or misaligned ones, and expects a
 * refusal and an error carrying the native's number.
 */
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <new>

namespace {
// Keeps the low 32 bits of the address, so the word leads back to the object only when the address
// fits in them, as a script word requires.
uint32_t Word(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
}  // namespace

TEST(ScriptStringVariable, OnlyAStringVariablesAddressIsWrittenThrough)
{
    // A script's string variable lives in the arena, as script data does.
    auto* pVariable = new (MEM_ALLOC(sizeof(CSStringA))) CSStringA("old text");
    auto* pEmpty = new (MEM_ALLOC(sizeof(CSStringA))) CSStringA();
    auto* pLiteral = static_cast<char*>(MEM_ALLOC(16));
    std::strcpy(pLiteral, "literal text");

    CErrorCapture errors;
    // The second argument is the number of the calling native; it serves to name the native in the
    // error text.
    CSStringA* pFound = GetScriptStringVariable(Word(pVariable), 807);
    ASSERT_EQ(pFound, pVariable);
    *pFound = "answer";
    EXPECT_STREQ(pVariable->GetText(), "answer");
    EXPECT_EQ(GetScriptStringVariable(Word(pEmpty), 807), pEmpty) << "the shared empty body is a string too";
    EXPECT_EQ(errors.Count(), 0u);

    const struct {
        const char* szWhat;
        uint32_t nWord;
    } refused[] = {
        {"the characters of a literal", Word(pLiteral)},
        {"a null word", 0},
        {"a word outside the arena", 0x1000},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.szWhat);
        // Emptied for each case, so that an error of the previous word cannot satisfy the check.
        errors.Clear();
        EXPECT_EQ(GetScriptStringVariable(c.nWord, 808), nullptr);
        EXPECT_TRUE(errors.Contains("Script native 808 needs a string variable"));
    }
    EXPECT_STREQ(pLiteral, "literal text");
    // Placement new means the destructor is called by hand, before the memory goes back; the plain
    // character block needs only the free.
    pVariable->~CSStringA();
    pEmpty->~CSStringA();
    ThreadFree(pVariable);
    ThreadFree(pEmpty);
    ThreadFree(pLiteral);
}

TEST(ScriptStringVariable, TextsAndVariablesOfBothWidthsAreCheckedBeforeUse)
{
    auto* pWide = new (MEM_ALLOC(sizeof(CSStringW))) CSStringW(u"wide text");
    auto* pNull = static_cast<CSStringA*>(MEM_ALLOC(sizeof(CSStringA)));
    auto* pNarrowText = static_cast<char*>(MEM_ALLOC(8));
    std::strcpy(pNarrowText, "abc");
    auto* pWideText = static_cast<char16_t*>(MEM_ALLOC(8));
    pWideText[0] = u'x';
    CErrorCapture errors;
    EXPECT_EQ(GetScriptStringVariableW(Word(pWide), 1), pWide);
    // The function for narrow texts and this one differ in strictness: the length is taken from a
    // variable of either width, here nine characters.
    EXPECT_EQ(GetScriptStringLength(Word(pWide), 1), 9) << "either width";
    EXPECT_EQ(GetScriptStringSlot(Word(pNull), 1), pNull) << "a null variable is a slot";
    EXPECT_EQ(GetScriptText(Word(pNarrowText), 1), pNarrowText);
    EXPECT_EQ(GetScriptTextW(Word(pWideText), 1), pWideText);
    EXPECT_EQ(GetScriptText(0, 1), nullptr) << "a null text is no fault";
    EXPECT_EQ(errors.Count(), 0u);

    // The calls run while the table is being filled, so all five errors are logged before the loop
    // starts. The check for zero errors therefore has to come first.
    const struct {
        const char* szWhat;
        bool bRefused;
    } refused[] = {
        {"a null variable where a body is needed", GetScriptStringVariable(Word(pNull), 2) == nullptr},
        {"a variable word that is not aligned", GetScriptStringSlot(Word(pNull) + 1, 2) == nullptr},
        {"text outside the arena", GetScriptText(0x1000, 2) == nullptr},
        {"wide text at an odd address", GetScriptTextW(Word(pWideText) + 1, 2) == nullptr},
        {"a length of no variable", GetScriptStringLength(Word(pNarrowText), 2) == -1},
    };
    for (const auto& c : refused)
        EXPECT_TRUE(c.bRefused) << c.szWhat;
    // One error for each refusal, no more and no less.
    EXPECT_EQ(errors.Count(), std::size(refused));
    EXPECT_TRUE(errors.Contains("Script native 2 was handed a string that is no text"));
    pWide->~CSStringW();
    ThreadFree(pWide);
    ThreadFree(pNull);
    ThreadFree(pNarrowText);
    ThreadFree(pWideText);
}
