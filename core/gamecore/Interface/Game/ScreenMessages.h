#pragma once
// The screen display's list of messages (game, save, network and chat messages): the newest at the
// bottom, at most the maximum number of lines (ten unless the console sets another); while no new line arrives, the oldest leaves every second, or at the
// player's chat speed while a chat line is listed. Times are display times in thirtieths of a second.
// Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/StringW.h"

class CScreenMessages {
public:
    static constexpr int MAX_LINES = 10;
    static constexpr uint32_t SCROLL_INTERVAL = 30;

    // Adds the text line by line (at its newlines), each marked as chat or not, the oldest lines leaving
    // to keep at most nMaxLines (below 1: no line shows); a new line restarts the interval.
    void Add(const CSStringW& strText, uint32_t nNow, bool bChat = false, int nMaxLines = MAX_LINES);
    // Removes the oldest line once the interval has passed since the last removal or addition: one
    // second, or nChatInterval while any listed line is chat.
    void Tick(uint32_t nNow, uint32_t nChatInterval = SCROLL_INTERVAL);
    void Clear();
    const std::vector<CSStringW>& GetLines() const { return m_arrLines; }

private:
    void RemoveOldest();

    std::vector<CSStringW> m_arrLines;
    // Parallel to m_arrLines: the line came from a chat.
    std::vector<bool> m_arrChat;
    uint32_t m_nLastScroll = 0;
};
