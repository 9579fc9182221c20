#pragma once
// The values the options pages show and store outside the player's settings record: the conversions
// between settings fields and slider positions, and the network page's values of the settings store
// (subkey "Network": the own game port and the NAT resolver), each read from the user's key, then the
// machine's, and written to the user's key with its default when neither holds it. Main thread only.
#include <cstdint>
#include <string>

// The port the game listens on when none of its own is set, or when the one typed is not a port.
constexpr uint32_t DEFAULT_GAME_PORT = 17771;
constexpr int OPTIONS_SLIDER_STEPS = 100;

// A slider line of the options: position = (value - fOffset) x fScale, read back as fOffset + position x
// fStep, at most fMaximum.
struct SOptionsSliderScale {
    float fOffset;
    float fScale;
    float fStep;
    float fMaximum;
};
constexpr SOptionsSliderScale GAMMA_SLIDER = {0.1f, 25.641f, 0.039f, 4.0f};
constexpr SOptionsSliderScale CAMERA_SENSITIVITY_SLIDER = {0.4f, 27.7778f, 0.036f, 4.0f};
constexpr SOptionsSliderScale DISTANCE_SLIDER = {0.0f, 100.0f, 0.01f, 1.0f};

// The slider position of a value, rounded to the nearest step (so the largest value shows the last
// step) and kept in 0..100.
int OptionsSliderPosition(const SOptionsSliderScale& scale, float fValue);
// The value of a slider position (clamped to 0..100 first).
float OptionsSliderValue(const SOptionsSliderScale& scale, int nPosition);

// The game port typed on the network page: a decimal number from 1 to 65535, else the default port.
uint32_t ParseGamePort(const std::string& strText);

struct SNetworkOptions {
    int bOwnGamePort = 0;
    uint32_t nGamePort = DEFAULT_GAME_PORT;
    int bUseNatResolver = 0;
    std::string strNatResolverAddress;
};

// The network page's values; missing ones are written with their defaults. A stored port outside
// 1..65535 reads as the default.
SNetworkOptions ReadNetworkOptions();
// Stores what the page shows: with an own port its number (typed text, checked by ParseGamePort); without
// one the stored port stays. The resolver's address is stored only when the resolver is on and the
// address is not empty, so turning the resolver off keeps the address.
void StoreNetworkOptions(int bOwnGamePort, const std::string& strPortText, int bUseNatResolver,
                         const std::string& strNatResolverAddress);
