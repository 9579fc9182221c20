#pragma once
// The dialog templates of the in-game screens outside the hero screen, for tests and the demo data: the
// trade screen (tabs, both offers with their grids and page buttons, the areas of the local hero's item
// controls, the gold row, the status texts and the agree buttons), the move-money and drop-gold
// amount dialogs, the alchemy formula editor, the map and the teleport choice, and the in-game menus of
// network and channel games, each with every item id its screen looks for. The pad forms of the amount
// dialogs and the command bar share the mouse forms' layout.
class CDialogTemplateWriter;

void AddGameScreenTemplates(CDialogTemplateWriter& writer);
