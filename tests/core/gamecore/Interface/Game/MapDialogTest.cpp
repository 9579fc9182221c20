// The round map dialog: its circle takes the pointer and the rest lets it through, its zoom buttons and
// wheel, the slide-out that ends it, and the level pictures it draws through its circle and the explored
// squares.
#include "gamecore/Interface/Game/MapDialog.h"

#include "../Controls/ControlsFixture.h"
#include "../Controls/ToolkitFixture.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldMapData.h"
#include "tools/lib/DdsWriter.h"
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
