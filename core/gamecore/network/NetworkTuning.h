#pragma once
// The tuning values of the multiplayer layer: plain process-wide numbers with built-in defaults that
// console entries change at run time (NetworkConsole.cpp). Every value is clamped to a range that the
// layer can live with, both at the console and where a value arrives from a peer (ClampTurnLength and
// friends), so no setting can stall the pacing or overrun a table.
#include <cstdint>

struct SNetworkTuning {
    int m_nAdaptiveTurnLength = 1;
    int m_nTurnLength = 4;          // the session's value at a reset; the host then sets it for all
    int m_nIOFrequency = 5;
    int m_nMaxClientsDiff = 8;
    int m_nInitialTurnLength = 4;
    int m_nAdaptiveMinimum = 1;
    int m_nAdaptiveMaximum = 10;
    int m_nAdaptiveHistoryThreshold = 6;
    int m_nBaseIOFrequency = 5;
    int m_nBaseMaxClientsDiff = 8;
    int m_nScaleLimitsWithTurnLength = 0;
    int m_nStreamMode = 0x6000;     // bits 12..15: the zlib level of packets
    int m_nBuffersPerBroadcastPacket = 18;
    int m_nBuffersPerCommandPacket = 4;
    int m_nBuffersPerResendPacket = 3;
    int m_nNudgeCount = 2;
    int m_nBroadcastRedundancy = 1;
    int m_arrRateLimit[3] = {1, 1, 1}; // kinds A, B, C
    int m_nQuietKeepAlive = 1;
    int m_nCoalescing = 1;
    int m_nClientBatching = 1;
    int m_nBroadcastSendTimeoutMs = 2000;
    int m_nCommandSendTimeoutMs = 1000;
    int m_nRequestedResendTimeoutMs = 1000;
    int m_nUnrequestedResendTimeoutMs = 500;
    int m_nResendRequestTimeoutMs = 1000;
    int m_nSendThreadIdleMs = 20;
    int m_nSendThreadBusyMs = 5;
    int m_nWakeAfterCollect = 1;
    int m_nCollectOnTransportThread = 1;
    int m_nRequestSpreadLimitMs = 5000;
    float m_arrRequestFactor[3] = {0.8f, 3.0f, 8.0f}; // first, second, later requests
    int m_arrRequestMinimumMs[3] = {100, 5000, 3000};
    int m_nCommandCongestionMessages = 10;
    int m_nCommandCongestionBytes = 1000;
    int m_nBroadcastCongestionMessages = 10;
    int m_nBroadcastCongestionBytes = 1000;
    int m_nHostCatchUp = 0;
    int m_nClientCatchUp = 1;
    int m_nHostCatchUpThreshold = 2;
    int m_nClientCatchUpThreshold = 1;
};

// Limits of the values that a peer can also send (0xF8) and of the adaptation's table.
constexpr int MIN_TURN_LENGTH = 1;
constexpr int MAX_TURN_LENGTH = 99;
constexpr int MIN_IO_FREQUENCY = 1;
constexpr int MAX_IO_FREQUENCY = 1000;
constexpr int MIN_MAX_CLIENTS_DIFF = 1;
constexpr int MAX_MAX_CLIENTS_DIFF = 1000;

// Session settings that the console sets and the session, the online town and packet replay read.
struct SNetworkSettings {
    int m_nHeroUploadIntervalMs = 120000; // the hero's upload to the online service
    int m_bShowChannelWelcome = 1;        // show the server's welcome text once when entering a channel
    int m_nChannelWelcomeShowTime = 300;
    int m_bPreferSimulator = 0;           // host and join on the loopback simulator
    int m_bOnePlayerTests = 0;            // a hosted game starts with its host alone
    int m_bReplayPackets = 0;             // replay the recorded game packets
};

SNetworkTuning& GetNetworkTuning();
SNetworkSettings& GetNetworkSettings();

int ClampTurnLength(int nValue);
int ClampIOFrequency(int nValue);
int ClampMaxClientsDiff(int nValue);
// The zlib level of packets (1..9) from the stream mode.
int PacketZlibLevel();
