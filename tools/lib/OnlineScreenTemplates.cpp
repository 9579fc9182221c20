#include "tools/lib/OnlineScreenTemplates.h"

#include "tools/lib/ScreenTemplateWriter.h"

#include <string>

namespace {

// The chat along the screen's foot: the lines, the target's label (and the widest it may grow to) and the
// edit line; the lobby's chat adds its channels, users and the new-channel button on the right.
void Chat(CScreenWriter& screen, int nDialogId, bool bLobby)
{
    screen.Begin(nDialogId, 0, 468, bLobby ? 1024 : 640, 300);
    screen.List(1372, 10, 10, 620, 240);
    screen.Text(1387, 10, 262, 100, 24);
    screen.Text(1388, 10, 262, 200, 24);
    screen.Edit(9249, 120, 262, 510, 24);
    if (bLobby) {
        screen.List(1285, 650, 10, 170, 240);
        screen.List(1240, 834, 10, 180, 240);
        screen.Button(1193, 650, 258, 170, 32, "New channel");
    }
    screen.End();
}

void UserMenu(CScreenWriter& screen)
{
    screen.Begin(15670, 362, 274, 300, 220);
    screen.Text(1107, 20, 16, 260, 24);
    screen.Button(1293, 30, 52, 240, 44, "Invite to trade");
    screen.Button(1148, 30, 104, 240, 44, "Invite to guild");
    screen.Button(1469, 30, 156, 240, 44, "Back");
    screen.End();
}

// A user's guild, status, date and three statistics, and the close, send and read-only close buttons.
void UserInfo(CScreenWriter& screen)
{
    screen.Begin(15533, 312, 204, 400, 360);
    int y = 20;
    for (int nId : {1206, 1205, 1402, 1400, 1401, 1399}) {
        screen.Text(nId, 20, y, 360, 24);
        y += 36;
    }
    screen.Button(1418, 20, 300, 110, 36, "Send");
    screen.Button(1417, 145, 300, 110, 36, "Close");
    screen.Button(1419, 270, 300, 110, 36, "Close");
    screen.End();
}

// A ladder: its header and text, close; the guilds' ladder adds a guild's information and its button.
void Ladder(CScreenWriter& screen, int nDialogId, bool bGuilds)
{
    screen.Begin(nDialogId, 212, 134, 600, 500);
    screen.Text(1439, 20, 20, 560, 24);
    screen.Text(1438, 20, 52, 560, 340);
    if (bGuilds) {
        screen.Text(1206, 20, 400, 400, 24);
        screen.Button(1147, 430, 396, 150, 32, "Guild");
    }
    screen.Button(1417, 430, 444, 150, 36, "Close");
    screen.End();
}

// A join's progress: the status and its bar; the joining client's form adds the cancel button.
void JoinProgress(CScreenWriter& screen, int nDialogId, bool bClient)
{
    screen.Begin(nDialogId, 312, 309, 400, 150);
    screen.Text(1195, 20, 20, 360, 24);
    screen.Progress(1388, 20, 56, 360, 20);
    if (bClient)
        screen.Button(1469, 115, 96, 170, 36, "Cancel");
    screen.End();
}

// A name and password form (the guild's name form is alike): the title, the captions and edits, OK and
// Cancel (ids 1 and 2).
void NameForm(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 312, 264, 400, 240);
    screen.Text(1006, 20, 16, 360, 24);
    screen.Text(1430, 20, 52, 120, 24);
    screen.Edit(1156, 150, 52, 230, 24);
    screen.Text(1431, 20, 92, 120, 24);
    screen.PasswordEdit(1205, 150, 92, 230, 24);
    screen.Button(1, 20, 180, 170, 36, "OK");
    screen.Button(2, 210, 180, 170, 36, "Cancel");
    screen.End();
}

// A waiting screen of the front end (the login's, a town join's): a caption and the cancel button.
void Waiting(CScreenWriter& screen, int nDialogId, const std::string& strCaption)
{
    screen.Begin(nDialogId, 362, 334, 300, 100);
    screen.Text(1006, 20, 16, 260, 24, strCaption);
    screen.Button(1469, 65, 52, 170, 36, "Cancel");
    screen.End();
}

// The login: the account's mode, name and password, the new account's further fields with their
// captions, log in and back.
void Login(CScreenWriter& screen)
{
    screen.Begin(111, 262, 134, 500, 500);
    screen.Radio(1381, 20, 16, 220, 24, "New account");
    screen.Radio(1382, 260, 16, 220, 24, "Existing account");
    int y = 56;
    const struct {
        int nCaption;
        int nField;
        const char* szCaption;
    } fields[] = {{1411, 1380, "Name"}, {1412, 1242, "Password"}, {1413, 1243, "Password again"},
                  {1414, 1405, "About you"}, {1415, 1406, "More about you"}, {1416, 1407, "Age"}};
    for (const auto& field : fields) {
        screen.Text(field.nCaption, 20, y, 160, 24, field.szCaption);
        if (field.nField == 1242 || field.nField == 1243)
            screen.PasswordEdit(field.nField, 190, y, 290, 24);
        else
            screen.Edit(field.nField, 190, y, 290, 24);
        y += 36;
    }
    screen.Text(1418, 20, y, 160, 24, "Gender");
    screen.Combo(1408, 190, y, 290, 80);
    screen.Edit(1409, 20, y + 36, 460, 96);
    screen.Button(1462, 20, 444, 220, 40, "Log in");
    screen.Button(1469, 260, 444, 220, 40, "Back");
    screen.End();
}

// The account's characters: the list, play, delete, the exchange, the three kinds of creation and back.
void SelectCharacter(CScreenWriter& screen)
{
    screen.Begin(15659, 262, 134, 500, 500);
    screen.List(2600, 20, 20, 460, 240);
    screen.Button(5, 20, 276, 220, 40, "Play");
    screen.Button(6, 260, 276, 220, 40, "Delete");
    screen.Button(1322, 20, 326, 220, 40, "New character");
    screen.Button(1265, 260, 326, 220, 40, "New character (both)");
    screen.Button(1266, 20, 376, 220, 40, "New fighter");
    screen.Button(4, 260, 376, 220, 40, "Exchange items");
    screen.Button(1469, 140, 440, 220, 40, "Back");
    screen.End();
}

// The towns: the map's place (a picture replaces it), the selected town's channels, join and back.
void SelectTown(CScreenWriter& screen)
{
    screen.Begin(15662, 112, 84, 800, 600);
    screen.Text(1044, 20, 20, 500, 500);
    screen.List(1284, 540, 20, 240, 500);
    screen.Button(1470, 540, 540, 240, 40, "Enter");
    screen.Button(1469, 20, 540, 240, 40, "Back");
    screen.End();
}

// A game of the lobby: the missions, the new game's name, password, kind and start towns, create; the
// lobby's games, the chosen one's information and password, join; close.
void GameSetup(CScreenWriter& screen)
{
    screen.Begin(15663, 112, 84, 800, 600);
    screen.List(1283, 20, 20, 360, 200);
    screen.Edit(1234, 20, 232, 360, 24);
    screen.PasswordEdit(1287, 20, 264, 360, 24);
    screen.Check(1364, 20, 296, 360, 24, "Players may join the running game");
    screen.Check(1365, 20, 328, 360, 24, "Guild game");
    screen.Text(1323, 20, 360, 360, 24, "Start town");
    screen.List(1142, 20, 388, 360, 120);
    screen.Button(2609, 20, 540, 360, 40, "Create");
    screen.List(1282, 420, 20, 360, 300);
    screen.Text(1324, 420, 332, 360, 140);
    screen.PasswordEdit(1288, 420, 484, 360, 24);
    screen.Button(1470, 420, 540, 170, 40, "Join");
    screen.Button(1469, 610, 540, 170, 40, "Close");
    screen.End();
}

// The session's lobby window: its information, the players' header, a line and a latency per slot, how
// to start and leave, and the countdown.
void NetworkGame(CScreenWriter& screen)
{
    screen.Begin(108, 212, 134, 600, 500);
    screen.Text(1316, 20, 16, 560, 48);
    screen.Text(1296, 20, 72, 560, 24);
    for (int i = 0; i < 8; ++i) {
        screen.Text(2000 + i, 20, 104 + 32 * i, 440, 24);
        screen.MarkupText(2160 + i, 470, 104 + 32 * i, 110, 24);
    }
    screen.Text(1292, 20, 376, 560, 24);
    screen.Text(1293, 20, 408, 560, 24);
    screen.Text(1294, 20, 440, 560, 40);
    screen.End();
}

} // namespace

void AddOnlineScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "ONLINE");
    Waiting(screen, 110, "Logging in");
    Login(screen);
    SelectCharacter(screen);
    SelectTown(screen);
    Waiting(screen, 15679, "Entering the town");
    GameSetup(screen);
    NetworkGame(screen);
    Chat(screen, 15606, false);
    Chat(screen, 15665, true);
    UserMenu(screen);
    UserInfo(screen);
    Ladder(screen, 15538, false);
    Ladder(screen, 15672, true);
    JoinProgress(screen, 115, false);
    JoinProgress(screen, 114, true);
    for (int nDialogId : {15574, 15535})
        NameForm(screen, nDialogId);
}
