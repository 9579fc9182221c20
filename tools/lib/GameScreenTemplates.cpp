#include "tools/lib/GameScreenTemplates.h"

#include "gamecore/Interface/Controls/MessageBox.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/GameMenuDialog.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Hero/EditAlchemyFormulaDialog.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Inventory/PagedItemsControl.h"
#include "gamecore/Interface/Inventory/SharedInventoryControls.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Quests/ExchangeInventoryDialog.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Interface/Quests/SelectActiveTeleportDialog.h"
#include "gamecore/Interface/Trade/MoveMoneyDialog.h"
#include "gamecore/Interface/Trade/TradeContainerControl.h"
#include "gamecore/Interface/Trade/TradeInventoryDialog.h"
#include "gamecore/Interface/Trade/TradeMoneyWeightControl.h"
#include "tools/lib/HeroPageTemplates.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <string>
#include <utility>

namespace {

// An offer in a 240 x 280 column at (x, y): the title above the grid, the page row and the total below.
void Offer(CScreenWriter& screen, const STradeOfferIds& ids, int x, int y)
{
    screen.Text(ids.nArea, x, y, 240, 280);
    screen.Text(ids.nTitle, x, y, 240, 20);
    screen.Text(ids.nGrid, x, y + 24, 240, 200);
    screen.Button(ids.nCellModel, x, y + 24, 10, 10);
    screen.Text(ids.nCountModel, x, y + 24, 10, 10);
    screen.Button(ids.nPrevious, x, y + 228, 36, 30, "<");
    screen.Button(ids.nNext, x + 204, y + 228, 36, 30, ">");
    if (ids.nTakeAll)
        screen.Button(ids.nTakeAll, x + 44, y + 228, 152, 30, "Take all");
    screen.Text(ids.nTotal, x, y + 262, 240, 18);
}

// The trade screen's items tab and offers. The magic tab's cells are left out: its controls take the
// screen's own cells and destroy them when the tab closes, so cells here would show over the items tab
// and be gone on the next visit.
void TradeScreen(CScreenWriter& screen)
{
    screen.Begin(TRADE_DIALOG_TEMPLATE, 0, 0, 1024, 768);
    screen.Button(TRADE_ITEMS_TAB_BUTTON_ID, 40, 16, 120, 36, "Items");
    screen.Button(TRADE_MAGIC_TAB_BUTTON_ID, 170, 16, 120, 36, "Magic");
    screen.Button(TRADE_CLOSE_ID, 950, 16, 50, 36, "X");
    // The local hero's areas on the items tab, where the hero screen's control templates are placed.
    screen.Text(HERO_EQUIPMENT_AREA_ID, 40, 60, 400, 250);
    screen.Text(HERO_STATISTICS_AREA_ID, 450, 60, 300, 300);
    screen.Text(HERO_INVENTORY_AREA_ID, 40, 370, 600, 260);
    // The gold row: the gold and its drag item, the auto-arrange button and the weight.
    screen.Text(HERO_GOLD_AREA_ID, 40, 640, 200, 30);
    screen.Text(TRADE_GOLD_TEXT_ID, 76, 640, 164, 30);
    screen.Button(TRADE_GOLD_DRAG_ID, 40, 640, 30, 30);
    screen.Button(HERO_AUTO_ARRANGE_ID, 250, 640, 140, 30, "Arrange");
    screen.Text(HERO_WEIGHT_TEXT_ID, 400, 640, 240, 30);
    Offer(screen, TRADE_OFFER_IDS[TRADE_SIDE_OWN], 760, 60);
    Offer(screen, TRADE_OFFER_IDS[TRADE_SIDE_PARTNER], 760, 360);
    screen.Text(TRADE_OWN_STATUS_ID, 40, 690, 340, 20);
    screen.Text(TRADE_PARTNER_STATUS_ID, 40, 714, 340, 20);
    screen.Text(TRADE_DEAL_MADE_ID, 400, 690, 340, 20);
    screen.Button(TRADE_AGREE_ID, 760, 700, 115, 36, "Agree");
    screen.Button(TRADE_DISAGREE_ID, 885, 700, 115, 36, "Disagree");
    screen.End();
}

// One character's column on the exchange: previous and next character and the name, then the anchors
// where the side's controls place their templates: the inventory grid (or, in the magic view, the card
// places) and the weight below it.
void ExchangeSide(CScreenWriter& screen, int nSide, int nPrevious, int nNext, int nName, int x)
{
    screen.Button(nPrevious, x, 64, 36, 30, "<");
    screen.Text(nName, x + 46, 70, 208, 20);
    screen.Button(nNext, x + 264, 64, 36, 30, ">");
    screen.Text(SHARED_INVENTORY_SIDES[nSide].nAnchor, x, 100, 300, 260);
    screen.Text(SHARED_MAGIC_ANCHORS[nSide], x, 100, 300, 260);
    screen.Text(SHARED_WEIGHT_ANCHORS[nSide], x, 366, 300, 24);
}

// A side's inventory grid with its models and its back and forward buttons.
void ExchangeInventoryGrid(CScreenWriter& screen, int nSide)
{
    const SSharedInventorySideIds& ids = SHARED_INVENTORY_SIDES[nSide];
    screen.Begin(SHARED_INVENTORY_TEMPLATES[nSide], 0, 0, 300, 260);
    screen.Text(ids.nGridArea, 0, 0, 300, 220);
    screen.Button(ids.nCellModel, 0, 0, 10, 10);
    screen.Text(ids.nCountModel, 0, 0, 10, 10);
    screen.Button(ids.nBack, 0, 226, 36, 30, "<");
    screen.Button(ids.nForward, 264, 226, 36, 30, ">");
    screen.End();
}

void ExchangeWeight(CScreenWriter& screen, int nSide)
{
    screen.Begin(SHARED_WEIGHT_TEMPLATES[nSide], 0, 0, 300, 24);
    screen.Text(SHARED_WEIGHT_TEXT_IDS[nSide], 0, 2, 300, 20);
    screen.End();
}

// A side's card places: four by three, as the hero's magic book has them, each count at its cell's foot.
void ExchangeMagicCards(CScreenWriter& screen, int nSide)
{
    screen.Begin(SHARED_MAGIC_TEMPLATES[nSide], 0, 0, 300, 260);
    MagicCardPlaces(screen, SHARED_MAGIC_FIRST_CELLS[nSide], SHARED_MAGIC_FIRST_COUNTS[nSide], 10, 10, 72);
    screen.End();
}

// The school's name and the five school tabs of the magic view.
void ExchangeSchools(CScreenWriter& screen)
{
    screen.Begin(SHARED_SCHOOLS_TEMPLATE, 0, 0, 620, 60);
    screen.Text(ID_EXCHANGE_SCHOOL_NAME, 0, 0, 300, 20);
    MagicSchoolTabs(screen, ID_EXCHANGE_FIRST_SCHOOL_TAB, 26, 124, 116, 30);
    screen.End();
}

// The exchange between an account's characters: two columns of a character's belongings, the account's
// common inventory as a container page on the right, the view buttons and the place of the school tabs.
// Each control brings its items in a template of its own.
void ExchangeScreen(CScreenWriter& screen)
{
    screen.Begin(EXCHANGE_TEMPLATE, 0, 0, 1024, 768);
    screen.Button(ID_EXCHANGE_INVENTORY_VIEW, 20, 16, 120, 36, "Items");
    screen.Button(ID_EXCHANGE_MAGIC_VIEW, 150, 16, 120, 36, "Magic");
    screen.Button(ID_EXCHANGE_CLOSE, 954, 16, 50, 36, "X");
    ExchangeSide(screen, 0, ID_EXCHANGE_LEFT_PREVIOUS, ID_EXCHANGE_LEFT_NEXT, ID_EXCHANGE_LEFT_NAME, 20);
    ExchangeSide(screen, 1, ID_EXCHANGE_RIGHT_PREVIOUS, ID_EXCHANGE_RIGHT_NEXT, ID_EXCHANGE_RIGHT_NAME, 334);
    screen.Text(SHARED_SCHOOLS_ANCHOR, 20, 420, 620, 60);
    screen.Text(CONTAINER_AREA_ID, 664, 100, 340, 600);
    screen.End();
    for (int nSide = 0; nSide < 2; ++nSide) {
        ExchangeInventoryGrid(screen, nSide);
        ExchangeWeight(screen, nSide);
        ExchangeMagicCards(screen, nSide);
    }
    ExchangeSchools(screen);
}

// An invitation to trade or to join a guild: the question, and yes and no.
void InviteDialog(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 312, 304, 400, 160);
    screen.Text(ID_INVITE_QUESTION, 20, 20, 360, 60);
    screen.Button(IDYES, 20, 104, 170, 36, "Yes");
    screen.Button(IDNO, 210, 104, 170, 36, "No");
    screen.End();
}

// An amount of gold: the slider, the amount and OK and Cancel.
void AmountDialog(CScreenWriter& screen, int nDialogId, int nSliderId, int nTextId)
{
    screen.Begin(nDialogId, 312, 309, 400, 150);
    screen.Slider(nSliderId, 20, 20, 360, 24);
    screen.Text(nTextId, 20, 54, 360, 20);
    screen.Button(IDOK, 20, 94, 170, 36, "OK");
    screen.Button(IDCANCEL, 210, 94, 170, 36, "Cancel");
    screen.End();
}

void AlchemyFormulaEditor(CScreenWriter& screen)
{
    screen.Begin(ALCHEMY_EDITOR_TEMPLATE, 262, 234, 500, 300);
    screen.Edit(ALCHEMY_EDITOR_NAME_ID, 20, 20, 460, 24);
    screen.Text(ALCHEMY_EDITOR_VIEW_ID, 20, 60, 420, 160);
    screen.Button(ALCHEMY_EDITOR_SCROLL_UP_ID, 446, 60, 34, 34, "^");
    screen.Button(ALCHEMY_EDITOR_SCROLL_DOWN_ID, 446, 186, 34, 34, "v");
    screen.Button(ALCHEMY_EDITOR_SAVE_ID, 20, 240, 140, 36, "Save");
    screen.Button(ALCHEMY_EDITOR_DELETE_ID, 180, 240, 140, 36, "Delete");
    screen.Button(IDCANCEL, 340, 240, 140, 36, "Cancel");
    screen.End();
}

// The round map of the screen's top-right corner (its disc fills the square of the dialog, whose corners
// show the world) with its zoom and close buttons along the foot.
void MapScreen(CScreenWriter& screen)
{
    screen.Begin(MAP_DIALOG_TEMPLATE, 824, 0, 200, 200);
    screen.Button(MAP_ZOOM_IN_ID, 10, 166, 30, 30, "+");
    screen.Button(MAP_ZOOM_OUT_ID, 45, 166, 30, 30, "-");
    screen.Button(MAP_CLOSE_ID, 160, 166, 30, 30, "X");
    screen.End();
}

// The teleport choice: the quests map of the reachable teleports with its layer row and close button.
void TeleportChoice(CScreenWriter& screen)
{
    screen.Begin(SELECT_TELEPORT_TEMPLATE, 262, 134, 500, 500);
    screen.Text(QUESTS_MAP_AREA_ID, 20, 50, 460, 390);
    screen.Button(QUESTS_MAP_LAYER_UP_ID, 20, 450, 36, 30, "<");
    screen.Text(QUESTS_MAP_LAYER_TEXT_ID, 66, 455, 368, 20);
    screen.Button(QUESTS_MAP_LAYER_DOWN_ID, 444, 450, 36, 30, ">");
    screen.Button(SELECT_TELEPORT_CLOSE_ID, 440, 10, 40, 30, "X");
    screen.End();
}

// The command bar along the foot of the screen's left: ten slots, each with the frame that marks the
// selected one, and the marks of the four custom rows above; the pad's form adds the ring's mark.
void CommandBar(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 0, 688, 540, 80);
    for (int nSlot = 0; nSlot < 10; ++nSlot) {
        const int x = 10 + 52 * nSlot;
        screen.Text(COMMAND_BAR_FIRST_FRAME_ID + nSlot, x - 2, 18, 52, 56);
        screen.Button(COMMAND_BAR_FIRST_SLOT_ID + nSlot, x, 20, 48, 52);
    }
    for (int nRow = 0; nRow < 4; ++nRow)
        screen.Text(COMMAND_BAR_FIRST_ROW_MARK_ID + nRow, 10 + 24 * nRow, 2, 20, 12);
    screen.End();
}

// The pad's bar: a ring of eight slots, one per pad direction from up clockwise, round the slot that
// shows the selection while the ring is closed; the ring's mark above them.
void PadCommandBar(CScreenWriter& screen, int nDialogId)
{
    static const int s_anRing[9][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 1}};
    screen.Begin(nDialogId, 0, 0, 176, 196);
    for (int nSlot = 0; nSlot < 9; ++nSlot) {
        const int x = 10 + 52 * s_anRing[nSlot][0], y = 30 + 52 * s_anRing[nSlot][1];
        screen.Text(COMMAND_BAR_FIRST_FRAME_ID + nSlot, x - 2, y - 2, 52, 56);
        screen.Button(COMMAND_BAR_FIRST_SLOT_ID + nSlot, x, y, 48, 52);
    }
    screen.Text(COMMAND_BAR_RING_MARK_ID, 10, 6, 156, 16);
    screen.End();
}

// An in-game menu: one column of buttons, id and text of each from the top (the pad's form is alike).
template <int N>
void GameMenu(CScreenWriter& screen, int nDialogId, const std::pair<int, const char*> (&arrButtons)[N])
{
    screen.Begin(nDialogId, 362, 254, 300, 36 + 64 * N);
    for (int i = 0; i < N; ++i)
        screen.Button(arrButtons[i].first, 30, 20 + 64 * i, 240, 44, arrButtons[i].second);
    screen.End();
}

const std::pair<int, const char*> NETWORK_MENU[] = {
    {GAME_MENU_NETWORK_PLAYERS, "Players"}, {GAME_MENU_OPTIONS, "Options"}, {GAME_MENU_END_GAME, "End game"}};
const std::pair<int, const char*> CHANNEL_MENU[] = {{GAME_MENU_CHANNEL_GAME, "Game"},
                                                    {GAME_MENU_PLAYERS_STATS, "Players"},
                                                    {GAME_MENU_GUILDS_STATS, "Guilds"},
                                                    {GAME_MENU_OPTIONS, "Options"},
                                                    {GAME_MENU_END_GAME, "End game"}};

} // namespace

void AddGameScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "GAME");
    TradeScreen(screen);
    for (int nDialogId : {MOVE_MONEY_TEMPLATE, MOVE_MONEY_PAD_TEMPLATE})
        AmountDialog(screen, nDialogId, MOVE_MONEY_SLIDER_ID, MOVE_MONEY_TEXT_ID);
    for (int nDialogId : {DROP_GOLD_TEMPLATE, DROP_GOLD_PAD_TEMPLATE})
        AmountDialog(screen, nDialogId, DROP_GOLD_SLIDER_ID, DROP_GOLD_TEXT_ID);
    for (int nDialogId : {INVITE_TEMPLATE, INVITE_PAD_TEMPLATE})
        InviteDialog(screen, nDialogId);
    AlchemyFormulaEditor(screen);
    ExchangeScreen(screen);
    MapScreen(screen);
    TeleportChoice(screen);
    CommandBar(screen, COMMAND_BAR_TEMPLATE);
    PadCommandBar(screen, COMMAND_BAR_PAD_TEMPLATE);
    for (int nDialogId : {GAME_MENU_TEMPLATE_NETWORK, GAME_MENU_TEMPLATE_NETWORK_PAD})
        GameMenu(screen, nDialogId, NETWORK_MENU);
    for (int nDialogId : {GAME_MENU_TEMPLATE_CHANNEL, GAME_MENU_TEMPLATE_CHANNEL_PAD})
        GameMenu(screen, nDialogId, CHANNEL_MENU);
}
