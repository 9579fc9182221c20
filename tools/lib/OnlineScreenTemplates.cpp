#include "tools/lib/OnlineScreenTemplates.h"

#include "tools/lib/ScreenTemplateWriter.h"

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
    screen.Edit(1205, 150, 92, 230, 24);
    screen.Button(1, 20, 180, 170, 36, "OK");
    screen.Button(2, 210, 180, 170, 36, "Cancel");
    screen.End();
}

} // namespace

void AddOnlineScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "ONLINE");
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
