#include "tools/lib/HeroScreenTemplates.h"

#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroReputationControl.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Hero/HeroSkillsPage.h"
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <string>
#include <utility>

namespace {

// Each template names its own items (the two skills templates share theirs), so every template is
// written with a writer of its own.
constexpr const char* KIND = "HERO";
// The control templates are copied into the hero dialog, never shown themselves.
constexpr const char* CONTROL_STYLE = "WS_POPUP";

void HeroDialog(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(HERO_DIALOG_TEMPLATE, 0, 0, 1024, 768);
    // The tab buttons say their page (the translator looks the captions up); the close button says so.
    const char* const aszTabCaptions[] = {"translateInventoryDialogTabSkills", "translateInventoryDialogTabInventory",
                                          "translateInventoryDialogTabMagic", "translateInventoryDialogTabQuests",
                                          "translateInventoryDialogTabReputation"};
    for (int i = 0; i < HERO_TAB_COUNT; ++i)
        screen.Button(HERO_TAB_BUTTON_IDS[i], 40 + 125 * i, 20, 120, 24, aszTabCaptions[i]);
    screen.Button(HERO_DIALOG_CLOSE_ID, 920, 20, 80, 24, "translateInventoryDialogClose");
    // The right-hand pages: a container, body, horse or shop; the alchemy pot; the quest log.
    for (int nArea : {CONTAINER_AREA_ID, ALCHEMY_AREA_ID, QUESTS_LOG_PLACE_ID})
        screen.Text(nArea, 660, 60, 340, 600);
    // The areas the controls' templates are placed at.
    screen.Text(HERO_STATISTICS_AREA_ID, 40, 60, 300, 300);
    screen.Text(HERO_SKILLS_AREA_ID, 360, 60, 620, 660);
    screen.Text(HERO_EQUIPMENT_AREA_ID, 40, 60, 400, 250);
    screen.Text(HERO_INVENTORY_AREA_ID, 40, 310, 450, 280);
    screen.Text(HERO_REPUTATION_AREA_ID, 40, 60, 600, 600);
    screen.Text(QUESTS_MAP_PLACE_ID, 40, 60, 560, 640);
    screen.Text(HERO_MONEY_AREA_ID, 40, 600, 600, 40);
    screen.Text(MAGIC_SLOTS_AREA_ID, 40, 60, 300, 400);
    screen.Text(MAGIC_BOOK_AREA_ID, 360, 60, 600, 300);
    screen.Text(MAGIC_BOOK_SECOND_AREA_ID, 360, 90, 560, 28); // the book's school tabs
    screen.End();
}

void StatisticsTemplate(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(HERO_STATISTICS_TEMPLATE, 0, 0, 300, 300, CONTROL_STYLE);
    screen.Text(HERO_STATISTICS_FIRST_HEADER_ID, 0, 0, 300, 20);
    screen.Text(HERO_STATISTICS_SECOND_HEADER_ID, 0, 22, 300, 20);
    for (int n = 0; n < 10; ++n) {
        const int nRow = HERO_STATISTICS_FIRST_ROW_ID + n;
        screen.Text(nRow + HERO_STATISTICS_ICON_OFFSET, 0, 50 + 24 * n, 20, 20);
        screen.Text(nRow, 24, 50 + 24 * n, 270, 20);
    }
    screen.End();
}

void SkillsTemplate(CDialogTemplateWriter& writer, int nDialogId)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(nDialogId, 0, 0, 620, 660, CONTROL_STYLE);
    // Each parameter's name beside its value: the rules give the value, the page names what it is.
    for (int p = 0; p < HERO_PARAMETER_COUNT; ++p) {
        screen.Button(HERO_PARAMETER_BUTTON_ID + p, 0, 24 * p, 20, 20);
        screen.Label(24, 24 * p, 110, 20, "translateHeroParameterName" + std::to_string(p));
        screen.Text(HERO_PARAMETER_TEXT_ID + p, 140, 24 * p, 80, 20);
    }
    screen.Text(HERO_PARAMETER_POINTS_ID, 240, 0, 200, 20);
    screen.Text(HERO_SKILL_POINTS_ID, 240, 24, 200, 20);
    for (int s = 0; s < HERO_SKILL_COUNT; ++s) {
        const int x = 150 * (s / 10), y = 120 + 50 * (s % 10);
        screen.Button(HERO_SKILL_BUTTON_ID + s, x, y, 40, 40);
        screen.Text(HERO_SKILL_ICON_ID + s, x + 44, y, 100, 40);
    }
    screen.End();
}

// The worn cells in two rows: the thirteen slots, then the two spare weapons the weapon keys switch to.
// Under the cells the demo's pieces go into, what goes there: the weapon and shield (or helmet) of the
// first two, the quiver of slot 7 and the spare weapons; under them all, what the rows are.
void EquipmentTemplate(CDialogTemplateWriter& writer)
{
    constexpr int ROW_PITCH = 80, CELL_PITCH = 50;
    CScreenWriter screen(writer, KIND);
    screen.Begin(HERO_EQUIPMENT_TEMPLATE, 0, 0, 400, 250, CONTROL_STYLE);
    for (int i = 0; i < HERO_EQUIPMENT_SLOT_CELLS + HERO_EQUIPMENT_SHORTCUTS; ++i)
        screen.Button(HERO_EQUIPMENT_FIRST_CELL_ID + i, CELL_PITCH * (i % 8), ROW_PITCH * (i / 8), 46, 56);
    screen.Label(0, 58, 150, 18, "translateHeroEquipmentHandsLabel");
    screen.Label(7 * CELL_PITCH, 58, 60, 18, "translateHeroEquipmentQuiverLabel");
    // The spare weapons' text goes with their cells where the pad shows none.
    screen.Text(HERO_EQUIPMENT_SHORTCUTS_LABEL_ID, 5 * CELL_PITCH, ROW_PITCH + 58, 150, 18, "translateHeroEquipmentSparesLabel");
    screen.Label(0, 180, 400, 20, "translateHeroEquipmentLabel");
    screen.End();
}

void InventoryTemplate(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    // The backpack under its heading, seven squares of it in view at a time, left of the hero; the arrows
    // beside it scroll it to the squares out of view.
    screen.Begin(HERO_INVENTORY_TEMPLATE, 0, 0, 450, 280, CONTROL_STYLE);
    screen.Label(40, 0, 364, 20, "translateHeroBackpackLabel");
    screen.Text(HERO_INVENTORY_GRID_ID, 40, 20, 364, 260);
    screen.Button(HERO_INVENTORY_CELL_TEMPLATE_ID, 0, 0, 10, 10);
    screen.Text(HERO_INVENTORY_COUNT_MODEL_ID, 0, 0, 10, 10);
    screen.Button(HERO_INVENTORY_SCROLL_BACK_ID, 0, 120, 30, 40, "<");
    screen.Button(HERO_INVENTORY_SCROLL_FORWARD_ID, 410, 120, 30, 40, ">");
    screen.End();
}

void ReputationTemplate(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(HERO_REPUTATION_TEMPLATE, 0, 0, 600, 600, CONTROL_STYLE);
    screen.Text(HERO_REPUTATION_TEXT_ID, 0, 0, 560, 600);
    screen.Button(HERO_REPUTATION_UP_ID, 570, 0, 30, 30, "^");
    screen.Button(HERO_REPUTATION_DOWN_ID, 570, 570, 30, 30, "v");
    screen.End();
}

// The gold and weight strip: the gold's picture and text, the weight and the auto-arrange button.
void MoneyWeightTemplate(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(HERO_MONEY_TEMPLATE, 0, 0, 600, 40, CONTROL_STYLE);
    screen.Text(HERO_GOLD_AREA_ID, 0, 0, 40, 40);
    screen.Text(HERO_GOLD_TEXT_ID, 46, 10, 150, 20);
    screen.Text(HERO_WEIGHT_TEXT_ID, 210, 10, 250, 20);
    screen.Button(HERO_AUTO_ARRANGE_ID, 470, 5, 130, 30, "translateInventoryButtonAutoArrange");
    screen.End();
}

// The quests map: the map with the layer row and the three switches of its marks below.
void QuestsMapTemplate(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, KIND);
    screen.Begin(QUESTS_MAP_TEMPLATE, 0, 0, 560, 640, CONTROL_STYLE);
    screen.Text(QUESTS_MAP_AREA_ID, 0, 0, 560, 560);
    screen.Button(QUESTS_MAP_LAYER_UP_ID, 0, 570, 36, 30, "^");
    screen.Text(QUESTS_MAP_LAYER_TEXT_ID, 46, 575, 200, 20);
    screen.Button(QUESTS_MAP_LAYER_DOWN_ID, 256, 570, 36, 30, "v");
    const std::pair<int, const char*> arrSwitches[] = {
        {QUESTS_MAP_SWITCH_LOCATIONS_ID, "translateQuestsMapSwitchLocations"},
        {QUESTS_MAP_SWITCH_QUESTS_ID, "translateQuestsMapSwitchQuests"},
        {QUESTS_MAP_SWITCH_TELEPORTS_ID, "translateQuestsMapSwitchTeleports"}};
    int x = 310;
    for (const auto& [nId, szCaption] : arrSwitches) {
        screen.Button(nId, x, 570, 80, 30, szCaption);
        x += 84;
    }
    screen.End();
}

} // namespace

void AddHeroScreenTemplates(CDialogTemplateWriter& writer)
{
    HeroDialog(writer);
    StatisticsTemplate(writer);
    SkillsTemplate(writer, HERO_SKILLS_TEMPLATE);
    SkillsTemplate(writer, HERO_SKILLS_PAD_TEMPLATE);
    EquipmentTemplate(writer);
    InventoryTemplate(writer);
    ReputationTemplate(writer);
    QuestsMapTemplate(writer);
    MoneyWeightTemplate(writer);
}
