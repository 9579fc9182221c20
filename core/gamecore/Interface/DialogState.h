#pragma once
// State of the dialog system that the session reads.

// Non-zero while an open dialog asks for the game to pause (the menu scene's world update stops).
extern int s_bDialogPausesGame;
