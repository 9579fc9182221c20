// The console entries of the multiplayer layer: its tuning values and session settings, each within the
// range the layer can live with, and the status line of the installed layer (turns, pause, waiting text,
// round trips and queued bytes of every player).
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <climits>
#include <vector>

namespace {

// Gives null when the installed layer is of another type, because the cast from the general layer
// to the peer layer is checked at run time. Both callers test for that, and a new caller has to do
// so before it uses the pointer.
CPeerNetworkLayer* InstalledPeerLayer()
{
    return dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
}

// The three turn values also change the running session on this peer (until the host's next 0xF8).
void ApplyTurnValues()
{
    // The layer takes the three values in one call, so they travel together. Setting one from the
    // console therefore also puts the other two into the session as the tuning holds them, in
    // place of whatever the session was running with.
    const SNetworkTuning& tuning = GetNetworkTuning();
    // Without a peer layer the new value just stays in the tuning.
    if (CPeerNetworkLayer* pLayer = InstalledPeerLayer())
        pLayer->SetTurnValues(tuning.m_nTurnLength, tuning.m_nIOFrequency, tuning.m_nMaxClientsDiff);
}

// The value has to be stored before ApplyTurnValues runs, because that function takes no argument
// and reads the tuning. In the other order the session would get the previous turn length, and the
// new one would wait for the next call.
void SetTurnLength(int nValue)
{
    // The clamp stands beside the range the command declares, so the bound does not depend on
    // which way a value reaches this handler.
    GetNetworkTuning().m_nTurnLength = ClampTurnLength(nValue);
    ApplyTurnValues();
}

// Follows the same store-then-apply order as SetTurnLength, with its own clamp.
void SetIOFrequency(int nValue)
{
    GetNetworkTuning().m_nIOFrequency = ClampIOFrequency(nValue);
    ApplyTurnValues();
}

// A further value of this sort needs a tuning field, a clamp and a place in the SetTurnValues
// call; with the field alone the running session would not hear of a change.
void SetMaxClientsDiff(int nValue)
{
    GetNetworkTuning().m_nMaxClientsDiff = ClampMaxClientsDiff(nValue);
    ApplyTurnValues();
}

// Takes one copy of the layer's status and prints each line from that copy, so the layer is asked
// only once.
void PrintNetworkStatus()
{
    CConsole& console = GetConsole();
    CPeerNetworkLayer* pLayer = InstalledPeerLayer();
    // This also covers a layer that is installed but is not a peer layer.
    if (!pLayer) {
        console.Print("No network session.\n");
        return;
    }
    const SNetworkStatus status = pLayer->GetStatus();
    // The turn values come from the session and not from the tuning, so they can differ from what
    // was last typed, for instance after the host has sent its own. The state prints as eight
    // hexadecimal digits.
    console.Print("state=%08X turn=%u TurnLength=%d IOFrequency=%d MaxClientsDiff=%d paused=%d players=%d\n",
                  status.m_nState, status.m_nTurnNumber, status.m_nTurnLength, status.m_nIOFrequency,
                  status.m_nMaxClientsDiff, status.m_bPaused ? 1 : 0, status.m_nActiveSlots);
    // A slot gets a line when either number is nonzero. With players=3 there can be fewer than
    // three slot lines, since a slot with a round trip of 0 ms and nothing queued is left out.
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (status.m_arrRoundTripMs[nSlot] || status.m_arrQueuedBytes[nSlot])
            console.Print("slot %d: round trip %u ms, %u bytes queued\n", nSlot, status.m_arrRoundTripMs[nSlot],
                          status.m_arrQueuedBytes[nSlot]);
    if (!status.m_strWaitingText.IsEmpty()) {
        // The waiting text is wide while the console takes narrow text, so it is converted into a
        // fixed buffer whose size is passed as the limit.
        char szText[512];
        WideToAnsi(szText, int(sizeof(szText)), status.m_strWaitingText);
        // The text is an argument and not the format, so a percent sign in it prints as it stands.
        console.Print("%s\n", szText);
    }
}

// This table serves twice: the constructor writes the defaults through it, and the registration
// ties the same rows to the console. The rows refer to the fields of s and not to copies, so an
// object whose rows are registered has to outlive their use by the console.
std::vector<SConsoleDecl> DescribeNetworkSettings(SNetworkSettings& s)
{
    // A row gives the name, field, default, lowest and highest value, then the help text.
    // JoinRequestWaitMs, for example, starts at 5000 and accepts 100 to 600000, a tenth of a
    // second to ten minutes. Switches are rows with the range 0 to 1.
    return {
        ConsoleVar("Network.HeroUploadIntervalMs", s.m_nHeroUploadIntervalMs, 120000, 1000, INT_MAX,
                   "milliseconds between uploads of the hero to the online service"),
        ConsoleVar("Network.HeroReportDistance", s.m_nHeroReportDistance, 128, 0, INT_MAX,
                   "world units the hero moves before its position goes to the online service again"),
        ConsoleVar("Network.ShowChannelWelcome", s.m_bShowChannelWelcome, 1, 0, 1,
                   "the server's welcome text shows once on entering a channel"),
        ConsoleVar("Network.ChannelWelcomeShowTime", s.m_nChannelWelcomeShowTime, 300, 0, INT_MAX,
                   "milliseconds the channel welcome text shows, unless a marker closing the text gives its own time"),
        ConsoleVar("Network.PreferSimulator", s.m_bPreferSimulator, 0, 0, 1, "games prefer the network simulator (there is none here: they go over UDP)"),
        ConsoleVar("Network.OnePlayerTests", s.m_bOnePlayerTests, 0, 0, 1, "a hosted game starts with its host alone"),
        ConsoleVar("Network.ReplayPackets", s.m_bReplayPackets, 0, 0, 1, "the recorded game packets are replayed"),
        ConsoleVar("Network.JoinRequestWaitMs", s.m_nJoinRequestWaitMs, 5000, 100, 600000,
                   "milliseconds a player connecting to a running game has to ask to join before it is refused"),
        ConsoleVar("Network.JoinLoadWaitMs", s.m_nJoinLoadWaitMs, 60000, 1000, 3600000,
                   "milliseconds a joining player's load of the running game may go without progress before it is refused"),
    };
}

// Used twice like the settings table. The current turn length, I/O frequency and lag limit have no
// row here: they are set by commands, whose handlers also pass them to the running session, while
// a row names only a field and no handler.
std::vector<SConsoleDecl> DescribeNetworkTuning(SNetworkTuning& t)
{
    // StreamMode keeps its level in bits 12 to 15: 0x6000 is level 6, and the range 0x1000 to
    // 0x9000 allows levels 1 to 9. The resend waits pair a minimum with a factor at the same array
    // index. At a round trip of 200 ms the first factor gives 0.8 * 200 = 160 ms, above its
    // minimum of 100, while the second gives 600 ms, far below its minimum of 5000.
    return {
        ConsoleVar("Network.AdaptiveTurnLength", t.m_nAdaptiveTurnLength, 1, 0, 1,
                   "the host adapts the turn length to how long players make it wait for their turns"),
        ConsoleVar("Network.ScaleLimitsWithTurnLength", t.m_nScaleLimitsWithTurnLength, 0, 0, 1,
                   "the I/O frequency and lead limit scale with the turn length"),
        ConsoleVar("Network.InitialTurnLength", t.m_nInitialTurnLength, 4, MIN_TURN_LENGTH, MAX_TURN_LENGTH,
                   "turn length a session starts with"),
        ConsoleVar("Network.AdaptiveMinimum", t.m_nAdaptiveMinimum, 1, MIN_TURN_LENGTH, MAX_TURN_LENGTH,
                   "shortest turn length the adaptation picks"),
        ConsoleVar("Network.AdaptiveMaximum", t.m_nAdaptiveMaximum, 10, MIN_TURN_LENGTH, MAX_TURN_LENGTH,
                   "longest turn length the adaptation picks"),
        ConsoleVar("Network.AdaptiveHistoryThreshold", t.m_nAdaptiveHistoryThreshold, 6, 1, 1000,
                   "waits the turn-length adaptation counts before it shortens the turn again"),
        ConsoleVar("Network.BaseIOFrequency", t.m_nBaseIOFrequency, 5, MIN_IO_FREQUENCY, MAX_IO_FREQUENCY,
                   "I/O frequency at the initial turn length"),
        ConsoleVar("Network.BaseMaxClientsDiff", t.m_nBaseMaxClientsDiff, 8, MIN_MAX_CLIENTS_DIFF, MAX_MAX_CLIENTS_DIFF,
                   "turns a client may lag behind at the initial turn length"),
        ConsoleVar("Network.StreamMode", t.m_nStreamMode, 0x6000, 0x1000, 0x9000,
                   "packet compression; bits 12 to 15 are the zlib level"),
        ConsoleVar("Network.BuffersPerBroadcastPacket", t.m_nBuffersPerBroadcastPacket, 18, 1, 128,
                   "buffers joined into one broadcast packet"),
        ConsoleVar("Network.BuffersPerCommandPacket", t.m_nBuffersPerCommandPacket, 4, 1, 128,
                   "buffers joined into one command packet"),
        ConsoleVar("Network.BuffersPerResendPacket", t.m_nBuffersPerResendPacket, 3, 1, 128,
                   "buffers joined into one resent packet"),
        ConsoleVar("Network.NudgeCount", t.m_nNudgeCount, 2, 1, 128, "newest commands resent to a player that lags behind"),
        ConsoleVar("Network.BroadcastSendTimeoutMs", t.m_nBroadcastSendTimeoutMs, 2000, 0, 60000,
                   "milliseconds a broadcast may take to send"),
        ConsoleVar("Network.CommandSendTimeoutMs", t.m_nCommandSendTimeoutMs, 1000, 0, 60000,
                   "milliseconds a command packet may take to send"),
        ConsoleVar("Network.RequestedResendTimeoutMs", t.m_nRequestedResendTimeoutMs, 1000, 0, 60000,
                   "milliseconds a requested resend may take"),
        ConsoleVar("Network.UnrequestedResendTimeoutMs", t.m_nUnrequestedResendTimeoutMs, 500, 0, 60000,
                   "milliseconds a resend nobody asked for (a nudge) may take to send"),
        ConsoleVar("Network.ResendRequestTimeoutMs", t.m_nResendRequestTimeoutMs, 1000, 0, 60000,
                   "milliseconds a resend request may take"),
        ConsoleVar("Network.SendThreadIdleMs", t.m_nSendThreadIdleMs, 20, 1, 1000,
                   "milliseconds the send thread sleeps when idle"),
        ConsoleVar("Network.SendThreadBusyMs", t.m_nSendThreadBusyMs, 5, 1, 1000,
                   "milliseconds the send thread sleeps when busy"),
        ConsoleVar("Network.WakeAfterCollect", t.m_nWakeAfterCollect, 1, 0, 1,
                   "the send thread wakes when packets were collected"),
        ConsoleVar("Network.RequestSpreadLimitMs", t.m_nRequestSpreadLimitMs, 5000, 0, 60000,
                   "longest spread of resend requests"),
        ConsoleVar("Network.FirstRequestMinimumMs", t.m_arrRequestMinimumMs[0], 100, 1, 60000,
                   "least wait before the first resend request"),
        ConsoleVar("Network.SecondRequestMinimumMs", t.m_arrRequestMinimumMs[1], 5000, 1, 60000,
                   "least wait before the second resend request"),
        ConsoleVar("Network.LaterRequestMinimumMs", t.m_arrRequestMinimumMs[2], 3000, 1, 60000,
                   "least wait before later resend requests"),
        ConsoleVar("Network.CommandCongestionMessages", t.m_nCommandCongestionMessages, 10, 1, INT_MAX,
                   "queued command messages that count as congestion"),
        ConsoleVar("Network.CommandCongestionBytes", t.m_nCommandCongestionBytes, 1000, 1, INT_MAX,
                   "queued command bytes that count as congestion"),
        ConsoleVar("Network.BroadcastCongestionMessages", t.m_nBroadcastCongestionMessages, 10, 1, INT_MAX,
                   "queued broadcast messages that count as congestion"),
        ConsoleVar("Network.BroadcastCongestionBytes", t.m_nBroadcastCongestionBytes, 1000, 1, INT_MAX,
                   "queued broadcast bytes that count as congestion"),
        ConsoleVar("Network.HostCatchUp", t.m_nHostCatchUp, 0, 0, 1, "a host that falls behind runs turns faster"),
        ConsoleVar("Network.ClientCatchUp", t.m_nClientCatchUp, 1, 0, 1,
                   "a client that falls behind runs turns faster"),
        ConsoleVar("Network.HostCatchUpThreshold", t.m_nHostCatchUpThreshold, 2, 0, 1000,
                   "turns behind before a host catches up"),
        ConsoleVar("Network.ClientCatchUpThreshold", t.m_nClientCatchUpThreshold, 1, 0, 1000,
                   "turns behind before a client catches up"),
        ConsoleVar("Network.BroadcastRedundancy", t.m_nBroadcastRedundancy, 1, 0, 1,
                   "each broadcast packet carries the previous packet's new commands again"),
        ConsoleVar("Network.RateLimitA", t.m_arrRateLimit[0], 1, 0, 1, "rate limit of packet kind A"),
        ConsoleVar("Network.RateLimitB", t.m_arrRateLimit[1], 1, 0, 1, "rate limit of packet kind B"),
        ConsoleVar("Network.RateLimitC", t.m_arrRateLimit[2], 1, 0, 1, "rate limit of packet kind C"),
        ConsoleVar("Network.QuietKeepAlive", t.m_nQuietKeepAlive, 1, 0, 1, "the keep-alive of each turn goes only after more than a turn without other commands"),
        ConsoleVar("Network.Coalescing", t.m_nCoalescing, 1, 0, 1, "only the newest of a player's replaceable commands of each kind waits for the broadcast"),
        ConsoleVar("Network.CollectOnTransportThread", t.m_nCollectOnTransportThread, 1, 0, 1,
                   "received packets are collected on the transport's thread"),
        ConsoleVar("Network.ClientBatching", t.m_nClientBatching, 1, 0, 1, "clients batch their commands"),
        ConsoleVar("Network.FirstRequestFactor", t.m_arrRequestFactor[0], 0.8f, 0.0f, 1000.0f,
                   "round trips before the first resend request"),
        ConsoleVar("Network.SecondRequestFactor", t.m_arrRequestFactor[1], 3.0f, 0.0f, 1000.0f,
                   "round trips before the second resend request"),
        ConsoleVar("Network.LaterRequestFactor", t.m_arrRequestFactor[2], 8.0f, 0.0f, 1000.0f,
                   "round trips before later resend requests"),
    };
}

} // namespace

// The defaults come from the table, so they are written down in one place. A new field without a
// row there gets no value from this call.
SNetworkSettings::SNetworkSettings()
{
    ApplyConsoleDefaults(DescribeNetworkSettings(*this));
}

// Here too the rows are built on the object under construction and are needed only during the
// call.
SNetworkTuning::SNetworkTuning()
{
    ApplyConsoleDefaults(DescribeNetworkTuning(*this));
}

namespace {

// Builds the tables a second time, now on the shared objects the game reads, so that console input
// reaches those.
bool RegisterNetworkConsoleEntries()
{
    // The three setters declare the same limits that their names share with the clamps.
    // Network.Status has a handler without a parameter and so needs no range.
    const SConsoleDecl commands[] = {
        ConsoleCommand("Network.TurnLength", SetTurnLength, "sets the turn length of this session")
            .IntRange(MIN_TURN_LENGTH, MAX_TURN_LENGTH),
        ConsoleCommand("Network.IOFrequency", SetIOFrequency, "sets the I/O frequency of this session")
            .IntRange(MIN_IO_FREQUENCY, MAX_IO_FREQUENCY),
        ConsoleCommand("Network.MaxClientsDiff", SetMaxClientsDiff, "sets how many turns a client may lag behind")
            .IntRange(MIN_MAX_CLIENTS_DIFF, MAX_MAX_CLIENTS_DIFF),
        ConsoleCommand("Network.Status", PrintNetworkStatus, "prints the session's turns and players"),
    };
    // The && chain stops at the first failure: if the settings cannot be registered, neither the
    // tuning rows nor the commands are tried, and the result is false.
    return RegisterConsoleDecls(DescribeNetworkSettings(GetNetworkSettings())) &&
           RegisterConsoleDecls(DescribeNetworkTuning(GetNetworkTuning())) && RegisterConsoleDecls(commands);
}

// Initialising this constant is what runs the registration, during static initialisation. Nothing
// reads the value, hence the attribute, but removing the line would leave the console without
// these entries.
[[maybe_unused]] const bool s_bNetworkConsoleEntriesRegistered = RegisterNetworkConsoleEntries();

} // namespace
