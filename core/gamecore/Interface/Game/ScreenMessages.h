#pragma once
// The screen display's list of messages (game, save and network messages): the newest at the bottom,
// at most ten lines; while no new line arrives, the oldest leaves every second. Times are display
// times in thirtieths of a second. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/StringW.h"

class CScreenMessages {
public:
    static constexpr int MAX_LINES = 10;
    static constexpr uint32_t SCROLL_INTERVAL = 30;

    // Adds the text line by line (at its newlines); a new line restarts the interval.
    void Add(const CSStringW& strText, uint32_t nNow);
    // Removes the oldest line once the interval has passed since the last removal or addition.
    void Tick(uint32_t nNow);
    void Clear() { m_arrLines.clear(); }
    const std::vector<CSStringW>& GetLines() const { return m_arrLines; }

private:
    std::vector<CSStringW> m_arrLines;
    uint32_t m_nLastScroll = 0;
};
