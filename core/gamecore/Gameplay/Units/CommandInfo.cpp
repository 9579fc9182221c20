/*
 * Keeps the command bar's entries in one sorted vector. AddOrMerge finds the place of an entry by
 * its type and two arguments, then either inserts it or combines it with the one already there, so
 * a key added this way appears once. Store and Load move one entry through the archive and share a
 * single word list, so both sides keep the same layout.
 */
#include "gamecore/Gameplay/Units/CommandInfo.h"

#include <algorithm>
#include <tuple>

#include "enginecore/StdLib/Archive.h"

namespace {

// The order here is the archive layout. Moving or adding a word changes what older archives mean
// unless Load checks their version, as it does for the value word.
constexpr int STORED_WORDS[] = {COMMAND_INFO_TYPE, COMMAND_INFO_FLAGS, COMMAND_INFO_DISABLED, COMMAND_INFO_ACTIVE,
                                COMMAND_INFO_VALUE, COMMAND_INFO_PRIORITY, COMMAND_INFO_GROUP, COMMAND_INFO_EXTRA};

auto CommandInfoKey(const CCommandInfo& entry)
{
    return std::make_tuple(entry[COMMAND_INFO_TYPE], entry[COMMAND_INFO_ARG_A], entry[COMMAND_INFO_ARG_B]);
}

} // namespace

CCommandInfo::CCommandInfo() : m_anWords{}
{
    m_anWords[COMMAND_INFO_PRIORITY] = -1;
    m_anWords[COMMAND_INFO_GROUP] = -1;
}

void CCommandInfo::Store(CSArchive& archive) const
{
    for (int nWord : STORED_WORDS)
        archive.WriteI32(m_anWords[nWord]);
}

void CCommandInfo::Load(CSArchive& archive)
{
    const bool bHasValue = IsArchiveVersionAtLeast(archive, COMMAND_INFO_VERSION_VALUE);
    // Clearing comes first because the loop skips both arguments, and the value word too in older
    // archives. The constructor's -1 in priority and group is replaced by the stored words.
    std::fill(std::begin(m_anWords), std::end(m_anWords), 0);
    for (int nWord : STORED_WORDS) {
        if (nWord != COMMAND_INFO_VALUE || bHasValue)
            archive.ReadI32(m_anWords[nWord]);
    }
}

int CCommandInfoArray::Find(int32_t nType, int32_t nArgA, int32_t nArgB) const
{
    for (size_t i = 0; i < m_arrEntries.size(); ++i) {
        if (CommandInfoKey(m_arrEntries[i]) == std::make_tuple(nType, nArgA, nArgB))
            return static_cast<int>(i);
    }
    return -1;
}

void CCommandInfoArray::AddOrMerge(const CCommandInfo& entry)
{
    // lower_bound gives the first entry not below the new key, so inserting there keeps the order
    // that the next search depends on.
    const auto it = std::lower_bound(m_arrEntries.begin(), m_arrEntries.end(), entry,
                                     [](const CCommandInfo& a, const CCommandInfo& b) { return CommandInfoKey(a) < CommandInfoKey(b); });
    if (it == m_arrEntries.end() || CommandInfoKey(*it) != CommandInfoKey(entry)) {
        m_arrEntries.insert(it, entry);
        return;
    }
    // Marks are compared as zero or nonzero. Existing 2 with new 0 becomes 0, existing 0 with new
    // 2 stays 0, and existing 1 with new 2 stays 1.
    for (int nWord : {COMMAND_INFO_FLAGS, COMMAND_INFO_DISABLED}) {
        if (((*it)[nWord] != 0) != (entry[nWord] != 0))
            (*it)[nWord] = 0;
    }
}
