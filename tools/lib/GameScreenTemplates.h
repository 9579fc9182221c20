#pragma once
// The dialog templates of the screens outside the hero screen that a game opens, for tests and the demo
// data: the trade screen (tabs, both offers with their grids and page buttons, the areas of the local
// hero's item controls, the gold row, the status texts and the agree buttons), the move-money and
// drop-gold amount dialogs, the invitation question, the alchemy formula editor, the online characters'
// exchange, the map, the teleport choice, the command bar and the in-game menus of network and channel
// games, each with every item id its screen looks for. The pad forms of the amount dialogs, the
// invitation, the command bar and the menus share the mouse forms' layout.
class CDialogTemplateWriter;

void AddGameScreenTemplates(CDialogTemplateWriter& writer);
