#pragma once
// Settings of the online service server: where it listens, where it keeps its data and certificate,
// and how the service behaves. Read from a settings file ("name = value" lines, "#" comments) and then
// from the command line ("--name value" or "--name=value"), which wins.
#include "server/Service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One hashing thread per core of the machine, from 1 to 8.
uint32_t DefaultPasswordThreads();

struct SServerSettings {
    std::string strAddress = "127.0.0.1";
    uint16_t nPort = 17171;
    std::string strDataFolder;
    // Empty: "server.crt" and "server.key" in the data folder, made at the first start.
    std::string strCertificate;
    std::string strPrivateKey;
    // A connection that sends nothing for this long is closed (a logged-in game sends at least every
    // ten seconds).
    uint32_t nIdleSeconds = 120;
    // A connection whose TLS handshake is not done this long after it was accepted is closed, however
    // many bytes it trickles in.
    uint32_t nHandshakeSeconds = 10;
    // A connection whose replies wait unsent this long, because it does not read them, is dropped.
    uint32_t nReplySeconds = 30;
    // Threads that hash and check passwords beside the event loop: one per core, as logins are bound by
    // the hashing, but at most 8, as each hash holds its Argon2 memory (64 MiB at the default cost); and
    // the checks that may wait for them (a login beyond is refused: the service is busy). 0 sizes the
    // queue by what the threads check within the wait a player is asked to bear for a login.
    uint32_t nPasswordThreads = DefaultPasswordThreads();
    uint32_t nPasswordQueue = 0;
    uint32_t nLoginWaitSeconds = 10;
    // Open connections in all and from one address; one more is closed at once.
    uint32_t nMaxConnections = 1024;
    uint32_t nAddressConnections = 16;
    SServiceSettings service;
    // The event loop's clock (tests move it on to reach a deadline without waiting for it).
    std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
};

// The settings' names, kinds and help, as --help prints them.
std::string ServerSettingsHelp();
// False with a message for an unknown name, a bad value or an unreadable settings file. bHelp is set
// when --help was given.
bool ParseServerSettings(const std::vector<std::string>& args, SServerSettings& settings, bool& bHelp, std::string& strError);
