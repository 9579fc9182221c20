#include "tools/lib/GameScreenTemplates.h"

#include "tools/lib/ScreenTemplateWriter.h"

#include <string>
#include <utility>

namespace {

// Item ids of one trade offer, from the top: area, title, grid, cell and count models, previous page,
// next page, take-all (0 for none) and total value.
struct SOfferItems {
    int nArea, nTitle, nGrid, nCellModel, nCountModel, nPrevious, nNext, nTakeAll, nTotal;
};

// An offer in a 240 x 280 column at (x, y): the title above the grid, the page row and the total below.
void Offer(CScreenWriter& screen, const SOfferItems& ids, int x, int y)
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
    screen.Begin(15656, 0, 0, 1024, 768);
    screen.Button(1054, 40, 16, 120, 36, "Items");
    screen.Button(1052, 170, 16, 120, 36, "Magic");
    screen.Button(1417, 950, 16, 50, 36, "X");
    // The local hero's areas on the items tab, where the hero screen's control templates are placed.
    screen.Text(1166, 40, 60, 400, 250);  // equipment
    screen.Text(1169, 450, 60, 300, 300); // statistics
    screen.Text(1167, 40, 370, 600, 260); // inventory
    // The gold row: the gold and its drag item, the auto-arrange button and the weight.
    screen.Text(1479, 40, 640, 200, 30);
    screen.Text(1480, 76, 640, 164, 30);
    screen.Button(1484, 40, 640, 30, 30);
    screen.Button(1193, 250, 640, 140, 30, "Arrange");
    screen.Text(1155, 400, 640, 240, 30);
    Offer(screen, {1180, 1510, 1179, 1514, 1513, 1512, 1511, 1527, 1280}, 760, 60);
    Offer(screen, {1184, 1272, 1273, 1271, 1270, 1274, 1275, 0, 1281}, 760, 360);
    screen.Text(1277, 40, 690, 340, 20);
    screen.Text(1278, 40, 714, 340, 20);
    screen.Text(1279, 400, 690, 340, 20);
    screen.Button(1194, 760, 700, 115, 36, "Agree");
    screen.Button(1195, 885, 700, 115, 36, "Disagree");
    screen.End();
}

// Item ids of one character's column on the exchange, from the top: previous and next character, name,
// the inventory's anchor, grid, cell and count models, the grid's back and forward buttons and the weight.
struct SExchangeSide {
    int nPrevious, nNext, nName, nAnchor, nGrid, nCellModel, nCountModel, nBack, nForward, nWeight;
};

void ExchangeSide(CScreenWriter& screen, const SExchangeSide& ids, int x)
{
    screen.Button(ids.nPrevious, x, 64, 36, 30, "<");
    screen.Text(ids.nName, x + 46, 70, 388, 20);
    screen.Button(ids.nNext, x + 444, 64, 36, 30, ">");
    screen.Text(ids.nAnchor, x, 100, 480, 300);
    screen.Text(ids.nGrid, x, 100, 480, 260);
    screen.Button(ids.nCellModel, x, 100, 10, 10);
    screen.Text(ids.nCountModel, x, 100, 10, 10);
    screen.Button(ids.nBack, x, 366, 36, 30, "<");
    screen.Text(ids.nWeight, x + 46, 372, 388, 20);
    screen.Button(ids.nForward, x + 444, 366, 36, 30, ">");
}

// The exchange between an account's characters: two columns of a character's inventory, the account's
// common inventory on pages below them, the view buttons and the magic schools' tabs.
void ExchangeScreen(CScreenWriter& screen)
{
    screen.Begin(121, 0, 0, 1024, 768);
    screen.Button(1054, 20, 16, 120, 36, "Items");
    screen.Button(1052, 150, 16, 120, 36, "Magic");
    screen.Button(1417, 954, 16, 50, 36, "X");
    ExchangeSide(screen, {1194, 1193, 1229, 1167, 1473, 1474, 1477, 1534, 1535, 1155}, 20);
    ExchangeSide(screen, {1196, 1195, 1230, 1172, 1475, 1228, 1227, 1536, 1537, 1233}, 524);
    // The second character's parameters and statistics, hidden with the column.
    screen.Text(1173, 524, 400, 230, 16);
    screen.Text(1169, 774, 400, 230, 16);
    screen.Text(1510, 20, 420, 984, 20);
    screen.Text(1179, 20, 444, 984, 220);
    screen.Button(1514, 20, 444, 10, 10);
    screen.Text(1513, 20, 444, 10, 10);
    screen.Button(1512, 20, 672, 36, 30, "<");
    screen.Button(1527, 400, 672, 224, 30, "Take all");
    screen.Button(1511, 968, 672, 36, 30, ">");
    screen.Text(1178, 20, 720, 300, 20);
    for (int nSchool = 0; nSchool < 5; ++nSchool)
        screen.Button(2810 + nSchool, 334 + 134 * nSchool, 714, 124, 30, "translateMagicSchoolName" + std::to_string(nSchool));
    screen.End();
}

// An invitation to trade or to join a guild: the question, and yes and no (ids 6 and 7).
void InviteDialog(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 312, 304, 400, 160);
    screen.Text(1107, 20, 20, 360, 60);
    screen.Button(6, 20, 104, 170, 36, "Yes");
    screen.Button(7, 210, 104, 170, 36, "No");
    screen.End();
}

// An amount of gold: the slider, the amount and OK and Cancel (ids 1 and 2).
void AmountDialog(CScreenWriter& screen, int nDialogId, int nTextId)
{
    screen.Begin(nDialogId, 312, 309, 400, 150);
    screen.Slider(1312, 20, 20, 360, 24);
    screen.Text(nTextId, 20, 54, 360, 20);
    screen.Button(1, 20, 94, 170, 36, "OK");
    screen.Button(2, 210, 94, 170, 36, "Cancel");
    screen.End();
}

void AlchemyFormulaEditor(CScreenWriter& screen)
{
    screen.Begin(15642, 262, 234, 500, 300);
    screen.Edit(1156, 20, 20, 460, 24);
    screen.Text(1506, 20, 60, 420, 160);
    screen.Button(1508, 446, 60, 34, 34, "^");
    screen.Button(1509, 446, 186, 34, 34, "v");
    screen.Button(1463, 20, 240, 140, 36, "Save");
    screen.Button(1464, 180, 240, 140, 36, "Delete");
    screen.Button(2, 340, 240, 140, 36, "Cancel");
    screen.End();
}

// The round map of the screen's top-right corner (its picture covers the whole dialog) with its zoom and
// close buttons along the foot.
void MapScreen(CScreenWriter& screen)
{
    screen.Begin(15593, 824, 0, 200, 200);
    screen.Button(1419, 10, 166, 30, 30, "+");
    screen.Button(1420, 45, 166, 30, 30, "-");
    screen.Button(1417, 160, 166, 30, 30, "X");
    screen.End();
}

// The teleport choice: the quests map of the reachable teleports with its layer row and close button.
void TeleportChoice(CScreenWriter& screen)
{
    screen.Begin(15643, 262, 134, 500, 500);
    screen.Text(1533, 20, 50, 460, 390);
    screen.Button(1501, 20, 450, 36, 30, "<");
    screen.Text(1185, 66, 455, 368, 20);
    screen.Button(1502, 444, 450, 36, 30, ">");
    screen.Button(1417, 440, 10, 40, 30, "X");
    screen.End();
}

// The command bar along the foot of the screen's left: ten slots, each with the frame that marks the
// selected one, and the marks of the four custom rows above; the pad's form adds the ring's mark.
void CommandBar(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 0, 688, 540, 80);
    for (int nSlot = 0; nSlot < 10; ++nSlot) {
        const int x = 10 + 52 * nSlot;
        screen.Text(2040 + nSlot, x - 2, 18, 52, 56);
        screen.Button(2700 + nSlot, x, 20, 48, 52);
    }
    for (int nRow = 0; nRow < 4; ++nRow)
        screen.Text(1183 + nRow, 10 + 24 * nRow, 2, 20, 12);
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
        screen.Text(2040 + nSlot, x - 2, y - 2, 52, 56);
        screen.Button(2700 + nSlot, x, y, 48, 52);
    }
    screen.Text(1352, 10, 6, 156, 16);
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

const std::pair<int, const char*> NETWORK_MENU[] = {{1372, "Players"}, {1012, "Options"}, {1007, "End game"}};
const std::pair<int, const char*> CHANNEL_MENU[] = {
    {1295, "Game"}, {1008, "Players"}, {1009, "Guilds"}, {1012, "Options"}, {1007, "End game"}};

} // namespace

void AddGameScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "GAME");
    TradeScreen(screen);
    AmountDialog(screen, 15681, 1480);
    AmountDialog(screen, 15706, 1480);
    AmountDialog(screen, 15625, 1321);
    AmountDialog(screen, 15702, 1321);
    for (int nDialogId : {15671, 15705})
        InviteDialog(screen, nDialogId);
    AlchemyFormulaEditor(screen);
    ExchangeScreen(screen);
    MapScreen(screen);
    TeleportChoice(screen);
    CommandBar(screen, 15601);
    PadCommandBar(screen, 15645);
    for (int nDialogId : {15554, 15694})
        GameMenu(screen, nDialogId, NETWORK_MENU);
    for (int nDialogId : {15664, 15686})
        GameMenu(screen, nDialogId, CHANNEL_MENU);
}
