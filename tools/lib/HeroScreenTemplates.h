#pragma once
// The dialog templates of the hero screen for tests and the demo data: the hero dialog (tab buttons, close
// button and the area items its controls sit at) and the templates of its statistics, parameters and
// skills, equipment, inventory, gold and weight, reputation and quests map controls, with every item id
// those controls look for.
// Statistics rows, skills and equipment cells are laid out in columns of their own.
class CDialogTemplateWriter;

void AddHeroScreenTemplates(CDialogTemplateWriter& writer);
