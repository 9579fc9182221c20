#pragma once
// What a click of the local player does on an object: the hero's own order for it, or, where the hero
// has none, an action on another player. In a town of the online service another user's living hero
// within the game rules' reach opens that user's menu (ORDER_PLAYER_MENU) instead of a command.
// Main thread only.
class CHero;
class CStoreable;

// The game-rules word that holds how near another online user's hero must be for its user's menu.
constexpr int GAME_RULES_WORD_USER_MENU_REACH = 37;

// The action of the hero on the object; 0 for none.
int GetHeroActionOnObject(CHero& hero, CStoreable* pObject);
// Opens what a player action opens (the user menu of the hero's online user) and answers true; false
// for every other action, which goes out as a command.
bool OpenPlayerAction(int nAction, CStoreable* pObject);
