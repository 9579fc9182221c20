#pragma once
// The command bar's records: one entry per command a unit offers (ten 32-bit words), and the list of them
// the units fill and the bar shows, kept sorted by command type, then the two command arguments. Main
// thread only.
#include <cstdint>
#include <vector>

class CSArchive;

// Word positions of an entry.
enum ECommandInfoWord {
    COMMAND_INFO_TYPE = 0,
    // The refused mark, with bit 0x2 from the script command's flags.
    COMMAND_INFO_FLAGS = 1,
    COMMAND_INFO_DISABLED = 2,
    COMMAND_INFO_ACTIVE = 3,
    COMMAND_INFO_VALUE = 4,
    // The two arguments the bar hands to the command it builds (a magic slot and its card).
    COMMAND_INFO_ARG_A = 5,
    COMMAND_INFO_ARG_B = 6,
    COMMAND_INFO_PRIORITY = 7,
    COMMAND_INFO_GROUP = 8,
    COMMAND_INFO_EXTRA = 9,
    COMMAND_INFO_WORDS = 10,
};
// Archive version (kind 1, version 28) from which the stored entry holds its value word.
constexpr uint32_t COMMAND_INFO_VERSION_VALUE = (28u << 24) | (1u << 16);

struct CCommandInfo {
    // Priority and group start at -1, every other word at 0.
    CCommandInfo();
    int32_t& operator[](int nWord) { return m_anWords[nWord]; }
    int32_t operator[](int nWord) const { return m_anWords[nWord]; }
    // Stored form: words 0 to 4, then 7 to 9 (the arguments are not kept and read back as 0); the value
    // only from archives of COMMAND_INFO_VERSION_VALUE on, 0 before.
    void Store(CSArchive& archive) const;
    void Load(CSArchive& archive);

    int32_t m_anWords[COMMAND_INFO_WORDS];
};

class CCommandInfoArray {
public:
    // The index of the entry of the type and arguments, -1 for none.
    int Find(int32_t nType, int32_t nArgA, int32_t nArgB) const;
    // A new key goes in at its sorted place; an entry already there keeps its words but loses its refused
    // and disabled marks where the new entry's differ (one unit that can use a command keeps it usable).
    void AddOrMerge(const CCommandInfo& entry);
    void Clear() { m_arrEntries.clear(); }
    int GetSize() const { return static_cast<int>(m_arrEntries.size()); }
    const CCommandInfo& operator[](int nIndex) const { return m_arrEntries[static_cast<size_t>(nIndex)]; }

private:
    std::vector<CCommandInfo> m_arrEntries;
};
