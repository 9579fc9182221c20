/*
 * Tests the particle cursors on a null graphics device, with small effect files written into a
 * mounted test directory. SetUp goes from files to mount to device to LoadCursorEffects; TearDown
 * takes this down and resets the global switches. Draw puts a cursor value into the shared
 * InterfaceSwitches, calls DrawCursors and returns the list of cursors drawn, which the tests
 * compare across packed values, switches and the hardware cursor mode.
 */
#include "gamecore/Graph/CursorEffects.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"
#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

namespace {

class CursorEffectsTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        // The normal table takes just the first three: Cursorx.prt has no number, and
        // EditorCursor4.prt belongs to the set loaded for the still kind.
        for (const char* szName : {"Cursor0.prt", "Cursor2.prt", "Cursor10.prt", "Cursorx.prt", "EditorCursor4.prt"})
            WriteCursor(szName);
        Mount(Vfs("data"));
        new c_MX_WDFILE_RESBIND();
        // The factory has to be in place before Create runs, so that the interface gets the null
        // device; the device cursor test casts to that type.
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            return new CNullGfxDevice(params);
        });
        InitEngineSettings();
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
        LoadCursorEffects();
    }
    void TearDown() override
    {
        SetHardwareCursorMode(0);
        ForgetHardwareCursorState(1);
        FreeCursorEffects();
        // The definitions are cached by name: the next test's files are read anew.
        PurgeParticlesMeshCache(1, 1);
        DeleteResourceBinding();
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        // The tests change these globals, and a switch left off would make Draw return an empty
        // list in the next test.
        InterfaceSwitches() = SInterfaceSwitches();
        PresentationVars().CursorMode = 1;
        GetSession() = SSession();
        CVfsTest::TearDown();
    }
    void WriteCursor(const char* szName)
    {
        std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
        pSource->m_header.anWords[0] = 1;
        pSource->m_header.anWords[1] = pSource->m_header.anWords[2] = 31;
        const std::vector<uint8_t> arrBytes = pSource->Write(2);
        WriteHostFile(std::string("data/Particles/Interface/Cursors/") + szName,
                      std::string(arrBytes.begin(), arrBytes.end()));
    }
    static std::vector<int> Draw(int nValue)
    {
        InterfaceSwitches().m_nCursorValue = nValue;
        DrawCursors(10, 20);
        return GetCursorsDrawn();
    }
};

TEST_F(CursorEffectsTest, TableIsIndexedByTheNumberInTheFileName)
{
    // The count is the highest number plus one, 10 + 1 = 11, and numbers without a file keep a
    // null entry.
    EXPECT_EQ(GetCursorEffectCount(), 11);
    for (int i = 0; i < GetCursorEffectCount(); ++i)
        EXPECT_EQ(GetCursorEffect(i) != nullptr, i == 0 || i == 2 || i == 10) << i;
    EXPECT_EQ(GetCursorEffect(2)->m_arrEmiters.size(), 1u);
    // Texts beside the pointer keep a third of the cursor's size away.
    EXPECT_EQ(InterfaceSwitches().m_anCursorTextOffset[0], 10);

    // The still kind loads the editor set instead.
    GetSession().m_nGameKind = GAME_KIND_STILL;
    // A second load replaces the whole table: EditorCursor4 gives 4 + 1 = 5 entries, and cursor 0
    // is gone.
    LoadCursorEffects();
    EXPECT_EQ(GetCursorEffectCount(), 5);
    EXPECT_NE(GetCursorEffect(4), nullptr);
    EXPECT_EQ(GetCursorEffect(0), nullptr);
}

TEST_F(CursorEffectsTest, CursorValueStacksCursorsAndMissingOnesFallBackToCursorZero)
{
    // Each byte holds a cursor number, the lowest drawn first. Zero in the lowest byte means
    // cursor 0, but in a higher byte it adds nothing: 5 | 2 << 24 gives the missing 5, drawn as 0,
    // then two empty bytes, then 2. Bit 31 is not part of a number, so 0x80000000 | 10 draws just
    // 10.
    const struct {
        int nValue;
        std::vector<int> arrDrawn;
    } CASES[] = {
        {2 | 10 << 8, {2, 10}},
        {0 | 1 << 8 | 2 << 16, {0, 0, 2}},
        {5 | 2 << 24, {0, 2}},
        {int(0x80000000u | 10), {10}},
        {CURSOR_NONE, {}},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Draw(c.nValue), c.arrDrawn) << std::hex << c.nValue;
    // The pointer sits where it was drawn.
    EXPECT_EQ(GetCursorEffect(10)->m_anPosition[0], 10);
    EXPECT_EQ(GetCursorEffect(10)->m_anPosition[1], 20);

    InterfaceSwitches().m_bCursor = 0;
    EXPECT_TRUE(Draw(2).empty());
    // The first switch goes back on so that the empty list below can come from CursorMode alone.
    InterfaceSwitches().m_bCursor = 1;
    PresentationVars().CursorMode = 0;
    EXPECT_TRUE(Draw(2).empty());
}

TEST_F(CursorEffectsTest, AnEffectStopsAdvancingTwentyStepsAfterItWasDrawn)
{
    const CParticlesEmiter* pEffect = GetCursorEffect(2);
    Draw(2);
    const int nStart = pEffect->m_nStep;
    for (int i = 0; i < 30; ++i)
        TickCursorEffects();
    EXPECT_EQ(pEffect->m_nStep - nStart, 20);
    // Cursor 10, loaded but never drawn, was advanced once after loading.
    EXPECT_EQ(GetCursorEffect(10)->m_nStep, 1);
}

TEST_F(CursorEffectsTest, TheDeviceCursorTakesTheMainCursorUnlessParticlesAreAsked)
{
    auto& device = static_cast<CNullGfxDevice&>(*GetD3DInterface()->GetDevice());
    SetHardwareCursorMode(1);
    EXPECT_TRUE(Draw(2).empty());
    EXPECT_TRUE(device.IsCursorShown());
    // Bit 31 asks for particles: cursor 2 and the one over it are drawn.
    EXPECT_EQ(Draw(int(0x80000000u | 0x0A02u)), (std::vector<int>{2, 10}));
    // Switched-off cursors show neither.
    PresentationVars().CursorMode = 0;
    EXPECT_TRUE(Draw(2).empty());
    PresentationVars().CursorMode = 1;
    SetHardwareCursorMode(0);
    EXPECT_EQ(Draw(2), std::vector<int>{2});
}

}  // namespace
