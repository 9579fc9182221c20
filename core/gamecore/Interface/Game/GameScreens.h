#pragma once
// The in-game screens the player's keys reach: the game menu, the hero screen at a tab, the save and load
// dialog, the round map and the command bar with its slot and row keys. The interface keeps the map and
// the command bar in two slots here; both open and close with the screen display. Main thread only.
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/MapDialog.h"

// Key commands of the screens.
constexpr int KEY_COMMAND_GAME_MENU = 200;
constexpr int KEY_COMMAND_QUESTS = 201;
constexpr int KEY_COMMAND_REPUTATION = 202;
constexpr int KEY_COMMAND_SAVE = 203;
constexpr int KEY_COMMAND_LOAD = 204;
constexpr int KEY_COMMAND_MAP = 205;
constexpr int KEY_COMMAND_SKILLS = 206;
constexpr int KEY_COMMAND_MAGIC = 207;
constexpr int KEY_COMMAND_INVENTORY = 208;
constexpr int KEY_COMMAND_HERO = 209;
constexpr int KEY_COMMAND_BAR_FIRST_SLOT = 210;
constexpr int KEY_COMMAND_BAR_LAST_SLOT = 219;
constexpr int KEY_COMMAND_BAR_FIRST_ROW = 235;
constexpr int KEY_COMMAND_BAR_LAST_ROW = 238;
// The context action: the hero's action on the pointer's target; on the hero screen it closes the screen.
constexpr int KEY_COMMAND_CONTEXT_ACTION = 230;
constexpr int KEY_COMMAND_BAR_NEXT_SLOT = 239;
constexpr int KEY_COMMAND_BAR_PREVIOUS_SLOT = 240;
constexpr int KEY_COMMAND_ATTACK = 257;
constexpr int KEY_COMMAND_BAR_SELECTED_SLOT = 258;
constexpr int KEY_COMMAND_BAR_NEXT_ROW = 259;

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

// The command bar beside the screen display (none when its template cannot be built or the player's
// interface locks it), sliding in with bSlide.
void OpenCommandBar(bool bSlide);
void CloseCommandBar();
CCommandsDialog* GetCommandBar();
