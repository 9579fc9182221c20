/*
 * Holds the two process-wide setting objects, each built at its first use, and clamps values to
 * their ranges.
 */
#include "gamecore/network/NetworkTuning.h"

#include <algorithm>

SNetworkTuning& GetNetworkTuning()
{
    static SNetworkTuning s_tuning;
    return s_tuning;
}

SNetworkSettings& GetNetworkSettings()
{
    static SNetworkSettings s_settings;
    return s_settings;
}

int ClampTurnLength(int nValue)
{
    return std::clamp(nValue, MIN_TURN_LENGTH, MAX_TURN_LENGTH);
}

int ClampIOFrequency(int nValue)
{
    return std::clamp(nValue, MIN_IO_FREQUENCY, MAX_IO_FREQUENCY);
}

int ClampMaxClientsDiff(int nValue)
{
    return std::clamp(nValue, MIN_MAX_CLIENTS_DIFF, MAX_MAX_CLIENTS_DIFF);
}

int PacketZlibLevel()
{
    // 0x6000 gives level 6, 0 is raised to 1 and 0xF000 (15) is cut to 9.
    return std::clamp((GetNetworkTuning().m_nStreamMode >> 12) & 15, 1, 9);
}
