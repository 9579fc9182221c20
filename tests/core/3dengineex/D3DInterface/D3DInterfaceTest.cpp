/*
 * Checks the life of the interface: creation against device capabilities, the frame cycle, loss
 * and reset of the device, scratch memory and the texture sweep. Module hooks write their names
 * into a shared list, so the order of release and restore can be compared as a whole. A lost
 * device is handled through FrameUpdate, which releases the modules once, then returns 0 until a
 * reset succeeds and the modules are restored. The creation tests use their own fixture with a
 * device factory that reads its limits from file-level variables, which must be set before Create
 * is called.
 */
#include "NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DTexture.h"

#include <string>
#include <vector>

namespace {

// Shared by all tests in the file, so a test has to clear it before the part it wants to measure.
std::vector<std::string> s_arrSteps;

// The hooks are plain function pointers that take no argument, so the number of the step is built
// into the function: Step<3> adds "level".
template <int N>
void Step()
{
    static const char* const s_arrNames[] = {"renderer", "fonts", "shaders", "level", "meshes", "water",
                                             "terrains", "entities", "particles", "effects", "game"};
    s_arrSteps.push_back(s_arrNames[N]);
}

class CDeviceLossTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        // Drops the steps left by an earlier test.
        s_arrSteps.clear();
        const struct {
            EDeviceModule eModule;
            void (*pfn)();
        } arrModules[] = {{MODULE_RENDERER, Step<0>}, {MODULE_FONTS, Step<1>}, {MODULE_SHADER_MANAGER, Step<2>},
                          {MODULE_LEVEL_MANAGER, Step<3>}, {MODULE_MESH_MANAGER, Step<4>}, {MODULE_WATER, Step<5>},
                          {MODULE_TERRAINS, Step<6>}, {MODULE_ENTITIES, Step<7>}, {MODULE_PARTICLES, Step<8>},
                          {MODULE_EFFECTS, Step<9>}};
        for (const auto& module : arrModules) {
            SDeviceModuleHooks hooks;
            // One function serves both events. The tests tell loss from reset by clearing the list
            // in between.
            hooks.pfnOnLostDevice = hooks.pfnOnResetDevice = module.pfn;
            SetDeviceModuleHooks(module.eModule, hooks);
        }
        // The game is not a module; its callbacks sit on the interface itself.
        m_pInterface->m_pfnOnLostDevice = m_pInterface->m_pfnOnResetDevice = Step<10>;
    }
};

TEST_F(CDeviceLossTest, ModulesAreReleasedOnceAndRestoredInOrder)
{
    m_pDevice->LoseDevice();
    EXPECT_EQ(m_pInterface->FrameUpdate(0), 0);
    // A second frame on the lost device must not release anything again, so the list below still
    // has eleven entries.
    EXPECT_EQ(m_pInterface->FrameUpdate(1), 0);
    // The game comes before the effects, although its step has the higher number. The same order
    // holds for the reset.
    const std::vector<std::string> arrLost = {"renderer", "fonts", "shaders", "level", "meshes", "water",
                                              "terrains", "entities", "particles", "game", "effects"};
    EXPECT_EQ(s_arrSteps, arrLost);
    s_arrSteps.clear();

    m_pDevice->ResetPossible();
    EXPECT_EQ(m_pInterface->FrameUpdate(2), 1);
    const std::vector<std::string> arrReset = {"renderer", "fonts", "shaders", "level", "meshes", "water",
                                               "terrains", "entities", "particles", "game", "effects"};
    EXPECT_EQ(s_arrSteps, arrReset);
    EXPECT_EQ(m_pInterface->m_bDeviceLost, 0);
}

TEST_F(CDeviceLossTest, OnlyASuccessfulResetRestoresTheModules)
{
    m_pDevice->LoseDevice();
    m_pInterface->FrameUpdate(0);
    s_arrSteps.clear();
    m_pDevice->ResetPossible();
    // The device can be reset, but the reset itself fails. The interface has to stay lost and
    // leave the modules alone, or they would create resources on a device that is not ready.
    m_pDevice->SetResetResult(GFXERR_NOTAVAILABLE);  // neither lost nor success
    EXPECT_EQ(m_pInterface->FrameUpdate(1), 0);
    EXPECT_TRUE(s_arrSteps.empty());
    EXPECT_EQ(m_pInterface->m_bDeviceLost, 1);
    m_pDevice->SetResetResult(GFX_OK);
    // The next frame tries again by itself; ten modules and the game make the eleven steps.
    EXPECT_EQ(m_pInterface->FrameUpdate(2), 1);
    EXPECT_EQ(s_arrSteps.size(), 11u);
}

TEST_F(CDeviceLossTest, FramesDoNothingWhileLost)
{
    m_pDevice->LoseDevice();
    // BeginFrame and EndFrame do not yet know of the loss; it is the result of the present that
    // sets m_bDeviceLost, and later presents are then held back.
    m_pInterface->BeginFrame(1);
    m_pInterface->EndFrame();
    m_pInterface->PresentFrame();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);  // the present that notices the loss
    EXPECT_EQ(m_pInterface->m_bDeviceLost, 1);
    m_pInterface->PresentFrame();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Present), 1);
}

using CInterfaceTest = CNullInterfaceTest;

TEST_F(CInterfaceTest, EngineClockFromTicksDoesNotOverflow)
{
    m_pInterface->FrameUpdate(45);
    // 45 ticks at 30 a second are 1.5 seconds.
    EXPECT_EQ(m_pInterface->m_nTimeMs, 1500);
    // 30 ticks a second for 21 hours: the product passes 2^31.
    m_pInterface->FrameUpdate(30 * 3600 * 21);
    // 2,268,000 ticks times 1000 are 2,268,000,000, above the 2,147,483,647 a signed 32-bit number
    // can hold, though the result of 75,600,000 ms fits easily.
    EXPECT_EQ(m_pInterface->m_nTimeMs, 3600 * 21 * 1000);
}

TEST_F(CInterfaceTest, SecondScratchRequestGetsTheHeap)
{
    void* pFirst = m_pInterface->AllocScratchBuffer(1000);
    void* pSecond = m_pInterface->AllocScratchBuffer(1000);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    // The shared buffer has one user at a time, so a request made while it is taken must get other
    // memory.
    EXPECT_NE(pFirst, pSecond);
    m_pInterface->FreeScratchBuffer(pSecond);
    m_pInterface->FreeScratchBuffer(pFirst);
    // Once given back, the shared buffer is handed out again.
    EXPECT_EQ(m_pInterface->AllocScratchBuffer(10), pFirst);
    m_pInterface->FreeScratchBuffer(pFirst);
    // One byte more than the shared buffer holds, so the request has to go elsewhere even though
    // the buffer is free.
    void* pLarge = m_pInterface->AllocScratchBuffer(SCRATCH_BUFFER_SIZE + 1);
    EXPECT_NE(pLarge, pFirst);
    m_pInterface->FreeScratchBuffer(pLarge);
}

TEST_F(CInterfaceTest, EverySixtyFifthPresentSweepsUnusedTextures)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 0);
    // A count of zero marks the texture as unused without releasing it here, so it stays listed
    // until the sweep.
    pTexture->m_nRefCount = 0;
    pTexture->m_nGrace = 64;
    for (int i = 0; i < 64; ++i)
        m_pInterface->PresentFrame();
    // Still listed after 64 presents; the next one removes it.
    EXPECT_EQ(m_pInterface->GetTextureList().size(), 1u);
    m_pInterface->PresentFrame();
    EXPECT_TRUE(m_pInterface->GetTextureList().empty());
}

// A module set for one interface goes with it: the next interface neither updates nor destroys it.
TEST_F(CInterfaceTest, TheNextInterfaceRunsNoneOfTheLastOnesModules)
{
    SDeviceModuleHooks hooks;
    // The same step for update and destruction, so a call of either by the second interface would
    // lengthen the list.
    hooks.pfnFrameUpdate = hooks.pfnDestroy = Step<0>;
    SetDeviceModuleHooks(MODULE_RENDERER, hooks);
    s_arrSteps.clear();
    c_D3DINTERFACE::Destroy();
    EXPECT_EQ(s_arrSteps, std::vector<std::string>{"renderer"});
    // Only its address matters: it stands for the window, which must not be null.
    static int s_nWindow;
    ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
    GetD3DInterface()->FrameUpdate(1);
    c_D3DINTERFACE::Destroy();
    // Still the single entry from the first Destroy.
    EXPECT_EQ(s_arrSteps.size(), 1u);
}

TEST_F(CInterfaceTest, AnisotropyOtherThanOneIsSetBack)
{
    EngineSettings().m_nMaxAnisotropy = 4;
    m_pInterface->FrameUpdate(0);
    EXPECT_EQ(EngineSettings().m_nMaxAnisotropy, 1);
}

// The factory's function captures nothing, so it takes the limits of the next device from these
// two variables.
SGfxCaps s_caps;
uint32_t s_nMaxMultisample = 4;

class CInterfaceCreateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A temporary null device supplies its standard capabilities as the starting point that
        // each test then changes.
        s_caps = CNullGfxDevice(SGfxPresentParams()).GetCaps();
        s_nMaxMultisample = 4;
        SetGfxDeviceFactory([](void*, const SGfxPresentParams& params) -> CGfxDevice* {
            auto* pDevice = new CNullGfxDevice(params);
            pDevice->SetCaps(s_caps);
            pDevice->SetMaxMultisample(s_nMaxMultisample);
            return pDevice;
        });
        InitEngineSettings();
    }
    void TearDown() override
    {
        // The interface goes first, while the settings and the device factory are still in place.
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        // Keeps a multisample type chosen here from reaching the tests that follow.
        EngineSettings().m_nMultisampleType = 0;
    }
    int Create() { return c_D3DINTERFACE::Create(&m_nWindow, 320, 200, 0); }

    CErrorCapture m_errors;
    int m_nWindow = 0;
};

// Each case spoils one capability of an otherwise sufficient device, so the message shows which
// check refused it.
TEST_F(CInterfaceCreateTest, DevicesThatLackAFeatureAreRefused)
{
    const struct {
        void (*pfnBreak)(SGfxCaps&);
        const char* szMessage;
    } arrCases[] = {
        {[](SGfxCaps& c) { c.nNumSimultaneousRTs = 0; }, "Rendertargets not supported !"},
        {[](SGfxCaps& c) { c.nMaxSimultaneousTextures = 4; }, "Need at least 8 texture stages !"},
        {[](SGfxCaps& c) { c.nMaxTextureWidth = 256; }, "Need at least 512x512 textures support !"},
        {[](SGfxCaps& c) { c.fMaxPointSize = 1.0f; }, "Point sprites size not supported !"},
        {[](SGfxCaps& c) { c.nVertexShaderVersion = 0x101; }, "Need vertex shaders 2.0 support !"},
        {[](SGfxCaps& c) { c.nPixelShaderVersion = 0x104; }, "Need pixel shaders 2.0 support !"},
    };
    const SGfxCaps good = s_caps;
    for (const auto& c : arrCases) {
        // Restored before each case, or the fault of the previous one would be found first.
        s_caps = good;
        c.pfnBreak(s_caps);
        m_errors.Clear();
        EXPECT_EQ(Create(), 0) << c.szMessage;
        EXPECT_TRUE(m_errors.Contains(c.szMessage)) << c.szMessage;
        // Clears away what the refused creation left, so the next case starts without an
        // interface.
        c_D3DINTERFACE::Destroy();
    }
    EXPECT_EQ(c_D3DINTERFACE::Create(nullptr, 320, 200, 0), 0);
}

TEST_F(CInterfaceCreateTest, MultisampleTypeIsLoweredToWhatTheDeviceTakes)
{
    EngineSettings().m_nMultisampleType = 8;
    ASSERT_EQ(Create(), 1);
    // The lowered value is written back to the settings: 8 was asked, the device takes at most 4.
    EXPECT_EQ(EngineSettings().m_nMultisampleType, 4);
    const SGfxPresentParams& params = GetD3DInterface()->GetDevice()->GetPresentParams();
    EXPECT_EQ(params.nMultisampleType, 4u);
    EXPECT_EQ(params.nMultisampleQuality, 2u);
    // The back buffer is lockable only without multisampling, as the second half shows.
    EXPECT_FALSE(params.nFlags & GFXPRESENTFLAG_LOCKABLE_BACKBUFFER);

    s_nMaxMultisample = 0;
    ASSERT_EQ(Create(), 1);
    EXPECT_EQ(EngineSettings().m_nMultisampleType, 0);
    // Asks the current device anew, since params refers to the device of the first creation.
    EXPECT_TRUE(GetD3DInterface()->GetDevice()->GetPresentParams().nFlags & GFXPRESENTFLAG_LOCKABLE_BACKBUFFER);
}

TEST_F(CDeviceLossTest, DefaultPoolTexturesAreRebuiltAfterAReset)
{
    // The fourth argument is 1 for a target in the default pool, which does not survive a reset,
    // and 0 for a managed texture, which does.
    c_D3DTEXTURE* pTarget = m_pInterface->CreateRenderTarget(16, 8, GFXFMT_A8R8G8B8, 1, 0);
    c_D3DTEXTURE* pManaged = m_pInterface->CreateRenderTarget(16, 8, GFXFMT_A8R8G8B8, 0, 0);
    CGfxTexture* pManagedTexture = pManaged->m_pTexture;
    m_pDevice->LoseDevice();
    m_pInterface->FrameUpdate(0);
    EXPECT_EQ(pTarget->m_pTexture, nullptr);
    EXPECT_EQ(pTarget->m_pSurface, nullptr);
    // The managed texture keeps the very same device object through the loss.
    EXPECT_EQ(pManaged->m_pTexture, pManagedTexture);
    m_pDevice->ResetPossible();
    m_pInterface->FrameUpdate(1);
    // The c_D3DTEXTURE object lives on through the loss and gets a new device texture of its old
    // size, so pointers to it held elsewhere stay valid.
    ASSERT_NE(pTarget->m_pTexture, nullptr);
    EXPECT_NE(pTarget->m_pSurface, nullptr);
    EXPECT_EQ(pTarget->m_nWidth, 16);
}

} // namespace
