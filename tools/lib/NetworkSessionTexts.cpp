#include "tools/lib/DemoTexts.h"

namespace {

constexpr SDemoText NETWORK_SESSION_TEXTS[] = {
    // The session screen: the keys that start and leave it (a key's name), the game's mission and mode,
    // a player's line (name, guild, points), the countdown (seconds).
    {"translateNetworkStartSessionInfo", u"Press %s to start the game."},
    {"translateNetworkStartSessionInfoX", u"Press Start to start the game."},
    {"translateNetworkStartSessionDisabledInfo", u"Waiting for every player to be ready (%s starts then)."},
    {"translateNetworkStartSessionDisabledInfoX", u"Waiting for every player to be ready."},
    {"translateNetworkSessionBackInfo", u"Press %s to leave."},
    {"translateNetworkSessionBackInfoX", u"Press Back to leave."},
    {"translateNetworkSessionMissionNameFormat", u"Mission: %s"},
    {"translateNetworkSessionGameModeFormat", u"Mode: %s"},
    {"translateNetworkSessionGuildsGame", u"Guild against guild"},
    {"translateNetworkSessionPlayerGuildHeader", u"Players"},
    {"translateNetworkSessionPlayerGuildPointsHeader", u"Players and points"},
    {"translateNetworkSessionPlayerGuildFormat", u"%s %s (%s)"},
    {"translateNetworkSessionPlayerGuildPointsFormat", u"%s %s: %s"},
    {"translateNetworkSessionStartingInfo", u"The game starts in %s seconds."},
    // Setting up and joining online games: a mission (its title); a game (name, mission, players,
    // places); the default names (the player's name; then a number).
    {"translateCreateNetworkMissionAvailableFormat", u"%s"},
    {"translateCreateNetworkMissionNotAvailableFormat", u"%s (not available)"},
    {"translateJoinNetworkMissionAvailableFormat", u"%s: %s (%s/%s)"},
    {"translateJoinNetworkMissionDynConnFormat", u"%s: %s (%s/%s, running)"},
    {"translateJoinNetworkMissionNotAvailableFormat", u"%s: %s (%s/%s, closed)"},
    {"translateZNNewGameFormat", u"The game of %s"},
    {"translateZNNewGameNumFormat", u"The game of %s %s"},
    {"translateZNPlayersListPlayerGuildFormat", u"%s %s"},
    {"translateZNPlayersListPlayerGuildPointsFormat", u"%s %s: %s"},
    // A role-playing character's price (the price, then the hero's gold when it is too little).
    {"translateCreateNetRPGCharacterPriceFormat2", u"Price: %d gold"},
    {"translateCreateNetRPGCharacterPriceFormatUnavailable2", u"<0xFFFF0000>Price: %d gold, you have %d"},
    // Joining a running game: the status (the joining player's name), the host's question (the name),
    // the ends of a join.
    {"translateDynamicConnectionStatusWaitingForClientSelectSlot", u"%s is choosing a hero..."},
    {"translateDynamicConnectionStatusSendingGameToClient", u"Sending the game to %s..."},
    {"translateDynamicConnectionStatusClientLoadingGame", u"%s is loading the game..."},
    {"translateDynamicConnectionStatusReceivingGame", u"Receiving the game..."},
    {"translateDynamicConnectionStatusWaitingForReply", u"Waiting for the host's answer..."},
    {"translateDynamicConnectionRequestMessage", u"%s wants to join the game. Let him in?"},
    {"translateDynamicConnectionSessionFull", u"The game is full."},
    {"translateDynamicConnectionRefused", u"The host did not let you in."},
    {"translateDynamicConnectionCanceled", u"Joining the game was cancelled."},
    {"translateDynamicConnectionMessageJoinRequest", u"%s asks to join the game."},
    {"translateDynamicConnectionMessageJoinReady", u"%s has joined the game."},
    {"translateDynamicConnectionPauseMode", u"Paused while %s joins"},
    {"translateInvalidPassword", u"Wrong password."},
    // The colours of a short and of a long delay to a player.
    {"translateLowLatencyColor", u"<0xFF80FF80>"},
    {"translateBigLatencyColor", u"<0xFFFF6060>"},
    // The game's turns: the waits (a player's name and the seconds left; the seconds left), the host's
    // mark before the pause line, the messages about players (a name).
    {"translateWaitingForCommands", u"Waiting for the other players..."},
    {"translateWaitingForPlayer", u"Waiting for %s (%d s)"},
    {"translateWaitingForInitialisation_i", u"Waiting for every player to start (%d s)"},
    {"translateServerPausePrefix", u"Host: "},
    {"translateNetworkPlayerXHasLeft", u"%s has left the game."},
    {"translateNetMessagePauseOn", u"%s paused the game."},
    {"translateNetMessagePauseLimitExeeded", u"You cannot pause the game again so soon."},
    {"translateNetMessageSpeedUp", u"%s made the game faster."},
    {"translateNetMessageSpeedDown", u"%s made the game slower."},
    {"translateNetMessageSpeedDefault", u"%s set the game to its normal speed."},
};

} // namespace

void AddNetworkSessionTexts(CLanguageFileWriter& writer)
{
    AddDemoTexts(writer, NETWORK_SESSION_TEXTS);
}
