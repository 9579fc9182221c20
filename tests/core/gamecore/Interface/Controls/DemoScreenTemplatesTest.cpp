// The demo data's dialog templates, written by the demo-data tools in a temporary folder and read back as
// the game reads them: every screen the game opens (in game, online, the front end, the hero screen's
// control templates and the options pages) has its template, with each item id its screen looks for, once.
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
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
#include "gamecore/Interface/Widgets/MagicCards.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"
#include "gamecore/Interface/Inventory/SharedInventoryControls.h"
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"
#include "gamecore/Interface/Menu/CheckUpdatesDialogs.h"
#include "gamecore/Interface/Menu/ChooseCampaignDialog.h"
#include "gamecore/Interface/Menu/CustomizeCharacterDialog.h"
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Interface/Menu/SaveLoadDialog.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/NetworkHostListDialog.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Online/SelectCharacterDialog.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/Interface/Online/ZNStatsDialogs.h"
#include "gamecore/Interface/Online/ZNUserInfoDialog.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Interface/Quests/SelectActiveTeleportDialog.h"
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"
#include "tools/lib/DemoInterface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// These have the values of the standard Windows IDOK and IDCANCEL, 1 and 2. The gold dialogs and
// the two options dialogs list them next to ids from their own headers, while the invitation uses
// IDYES and IDNO.
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;

// One row of the table that the in-game screen test walks. The name serves only as the trace text
// of a failure, the template number is what gets looked up, and the item list holds the ids that
// must each occur exactly once in that template. An empty list is allowed and means that only the
// template's existence is checked.
struct SScreenCase {
    const char* szScreen;
    int nTemplate;
    // The order has no effect on the result, because each id is counted on its own. An id listed
    // twice is merely checked twice; it does not ask for two items in the template.
    std::vector<int> arrItems;
};

// The items of both trade offers.
std::vector<int> OfferItems()
{
    // Each side can give up to nine ids, so the result holds at most eighteen, own side first and
    // then the partner's.
    std::vector<int> arrItems;
    for (int nSide : {TRADE_SIDE_OWN, TRADE_SIDE_PARTNER}) {
        // The ids come from the same function the trade code declares, not from a copy kept here,
        // so a renumbered offer changes the expectation with it.
        const STradeOfferIds& ids = TradeOfferIds(nSide);
        // An offer may lack some of these items, in which case its id is zero or negative. Such
        // ids are left out, since looking for them would demand a template item that the side does
        // not have.
        for (int nId : {ids.nArea, ids.nCellModel, ids.nCountModel, ids.nGrid, ids.nTitle, ids.nPrevious, ids.nNext,
                        ids.nTakeAll, ids.nTotal})
            if (nId > 0)
                arrItems.push_back(nId);
    }
    return arrItems;
}

// Expected items of the trade dialog, which holds both offers in its one template: fifteen fixed
// ids here, followed by whatever OfferItems finds for the two sides. The hero area ids are the
// same constants that the hero screen's case uses.
std::vector<int> TradeItems()
{
    std::vector<int> arrItems = {TRADE_ITEMS_TAB_BUTTON_ID, TRADE_MAGIC_TAB_BUTTON_ID, TRADE_AGREE_ID, TRADE_DISAGREE_ID,
                                 TRADE_CLOSE_ID, TRADE_OWN_STATUS_ID, TRADE_PARTNER_STATUS_ID, TRADE_DEAL_MADE_ID,
                                 HERO_EQUIPMENT_AREA_ID, HERO_STATISTICS_AREA_ID, HERO_INVENTORY_AREA_ID,
                                 HERO_GOLD_AREA_ID, TRADE_GOLD_TEXT_ID, TRADE_GOLD_DRAG_ID, HERO_AUTO_ARRANGE_ID};
    // The offers are appended, not written out, so that the rule about skipping absent ids stays
    // in OfferItems alone.
    for (int nId : OfferItems())
        arrItems.push_back(nId);
    return arrItems;
}

// The view buttons, both characters' columns and the anchors of the controls' own templates.
std::vector<int> ExchangeItems()
{
    // Eleven ids that do not come from a per-side table; the loop below adds three anchors for
    // each side, which makes seventeen in all.
    std::vector<int> arrItems = {ID_EXCHANGE_INVENTORY_VIEW, ID_EXCHANGE_MAGIC_VIEW, ID_EXCHANGE_CLOSE,
                                 ID_EXCHANGE_LEFT_PREVIOUS, ID_EXCHANGE_LEFT_NEXT, ID_EXCHANGE_LEFT_NAME,
                                 ID_EXCHANGE_RIGHT_PREVIOUS, ID_EXCHANGE_RIGHT_NEXT, ID_EXCHANGE_RIGHT_NAME,
                                 SHARED_SCHOOLS_ANCHOR, CONTAINER_AREA_ID};
    // Index 0 is the left side and 1 the right one, the same order in which the table of cases
    // passes the sides to the grid and card lists.
    for (int nSide = 0; nSide < 2; ++nSide) {
        // Only the anchors belong to the exchange dialog itself. What is inside the anchored
        // controls sits in separate templates, which have cases of their own, so those ids must
        // not be added here.
        for (int nId : {SHARED_INVENTORY_SIDES[nSide].nAnchor, SHARED_WEIGHT_ANCHORS[nSide], SHARED_MAGIC_ANCHORS[nSide]})
            arrItems.push_back(nId);
    }
    return arrItems;
}

// A side's inventory grid, its models and its buttons.
std::vector<int> ExchangeGridItems(int nSide)
{
    // The side indexes a table directly and has no range check, so it has to be 0 or 1. The side's
    // anchor is left out of the result because it is expected in the exchange dialog's template,
    // not in this one.
    const SSharedInventorySideIds& ids = SHARED_INVENTORY_SIDES[nSide];
    return {ids.nGridArea, ids.nCellModel, ids.nCountModel, ids.nBack, ids.nForward};
}

// A side's twelve card places with their counts.
std::vector<int> ExchangeCardItems(int nSide)
{
    // The result has 24 ids: a card and a count for each of the twelve places.
    std::vector<int> arrItems;
    for (int nPlace = 0; nPlace < 12; ++nPlace) {
        // Ids run on from the side's first one, so place 0 is the first cell itself and place 11
        // is the first cell plus 11. The template has to number its cells without gaps, and the
        // counts likewise from their own base. If the two bases were less than twelve apart, one
        // id would stand for both a card and a count, and a single item would satisfy both checks.
        arrItems.push_back(SHARED_MAGIC_FIRST_CELLS[nSide] + nPlace);
        arrItems.push_back(SHARED_MAGIC_FIRST_COUNTS[nSide] + nPlace);
    }
    return arrItems;
}

// The name of the school and one tab for each school the exchange offers. The number of tabs is
// the exchange's own constant and the tab ids start from a different base than in the magic book,
// so this list and MagicBookItems have to be kept apart.
std::vector<int> ExchangeSchoolItems()
{
    std::vector<int> arrItems = {ID_EXCHANGE_SCHOOL_NAME};
    for (int nSchool = 0; nSchool < EXCHANGE_SCHOOL_COUNT; ++nSchool)
        arrItems.push_back(MAGIC_SCHOOL_FIRST_TAB_ID + nSchool);
    return arrItems;
}

// Used for two templates, the name and password form and the guild name form. Both therefore need
// all seven items, the password field and its caption included; an id added here is demanded of
// both.
std::vector<int> NameFormItems()
{
    return {ID_ZN_FORM_TITLE, ID_ZN_FORM_NAME_CAPTION, ID_ZN_FORM_PASSWORD_CAPTION, ID_ZN_FORM_NAME, ID_ZN_FORM_PASSWORD,
            ID_ZN_FORM_OK, ID_ZN_FORM_CANCEL};
}

// The template for logging in holds the controls for a new account and for an existing one
// together, so all of them are expected at once. The waiting page is a different template and is
// asked only for its back button.
std::vector<int> LoginItems()
{
    return {ID_ZN_NEW_ACCOUNT, ID_ZN_EXISTING_ACCOUNT, ID_ZN_LOGIN_NAME, ID_ZN_PASSWORD, ID_ZN_PASSWORD_AGAIN,
            ID_ZN_PERSONAL_TEXT1, ID_ZN_PERSONAL_TEXT2, ID_ZN_AGE, ID_ZN_GENDER, ID_ZN_LONG_PERSONAL_TEXT,
            ID_ZN_LOGIN_NAME_CAPTION, ID_ZN_PASSWORD_CAPTION, ID_ZN_PASSWORD_AGAIN_CAPTION, ID_ZN_PERSONAL_TEXT1_CAPTION,
            ID_ZN_PERSONAL_TEXT2_CAPTION, ID_ZN_AGE_CAPTION, ID_ZN_GENDER_CAPTION, ID_ZN_LOGIN, ID_ZN_BACK};
}

// Creating a game and joining one share this template, which is why there are two password fields
// with different ids. Both fields are looked up again by the password test below.
std::vector<int> GameSetupItems()
{
    return {ID_ZN_MISSIONS, ID_ZN_NEW_GAME_NAME, ID_ZN_NEW_GAME_PASSWORD, ID_ZN_NEW_GAME_DYNAMIC, ID_ZN_NEW_GAME_GUILD,
            ID_ZN_START_TOWNS_LABEL, ID_ZN_START_TOWNS, ID_ZN_CREATE_GAME, ID_ZN_GAMES, ID_ZN_GAME_INFO,
            ID_ZN_JOIN_PASSWORD, ID_ZN_JOIN_GAME, ID_ZN_SETUP_CLOSE};
}

// The information, the header, a line and a latency for each of the eight slots, start, leave, countdown.
std::vector<int> NetworkGameItems()
{
    // Five single items; the loop adds sixteen more, so the list ends with 21 ids.
    std::vector<int> arrItems = {ID_SESSION_INFO, ID_SESSION_PLAYERS_HEADER, ID_SESSION_START_INFO,
                                 ID_SESSION_BACK_INFO, ID_SESSION_COUNTDOWN};
    // The eight slots take consecutive ids from each base, from the first plus 0 to the first plus
    // 7. A template with fewer lines fails on each slot that it leaves out.
    for (int i = 0; i < 8; ++i) {
        arrItems.push_back(ID_SESSION_PLAYER_FIRST + i);
        arrItems.push_back(ID_SESSION_LATENCY_FIRST + i);
    }
    return arrItems;
}

// A dialog that saves has the title and Save, one that loads has Load instead.
std::vector<int> SaveItems()
{
    // Expected of the in-game save template and of its pad variant.
    return {ID_SAVE_LIST, ID_SAVE_PREVIEW_FRAME, ID_SAVE_TITLE_EDIT, ID_SAVE_BUTTON, ID_DELETE_SAVE_BUTTON, ID_SAVE_LOAD_CANCEL};
}
// Serves the in-game load dialogs and also the front end's save and load pages, each with a pad
// variant. The check only asks that the listed items are there: a template that had a Save button
// as well would still pass.
std::vector<int> LoadItems()
{
    return {ID_SAVE_LIST, ID_SAVE_PREVIEW_FRAME, ID_LOAD_BUTTON, ID_DELETE_SAVE_BUTTON, ID_SAVE_LOAD_CANCEL};
}
// The three menu lists below differ in what stands before Options and End game, which all of them
// share. Each list is applied to a mouse template and a pad template, so the two variants must
// offer the same entries.
std::vector<int> SingleMenuItems() { return {GAME_MENU_SAVE, GAME_MENU_LOAD, GAME_MENU_OPTIONS, GAME_MENU_END_GAME}; }
// A network game's menu is expected to have the players' entry where the single-player one has
// Save and Load.
std::vector<int> NetworkMenuItems() { return {GAME_MENU_NETWORK_PLAYERS, GAME_MENU_OPTIONS, GAME_MENU_END_GAME}; }
// The channel's menu replaces those entries with the channel game and the two ladders of players
// and guilds.
std::vector<int> ChannelMenuItems()
{
    return {GAME_MENU_CHANNEL_GAME, GAME_MENU_PLAYERS_STATS, GAME_MENU_GUILDS_STATS, GAME_MENU_OPTIONS, GAME_MENU_END_GAME};
}

// The pot's cells with their counts, the buttons, the formula list and the pad's frame.
std::vector<int> AlchemyPageItems()
{
    std::vector<int> arrItems = {ALCHEMY_COOK_ID, ALCHEMY_LIST_ID, ALCHEMY_EDIT_ID, ALCHEMY_SCROLL_UP_ID,
                                 ALCHEMY_SCROLL_DOWN_ID, ALCHEMY_PAD_FRAME_ID};
    // The loop includes its upper bound, because ALCHEMY_RESULT_CELL is the index of the last
    // cell, not a number of cells. With a result cell of index n there are n + 1 cells, and so 2(n
    // + 1) ids on top of the six above; stopping one earlier would leave the result's cell and
    // count unchecked.
    for (int nSlot = 0; nSlot <= ALCHEMY_RESULT_CELL; ++nSlot) {
        arrItems.push_back(ALCHEMY_FIRST_CELL_ID + nSlot);
        arrItems.push_back(ALCHEMY_FIRST_COUNT_ID + nSlot);
    }
    return arrItems;
}

// Every slot of the bar with its frame, and the marks of the custom rows.
std::vector<int> CommandBarItems()
{
    std::vector<int> arrItems;
    // The number of slots comes from the class that manages the command rows, so a bar with more
    // slots makes this test ask for them in the template at once.
    for (int nSlot = 0; nSlot < CCustomCommandRows::SLOT_COUNT; ++nSlot) {
        arrItems.push_back(COMMAND_BAR_FIRST_SLOT_ID + nSlot);
        arrItems.push_back(COMMAND_BAR_FIRST_FRAME_ID + nSlot);
    }
    // There is one mark fewer than there are rows, so with three rows, for example, marks 0 and 1
    // are expected. Looping to the full row count would ask for an id that the bar's numbering
    // does not include.
    for (int nRow = 0; nRow < CCustomCommandRows::ROW_COUNT - 1; ++nRow)
        arrItems.push_back(COMMAND_BAR_FIRST_ROW_MARK_ID + nRow);
    return arrItems;
}

// The pad's ring of eight slots round the selection's slot, each with its frame, and the ring's mark.
std::vector<int> PadCommandBarItems()
{
    std::vector<int> arrItems = {COMMAND_BAR_RING_MARK_ID};
    // Nine is the ring's eight slots and the one in the middle. They use the same first ids as the
    // ordinary bar, which causes no clash because ids need to be unique only within one template.
    // With the mark, the list has 19 ids.
    for (int nSlot = 0; nSlot < 9; ++nSlot) {
        arrItems.push_back(COMMAND_BAR_FIRST_SLOT_ID + nSlot);
        arrItems.push_back(COMMAND_BAR_FIRST_FRAME_ID + nSlot);
    }
    return arrItems;
}

// Shared by the full level loading screen and the small one in the corner, so the two templates
// must carry the same four ids even though they are laid out separately.
std::vector<int> LoadProgressItems()
{
    return {ID_LOAD_PROGRESS_TEXT, ID_LOAD_PROGRESS_BAR, ID_LOAD_PROGRESS_COMPANION, ID_LOAD_PROGRESS_EFFECT};
}

// Every row of choices of a character's creation, with its previous and next buttons (a character kept on
// the service has no difficulty).
std::vector<int> NetworkCharacterItems()
{
    // Only the first slider and its label are expected here, while a campaign's customisation asks
    // for four of each. The description texts are the other way round: they are in this list and
    // not in CustomizeItems.
    std::vector<int> arrItems = {ID_CUSTOMIZE_ACCEPT, ID_MENU_BACK, ID_CUSTOMIZE_PREVIEW, ID_CUSTOMIZE_PREVIEW_BELOW,
                                 ID_CUSTOMIZE_DESCRIPTION, ID_CUSTOMIZE_DESCRIPTION_COMPANION, ID_CUSTOMIZE_FIRST_SLIDER,
                                 ID_CUSTOMIZE_FIRST_SLIDER_LABEL};
    // The end of the range is exclusive, so the difficulty row is left out together with anything
    // numbered after it. The loop relies on the order of the row constants; a new row placed
    // before the difficulty is picked up by itself, one placed after it is not.
    for (int nRow = ROW_RACE; nRow < ROW_DIFFICULTY; ++nRow)
        for (int nId : {CUSTOMIZE_ROW_IDS[nRow].nValue, CUSTOMIZE_ROW_IDS[nRow].nPrevious, CUSTOMIZE_ROW_IDS[nRow].nNext})
            arrItems.push_back(nId);
    return arrItems;
}

// A campaign's customisation: every row but the race's, the preview, the looks' sliders with their
// labels, accept and back.
std::vector<int> CustomizeItems()
{
    std::vector<int> arrItems = {ID_CUSTOMIZE_ACCEPT, ID_MENU_BACK, ID_CUSTOMIZE_PREVIEW, ID_CUSTOMIZE_PREVIEW_BELOW};
    // Starting at the template row passes over the race, and running to CUSTOMIZE_ROWS takes in
    // the difficulty that NetworkCharacterItems stops short of. Each row contributes three ids:
    // the value and its previous and next buttons.
    for (int nRow = ROW_TEMPLATE; nRow < CUSTOMIZE_ROWS; ++nRow)
        for (int nId : {CUSTOMIZE_ROW_IDS[nRow].nValue, CUSTOMIZE_ROW_IDS[nRow].nPrevious, CUSTOMIZE_ROW_IDS[nRow].nNext})
            arrItems.push_back(nId);
    // Slider n and its label are found at the same offset n, 0 to 3, from their two first ids, so
    // both groups must be numbered in the same order in the template.
    for (int nSlider = 0; nSlider < 4; ++nSlider) {
        arrItems.push_back(ID_CUSTOMIZE_FIRST_SLIDER + nSlider);
        arrItems.push_back(ID_CUSTOMIZE_FIRST_SLIDER_LABEL + nSlider);
    }
    return arrItems;
}

// Applies to the plain main screen and to the one for a user folder. The pad's main screen has its
// own list in the table, with the pad help and without the exit button, the player's name and the
// local network.
std::vector<int> MainScreenItems()
{
    return {ID_MAIN_NEW_GAME,      ID_MAIN_LOAD,   ID_MAIN_NETWORK,     ID_MAIN_OPTIONS,
            ID_MAIN_CHANGE_PLAYER, ID_EXIT_BUTTON, ID_MAIN_PLAYER_NAME, ID_MAIN_LOCAL_NETWORK};
}

// The parameters' buttons and texts, the two points texts and every skill's button and level icon.
std::vector<int> SkillsItems()
{
    // The total is two plus two for each parameter and two for each skill. The ordinary and the
    // pad template are both held to this same list.
    std::vector<int> arrItems = {HERO_PARAMETER_POINTS_ID, HERO_SKILL_POINTS_ID};
    for (int nParameter = 0; nParameter < HERO_PARAMETER_COUNT; ++nParameter) {
        arrItems.push_back(HERO_PARAMETER_BUTTON_ID + nParameter);
        arrItems.push_back(HERO_PARAMETER_TEXT_ID + nParameter);
    }
    // A skill's number is the offset for both its button and its icon, so the template must keep
    // the two sequences in step and have no gap for any skill below HERO_SKILL_COUNT.
    for (int nSkill = 0; nSkill < HERO_SKILL_COUNT; ++nSkill) {
        arrItems.push_back(HERO_SKILL_BUTTON_ID + nSkill);
        arrItems.push_back(HERO_SKILL_ICON_ID + nSkill);
    }
    return arrItems;
}

// Every spell card and booster cell with its count.
std::vector<int> MagicSlotsItems()
{
    std::vector<int> arrItems;
    // Cards and boosters are numbered in one run of cells, hence a single loop covers both kinds
    // and each cell has its count at the same offset.
    for (int nCell = 0; nCell < MAGIC_SLOT_CELL_COUNT; ++nCell) {
        arrItems.push_back(MAGIC_SLOT_FIRST_CELL_ID + nCell);
        arrItems.push_back(MAGIC_SLOT_FIRST_COUNT_ID + nCell);
    }
    return arrItems;
}

// The school's name, its tabs, and the page's card places with their counts.
std::vector<int> MagicBookItems()
{
    std::vector<int> arrItems = {MAGIC_BOOK_TITLE_ID};
    // All the schools have a tab here, but there is only one set of card places below, because the
    // page shows one school at a time and its places are reused.
    for (int nSchool = 0; nSchool < MAGIC_SCHOOL_COUNT; ++nSchool)
        arrItems.push_back(MAGIC_BOOK_FIRST_TAB_ID + nSchool);
    for (int nPlace = 0; nPlace < 12; ++nPlace) {
        arrItems.push_back(MAGIC_BOOK_FIRST_CELL_ID + nPlace);
        arrItems.push_back(MAGIC_BOOK_FIRST_COUNT_ID + nPlace);
    }
    return arrItems;
}

// The table behind the in-game screen test: to cover a new screen, add a row with its name,
// template number and item ids. A template may appear in more than one row, as the screen display
// does, once for its existence alone and once for its HUD items; the rows are checked
// independently.
const std::vector<SScreenCase>& ScreenCases()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The helpers that read id tables of other modules thus run when a test asks for
    // the cases and not during start-up.
    static const std::vector<SScreenCase> s_cases = {
        {"screen display", SCREEN_DISPLAY_TEMPLATE, {}},
        {"hero screen", HERO_DIALOG_TEMPLATE,
         {HERO_DIALOG_CLOSE_ID, HERO_EQUIPMENT_AREA_ID, HERO_STATISTICS_AREA_ID, HERO_INVENTORY_AREA_ID,
          CONTAINER_AREA_ID, ALCHEMY_AREA_ID, QUESTS_LOG_PLACE_ID}},
        {"container page", CONTAINER_TEMPLATE,
         {CONTAINER_TITLE_ID, CONTAINER_GRID_AREA_ID, CONTAINER_CELL_TEMPLATE_ID, CONTAINER_COUNT_TEMPLATE_ID,
          CONTAINER_PREVIOUS_PAGE_ID, CONTAINER_NEXT_PAGE_ID, CONTAINER_TAKE_ALL_ID}},
        {"alchemy page", ALCHEMY_TEMPLATE, AlchemyPageItems()},
        {"quest log", QUESTS_LOG_TEMPLATE,
         {QUESTS_LOG_LIST_ID, QUESTS_LOG_HIDE_SOLVED_ID, QUESTS_LOG_SCROLL_UP_ID, QUESTS_LOG_SCROLL_DOWN_ID,
          QUESTS_LOG_SEPARATOR_LOOK_ID, QUESTS_LOG_FOLDER_OPEN_LOOK_ID, QUESTS_LOG_FOLDER_CLOSED_LOOK_ID,
          QUESTS_LOG_QUEST_OPEN_LOOK_ID, QUESTS_LOG_QUEST_CLOSED_LOOK_ID, QUESTS_LOG_SELECTION_FRAME_ID}},
        {"hero statistics", HERO_STATISTICS_TEMPLATE, {HERO_STATISTICS_FIRST_HEADER_ID, HERO_STATISTICS_SECOND_HEADER_ID}},
        {"hero equipment", HERO_EQUIPMENT_TEMPLATE, {HERO_EQUIPMENT_FIRST_CELL_ID}},
        {"hero inventory", HERO_INVENTORY_TEMPLATE,
         {HERO_INVENTORY_GRID_ID, HERO_INVENTORY_CELL_TEMPLATE_ID, HERO_INVENTORY_COUNT_MODEL_ID,
          HERO_INVENTORY_SCROLL_BACK_ID, HERO_INVENTORY_SCROLL_FORWARD_ID}},
        {"hero skills", HERO_SKILLS_TEMPLATE, SkillsItems()},
        {"hero skills (pad)", HERO_SKILLS_PAD_TEMPLATE, SkillsItems()},
        {"hero reputation", HERO_REPUTATION_TEMPLATE, {HERO_REPUTATION_TEXT_ID, HERO_REPUTATION_UP_ID, HERO_REPUTATION_DOWN_ID}},
        {"hero gold and weight", HERO_MONEY_TEMPLATE,
         {HERO_GOLD_AREA_ID, HERO_GOLD_TEXT_ID, HERO_WEIGHT_TEXT_ID, HERO_AUTO_ARRANGE_ID}},
        {"quests map", QUESTS_MAP_TEMPLATE,
         {QUESTS_MAP_AREA_ID, QUESTS_MAP_LAYER_TEXT_ID, QUESTS_MAP_LAYER_UP_ID, QUESTS_MAP_LAYER_DOWN_ID,
          QUESTS_MAP_SWITCH_LOCATIONS_ID, QUESTS_MAP_SWITCH_QUESTS_ID, QUESTS_MAP_SWITCH_TELEPORTS_ID}},
        {"magic slots", MAGIC_SLOTS_TEMPLATE, MagicSlotsItems()},
        {"magic book", MAGIC_BOOK_TEMPLATE, MagicBookItems()},
        {"trade", TRADE_DIALOG_TEMPLATE, TradeItems()},
        {"move money", MOVE_MONEY_TEMPLATE, {MOVE_MONEY_SLIDER_ID, MOVE_MONEY_TEXT_ID, ID_OK, ID_CANCEL}},
        {"move money (pad)", MOVE_MONEY_PAD_TEMPLATE, {MOVE_MONEY_SLIDER_ID, MOVE_MONEY_TEXT_ID, ID_OK, ID_CANCEL}},
        {"drop gold", DROP_GOLD_TEMPLATE, {DROP_GOLD_SLIDER_ID, DROP_GOLD_TEXT_ID, ID_OK, ID_CANCEL}},
        {"drop gold (pad)", DROP_GOLD_PAD_TEMPLATE, {DROP_GOLD_SLIDER_ID, DROP_GOLD_TEXT_ID, ID_OK, ID_CANCEL}},
        {"invitation", INVITE_TEMPLATE, {ID_INVITE_QUESTION, IDYES, IDNO}},
        {"invitation (pad)", INVITE_PAD_TEMPLATE, {ID_INVITE_QUESTION, IDYES, IDNO}},
        {"chat", CHAT_TEMPLATE, {ID_CHAT_LINES, ID_CHAT_TARGET_LABEL, ID_CHAT_TARGET_WIDEST, ID_CHAT_EDIT}},
        {"lobby chat", ZN_CHAT_TEMPLATE,
         {ID_CHAT_LINES, ID_CHAT_TARGET_LABEL, ID_CHAT_TARGET_WIDEST, ID_CHAT_EDIT, ID_ZN_CHAT_CHANNELS, ID_ZN_CHAT_USERS,
          ID_ZN_CREATE_CHAT_CHANNEL}},
        {"user menu", ZN_USER_MENU_TEMPLATE,
         {ID_ZN_USER_MENU_LABEL, ID_ZN_INVITE_TO_GUILD, ID_ZN_INVITE_TO_TRADE, ID_ZN_USER_MENU_CLOSE}},
        {"user information", ZN_USER_INFO_TEMPLATE,
         {ID_ZN_USER_GUILD, ID_ZN_USER_STATUS, ID_ZN_USER_DATE, ID_ZN_USER_STAT1, ID_ZN_USER_STAT2, ID_ZN_USER_STAT3,
          ID_ZN_USER_CLOSE, ID_ZN_USER_SEND, ID_ZN_USER_CLOSE_READ_ONLY}},
        {"players' ladder", ZN_PLAYERS_STATS_TEMPLATE, {ID_ZN_LADDER_HEADER, ID_ZN_LADDER_TEXT, ID_ZN_LADDER_CLOSE}},
        {"guilds' ladder", ZN_GUILDS_STATS_TEMPLATE,
         {ID_ZN_LADDER_HEADER, ID_ZN_LADDER_TEXT, ID_ZN_LADDER_CLOSE, ID_ZN_GUILD_INFO, ID_ZN_GUILD_BUTTON}},
        {"join request sent", JOIN_SENDING_TEMPLATE, {ID_JOIN_STATUS, ID_JOIN_PROGRESS}},
        {"joining client", JOIN_CLIENT_TEMPLATE, {ID_JOIN_STATUS, ID_JOIN_PROGRESS, ID_JOIN_CANCEL_CLIENT}},
        {"name and password", ZN_NAME_PASSWD_TEMPLATE, NameFormItems()},
        {"online login", ZN_DIALOG_LOGIN, LoginItems()},
        {"online login waiting", ZN_DIALOG_CONNECTING, {ID_ZN_BACK}},
        {"online characters", ZN_DIALOG_SELECT_CHARACTER,
         {ID_ZN_CHARACTER_LIST, ID_ZN_PLAY_CHARACTER, ID_ZN_DELETE_CHARACTER, ID_ZN_EXCHANGE_ITEMS, ID_ZN_CREATE_KIND96,
          ID_ZN_CREATE_KIND64, ID_ZN_CREATE_RPG, ID_ZN_BACK}},
        {"online towns", ZN_DIALOG_SELECT_TOWN, {ID_ZN_TOWN_MAP, ID_ZN_CHANNEL_LIST, ID_ZN_JOIN_CHANNEL, ID_ZN_BACK}},
        {"town join waiting", ZN_DIALOG_JOINING_CHANNEL, {ID_ZN_BACK}},
        {"online game setup", ZN_GAME_SETUP_TEMPLATE, GameSetupItems()},
        {"network game", NETWORK_GAME_TEMPLATE, NetworkGameItems()},
        {"guild name", ZN_GUILD_NAME_TEMPLATE, NameFormItems()},
        {"alchemy formula", ALCHEMY_EDITOR_TEMPLATE,
         {ALCHEMY_EDITOR_NAME_ID, ALCHEMY_EDITOR_SAVE_ID, ALCHEMY_EDITOR_DELETE_ID, ALCHEMY_EDITOR_VIEW_ID}},
        {"exchange", EXCHANGE_TEMPLATE, ExchangeItems()},
        {"exchange: left inventory", SHARED_INVENTORY_TEMPLATES[0], ExchangeGridItems(0)},
        {"exchange: right inventory", SHARED_INVENTORY_TEMPLATES[1], ExchangeGridItems(1)},
        {"exchange: left weight", SHARED_WEIGHT_TEMPLATES[0], {SHARED_WEIGHT_TEXT_IDS[0]}},
        {"exchange: right weight", SHARED_WEIGHT_TEMPLATES[1], {SHARED_WEIGHT_TEXT_IDS[1]}},
        {"exchange: left cards", SHARED_MAGIC_TEMPLATES[0], ExchangeCardItems(0)},
        {"exchange: right cards", SHARED_MAGIC_TEMPLATES[1], ExchangeCardItems(1)},
        {"exchange: schools", SHARED_SCHOOLS_TEMPLATE, ExchangeSchoolItems()},
        {"map", MAP_DIALOG_TEMPLATE, {MAP_CLOSE_ID, MAP_ZOOM_IN_ID, MAP_ZOOM_OUT_ID}},
        {"teleport choice", SELECT_TELEPORT_TEMPLATE,
         {SELECT_TELEPORT_CLOSE_ID, QUESTS_MAP_AREA_ID, QUESTS_MAP_LAYER_TEXT_ID, QUESTS_MAP_LAYER_UP_ID, QUESTS_MAP_LAYER_DOWN_ID}},
        {"command bar", COMMAND_BAR_TEMPLATE, CommandBarItems()},
        {"command bar (pad)", COMMAND_BAR_PAD_TEMPLATE, PadCommandBarItems()},
        // The front end's options go back to the main screen; the game's cancel back to the game menu.
        {"options", MAIN_MENU_OPTIONS_DIALOG, {ID_OPTIONS_TABS, ID_OK, ID_MENU_BACK, ID_OPTIONS_DEFAULTS}},
        {"options in game", OPTIONS_IN_GAME_TEMPLATE, {ID_OPTIONS_TABS, ID_OK, ID_CANCEL, ID_OPTIONS_DEFAULTS}},
        {"save in game", SAVE_IN_GAME_TEMPLATE, SaveItems()},
        {"load in game", LOAD_IN_GAME_TEMPLATE, LoadItems()},
        {"save in game (pad)", SAVE_IN_GAME_PAD_TEMPLATE, SaveItems()},
        {"load in game (pad)", LOAD_IN_GAME_PAD_TEMPLATE, LoadItems()},
        {"single-player menu", GAME_MENU_TEMPLATE_SINGLE, SingleMenuItems()},
        {"single-player menu (pad)", GAME_MENU_TEMPLATE_SINGLE_PAD, SingleMenuItems()},
        {"network game menu", GAME_MENU_TEMPLATE_NETWORK, NetworkMenuItems()},
        {"network game menu (pad)", GAME_MENU_TEMPLATE_NETWORK_PAD, NetworkMenuItems()},
        {"channel game menu", GAME_MENU_TEMPLATE_CHANNEL, ChannelMenuItems()},
        {"channel game menu (pad)", GAME_MENU_TEMPLATE_CHANNEL_PAD, ChannelMenuItems()},
        {"level load progress", LOAD_PROGRESS_LEVEL_TEMPLATE, LoadProgressItems()},
        {"corner load progress", LOAD_PROGRESS_CORNER_TEMPLATE, LoadProgressItems()},
        {"pad help in game", PAD_HELP_IN_GAME_TEMPLATE, {ID_MENU_BACK}},
        {"pad help", MAIN_MENU_PAD_HELP, {ID_MENU_BACK}},
        {"update check", MAIN_MENU_CHECK_UPDATES, {ID_UPDATE_STATUS_TEXT, ID_UPDATE_CONNECTION_SETTINGS, ID_MENU_BACK}},
        {"update connection settings", MAIN_MENU_CHECK_UPDATES_SETTINGS,
         {ID_UPDATE_RADIO_DIRECT, ID_UPDATE_RADIO_PRECONFIGURED, ID_UPDATE_RADIO_PROXY, ID_UPDATE_PROXY_EDIT,
          ID_UPDATE_USER_EDIT, ID_UPDATE_PASSWORD_EDIT, ID_MENU_SECOND, ID_MENU_BACK}},
        {"update information", MAIN_MENU_CHECK_UPDATES_INFO, {ID_UPDATE_STATUS_TEXT, ID_MENU_BACK}},
        {"controller choice", MAIN_MENU_SELECT_CONTROLLER, {ID_CONTROLLER_PAD, ID_CONTROLLER_MOUSE}},
        {"network entry", MAIN_MENU_ENTER_NETWORK, {ID_ENTER_NETWORK_CONTINUE, ID_MENU_BACK}},
        {"network entry (pad)", MAIN_MENU_ENTER_NETWORK_PAD, {ID_ENTER_NETWORK_CONTINUE, ID_MENU_BACK}},
        {"main screen (pad)", MAIN_SCREEN_PAD_TEMPLATE,
         {ID_MAIN_NEW_GAME, ID_MAIN_LOAD, ID_MAIN_NETWORK, ID_MAIN_OPTIONS, ID_MAIN_PAD_HELP, ID_MAIN_CHANGE_PLAYER}},
        {"campaign choice", MAIN_MENU_CHOOSE_CAMPAIGN,
         {ID_CAMPAIGN_LIST, ID_CAMPAIGN_DIFFICULTY, ID_CAMPAIGN_DIFFICULTY_LABEL, ID_CAMPAIGN_INFO, ID_CAMPAIGN_START,
          ID_CAMPAIGN_LOAD, ID_MENU_BACK}},
        {"customisation", MAIN_MENU_CUSTOMIZE_CHARACTER, CustomizeItems()},
        {"customisation (pad)", MAIN_MENU_CUSTOMIZE_CHARACTER_PAD, CustomizeItems()},
        {"player selection", MAIN_MENU_SELECT_PLAYER,
         {ID_PLAYER_LIST, ID_PLAYER_NAME_EDIT, ID_PLAYER_SELECT_BUTTON, ID_PLAYER_DELETE_BUTTON, ID_PLAYER_BACK_BUTTON}},
        {"main screen", MAIN_MENU_SCREEN, MainScreenItems()},
        {"main screen (user folder)", MAIN_SCREEN_USER_FOLDER_TEMPLATE, MainScreenItems()},
        {"save and load", MAIN_MENU_SAVE_LOAD, LoadItems()},
        {"save and load (pad)", MAIN_MENU_SAVE_LOAD_PAD, LoadItems()},
        {"server choice", ZN_DIALOG_SELECT_SERVER,
         {ID_ZN_SERVER_LIST, ID_ZN_SERVER_NAME, ID_ZN_SERVER_ADDRESS, ID_ZN_ADD_SERVER, ID_ZN_REMOVE_SERVER,
          ID_ZN_CONNECT, ID_MENU_BACK}},
        {"local network games", NETWORK_DIALOG_HOST_LIST,
         {ID_NETWORK_HOSTS, ID_NETWORK_HOSTS_SEARCH, ID_NETWORK_HOSTS_JOIN, ID_MENU_BACK}},
        {"benchmark configuration", MAIN_MENU_BENCHMARK_CONFIG,
         {ID_BENCHMARK_SCRIPTS, ID_BENCHMARK_DETAIL, ID_BENCHMARK_RESOLUTION, ID_BENCHMARK_WINDOWED,
          ID_BENCHMARK_MULTISAMPLE, ID_BENCHMARK_START, ID_BENCHMARK_CANCEL}},
        {"screen display's HUD", SCREEN_DISPLAY_TEMPLATE,
         {HUD_HERO_FRAME, HUD_HERO_FRAME2, HUD_HERO_LOWER, HUD_HERO_UPPER, HUD_HERO_MAGIC, HUD_RIGHT_BUTTONS[0],
          HUD_RIGHT_BUTTONS[1], HUD_RIGHT_BUTTONS[2], HUD_RIGHT_BUTTONS[3]}},
        // Each options page has every control its rows fill and read.
        {"graphics options", OPTIONS_GRAPHICS_PAGE_TEMPLATE,
         {ID_OPT_WINDOWED, ID_OPT_ONLY_4X3, ID_OPT_RESOLUTION, ID_OPT_MULTISAMPLE, ID_OPT_MULTISAMPLE_LABEL,
          ID_OPT_DETAIL_PRESET, ID_OPT_GAMMA, ID_OPT_VIEW_DISTANCE, ID_OPT_DETAIL_DISTANCE, ID_OPT_HDR, ID_OPT_QUALITY,
          ID_OPT_SHADOWS, ID_OPT_HORIZON, ID_OPT_RENDER_SWITCH_B, ID_OPT_HDR_SWITCH}},
        {"interface options", OPTIONS_INTERFACE_PAGE_TEMPLATE,
         {ID_OPT_CAMERA_SENSITIVITY, ID_OPT_CONSOLE_SPEED, ID_OPT_REVERSE_MOUSE, ID_OPT_HARDWARE_CURSOR,
          ID_OPT_DIALOG_TEXTS, ID_OPT_AUTO_JOIN, ID_OPT_INVERT_VERTICAL, ID_OPT_INVERT_HORIZONTAL, ID_OPT_HIT_INFO,
          ID_OPT_AUTO_AIM_SHOOT, ID_OPT_AUTO_AIM_MAGIC, ID_OPT_WHEEL_SCROLLS_COMMANDS, ID_OPT_AUTOSAVE,
          ID_OPT_AUTOSAVE_MINUTES}},
        {"key options", OPTIONS_KEYBOARD_PAGE_TEMPLATE, {ID_OPT_ACTIONS, ID_OPT_PRIMARY_KEYS, ID_OPT_ALTERNATE_KEYS}},
        {"sound options", OPTIONS_SOUND_PAGE_TEMPLATE,
         {ID_OPT_VOLUME_GLOBAL, ID_OPT_VOLUME_MUSIC, ID_OPT_VOLUME_EFFECTS, ID_OPT_VOLUME_SPEECH,
          ID_OPT_VOLUME_ENVIRONMENT, ID_OPT_PLAY_MUSIC, ID_OPT_SWAP_CHANNELS, ID_OPT_ENVIRONMENT_EFFECTS}},
        {"network options", OPTIONS_NETWORK_PAGE_TEMPLATE,
         {ID_OPT_VOICE, ID_OPT_CODEC, ID_OPT_CHAT_LOGS, ID_OPT_NETWORK_FLAG, ID_OPT_OWN_PORT, ID_OPT_PORT, ID_OPT_NAT,
          ID_OPT_NAT_ADDRESS, ID_OPT_VOICE_TEST, ID_OPT_DELETE_CHAT_LOGS, ID_OPT_CONNECTION_INFO}},
        {"credits", OPTIONS_CREDITS_PAGE_TEMPLATE, {ID_OPT_CREDITS}},
        {"network character", MAIN_MENU_CREATE_NETWORK_CHARACTER, NetworkCharacterItems()},
        {"network character (pad)", MAIN_MENU_CREATE_NETWORK_CHARACTER_PAD, NetworkCharacterItems()},
        {"another game version", ZN_TEMPLATE_INVALID_VERSION, {ID_ZN_CLOSE_NOTICE, ID_ZN_UPDATE_INFO}},
    };
    return s_cases;
}

// Gives each test freshly written templates. GoogleTest creates a new fixture object for every
// test, so the demo files are written, loaded and unloaded once per test and nothing carries over
// from one to the next.
class DemoScreenTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filled by the writer with its reason for failing, and printed only if the assertion
        // below fails.
        std::string strError;
        // The files must be written before they can be opened. The writer receives the root of the
        // temporary folder, and its output is then read from the Interface folder beneath it.
        ASSERT_TRUE(WriteDemoInterface(m_dir.Path().string(), strError)) << strError;
        CSFile script, header;
        // A fatal assertion in SetUp leaves the function at once, and GoogleTest then skips the
        // test's body. A file that cannot be opened is therefore reported here and not as a long
        // series of templates that were not found.
        ASSERT_TRUE(script.OpenFile(m_dir.File("Interface/Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(m_dir.File("Interface/DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        // Both streams are local and are gone when SetUp returns, so the tests work only with the
        // templates loaded by this call.
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    // The loaded templates are held outside the fixture and outlive it unless they are released
    // here. This also runs after a SetUp that stopped at an assertion, so the call may come when
    // nothing has been loaded.
    void TearDown() override { UnloadDialogTemplates(); }

    // Members are destroyed in reverse order, so the error capture ends before the temporary
    // folder goes away.
    CTempDir m_dir;
    // Being a member, the capture exists before SetUp starts, so it covers the loading done there.
    // Created in the test's body, it would come too late for the first test to see any report.
    CErrorCapture m_errors;
};

} // namespace

// The work under test has already happened in SetUp; the body only looks at what was reported
// meanwhile.
TEST_F(DemoScreenTemplatesTest, EveryTemplateLoadsWithoutAReport)
{
    // The message after the comparison is evaluated only when the comparison fails. That matters
    // here, since front() may not be called on an empty list, and the list is empty exactly when
    // the test passes.
    EXPECT_EQ(m_errors.Count(), 0u) << m_errors.Reports().front();
}

TEST_F(DemoScreenTemplatesTest, EachInGameScreenHasItsTemplateWithEveryItemItLooksForOnce)
{
    // A template that cannot be found ends the whole test at the fatal assertion, so the rows
    // after it are not examined in that run. A wrong item count is not fatal, and the remaining
    // items and screens are still checked.
    for (const SScreenCase& screen : ScreenCases()) {
        // Adds the screen's name to any failure inside this pass of the loop. The numbers in the
        // messages alone would not tell two rows with the same template apart.
        SCOPED_TRACE(screen.szScreen);
        const CDialogResource* pTemplate = FindDialogTemplate(screen.nTemplate);
        ASSERT_NE(pTemplate, nullptr) << "no template " << screen.nTemplate;
        // A multiset keeps repeated ids, which a plain set would merge, and so lets the test tell
        // one item from two. All the template's items go in, including those that no row mentions.
        std::multiset<int> ids;
        for (const CDialogItemResource& line : pTemplate->arrControls)
            ids.insert(line.nId);
        // An id that is absent counts 0 and one used by two items counts 2; both fail. Extra items
        // and repeated ids that are not in the screen's list are accepted, so a template may
        // freely add decoration.
        for (int nId : screen.arrItems)
            EXPECT_EQ(ids.count(nId), 1u) << "item " << nId;
    }
}

TEST_F(DemoScreenTemplatesTest, EveryPasswordFieldShowsStarsInsteadOfWhatIsTyped)
{
    // Pairs of a template and one of its password fields. The item id alone would not be enough,
    // because ids are looked up within a template. A new password field has to be added here by
    // hand to be covered.
    const struct {
        int nTemplate;
        int nItem;
    } fields[] = {{ZN_DIALOG_LOGIN, ID_ZN_PASSWORD},          {ZN_DIALOG_LOGIN, ID_ZN_PASSWORD_AGAIN},
                  {ZN_NAME_PASSWD_TEMPLATE, ID_ZN_FORM_PASSWORD}, {ZN_GAME_SETUP_TEMPLATE, ID_ZN_NEW_GAME_PASSWORD},
                  {ZN_GAME_SETUP_TEMPLATE, ID_ZN_JOIN_PASSWORD},  {MAIN_MENU_CHECK_UPDATES_SETTINGS, ID_UPDATE_PASSWORD_EDIT}};
    for (const auto& field : fields) {
        // These rows have no name, so the trace is put together from the two numbers, which
        // identify the field in a failure.
        SCOPED_TRACE(testing::Message() << "template " << field.nTemplate << ", item " << field.nItem);
        const CDialogResource* pTemplate = FindDialogTemplate(field.nTemplate);
        ASSERT_NE(pTemplate, nullptr);
        // Stays null if no line has the id, which the assertion after the loop turns into a
        // failure. The loop has no break, so the last match would win if an id were repeated.
        const CDialogItemResource* pItem = nullptr;
        // The loop variable has to be a reference: the address taken from it must point into the
        // template's own list and remain valid after the loop. With a copy, it would point to a
        // variable that no longer exists.
        for (const CDialogItemResource& line : pTemplate->arrControls)
            if (line.nId == field.nItem)
                pItem = &line;
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(pItem, nullptr);
        // The style is a set of bits, so only the password bit is masked out and compared. The
        // field's other style bits may take any value without affecting the test.
        EXPECT_NE(pItem->nStyle & ES_PASSWORD, 0u);
    }
}
