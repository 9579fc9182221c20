#pragma once
// Script strings as the string tests handle them: texts and variables in the guest arena, natives called
// by their index with argument words, as compiled code calls them. The script API is registered by the
// global environment of ScriptApiTest.cpp.
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/NativeTable.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace sstest {
// Natives of `string` and `stringW` by index.
constexpr int S_TRIM_RIGHT = 92, S_TRIM_LEFT = 93, S_REPLACE_NO_CASE = 94, S_REPLACE = 95, S_MID = 96,
              S_MID_TO_END = 97, S_LEFT = 98, S_RIGHT = 99, S_FIND_FROM = 100, S_FIND = 101,
              S_REVERSE_FIND_FROM = 102, S_REVERSE_FIND = 103, S_EQUALS_NO_CASE = 104, S_COMPARE_NO_CASE = 105,
              S_COMPARE = 106, S_APPEND_CHAR = 107, S_APPEND = 108, S_GET_AT = 109, S_IS_EMPTY = 110,
              S_LENGTH = 111, S_SET = 112, S_UNLOCK = 113, S_LOCK = 114, S_ASSIGN = 115, S_VALUE = 116,
              S_SERIALISE = 117, S_DESTROY = 118, S_CONSTRUCT = 119;
constexpr int W_SET_TRANSLATION = 254, W_APPEND = 255, W_IS_EMPTY = 256, W_SET_FROM_NARROW = 257, W_SET = 258,
              W_UNLOCK = 259, W_LOCK = 260, W_ASSIGN = 261, W_VALUE = 262, W_SERIALISE = 263, W_DESTROY = 264,
              W_CONSTRUCT = 265;

inline uint32_t Word(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

inline uint32_t Call(int nIndex, std::initializer_list<uint32_t> args = {})
{
    const std::vector<uint32_t> arrArgs(args);
    return CallNativeFromHost(nIndex, arrArgs.empty() ? nullptr : arrArgs.data());
}

template <class TChar> const TChar* At(uint32_t nWord)
{
    return reinterpret_cast<const TChar*>(static_cast<uintptr_t>(nWord));
}

// Copies of texts in the arena, as scripts hand them over; freed with the holder.
class CArenaTexts {
public:
    CArenaTexts() = default;
    CArenaTexts(const CArenaTexts&) = delete;
    CArenaTexts& operator=(const CArenaTexts&) = delete;
    ~CArenaTexts()
    {
        for (void* pBlock : m_arrBlocks)
            ThreadFree(pBlock);
    }
    uint32_t operator()(const char* szText) { return Copy(szText, std::strlen(szText) + 1); }
    uint32_t operator()(const char16_t* szText)
    {
        return Copy(szText, (std::char_traits<char16_t>::length(szText) + 1) * sizeof(char16_t));
    }

private:
    uint32_t Copy(const void* pSource, size_t nBytes)
    {
        void* pBlock = MEM_ALLOC(static_cast<int>(nBytes));
        std::memcpy(pBlock, pSource, nBytes);
        m_arrBlocks.push_back(pBlock);
        return Word(pBlock);
    }
    std::vector<void*> m_arrBlocks;
};

// A script string variable in the arena, constructed and destroyed through its natives.
template <class TString> class CScriptVar {
public:
    static constexpr bool NARROW = sizeof(*TString().GetText()) == 1;

    explicit CScriptVar(int bFromPool = 0) : m_pVariable(static_cast<TString*>(MEM_ALLOC(sizeof(TString))))
    {
        Call(NARROW ? S_CONSTRUCT : W_CONSTRUCT, {Word(), static_cast<uint32_t>(bFromPool)});
    }
    CScriptVar(const CScriptVar&) = delete;
    CScriptVar& operator=(const CScriptVar&) = delete;
    ~CScriptVar()
    {
        Call(NARROW ? S_DESTROY : W_DESTROY, {Word()});
        ThreadFree(m_pVariable);
    }
    uint32_t Word() const { return sstest::Word(m_pVariable); }
    TString& Get() const { return *m_pVariable; }
    // The variable's text as a host string.
    auto Text() const { return std::basic_string(m_pVariable->GetText()); }
    SStringBody* Body() const { return m_pVariable->GetBody(); }

private:
    TString* m_pVariable;
};
using CVarA = CScriptVar<CSStringA>;
using CVarW = CScriptVar<CSStringW>;
}  // namespace sstest
