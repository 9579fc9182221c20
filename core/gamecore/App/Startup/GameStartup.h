#pragma once
// Start-up brings the program from the process entry to the main menu, one step after another in the
// order of one table (GameStartup.cpp); shutdown takes everything down in the order of a second table.
// Any failure of start-up is reported once and ends the program in an orderly way: shutdown tolerates
// everything that was not created.

// What a start-up step's failure does.
enum EStartupFailure {
    STARTUP_FAILURE_IGNORED,        // the result is not checked
    STARTUP_FAILURE_SILENT,         // start-up ends; the step has shown its message or needs none
    STARTUP_FAILURE_PROCESSOR,      // start-up ends with the processor message
    STARTUP_FAILURE_GRAPHICS,       // start-up ends with the graphics message
};

struct SStartupStep {
    const char* m_szName;
    EStartupFailure m_eFailure;
    // 1 on success.
    int (*m_pfnRun)(const char* szCommandLine);
};

struct SShutdownStep {
    const char* m_szName;
    // 1 on success; a failed step does not stop the steps after it.
    int (*m_pfnRun)();
};

extern int s_bArchivesMounted;

// Runs the start-up table; 1 when the main menu is up, 0 when start-up failed (already reported).
int GameStartup(const char* szCommandLine);
// Runs the shutdown table; 1 when every step succeeded. Safe after a failed start-up.
int GameShutdown();
// Runs the given steps in order, taking each failure as the step says; 1 when all passed, 0 as well
// (without a message) when a stop signal came during a step.
int RunStartupSteps(const SStartupStep* pSteps, int nCount, const char* szCommandLine);
// Runs every shutdown step; 1 when every step succeeded.
int RunShutdownSteps(const SShutdownStep* pSteps, int nCount);
// The program's two tables.
const SStartupStep* GetStartupSteps(int& nCount);
const SShutdownStep* GetShutdownSteps(int& nCount);

// Mounts the file system with its archives and the "-addmod" mods and checks the installation, then
// initialises the game data; runs its work once. 1 when ready, else 0 after its own message.
int MountArchives(const char* szCommandLine);
// 1 when "Parameters\Quellmoor.par" is registered in the file system.
int CheckParameterFile();
// Shows a translated fatal error (the key's translation, captioned with the window title's).
void ShowFatalError(const char* szKey);
// Host path of the debug folder (the output folder's "_Debug_"); empty before mounting.
const char* GetDebugFolder();
