#pragma once
// One console variable or command: a name matched without case, a type word, an accepted range and a
// target (a variable read and written in place, or a handler function). Modules build descriptors with
// the Init* builders from static initialisers, narrow the range where needed and register them with
// the console (Console.h), which keeps its own copies.
#include "enginecore/StdLib/StringA.h"

#include <cstdarg>
#include <cstdint>

// Value types (low four bits of the type word: a variable's value or a handler's argument; bits 4-7: a
// handler's result).
constexpr uint32_t CONSOLE_TYPE_NONE = 1;
constexpr uint32_t CONSOLE_TYPE_INT = 2;
constexpr uint32_t CONSOLE_TYPE_UINT = 3;
constexpr uint32_t CONSOLE_TYPE_FLOAT = 4;
constexpr uint32_t CONSOLE_TYPE_TEXT = 5;
// Flags of the type word.
constexpr uint32_t CONSOLE_NO_ARGUMENT = 0x100;       // a non-empty argument is refused
constexpr uint32_t CONSOLE_DEFAULT_ARGUMENT = 0x200;  // an empty argument takes the default argument
constexpr uint32_t CONSOLE_BIT_VARIABLE = 0x400;      // the target word's mask bits are the value
constexpr uint32_t CONSOLE_HANDLER = 0x800;           // the target is a function

// A parsed argument or a result: 32 bits of the value type, or the text of a text argument (valid
// only while the command runs).
union UConsoleValue {
    int32_t m_nInt;
    uint32_t m_nUInt;
    float m_fFloat;
    const char* m_szText;
};

// The accepted range of a value type, as 32-bit patterns of that type.
struct SConsoleRange {
    uint32_t m_nMin;
    uint32_t m_nMax;
};

class CConsoleCmd {
public:
    using ProcNoArgFn = void (*)();
    using ProcIntFn = void (*)(int);
    using ProcFloatFn = void (*)(float);
    using ProcStringFn = void (*)(const char*);
    using IntFuncNoArgFn = int (*)();
    using IntFuncIntFn = int (*)(int);
    using IntFuncUIntFn = int (*)(unsigned);
    using IntFuncStringFn = int (*)(const char*);
    using UIntFuncStringFn = unsigned (*)(const char*);

    CConsoleCmd() = default;
    CConsoleCmd(const CConsoleCmd& other) { Assign(other); }
    CConsoleCmd& operator=(const CConsoleCmd& other)
    {
        Assign(other);
        return *this;
    }

    // Builders: format the name (printf arguments after the target), set the type word, the default
    // range of the value type and the target. A name that formats empty or longer than 259 characters
    // leaves the descriptor untyped and unregistrable. A name whose first byte is 0x80 or above is
    // stored scrambled and is unscrambled here.
    CConsoleCmd& InitIntVar(const char* szFormat, int* pnTarget, ...);
    CConsoleCmd& InitUIntVar(const char* szFormat, unsigned* pnTarget, ...);
    CConsoleCmd& InitFloatVar(const char* szFormat, float* pfTarget, ...);
    CConsoleCmd& InitProcNoArg(const char* szFormat, ProcNoArgFn pfn, ...);
    CConsoleCmd& InitProcInt(const char* szFormat, ProcIntFn pfn, ...);
    CConsoleCmd& InitProcFloat(const char* szFormat, ProcFloatFn pfn, ...);
    CConsoleCmd& InitProcString(const char* szFormat, ProcStringFn pfn, ...);
    CConsoleCmd& InitIntFuncNoArg(const char* szFormat, IntFuncNoArgFn pfn, ...);
    CConsoleCmd& InitIntFuncInt(const char* szFormat, IntFuncIntFn pfn, ...);
    CConsoleCmd& InitIntFuncUInt(const char* szFormat, IntFuncUIntFn pfn, ...);
    CConsoleCmd& InitIntFuncString(const char* szFormat, IntFuncStringFn pfn, ...);
    CConsoleCmd& InitUIntFuncString(const char* szFormat, UIntFuncStringFn pfn, ...);

    // A descriptor from a finished type word (value type, handler and argument flags) and its target;
    // the name is taken as it is.
    CConsoleCmd& InitTyped(const char* szName, uint32_t nType, void* pVariable, void (*pfnHandler)());

    // Narrow the accepted range (values as the value type reads them).
    CConsoleCmd& SetIntRange(int nMin, int nMax);
    CConsoleCmd& SetUIntRange(unsigned nMin, unsigned nMax);
    CConsoleCmd& SetFloatRange(float fMin, float fMax);
    // The range as 32-bit patterns of the value type.
    CConsoleCmd& SetRangeBits(SConsoleRange range);
    // An empty argument then takes this 32-bit value.
    CConsoleCmd& SetDefaultArgument(uint32_t nValue);
    // Any argument text is then refused.
    CConsoleCmd& SetNoArgument();
    // Makes an int or unsigned variable control only the mask bits of its target word.
    CConsoleCmd& SetBitMask(uint32_t nMask);
    // The one-line help text the console's help command shows.
    CConsoleCmd& SetHelp(const char* szHelp);

    // Both strings become the shared empty string; nothing else changes.
    void Init();
    // Copies every field; the strings share their bodies.
    void Assign(const CConsoleCmd& source);
    // The range a new descriptor of the value type gets; {0, 0} for none, text and unknown codes.
    static SConsoleRange GetDefaultRange(uint32_t nValueType);

    const CSStringA& GetName() const { return m_strName; }
    const CSStringA& GetHelp() const { return m_strHelp; }
    uint32_t GetType() const { return m_nType; }
    uint32_t GetValueType() const { return m_nType & 0xF; }
    uint32_t GetResultType() const { return (m_nType >> 4) & 0xF; }
    bool IsHandler() const { return (m_nType & CONSOLE_HANDLER) != 0; }
    SConsoleRange GetRange() const { return {m_nMin, m_nMax}; }
    uint32_t GetDefaultArgument() const { return m_nDefault; }
    uint32_t GetBitMask() const { return m_nBitMask; }
    // The variable (a 32-bit word) or, for a handler, the function to be cast back by its type word.
    void* GetVariable() const { return m_pTarget.m_pVariable; }
    void (*GetHandler() const)() { return m_pTarget.m_pfnHandler; }
    // Context of a handler; no builder sets one.
    void* GetObject() const { return m_pObject; }

private:
    // Formats and stores the name; false when it is empty or too long (the descriptor stays untyped).
    bool InitName(const char* szFormat, va_list args);
    bool InitNameFormatted(const char* szFormat, ...);
    void InitVariable(uint32_t nType, void* pVariable);
    void InitHandler(uint32_t nType, void (*pfnHandler)());

    CSStringA m_strName;
    CSStringA m_strHelp;
    uint32_t m_nType = 0;
    uint32_t m_nMin = 0;
    uint32_t m_nMax = 0;
    uint32_t m_nDefault = 0;
    uint32_t m_nBitMask = 0;
    union {
        void* m_pVariable;
        void (*m_pfnHandler)();
    } m_pTarget = {nullptr};
    void* m_pObject = nullptr;
};

// Unscrambles (or scrambles: the operation is its own inverse) a string in place, making its body
// unique first.
void UnscrambleString(CSStringA& str);
// A string holding the unscrambled form of a scrambled literal; null gives the empty string.
CSStringA MakeScrambledString(const char* szLiteral);
