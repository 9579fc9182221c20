#pragma once
#include <string>

// What the process entry asks of the desktop before the game starts, and the hand-over of a web
// address to the desktop at exit. This desktop has no parental controls, no remote terminal sessions
// and no media-center shell, so those questions have fixed answers.

// 1 when the current user may run the game (always on this desktop).
int QueryParentalAccess();
// True inside a remote terminal session (never on this desktop).
bool IsRemoteSession();
// True when the program runs on a media-center host that launched it (never on this desktop).
bool IsMediaCenterHost();

// True for an address the exit may hand to the desktop: "http://" or "https://" (any case) followed
// by at least one character, no blanks or control characters, at most 2048 characters.
bool IsOpenableUrl(const char* szUrl);
// Hands an openable address to the desktop's opener ("xdg-open"), started directly without a shell
// and not waited for. False when the address is refused or the opener cannot be started.
bool OpenUrlOnDesktop(const char* szUrl);

// Folder of the running executable (host path, no trailing "/"); empty when unknown.
std::string GetExecutableFolder();
// The first of szFolder and its parents (at most nLevels up) that holds a file named szFileName;
// empty when none does.
std::string FindFolderHolding(const std::string& strFolder, const char* szFileName, int nLevels);
