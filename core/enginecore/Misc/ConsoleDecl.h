#pragma once
// A console entry described in one line where it is declared: the name, the storage of a variable (or
// the handler of a command), the variable's default, the accepted range and a help text. A module lists
// its entries in one table and registers them with RegisterConsoleDecls, which writes each variable's
// default into its storage first, so the declaration is the one place a default is written. A settings
// record lists its entries in a function of the record, and its constructor applies their defaults, so
// a fresh record and the registered one start alike.
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleCmd.h"

#include <cstdint>
#include <span>

struct SConsoleDecl {
    const char* m_szName = nullptr;
    const char* m_szHelp = nullptr;
    uint32_t m_nType = 0; // the console's type word: value type, handler and argument flags
    void* m_pVariable = nullptr;
    void (*m_pfnHandler)() = nullptr;
    bool m_bHasDefault = false;
    UConsoleValue m_default = {0};
    SConsoleRange m_range = {0, 0};

    // Narrows a command's argument range.
    SConsoleDecl& IntRange(int nMin, int nMax);
    // The same entry under another name; it writes no default, so the original's stays the one.
    SConsoleDecl Alias(const char* szName) const;
    // The descriptor the console keeps.
    CConsoleCmd MakeCommand() const;
};

// Variables: name, storage, default, least and greatest accepted value, help. Without the two bounds a
// variable accepts every value of its type.
SConsoleDecl ConsoleVar(const char* szName, int& nStorage, int nDefault, int nMin, int nMax, const char* szHelp);
SConsoleDecl ConsoleVar(const char* szName, unsigned& nStorage, unsigned nDefault, unsigned nMin, unsigned nMax,
                        const char* szHelp);
SConsoleDecl ConsoleVar(const char* szName, float& fStorage, float fDefault, float fMin, float fMax,
                        const char* szHelp);
SConsoleDecl ConsoleVar(const char* szName, int& nStorage, int nDefault, const char* szHelp);
SConsoleDecl ConsoleVar(const char* szName, unsigned& nStorage, unsigned nDefault, const char* szHelp);
SConsoleDecl ConsoleVar(const char* szName, float& fStorage, float fDefault, const char* szHelp);

// Commands: name, handler, help; the handler's type gives the argument and result types.
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::ProcNoArgFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::ProcIntFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::ProcFloatFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::ProcStringFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::IntFuncNoArgFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::IntFuncIntFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::IntFuncUIntFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::IntFuncStringFn pfn, const char* szHelp);
SConsoleDecl ConsoleCommand(const char* szName, CConsoleCmd::UIntFuncStringFn pfn, const char* szHelp);

// Writes every variable's default into its storage.
void ApplyConsoleDefaults(std::span<const SConsoleDecl> decls);
// Registers the entries in order with a console (the program's unless told), each taken entry with its default written,
// stopping at the first refusal (reported); true when all were taken.
bool RegisterConsoleDecls(std::span<const SConsoleDecl> decls, CConsole& console = GetConsole());
// Registers each entry on its own: a refused name is reported ("<kind> [<name>] is already registered !")
// and the rest still register. Returns the number refused.
int RegisterConsoleDeclsEach(std::span<const SConsoleDecl> decls, const char* szKind, CConsole& console = GetConsole());
