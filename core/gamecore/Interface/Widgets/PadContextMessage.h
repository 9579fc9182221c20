#pragma once
// The game pad's context help line: the screens hand it the translate keys of what the pad buttons do
// there, and the program-wide information switch (toggled by the pad's Back button on the screens that
// offer it) decides whether those keys show or only a note that Back shows them. Main thread only.

// The pad information switch: while set, the screens' keys show, followed by how to hide them.
extern int g_bPadInfoSwitch;

// Inverts the switch and lets the active dialog show its line again (the pad's Back button).
void TogglePadInfoSwitch();

// The most keys the line shows.
constexpr int PAD_CONTEXT_MAX_KEYS = 16;

// Shows the keys on the hint panel; true when the panel shows a text. Without bInfoEnabled the keys
// show as given. With it: while the switch is set the first PAD_CONTEXT_MAX_KEYS keys show, with the
// key that hides them when there is room; while it is clear only the key that shows them does, in its
// highlighted form the first time (*pFirstTime is then cleared; pFirstTime may be null).
bool ShowPadContextMessage(const char* const* pKeys, int nCount, int bInfoEnabled, int* pFirstTime);
