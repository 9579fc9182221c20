#pragma once
// Writer of the lip-sync data file ("LipSync/data.lipsync" under the XACT folder) for fixtures and the
// demo: the index of speeches, then each speech's 9-byte keys. Nothing is checked, so damaged fixtures
// are written through the same call (a declared entry count, an offset, a size of the caller's).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SLipSyncKeyDesc {
    uint32_t nStart, nEnd;
    uint8_t nViseme;
};

struct SLipSyncSpeechDesc {
    std::string strName;  // at most 15 characters are kept
    std::vector<SLipSyncKeyDesc> arrKeys;
    std::optional<uint32_t> nOffset;  // where its keys are said to lie; none: where they are written
    std::optional<uint16_t> nSize;
};

// Writes the file; nDeclaredEntries overrides the entry count. False when it cannot be written.
bool WriteLipSyncFile(const std::string& strPath, const std::vector<SLipSyncSpeechDesc>& arrSpeeches,
                      std::optional<uint32_t> nDeclaredEntries = std::nullopt);
