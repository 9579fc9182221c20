// The round map dialog: its circle takes the pointer and the rest lets it through, its zoom buttons and
// wheel, and the slide-out that ends it.
#include "gamecore/Interface/Game/MapDialog.h"

#include "../Controls/ControlsFixture.h"

#include <gtest/gtest.h>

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
