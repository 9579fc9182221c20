/*
 * Converts slider settings to and from whole positions, and moves the network page's values
 * between the settings store and SNetworkOptions. Reading and storing both open the "Network" key
 * and turn the port flag round, because the store records "use the default port" while the page
 * works with "own port". A port passes the same range check whether it was typed or stored.
 */
#include "gamecore/Interface/Menu/OptionsValues.h"

#include "gamecore/Session/SettingsKey.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr char NETWORK_KEY[] = "Network";
constexpr char USE_DEFAULT_PORT[] = "ZarnoNet_UseDPDefaultGamePort";
constexpr char GAME_PORT[] = "ZarnoNet_GamePort";
constexpr char USE_NAT_RESOLVER[] = "ZarnoNet_UseNATResolver";
constexpr char NAT_RESOLVER_ADDRESS[] = "ZarnoNet_NATResolverAddress";
constexpr uint32_t HIGHEST_PORT = 65535;

// The wide signed parameter takes both a strtoll result and a stored uint32_t unchanged, so a
// negative number fails here instead of wrapping into the range.
bool IsPort(long long nValue)
{
    return nValue >= 1 && nValue <= HIGHEST_PORT;
}

} // namespace

int OptionsSliderPosition(const SOptionsSliderScale& scale, float fValue)
{
    // With GAMMA_SLIDER, 1.0 gives 0.9 x 25.641 = 23.08, so position 23; OptionsSliderValue turns
    // 23 into 0.1 + 23 x 0.039 = 0.997, so a round trip can shift a value slightly.
    const double fPosition = std::lround((double(fValue) - scale.fOffset) * scale.fScale);
    return int(std::clamp(fPosition, 0.0, double(OPTIONS_SLIDER_STEPS)));
}

float OptionsSliderValue(const SOptionsSliderScale& scale, int nPosition)
{
    const int nClamped = std::clamp(nPosition, 0, OPTIONS_SLIDER_STEPS);
    return std::min(scale.fOffset + float(nClamped) * scale.fStep, scale.fMaximum);
}

uint32_t ParseGamePort(const std::string& strText)
{
    const char* szStart = strText.c_str();
    char* pEnd = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long nValue = std::strtoll(szStart, &pEnd, 10);
    // An unmoved pEnd means no digits were found, as with empty text. Parsing stops at the first
    // other character, so "8080abc" gives 8080.
    if (pEnd == szStart || errno == ERANGE || !IsPort(nValue))
        return DEFAULT_GAME_PORT;
    return uint32_t(nValue);
}

SNetworkOptions ReadNetworkOptions()
{
    CRegistryKeyPair key = OpenSettingsKey(NETWORK_KEY);
    SNetworkOptions options;
    // A missing value reads as 1, which means no own port.
    options.bOwnGamePort = key.ReadDwordOrDefault(USE_DEFAULT_PORT, 1) == 0 ? 1 : 0;
    const uint32_t nPort = key.ReadDwordOrDefault(GAME_PORT, DEFAULT_GAME_PORT);
    options.nGamePort = IsPort(nPort) ? nPort : DEFAULT_GAME_PORT;
    options.bUseNatResolver = key.ReadDwordOrDefault(USE_NAT_RESOLVER, 0) != 0 ? 1 : 0;
    key.ReadString(NAT_RESOLVER_ADDRESS, options.strNatResolverAddress);
    return options;
}

void StoreNetworkOptions(int bOwnGamePort, const std::string& strPortText, int bUseNatResolver,
                         const std::string& strNatResolverAddress)
{
    CRegistryKeyPair key = OpenSettingsKey(NETWORK_KEY);
    key.WriteDword(USE_DEFAULT_PORT, bOwnGamePort ? 0 : 1);
    // Text that is no port still overwrites the stored number, with DEFAULT_GAME_PORT.
    if (bOwnGamePort)
        key.WriteDword(GAME_PORT, ParseGamePort(strPortText));
    key.WriteDword(USE_NAT_RESOLVER, bUseNatResolver ? 1 : 0);
    if (bUseNatResolver && !strNatResolverAddress.empty())
        key.WriteString(NAT_RESOLVER_ADDRESS, strNatResolverAddress);
}
