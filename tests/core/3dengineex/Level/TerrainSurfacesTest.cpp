/*
 * Checks that equal or nearly equal water and grass keys share one reference-counted record, while
 * clearly different keys get their own. The cached counts are compared with the count at the start
 * of each test, because the cache is shared by the whole process and may already hold records.
 */
#include "3dengineex/Level/TerrainSurfaces.h"

#include <gtest/gtest.h>

TEST(TerrainSurfaces, WaterRecordsAreSharedWithinTheirTolerances)
{
    STerrainWaterKey a;
    a.m_nType = 2;
    a.m_vParams[1] = 0.5f;
    // The two copies sit on either side of the tolerance: 0.00005 away still shares the record,
    // 0.0002 away does not.
    STerrainWaterKey near = a, far = a;
    near.m_vParams[1] += 0.00005f;
    far.m_vParams[1] += 0.0002f;
    const int nBefore = STerrainWaterSurface::GetCachedCount();

    STerrainWaterSurface* pFirst = STerrainWaterSurface::Acquire(a, nullptr, nullptr);
    EXPECT_EQ(STerrainWaterSurface::Acquire(near, "", nullptr), pFirst);
    STerrainWaterSurface* pFar = STerrainWaterSurface::Acquire(far, nullptr, nullptr);
    EXPECT_NE(pFar, pFirst);
    // Names count for the other types (without a device no texture is loaded).
    STerrainWaterSurface* pNamed = STerrainWaterSurface::Acquire(a, "Water\\Lake.dds", nullptr);
    EXPECT_NE(pNamed, pFirst);
    // Names match whatever their letter case and slash direction.
    EXPECT_EQ(STerrainWaterSurface::Acquire(a, "water/lake.DDS", nullptr), pNamed);
    EXPECT_EQ(pFirst->m_nRefs, 2);
    EXPECT_EQ(pNamed->m_nRefs, 2);

    // Type 0 ignores the names and keeps none.
    STerrainWaterKey plain;
    STerrainWaterSurface* pPlain = STerrainWaterSurface::Acquire(plain, "A.dds", nullptr);
    EXPECT_EQ(STerrainWaterSurface::Acquire(plain, "B.dds", "C.dds"), pPlain);
    EXPECT_TRUE(pPlain->m_strTexture1.IsEmpty());

    // Each pointer is listed once per Acquire that returned it; one release too few would leave
    // its record cached.
    for (STerrainWaterSurface* p : {pFirst, pFirst, pFar, pNamed, pNamed, pPlain, pPlain})
        STerrainWaterSurface::Release(p);
    EXPECT_EQ(STerrainWaterSurface::GetCachedCount(), nBefore);
}

TEST(TerrainSurfaces, GrassRecordsShareCloseDensities)
{
    const int nBefore = STerrainGrassDef::GetCachedCount();
    STerrainGrassKey key;
    key.m_nTextureA = 16;
    key.m_fDensityA = 0.50f;
    STerrainGrassDef* pFirst = STerrainGrassDef::Acquire(key);
    key.m_fDensityA = 0.52f;
    EXPECT_EQ(STerrainGrassDef::Acquire(key), pFirst);
    // Only 0.02 from the request before, yet not shared: that request did not move the record from
    // its first density, 0.50.
    key.m_fDensityA = 0.54f;
    STerrainGrassDef* pOther = STerrainGrassDef::Acquire(key);
    EXPECT_NE(pOther, pFirst);
    // Back at the first density, so the lava flag alone separates the records.
    key.m_fDensityA = 0.50f;
    key.m_bLava = 1;
    STerrainGrassDef* pLava = STerrainGrassDef::Acquire(key);
    EXPECT_NE(pLava, pFirst);
    EXPECT_EQ(STerrainGrassDef::GetCachedCount(), nBefore + 3);
    for (STerrainGrassDef* p : {pFirst, pFirst, pOther, pLava})
        STerrainGrassDef::Release(p);
    EXPECT_EQ(STerrainGrassDef::GetCachedCount(), nBefore);
}
