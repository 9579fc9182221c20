#include "gamecore/Interface/Game/ScreenMessages.h"

void CScreenMessages::Add(const CSStringW& strText, uint32_t nNow)
{
    int nStart = 0;
    while (nStart <= strText.GetLength()) {
        int nEnd = strText.FindChar(u'\n', nStart);
        if (nEnd < 0)
            nEnd = strText.GetLength();
        if (static_cast<int>(m_arrLines.size()) >= MAX_LINES)
            m_arrLines.erase(m_arrLines.begin());
        m_arrLines.push_back(strText.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    m_nLastScroll = nNow;
}

void CScreenMessages::Tick(uint32_t nNow)
{
    if (m_arrLines.empty() || nNow - m_nLastScroll < SCROLL_INTERVAL)
        return;
    m_arrLines.erase(m_arrLines.begin());
    m_nLastScroll = nNow;
}
