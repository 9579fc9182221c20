#pragma once
#include "platform/report/ReportHook.h"

#include <cstdint>
#include <string>
#include <vector>

// Typed values of the settings store and the hook through which the store reports problems
// (malformed hive lines, files it cannot write). The layer sits below the engine core, so the core
// installs a hook that forwards to its own error reporting.

enum class ERegistryType : uint8_t {
    None = 0,   // no such value
    Dword,      // 32-bit unsigned, 4 bytes little-endian
    String,     // 8-bit text without a terminator
    Binary,     // raw bytes
};

// One value: its name as first written, its type and its bytes.
struct SRegistryValue {
    std::string strName;
    ERegistryType eType = ERegistryType::None;
    std::vector<uint8_t> arrData;
};

// Receives one finished message per problem.
using RegistryReportFn = PlatformReportFn;

// Installs the hook (null: messages go to stderr); returns the previous one.
RegistryReportFn SetRegistryReportHook(RegistryReportFn pfnHook);
// Formats a message and hands it to the hook.
void ReportRegistryProblem(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
