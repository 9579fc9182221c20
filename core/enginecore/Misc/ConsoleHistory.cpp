// The history of typed lines, kept in the settings store as one string value, newest first, the
// entries separated by ';'.
#include "enginecore/Misc/Console.h"

#include "platform/registry/RegistryStore.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* CONSOLE_KEY = "Software\\Ostrel Works\\Quellmoor\\Console";

} // namespace

void CConsole::RemoveHistoryEntry(const char* szLine)
{
    // The match ignores case and only the first one is removed.
    for (int i = 0; i < m_arrHistory.GetSize(); ++i) {
        if (m_arrHistory[i].CompareNoCase(szLine) == 0) {
            m_arrHistory.RemoveAt(i);
            return;
        }
    }
}

void CConsole::AddHistory(const char* szLine)
{
    // Removing the old copy first moves a repeated line to the newest end: with a, b, c in the
    // list, typing "A" leaves b, c, A.
    RemoveHistoryEntry(szLine);
    m_arrHistory.Add(CSStringA(szLine));
    SaveHistory();
}

void CConsole::SaveHistory() const
{
    CRegistryStore& store = GetRegistryStore();
    // An empty history returns before the write, so it does not replace the stored value.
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
        // The counter rises only for non-empty entries, so the first one joined gets no separator
        // and blanks do not use up the limit.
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
    // Stored newest first; only the newest s_nHistorySize are kept (as SaveHistory writes them), then
    // added oldest first.
    std::vector<std::string_view> arrNewestFirst;
    // The pieces collected below are views into strText, which must stay unchanged until they are
    // copied into m_arrHistory.
    const std::string_view text(strText);
    size_t nStart = 0;
    // For "b;a" the start moves 0, 2, 4 and the loop ends past size 3; empty pieces between
    // separators are dropped.
    while (nStart <= text.size() && int(arrNewestFirst.size()) < s_nHistorySize) {
        size_t nEnd = text.find(';', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        if (nEnd > nStart)
            arrNewestFirst.push_back(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    for (auto it = arrNewestFirst.rbegin(); it != arrNewestFirst.rend(); ++it)
        m_arrHistory.Add(CSStringA(it->data(), int(it->size())));
}
