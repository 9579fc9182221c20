// The round map dialog: its circle takes the pointer and the rest lets it through, its zoom buttons and
// wheel, the slide-out that ends it, the level pictures it draws through its circle and the explored
// squares, and its signs: the sign files it loads, where signs land inside and outside the circle, the
// one-shot signs, the animation of drawn signs and the hero's mark.
#include "gamecore/Interface/Game/MapDialog.h"

#include "../Controls/ControlsFixture.h"
#include "../Controls/ToolkitFixture.h"
#include "../Quests/QuestsFixture.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "core/3dengineex/ParticleEx/ParticleEffectFixture.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "tools/lib/DdsWriter.h"
#include "tools/lib/DemoParticles.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

#include <array>

namespace {

int AcceptMapTestCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

class MapDialogTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        MapDialogZoom() = 32;
        // Without the interface's mask data the mask is the dialog's width: a circle of radius 100.
        m_pMap = CRef<CMapDialog>(new CMapDialog);
        ASSERT_TRUE(m_pMap->Create({0, 0, 200, 200}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        ASSERT_TRUE(m_pMap->OpenDialog(AcceptMapTestCreate, 0, 0, 0));
    }
    void TearDown() override
    {
        m_pMap.Release();
        MapDialogZoom() = 32;
        CControlsTest::TearDown();
    }
    CRef<CMapDialog> m_pMap;
};

// The textures of stages 0 to 2 of every quad drawn with three textures, in draw order.
std::vector<std::array<const void*, 3>> ThreeTextureQuads(const CNullGfxDevice& device)
{
    constexpr uint32_t THREE_TEXTURE_STRIDE = 40;
    std::array<const void*, 3> arrStages{};
    std::vector<std::array<const void*, 3>> arrQuads;
    for (const SGfxCall& call : device.GetCalls()) {
        if (call.eCall == EGfxCall::Texture && call.a < 3)
            arrStages[call.a] = call.p;
        else if (call.eCall == EGfxCall::DrawIndexedPrimitiveUP && call.c == THREE_TEXTURE_STRIDE)
            arrQuads.push_back(arrStages);
    }
    return arrQuads;
}

// The current level of 16 x 16 squares with a map picture beside its file ("Levels\MipMaps"), of which
// the squares around (2, 2) are explored, and the round map over it with a mask texture of 64 pixels: a
// circle of radius 30 at (32, 32). Opened, not loaded, the level's world map data holds no textures yet.
class MapDialogLevelTest : public CToolkitTest {
protected:
    static constexpr int SIDE = 16;

    void SetUp() override
    {
        CToolkitTest::SetUp();
        MapDialogZoom() = 32;
        WritePicture("MapMask.bmp", 64, 64);
        WriteLevel("Map");
        WriteLevel("Far");
        SDdsLayout layout;
        layout.nWidth = layout.nHeight = 32;
        const std::vector<uint8_t> arrPicture = BuildSolidDds(layout, 0xFF40A040);
        const std::filesystem::path picture = m_dir.Path() / "data" / "Levels" / "MipMaps" / "Map@0.dds";
        std::filesystem::create_directories(picture.parent_path());
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(arrPicture.data()), std::streamsize(arrPicture.size()));
        MountData();
        SetCustomData("MapMaskTexture", {"MapMask.bmp"});
        SetCustomData("MapMaskCoordinates", {"64,64,32,32,30,28"});

        m_pLevel = OpenGameLevel("Levels\\Map.lnd", 0);
        ASSERT_NE(m_pLevel, nullptr);
        SetCurrentLevel(m_pLevel);
        m_pLevel->RevealAround(2, 2, 1);
        m_pData = FindWorldMapData(m_pLevel);
        ASSERT_NE(m_pData, nullptr);
        ASSERT_EQ(m_pData->GetPicture(), nullptr);

        m_pMap = CRef<CMapDialog>(new CMapDialog);
        ASSERT_TRUE(m_pMap->Create({0, 0, 64, 64}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        ASSERT_TRUE(m_pMap->OpenDialog(AcceptMapTestCreate, 0, 0, 0));
        ASSERT_EQ(m_pMap->GetRadiusX(), 30);
    }
    void TearDown() override
    {
        m_pMap.Release();
        FreeGameLevels();
        CToolkitTest::TearDown();
    }
    void WriteLevel(const char* szName)
    {
        const std::filesystem::path path = m_dir.Path() / "data" / "Levels" / (std::string(szName) + ".lnd");
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(CLevelFileBuilder(SIDE, SIDE).WriteFile(path.string().c_str()));
    }

    CWorld* m_pLevel = nullptr;
    CWorldMapData* m_pData = nullptr;
    CRef<CMapDialog> m_pMap;
};

// The level's map with sign files: 0 loops, 2 plays once, "MapSignX.prt" is no sign, and the hero's sign
// (unless a test leaves it out). The local hero stands at the centre of square (8, 8); at zoom 8 a square
// is 3.75 pixels and the sign ellipse a circle of 28 pixels round the map's centre (32, 32).
class MapDialogSignsTest : public MapDialogLevelTest {
protected:
    static constexpr int HERO_SQUARE = 8;

    void SetUp() override
    {
        WriteSign("MapSign0.prt", 2);
        WriteSign("MapSign2.prt", 0);
        WriteSign("MapSignX.prt", 2);
        if (m_bHeroSign)
            WriteSign("MapSignHero.prt", 2);
        m_game.m_nHeroX = m_game.m_nHeroY = HERO_SQUARE * 256 + 128;
        m_pOldGame = SetQuestsGame(&m_game);
        MapDialogLevelTest::SetUp();
        MapDialogZoom() = 8;
    }
    void TearDown() override
    {
        MapDialogLevelTest::TearDown();
        SetQuestsGame(m_pOldGame);
        GetHeroCamera().m_fYaw = 0;
        // Definitions are cached by name: the next test reads its files anew.
        PurgeParticlesMeshCache(1, 1);
    }
    void WriteSign(const char* szName, int nLoopMode)
    {
        std::unique_ptr<CParticlesMesh> pSource = PointEffectSource();
        pSource->m_header.anWords[0] = 1;
        pSource->m_arrUses[0]->nLoopMode = nLoopMode;
        // White and opaque, so that drawn particles reach the screen.
        for (int nTable = 12; nTable <= 18; nTable += 2) {
            pSource->m_arrParticles[0]->arrTables[nTable].bConstant = 1;
            pSource->m_arrParticles[0]->arrTables[nTable].fConstant = 1.0f;
        }
        const std::vector<uint8_t> arrBytes = pSource->Write(2);
        const std::filesystem::path path = m_dir.Path() / "data" / "Particles" / "Interface" / "MapSigns" / szName;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    }
    // Where the copy of a sign was last drawn.
    std::pair<int, int> DrawnAt(int nSign, int nCopy) const
    {
        const CParticlesEmiter* pEffect = m_pMap->GetSigns().GetLooping(nSign, nCopy);
        return {pEffect->m_anPosition[0], pEffect->m_anPosition[1]};
    }

    bool m_bHeroSign = true;
    CFakeQuestsGame m_game;
    IQuestsGame* m_pOldGame = nullptr;
};

// The map over the demo's sign files, as the demo data writes them.
class MapDialogDemoSignsTest : public MapDialogSignsTest {
protected:
    void SetUp() override
    {
        m_bHeroSign = false;
        std::string strError;
        ASSERT_TRUE(WriteDemoParticles((m_dir.Path() / "data").string(), strError)) << strError;
        MapDialogSignsTest::SetUp();
    }
};

class MapDialogNoHeroSignTest : public MapDialogSignsTest {
protected:
    void SetUp() override
    {
        m_bHeroSign = false;
        MapDialogSignsTest::SetUp();
    }
};

} // namespace

TEST_F(MapDialogTest, OnlyTheCircleTakesThePointerAndTheWheelZoomsInsideIt)
{
    EXPECT_EQ(m_pMap->GetMask().nRadius, 100);
    EXPECT_EQ(m_pMap->HitTest(100, 100, 0), 1);
    EXPECT_EQ(m_pMap->HitTest(190, 190, 0), 0) << "a corner lets the pointer through to the game";
    EXPECT_EQ(m_pMap->OnMouseWheel(100, 100, 120, 0), 1);
    EXPECT_EQ(MapDialogZoom(), 24);
    EXPECT_EQ(m_pMap->OnMouseWheel(190, 190, -120, 0), 1);
    EXPECT_EQ(MapDialogZoom(), 24) << "outside the circle nothing zooms";
    m_pMap->WindowProc(DMSG_COMMAND, MAP_ZOOM_OUT_ID, 0);
    m_pMap->WindowProc(DMSG_COMMAND, MAP_ZOOM_OUT_ID, 0);
    m_pMap->WindowProc(DMSG_COMMAND, MAP_ZOOM_OUT_ID, 0);
    EXPECT_EQ(MapDialogZoom(), 40);
}

TEST_F(MapDialogTest, TheCloseButtonSlidesTheMapOutAndTheSlidesEndClosesIt)
{
    m_pMap->StartSlide(1, 400, 0, 0, 0);
    m_pMap->StepSlide(1000);
    EXPECT_TRUE(m_pMap->IsCreated()) << "the end of the slide-in keeps the map";
    EXPECT_EQ(m_pMap->WindowProc(DMSG_COMMAND, MAP_CLOSE_ID, 0), 1);
    EXPECT_TRUE(m_pMap->GetStateWord() & DLG_SLIDING);
    EXPECT_TRUE(m_pMap->IsCreated());
    m_pMap->StepSlide(1000);
    EXPECT_FALSE(m_pMap->IsCreated());
}

TEST_F(MapDialogLevelTest, TheLevelsPictureIsDrawnThroughTheCircleAndTheExploredSquares)
{
    m_pDevice->ClearCalls();
    m_pMap->Draw();

    ASSERT_NE(m_pData->GetPicture(), nullptr) << "drawing the level makes its map textures";
    ASSERT_NE(m_pData->GetMaskTexture(), nullptr);
    EXPECT_EQ(m_pData->GetMaskByte(2, 2), 255);
    EXPECT_EQ(m_pData->GetMaskByte(3, 2), 255);
    EXPECT_EQ(m_pData->GetMaskByte(9, 9), 0);
    const auto arrQuads = ThreeTextureQuads(*m_pDevice);
    ASSERT_EQ(arrQuads.size(), 1u);
    EXPECT_EQ(arrQuads[0][0], m_pData->GetPicture()->m_pTexture) << "the picture gives the quad its colour";
    EXPECT_NE(arrQuads[0][1], nullptr) << "the circle's mask";
    EXPECT_NE(arrQuads[0][1], arrQuads[0][0]);
    EXPECT_EQ(arrQuads[0][2], m_pData->GetMaskTexture()->m_pTexture) << "the explored squares";
}

TEST_F(MapDialogLevelTest, TheTimerSendsNewlyExploredSquaresOncePerPeriodOfThirtyTicks)
{
    m_pMap->Draw();
    ASSERT_FALSE(m_pData->IsDirty());
    m_pLevel->RevealAround(10, 10, 1);
    ASSERT_TRUE(m_pData->IsDirty());
    m_pMap->WindowProc(DMSG_TIMER, 0, 30);
    EXPECT_FALSE(m_pData->IsDirty());

    m_pLevel->RevealAround(12, 3, 1);
    m_pMap->WindowProc(DMSG_TIMER, 0, 59);
    EXPECT_TRUE(m_pData->IsDirty()) << "not twice in one period";
    // A slow frame steps over tick 60: the pass of that period still runs.
    m_pMap->WindowProc(DMSG_TIMER, 0, 62);
    EXPECT_FALSE(m_pData->IsDirty());
}

TEST_F(MapDialogLevelTest, ALevelOutsideTheNeighbourhoodGivesItsMapTexturesBack)
{
    CWorld* pFar = OpenGameLevel("Levels\\Far.lnd", 1);
    ASSERT_NE(pFar, nullptr);
    CWorldMapData* pFarData = FindWorldMapData(pFar);
    ASSERT_NE(pFarData, nullptr);
    pFarData->Prepare();
    ASSERT_NE(pFarData->GetMaskTexture(), nullptr);

    m_pMap->Draw();
    EXPECT_EQ(pFarData->GetMaskTexture(), nullptr);
    EXPECT_NE(m_pData->GetMaskTexture(), nullptr);
}

TEST_F(MapDialogSignsTest, ASignFileLoopsInFourCopiesAQuarterCycleApartOrPlaysOnce)
{
    const CMapSigns& signs = m_pMap->GetSigns();
    ASSERT_NE(signs.GetLooping(0, 0), nullptr);
    const int nCycle = signs.GetLooping(0, 0)->m_arrEmiters[0].m_nCycleLength;
    ASSERT_GT(nCycle, 4);
    for (int nCopy = 0; nCopy < MAP_SIGN_COPIES; ++nCopy)
        EXPECT_EQ(signs.GetLooping(0, nCopy)->m_nStep, nCopy * nCycle / MAP_SIGN_COPIES) << nCopy;
    EXPECT_FALSE(signs.IsOneShot(0));
    EXPECT_TRUE(signs.IsOneShot(2));
    EXPECT_EQ(signs.GetLooping(2, 0), nullptr) << "a one-shot sign has no looping copies";
    EXPECT_EQ(signs.GetLooping(1, 0), nullptr) << "no file, no sign";
    EXPECT_FALSE(signs.IsOneShot(1));
    EXPECT_EQ(signs.GetLooping(3, 0), nullptr) << "a name without a number is no sign";
    EXPECT_NE(signs.GetHeroSign(), nullptr);
}

TEST_F(MapDialogNoHeroSignTest, WithoutItsFileTheHeroIsLeftUnmarked)
{
    const int nDraws = GetInterfaceParticleDrawCount();
    m_pMap->Draw();
    EXPECT_EQ(m_pMap->GetSigns().GetHeroSign(), nullptr);
    EXPECT_EQ(GetInterfaceParticleDrawCount(), nDraws);
    EXPECT_NE(m_pMap->GetSigns().GetLooping(0, 0), nullptr) << "the other signs stay";
}

TEST_F(MapDialogSignsTest, SignsInsideTheEllipseStayAndThoseOutsideGoToItsEdgeInTheirDirection)
{
    const struct {
        int nSquareX, nSquareY;
        int x, y;
    } CASES[] = {
        {8, 8, 32, 32},    // under the hero: the centre
        {15, 8, 58, 32},   // 26 pixels east: inside
        {8, 3, 32, 13},    // 19 pixels north: inside (north is up)
        {0, 8, 4, 32},     // 30 pixels west: on the edge, west
        {8, 15, 32, 58},   // 26 pixels south: inside
        {15, 15, 52, 52},  // 26 pixels both ways: outside, on the edge to the south-east
    };
    for (const auto& c : CASES) {
        const int32_t nId = m_pLevel->AddMapSign(c.nSquareX, c.nSquareY, 0, -1, 0, -1);
        const int nCopy = nId % MAP_SIGN_COPIES;
        m_pMap->Draw();
        const auto [x, y] = DrawnAt(0, nCopy);
        EXPECT_NEAR(x, c.x, 1) << c.nSquareX << "," << c.nSquareY;
        EXPECT_NEAR(y, c.y, 1) << c.nSquareX << "," << c.nSquareY;
        EXPECT_TRUE(m_pMap->GetSigns().IsDrawn(0));
        m_pLevel->RemoveMapSign(nId);
    }
}

TEST_F(MapDialogSignsTest, OfTheOutsideSignsOfOneNumberOnlyTheFirstOfTheNearestIsDrawn)
{
    // Ids 1 and 5 share copy 1: the copy's last position tells which of the two was drawn.
    m_pLevel->AddMapSign(0, 8, 0, -1, 0, -1);  // west
    for (int i = 0; i < 3; ++i)
        m_pLevel->AddMapSign(8, 8, 1, -1, 0, -1);  // a number without a sign
    m_pLevel->AddMapSign(8, 0, 0, -1, 0, -1);  // north, as far round the edge
    m_pMap->Draw();
    EXPECT_EQ(DrawnAt(0, 1), std::make_pair(4, 32));
    EXPECT_FALSE(m_pMap->GetSigns().IsDrawn(1));
}

TEST_F(MapDialogSignsTest, PlayerLocationsAndQuestsShowTheirMiniMapSignsInsideTheirZoomWindows)
{
    CPlayerInterface player;
    m_game.m_pPlayer = &player;
    // The map's scale: zoom 8 over a level 16 squares wide, as hundredths: 50.
    player.SetLocationTexts(1, CSStringW::FromAnsi("Mill"), 5, 0, 40, 60, m_pLevel, 15 * 256 + 128, 8 * 256 + 128);
    player.SetLocationTexts(2, CSStringW::FromAnsi("Ford"), 0, 0, 60, -1, m_pLevel, 8 * 256 + 128, 3 * 256 + 128);
    m_pMap->Draw();
    EXPECT_EQ(DrawnAt(0, 1), std::make_pair(58, 32)) << "the mini-map sign, in its window; the key picks the copy";
    EXPECT_EQ(DrawnAt(0, 2), std::make_pair(0, 0)) << "outside its window";

    player.SetQuestTexts(0, 6, CSStringW(), CSStringW(), CSStringW(), 1, 0, m_pLevel, 8 * 256 + 128, 3 * 256 + 128, 1);
    m_pMap->Draw();
    EXPECT_EQ(DrawnAt(0, 2), std::make_pair(32, 13));
    m_game.m_pPlayer = nullptr;
}

TEST_F(MapDialogSignsTest, ATemporarySignWithAOneShotEffectPlaysOnceUntilItEnds)
{
    m_pLevel->AddMapSign(3, 3, 2, -1, 0, -1);  // permanent: never played
    m_pLevel->AddMapSign(4, 4, 2, 5, 0, -1);
    m_pMap->WindowProc(DMSG_TIMER, 0, 100);
    ASSERT_EQ(m_pMap->GetSigns().GetPlaying().size(), 1u);
    EXPECT_EQ(m_pMap->GetSigns().GetPlaying()[0].nSquareX, 4);
    EXPECT_EQ(m_pLevel->GetMapSigns().GetSize(), 2) << "the level's list is left as it is";
    m_pMap->WindowProc(DMSG_TIMER, 0, 101);
    EXPECT_EQ(m_pMap->GetSigns().GetPlaying().size(), 1u) << "a sign plays once";

    uint32_t nTick = 101;
    while (!m_pMap->GetSigns().GetPlaying().empty() && nTick < 1000)
        m_pMap->WindowProc(DMSG_TIMER, 0, int(nTick += 3));
    EXPECT_TRUE(m_pMap->GetSigns().GetPlaying().empty()) << "an effect that ended is removed";
}

TEST_F(MapDialogSignsTest, DrawnSignsAdvanceAtMostThreeStepsATimerMessageAndOthersStay)
{
    m_pLevel->AddMapSign(8, 8, 0, -1, 0, -1);  // id 1: copy 1
    const CMapSigns& signs = m_pMap->GetSigns();
    m_pMap->WindowProc(DMSG_TIMER, 0, 100);  // the first message starts the clock
    m_pMap->Draw();
    const int nDrawn = signs.GetLooping(0, 1)->m_nStep, nIdle = signs.GetLooping(0, 1)->m_nStep;
    m_pMap->WindowProc(DMSG_TIMER, 0, 110);
    EXPECT_EQ(signs.GetLooping(0, 1)->m_nStep, nDrawn + 3) << "at most three steps, however late";
    EXPECT_EQ(signs.GetLooping(0, 0)->m_nStep, 3) << "every copy of a drawn sign advances";
    m_pMap->WindowProc(DMSG_TIMER, 0, 110);
    EXPECT_EQ(signs.GetLooping(0, 1)->m_nStep, nIdle + 3) << "nothing while the tick stays";

    m_pLevel->RemoveMapSign(1);
    m_pMap->Draw();
    m_pMap->WindowProc(DMSG_TIMER, 0, 111);
    EXPECT_EQ(signs.GetLooping(0, 1)->m_nStep, nIdle + 3) << "a sign not drawn stays";
}

TEST_F(MapDialogSignsTest, TheHerosMarkIsDrawnAtTheHeroTurnedByTheCamerasHeading)
{
    GetHeroCamera().m_fYaw = 3.14159265358979 / 2 + 0.001;  // direction 64: east
    // The mark's particles come with its first steps.
    for (int nTick = 1; nTick < 10; ++nTick)
        m_pMap->WindowProc(DMSG_TIMER, 0, nTick);
    const int nDraws = GetInterfaceParticleDrawCount();
    m_pMap->Draw();
    const CParticlesEmiter* pHero = m_pMap->GetSigns().GetHeroSign();
    ASSERT_NE(pHero, nullptr);
    EXPECT_GT(GetInterfaceParticleDrawCount(), nDraws);
    EXPECT_EQ(pHero->m_anPosition[0], 32);
    EXPECT_EQ(pHero->m_anPosition[1], 32);
    EXPECT_EQ(pHero->m_anAngles[0], 64);

    // A hero in no level in view is not marked.
    m_game.m_nHeroSlot = 5;
    const int nBefore = GetInterfaceParticleDrawCount();
    m_pMap->Draw();
    EXPECT_EQ(GetInterfaceParticleDrawCount(), nBefore);
}

TEST_F(MapDialogSignsTest, ASignCarryingObjectShowsWhilePlacedAndInsideItsScaleWindow)
{
    // The map's scale: zoom 8 over a level 16 squares wide, as hundredths: 50.
    const struct {
        bool bPlaced;
        int nMinZoom, nMaxZoom;
        bool bDrawn;
    } CASES[] = {
        {true, -1, -1, true}, {false, -1, -1, false}, {true, 50, 51, true},
        {true, 51, -1, false}, {true, -1, 50, false},
    };
    for (const auto& c : CASES) {
        m_game.m_mapTeleports.clear();
        CStoreable* pObject = m_game.AddTeleport(0, 15 * 256 + 128, 8 * 256 + 128, 0, 0, 0);
        m_game.m_mapFacts[pObject].bPresent = c.bPlaced;
        m_game.m_mapTeleports[0].back().nMinZoom = c.nMinZoom;
        m_game.m_mapTeleports[0].back().nMaxZoom = c.nMaxZoom;
        m_pMap->Draw();
        EXPECT_EQ(m_pMap->GetSigns().IsDrawn(0), c.bDrawn) << c.bPlaced << " " << c.nMinZoom << "-" << c.nMaxZoom;
    }
    EXPECT_EQ(DrawnAt(0, 0), std::make_pair(58, 32)) << "at the object, the first of the list using copy 0";
}

TEST_F(MapDialogDemoSignsTest, TheDemosHeroArrowShowsFromItsFirstStepsAndTheQuestSignLoops)
{
    const CMapSigns& signs = m_pMap->GetSigns();
    ASSERT_NE(signs.GetHeroSign(), nullptr);
    EXPECT_NE(signs.GetLooping(0, 0), nullptr);
    EXPECT_NE(signs.GetLooping(1, 3), nullptr) << "the demo quest's mini-map sign";
    // Well into its cycle, where a burst at the cycle's start would have faded.
    for (int nTick = 1; nTick <= 20; ++nTick)
        m_pMap->WindowProc(DMSG_TIMER, 0, nTick);
    const int nDraws = GetInterfaceParticleDrawCount();
    m_pMap->Draw();
    EXPECT_GT(GetInterfaceParticleDrawCount(), nDraws) << "a steady arrow";
}
