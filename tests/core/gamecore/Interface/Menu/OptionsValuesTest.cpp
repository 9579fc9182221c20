// The options' slider conversions and the network page's values in the settings store.
#include "gamecore/Interface/Menu/OptionsValues.h"

#include "common/TempDir.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a settings store in a temporary directory of its own, so values written by one
// test are not seen by the next.
class OptionsNetworkValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is reached through a global accessor, so whatever was open before is closed
        // first.
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.Path().string());
    }
    // Runs before the members are destroyed, so the store is closed while its directory still
    // exists.
    void TearDown() override { GetRegistryStore().Close(); }

    CTempDir m_dir;
};

} // namespace

TEST(OptionsSliders, PositionsRoundAndReadBackWithinTheirRange)
{
    // The gamma cases follow (value - 0.1) x 25.641: for 1.0 that is 23.08, shown as 23. Values
    // outside the scale stop at 0 or 100. 0.29 has no exact binary form, so its position also
    // depends on rounding.
    struct Case {
        const char* szName;
        const SOptionsSliderScale* pScale;
        float fValue;
        int nPosition;
    } cases[] = {
        // (4.0 - 0.1) x 25.641 is 99.99...: truncating showed 99.
        {"gamma max", &GAMMA_SLIDER, 4.0f, 100},
        {"gamma min", &GAMMA_SLIDER, 0.1f, 0},
        {"gamma 1", &GAMMA_SLIDER, 1.0f, 23},
        {"gamma below", &GAMMA_SLIDER, 0.0f, 0},
        {"gamma above", &GAMMA_SLIDER, 9.0f, 100},
        {"camera default", &CAMERA_SENSITIVITY_SLIDER, 1.3f, 25},
        {"camera max", &CAMERA_SENSITIVITY_SLIDER, 4.0f, 100},
        {"distance 0.29", &DISTANCE_SLIDER, 0.29f, 29},
        {"distance 1", &DISTANCE_SLIDER, 1.0f, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OptionsSliderPosition(*c.pScale, c.fValue), c.nPosition) << c.szName;

    EXPECT_FLOAT_EQ(OptionsSliderValue(GAMMA_SLIDER, 100), 4.0f);
    EXPECT_FLOAT_EQ(OptionsSliderValue(GAMMA_SLIDER, 0), 0.1f);
    // Positions are clamped before or during the conversion: 500 reads like 100, and -3 like 0.
    EXPECT_FLOAT_EQ(OptionsSliderValue(GAMMA_SLIDER, 500), 4.0f);
    EXPECT_FLOAT_EQ(OptionsSliderValue(DISTANCE_SLIDER, 50), 0.5f);
    EXPECT_FLOAT_EQ(OptionsSliderValue(DISTANCE_SLIDER, -3), 0.0f);
    // A value shown and read back stays where the player left it.
    for (int nPosition = 0; nPosition <= OPTIONS_SLIDER_STEPS; ++nPosition)
        EXPECT_EQ(OptionsSliderPosition(GAMMA_SLIDER, OptionsSliderValue(GAMMA_SLIDER, nPosition)), nPosition) << nPosition;
}

// A port that is out of range or no number gives the default, not the nearest valid port: 65536
// does not become 65535.
TEST(OptionsGamePort, OnlyPortsFromOneTo65535AreKept)
{
    struct Case {
        const char* szText;
        uint32_t nPort;
    } cases[] = {
        {"2300", 2300}, {"1", 1},           {"65535", 65535}, {"0", DEFAULT_GAME_PORT},
        {"65536", DEFAULT_GAME_PORT},       {"-80", DEFAULT_GAME_PORT},  {"port", DEFAULT_GAME_PORT},
        {"", DEFAULT_GAME_PORT},            {"99999999999999999999", DEFAULT_GAME_PORT},
        {"4294967297", DEFAULT_GAME_PORT}, // would wrap to 1 in 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseGamePort(c.szText), c.nPort) << c.szText;
}

TEST_F(OptionsNetworkValuesTest, MissingValuesAreWrittenWithTheirDefaults)
{
    // This read must come first: on an empty store it is what writes the defaults that the key is
    // checked for below.
    const SNetworkOptions options = ReadNetworkOptions();
    EXPECT_EQ(options.bOwnGamePort, 0);
    EXPECT_EQ(options.nGamePort, DEFAULT_GAME_PORT);
    EXPECT_EQ(options.bUseNatResolver, 0);
    EXPECT_EQ(options.strNatResolverAddress, "");
    CRegistryKeyPair key = OpenSettingsKey("Network");
    uint32_t nValue = 0;
    // The stored flag has the opposite sense of bOwnGamePort: 1 in the store reads as 0 in the
    // options.
    ASSERT_TRUE(key.ReadDword("ZarnoNet_UseDPDefaultGamePort", nValue));
    EXPECT_EQ(nValue, 1u);
    ASSERT_TRUE(key.ReadDword("ZarnoNet_GamePort", nValue));
    EXPECT_EQ(nValue, DEFAULT_GAME_PORT);
    ASSERT_TRUE(key.ReadDword("ZarnoNet_UseNATResolver", nValue));
    EXPECT_EQ(nValue, 0u);
}

TEST_F(OptionsNetworkValuesTest, StoredValuesRoundTripAndUncheckingKeepsPortAndAddress)
{
    // Both switches are on, so the port text and the address are taken over.
    StoreNetworkOptions(1, "2350", 1, "nat.example.org");
    SNetworkOptions options = ReadNetworkOptions();
    EXPECT_EQ(options.bOwnGamePort, 1);
    EXPECT_EQ(options.nGamePort, 2350u);
    EXPECT_EQ(options.bUseNatResolver, 1);
    EXPECT_EQ(options.strNatResolverAddress, "nat.example.org");

    // With a switch off, its field is ignored: neither the unusable port text nor the empty
    // address overwrites what was stored, so 2350 and the address are there when the player
    // switches them on again.
    StoreNetworkOptions(0, "not read", 0, "");
    options = ReadNetworkOptions();
    EXPECT_EQ(options.bOwnGamePort, 0);
    EXPECT_EQ(options.nGamePort, 2350u);
    EXPECT_EQ(options.bUseNatResolver, 0);
    EXPECT_EQ(options.strNatResolverAddress, "nat.example.org");

    // With the switch on, a port above 65535 does not leave the earlier 2350 standing; the default
    // is read back.
    StoreNetworkOptions(1, "70000", 0, "");
    EXPECT_EQ(ReadNetworkOptions().nGamePort, DEFAULT_GAME_PORT);
    // A port stored out of range by hand reads as the default.
    OpenSettingsKey("Network").WriteDword("ZarnoNet_GamePort", 0);
    EXPECT_EQ(ReadNetworkOptions().nGamePort, DEFAULT_GAME_PORT);
}
