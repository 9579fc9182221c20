#include "tools/lib/HeroPageTemplates.h"

#include "tools/lib/ScreenTemplateWriter.h"

namespace {

// Every page is a column of the hero dialog's right-hand side.
constexpr int PAGE_WIDTH = 340;
constexpr int PAGE_HEIGHT = 600;

void ContainerPage(CScreenWriter& screen)
{
    screen.Begin(15637, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    screen.Text(1510, 0, 0, PAGE_WIDTH, 24);
    screen.Text(1179, 0, 30, PAGE_WIDTH, 500);
    screen.Button(1514, 0, 30, 10, 10);
    screen.Text(1513, 0, 30, 10, 10);
    screen.Button(1512, 0, 540, 40, 36, "<");
    screen.Button(1527, 50, 540, 240, 36, "Take all");
    screen.Button(1511, 300, 540, 40, 36, ">");
    screen.End();
}

// Five ingredient cells in a row, the result cell below them; each count at its cell's foot.
void AlchemyPage(CScreenWriter& screen)
{
    screen.Begin(15641, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    for (int nSlot = 0; nSlot < 6; ++nSlot) {
        const int x = nSlot < 5 ? 68 * nSlot : 142, y = nSlot < 5 ? 0 : 80;
        screen.Button(2260 + nSlot, x, y, 56, 56);
        screen.Text(2270 + nSlot, x + 30, y + 40, 26, 16);
    }
    screen.Button(1504, 0, 150, 160, 36, "Cook");
    screen.Button(1507, 180, 150, 160, 36, "Edit");
    screen.Text(1506, 0, 200, 300, 400);
    screen.Button(1508, 306, 200, 34, 34, "^");
    screen.Button(1509, 306, 566, 34, 34, "v");
    screen.HiddenText(1531, 0, 200, 8, 6);
    screen.End();
}

void QuestsLogPage(CScreenWriter& screen)
{
    screen.Begin(15640, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    screen.Button(1165, 0, 0, PAGE_WIDTH, 24, "Hide solved");
    screen.Text(1188, 0, 30, 300, 570);
    screen.Button(1186, 306, 30, 34, 34, "^");
    screen.Button(1187, 306, 566, 34, 34, "v");
    // The separator's look and size, the folder markers open and closed, the quest markers likewise.
    screen.HiddenText(1189, 0, 30, 300, 2);
    for (int nLook = 1190; nLook <= 1193; ++nLook)
        screen.HiddenText(nLook, 0, 30, 16, 16);
    screen.HiddenText(1532, 0, 30, 8, 6);
    screen.End();
}

// The three magic slots, one row each: the spell card, then its three boosters, each count at its
// cell's foot.
void MagicSlotsPage(CScreenWriter& screen)
{
    screen.Begin(15634, 0, 0, 300, 400);
    for (int nSlot = 0; nSlot < 3; ++nSlot) {
        for (int nColumn = 0; nColumn < 4; ++nColumn) {
            const int nCell = nColumn == 0 ? nSlot : 3 + 3 * nSlot + nColumn - 1;
            const int x = nColumn == 0 ? 0 : 16 + 62 * nColumn, y = 130 * nSlot;
            screen.Button(2820 + nCell, x, y, 56, 56);
            screen.Text(2840 + nCell, x + 30, y + 40, 26, 16);
        }
    }
    screen.End();
}

// The magic book: the school's name, the five school tabs and a page of four by three card places.
void MagicBookPage(CScreenWriter& screen)
{
    screen.Begin(15633, 0, 0, 600, 300);
    screen.Text(1178, 0, 0, 300, 24);
    for (int nSchool = 0; nSchool < 5; ++nSchool)
        screen.Button(2810 + nSchool, 112 * nSchool, 30, 104, 28, "translateMagicSchoolName" + std::to_string(nSchool));
    for (int nPlace = 0; nPlace < 12; ++nPlace) {
        const int x = 62 * (nPlace % 4), y = 70 + 62 * (nPlace / 4);
        screen.Button(2760 + nPlace, x, y, 56, 56);
        screen.Text(2860 + nPlace, x + 30, y + 40, 26, 16);
    }
    screen.End();
}

} // namespace

void AddHeroPageTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "HERO_PAGE");
    ContainerPage(screen);
    AlchemyPage(screen);
    QuestsLogPage(screen);
    MagicSlotsPage(screen);
    MagicBookPage(screen);
}
