#pragma once
// The process statistics block of the debug text grid: memory counters and processor usage, written
// at column 30 from row 6 on. The game frame's statistics overlay calls it while its switch is on.
#include <cstdint>

class CStatsDisplay {
public:
    // Prints the memory block (rows 6-15) and the processor block (rows 17-19).
    void ShowProcessStats();

private:
    // Processor times (100 ns units) at the last refresh of the current usage.
    uint64_t m_nLastUser = 0;
    uint64_t m_nLastKernel = 0;
    uint64_t m_nLastWall = 0;
    int m_nCurrentUser = 0;    // tenths of a percent
    int m_nCurrentKernel = 0;
    int m_nRefreshCountdown = 0;
};

// The process statistics switch: while not 0 the game frame's debug overlay ends with the block above.
int& ProcessStatisticsSwitch();

// A byte count as the overlay writes it: "%dB" up to 1024, "%dkB" up to 1024000, else thousands of
// kilobytes with a point ("4.882kB" for 5000000 bytes).
void FormatMemorySize(char* szOut, int nOutSize, uint64_t nBytes);
// Tenths of a percent as "12.3".
void FormatUsageTenths(char* szOut, int nOutSize, int nTenths);
