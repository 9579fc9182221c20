#pragma once
// What a click of the local player does on an object: the hero's own order for it, or, where the hero
// has none, an action on another player. In a town of the online service another user's living hero
// within the game rules' reach opens that user's menu (ORDER_PLAYER_MENU); in a network game another
// living hero within the rules' reach is invited to trade (ORDER_TRADE_INVITATION) after a question. Both
// open a dialog instead of going out as a command. Main thread only.
class CHero;
class CStoreable;

// The game-rules words that hold how near another hero must be for its user's menu and for a trade
// invitation.
constexpr int GAME_RULES_WORD_USER_MENU_REACH = 37;
constexpr int GAME_RULES_WORD_TRADE_INVITATION_REACH = 38;

// The action of the hero on the object; 0 for none.
int GetHeroActionOnObject(CHero& hero, CStoreable* pObject);
// Opens what a player action opens (the user menu of the hero's online user, the question before a
// trade invitation) and answers true; false for every other action, which goes out as a command.
bool OpenPlayerAction(int nAction, CStoreable* pObject);
