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
    Other,      // a type this store does not know, kept as written: strTypeName and its data text
};

// Bounds of what a settings file may hold: deeper keys, longer names and larger values are refused
// (a file that asks for more is damaged, and could otherwise take unbounded memory and time).
constexpr size_t REGISTRY_MAX_KEY_DEPTH = 64;
constexpr size_t REGISTRY_MAX_NAME_LENGTH = 255;
constexpr size_t REGISTRY_MAX_VALUE_SIZE = 1 << 20;

// One value: its name as first written, its type and its bytes.
struct SRegistryValue {
    std::string strName;
    ERegistryType eType = ERegistryType::None;
    std::vector<uint8_t> arrData;
    // Other: the type word as written (arrData holds the data text after it).
    std::string strTypeName;
};

// Receives one finished message per problem.
using RegistryReportFn = PlatformReportFn;

// Installs the hook (null: messages go to stderr); returns the previous one.
RegistryReportFn SetRegistryReportHook(RegistryReportFn pfnHook);
// Formats a message and hands it to the hook.
void ReportRegistryProblem(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
