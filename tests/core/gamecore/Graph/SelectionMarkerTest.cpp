// The editor's selection marker: where its bar and digits go on the screen, and what the demo's
// selection picture shows there when the device draws them.
#include "../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/SelectionMarker.h"
#include "tools/lib/DemoSelectionPicture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The largest size as a fraction of the screen width, for the length of a test.
class CMaxSize {
public:
    explicit CMaxSize(float fFraction) : m_fSaved(PresentationVars().SelectionMarkerMaxSize)
    {
        PresentationVars().SelectionMarkerMaxSize = fFraction;
    }
    ~CMaxSize() { PresentationVars().SelectionMarkerMaxSize = m_fSaved; }

private:
    float m_fSaved;
};

} // namespace

// At half a texel a pixel (a half width of 64) the bar is 10 pixels high and the digits, drawn at twice
// the bar's scale, one texel a pixel from the bar's left edge, 3 pixels below it.
TEST(SelectionMarker, TheBarAndTheDigitsOfTheNumberFollowTheTexelRectangles)
{
    const CMaxSize size(0.0625f);
    const std::vector<SSelectionQuad> arrQuads = SelectionMarkerQuads(100.0f, 200.0f, 0.1f, 1024, 307);
    ASSERT_EQ(arrQuads.size(), 4u);
    const SSelectionQuad& bar = arrQuads[0];
    EXPECT_FLOAT_EQ(bar.x0, 36.0f);
    EXPECT_FLOAT_EQ(bar.x1, 164.0f);
    EXPECT_FLOAT_EQ(bar.y0, 190.0f);
    EXPECT_FLOAT_EQ(bar.y1, 200.0f);
    EXPECT_FLOAT_EQ(bar.u0, 0.5f / 256);
    EXPECT_FLOAT_EQ(bar.u1, 175.5f / 256);
    EXPECT_FLOAT_EQ(bar.v0, 64.5f / 256);
    EXPECT_FLOAT_EQ(bar.v1, 83.5f / 256);
    const struct {
        float x0, x1, u0;
    } digits[] = {{36, 57, 100.5f / 256}, {57, 79, 4.5f / 256}, {79, 100, 227.5f / 256}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(arrQuads[i + 1].x0, digits[i].x0);
        EXPECT_FLOAT_EQ(arrQuads[i + 1].x1, digits[i].x1);
        EXPECT_FLOAT_EQ(arrQuads[i + 1].y0, 203.0f);
        EXPECT_FLOAT_EQ(arrQuads[i + 1].y1, 235.0f);
        EXPECT_FLOAT_EQ(arrQuads[i + 1].u0, digits[i].u0);
    }
}

TEST(SelectionMarker, NothingTooNearOrTooSmallAndNoDigitsWithoutANumber)
{
    const CMaxSize size(0.0625f);
    EXPECT_TRUE(SelectionMarkerQuads(100.0f, 200.0f, 0.01f, 1024, 5).empty()) << "nearly at the camera";
    EXPECT_TRUE(SelectionMarkerQuads(100.0f, 200.0f, 20.0f, 1024, 5).empty()) << "a bar under half a pixel";
    EXPECT_EQ(SelectionMarkerQuads(100.0f, 200.0f, 0.1f, 1024, -1).size(), 1u);
    EXPECT_EQ(SelectionMarkerQuads(100.0f, 200.0f, 0.1f, 1024, 0).size(), 2u);
}

class CSelectionPictureTest : public CGlInterfaceTest {
protected:
    CSelectionPictureTest()
    {
        m_nWidth = 256;
        m_nHeight = 256;
    }
};

// The demo's picture, loaded from the data as the engine subsystems start, draws a light bar and the
// seven-segment digits: 0 has no middle stroke, 7 a top one.
TEST_F(CSelectionPictureTest, TheDemoPictureShowsTheBarAndTheDigits)
{
    std::string strError;
    ASSERT_TRUE(WriteDemoSelectionPicture(m_dir.Path().string(), strError)) << strError;
    std::filesystem::create_directories(m_dir.File("user"));
    CFileManager::Mount(ToVfsPath(m_dir.Path().string().c_str()).GetText(), ToVfsPath(m_dir.File("user").c_str()).GetText(),
                        nullptr);
    SetEngineDataPaths(m_dir.Path().string().c_str());
    // Textures are read through the file system, as in the game.
    new c_MX_WDFILE_RESBIND;
    LoadSelectionTexture();
    const CMaxSize size(0.25f);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF000000);
    m_pInterface->BeginScene();
    DrawSelectionQuads(SelectionMarkerQuads(100.0f, 100.0f, 0.1f, 256, 307));
    m_pInterface->EndScene();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    ReleaseSelectionTexture();
    DeleteResourceBinding();
    CFileManager::Unmount();
    const auto at = [&](int x, int y) { return arrPixels[size_t(y) * 256 + size_t(x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(100, 95), 0xF0F0F0u) << "the bar";
    EXPECT_EQ(at(89, 105), 0xF0F0F0u) << "the top stroke of the 7";
    EXPECT_EQ(at(47, 105), 0xF0F0F0u) << "the top stroke of the 3";
    EXPECT_EQ(at(68, 118), 0x000000u) << "the 0 has no middle stroke";
    EXPECT_EQ(at(20, 95), 0x000000u) << "beside the bar";
}
