/*
 * Checks the draw matrix helpers against rows and points worked out by hand. Most of them work on
 * one shared state, DrawMatrixState(), holding the current matrix, its stack and the screen
 * mapping, so a test first sets the parts it reads.
 */
#include "3dengineex/Renderer/DrawMatrix.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MathTables.h"

#include <gtest/gtest.h>

namespace {

void ExpectRows(const c_MATRIX& m, const float (&rows)[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.m[i][j], rows[i][j]) << i << "," << j;
}

TEST(DrawMatrixTest, RotationFormsMatchHandComputedRows)
{
    c_MATRIX m = MathTables().mIdentity;
    // A quarter turn of pitch uses S(192) = -1 and C(192), which is exactly 0.
    ExpectRows(BuildRotationMatrix8(0, 64, m, 0), {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
    // Angles run 256 to a turn, so 64 is a quarter. The same m goes into every call, yet each
    // result is the pure rotation: earlier angles don't add up.
    ExpectRows(BuildRotationMatrix8(0, 0, m, 64), {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    ExpectRows(BuildRotationMatrix8(64, 0, m, 0), {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
    // All three: yaw 64, pitch 64, roll 64 with S(64) = 1, C(64) = 0, S(-64) = -1, C(-64) = 0.
    ExpectRows(BuildRotationMatrix8(64, 64, m, 64), {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
    SetDrawMatrixAngle(0);
    ExpectRows(DrawMatrixState().mDraw, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    c_MATRIX f = MathTables().mIdentity;
    // 32 is an eighth of a turn. The first angle here turns the way the last argument of the 8-bit
    // form does.
    BuildRotationMatrixF(f, 32.0f, 0.0f, 0.0f);
    EXPECT_NEAR(f.m[0][0], 0.70710677f, 1e-6f);
    EXPECT_NEAR(f.m[0][1], -0.70710677f, 1e-6f);
}

TEST(DrawMatrixTest, PlacementScalingAndTheStack)
{
    CErrorCapture errors;
    SDrawMatrixState& s = DrawMatrixState();
    s.mDraw = MathTables().mIdentity;
    SetDrawMatrixPosition(1, 2, 17);
    EXPECT_EQ(s.mDraw.m[3][0], 40.0f);
    EXPECT_EQ(s.mDraw.m[3][1], 80.0f);
    EXPECT_EQ(s.mDraw.m[3][2], 40.0f);
    PushDrawMatrix();
    SetDrawMatrixTranslation(0, 0, 1);
    ScaleDrawMatrixAxes(2, 3, 4);
    EXPECT_EQ(s.mDraw.m[1][1], 3.0f);
    // The top is an identity with height 40, added to the draw matrix's own 40. The other order
    // would scale the top's height by 4.
    MultiplyDrawMatrixByTop();
    EXPECT_EQ(s.mDraw.m[3][2], 80.0f);
    c_VECTOR v{1, 1, 1, 0};
    // Only the scaled axes apply; the height of 80 is not added.
    RotateByDrawMatrix(v);
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.z, 4.0f);
    PopDrawMatrix();
    EXPECT_EQ(s.mDraw.m[3][2], 40.0f);
    EXPECT_EQ(errors.Count(), 0u);
    // Nine pushes without a pop would overrun the stack: the ninth is refused.
    for (int i = 0; i < DRAW_MATRIX_STACK + 1; ++i)
        PushDrawMatrix();
    EXPECT_EQ(s.nDepth, DRAW_MATRIX_STACK);
    EXPECT_EQ(errors.Count(), 1u);
    // Also leaves the shared stack empty for other tests.
    while (s.nDepth > 0)
        PopDrawMatrix();
    PopDrawMatrix();
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(DrawMatrixTest, ProjectionMapsToTheViewportAndClampsDepth)
{
    SDrawMatrixState& s = DrawMatrixState();
    SetDrawScreenMapping(0, 0, 200, 100, 0.0f, 0.0f, 0, 0, 0, 0);
    EXPECT_EQ(s.fMinusHalfHeight, -50.0f);
    s.mWorldViewProj = MathTables().mIdentity;
    // Points are scaled by 40 before projection: 0.01 becomes 0.4 and lands at x = 140, 0.02
    // becomes 0.8 and lands at y = 10.
    c_VECTOR far{0.01f, 0.02f, 2.0f, 0}, near{0, 0, -1.0f, 0};
    ProjectDrawPointToScreen(far, 1);
    EXPECT_FLOAT_EQ(far.x, 0.4f * 100.0f + 100.0f);
    EXPECT_FLOAT_EQ(far.y, 0.8f * -50.0f + 50.0f);
    EXPECT_FLOAT_EQ(far.z, 0.9999f);
    EXPECT_EQ(far.w, 1.0f);
    ProjectDrawPointToScreen(near, 1);
    EXPECT_FLOAT_EQ(near.z, 0.0001f);
}

TEST(DrawMatrixTest, ExtendingABoxByAPointInsideLeavesIt)
{
    SBoundingBox box{{-1, -1, -1, 0}, {1, 1, 1, 0}};
    ExtendBoundingBox(box, {0.5f, 0, -0.5f, 0});
    EXPECT_EQ(box.vMin.x, -1.0f);
    EXPECT_EQ(box.vMax.z, 1.0f);
    // Each axis moves on its own: only the x maximum and the y minimum change.
    ExtendBoundingBox(box, {3, -4, 0, 0});
    EXPECT_EQ(box.vMax.x, 3.0f);
    EXPECT_EQ(box.vMin.y, -4.0f);
}

} // namespace
