#pragma once
#include <cstdint>

class CSStringA;
class CRegistryStore;

// Process-level services: version text, time conversion, keeping the machine awake, the single-instance
// guard and the installation check. The last two are functions start-up calls, never static initialisers.

// Calendar time with the field order and widths of the program's stored time records.
struct SCalendarTime {
    uint16_t nYear;
    uint16_t nMonth;      // 1..12
    uint16_t nDayOfWeek;  // 0 = Sunday
    uint16_t nDay;
    uint16_t nHour;
    uint16_t nMinute;
    uint16_t nSecond;
    uint16_t nMilliseconds;
};
static_assert(sizeof(SCalendarTime) == 16);

// "major.minor" with ".a.b" (or ".a" when b is 0) when the least significant word (a << 16 | b) is set.
void FormatVersionString(CSStringA& strOut, uint16_t nMajor, uint16_t nMinor, uint16_t nBuild, uint16_t nRevision);
// The program's version compiled in; returns 1.
int GetExeVersionString(CSStringA& strOut);
// Converts a UTC time to local time; 0 (out untouched) when the input is not a valid date.
int SystemTimeToLocal(SCalendarTime& out, const SCalendarTime& in);
// 0 until the game's process entry sets it to 1: tools and tests that link the engine run with 0.
// The console variable "System.EntryReached".
extern int s_bEntryReached;

// Asks the platform to keep the system and display awake; a hook that does nothing until the window
// layer offers it.
void KeepSystemAwake();

// Takes the user's exclusive lock file: "Quellmoor" in szFolder (null: $XDG_RUNTIME_DIR), else
// "Quellmoor-<user id>" in the temporary folder; false when another process (or an earlier acquire)
// holds it, or (reported) when the lock file cannot be opened. The lock lives until released or until the process ends.
bool AcquireSingleInstance(const char* szFolder = nullptr);
void ReleaseSingleInstance();
// Start-up's guard: a second instance ends at once, silently, with a non-zero exit code.
void EnforceSingleInstance();

// True when the file system's settings key (user or machine hive) holds "DataPath".
bool IsInstallationPresent(CRegistryStore& store);
// "Game isn't properly installed." in an error box captioned "Error".
void ShowInstallationError();
// Start-up's first check, on the process-wide settings store once it is open: without an installation
// shows "Game isn't properly installed." and ends the process with a non-zero exit code.
void CheckInstallation();
