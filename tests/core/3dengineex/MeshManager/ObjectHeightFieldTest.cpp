/*
 * Checks the height grid an object builds from its meshes: its extent, the heights read from it,
 * the cell sizes it refuses and the meshes it takes into account. Each test writes box meshes to
 * an object file, loads it through the mesh manager, builds the field and reads cells by column
 * and row. A cell inside the grid with no surface gives HEIGHT_FIELD_MISS, while one outside the
 * grid, or any cell when there is no grid, gives 0.
 */
#include "3dengineex/MeshManager/Object.h"

#include "MeshFixture.h"

#include <cmath>
#include <limits>

namespace {

// A box mesh from (x0, y0, 0) to (x1, y1, fTop) in the object's own frame (z up here: the height field
// reads the placing frame's z).
SObjectMeshDesc Slab(const char* szName, float x0, float y0, float x1, float y1, float fTop, int nLevel = 0)
{
    SObjectMeshDesc mesh;
    mesh.strName = szName;
    mesh.nLODLevel = nLevel;
    const float arrMin[3] = {x0, y0, 0}, arrMax[3] = {x1, y1, fTop};
    AppendBoxGeometry(mesh, arrMin, arrMax);
    return mesh;
}

class CObjectHeightFieldTest : public CMeshTest {
protected:
    // Writes the file and returns the object once the loader thread has finished with it, or null
    // if the manager gives none. The caller has to release it.
    c_OBJECT* Load(const char* szName, const CObjectFileWriter& writer)
    {
        WriteObject(szName, writer);
        c_OBJECT* pObject = c_MESH_MANAGER::GetObject(szName);
        if (pObject)
            pObject->WaitUntilLoaded();
        return pObject;
    }
};

TEST_F(CObjectHeightFieldTest, AGridCoversTheGrownBoxAndReadsTheSurface)
{
    c_OBJECT* pObject = Load("Slab.vdf", CObjectFileWriter().Mesh(Slab("Top", 0, 0, 10, 10, 2)));
    ASSERT_NE(pObject, nullptr);
    ASSERT_EQ(pObject->BuildHeightField(2.0f, 0.0f, nullptr, 0), 1);
    // x from 0 to 10 grows to -2 ... 12: columns (int)(-1 - 2) = -3 to (int)(6 + 2) = 8.
    EXPECT_EQ(pObject->GetHeightFieldMinX(), -3);
    EXPECT_EQ(pObject->GetHeightFieldMaxX(), 8);
    EXPECT_EQ(pObject->GetHeightFieldMinY(), -3);
    EXPECT_EQ(pObject->GetHeightFieldMaxY(), 8);
    struct Case {
        int c, r;
        float fHeight;
    } const arrCases[] = {
        {2, 2, 2.0f}, {1, 4, 2.0f}, {-3, -3, HEIGHT_FIELD_MISS}, {7, 2, HEIGHT_FIELD_MISS}, {100, 0, 0.0f}, {0, -4, 0.0f},
    };
    // With cells of 2 units, column 2 lies at x = 4, on the slab, and column 7 at x = 14, past its
    // edge at 10 but still in the grid. Column 100 and row -4 are outside the grid.
    for (const Case& c : arrCases)
        EXPECT_FLOAT_EQ(pObject->HeightAt(c.c, c.r), c.fHeight) << c.c << "," << c.r;
    // A placing matrix lifts and moves the surface.
    const c_MATRIX mPlacing{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 0, 3, 1}}};
    ASSERT_EQ(pObject->BuildHeightField(2.0f, 0.0f, &mPlacing, 1), 1);
    EXPECT_FLOAT_EQ(pObject->HeightAt(12, 2), 5.0f);
    EXPECT_FLOAT_EQ(pObject->HeightAt(2, 2), 0.0f);
    pObject->FreeHeightField();
    EXPECT_EQ(pObject->GetHeightFieldMaxX(), 0);
    EXPECT_EQ(pObject->HeightAt(12, 2), 0.0f);
    pObject->Release();
}

TEST_F(CObjectHeightFieldTest, BadCellSizesAndHugeGridsAreRefusedWithAReport)
{
    c_OBJECT* pObject = Load("Slab.vdf", CObjectFileWriter().Mesh(Slab("Top", 0, 0, 10, 10, 2)));
    ASSERT_NE(pObject, nullptr);
    // The last two sizes are valid numbers but far too fine: 0.001 on a slab of 10 by 10 would
    // need about 10000 columns and as many rows, some 100 million cells.
    const float arrSizes[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1e-9f, 0.001f};
    for (float fSize : arrSizes) {
        m_reports.Clear();
        EXPECT_EQ(pObject->BuildHeightField(fSize, 0.0f, nullptr, 0), 0) << fSize;
        EXPECT_TRUE(m_reports.Contains("refused")) << fSize;
        // A maximum of 0 shows that the refused build left no grid behind.
        EXPECT_EQ(pObject->GetHeightFieldMaxX(), 0) << fSize;
    }
    pObject->Release();
}

TEST_F(CObjectHeightFieldTest, OnlyWalkableGeometryCounts)
{
    struct Case {
        const char* szFile;
        CObjectFileWriter writer;
        int nBuilt;
        float fHeight;
    };
    // The mesh at level 3 supplies the height when there is one: 5, not the drawn 2. Marked not
    // walkable, it makes the build fail, with no fallback to the drawn mesh. Without a level 3
    // mesh, level 1 is preferred to level 0, hence 1 rather than 2.
    SObjectMeshDesc physics = Slab("Physics", 0, 0, 10, 10, 5, 3);
    SObjectMeshDesc notWalkable = physics;
    notWalkable.bNotWalkable = true;
    const Case arrCases[] = {
        {"Physics.vdf", CObjectFileWriter().Mesh(Slab("Drawn", 0, 0, 10, 10, 2)).Mesh(physics), 1, 5.0f},
        {"NotWalkable.vdf", CObjectFileWriter().Mesh(Slab("Drawn", 0, 0, 10, 10, 2)).Mesh(notWalkable), 0, 0.0f},
        {"Detail.vdf", CObjectFileWriter().Mesh(Slab("Near", 0, 0, 10, 10, 2)).Mesh(Slab("Far", 0, 0, 10, 10, 1, 1)), 1,
         1.0f},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szFile);
        c_OBJECT* pObject = Load(c.szFile, c.writer);
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(pObject->BuildHeightField(2.0f, 0.0f, nullptr, 0), c.nBuilt);
        EXPECT_FLOAT_EQ(pObject->HeightAt(2, 2), c.fHeight);
        pObject->Release();
    }
}

}  // namespace
