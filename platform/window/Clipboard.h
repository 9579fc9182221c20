#pragma once
#include <string>

// The system clipboard as text, and the window system's text input (on-screen keyboards and input
// methods start with it). Backed by the window system once its video part runs; before that (tests, no
// display) the clipboard is one text kept in the process and text input is a flag. Main thread only.

// Replaces the clipboard's contents with UTF-8 text; false when the window system refuses.
bool SetClipboardText(const std::string& strUtf8);
// The clipboard's text in UTF-8; false (and an empty text) when it holds none.
bool GetClipboardText(std::string& strUtf8);
void StartTextInput();
void StopTextInput();
bool IsTextInputActive();
