#pragma once
// The in-game interface's side of the console: where console messages and echo lines go, and who takes
// a line that names no console command. Start-up installs both on the program's console
// (CConsole::SetOutputHook, CConsole::SetUnknownCommandHook) before it runs the start-up scripts.

// Adds a zero-terminated wide text to the console window when that window exists; otherwise nothing.
void ShowConsoleText(const char16_t* szText);
// Offered a line that names no console command: non-zero when the interface handled it. Lines that
// name an object of the game's parameter data will place that object; until that data exists no line
// is handled, and a null line never is.
int HandleUnknownConsoleCommand(const char* szLine);
