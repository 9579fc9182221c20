/*
 * Checks which show and hide requests reach the graphics device, by reading back the calls
 * recorded by the null device. The cursor code keeps state between calls, so tests forget it or
 * clear the recorded calls before they count.
 */
#include "gamecore/Graph/HardwareCursor.h"

#include "../../3dengineex/D3DInterface/NullInterfaceFixture.h"
#include "PresentationTestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HardwareCursorTest : public CNullInterfaceTest {
protected:
    void TearDown() override
    {
        // Must run before the base TearDown, while the fixture's device is still there.
        SetHardwareCursorMode(0);
        ForgetHardwareCursorState(1);
        CNullInterfaceTest::TearDown();
    }
    // What the device was told, in order.
    std::vector<uint32_t> ToldShows() const
    {
        std::vector<uint32_t> arrShows;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::ShowCursor)
                arrShows.push_back(call.a);
        }
        return arrShows;
    }

    CTestPresentationHost m_host;
};

TEST_F(HardwareCursorTest, AfterTheStateIsForgottenThreeCallsShowTheCursorThenRequestsPass)
{
    ForgetHardwareCursorState(1);
    m_pDevice->ClearCalls();
    // The first three requests are sent as 1 whatever they ask. The fourth passes as 0 and the
    // fifth as 1, the sixth repeats that 1 and is dropped, and the seventh passes as 0: seven
    // requests, six calls.
    for (int bShow : {0, 0, 0, 0, 1, 1, 0})
        ShowHardwareCursor(bShow);
    EXPECT_EQ(ToldShows(), (std::vector<uint32_t>{1, 1, 1, 0, 1, 0}));
    EXPECT_FALSE(m_pDevice->IsCursorShown());

    // A device reset forgets the state again: the next call shows the cursor whatever it asks.
    ForgetHardwareCursorState(0);
    m_pDevice->ClearCalls();
    ShowHardwareCursor(0);
    EXPECT_EQ(ToldShows(), std::vector<uint32_t>{1});
}

TEST_F(HardwareCursorTest, APadInUseLeavesTheDeviceCursorAlone)
{
    m_host.m_bPadActive = true;
    // The request is refused while the pad is active, and it has to be made again afterwards.
    SetHardwareCursorMode(1);
    EXPECT_EQ(IsHardwareCursorMode(), 0);
    SetCursorBitmap(3);
    RefreshHardwareCursor();
    EXPECT_TRUE(ToldShows().empty());

    m_host.m_bPadActive = false;
    SetHardwareCursorMode(1);
    EXPECT_EQ(IsHardwareCursorMode(), 1);
    m_pDevice->ClearCalls();
    // Without a cursor picture nothing is installed, but the cursor is shown.
    SetCursorBitmap(3);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::CursorProperties), 0);
    EXPECT_TRUE(m_pDevice->IsCursorShown());
    int nHotX = -1, nHotY = -1;
    EXPECT_EQ(GetCursorBitmap(3, nHotX, nHotY), nullptr);
}

}  // namespace
