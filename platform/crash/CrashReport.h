#pragma once
#include <cstdint>
#include <string>

// The crash report: when the process is hit by a fatal signal (bad access, bad instruction, arithmetic
// fault, bus error, trap, abort), a plain-text report is appended to "<computer>.err" in the report
// folder, standard error says where, and the signal's default action then ends the process. The report
// names the fault with the program's exception code and name, the address, the registers and the call
// stack, with a module line (path and load address) at every change of module and, for each address,
// its offset in its module, which addr2line takes.

// Installs the handlers (on an alternate stack, so a stack overflow is reported too). Called at the
// start of the process entry; installing twice does nothing more.
void InstallCrashHandlers();
// Folder of the report file (host path); the process entry sets the debug folder once it is known.
// Until then the state folder of the desktop is used.
void SetCrashReportFolder(const char* szFolder);
// Host path of the report file as it would be opened now.
const char* GetCrashReportPath();
// A crash leaves a mark beside its report: the path of the report a crash of an earlier run of this
// computer wrote to the folder, or empty when none ended so since the last call. Clears the mark.
std::string TakeLastRunCrash();

// The program's exception code of a signal and its sub-code (0xC0000005 for a bad access ...); the
// signal number itself for one the table does not name.
uint32_t GetCrashExceptionCode(int nSignal, int nSubCode);
// Symbolic name of an exception code ("EXCEPTION_ACCESS_VIOLATION"), null when unknown.
const char* GetCrashExceptionName(uint32_t nCode);

// Appends formatted text (at most 259 characters; longer text is cut) to the report, opening the file
// with its header on the first call of the process. Without a file nothing is written.
void CrashReportPrint(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Writes the module lines of a call stack: for each address, "Module: <path>    Base: <load address>"
// when its module differs from the last one written, then the address and its offset in the module.
// Stops at the first address outside every module.
void WriteCrashStack(void* const* ppAddresses, int nCount);
