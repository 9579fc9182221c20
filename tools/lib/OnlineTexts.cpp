#include "tools/lib/DemoTexts.h"

namespace {

// Every text of the online service takes wide texts only: names, numbers and places come already
// written out.
constexpr SDemoText ONLINE_TEXTS[] = {
    // Servers and the connection: a server's line (its name, its address).
    {"translateZNServerNameFormat", u"%s (%s)"},
    // The labels of a new server's name and address on the server choice.
    {"translateZNSelectServerNameLabel", u"Server name"},
    {"translateZNSelectServerAddressLabel", u"Server address"},
    {"translateConnecting", u"Connecting..."},
    {"translateConnectionFailed", u"The connection failed."},
    {"translateConnectionLost", u"The connection was lost."},
    {"translateInvalidGameVersion", u"This version of the game is too old for the server. Please update it."},
    {"translateNotLoggedIn", u"Not logged in"},
    {"translateLanguageVersion", u"ENG"},
    // The login: the genders to choose from, split at ";".
    {"translateZNM_F", u"Man;Woman"},
    // The local network's game list while it searches, and when it found none.
    {"translateNetworkHostsSearching", u"Searching the local network..."},
    {"translateNetworkHostsNoneFound", u"No game was found on the local network."},
    // A new account's two passwords must be the same.
    {"translateZNPasswordsDiffer", u"The two passwords differ. Type the same password in both fields."},
    // The service's refusals (the name, channel or game they are about).
    {"translateZNErrorBadLogin_s", u"Wrong name or password for %s."},
    {"translateZNErrorInvalidName_s", u"%s cannot be used as a name."},
    {"translateZNErrorNameTaken_s", u"The name %s is taken."},
    {"translateZNErrorServiceFault_s", u"The service failed to serve %s. Try again later."},
    {"translateZNErrorServiceBusy_s", u"The service is busy just now. Log in as %s again in a moment."},
    {"translateZNError_sNotSufficientPermissions", u"%s: you may not do that."},
    {"translateZNError_sNotExist", u"%s does not exist."},
    {"translateZNError_sNotAvailable", u"%s is not available."},
    {"translateZNError_sNotLoggedIn", u"%s is not logged in."},
    {"translateZNError_InvalidChannelName_s", u"%s cannot be used as a channel name."},
    {"translateZNError_InvalidGameName_s", u"%s cannot be used as a game name."},
    {"translateZNError_NotSufficientPermissionsForChannel_s", u"You may not do that in the channel %s."},
    {"translateZNError_Game_sNotExist", u"The game %s does not exist."},
    {"translateZNError_NotSufficientPermissionsForGame_s", u"You may not do that in the game %s."},
    {"translateZNError_BadGameGUID", u"This game was made with other game data."},
    {"translateZNError_Game_sAlreadyExist", u"A game named %s exists already."},
    {"translateInvalidPasswordForChannel_s", u"Wrong password for the channel %s."},
    {"translateZNErrorChannelAlreadyExist_s", u"A channel named %s exists already."},
    {"translateZNErrorChannelNotFound_s", u"There is no channel named %s."},
    {"translateZNErrorGuildAlreadyExist_s", u"A guild named %s exists already."},
    {"translateZNErrorInvalidGuildName_s", u"%s cannot be used as a guild name."},
    {"translateZNErrorGuildNotFound_s", u"There is no guild named %s."},
    {"translateZNErrorInvalidPasswordForGame_s", u"Wrong password for the game %s."},
    {"translateZNErrorCantJoinGameTryLater_s", u"The game %s cannot be joined now. Try again later."},
    {"translateZNErrorCantJoinGame_s", u"The game %s cannot be joined."},
    {"translateZNErrorCantJoinGuildGame_s", u"The guild game %s cannot be joined."},
    // Chat: a message (sender, message), whispers (the other, message), the service's own message, the
    // targets of what you type (a player's name), the ignore list (a name), a balloon (its text), the
    // smileys (a code, then its rich text, one a line).
    {"translateZNUser_sWhisperMessageTo_s", u"To %s: %s"},
    {"translateZNUser_sWhisperMessageFrom_s", u"%s whispers: %s"},
    {"translateZNAdmin_SendMessage_s", u"The service: %s"},
    {"translateZNMessageTooLong", u"The message is too long."},
    {"translateChatToAll", u"To all:"},
    {"translateChatToTeam", u"To the team:"},
    {"translateChatToUser", u"To %s:"},
    {"translateChatAndNetVoiceToAll", u"To all (voice):"},
    {"translateChatAndNetVoiceToTeam", u"To the team (voice):"},
    {"translateChatAndNetVoiceToUser", u"To %s (voice):"},
    {"translateUserAddedToIgnored", u"You now ignore %s."},
    {"translateUserAlreadyIgnored", u"You ignore %s already."},
    {"translateUserRemovedFromIgnored", u"You no longer ignore %s."},
    {"translateUserNotFoundInIgnored", u"You do not ignore %s."},
    {"translateAllUsersRemovedFromIgnored", u"You no longer ignore anyone."},
    {"translateZNChatTooltipFormat", u"%s"},
    {"translateChatSmiles", u":)<0xFFFFD700>:)<*>\n:(<0xFF80A0FF>:(<*>"},
    // Channels: the guild's channel (the guild), the name and password dialogs, a town's tip (its name).
    {"translateZNGuildChannelFormat", u"Guild %s"},
    {"translateZNCreateChatChannelLabel", u"New channel"},
    {"translateZNCreateChatChannelLabelName", u"Name:"},
    {"translateZNCreateChatChannelLabelPassword", u"Password:"},
    {"translateZNJoinChatChannelEnterPasswordLabel", u"This channel needs a password"},
    {"translateNetworkChannelLevelTooltipFormat", u"Go to %s"},
    // Players: a user's menu (the name), where a user is (the channel, the game), a guild after a name.
    {"translateZNUserMenuLabel", u"%s"},
    {"translateZNUserStatusInGame", u"Playing in %s"},
    {"translateZNUserStatusOnChannel1", u"In %s"},
    {"translateZNUserStatusOnChannel2", u"In %s, playing in %s"},
    {"translateZNUserGuildBracket", u"[%s]"},
    {"translateZNUserGuildFormat", u"<0xFFA0C8FF>%s<*>"},
    // Invitations (the player's name; for a guild also the guild).
    {"translateZNInviteToGuildFormat", u"%s invites you to the guild %s. Join it?"},
    {"translateZNInviteToGuildReplyAppliedFormat", u"%s has joined your guild."},
    {"translateZNInviteToGuildReplyRefusedFormat", u"%s does not want to join your guild."},
    {"translateZNInviteToGuildReplyIgnoredFormat", u"%s did not answer your invitation."},
    {"translateAskInviteToTradeFormat", u"Trade with %s?"},
    {"translateConfirmInviteToTradeFormat", u"%s wants to trade with you. Trade?"},
    {"translateInviteToTradeReplyRefusedFormat", u"%s does not want to trade."},
    {"translateInviteToTradeReplyNotAllowedFormat", u"%s cannot trade now."},
    {"translateInviteToTradeReplyIgnoredFormat", u"%s did not answer your offer to trade."},
    // Guilds: the player's guild (the guild), the questions (the guild; the price in gold, a number).
    {"translateZNGuildInfo", u"You belong to the guild %s."},
    {"translateZNNoGuildInfo", u"You belong to no guild."},
    {"translateZNLeaveGuild", u"Leave the guild"},
    {"translateZNCreateGuild", u"Found a guild"},
    {"translateZNLeaveGuildQuestion", u"Leave the guild %s?"},
    {"translateZNCreateGuildLabel", u"New guild"},
    {"translateZNCreatingGuildInfo", u"Founding the guild..."},
    {"translateZNErrorInvalidGuildNameInfo_s", u"%s cannot be used as a guild name."},
    {"translateZNErrorGuildAlreadyExistInfo_s", u"A guild named %s exists already."},
    {"translateZNCreateGuildCostInfoQuestion", u"Founding a guild costs %d gold. Pay it?"},
    {"translateZNCreateGuildNotEnoughMoneyInfo", u"Founding a guild costs %d gold. Your hero has too little."},
    // A login refused because this address failed too often (the account's name).
    {"translateZNErrorTooManyAttempts_s",
     u"Too many failed logins from this address (%s): wait a little and try again."},
    // The demo town's network mission, as the game setup lists it.
    {"translateNetworkMissionDemoCampaign", u"The demo campaign together"},
};

// The ladders: tab stops in per cent of the list's width, the headings, the lines' colours.
constexpr SDemoText LADDER_TEXTS[] = {
    {"translateZNGettingPlayersLadder", u"Asking for the best players..."},
    {"translateZNGettingGuildsLadder", u"Asking for the best guilds..."},
    {"translateZNPlayersStatsEmpty", u"No player has played yet."},
    {"translateZNGuildsStatsEmpty", u"No guild has played yet."},
    {"translateZNPlayersLadderTabulators", u"<t0,0%><t1,8%><t2,36%><t3,60%><t4,72%><t5,84%>"},
    {"translateZNPlayersLadderHeaderTabulators", u"<t0,0%><t1,8%><t2,36%><t3,60%><t4,72%><t5,84%>"},
    {"translateZNGuildsLadderTabulators", u"<t0,0%><t1,8%><t2,34%><t3,46%><t4,56%><t5,66%><t6,78%><t7,90%>"},
    {"translateZNGuildsLadderHeaderTabulators", u"<t0,0%><t1,8%><t2,34%><t3,46%><t4,56%><t5,66%><t6,78%><t7,90%>"},
    {"translateZNPlayersLadderPos", u"#"},
    {"translateZNPlayersLadderPlayer", u"Player"},
    {"translateZNPlayersLadderGuild", u"Guild"},
    {"translateZNPlayersLadderPoints", u"Points"},
    {"translateZNPlayersLadderGames", u"Games"},
    {"translateZNPlayersLadderLastPlayed", u"Last played"},
    {"translateZNGuildsLadderPos", u"#"},
    {"translateZNGuildsLadderGuild", u"Guild"},
    {"translateZNGuildsLadderPoints", u"Points"},
    {"translateZNGuildsLadderGames", u"Games"},
    {"translateZNGuildsLadderUsersCnt", u"Members"},
    {"translateZNGuildsLadderUsersAvrgPoints", u"Average"},
    {"translateZNGuildsLadderTotalInventoryValue", u"Wealth"},
    {"translateZNGuildsLadderInventoryMaxMultipliedVal", u"Best packs"},
    {"translateZNGuildsSortColumnColor", u"<0xFFFFD700>"},
    {"translateZNGuildsSortColumnColorEnd", u"<*>"},
    {"translateZNPlayersMyLadderColor", u"<0xFF80FF80>"},
    {"translateZNPlayersLiderColor", u"<0xFFFFD700>"},
    {"translateZNPlayersFirstFiveColor", u"<0xFFFFFFFF>"},
    {"translateZNPlayersTheRestColor", u"<0xFFC0C0C0>"},
    {"translateZNGuildsMyLadderColor", u"<0xFF80FF80>"},
    {"translateZNGuildsLiderColor", u"<0xFFFFD700>"},
    {"translateZNGuildsFirstFiveColor", u"<0xFFFFFFFF>"},
    {"translateZNGuildsTheRestColor", u"<0xFFC0C0C0>"},
};

} // namespace

void AddOnlineTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, ONLINE_TEXTS);
    AddDemoTexts(writer, LADDER_TEXTS);
}
