#pragma once
// The numbers by which the in-game screens know one another: the key commands that reach them, and the
// types of the dialogs that a screen looks for on the dialog stack (the hero screen puts the screen
// display and the round map aside; the command bar stands beside the hero screen).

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

// Dialog types.
constexpr int DIALOG_TYPE_SCREEN_DISPLAY = 101;
constexpr int MAP_DIALOG_TYPE = 102;
constexpr int HERO_DIALOG_TYPE = 200;
