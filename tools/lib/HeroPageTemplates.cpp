#include "tools/lib/HeroPageTemplates.h"

#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <string>

namespace {

// Every page is a column of the hero dialog's right-hand side.
constexpr int PAGE_WIDTH = 340;
constexpr int PAGE_HEIGHT = 600;

void ContainerPage(CScreenWriter& screen)
{
    screen.Begin(CONTAINER_TEMPLATE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    screen.Text(CONTAINER_TITLE_ID, 0, 0, PAGE_WIDTH, 24);
    screen.Text(CONTAINER_GRID_AREA_ID, 0, 30, PAGE_WIDTH, 500);
    screen.Button(CONTAINER_CELL_TEMPLATE_ID, 0, 30, 10, 10);
    screen.Text(CONTAINER_COUNT_TEMPLATE_ID, 0, 30, 10, 10);
    screen.Button(CONTAINER_PREVIOUS_PAGE_ID, 0, 540, 40, 36, "<");
    screen.Button(CONTAINER_TAKE_ALL_ID, 50, 540, 240, 36, "Take all");
    screen.Button(CONTAINER_NEXT_PAGE_ID, 300, 540, 40, 36, ">");
    screen.End();
}

// Five ingredient cells in a row, the result cell below them; each count at its cell's foot. The rows are
// named under the ingredients and beside the result, so the pot is told from the backpack.
void AlchemyPage(CScreenWriter& screen)
{
    screen.Begin(ALCHEMY_TEMPLATE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    for (int nSlot = 0; nSlot <= ALCHEMY_RESULT_CELL; ++nSlot) {
        const int x = nSlot < ALCHEMY_RESULT_CELL ? 68 * nSlot : 142, y = nSlot < ALCHEMY_RESULT_CELL ? 0 : 80;
        screen.Button(ALCHEMY_FIRST_CELL_ID + nSlot, x, y, 56, 56);
        screen.Text(ALCHEMY_FIRST_COUNT_ID + nSlot, x + 30, y + 40, 26, 16);
    }
    screen.Label(0, 58, PAGE_WIDTH, 18, "translateHeroAlchemyIngredientsLabel");
    screen.Label(206, 98, 134, 18, "translateHeroAlchemyResultLabel");
    screen.Button(ALCHEMY_COOK_ID, 0, 150, 160, 36, "Cook");
    screen.Button(ALCHEMY_EDIT_ID, 180, 150, 160, 36, "Edit");
    screen.Text(ALCHEMY_LIST_ID, 0, 200, 300, 400);
    screen.Button(ALCHEMY_SCROLL_UP_ID, 306, 200, 34, 34, "^");
    screen.Button(ALCHEMY_SCROLL_DOWN_ID, 306, 566, 34, 34, "v");
    screen.HiddenText(ALCHEMY_PAD_FRAME_ID, 0, 200, 8, 6);
    screen.End();
}

void QuestsLogPage(CScreenWriter& screen)
{
    screen.Begin(QUESTS_LOG_TEMPLATE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT);
    screen.Button(QUESTS_LOG_HIDE_SOLVED_ID, 0, 0, PAGE_WIDTH, 24, "Hide solved");
    screen.Text(QUESTS_LOG_LIST_ID, 0, 30, 300, 570);
    screen.Button(QUESTS_LOG_SCROLL_UP_ID, 306, 30, 34, 34, "^");
    screen.Button(QUESTS_LOG_SCROLL_DOWN_ID, 306, 566, 34, 34, "v");
    // The separator's look and size, the folder markers open and closed, the quest markers likewise.
    screen.HiddenText(QUESTS_LOG_SEPARATOR_LOOK_ID, 0, 30, 300, 2);
    for (int nLook : {QUESTS_LOG_FOLDER_OPEN_LOOK_ID, QUESTS_LOG_FOLDER_CLOSED_LOOK_ID, QUESTS_LOG_QUEST_OPEN_LOOK_ID,
                      QUESTS_LOG_QUEST_CLOSED_LOOK_ID})
        screen.HiddenText(nLook, 0, 30, 16, 16);
    screen.HiddenText(QUESTS_LOG_SELECTION_FRAME_ID, 0, 30, 8, 6);
    screen.End();
}

// The three magic slots, one row each: the spell card, then its three boosters, each count at its
// cell's foot; under each row, which cell takes what.
void MagicSlotsPage(CScreenWriter& screen)
{
    screen.Begin(MAGIC_SLOTS_TEMPLATE, 0, 0, 300, 400);
    for (int nSlot = 0; nSlot < MAGIC_SLOT_COUNT; ++nSlot) {
        const int y = 130 * nSlot;
        for (int nColumn = 0; nColumn <= MAGIC_BOOSTERS_PER_SLOT; ++nColumn) {
            const int nCell = nColumn == 0 ? nSlot : MAGIC_SLOT_COUNT + MAGIC_BOOSTERS_PER_SLOT * nSlot + nColumn - 1;
            const int x = nColumn == 0 ? 0 : 16 + 62 * nColumn;
            screen.Button(MAGIC_SLOT_FIRST_CELL_ID + nCell, x, y, 56, 56);
            screen.Text(MAGIC_SLOT_FIRST_COUNT_ID + nCell, x + 30, y + 40, 26, 16);
        }
        screen.Label(0, y + 58, 70, 18, "translateHeroMagicSpellLabel");
        screen.Label(78, y + 58, 180, 18, "translateHeroMagicBoostersLabel");
    }
    screen.End();
}

// The magic book: the school's name, the five school tabs and a page of four by three card places.
void MagicBookPage(CScreenWriter& screen)
{
    screen.Begin(MAGIC_BOOK_TEMPLATE, 0, 0, 600, 300);
    screen.Text(MAGIC_BOOK_TITLE_ID, 0, 0, 300, 24);
    MagicSchoolTabs(screen, MAGIC_BOOK_FIRST_TAB_ID, 30, 112, 104, 28);
    MagicCardPlaces(screen, MAGIC_BOOK_FIRST_CELL_ID, MAGIC_BOOK_FIRST_COUNT_ID, 0, 70, 62);
    screen.End();
}

} // namespace

void MagicCardPlaces(CScreenWriter& screen, int nFirstCell, int nFirstCount, int x, int y, int nPitch)
{
    for (int nPlace = 0; nPlace < 12; ++nPlace) {
        const int nLeft = x + nPitch * (nPlace % 4), nTop = y + nPitch * (nPlace / 4);
        screen.Button(nFirstCell + nPlace, nLeft, nTop, 56, 56);
        screen.Text(nFirstCount + nPlace, nLeft + 30, nTop + 40, 26, 16);
    }
}

void AddHeroPageTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "HERO_PAGE");
    ContainerPage(screen);
    AlchemyPage(screen);
    QuestsLogPage(screen);
    MagicSlotsPage(screen);
    MagicBookPage(screen);
}

void MagicSchoolTabs(CScreenWriter& screen, int nFirstTab, int y, int nPitch, int w, int h)
{
    for (int nSchool = 0; nSchool < MAGIC_SCHOOL_COUNT; ++nSchool)
        screen.Button(nFirstTab + nSchool, nPitch * nSchool, y, w, h,
                      "translateMagicSchoolName" + std::to_string(nSchool));
}
