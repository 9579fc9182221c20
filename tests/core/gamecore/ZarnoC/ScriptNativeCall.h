#pragma once
// Calls a bound script routine by name with argument words, as compiled code calls its native.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

inline uint32_t CallRoutine(const char* szRoutine, std::initializer_list<uint32_t> args)
{
    const SNativeCallback* pRoutine = FindScriptRoutine(szRoutine);
    EXPECT_NE(pRoutine, nullptr) << szRoutine;
    if (!pRoutine)
        return 0;
    EXPECT_EQ(pRoutine->m_nSignatureArgs, static_cast<int>(args.size())) << szRoutine;
    return pRoutine->m_pfnInvoke(args.begin());
}

inline uint32_t ArenaWord(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

// The address of a copy of the text in the guest arena, kept until the test program ends.
template <class TString, class TChar> uint32_t ArenaText(const TChar* szText)
{
    static std::deque<TString> s_texts;
    return ArenaWord(s_texts.emplace_back(szText).GetText());
}
inline uint32_t ArenaText(const char* szText)
{
    return ArenaText<CSStringA>(szText);
}
inline uint32_t ArenaText(const char16_t* szText)
{
    return ArenaText<CSStringW>(szText);
}

// The elements of the IntArray a script word addresses.
inline std::vector<int32_t> ScriptInts(uint32_t nArray)
{
    const CScriptIntArray* pArray = ScriptArrayFromWord<CScriptIntArray>(nArray);
    return std::vector<int32_t>(pArray->begin(), pArray->end());
}
