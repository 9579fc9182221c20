/*
 * Collects debug lines as vertex pairs and checks their number, place and colour. Primitives
 * append to one shared list; DrawPhysicsDebugLines passes that list to the installed sink and
 * empties it. The sink here copies what it gets into a static vector, which the tests then
 * inspect. Adding and drawing both need the library to be running.
 */
#include "physiclib/Wraper/PhysicDebugLines.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<SPhysicsDebugVertex> s_arrDrawn;

// Copies the vertices, because the list they come from is emptied by the draw. Assigning replaces
// the earlier capture, so the size is that of the latest draw alone.
void Capture(const SPhysicsDebugVertex* pVertices, int nVertices)
{
    s_arrDrawn.assign(pVertices, pVertices + nVertices);
}

class PhysicDebugLines : public testing::Test {
protected:
    void SetUp() override
    {
        PhysicsInit();
        SetPhysicsDebugLineSink(Capture);
        // The vector is static and would otherwise carry lines over from the test before.
        s_arrDrawn.clear();
    }
    void TearDown() override
    {
        SetPhysicsDebugLineSink(nullptr);
        PhysicsShutdown();
    }
};

TEST_F(PhysicDebugLines, EachPrimitiveAddsItsLines)
{
    const c_MATRIX identity = IdentityMatrix();
    const float afPoints[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const uint32_t anIndices[] = {0, 1, 2, 1, 3, 2};
    struct Case {
        const char* szName;
        void (*pfnDraw)(const c_MATRIX&, const float*, const uint32_t*);
        int nLines;
    };
    // Counts are in lines. The two caps add 50 lines to the open cylinder's 144, and the two
    // triangles give 6 rather than 5 because their shared edge is drawn twice. The lambdas capture
    // nothing, so they convert to the plain function pointer.
    const Case cases[] = {
        {"line", [](const c_MATRIX&, const float*, const uint32_t*) { AddDebugLine({0, 0, 0, 0}, {1, 1, 1, 0}, 1); }, 1},
        {"triangle", [](const c_MATRIX&, const float*, const uint32_t*) { DrawDebugTriangle({0, 0, 0, 0}, 1, {1, 0, 0, 0}, {0, 1, 0, 0}); }, 3},
        {"cross", [](const c_MATRIX&, const float*, const uint32_t*) { DrawDebugCross({0, 0, 0, 0}, 2); }, 3},
        {"box", [](const c_MATRIX& m, const float*, const uint32_t*) { DrawDebugBox(m, 1); }, 12},
        {"sphere", [](const c_MATRIX& m, const float*, const uint32_t*) { DrawDebugSphere(1, m); }, 240},
        {"open cylinder", [](const c_MATRIX& m, const float*, const uint32_t*) { DrawDebugCylinder(1, m, 0, 0); }, 144},
        {"closed cylinder", [](const c_MATRIX& m, const float*, const uint32_t*) { DrawDebugCylinder(1, m, 1, 1); }, 194},
        {"two triangles", [](const c_MATRIX& m, const float* p, const uint32_t* n) { DrawDebugTriangles(6, 1, m, p, n); }, 6},
    };
    for (const Case& c : cases) {
        c.pfnDraw(identity, afPoints, anIndices);
        EXPECT_EQ(GetPhysicsDebugVertexCount(), 2 * c.nLines) << c.szName;
        // Must come before the next case, which expects to count from an empty list.
        DrawPhysicsDebugLines();
        EXPECT_EQ(int(s_arrDrawn.size()), 2 * c.nLines) << c.szName;
        EXPECT_EQ(GetPhysicsDebugVertexCount(), 0) << c.szName;
    }
}

TEST_F(PhysicDebugLines, ShapesGoThroughTheirMatrix)
{
    // The box scales to half sizes 1, 2 and 3 around x 10, so its corners have x 9 or 11 and z -3
    // or 3. It is added first and fills vertices 0 to 23.
    DrawDebugBox(ThenMatrix(ScaleMatrix(2, 4, 6), TranslationMatrix({10, 0, 0, 0})), 0xFF123456);
    DrawDebugSphere(0xFF123456, ThenMatrix(ScaleMatrix(3, 3, 3), TranslationMatrix({0, 5, 0, 0})));
    const SPhysicsDebugVertex* pV = GetPhysicsDebugVertices();
    for (int i = 0; i < 24; ++i) {
        EXPECT_FLOAT_EQ(std::fabs(pV[i].x - 10), 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(pV[i].z), 3.0f);
        EXPECT_EQ(pV[i].nColour, 0xFF123456u);
    }
    // The rest belongs to the sphere: unit radius scaled to 3, centred on y 5.
    for (int i = 24; i < GetPhysicsDebugVertexCount(); ++i)
        EXPECT_NEAR(std::sqrt(pV[i].x * pV[i].x + (pV[i].y - 5) * (pV[i].y - 5) + pV[i].z * pV[i].z), 3.0f, 1e-4f);
}

TEST_F(PhysicDebugLines, AnEmptyListDrawsNothing)
{
    DrawPhysicsDebugLines();
    EXPECT_TRUE(s_arrDrawn.empty());
}

TEST_F(PhysicDebugLines, MeshPositionsAreAppendedByIndex)
{
    const SPhysicsDebugVertex vertices[3] = {{0, 0, 0, 0}, {1, 2, 3, 0}, {4, 5, 6, 0}};
    const uint16_t anIndices[] = {2, 1, 2};
    // Index 2 occurs twice and is appended twice, so three indices give three positions from two
    // distinct vertices.
    AppendDebugMesh(vertices, anIndices, 3);
    EXPECT_EQ(GetDebugMeshPositionCount(), 3);
}

TEST_F(PhysicDebugLines, NothingIsAddedWhileTheLibraryIsStopped)
{
    // TearDown calls PhysicsShutdown once more after this, so a repeated call has to be tolerated.
    PhysicsShutdown();
    CErrorCapture errors;
    AddDebugLine({0, 0, 0, 0}, {1, 1, 1, 0}, 1);
    DrawPhysicsDebugLines();
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_EQ(GetPhysicsDebugVertexCount(), 0);
}

} // namespace
