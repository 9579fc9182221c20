#pragma once
// The numbers by which the in-game screens know one another: the key commands that reach them, and the
// types of the dialogs that a screen looks for on the dialog stack (the hero screen puts the screen
// display and the round map aside; the command bar stands beside the hero screen), and the items of the
// screen display's HUD (the command bar sits below the hero's panels).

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

// Items of the screen display's HUD.
constexpr int HUD_HERO_FRAME = 1184;
constexpr int HUD_HERO_FRAME2 = 1185;
constexpr int HUD_HERO_LOWER = 1188;
constexpr int HUD_HERO_UPPER = 1189;
constexpr int HUD_HERO_MAGIC = 1190;
constexpr int HUD_TARGET_FRAME = 1196;
constexpr int HUD_TARGET_FRAME2 = 1197;
constexpr int HUD_TARGET_LOWER = 1195;
constexpr int HUD_TARGET_UPPER = 1198;
constexpr int HUD_ACTION_FRAME = 1186;
constexpr int HUD_ACTION_FRAME2 = 1187;
constexpr int HUD_ACTION_LOWER = 1199;
constexpr int HUD_ACTION_UPPER = 1191;
// The right column of buttons, from the top.
constexpr int HUD_RIGHT_BUTTONS[] = {1051, 1054, 1052, 1041};
