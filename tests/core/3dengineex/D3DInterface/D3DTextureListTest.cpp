#include "NullInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "common/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& arrFile, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        arrFile.push_back(uint8_t(v >> (8 * i)));
}

// An uncompressed 32-bit DDS of one colour; nDeclaredLevels goes into the header as it is, and
// nTruncate bytes are cut from the end.
std::vector<uint8_t> MakeDds(uint32_t nEdge, uint32_t nColor, uint32_t nDeclaredLevels = 1, bool bCube = false,
                             size_t nTruncate = 0)
{
    std::vector<uint8_t> arrFile = {'D', 'D', 'S', ' '};
    Put32(arrFile, 124);
    Put32(arrFile, 0x2100F);
    Put32(arrFile, nEdge);
    Put32(arrFile, nEdge);
    Put32(arrFile, nEdge * 4);
    Put32(arrFile, 0);
    Put32(arrFile, nDeclaredLevels);
    for (int i = 0; i < 11; ++i)
        Put32(arrFile, 0);
    for (uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u})
        Put32(arrFile, v);
    Put32(arrFile, 0x1000);
    Put32(arrFile, bCube ? 0xFE00 : 0);
    for (int i = 0; i < 3; ++i)
        Put32(arrFile, 0);
    for (int nFace = 0; nFace < (bCube ? 6 : 1); ++nFace)
        for (uint32_t nLevel = 0, nSize = nEdge; nLevel < nDeclaredLevels; ++nLevel, nSize = std::max(1u, nSize / 2))
            for (uint32_t i = 0; i < nSize * nSize; ++i)
                Put32(arrFile, nColor);
    arrFile.resize(arrFile.size() - nTruncate);
    return arrFile;
}

class CTextureListTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "textures" / "SYSTEM");
        std::filesystem::create_directories(m_dir.Path() / "textures" / "system");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        Write("SYSTEM/DEFAULTTEXTURE.DDS", MakeDds(8, 0xFF00FF00));
        Write("system/defaulttexture.dds", MakeDds(8, 0xFF00FF00));
        Write("system/defaultcube.dds", MakeDds(4, 0xFF0000FF, 1, true));
    }
    void Write(const std::string& strName, const std::vector<uint8_t>& arrData)
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir.File("textures/" + strName)).parent_path());
        std::ofstream file(m_dir.File("textures/" + strName), std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrData.data()), std::streamsize(arrData.size()));
    }
    c_D3DTEXTURE* Load(const char* szName, int nExtraSkip = 0)
    {
        return m_pInterface->LoadTexture(szName, 1, 1, GFXFMT_UNKNOWN, 0, 0, nExtraSkip);
    }

    CTempDir m_dir;
};

TEST_F(CTextureListTest, SameNameIsSharedWhateverTheCaseAndSeparators)
{
    Write("ROCKS/STONE.DDS", MakeDds(16, 0xFF808080, 5));
    c_D3DTEXTURE* pFirst = Load("rocks\\stone.dds");
    c_D3DTEXTURE* pSecond = Load("Rocks//Stone.DDS");
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->m_nRefCount, 2);
    EXPECT_EQ(pFirst->m_nWidth, 16);
    EXPECT_NE(Load("rocks/stone.dds", 1), pFirst);
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(CTextureListTest, ReleaseWithoutAReferenceIsRefused)
{
    c_D3DTEXTURE* pTexture = Load("missing.dds");
    EXPECT_EQ(pTexture->m_nWidth, 8);  // the default texture stands in
    m_pInterface->ReleaseTexture(pTexture, 1);
    EXPECT_EQ(pTexture->m_nRefCount, 0);
    m_pInterface->ReleaseTexture(pTexture, 1);
    EXPECT_EQ(pTexture->m_nRefCount, 0);
    EXPECT_EQ(m_errors.Count(), 1u);
    // Loaded again within the grace: the same object.
    EXPECT_EQ(Load("missing.dds"), pTexture);
}

TEST_F(CTextureListTest, CachedTextureIsFreedAfterOneHundredTwentySweeps)
{
    c_D3DTEXTURE* pTexture = Load("missing.dds");
    m_pInterface->ReleaseTexture(pTexture, 1);
    for (int i = 0; i < 119; ++i)
        m_pInterface->ReleaseUnusedTextures(0);
    EXPECT_EQ(m_pInterface->GetTextureList().size(), 1u);
    m_pInterface->ReleaseUnusedTextures(0);
    EXPECT_TRUE(m_pInterface->GetTextureList().empty());
    m_pInterface->ReleaseTexture(pTexture, 0);
    EXPECT_TRUE(m_errors.Contains("Texture is not on list => Already released ?!"));
}

TEST_F(CTextureListTest, DamagedFilesAreRefusedAndTheDefaultStandsIn)
{
    const struct {
        const char* szName;
        std::vector<uint8_t> arrData;
    } arrCases[] = {
        {"TRUNCATED.DDS", MakeDds(16, 0xFFFFFFFF, 1, false, 100)},
        {"LEVELS.DDS", MakeDds(16, 0xFFFFFFFF, 40)},
        {"HUGE.DDS", [] { auto d = MakeDds(1, 0); d[12] = d[13] = d[14] = 0x7F; return d; }()},
        {"NOISE.DDS", std::vector<uint8_t>(300, 0x5A)},
    };
    for (const auto& c : arrCases) {
        Write(c.szName, c.arrData);
        m_errors.Clear();
        c_D3DTEXTURE* pTexture = Load(c.szName);
        EXPECT_EQ(pTexture->m_nWidth, 8) << c.szName;
        EXPECT_FALSE(m_errors.Reports().empty()) << c.szName;
        EXPECT_TRUE(pTexture->IsReady());
        m_pInterface->ReleaseTexture(pTexture, 0);
    }
}

TEST_F(CTextureListTest, CubeMapsAreSharedAndRenderTargetsRebuiltAfterReset)
{
    c_D3DCUBEMAP* pCube = m_pInterface->LoadCubeMap("missing_cube.dds");
    ASSERT_NE(pCube->m_pCubeTexture, nullptr);
    EXPECT_EQ(pCube->m_nWidth, 4);
    EXPECT_EQ(m_pInterface->LoadCubeMap("missing_cube.dds"), pCube);
    c_D3DCUBEMAP* pTarget = m_pInterface->CreateCubeMap();
    EXPECT_EQ(pTarget->m_nWidth, 128);
    EXPECT_EQ(pTarget->m_nFormat, uint32_t(GFXFMT_X8R8G8B8));
    pTarget->OnLostDevice();
    EXPECT_EQ(pTarget->m_pCubeTexture, nullptr);
    pTarget->OnResetDevice();
    EXPECT_NE(pTarget->m_pCubeTexture, nullptr);
}

TEST_F(CTextureListTest, CopyPixelsClipsTheRectangle)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 1);
    std::vector<uint32_t> arrSource(16, 0xFF112233);
    const SGfxRect outside{2, 2, 40, 40};
    pTexture->CopyPixels(arrSource.data(), &outside);
    const uint32_t* pBits = reinterpret_cast<const uint32_t*>(pTexture->m_pTexture->Level(0)->GetBits());
    EXPECT_EQ(pBits[3 * 4 + 3], 0xFF112233u);
    EXPECT_EQ(pBits[0], 0u);
}

TEST_F(CTextureListTest, AverageColourOfALargeTexture)
{
    Write("WHITE.DDS", MakeDds(2048, 0xFFFFFFFF));
    // 2048 x 2048 x 255 passes 32 bits; the quality skip of 4 levels still leaves 128 x 128 texels.
    EXPECT_EQ(GetTextureAverageColor("WHITE.DDS"), 0xFFFFFFu);
}

} // namespace
