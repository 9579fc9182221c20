/*
 * Checks that GetScriptStringVariable returns the variable that an argument word addresses, and
 * for other words answers null with an error naming the native.
 */
#include "gamecore/ZarnoC/ScriptStringVariable.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/StringA.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {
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
    // The number only tells the error message which native was called, as the 808 below shows.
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
        // Cleared on each pass, so the message has to come from this word and not from the one
        // before.
        errors.Clear();
        EXPECT_EQ(GetScriptStringVariable(c.nWord, 808), nullptr);
        EXPECT_TRUE(errors.Contains("Script native 808 needs a string variable"));
    }
    EXPECT_STREQ(pLiteral, "literal text");
    // Placement new put the strings into raw arena blocks, so the destructors are called by hand
    // to let go of the bodies before the blocks are freed.
    pVariable->~CSStringA();
    pEmpty->~CSStringA();
    ThreadFree(pVariable);
    ThreadFree(pEmpty);
    ThreadFree(pLiteral);
}
