#pragma once
// The dialog templates of the hero screen's right-hand pages for tests and the demo data: the page of a
// container, body, horse or shop (its title, the grid with its cell and count models, the page buttons
// and take-all), the alchemy page (the pot's six cells with their counts, cook and edit, the formula
// list with its scroll buttons and the pad's frame) and the quest log (the hide-solved switch, the list
// with its scroll buttons, the line looks and the pad's frame). Each page is placed at its own area
// item of the hero dialog.
class CDialogTemplateWriter;
class CScreenWriter;

void AddHeroPageTemplates(CDialogTemplateWriter& writer);
// Twelve card places of 56 pixels, four to a row from (x, y) with the pitch between them, each count at
// its cell's foot: as the magic book and the exchange show a school's cards.
void MagicCardPlaces(CScreenWriter& screen, int nFirstCell, int nFirstCount, int x, int y, int nPitch);
// The five school tabs in a row at height y, each w x h with the pitch between their left edges, named
// by the schools' texts.
void MagicSchoolTabs(CScreenWriter& screen, int nFirstTab, int y, int nPitch, int w, int h);
