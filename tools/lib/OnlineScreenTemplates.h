#pragma once
// The dialog templates of the online service's screens, for tests and the demo data: the front end's way
// into a town (the login and its waiting screen, the characters, the towns and the join's waiting
// screen), a lobby game's setup and its session window, the chat (the game's and the online lobby's,
// with its channels and users), a user's menu (invite to trade or to the guild), a user's information,
// the players' and guilds' ladders, a join's progress and the name and password forms, each with every
// item id its screen looks for.
class CDialogTemplateWriter;

void AddOnlineScreenTemplates(CDialogTemplateWriter& writer);
