/*
 * Reads and writes the description of a network game and offers small helpers for copying,
 * clearing and filling it. Load and Store go through the same fields in the same order, with no
 * tags between them, so any change to one side must be made to the other. The arrays share one
 * pair of templates, which leave each entry to its own Read and Write.
 */
#include "gamecore/App/Network/NetworkGameConfig.h"

#include "enginecore/StdLib/Stream.h"

namespace {

// Most elements a stored array may claim: more than any game holds, few enough to refuse garbage.
constexpr int32_t MAX_STORED_ENTRIES = 4096;

template <class T> bool ReadEntries(CSStream& stream, CSArray<T>& arrOut)
{
    int32_t nCount = 0;
    // Read only to move past it in the stream; the array's own growth setting isn't changed by it.
    int32_t nGrowBy = -1;
    // The count is checked before anything is allocated: 4096 passes, 4097 and negative counts are
    // refused.
    if (!stream.ReadI32(nCount) || !stream.ReadI32(nGrowBy) || nCount < 0 || nCount > MAX_STORED_ENTRIES)
        return false;
    arrOut.SetSize(nCount);
    for (T& entry : arrOut) {
        if (!entry.Read(stream))
            return false;
    }
    return true;
}

template <class T> bool WriteEntries(CSStream& stream, const CSArray<T>& arr)
{
    bool bOk = stream.WriteI32(arr.GetSize()) && stream.WriteI32(arr.GetGrowBy());
    for (const T& entry : arr)
        bOk = bOk && entry.Write(stream);
    return bOk;
}

} // namespace

bool CNetworkGuildInfo::Read(CSStream& stream)
{
    return m_strName.Read(stream) && stream.ReadI32(m_nValue);
}

bool CNetworkGuildInfo::Write(CSStream& stream) const
{
    return m_strName.Write(stream) && stream.WriteI32(m_nValue);
}

bool CNetworkGameConfig::SPlayerInfo::Read(CSStream& stream)
{
    return stream.ReadI32(m_nState) && m_strName.Read(stream) && m_hero.Read(stream);
}

bool CNetworkGameConfig::SPlayerInfo::Write(CSStream& stream) const
{
    return stream.WriteI32(m_nState) && m_strName.Write(stream) && m_hero.Write(stream);
}

bool CNetworkGameConfig::Load(CSStream& stream)
{
    const bool bOk = ReadEntries(stream, m_arrPlayers) && ReadEntries(stream, m_arrGuilds) &&
                     m_strCampaignFile.Read(stream) && m_strStartArgument.Read(stream) && stream.ReadI32(m_nExtra);
    if (!bOk) {
        // A failed read can leave arrays half filled, so everything is emptied; the guilds need
        // their own call because ClearWithoutGuilds keeps them.
        m_arrGuilds.RemoveAll();
        ClearWithoutGuilds();
    }
    return bOk;
}

bool CNetworkGameConfig::Store(CSStream& stream) const
{
    return WriteEntries(stream, m_arrPlayers) && WriteEntries(stream, m_arrGuilds) &&
           m_strCampaignFile.Write(stream) && m_strStartArgument.Write(stream) && stream.WriteI32(m_nExtra);
}

// A field added to the configuration must be added here and in ClearWithoutGuilds too, unless it
// is to stay behind like the guilds.
void CNetworkGameConfig::CopyWithoutGuilds(const CNetworkGameConfig& source)
{
    m_arrPlayers = source.m_arrPlayers;
    m_strCampaignFile = source.m_strCampaignFile;
    m_strStartArgument = source.m_strStartArgument;
    m_nExtra = source.m_nExtra;
}

void CNetworkGameConfig::ClearWithoutGuilds()
{
    m_arrPlayers.RemoveAll();
    m_strCampaignFile = CSStringA();
    m_strStartArgument = CSStringA();
    m_nExtra = 0;
}

int CNetworkGameConfig::AddPlayer(int32_t nState, const CSStringW& strName)
{
    SPlayerInfo info;
    info.m_nState = nState;
    info.m_strName = strName;
    // The index equals the slot only if entries are added in slot order, empty slots included.
    return m_arrPlayers.Add(info);
}

int FindGuild(const CSArray<CNetworkGuildInfo>& arrGuilds, const CSStringW& strName)
{
    for (int i = 0; i < arrGuilds.GetSize(); ++i) {
        // With duplicate names the first entry wins.
        if (arrGuilds[i].m_strName == strName)
            return i;
    }
    return -1;
}
