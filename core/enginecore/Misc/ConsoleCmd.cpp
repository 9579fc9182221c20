/*
 * Builds the descriptors that tie a console name to a variable or a handler. A builder formats the
 * name first and sets the type word, range and target only if that succeeds, so a fresh descriptor
 * with a refused name keeps type 0 and an empty name. The setters then adjust the result and have
 * to follow the builder, which overwrites the type word and the range. Names whose first byte has
 * the high bit set pass through the XOR routine at the end, which serves both directions.
 */
#include "enginecore/Misc/ConsoleCmd.h"

#include "enginecore/Misc/Formatter.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <iterator>

namespace {

// Every byte has its high bit set, so a scrambled ASCII text never holds a zero byte and always starts
// with a byte of 0x80 or above, which is how a builder tells a scrambled name.
constexpr uint8_t SCRAMBLE_KEY[10] = {0xA7, 0xD3, 0x9C, 0xE1, 0x85, 0xBB, 0xF0, 0x96, 0xC8, 0xAE};

// Indexed by value type code, so the order has to match the CONSOLE_TYPE constants. Limits are bit
// patterns and compare correctly only when read back as their own type: INT_MIN is stored as
// 0x80000000, which as an unsigned number lies above INT_MAX.
constexpr SConsoleRange DEFAULT_RANGES[] = {
    {0, 0},                                                                       // 0: unused code
    {0, 0},                                                                       // none
    {uint32_t(INT_MIN), uint32_t(INT_MAX)},                                       // int
    {0, UINT_MAX},                                                                // unsigned
    {std::bit_cast<uint32_t>(-FLT_MAX), std::bit_cast<uint32_t>(FLT_MAX)},        // float
    {0, 0},                                                                       // text
};

// Name buffer of a descriptor: at most this many characters fit.
constexpr int NAME_BUFFER = 260;

} // namespace

void CConsoleCmd::Init()
{
    m_strName = "";
    m_strHelp = "";
}

void CConsoleCmd::Assign(const CConsoleCmd& source)
{
    m_strName = source.m_strName;
    m_strHelp = source.m_strHelp;
    m_nType = source.m_nType;
    m_nMin = source.m_nMin;
    m_nMax = source.m_nMax;
    m_nDefault = source.m_nDefault;
    m_nBitMask = source.m_nBitMask;
    // Only the pointer is copied, so both descriptors act on the same variable, which has to
    // outlive them both.
    m_pTarget = source.m_pTarget;
    m_pObject = source.m_pObject;
}

SConsoleRange CConsoleCmd::GetDefaultRange(uint32_t nValueType)
{
    // Callers pass four bits, so codes 6 to 15 can arrive although the table ends at 5; they get
    // {0, 0}.
    return nValueType < std::size(DEFAULT_RANGES) ? DEFAULT_RANGES[nValueType] : SConsoleRange{0, 0};
}

bool CConsoleCmd::InitName(const char* szFormat, va_list args)
{
    // Clearing first means a refused name leaves an empty string, not the name of an earlier
    // build.
    Init();
    char szName[NAME_BUFFER];
    const int nLength = szFormat ? StrFormatV(szName, NAME_BUFFER, szFormat, args) : 0;
    // The terminator needs one byte: 259 characters pass, 260 are refused rather than registered
    // under a cut name.
    if (nLength <= 0 || nLength >= NAME_BUFFER)
        return false;
    m_strName = szName;
    // Plain char may be signed, and then no value would reach 0x80 without the cast.
    if (static_cast<uint8_t>(szName[0]) >= 0x80)
        UnscrambleString(m_strName);
    return true;
}

bool CConsoleCmd::InitNameFormatted(const char* szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    const bool bNamed = InitName(szFormat, args);
    va_end(args);
    return bNamed;
}

CConsoleCmd& CConsoleCmd::InitTyped(const char* szName, uint32_t nType, void* pVariable, void (*pfnHandler)())
{
    // Passing the name as an argument of "%s" keeps a percent sign in it from being read as a
    // format.
    if (!InitNameFormatted("%s", szName))
        return *this;
    // The handler flag decides which of the two targets is stored; the other is ignored.
    if (nType & CONSOLE_HANDLER)
        InitHandler(nType, pfnHandler);
    else
        InitVariable(nType, pVariable);
    return *this;
}

void CConsoleCmd::InitVariable(uint32_t nType, void* pVariable)
{
    const SConsoleRange range = GetDefaultRange(nType & 0xF);
    m_nType = nType;
    m_nMin = range.m_nMin;
    m_nMax = range.m_nMax;
    m_pTarget.m_pVariable = pVariable;
}

void CConsoleCmd::InitHandler(uint32_t nType, void (*pfnHandler)())
{
    const SConsoleRange range = GetDefaultRange(nType & 0xF);
    m_nType = nType;
    m_nMin = range.m_nMin;
    m_nMax = range.m_nMax;
    m_pTarget.m_pfnHandler = pfnHandler;
    m_pObject = nullptr;
}

// Every builder is the same three steps; only the type word and the kind of target differ.
#define CONSOLE_VARIABLE_BUILDER(Builder, TargetType, nType)                                      \
    CConsoleCmd& CConsoleCmd::Builder(const char* szFormat, TargetType pTarget, ...)              \
    {                                                                                             \
        va_list args;                                                                             \
        va_start(args, pTarget);                                                                  \
        if (InitName(szFormat, args))                                                             \
            InitVariable((nType), pTarget);                                                       \
        va_end(args);                                                                             \
        return *this;                                                                             \
    }
// The cast erases the signature so that one field can hold every handler. The type word is the
// only record of it, and a call has to cast back to the exact type first.
#define CONSOLE_HANDLER_BUILDER(Builder, FnType, nType)                                           \
    CConsoleCmd& CConsoleCmd::Builder(const char* szFormat, FnType pfn, ...)                      \
    {                                                                                             \
        va_list args;                                                                             \
        va_start(args, pfn);                                                                      \
        if (InitName(szFormat, args))                                                             \
            InitHandler((nType), reinterpret_cast<void (*)()>(pfn));                              \
        va_end(args);                                                                             \
        return *this;                                                                             \
    }

// In the handler words below, the last hex digit is the argument type, the middle one the result
// type, and 0x800 the handler flag: 0x823 takes an unsigned and returns an int.
CONSOLE_VARIABLE_BUILDER(InitIntVar, int*, CONSOLE_TYPE_INT)
CONSOLE_VARIABLE_BUILDER(InitUIntVar, unsigned*, CONSOLE_TYPE_UINT)
CONSOLE_VARIABLE_BUILDER(InitFloatVar, float*, CONSOLE_TYPE_FLOAT)
CONSOLE_HANDLER_BUILDER(InitProcNoArg, ProcNoArgFn, 0x811)
CONSOLE_HANDLER_BUILDER(InitProcInt, ProcIntFn, 0x812)
CONSOLE_HANDLER_BUILDER(InitProcFloat, ProcFloatFn, 0x814)
CONSOLE_HANDLER_BUILDER(InitProcString, ProcStringFn, 0x815)
CONSOLE_HANDLER_BUILDER(InitIntFuncNoArg, IntFuncNoArgFn, 0x821)
CONSOLE_HANDLER_BUILDER(InitIntFuncInt, IntFuncIntFn, 0x822)
CONSOLE_HANDLER_BUILDER(InitIntFuncUInt, IntFuncUIntFn, 0x823)
CONSOLE_HANDLER_BUILDER(InitIntFuncString, IntFuncStringFn, 0x825)
CONSOLE_HANDLER_BUILDER(InitUIntFuncString, UIntFuncStringFn, 0x835)

#undef CONSOLE_VARIABLE_BUILDER
#undef CONSOLE_HANDLER_BUILDER

CConsoleCmd& CConsoleCmd::SetIntRange(int nMin, int nMax)
{
    // Negative limits wrap to their two's complement pattern: -1 is stored as 0xFFFFFFFF.
    m_nMin = uint32_t(nMin);
    m_nMax = uint32_t(nMax);
    return *this;
}

CConsoleCmd& CConsoleCmd::SetUIntRange(unsigned nMin, unsigned nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    return *this;
}

CConsoleCmd& CConsoleCmd::SetFloatRange(float fMin, float fMax)
{
    // Copies the bits instead of converting the number: 1.0f becomes 0x3F800000, not 1.
    m_nMin = std::bit_cast<uint32_t>(fMin);
    m_nMax = std::bit_cast<uint32_t>(fMax);
    return *this;
}

CConsoleCmd& CConsoleCmd::SetRangeBits(SConsoleRange range)
{
    m_nMin = range.m_nMin;
    m_nMax = range.m_nMax;
    return *this;
}

CConsoleCmd& CConsoleCmd::SetDefaultArgument(uint32_t nValue)
{
    // Stored without conversion, so a float default has to be passed as its bit pattern; a plain
    // 0.5f would be truncated to 0.
    m_nDefault = nValue;
    m_nType |= CONSOLE_DEFAULT_ARGUMENT;
    return *this;
}

CConsoleCmd& CConsoleCmd::SetNoArgument()
{
    m_nType |= CONSOLE_NO_ARGUMENT;
    return *this;
}

CConsoleCmd& CConsoleCmd::SetBitMask(uint32_t nMask)
{
    m_nBitMask = nMask;
    // Added with OR, so the value type set by the builder stays in the low bits.
    m_nType |= CONSOLE_BIT_VARIABLE;
    return *this;
}

CConsoleCmd& CConsoleCmd::SetHelp(const char* szHelp)
{
    m_strHelp = szHelp ? szHelp : "";
    return *this;
}

void UnscrambleString(CSStringA& str)
{
    const int nLength = str.GetLength();
    // String bodies can be shared between descriptors, so the bytes are changed only through the
    // buffer call, never in a body others still use.
    char* pText = nLength > 0 ? str.GetBuffer(nLength) : nullptr;
    if (!pText)
        return;
    // The key position starts at the length modulo 10: in a 13-character text, byte 0 uses key
    // entry 3 and byte 7 wraps to entry 0. The length does not change, so a second pass meets the
    // same key bytes and restores the text.
    for (int i = 0; i < nLength; ++i)
        pText[i] = char(uint8_t(pText[i]) ^ SCRAMBLE_KEY[(i + nLength) % 10]);
    str.SetLength(nLength);
}

CSStringA MakeScrambledString(const char* szLiteral)
{
    // There is no high-bit test here as there is for names, so plain text passed in would come out
    // scrambled.
    CSStringA str(szLiteral);
    UnscrambleString(str);
    return str;
}
