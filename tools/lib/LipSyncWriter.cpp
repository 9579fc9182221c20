/*
 * Lays out the index first, zero-filled at its full size, then appends each speech's keys behind
 * it while filling in that speech's entry.
 */
#include "tools/lib/LipSyncWriter.h"

#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

bool WriteLipSyncFile(const std::string& strPath, const std::vector<SLipSyncSpeechDesc>& arrSpeeches,
                      std::optional<uint32_t> nDeclaredEntries)
{
    constexpr size_t ENTRY_SIZE = 22;
    std::vector<uint8_t> arrFile(4 + arrSpeeches.size() * ENTRY_SIZE, 0);
    StoreLE32(arrFile.data(), nDeclaredEntries.value_or(uint32_t(arrSpeeches.size())));
    for (size_t i = 0; i < arrSpeeches.size(); ++i) {
        const SLipSyncSpeechDesc& speech = arrSpeeches[i];
        // Appending keys can move the vector's storage, so this pointer is taken afresh for each
        // speech and not used after the inserts.
        uint8_t* pEntry = &arrFile[4 + i * ENTRY_SIZE];
        // Stopping at 15 leaves the 16th byte zero as terminator.
        std::memcpy(pEntry, speech.strName.c_str(), std::min<size_t>(speech.strName.size(), 15));
        // With two speeches the index ends at 48; three keys (27 bytes) there put the second
        // speech's at 75.
        const uint32_t nOffset = uint32_t(arrFile.size());
        StoreLE32(pEntry + 16, speech.nOffset.value_or(nOffset));
        StoreLE16(pEntry + 20, speech.nSize.value_or(uint16_t(speech.arrKeys.size() * 9)));
        for (const SLipSyncKeyDesc& key : speech.arrKeys) {
            uint8_t arrKey[9];
            StoreLE32(arrKey, key.nStart);
            StoreLE32(arrKey + 4, key.nEnd);
            arrKey[8] = key.nViseme;
            arrFile.insert(arrFile.end(), arrKey, arrKey + 9);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path(), error);
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
    return bool(file);
}
