/*
 * Prints the process's memory counters and processor usage at fixed rows of the debug text grid.
 * Memory figures come from /proc/self/status, page faults and processor times from getrusage, and
 * all times are turned into 100-nanosecond units before they are compared. ShowProcessStats is
 * meant to be called repeatedly: the average usage covers the time since start-up, while the
 * current usage compares two samples kept in members and is refreshed only after a countdown of
 * calls.
 */
#include "gamecore/App/Debug/StatsDisplay.h"

#include "gamecore/App/Debug/DebugText.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Every line starts at this column, and the padded labels make the memory values line up below
// each other.
constexpr int STATS_COLUMN = 30;
// Blanks after every value line wipe what a longer older value left.
constexpr const char* WIPE = "             ";

// Sizes are in bytes, nPageFaults is a plain count. A counter that cannot be read stays 0 or
// becomes 0, so a zero on screen can also mean "not available".
struct SMemoryCounters {
    uint64_t nWorkingSet = 0;
    uint64_t nPeakWorkingSet = 0;
    uint64_t nPageFaults = 0;
    uint64_t nCommitted = 0;
    uint64_t nPeakCommitted = 0;
};

// One "Name:   123 kB" line of /proc/self/status, in bytes.
uint64_t StatusKilobytes(const char* szStatus, const char* szName)
{
    // The name is passed with its colon, so the number follows directly; the blank in the format
    // skips the tabs and spaces between. "VmRSS:   2048 kB" gives 2048 * 1024 = 2097152, and a
    // missing name gives 0.
    const char* p = std::strstr(szStatus, szName);
    unsigned long long nKb = 0;
    return (p && std::sscanf(p + std::strlen(szName), " %llu", &nKb) == 1) ? uint64_t(nKb) * 1024 : 0;
}

// Fails only when the status file cannot be opened; a failed getrusage merely leaves the fault
// count at 0.
bool ReadMemoryCounters(SMemoryCounters& counters)
{
    FILE* pFile = std::fopen("/proc/self/status", "r");
    if (!pFile)
        return false;
    char szStatus[8192];
    // One byte is held back for the terminator that strstr needs. Text beyond 8191 bytes is not
    // read, and a name found only there would count as 0.
    const size_t nRead = std::fread(szStatus, 1, sizeof(szStatus) - 1, pFile);
    std::fclose(pFile);
    szStatus[nRead] = 0;
    counters.nWorkingSet = StatusKilobytes(szStatus, "VmRSS:");
    counters.nPeakWorkingSet = StatusKilobytes(szStatus, "VmHWM:");
    counters.nCommitted = StatusKilobytes(szStatus, "VmData:");
    counters.nPeakCommitted = StatusKilobytes(szStatus, "VmPeak:");
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        counters.nPageFaults = uint64_t(usage.ru_minflt) + uint64_t(usage.ru_majflt);
    return true;
}

// One second is 10000000 units and one microsecond is 10, so 2 s and 500000 us give 25000000.
uint64_t To100Ns(const timeval& value)
{
    return uint64_t(value.tv_sec) * 10000000 + uint64_t(value.tv_usec) * 10;
}

// The monotonic clock does not jump when the system time is set, which keeps the unsigned
// differences taken from it from wrapping.
uint64_t WallClock100Ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 10000000 + uint64_t(now.tv_nsec) / 100;
}

// Process creation, as near as the process can tell: the first reading of the wall clock.
const uint64_t s_nProcessStart = WallClock100Ns();

// Share of nElapsed in tenths of a percent. 2500000 units of processor time in 10000000 elapsed
// gives 2500000 / 10000 = 250, shown as 25.0. Several busy threads can push it above 1000. An
// interval under 1000 units yields 0 instead of a division by zero.
int UsageTenths(uint64_t nTime, uint64_t nElapsed)
{
    const uint64_t nPerMille = nElapsed / 1000;
    return nPerMille ? int(nTime / nPerMille) : 0;
}

void PrintMemoryLine(int nRow, const char* szLabel, uint64_t nBytes)
{
    char szSize[32];
    FormatMemorySize(szSize, sizeof(szSize), nBytes);
    DebugTextPrintAt(nRow, STATS_COLUMN, "%s%s%s", szLabel, szSize, WIPE);
}

void PrintUsageLine(int nRow, const char* szLabel, int nUser, int nKernel)
{
    char szUser[16];
    char szKernel[16];
    FormatUsageTenths(szUser, sizeof(szUser), nUser);
    FormatUsageTenths(szKernel, sizeof(szKernel), nKernel);
    DebugTextPrintAt(nRow, STATS_COLUMN, "%s%s%% User + %s%% Kernel%s", szLabel, szUser, szKernel, WIPE);
}

} // namespace

// The point in the largest form separates thousands of kilobytes and is no decimal point: 5000000
// bytes are 4882 kB, printed as "4.882kB". 1024000 is 1000 * 1024, so both parts split the same
// kilobyte count, and %03 keeps leading zeros. The limits are inclusive: 1024 prints as "1024B",
// 1025 as "1kB".
void FormatMemorySize(char* szOut, int nOutSize, uint64_t nBytes)
{
    if (nBytes <= 1024)
        std::snprintf(szOut, size_t(nOutSize), "%lluB", (unsigned long long)nBytes);
    else if (nBytes <= 1024000)
        std::snprintf(szOut, size_t(nOutSize), "%llukB", (unsigned long long)(nBytes / 1024));
    else
        std::snprintf(szOut, size_t(nOutSize), "%llu.%03llukB", (unsigned long long)(nBytes / 1024000),
                      (unsigned long long)((nBytes / 1024) % 1000));
}

void FormatUsageTenths(char* szOut, int nOutSize, int nTenths)
{
    std::snprintf(szOut, size_t(nOutSize), "%d.%d", nTenths / 10, nTenths % 10);
}

void CStatsDisplay::ShowProcessStats()
{
    SMemoryCounters memory;
    // When the counters cannot be read, rows 6 to 15 are not written and keep their former text;
    // the processor lines below still follow.
    if (ReadMemoryCounters(memory)) {
        DebugTextPrintAt(6, STATS_COLUMN, "GetProcessMemoryInfo:");
        PrintMemoryLine(7, "WorkingSetSize=              ", memory.nWorkingSet);
        PrintMemoryLine(8, "PeakWorkingSetSize=          ", memory.nPeakWorkingSet);
        DebugTextPrintAt(9, STATS_COLUMN, "PageFaultCount=              %llu%s", (unsigned long long)memory.nPageFaults,
                         WIPE);
        PrintMemoryLine(10, "PagefileUsage=               ", memory.nCommitted);
        PrintMemoryLine(11, "PeakPagefileUsage=           ", memory.nPeakCommitted);
        // This host has no paged and non-paged pool quotas.
        PrintMemoryLine(12, "QuotaPagedPoolUsage=         ", 0);
        PrintMemoryLine(13, "PeakQuotaPagedPoolUsage=     ", 0);
        PrintMemoryLine(14, "QuotaNonPagedPoolUsage=      ", 0);
        PrintMemoryLine(15, "PeakQuotaNonPagedPoolUsage=  ", 0);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const uint64_t nUser = To100Ns(usage.ru_utime);
    const uint64_t nKernel = To100Ns(usage.ru_stime);
    const uint64_t nNow = WallClock100Ns();
    const uint64_t nElapsed = nNow - s_nProcessStart;

    // The first sample only stores a baseline, because m_nLastWall is still 0, and leaves the
    // countdown at 0 so that the next call measures. After a measurement 50 calls just count down
    // and the one after them measures again, over the whole span since the stored sample.
    if (m_nRefreshCountdown == 0) {
        const uint64_t nSince = nNow - m_nLastWall;
        if (m_nLastWall != 0 && nSince >= 100) {
            m_nCurrentUser = UsageTenths(nUser - m_nLastUser, nSince);
            m_nCurrentKernel = UsageTenths(nKernel - m_nLastKernel, nSince);
            m_nRefreshCountdown = 50;
        }
        // The baseline moves only after the differences are taken, and all three values move
        // together so that times and interval cover the same span.
        m_nLastUser = nUser;
        m_nLastKernel = nKernel;
        m_nLastWall = nNow;
    } else {
        --m_nRefreshCountdown;
    }

    DebugTextPrintAt(17, STATS_COLUMN, "CPU:");
    PrintUsageLine(18, "Average CPU usage=  ", UsageTenths(nUser, nElapsed), UsageTenths(nKernel, nElapsed));
    PrintUsageLine(19, "Current CPU usage=  ", m_nCurrentUser, m_nCurrentKernel);
}

// Returning a reference lets all callers share one switch. It is zero before any start-up code
// runs, so static initialisers elsewhere can call this in any order.
int& ProcessStatisticsSwitch()
{
    static int s_bShow; // the console entry sets its default
    return s_bShow;
}
