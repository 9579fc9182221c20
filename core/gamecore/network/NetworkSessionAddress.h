#pragma once
// Where a network session lives: the game port from the settings ("Network" key), the host's address
// in the game's own URL form ("x-quellmoor:/hostname=<IPv4>;port=<port>"), and the transports that host
// or join a session there. The address-translation values of the settings are kept (their defaults are
// written) but not used: the transport has no address translation.
#include "platform/peer/PeerTransport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The port a host listens on, and a joiner addresses, when the settings name none.
constexpr uint16_t DEFAULT_GAME_PORT = 6073;
// The game port written when the settings ask for a custom one and hold none.
constexpr uint32_t DEFAULT_CUSTOM_GAME_PORT = 17771;
constexpr uint32_t NAT_RESOLVER_PORT = 17172;

// The game port the settings ask for, -1 for the default: "ZarnoNet_UseDPDefaultGamePort" (written as
// 1 when missing) and, when that is 0, "ZarnoNet_GamePort" (written as 17771 when missing).
int ReadNetworkGamePort();
// The share of received datagrams (percent) a copy drops to test the game on a lossy network: the
// settings' "SimulatedReceiveLossPercent" (0 when missing; never written), at most 50.
int ReadSimulatedLossPercent();
// The port of a session: the game port, or the default for -1 (or a number that is no port).
uint16_t ResolveGamePort(int nGamePort);

// The host's address in URL form; the parse is strict (a dotted IPv4 address, a port 1..65535), since
// the text comes from outside. False leaves the outputs alone.
std::string FormatHostUrl(const std::string& strAddress, uint16_t nPort);
bool ParseHostUrl(const char* szUrl, std::string& strAddress, uint16_t& nPort);
// This machine's address as a host's URL at the game port: the first IPv4 address of an interface that is
// up and not the loopback; empty when there is none.
std::string LocalHostUrl(int nGamePort);
// A NAT resolver's address with ":17172" appended when it names no port.
std::string CompleteNatResolverAddress(const std::string& strAddress);

// Reads the address-translation values of one role, writing the defaults of the missing ones; a NAT
// resolver that is switched on is reported as not used. True when one is.
bool ReadAddressTranslationSettings(bool bHost);

// Peers of another protocol version never meet, whatever their game data.
constexpr uint32_t SESSION_PROTOCOL_VERSION = 0x00010001;
// The identity the session's peers must share: the parameter file's identity record with the protocol
// version mixed into its first word, mixed byte by byte with the program file's identity record ("Quellmoor.exe"
// in the file system, zeros when it has none), so that only copies with the same program, game data and
// version meet.
std::array<uint8_t, 16> SessionApplicationId();

// A transport that hosts a session on every local address at the game port, with the session's identity
// and the settings' simulated loss, answering a search for hosts with the description (cut to what one
// answer holds); null when the port is taken.
std::unique_ptr<IPeerTransport> HostSessionTransport(int nGamePort, const std::string& strDescription = {});
// A host that answered a search: its URL and its description.
struct SFoundSession {
    std::string m_strUrl;
    std::string m_strDescription;
};
// Where a search for hosts on the local network is sent.
constexpr char SESSION_SEARCH_ADDRESS[] = "255.255.255.255";
// Asks for hosts of this game (its identity) at the address and game port and lists those that answered
// within nWaitMs (or until nEnough answered), each once. A description keeps only printable characters.
// Blocks; any thread.
std::vector<SFoundSession> FindSessions(const char* szAddress, int nGamePort, uint32_t nWaitMs, size_t nEnough);

// A transport that joins the session at the host's URL, or, when there is none or it does not parse,
// at the address text and the game port; null when the address is not a dotted IPv4 address.
std::unique_ptr<IPeerTransport> JoinSessionTransport(const char* szAddress, int nGamePort, const char* szHostUrl);
