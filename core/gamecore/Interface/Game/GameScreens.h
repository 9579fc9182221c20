#pragma once
// The in-game screens the player's keys reach: the game menu, the hero screen at a tab, the save and load
// dialog, the round map and the command bar with its slot and row keys. The interface keeps the map and
// the command bar in two slots here; both open and close with the screen display. Main thread only.
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"

// Runs a key command of the screens; false for another command and for the release of a press-only one.
// The bar's slot keys run on press and on release.
bool ProcessScreenKeyCommand(int bPressed, int nKeyCommand);

// Opens the map (unless the player's interface locks it or it is open), sliding in with bSlide; or
// closes it: sliding out with bSlide (unless it slides already), else at once.
void SetMapDialog(bool bOpen, bool bSlide);
// The command bar goes in a channel game or under the player's bar lock, the map under the map lock.
void CloseLockedDialogs();
// 205: opens the map when absent; slides an open one out unless it slides already.
void ToggleMapDialog();
CMapDialog* GetMapDialog();

// The command bar beside the screen display (ShowCommandBar) unless the player's interface locks it,
// sliding in with bSlide.
void OpenCommandBar(bool bSlide);
