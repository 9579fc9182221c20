/*
 * Two parallel vectors hold the lines and their chat marks; adding and scrolling both drop from
 * the front through RemoveOldest, so an index means the same line in each.
 */
#include "gamecore/Interface/Game/ScreenMessages.h"

#include <algorithm>

void CScreenMessages::Add(const CSStringW& strText, uint32_t nNow, bool bChat, int nMaxLines)
{
    int nStart = 0;
    while (nStart <= strText.GetLength()) {
        int nEnd = strText.FindChar(u'\n', nStart);
        if (nEnd < 0)
            nEnd = strText.GetLength();
        while (!m_arrLines.empty() && static_cast<int>(m_arrLines.size()) >= nMaxLines)
            RemoveOldest();
        // Checked after the removal loop, so a limit below 1 still empties the list.
        if (nMaxLines < 1)
            return;
        m_arrLines.push_back(strText.Mid(nStart, nEnd - nStart));
        m_arrChat.push_back(bChat);
        nStart = nEnd + 1;
    }
    m_nLastScroll = nNow;
}

void CScreenMessages::Tick(uint32_t nNow, uint32_t nChatInterval)
{
    if (m_arrLines.empty())
        return;
    const bool bChatListed = std::find(m_arrChat.begin(), m_arrChat.end(), true) != m_arrChat.end();
    // Unsigned subtraction stays right when the clock wraps: 5 minus 0xFFFFFFF0 gives 21.
    if (nNow - m_nLastScroll < (bChatListed ? nChatInterval : SCROLL_INTERVAL))
        return;
    RemoveOldest();
    m_nLastScroll = nNow;
}

void CScreenMessages::Clear()
{
    m_arrLines.clear();
    m_arrChat.clear();
}

void CScreenMessages::RemoveOldest()
{
    m_arrLines.erase(m_arrLines.begin());
    m_arrChat.erase(m_arrChat.begin());
}
