/*
 * Checks level sizes, locked-rectangle offsets, reference counts and vertex strides without
 * creating a device: the textures get a null first argument. Offsets are measured by locking the
 * whole level first and comparing the two pointers, which works only if the level's memory stays
 * put between locks.
 */
#include "platform/gfx/GfxResources.h"

#include <gtest/gtest.h>

namespace {

TEST(GfxResources, LevelChainAndLockedRectangles)
{
    // A level count of 0 asks for the full chain: 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    auto* pTexture = new CGfxTexture(nullptr, 16, 8, 0, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED);
    ASSERT_EQ(pTexture->GetLevelCount(), 5u);
    SGfxSurfaceDesc desc;
    ASSERT_EQ(pTexture->GetLevelDesc(4, desc), GFX_OK);
    EXPECT_EQ(desc.nWidth, 1u);
    EXPECT_EQ(desc.nHeight, 1u);
    EXPECT_EQ(pTexture->GetLevelDesc(5, desc), GFXERR_INVALIDCALL);

    SGfxLockedRect whole, part;
    ASSERT_EQ(pTexture->LockRect(0, whole, nullptr, 0), GFX_OK);
    EXPECT_EQ(pTexture->LockRect(0, part, nullptr, 0), GFXERR_INVALIDCALL);  // already locked
    pTexture->UnlockRect(0);
    const SGfxRect rect{4, 2, 8, 4};
    ASSERT_EQ(pTexture->LockRect(0, part, &rect, 0), GFX_OK);
    // Two rows of 16 * 4 = 64 bytes plus four texels of 4 bytes: 144.
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 2 * 64 + 4 * 4);
    pTexture->UnlockRect(0);
    // The right edge, 17, is one past the width of 16.
    const SGfxRect outside{8, 0, 17, 4};
    EXPECT_EQ(pTexture->LockRect(0, part, &outside, 0), GFXERR_INVALIDCALL);
    pTexture->Release();
}

TEST(GfxResources, CompressedRectanglesStartAtTheirBlock)
{
    auto* pTexture = new CGfxTexture(nullptr, 16, 16, 1, 0, GFXFMT_DXT5, GFXPOOL_MANAGED);
    SGfxLockedRect whole, part;
    ASSERT_EQ(pTexture->LockRect(0, whole, nullptr, 0), GFX_OK);
    // Four blocks of 16 bytes in a row of blocks.
    EXPECT_EQ(whole.nPitch, 64);
    pTexture->UnlockRect(0);
    const SGfxRect rect{8, 4, 16, 8};
    ASSERT_EQ(pTexture->LockRect(0, part, &rect, 0), GFX_OK);
    // (8, 4) lies in block column 2 of block row 1: 64 + 32 = 96.
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 64 + 2 * 16);
    pTexture->UnlockRect(0);
    pTexture->Release();
}

TEST(GfxResources, LevelSurfacesKeepTheirTextureAlive)
{
    auto* pTexture = new CGfxTexture(nullptr, 4, 4, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_MANAGED);
    CGfxSurface* pLevel = pTexture->GetSurfaceLevel(0);
    EXPECT_EQ(pTexture->Release(), 1);  // the level's reference remains
    EXPECT_EQ(pLevel->GetDesc().nWidth, 4u);
    // The last reference ends the texture as well, so neither pointer may be used after this.
    EXPECT_EQ(pLevel->Release(), 0);
}

} // namespace

// Vertex strides of flexible formats, blend betas and normals included (shadow meshes are stored with them).
TEST(GfxResources, FvfStridesCountEveryField)
{
    // Strides add up by field: 16 + 4 + 8 = 28 for the first case, 12 + 4 * 4 + 12 = 40 for four
    // betas and a normal.
    struct Case {
        uint32_t nFvf;
        uint32_t nStride;
        bool bPretransformed;
    } const arrCases[] = {
        {GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1, 28, true},
        {GFXFVF_XYZ | GFXFVF_NORMAL, 24, false},
        {GFXFVF_XYZB4 | GFXFVF_LASTBETA_UBYTE4 | GFXFVF_NORMAL, 40, false},
        {GFXFVF_XYZB1 | GFXFVF_TEX2, 32, false},
        {GFXFVF_XYZB5, 32, false},
        {GFXFVF_DIFFUSE, 4, false},
    };
    for (const Case& test : arrCases) {
        SCOPED_TRACE(test.nFvf);
        EXPECT_EQ(GfxFvfStride(test.nFvf), test.nStride);
        EXPECT_EQ(GfxFvfIsPretransformed(test.nFvf), test.bPretransformed);
    }
}
