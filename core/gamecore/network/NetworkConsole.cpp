// The console entries of the multiplayer layer: its tuning values and session settings, each within the
// range the layer can live with, and the status line of the installed layer (turns, pause, waiting text,
// round trips and queued bytes of every player).
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <climits>
#include <iterator>

namespace {

struct SIntEntry {
    const char* m_szName;
    int* m_pnValue;
    int m_nMin;
    int m_nMax;
};

struct SFloatEntry {
    const char* m_szName;
    float* m_pfValue;
};

CPeerNetworkLayer* InstalledPeerLayer()
{
    return dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
}

// The three turn values also change the running session on this peer (until the host's next 0xF8).
void ApplyTurnValues()
{
    const SNetworkTuning& tuning = GetNetworkTuning();
    if (CPeerNetworkLayer* pLayer = InstalledPeerLayer())
        pLayer->SetTurnValues(tuning.m_nTurnLength, tuning.m_nIOFrequency, tuning.m_nMaxClientsDiff);
}

void SetTurnLength(int nValue)
{
    GetNetworkTuning().m_nTurnLength = ClampTurnLength(nValue);
    ApplyTurnValues();
}

void SetIOFrequency(int nValue)
{
    GetNetworkTuning().m_nIOFrequency = ClampIOFrequency(nValue);
    ApplyTurnValues();
}

void SetMaxClientsDiff(int nValue)
{
    GetNetworkTuning().m_nMaxClientsDiff = ClampMaxClientsDiff(nValue);
    ApplyTurnValues();
}

void PrintNetworkStatus()
{
    CConsole& console = GetConsole();
    CPeerNetworkLayer* pLayer = InstalledPeerLayer();
    if (!pLayer) {
        console.Print("No network session.\n");
        return;
    }
    const SNetworkStatus status = pLayer->GetStatus();
    console.Print("state=%08X turn=%u TurnLength=%d IOFrequency=%d MaxClientsDiff=%d paused=%d players=%d\n",
                  status.m_nState, status.m_nTurnNumber, status.m_nTurnLength, status.m_nIOFrequency,
                  status.m_nMaxClientsDiff, status.m_bPaused ? 1 : 0, status.m_nActiveSlots);
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (status.m_arrRoundTripMs[nSlot] || status.m_arrQueuedBytes[nSlot])
            console.Print("slot %d: round trip %u ms, %u bytes queued\n", nSlot, status.m_arrRoundTripMs[nSlot],
                          status.m_arrQueuedBytes[nSlot]);
    if (!status.m_strWaitingText.IsEmpty()) {
        char szText[512];
        WideToAnsi(szText, int(sizeof(szText)), status.m_strWaitingText);
        console.Print("%s\n", szText);
    }
}

bool RegisterNetworkConsoleEntries()
{
    SNetworkTuning& t = GetNetworkTuning();
    SNetworkSettings& s = GetNetworkSettings();
    const SIntEntry arrInts[] = {
        {"Network.HeroUploadIntervalMs", &s.m_nHeroUploadIntervalMs, 1000, INT_MAX},
        {"Network.ShowChannelWelcome", &s.m_bShowChannelWelcome, 0, 1},
        {"Network.ChannelWelcomeShowTime", &s.m_nChannelWelcomeShowTime, 0, INT_MAX},
        {"Network.PreferSimulator", &s.m_bPreferSimulator, 0, 1},
        {"Network.OnePlayerTests", &s.m_bOnePlayerTests, 0, 1},
        {"Network.ReplayPackets", &s.m_bReplayPackets, 0, 1},
        {"Network.AdaptiveTurnLength", &t.m_nAdaptiveTurnLength, 0, 1},
        {"Network.ScaleLimitsWithTurnLength", &t.m_nScaleLimitsWithTurnLength, 0, 1},
        {"Network.InitialTurnLength", &t.m_nInitialTurnLength, MIN_TURN_LENGTH, MAX_TURN_LENGTH},
        {"Network.AdaptiveMinimum", &t.m_nAdaptiveMinimum, MIN_TURN_LENGTH, MAX_TURN_LENGTH},
        {"Network.AdaptiveMaximum", &t.m_nAdaptiveMaximum, MIN_TURN_LENGTH, MAX_TURN_LENGTH},
        {"Network.AdaptiveHistoryThreshold", &t.m_nAdaptiveHistoryThreshold, 1, 1000},
        {"Network.BaseIOFrequency", &t.m_nBaseIOFrequency, MIN_IO_FREQUENCY, MAX_IO_FREQUENCY},
        {"Network.BaseMaxClientsDiff", &t.m_nBaseMaxClientsDiff, MIN_MAX_CLIENTS_DIFF, MAX_MAX_CLIENTS_DIFF},
        {"Network.StreamMode", &t.m_nStreamMode, 0x1000, 0x9000},
        {"Network.BuffersPerBroadcastPacket", &t.m_nBuffersPerBroadcastPacket, 1, 128},
        {"Network.BuffersPerCommandPacket", &t.m_nBuffersPerCommandPacket, 1, 128},
        {"Network.BuffersPerResendPacket", &t.m_nBuffersPerResendPacket, 1, 128},
        {"Network.NudgeCount", &t.m_nNudgeCount, 1, 128},
        {"Network.BroadcastSendTimeoutMs", &t.m_nBroadcastSendTimeoutMs, 0, 60000},
        {"Network.CommandSendTimeoutMs", &t.m_nCommandSendTimeoutMs, 0, 60000},
        {"Network.RequestedResendTimeoutMs", &t.m_nRequestedResendTimeoutMs, 0, 60000},
        {"Network.UnrequestedResendTimeoutMs", &t.m_nUnrequestedResendTimeoutMs, 0, 60000},
        {"Network.ResendRequestTimeoutMs", &t.m_nResendRequestTimeoutMs, 0, 60000},
        {"Network.SendThreadIdleMs", &t.m_nSendThreadIdleMs, 1, 1000},
        {"Network.SendThreadBusyMs", &t.m_nSendThreadBusyMs, 1, 1000},
        {"Network.WakeAfterCollect", &t.m_nWakeAfterCollect, 0, 1},
        {"Network.RequestSpreadLimitMs", &t.m_nRequestSpreadLimitMs, 0, 60000},
        {"Network.FirstRequestMinimumMs", &t.m_arrRequestMinimumMs[0], 1, 60000},
        {"Network.SecondRequestMinimumMs", &t.m_arrRequestMinimumMs[1], 1, 60000},
        {"Network.LaterRequestMinimumMs", &t.m_arrRequestMinimumMs[2], 1, 60000},
        {"Network.CommandCongestionMessages", &t.m_nCommandCongestionMessages, 1, INT_MAX},
        {"Network.CommandCongestionBytes", &t.m_nCommandCongestionBytes, 1, INT_MAX},
        {"Network.BroadcastCongestionMessages", &t.m_nBroadcastCongestionMessages, 1, INT_MAX},
        {"Network.BroadcastCongestionBytes", &t.m_nBroadcastCongestionBytes, 1, INT_MAX},
        {"Network.HostCatchUp", &t.m_nHostCatchUp, 0, 1},
        {"Network.ClientCatchUp", &t.m_nClientCatchUp, 0, 1},
        {"Network.HostCatchUpThreshold", &t.m_nHostCatchUpThreshold, 0, 1000},
        {"Network.ClientCatchUpThreshold", &t.m_nClientCatchUpThreshold, 0, 1000},
        {"Network.BroadcastRedundancy", &t.m_nBroadcastRedundancy, 0, 1},
        {"Network.RateLimitA", &t.m_arrRateLimit[0], 0, 1},
        {"Network.RateLimitB", &t.m_arrRateLimit[1], 0, 1},
        {"Network.RateLimitC", &t.m_arrRateLimit[2], 0, 1},
        {"Network.QuietKeepAlive", &t.m_nQuietKeepAlive, 0, 1},
        {"Network.Coalescing", &t.m_nCoalescing, 0, 1},
        {"Network.CollectOnTransportThread", &t.m_nCollectOnTransportThread, 0, 1},
        {"Network.ClientBatching", &t.m_nClientBatching, 0, 1},
    };
    const SFloatEntry arrFloats[] = {
        {"Network.FirstRequestFactor", &t.m_arrRequestFactor[0]},
        {"Network.SecondRequestFactor", &t.m_arrRequestFactor[1]},
        {"Network.LaterRequestFactor", &t.m_arrRequestFactor[2]},
    };
    CConsoleCmd arrCmds[std::size(arrInts) + std::size(arrFloats) + 4];
    size_t n = 0;
    for (const SIntEntry& entry : arrInts)
        arrCmds[n++].InitIntVar(entry.m_szName, entry.m_pnValue).SetIntRange(entry.m_nMin, entry.m_nMax);
    for (const SFloatEntry& entry : arrFloats)
        arrCmds[n++].InitFloatVar(entry.m_szName, entry.m_pfValue).SetFloatRange(0.0f, 1000.0f);
    arrCmds[n++].InitProcInt("Network.TurnLength", SetTurnLength).SetIntRange(MIN_TURN_LENGTH, MAX_TURN_LENGTH);
    arrCmds[n++].InitProcInt("Network.IOFrequency", SetIOFrequency).SetIntRange(MIN_IO_FREQUENCY, MAX_IO_FREQUENCY);
    arrCmds[n++].InitProcInt("Network.MaxClientsDiff", SetMaxClientsDiff)
        .SetIntRange(MIN_MAX_CLIENTS_DIFF, MAX_MAX_CLIENTS_DIFF);
    arrCmds[n++].InitProcNoArg("Network.Status", PrintNetworkStatus);
    return GetConsole().RegisterTable(arrCmds, int(n));
}

[[maybe_unused]] const bool s_bNetworkConsoleEntriesRegistered = RegisterNetworkConsoleEntries();

} // namespace
