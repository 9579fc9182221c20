#include "gamecore/App/Game/WorldConfig.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/HorizonView.h"
#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "gamecore/App/Game/SessionState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Appends the four bytes as they lie in memory, so the files are in the byte order of the machine
// that runs the test.
void PutI32(std::string& strOut, int32_t nValue)
{
    char bytes[4];
    std::memcpy(bytes, &nValue, 4);
    strOut.append(bytes, 4);
}

// A world configuration file: the sky names, nKeys day-state keys whose values are fValue, three words.
std::string WorldConfigBytes(int nSkyNames, int nKeys, float fValue)
{
    std::string strBytes;
    PutI32(strBytes, nSkyNames);
    // Both lists begin with two words, the count and then -1.
    PutI32(strBytes, -1);
    for (int i = 0; i < nSkyNames; ++i) {
        const std::string strName = "Sky" + std::to_string(i);
        PutI32(strBytes, int32_t(strName.size()));
        strBytes += strName;
    }
    PutI32(strBytes, nKeys);
    PutI32(strBytes, -1);
    // A key has 42 values, so two keys take 84 floats, and index 41 is the last value of a key.
    for (int i = 0; i < nKeys * 42; ++i) {
        int32_t nBits = 0;
        // The float's bits are copied, not converted: 0.5f as an int32_t would be written as 0.
        std::memcpy(&nBits, &fValue, 4);
        PutI32(strBytes, nBits);
    }
    for (int i = 0; i < 3; ++i)
        PutI32(strBytes, i);
    return strBytes;
}

class WorldConfig : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // Attached before the reset, so that the reset already works with this view.
        SetHorizonView(&m_view);
        ResetHorizonAndWorldConfig();
    }
    void TearDown() override
    {
        ResetHorizonAndWorldConfig();
        // Detached only after the reset has used it, and before the fixture and its member m_view
        // are destroyed, so the global pointer does not outlive the view.
        SetHorizonView(nullptr);
        CVfsTest::TearDown();
    }

    CHorizonViewStandIn m_view;
};

} // namespace

TEST_F(WorldConfig, SkyNameListsOfAnotherLengthAreReportedAndFittedToEleven)
{
    for (int nCount : {9, 13, 11}) {
        WriteHostFile("data/World" + std::to_string(nCount) + ".cfg", WorldConfigBytes(nCount, 2, 0.5f));
    }
    Mount(Vfs("data"));
    struct Case {
        const char* szFile;
        size_t nReports;
        const char* szLast;
    };
    const Case cases[] = {{"World9.cfg", 1, "<none>"}, {"World13.cfg", 1, "Sky10"}, {"World11.cfg", 0, "Sky10"}};
    for (const Case& c : cases) {
        CErrorCapture errors;
        LoadWorldConfig(c.szFile, true, true, 0);
        EXPECT_EQ(errors.Count(), c.nReports) << c.szFile;
        const SWorldConfig& current = GetHorizonState().m_current;
        ASSERT_EQ(current.m_arrSkyNames.GetSize(), SKY_NAME_COUNT) << c.szFile;
        EXPECT_EQ(current.m_arrSkyNames[10], CSStringA(c.szLast)) << c.szFile;
        EXPECT_EQ(current.m_arrSkyNames[8], CSStringA("Sky8"));
        // The keys follow the names in the file. Read correctly here, they show that the loader
        // has passed over all 13 names although it keeps eleven.
        ASSERT_EQ(current.m_arrDayStateKeys.GetSize(), 2);
        EXPECT_EQ(current.m_arrDayStateKeys[1].m_afValues[41], 0.5f);
    }
}

TEST_F(WorldConfig, TheFirstConfigurationAppliesAtOnceAndALaterOneBlends)
{
    WriteHostFile("data/A.cfg", WorldConfigBytes(11, 1, 1.0f));
    WriteHostFile("data/B.cfg", WorldConfigBytes(11, 1, 2.0f));
    // The first 30 bytes hold the two head words, two whole names of 8 bytes each and 6 bytes of
    // the third, so the file ends within a name.
    WriteHostFile("data/Damaged.cfg", WorldConfigBytes(11, 1, 2.0f).substr(0, 30));
    Mount(Vfs("data"));
    const SHorizonState& state = GetHorizonState();

    // A blend of 30 is asked for, but there is no earlier configuration to blend from.
    LoadWorldConfig("A.cfg", true, true, 30);
    EXPECT_EQ(state.m_nDayStateBlendTotal, 0);
    EXPECT_EQ(state.m_nSkyBlendTotal, 0);
    LoadWorldConfig("B.cfg", true, true, 0);
    EXPECT_EQ(state.m_nDayStateBlendTotal, 0);
    // With the second flag false only the day state blends: B's 2.0 becomes the previous value,
    // A's 1.0 the current one, and the sky's blend stays at 0.
    LoadWorldConfig("A.cfg", true, false, 30);
    EXPECT_EQ(state.m_nDayStateBlendTotal, 30);
    EXPECT_EQ(state.m_nSkyBlendTotal, 0);
    EXPECT_EQ(state.m_previous.m_arrDayStateKeys[0].m_afValues[0], 2.0f);
    EXPECT_EQ(state.m_current.m_arrDayStateKeys[0].m_afValues[0], 1.0f);
    for (int i = 0; i < 30; ++i)
        CountDownWorldConfigBlends();
    EXPECT_EQ(state.m_nDayStateBlendRemaining, 0);
    EXPECT_EQ(state.m_nDayStateBlendTotal, 0);

    CErrorCapture errors;
    // A missing file is passed over without a report and a damaged one is reported; neither may
    // replace the current values. The damaged file was built with 2.0, so the 1.0 below is still
    // A's.
    LoadWorldConfig("Missing.cfg", true, true, 0);
    EXPECT_EQ(errors.Count(), 0u);
    LoadWorldConfig("Damaged.cfg", true, true, 0);
    EXPECT_GE(errors.Count(), 1u);
    EXPECT_EQ(state.m_current.m_arrDayStateKeys[0].m_afValues[0], 1.0f);
}

TEST_F(WorldConfig, AViewDistanceOverrideRemembersTheEnginesOwnValueOnce)
{
    SetViewDistance(0.8f);
    // Here -100 takes an override away; with none set it must leave the engine's value alone.
    SetViewDistancePercent(-100);
    EXPECT_EQ(EngineSettings().m_fViewDistanceOption, 0.8f);
    SetViewDistancePercent(50);
    // The second override must not save the first one's 0.5 as the engine's own value, or taking
    // it away would bring back 0.5 instead of 0.8.
    SetViewDistancePercent(30);
    EXPECT_FLOAT_EQ(EngineSettings().m_fViewDistanceOption, 0.3f);
    SetViewDistancePercent(-100);
    EXPECT_EQ(EngineSettings().m_fViewDistanceOption, 0.8f);
    SetViewDistance(1.0f);
    EXPECT_EQ(GetHorizonState().m_nViewDistancePercent, VIEW_DISTANCE_NO_OVERRIDE);
}

TEST_F(WorldConfig, AHorizonIsLoadedOnceWhateverTheLetterCase)
{
    WriteHostFile("data/Horizon.vdf", "objects");
    Mount(Vfs("data"));
    SetLevelHorizon(false, "Horizon.vdf");
    // The same name in other letters causes no second load, yet the requested name takes the new
    // spelling.
    SetLevelHorizon(false, "HORIZON.VDF");
    EXPECT_EQ(m_view.m_nLoads, 1);
    EXPECT_EQ(GetHorizonState().m_strRequested, CSStringA("HORIZON.VDF"));
    // An empty name unloads the horizon but keeps the requested name, which is what
    // SetHorizonEnabled loads again below.
    SetLevelHorizon(true, "");
    EXPECT_EQ(m_view.m_nClears, 2);
    EXPECT_TRUE(GetHorizonState().m_strLoaded.IsEmpty());
    EXPECT_EQ(GetHorizonState().m_strRequested, CSStringA("HORIZON.VDF"));
    EXPECT_EQ(SetHorizonEnabled(true), 1);
    EXPECT_EQ(m_view.m_nLoads, 2);
}

TEST_F(WorldConfig, APentagramWithOneNumberIsStoredButIssuesNoCommand)
{
    SetHorizonPentagram("12");
    EXPECT_EQ(GetHorizonState().m_strPentagram, CSStringA("12"));
    EXPECT_EQ(GetHorizonState().m_nPentagramFirst, 12);
    EXPECT_EQ(GetHorizonState().m_nPentagramSecond, 6);
    EXPECT_EQ(m_view.m_nPentagramCommands, 0);
    // The leading space and the words after the numbers do not disturb the reading; with two
    // numbers given, the command is issued.
    SetHorizonPentagram(" 12 7 ring north");
    EXPECT_EQ(GetHorizonState().m_nPentagramSecond, 7);
    EXPECT_EQ(m_view.m_nPentagramCommands, 1);
}
