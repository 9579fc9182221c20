/*
 * Runs the marker effects on files written for the test, with a null graphics device of 64 by 32.
 * EnsureMarkerEffect makes a marker's copies on first use; drawing a copy keeps it alive for some
 * steps, and TickMarkerEffects advances live copies and counts idle time until the marker is
 * released. The hurt flash is restarted and played apart from the markers. Names, settings and
 * copies are global, so SetUp builds them and TearDown frees them around each test.
 */
#include "gamecore/Graph/MarkerEffects.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/Renderer/Renderer.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "core/gamecore/Gameplay/ActionUpdatesTestSupport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/ParamFile.h"
#include "platform/gfx/NullGfxDevice.h"
#include "tools/lib/ParWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Markers with files: 5 and 36 draw on the screen, 40 in the world. Marker 7 is named without a file,
// and the hurt flash (name 46) is a screen effect that ends after one cycle.
constexpr int SCREEN_MARKER = 5;
constexpr int WORLD_MARKER = 40;
constexpr int MISSING_MARKER = 7;

// Builds a small data folder, a table of marker names and a null device, then loads the marker
// effects from them.
class MarkerEffectsTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteEffect("Screen.prt", true, 2);
        WriteEffect("World.prt", false, 2);
        WriteEffect("Hurt.prt", true, 0);
        Mount(Vfs("data"));
        new c_MX_WDFILE_RESBIND();
        // Has to come before LoadMarkerEffects below, which loads nothing while the names are
        // missing.
        WriteMarkerNames();
        // The factory must be in place when Create makes the device, so the tests need no real
        // window or adapter.
        SetGfxDeviceFactory(
            [](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
        InitEngineSettings();
        // Its address serves as a window handle that is not null; being static, it stays valid
        // after SetUp returns.
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
        LoadMarkerEffects();
    }
    void TearDown() override
    {
        // The copies go first, while the device and the resource binding they were made with still
        // exist.
        FreeMarkerEffects();
        // The definitions are cached by name: the next test's files are read anew.
        PurgeParticlesMeshCache(1, 1);
        DeleteResourceBinding();
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        FreeParameters();
        // The tests change the idle limit and the crosshair position in these global settings, so
        // the defaults are put back.
        PresentationVars() = SPresentationVars();
        CVfsTest::TearDown();
    }
    // nLoopMode 2 runs the effect endlessly, 0 once.
    void WriteEffect(const char* szName, bool bScreen, int nLoopMode)
    {
        // Takes a ready point effect and changes two fields before Write turns it into bytes:
        // header word 0 tells a screen effect from a world one, and the loop mode belongs to the
        // first use.
        std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
        pSource->m_header.anWords[0] = bScreen ? 1 : 0;
        pSource->m_arrUses[0]->nLoopMode = nLoopMode;
        const std::vector<uint8_t> arrBytes = pSource->Write(2);
        WriteHostFile(std::string("data/Particles/Markers/") + szName, std::string(arrBytes.begin(), arrBytes.end()));
    }
    static void WriteMarkerNames()
    {
        CParFileWriter writer;
        const int nNames = writer.AddGroup();
        CParTemplateBuilder names = writer.AddTemplate(nNames, "MarkerNames");
        // A string's place in the list is its marker number, so markers without a file still add a
        // null entry. The loop runs one past the last marker, because entry MARKER_EFFECT_COUNT
        // names the hurt flash.
        for (int i = 0; i <= MARKER_EFFECT_COUNT; ++i) {
            const char* szName = nullptr;
            if (i == SCREEN_MARKER || i == MARKER_WEAPON_CROSSHAIR)
                szName = "Markers\\Screen.prt";
            else if (i == WORLD_MARKER)
                szName = "Markers\\World.prt";
            else if (i == MISSING_MARKER)
                szName = "Markers\\Absent.prt";
            else if (i == MARKER_EFFECT_COUNT)
                szName = "Markers\\Hurt.prt";
            names.String(szName);
        }
        AddSpecialUpdateGroup(writer, {{SPECIAL_UPDATE_MARKER_NAMES, writer.TemplateId(nNames, 0)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    // Needs an earlier EnsureMarkerEffect that succeeded: GetMarkerCopy gives null for a marker
    // that is not made, and the result is used unchecked.
    static int CopyStep(int nNumber, int nCopy) { return GetMarkerCopy(nNumber, nCopy)->m_nStep; }
};

TEST_F(MarkerEffectsTest, MarkersWithFilesMakeFourCopiesAQuarterCycleApart)
{
    // Marker 0 has a null name, and -1 and MARKER_EFFECT_COUNT lie outside the range. The last
    // does have a name in the table, the hurt flash, but must not be reachable as a marker.
    const struct {
        int nNumber;
        bool bMade;
    } CASES[] = {
        {SCREEN_MARKER, true}, {WORLD_MARKER, true}, {MISSING_MARKER, false},
        {0, false},            {-1, false},          {MARKER_EFFECT_COUNT, false},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(EnsureMarkerEffect(c.nNumber), c.bMade) << c.nNumber;
        EXPECT_EQ(GetMarkerCopy(c.nNumber, 3) != nullptr, c.bMade) << c.nNumber;
    }
    const int nCycle = GetMarkerCopy(SCREEN_MARKER, 0)->m_arrEmiters[0].m_nCycleLength;
    // Below four steps the whole-number division would start two copies on the same step. A cycle
    // of 10, for example, gives starts of 0, 2, 5 and 7.
    ASSERT_GE(nCycle, 4);
    for (int i = 0; i < MARKER_COPY_COUNT; ++i) {
        EXPECT_EQ(CopyStep(SCREEN_MARKER, i), i * nCycle / MARKER_COPY_COUNT) << i;
        EXPECT_EQ(GetMarkerAliveSteps(SCREEN_MARKER, i), 0);
    }
    // A second use keeps the copies it made.
    const CParticlesEmiter* pFirst = GetMarkerCopy(SCREEN_MARKER, 0);
    EXPECT_TRUE(EnsureMarkerEffect(SCREEN_MARKER));
    EXPECT_EQ(GetMarkerCopy(SCREEN_MARKER, 0), pFirst);
    EXPECT_TRUE(IsScreenMarker(SCREEN_MARKER));
    EXPECT_FALSE(IsScreenMarker(WORLD_MARKER));
}

TEST_F(MarkerEffectsTest, OnlyScreenEffectsAreDrawnOnTheScreenAndADrawnCopyAdvancesTwentySteps)
{
    ASSERT_TRUE(EnsureMarkerEffect(SCREEN_MARKER));
    ASSERT_TRUE(EnsureMarkerEffect(WORLD_MARKER));
    // The count is compared as a difference, so draws made earlier do not matter; the two refused
    // draws below must not add to it.
    const int nDraws = GetScreenMarkerDrawCount();
    EXPECT_FALSE(DrawScreenMarker(WORLD_MARKER, 0, 10, 20));
    EXPECT_FALSE(DrawScreenMarker(MISSING_MARKER, 0, 10, 20));
    EXPECT_TRUE(DrawScreenMarker(SCREEN_MARKER, 2, 10, 20));
    EXPECT_EQ(GetScreenMarkerDrawCount(), nDraws + 1);
    EXPECT_EQ(GetMarkerCopy(SCREEN_MARKER, 2)->m_anPosition[0], 10);
    EXPECT_EQ(GetMarkerCopy(SCREEN_MARKER, 2)->m_anPosition[1], 20);

    const int nStart = CopyStep(SCREEN_MARKER, 2), nOther = CopyStep(SCREEN_MARKER, 1);
    // Thirty ticks outlast the twenty steps that one draw grants, so copy 2 moves by 20 and then
    // stops. Copy 1 was not drawn and stands still.
    for (int i = 0; i < 30; ++i)
        TickMarkerEffects();
    EXPECT_EQ(CopyStep(SCREEN_MARKER, 2) - nStart, 20);
    EXPECT_EQ(CopyStep(SCREEN_MARKER, 1), nOther);
}

TEST_F(MarkerEffectsTest, AWorldMarkerJoinsTheFramesEffectsWhereItsObjectStands)
{
    ASSERT_TRUE(EnsureMarkerEffect(SCREEN_MARKER));
    ASSERT_TRUE(EnsureMarkerEffect(WORLD_MARKER));
    const int32_t anPosition[3] = {1024, 2048, 4352};
    const uint8_t anAngles[3] = {64, 0, 8};
    EXPECT_FALSE(DrawWorldMarker(WORLD_MARKER, 1, anPosition, anAngles)) << "no renderer";
    // Before this there is no renderer to take the effect, so the draw above had to fail instead
    // of reaching for one.
    c_RENDERER::Init();
    c_RENDERER& renderer = *GetRenderer();
    renderer.PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    EXPECT_FALSE(DrawWorldMarker(SCREEN_MARKER, 1, anPosition, anAngles));
    EXPECT_FALSE(DrawWorldMarker(MISSING_MARKER, 1, anPosition, anAngles));
    EXPECT_TRUE(DrawWorldMarker(WORLD_MARKER, 1, anPosition, anAngles));
    const CParticlesEmiter* pCopy = GetMarkerCopy(WORLD_MARKER, 1);
    ASSERT_EQ(renderer.GetParticleEffects().size(), 1u);
    // The frame lists the marker's own copy, not a duplicate, so position and angles are checked
    // on that same object.
    EXPECT_EQ(renderer.GetParticleEffects()[0], pCopy);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pCopy->m_anPosition[i], anPosition[i]) << i;
        EXPECT_EQ(pCopy->m_anAngles[i], anAngles[i]) << i;
    }
    EXPECT_EQ(GetMarkerAliveSteps(WORLD_MARKER, 1), 20);
    // The next frame starts without it.
    renderer.PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    EXPECT_TRUE(renderer.GetParticleEffects().empty());
    // The renderer is made in this test and not in SetUp, so it is destroyed here, before TearDown
    // takes the device away.
    c_RENDERER::Destroy();
}

TEST_F(MarkerEffectsTest, AnIdleMarkerIsReleasedAtTheLimitAndMadeAgainOnItsNextUse)
{
    // The limit is reached on the tick that makes the count equal to it: 3599 idle steps keep the
    // marker and 3600 release it. A limit of 0 switches the release off, and then no idle steps
    // are counted either.
    const struct {
        int nLimit;
        int nTicks;
        bool bKept;
    } CASES[] = {{3600, 3599, true}, {3600, 3600, false}, {0, 5000, true}};
    for (const auto& c : CASES) {
        PresentationVars().MarkerIdleLimit = c.nLimit;
        ASSERT_TRUE(EnsureMarkerEffect(SCREEN_MARKER));
        KeepMarkerAlive(SCREEN_MARKER, 0);
        // Twenty steps of use, then the idle count starts.
        for (int i = 0; i < 20 + c.nTicks; ++i)
            TickMarkerEffects();
        EXPECT_EQ(GetMarkerCopy(SCREEN_MARKER, 0) != nullptr, c.bKept) << c.nLimit << " " << c.nTicks;
        EXPECT_EQ(GetMarkerIdleSteps(SCREEN_MARKER), c.bKept && c.nLimit ? c.nTicks : 0);
        // For a released marker this makes the copies again with a count of 0. For a kept one it
        // leaves the count at 3599: asking for a marker does not count as using it.
        EXPECT_TRUE(EnsureMarkerEffect(SCREEN_MARKER));
        EXPECT_EQ(GetMarkerIdleSteps(SCREEN_MARKER), c.bKept && c.nLimit ? c.nTicks : 0);
        // Loads afresh so that the next case does not inherit copies or an idle count.
        LoadMarkerEffects();
    }
}

TEST_F(MarkerEffectsTest, TheHurtFlashPlaysFromItsStartUntilItEnds)
{
    EXPECT_FALSE(IsHurtEffectPlaying());
    RestartHurtEffect();
    ASSERT_TRUE(IsHurtEffectPlaying());
    int nSteps = 0;
    // The bound of 1000 turns an effect that does not end into a failed check instead of a hang.
    while (IsHurtEffectPlaying() && nSteps < 1000) {
        TickMarkerEffects();
        ++nSteps;
    }
    EXPECT_FALSE(IsHurtEffectPlaying());
    EXPECT_GT(nSteps, 1);
    EXPECT_LT(nSteps, 1000);
    // Hurt again: it plays again, as long as before.
    RestartHurtEffect();
    int nAgain = 0;
    while (IsHurtEffectPlaying() && nAgain < 1000) {
        TickMarkerEffects();
        ++nAgain;
    }
    // Equal lengths show that the restart went back to the first step and did not resume from the
    // end.
    EXPECT_EQ(nAgain, nSteps);

    // Without the names nothing is loaded.
    FreeParameters();
    LoadMarkerEffects();
    RestartHurtEffect();
    EXPECT_FALSE(IsHurtEffectPlaying());
    EXPECT_FALSE(EnsureMarkerEffect(SCREEN_MARKER));
}

TEST_F(MarkerEffectsTest, AnObjectKeepsItsCopyByItsAddress)
{
    // The copy is worked out from the address as a number, so an object needs no record of its
    // copy. These addresses point at nothing and must not be read through.
    const struct {
        uintptr_t nAddress;
        int nCopy;
    } CASES[] = {
        {0x0, 0},
        {0x4, 1},
        {0x100, 1},
        {0x10000104, 2},
        {0x7FFFFFFC, 2},
        {0x12345678, 0},
        // Addresses above 2 GiB give a negative remainder, which counts on from the last copy.
        {0x80000000, 0},
        {0xFFFFFFFC, 2},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(MarkerCopyFor(reinterpret_cast<const void*>(c.nAddress)), c.nCopy) << std::hex << c.nAddress;
    }
}

TEST_F(MarkerEffectsTest, TheCrosshairSitsAtItsSettingScaledToTheScreen)
{
    // The settings refer to a screen of 1024 by 768 and the device is 64 by 32: 512 * 64 / 1024 =
    // 32 and 384 * 32 / 768 = 16. An argument of 1 picks the Alt pair, 256 and 192, which gives 16
    // and 8.
    PresentationVars().MarkerScreenX = 512.0f;
    PresentationVars().MarkerScreenY = 384.0f;
    PresentationVars().MarkerScreenXAlt = 256.0f;
    PresentationVars().MarkerScreenYAlt = 192.0f;
    EXPECT_EQ(MarkerScreenPosX(0), 32);
    EXPECT_EQ(MarkerScreenPosY(0), 16);
    EXPECT_EQ(MarkerScreenPosX(1), 16);
    EXPECT_EQ(MarkerScreenPosY(1), 8);
}

} // namespace
