// The quests map's sign effects: the signs that have files, four phases a quarter cycle apart, the hero's
// own effect or the highest sign, and animation of the drawn signs only, at most three steps a call.
#include "gamecore/Interface/Quests/QuestsMapSigns.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/gfx/NullGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

class QuestsMapSignsTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        for (const char* szName : {"MapSign0.prt", "MapSign2.prt", "MapSignX.prt"})
            WriteSign(szName);
    }
    void Start()
    {
        Mount(Vfs("data"));
        new c_MX_WDFILE_RESBIND();
        SetGfxDeviceFactory(
            [](void*, const SGfxPresentParams& params) -> CGfxDevice* { return new CNullGfxDevice(params); });
        InitEngineSettings();
        static int s_nWindow;
        ASSERT_EQ(c_D3DINTERFACE::Create(&s_nWindow, 64, 32, 0), 1);
        m_signs.Load();
    }
    void TearDown() override
    {
        m_signs.Free();
        PurgeParticlesMeshCache(1, 1);
        DeleteResourceBinding();
        c_D3DINTERFACE::Destroy();
        SetGfxDeviceFactory(nullptr);
        FreeEngineSettings();
        CVfsTest::TearDown();
    }
    void WriteSign(const char* szName)
    {
        std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
        pSource->m_header.anWords[0] = 1;
        pSource->m_arrUses[0]->nLoopMode = 2;
        const std::vector<uint8_t> arrBytes = pSource->Write(2);
        WriteHostFile(std::string("data/Particles/Interface/MapSigns/") + szName, std::string(arrBytes.begin(), arrBytes.end()));
    }
    int Step(int nSign, int nPhase) const { return m_signs.Get(nSign, nPhase)->m_nStep; }

    CQuestsMapSigns m_signs;
};

} // namespace

TEST_F(QuestsMapSignsTest, SignsWithFilesHaveFourPhasesAndTheHeroTakesTheHighestWithoutItsOwn)
{
    Start();
    ASSERT_EQ(m_signs.GetSignCount(), 3) << "signs 0 to 2; a name without a number is no sign";
    EXPECT_EQ(m_signs.Get(1, 0), nullptr);
    EXPECT_EQ(m_signs.GetHeroSign(), 2);
    const int nCycle = m_signs.Get(0, 0)->m_arrEmiters[0].m_nCycleLength;
    for (int nPhase = 0; nPhase < QUESTS_MAP_SIGN_PHASES; ++nPhase)
        EXPECT_EQ(Step(2, nPhase), nPhase * nCycle / QUESTS_MAP_SIGN_PHASES) << nPhase;
    EXPECT_FALSE(m_signs.Draw(1, 0, 10, 10, 0)) << "no effect";
    EXPECT_EQ(m_signs.Get(0, 4), nullptr);
}

TEST_F(QuestsMapSignsTest, TheHerosOwnEffectComesOnePastTheLastSignAndOnlyDrawnSignsAnimate)
{
    WriteSign("MapSignHeroQ.prt");
    Start();
    ASSERT_EQ(m_signs.GetSignCount(), 4);
    EXPECT_EQ(m_signs.GetHeroSign(), 3);

    m_signs.Animate(100);  // the first call only starts the clock
    EXPECT_TRUE(m_signs.Draw(0, 0, 10, 10, 64));
    const int nDrawn = Step(0, 0), nIdle = Step(2, 0);
    m_signs.Animate(110);
    EXPECT_EQ(Step(0, 0), nDrawn + 3) << "at most three steps, however late";
    EXPECT_EQ(Step(2, 0), nIdle) << "a sign not drawn stays";
    EXPECT_EQ(m_signs.Get(0, 0)->m_anAngles[0], 64);
}

// A sign is as large as its effect's hit mask; an effect without a mask and a sign without an effect
// have no size of their own (the map gives their marks its default square).
TEST_F(QuestsMapSignsTest, ASignIsAsLargeAsItsEffectsHitMask)
{
    Start();
    int nWidth = 32, nHeight = 32;
    EXPECT_FALSE(m_signs.GetSize(0, nWidth, nHeight)) << "no mask";
    EXPECT_FALSE(m_signs.GetSize(1, nWidth, nHeight)) << "no effect";
    EXPECT_EQ(nWidth, 32);
    EXPECT_EQ(nHeight, 32);
    // The mask's rectangle as the effect's first particle gives it, around the effect's centre.
    int* pRect = const_cast<CParticlesMesh*>(m_signs.Get(0, 0)->GetMesh())->m_anMaskRect;
    const int anRect[4] = {-12, -9, 12, 9};
    std::copy(std::begin(anRect), std::end(anRect), pRect);
    ASSERT_TRUE(m_signs.GetSize(0, nWidth, nHeight));
    EXPECT_EQ(nWidth, 24);
    EXPECT_EQ(nHeight, 18);
}
