#pragma once
// The game's side of a network session: hosting and joining on the game port, the lobby's game started
// as a network game of the players' hero records, what a failed connection tells the player, and the
// end of it all. The online connection's lobby games and the command line ("-host", "-join <address>")
// both come here. One session per process. Main thread only.
#include "gamecore/network/NetworkLobby.h"

#include "enginecore/StdLib/StringW.h"

#include <cstdint>

class CNetworkSession;

struct SHeroCharacterRecord;

// The name a network game gives the player of a game player index.
CSStringW NetworkPlayerName(int nPlayer);
// The character this player brings into a network game: the account's current one (a default record,
// which names no hero, without one), with the logged-in online user's guild.
void GetLocalCharacterRecord(SHeroCharacterRecord& record);

// Campaign a command-line host plays when no campaign runs.
constexpr const char* DEFAULT_NETWORK_CAMPAIGN = "Scripts\\Campaign.zco";

// Hosts the described session (the level names the campaign file); 1 when hosted.
int HostNetworkSession(const SLobbySession& session);
// Joins the session at the host's IPv4 address (network byte order; the fallback when it is 0), or at
// the host URL when it parses; 1 when the join has started (a failure to connect arrives later).
int JoinNetworkSession(uint32_t nHostAddress, uint32_t nFallbackAddress, const char* szHostUrl, int bJoinRunningGame);
// The next session hosted starts its game by itself once its lobby holds the players it needs (a
// command-line host of a lobby game of the online service).
void StartNextHostedGameWhenFull();
// Ends the session; bNotifyOnline also leaves the online game.
void EndNetworkSession(int bNotifyOnline);
// The running session, null when none.
CNetworkSession* GetNetworkSession();
// The volume other players' voices play at (0..SOUND_VOLUME_MAX), kept for sessions made later; full
// until set.
void SetNetworkVoiceVolume(int nVolume);
int GetNetworkVoiceVolume();
// Player nPlayer turned its voice chat on (bAudible) or off: this peer's voice reaches it or not.
void SetNetworkVoiceMuted(int nPlayer, bool bAudible);
// The local player's points for the game, sent to the lobby's other players while the lobby is open.
void SendLobbyPlayerValue(int32_t nValue);

// "-host" hosts a session of the running campaign that starts once a second player is in (with
// "-players <n>", once n players are in) and that players may join while it runs; "-join <address>"
// joins the one hosted at a dotted IPv4 address, with "-running" a game that already runs. 1 when
// neither is asked for or it started.
int StartCommandLineSession(const char* szCommandLine);
// True while a session the command line asked for is open and its game has not begun: the turns this
// copy plays meanwhile are its own, not the network game's.
bool IsAwaitingNetworkGame();
// Every tick: a command-line host starts its game once enough players are in; an end asked for inside
// the layer's update is carried out.
void TickNetworkSession();
// Another player's chat line (from the layer's slot nSlot): "name : text", escaped, in the chat window
// (or on the screen) and the chat log, and as the balloon over that player's hero.
void ShowNetworkPlayerText(int nSlot, const char16_t* szText);
// Ends the session and frees it (shutdown, before the network layer goes).
void FreeNetworkSession();
