/*
 * Turns one-line declarations into console entries. Each ConsoleVar or ConsoleCommand overload
 * packs its arguments into an SConsoleDecl; registration walks a table of these, builds a
 * CConsoleCmd from each one and, once the console has taken it, writes the default into the
 * variable. Values and bounds of all three number types travel as raw 32-bit patterns, and the
 * type word tells how to read them. A declaration holds plain pointers to its name, help text and
 * storage, so these must still exist when it is used.
 */
#include "enginecore/Misc/ConsoleDecl.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ErrorReport.h"

#include <bit>
#include <cfloat>
#include <climits>

namespace {

SConsoleDecl Declare(const char* szName, uint32_t nType, const char* szHelp)
{
    SConsoleDecl decl;
    decl.m_szName = szName;
    decl.m_nType = nType;
    decl.m_szHelp = szHelp;
    // The low four bits of the type word pick the range a command starts with; DeclareVariable
    // replaces it with the caller's bounds.
    decl.m_range = CConsoleCmd::GetDefaultRange(nType & 0xF);
    return decl;
}

SConsoleDecl DeclareVariable(const char* szName, uint32_t nType, void* pStorage, UConsoleValue defaultValue,
                             SConsoleRange range, const char* szHelp)
{
    SConsoleDecl decl = Declare(szName, nType, szHelp);
    decl.m_pVariable = pStorage;
    // Set together with the storage pointer, which lets ApplyConsoleDefaults write through
    // m_pVariable without testing it for null.
    decl.m_bHasDefault = true;
    decl.m_default = defaultValue;
    decl.m_range = range;
    return decl;
}

SConsoleDecl DeclareCommand(const char* szName, uint32_t nType, void (*pfnHandler)(), const char* szHelp)
{
    SConsoleDecl decl = Declare(szName, nType, szHelp);
    decl.m_pfnHandler = pfnHandler;
    return decl;
}

} // namespace

SConsoleDecl& SConsoleDecl::IntRange(int nMin, int nMax)
{
    // Bounds are kept as bits: a least value of -1 is stored as 0xFFFFFFFF and reads back as -1
    // when the type is signed.
    m_range = {uint32_t(nMin), uint32_t(nMax)};
    return *this;
}

SConsoleDecl SConsoleDecl::Alias(const char* szName) const
{
    SConsoleDecl alias = *this;
    alias.m_szName = szName;
    // The copy still points at the original's storage; with the flag cleared, ApplyConsoleDefaults
    // passes over it.
    alias.m_bHasDefault = false;
    return alias;
}

CConsoleCmd SConsoleDecl::MakeCommand() const
{
    CConsoleCmd cmd;
    // Of the two pointers, the helpers above fill just one: a variable has a null handler and a
    // command has null storage.
    cmd.InitTyped(m_szName, m_nType, m_pVariable, m_pfnHandler).SetRangeBits(m_range).SetHelp(m_szHelp);
    return cmd;
}

SConsoleDecl ConsoleVar(const char* szName, int& nStorage, int nDefault, int nMin, int nMax, const char* szHelp)
{
    UConsoleValue value;
    value.m_nInt = nDefault;
    return DeclareVariable(szName, CONSOLE_TYPE_INT, &nStorage, value, {uint32_t(nMin), uint32_t(nMax)}, szHelp);
}

SConsoleDecl ConsoleVar(const char* szName, unsigned& nStorage, unsigned nDefault, unsigned nMin, unsigned nMax,
                        const char* szHelp)
{
    UConsoleValue value;
    value.m_nUInt = nDefault;
    return DeclareVariable(szName, CONSOLE_TYPE_UINT, &nStorage, value, {nMin, nMax}, szHelp);
}

SConsoleDecl ConsoleVar(const char* szName, float& fStorage, float fDefault, float fMin, float fMax, const char* szHelp)
{
    UConsoleValue value;
    value.m_fFloat = fDefault;
    // The float bounds keep their bit patterns instead of being converted to integers, so 1.0f
    // travels as 0x3F800000 and a fraction is not lost.
    return DeclareVariable(szName, CONSOLE_TYPE_FLOAT, &fStorage, value,
                           {std::bit_cast<uint32_t>(fMin), std::bit_cast<uint32_t>(fMax)}, szHelp);
}

SConsoleDecl ConsoleVar(const char* szName, int& nStorage, int nDefault, const char* szHelp)
{
    return ConsoleVar(szName, nStorage, nDefault, INT_MIN, INT_MAX, szHelp);
}

SConsoleDecl ConsoleVar(const char* szName, unsigned& nStorage, unsigned nDefault, const char* szHelp)
{
    return ConsoleVar(szName, nStorage, nDefault, 0u, UINT_MAX, szHelp);
}

SConsoleDecl ConsoleVar(const char* szName, float& fStorage, float fDefault, const char* szHelp)
{
    // The lower bound is -FLT_MAX because FLT_MIN is the smallest positive normal float, not the
    // most negative one.
    return ConsoleVar(szName, fStorage, fDefault, -FLT_MAX, FLT_MAX, szHelp);
}

// The handler's type word: bits 0-3 the argument, bits 4-7 the result, as the console reads them.
#define CONSOLE_COMMAND_DECL(FnType, nType)                                                                            \
    SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::FnType pfn, const char* szHelp)                       \
    {                                                                                                                  \
        return DeclareCommand(szName, (nType), reinterpret_cast<void (*)()>(pfn), szHelp);                             \
    }

// The cast to void (*)() drops the handler's signature, so the type word is the only record of it
// and must agree with FnType. ProcIntFn and IntFuncIntFn both have argument code 2 and differ in
// the result code: 0x812 against 0x822.
CONSOLE_COMMAND_DECL(ProcNoArgFn, 0x811)
CONSOLE_COMMAND_DECL(ProcIntFn, 0x812)
CONSOLE_COMMAND_DECL(ProcFloatFn, 0x814)
CONSOLE_COMMAND_DECL(ProcStringFn, 0x815)
CONSOLE_COMMAND_DECL(IntFuncNoArgFn, 0x821)
CONSOLE_COMMAND_DECL(IntFuncIntFn, 0x822)
CONSOLE_COMMAND_DECL(IntFuncUIntFn, 0x823)
CONSOLE_COMMAND_DECL(IntFuncStringFn, 0x825)
CONSOLE_COMMAND_DECL(UIntFuncStringFn, 0x835)

#undef CONSOLE_COMMAND_DECL

void ApplyConsoleDefaults(std::span<const SConsoleDecl> decls)
{
    for (const SConsoleDecl& decl : decls) {
        // Commands and aliases carry no default and are skipped here.
        if (decl.m_bHasDefault)
            *static_cast<uint32_t*>(decl.m_pVariable) = decl.m_default.m_nUInt;
    }
}

namespace {

// A refused entry leaves its storage alone: its name belongs to another entry.
bool RegisterOne(const SConsoleDecl& decl, CConsole& console)
{
    if (!console.Register(decl.MakeCommand()))
        return false;
    ApplyConsoleDefaults({&decl, 1});
    return true;
}

} // namespace

bool RegisterConsoleDecls(std::span<const SConsoleDecl> decls, CConsole& console)
{
    for (const SConsoleDecl& decl : decls) {
        if (!RegisterOne(decl, console)) {
            // Entries before the refused one stay registered with their defaults written; nothing
            // is rolled back.
            REPORT_ERROR("Console entry \"%s\" was refused; the rest of its table is not registered",
                         decl.m_szName ? decl.m_szName : "");
            return false;
        }
    }
    return true;
}

// Goes on after a refusal and counts it: with five entries of which the second and fourth are
// refused, three are registered and the result is 2.
int RegisterConsoleDeclsEach(std::span<const SConsoleDecl> decls, const char* szKind, CConsole& console)
{
    int nRefused = 0;
    for (const SConsoleDecl& decl : decls) {
        if (RegisterOne(decl, console))
            continue;
        REPORT_ERROR("%s [%s] is already registered !", szKind, decl.m_szName ? decl.m_szName : "");
        ++nRefused;
    }
    return nRefused;
}
