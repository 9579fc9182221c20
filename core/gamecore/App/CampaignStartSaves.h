#pragma once
// The saved games the shell offers until the save-game file exists: a game can be saved only at its
// start (turn 0), as its campaign file and the states of its random generators, and loading starts that
// campaign again from those states. Enough for input capture, whose recordings begin from a save made
// at the start of a game. Files live in the user folder as text.

// Host path of a file name in the user folder.
const char* UserFolderPath(const char* szFile, char* szOut, int nSize);
