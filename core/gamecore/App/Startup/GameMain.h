#pragma once
// The process entry of the game: the launch checks, start-up, the main loop and shutdown, and the web
// address the update check may leave for the exit.
#include "enginecore/StdLib/StringA.h"

// Exit codes of the process.
constexpr int EXIT_CODE_OK = 0;
constexpr int EXIT_CODE_STARTUP_FAILED = 1;
constexpr int EXIT_CODE_SHUTDOWN_FAILED = 2;
// A play test's command failed; the run itself ended in order.
constexpr int EXIT_CODE_PLAY_TEST_FAILED = 1;
constexpr int EXIT_CODE_REFUSED = 255;

// The address to open at exit; empty at start.
extern CSStringA s_strOpenAtExit;

// Runs the game with the whole command line; returns the process exit code. A stop signal (SIGTERM,
// SIGINT) ends start-up or the main loop in order, through shutdown, with EXIT_CODE_OK.
int GameMain(const char* szCommandLine);
// Stores the address to open at exit (a null one is ignored) and ends the main loop.
void QuitAndOpen(const char* szPath);
// Opens the stored address when it is an http(s) address; anything else is reported and left alone.
void OpenStoredPathAtExit();
