// The history of typed lines, kept in the settings store as one string value, newest first, the
// entries separated by ';'.
#include "enginecore/Misc/Console.h"

#include "platform/registry/RegistryStore.h"

#include <string>

namespace {

constexpr const char* CONSOLE_KEY = "Software\\Ostrel Works\\Quellmoor\\Console";

} // namespace

void CConsole::RemoveHistoryEntry(const char* szLine)
{
    for (int i = 0; i < m_arrHistory.GetSize(); ++i) {
        if (m_arrHistory[i].CompareNoCase(szLine) == 0) {
            m_arrHistory.RemoveAt(i);
            return;
        }
    }
}

void CConsole::AddHistory(const char* szLine)
{
    RemoveHistoryEntry(szLine);
    m_arrHistory.Add(CSStringA(szLine));
    SaveHistory();
}

void CConsole::SaveHistory() const
{
    CRegistryStore& store = GetRegistryStore();
    if (!store.IsOpen() || m_arrHistory.IsEmpty())
        return;
    CRegistryKeyPair key = store.OpenKeyPair(CONSOLE_KEY);
    if (!key.IsOpen())
        return;
    std::string strText;
    int nJoined = 0;
    for (int i = m_arrHistory.GetSize() - 1; i >= 0 && nJoined < s_nHistorySize; --i) {
        if (m_arrHistory[i].IsEmpty())
            continue;
        if (nJoined++)
            strText += ';';
        strText += m_arrHistory[i].GetText();
    }
    key.WriteString(m_strHistoryValue.GetText(), strText);
}

void CConsole::LoadHistory()
{
    m_arrHistory.RemoveAll();
    CRegistryStore& store = GetRegistryStore();
    if (!store.IsOpen())
        return;
    std::string strText;
    if (!store.OpenKeyPair(CONSOLE_KEY).ReadString(m_strHistoryValue.GetText(), strText))
        return;
    // Stored newest first: inserting each piece at the front leaves the oldest first again.
    size_t nStart = 0;
    while (nStart <= strText.size()) {
        size_t nEnd = strText.find(';', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        if (nEnd > nStart)
            m_arrHistory.InsertAt(0, CSStringA(strText.data() + nStart, int(nEnd - nStart)));
        nStart = nEnd + 1;
    }
}
