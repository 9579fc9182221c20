#include "tools/lib/OnlineScreenTemplates.h"

#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/EnterNamePasswdDialog.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/Interface/Online/NetworkGameDialog.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Online/SelectCharacterDialog.h"
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/Interface/Online/ZNStatsDialogs.h"
#include "gamecore/Interface/Online/ZNUserInfoDialog.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "tools/lib/ScreenTemplateWriter.h"

#include <string>

namespace {

// The chat along the screen's foot: the lines, the target's label (and the widest it may grow to) and the
// edit line; the lobby's chat adds its channels, users and the new-channel button on the right.
void Chat(CScreenWriter& screen, int nDialogId, bool bLobby)
{
    screen.Begin(nDialogId, 0, 468, bLobby ? 1024 : 640, 300);
    screen.List(ID_CHAT_LINES, 10, 10, 620, 240);
    screen.Text(ID_CHAT_TARGET_LABEL, 10, 262, 100, 24);
    screen.Text(ID_CHAT_TARGET_WIDEST, 10, 262, 200, 24);
    screen.Edit(ID_CHAT_EDIT, 120, 262, 510, 24);
    if (bLobby) {
        screen.List(ID_ZN_CHAT_CHANNELS, 650, 10, 170, 240);
        screen.List(ID_ZN_CHAT_USERS, 834, 10, 180, 240);
        screen.Button(ID_ZN_CREATE_CHAT_CHANNEL, 650, 258, 170, 32, "New channel");
    }
    screen.End();
}

void UserMenu(CScreenWriter& screen)
{
    screen.Begin(ZN_USER_MENU_TEMPLATE, 362, 274, 300, 220);
    screen.Text(ID_ZN_USER_MENU_LABEL, 20, 16, 260, 24);
    screen.Button(ID_ZN_INVITE_TO_TRADE, 30, 52, 240, 44, "Invite to trade");
    screen.Button(ID_ZN_INVITE_TO_GUILD, 30, 104, 240, 44, "Invite to guild");
    screen.Button(ID_ZN_USER_MENU_CLOSE, 30, 156, 240, 44, "Back");
    screen.End();
}

// A user's guild, status, date and three statistics, and the close, send and read-only close buttons.
void UserInfo(CScreenWriter& screen)
{
    screen.Begin(ZN_USER_INFO_TEMPLATE, 312, 204, 400, 360);
    int y = 20;
    for (int nId : {ID_ZN_USER_GUILD, ID_ZN_USER_STATUS, ID_ZN_USER_DATE, ID_ZN_USER_STAT1, ID_ZN_USER_STAT2, ID_ZN_USER_STAT3}) {
        screen.Text(nId, 20, y, 360, 24);
        y += 36;
    }
    screen.Button(ID_ZN_USER_SEND, 20, 300, 110, 36, "Send");
    screen.Button(ID_ZN_USER_CLOSE, 145, 300, 110, 36, "Close");
    screen.Button(ID_ZN_USER_CLOSE_READ_ONLY, 270, 300, 110, 36, "Close");
    screen.End();
}

// A ladder: its header and text, close; the guilds' ladder adds a guild's information and its button.
void Ladder(CScreenWriter& screen, int nDialogId, bool bGuilds)
{
    screen.Begin(nDialogId, 212, 134, 600, 500);
    screen.Text(ID_ZN_LADDER_HEADER, 20, 20, 560, 24);
    screen.Text(ID_ZN_LADDER_TEXT, 20, 52, 560, 340);
    if (bGuilds) {
        screen.Text(ID_ZN_GUILD_INFO, 20, 400, 400, 24);
        screen.Button(ID_ZN_GUILD_BUTTON, 430, 396, 150, 32, "Guild");
    }
    screen.Button(ID_ZN_LADDER_CLOSE, 430, 444, 150, 36, "Close");
    screen.End();
}

// A join's progress: the status and its bar; the joining client's form adds the cancel button.
void JoinProgress(CScreenWriter& screen, int nDialogId, bool bClient)
{
    screen.Begin(nDialogId, 312, 309, 400, 150);
    screen.Text(ID_JOIN_STATUS, 20, 20, 360, 24);
    screen.Progress(ID_JOIN_PROGRESS, 20, 56, 360, 20);
    if (bClient)
        screen.Button(ID_JOIN_CANCEL_CLIENT, 115, 96, 170, 36, "Cancel");
    screen.End();
}

// A name and password form (the guild's name form is alike): the title, the captions and edits, OK and
// Cancel (ids 1 and 2).
void NameForm(CScreenWriter& screen, int nDialogId)
{
    screen.Begin(nDialogId, 312, 264, 400, 240);
    screen.Text(ID_ZN_FORM_TITLE, 20, 16, 360, 24);
    screen.Text(ID_ZN_FORM_NAME_CAPTION, 20, 52, 120, 24);
    screen.Edit(ID_ZN_FORM_NAME, 150, 52, 230, 24);
    screen.Text(ID_ZN_FORM_PASSWORD_CAPTION, 20, 92, 120, 24);
    screen.PasswordEdit(ID_ZN_FORM_PASSWORD, 150, 92, 230, 24);
    screen.Button(ID_ZN_FORM_OK, 20, 180, 170, 36, "OK");
    screen.Button(ID_ZN_FORM_CANCEL, 210, 180, 170, 36, "Cancel");
    screen.End();
}

// A waiting screen of the front end (the login's, a town join's): a caption and the cancel button.
void Waiting(CScreenWriter& screen, int nDialogId, const std::string& strCaption)
{
    screen.Begin(nDialogId, 362, 334, 300, 100);
    screen.Text(ID_ZN_WAITING_CAPTION, 20, 16, 260, 24, strCaption);
    screen.Button(ID_ZN_BACK, 65, 52, 170, 36, "Cancel");
    screen.End();
}

// The login: the account's mode, name and password, the new account's further fields with their
// captions, log in and back.
void Login(CScreenWriter& screen)
{
    screen.Begin(ZN_DIALOG_LOGIN, 262, 134, 500, 500);
    screen.Radio(ID_ZN_NEW_ACCOUNT, 20, 16, 220, 24, "New account");
    screen.Radio(ID_ZN_EXISTING_ACCOUNT, 260, 16, 220, 24, "Existing account");
    int y = 56;
    const struct {
        int nCaption;
        int nField;
        const char* szCaption;
    } fields[] = {{ID_ZN_LOGIN_NAME_CAPTION, ID_ZN_LOGIN_NAME, "Name"}, {ID_ZN_PASSWORD_CAPTION, ID_ZN_PASSWORD, "Password"}, {ID_ZN_PASSWORD_AGAIN_CAPTION, ID_ZN_PASSWORD_AGAIN, "Password again"},
                  {ID_ZN_PERSONAL_TEXT1_CAPTION, ID_ZN_PERSONAL_TEXT1, "About you"}, {ID_ZN_PERSONAL_TEXT2_CAPTION, ID_ZN_PERSONAL_TEXT2, "More about you"}, {ID_ZN_AGE_CAPTION, ID_ZN_AGE, "Age"}};
    for (const auto& field : fields) {
        screen.Text(field.nCaption, 20, y, 160, 24, field.szCaption);
        if (field.nField == ID_ZN_PASSWORD || field.nField == ID_ZN_PASSWORD_AGAIN)
            screen.PasswordEdit(field.nField, 190, y, 290, 24);
        else
            screen.Edit(field.nField, 190, y, 290, 24);
        y += 36;
    }
    screen.Text(ID_ZN_GENDER_CAPTION, 20, y, 160, 24, "Gender");
    screen.Combo(ID_ZN_GENDER, 190, y, 290, 80);
    screen.Edit(ID_ZN_LONG_PERSONAL_TEXT, 20, y + 36, 460, 96);
    screen.Button(ID_ZN_LOGIN, 20, 444, 220, 40, "Log in");
    screen.Button(ID_ZN_BACK, 260, 444, 220, 40, "Back");
    screen.End();
}

// The account's characters: the list, play, delete, the exchange, the three kinds of creation and back.
void SelectCharacter(CScreenWriter& screen)
{
    screen.Begin(ZN_DIALOG_SELECT_CHARACTER, 262, 134, 500, 500);
    screen.List(ID_ZN_CHARACTER_LIST, 20, 20, 460, 240);
    screen.Button(ID_ZN_PLAY_CHARACTER, 20, 276, 220, 40, "Play");
    screen.Button(ID_ZN_DELETE_CHARACTER, 260, 276, 220, 40, "Delete");
    screen.Button(ID_ZN_CREATE_RPG, 20, 326, 220, 40, "New character");
    screen.Button(ID_ZN_CREATE_KIND96, 260, 326, 220, 40, "New character (both)");
    screen.Button(ID_ZN_CREATE_KIND64, 20, 376, 220, 40, "New fighter");
    screen.Button(ID_ZN_EXCHANGE_ITEMS, 260, 376, 220, 40, "Exchange items");
    screen.Button(ID_ZN_BACK, 140, 440, 220, 40, "Back");
    screen.End();
}

// The towns: the map's place (a picture replaces it), the selected town's channels, join and back.
void SelectTown(CScreenWriter& screen)
{
    screen.Begin(ZN_DIALOG_SELECT_TOWN, 112, 84, 800, 600);
    screen.Text(ID_ZN_TOWN_MAP, 20, 20, 500, 500);
    screen.List(ID_ZN_CHANNEL_LIST, 540, 20, 240, 500);
    screen.Button(ID_ZN_JOIN_CHANNEL, 540, 540, 240, 40, "Enter");
    screen.Button(ID_ZN_BACK, 20, 540, 240, 40, "Back");
    screen.End();
}

// A game of the lobby: the missions, the new game's name and password (each with its label), kind and
// start towns, create; the lobby's games, the chosen one's information and password, join; close.
void GameSetup(CScreenWriter& screen)
{
    screen.Begin(ZN_GAME_SETUP_TEMPLATE, 112, 84, 800, 600);
    screen.List(ID_ZN_MISSIONS, 20, 20, 360, 200);
    screen.Label(20, 232, 110, 24, "Game name");
    screen.Edit(ID_ZN_NEW_GAME_NAME, 140, 232, 240, 24);
    screen.Label(20, 264, 110, 24, "Password");
    screen.PasswordEdit(ID_ZN_NEW_GAME_PASSWORD, 140, 264, 240, 24);
    screen.Check(ID_ZN_NEW_GAME_DYNAMIC, 20, 296, 360, 24, "Players may join the running game");
    screen.Check(ID_ZN_NEW_GAME_GUILD, 20, 328, 360, 24, "Guild game");
    screen.Text(ID_ZN_START_TOWNS_LABEL, 20, 360, 360, 24, "Start town");
    screen.List(ID_ZN_START_TOWNS, 20, 388, 360, 120);
    screen.Button(ID_ZN_CREATE_GAME, 20, 540, 360, 40, "Create");
    screen.List(ID_ZN_GAMES, 420, 20, 360, 300);
    screen.Text(ID_ZN_GAME_INFO, 420, 332, 360, 140);
    screen.Label(420, 484, 110, 24, "Password");
    screen.PasswordEdit(ID_ZN_JOIN_PASSWORD, 540, 484, 240, 24);
    screen.Button(ID_ZN_JOIN_GAME, 420, 540, 170, 40, "Join");
    screen.Button(ID_ZN_SETUP_CLOSE, 610, 540, 170, 40, "Close");
    screen.End();
}

// The session's lobby window: its information, the players' header, a line and a latency per slot, how
// to start and leave, and the countdown.
void NetworkGame(CScreenWriter& screen)
{
    screen.Begin(NETWORK_GAME_TEMPLATE, 212, 134, 600, 500);
    screen.Text(ID_SESSION_INFO, 20, 16, 560, 48);
    screen.Text(ID_SESSION_PLAYERS_HEADER, 20, 72, 440, 24);
    // Above each other player's round trip in milliseconds.
    screen.Label(470, 72, 110, 24, "Latency (ms)");
    for (int i = 0; i < 8; ++i) {
        screen.Text(ID_SESSION_PLAYER_FIRST + i, 20, 104 + 32 * i, 440, 24);
        screen.MarkupText(ID_SESSION_LATENCY_FIRST + i, 470, 104 + 32 * i, 110, 24);
    }
    screen.Text(ID_SESSION_START_INFO, 20, 376, 560, 24);
    screen.Text(ID_SESSION_BACK_INFO, 20, 408, 560, 24);
    screen.Text(ID_SESSION_COUNTDOWN, 20, 440, 560, 40);
    screen.End();
}

} // namespace

void AddOnlineScreenTemplates(CDialogTemplateWriter& writer)
{
    CScreenWriter screen(writer, "ONLINE");
    Waiting(screen, ZN_DIALOG_CONNECTING, "Logging in");
    Login(screen);
    SelectCharacter(screen);
    SelectTown(screen);
    Waiting(screen, ZN_DIALOG_JOINING_CHANNEL, "Entering the town");
    GameSetup(screen);
    NetworkGame(screen);
    Chat(screen, CHAT_TEMPLATE, false);
    Chat(screen, ZN_CHAT_TEMPLATE, true);
    UserMenu(screen);
    UserInfo(screen);
    Ladder(screen, ZN_PLAYERS_STATS_TEMPLATE, false);
    Ladder(screen, ZN_GUILDS_STATS_TEMPLATE, true);
    JoinProgress(screen, JOIN_SENDING_TEMPLATE, false);
    JoinProgress(screen, JOIN_CLIENT_TEMPLATE, true);
    for (int nDialogId : {ZN_NAME_PASSWD_TEMPLATE, ZN_GUILD_NAME_TEMPLATE})
        NameForm(screen, nDialogId);
}
