#pragma once
// The tuning values of the multiplayer layer: plain process-wide numbers with built-in defaults that
// console entries change at run time (NetworkConsole.cpp). Every value is clamped to a range that the
// layer can live with, both at the console and where a value arrives from a peer (ClampTurnLength and
// friends), so no setting can stall the pacing or overrun a table.
#include <cstdint>

struct SNetworkTuning {
    // The console's fields take their defaults from the layer's console description.
    SNetworkTuning();

    int m_nAdaptiveTurnLength;
    int m_nTurnLength = 4;          // the session's value at a reset; the host then sets it for all
    int m_nIOFrequency = 5;
    int m_nMaxClientsDiff = 8;
    int m_nInitialTurnLength;
    int m_nAdaptiveMinimum;
    int m_nAdaptiveMaximum;
    int m_nAdaptiveHistoryThreshold;
    int m_nBaseIOFrequency;
    int m_nBaseMaxClientsDiff;
    int m_nScaleLimitsWithTurnLength;
    int m_nStreamMode; // bits 12..15: the zlib level of packets
    int m_nBuffersPerBroadcastPacket;
    int m_nBuffersPerCommandPacket;
    int m_nBuffersPerResendPacket;
    int m_nNudgeCount;
    int m_nBroadcastRedundancy; // each broadcast packet carries the previous packet's new buffers again
    int m_arrRateLimit[3]; // kinds A, B, C
    int m_nQuietKeepAlive;
    int m_nCoalescing;
    int m_nClientBatching;
    int m_nBroadcastSendTimeoutMs;
    int m_nCommandSendTimeoutMs;
    int m_nRequestedResendTimeoutMs;
    int m_nUnrequestedResendTimeoutMs;
    int m_nResendRequestTimeoutMs;
    int m_nSendThreadIdleMs;
    int m_nSendThreadBusyMs;
    int m_nWakeAfterCollect;
    int m_nCollectOnTransportThread;
    int m_nRequestSpreadLimitMs;
    float m_arrRequestFactor[3]; // first, second, later requests
    int m_arrRequestMinimumMs[3];
    int m_nCommandCongestionMessages;
    int m_nCommandCongestionBytes;
    int m_nBroadcastCongestionMessages;
    int m_nBroadcastCongestionBytes;
    int m_nHostCatchUp;
    int m_nClientCatchUp;
    int m_nHostCatchUpThreshold;
    int m_nClientCatchUpThreshold;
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
    // Every field is a console variable and takes its default from the console description.
    SNetworkSettings();

    int m_nHeroUploadIntervalMs; // the hero's upload to the online service
    int m_nHeroReportDistance;   // world units the hero moves before its position is reported again
    int m_bShowChannelWelcome;   // show the server's welcome text once when entering a channel
    int m_nChannelWelcomeShowTime;
    int m_bPreferSimulator; // prefer the network simulator, which this platform has not
    int m_bOnePlayerTests;  // a hosted game starts with its host alone
    int m_bReplayPackets;   // replay the recorded game packets
    // A player joining a running game pauses it for everybody, so the host gives the joiner's steps a
    // deadline: asking to join once connected, then each step of loading the game it was sent.
    int m_nJoinRequestWaitMs;
    int m_nJoinLoadWaitMs;
};

SNetworkTuning& GetNetworkTuning();
SNetworkSettings& GetNetworkSettings();

int ClampTurnLength(int nValue);
int ClampIOFrequency(int nValue);
int ClampMaxClientsDiff(int nValue);
// The zlib level of packets (1..9) from the stream mode.
int PacketZlibLevel();
