/*
 * Drives the interface's list of textures and cube maps through loading, sharing, release and
 * sweeping, and then the pixel paths beside it: copies, averages, screenshots and saved files.
 * Several tests write DDS files into the fixture's folder, load them by name and compare pointers,
 * reference counts and widths; a width of 8 marks the default texture standing in for a file that
 * could not be used. Reports gather in m_errors, which tells a refusal from a quiet success. The
 * last test uses CGlInterfaceTest instead and hands a texture between threads before reading the
 * back buffer.
 */
#include "GlInterfaceFixture.h"
#include "TextureFixture.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/ResourceSystem/FileManager.h"

#include <iterator>
#include <thread>
#include <string>

namespace {

using CTextureListTest = CTextureFolderTest;

TEST_F(CTextureListTest, SameNameIsSharedWhateverTheCaseAndSeparators)
{
    // The file is written in capitals because texture names reach the folder that way, whatever
    // case the caller used.
    Write("ROCKS/STONE.DDS", MakeDds(16, 0xFF808080, 5));
    c_D3DTEXTURE* pFirst = Load("rocks\\stone.dds");
    c_D3DTEXTURE* pSecond = Load("Rocks//Stone.DDS");
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->m_nRefCount, 2);
    EXPECT_EQ(pFirst->m_nWidth, 16);
    // Sharing depends on more than the name: the same file loaded with another second argument is
    // an object of its own.
    EXPECT_NE(Load("rocks/stone.dds", 1), pFirst);
    EXPECT_TRUE(m_errors.Reports().empty());
}

// The console's count of held textures and cube maps whose names hold a text.
TEST_F(CTextureListTest, TheCountCommandCountsTexturesAndCubeMapsByName)
{
    Write("ROCKS/STONE.DDS", MakeDds(16, 0xFF808080, 5));
    Load("rocks/stone.dds");
    Load("grass.dds");
    m_pInterface->LoadCubeMap("stone_sky.dds");
    // The hook is a lambda without captures, so it can only reach a variable with static storage;
    // being static, the text must also be cleared by hand.
    static std::u16string s_strOutput;
    s_strOutput.clear();
    GetConsole().SetOutputHook([](const char16_t* szText) { s_strOutput += szText; });
    const struct {
        const char* szLine;
        // STONE gives 2 because the texture and the cube map both hold the text, in another case;
        // the names count even where no such file was written, as with grass.dds.
        const char16_t* szResult;
    } arrCases[] = {{"Engine.CountTextures STONE", u"-> 2\n"},
                    {"Engine.CountTextures grass", u"-> 1\n"},
                    {"Engine.CountTextures water", u"-> 0\n"}};
    for (const auto& c : arrCases) {
        GetConsole().Execute(c.szLine, false, true);
        // The output is not cleared between cases, so only its end belongs to the command just
        // run.
        EXPECT_TRUE(s_strOutput.ends_with(c.szResult)) << c.szLine;
    }
    // Without this, console output of later tests would still go into this test's string.
    GetConsole().SetOutputHook(nullptr);
}

TEST_F(CTextureListTest, ReleaseWithoutAReferenceIsRefused)
{
    c_D3DTEXTURE* pTexture = Load("missing.dds");
    EXPECT_EQ(pTexture->m_nWidth, 8);  // the default texture stands in
    // With 1 as second argument the texture stays on the list at zero references, which is why the
    // later load can find the same object.
    m_pInterface->ReleaseTexture(pTexture, 1);
    EXPECT_EQ(pTexture->m_nRefCount, 0);
    // A second release must leave the count at 0, not take it to -1, which would upset the next
    // load's count.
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
    // The count of sweeps is tested on both sides of its limit: after 119 the texture is still
    // listed, and the 120th removes it.
    for (int i = 0; i < 119; ++i)
        m_pInterface->ReleaseUnusedTextures(0);
    EXPECT_EQ(m_pInterface->GetTextureList().size(), 1u);
    m_pInterface->ReleaseUnusedTextures(0);
    EXPECT_TRUE(m_pInterface->GetTextureList().empty());
    // The pointer now serves only as a value to look up; it matches no list entry, so the release
    // is reported.
    m_pInterface->ReleaseTexture(pTexture, 0);
    EXPECT_TRUE(m_errors.Contains("Texture is not on list => Already released ?!"));
}

TEST_F(CTextureListTest, DamagedFilesAreRefusedAndTheDefaultStandsIn)
{
    // Each case breaks another check. A 16 texel chain has 5 levels (16, 8, 4, 2, 1), so 40 is
    // impossible. Bytes 12 to 14 are the low bytes of the DDS height, which becomes 0x7F7F7F, or
    // 8355711 rows for a file with one texel of data. The noise lacks the "DDS " mark at the
    // start.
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
        // Cleared for each case, so that a report from an earlier file cannot satisfy the check
        // below.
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
    // Loss and reset are called in the order a device reset needs: the target gives up its cube
    // texture first and makes a new one afterwards, while the c_D3DCUBEMAP object itself stays.
    pTarget->OnLostDevice();
    EXPECT_EQ(pTarget->m_pCubeTexture, nullptr);
    pTarget->OnResetDevice();
    EXPECT_NE(pTarget->m_pCubeTexture, nullptr);
}

TEST_F(CTextureListTest, CopyPixelsClipsTheRectangle)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 1);
    std::vector<uint32_t> arrSource(16, 0xFF112233);
    // The rectangle starts inside the 4 x 4 texture and runs far past it. Clipped, it covers
    // columns and rows 2 and 3, so texel (3, 3), index 15, is written and texel (0, 0) keeps its
    // zero.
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

TEST_F(CTextureListTest, ScreenshotTakesTheFirstFreeNumber)
{
    const std::string strUser = m_dir.File("user");
    std::filesystem::create_directories(strUser);
    for (const char* szTaken : {"SCREEN_0000.BMP", "SCREEN_0001.BMP"})
        std::ofstream(strUser + "/" + szTaken) << "x";
    CFileManager::Mount(m_dir.Path().string().c_str(), strUser.c_str(), nullptr);
    m_pInterface->Clear(GFXCLEAR_TARGET, 0xFF204060);
    m_pInterface->RequestScreenshot();
    m_pInterface->PresentFrame();
    CFileManager::Unmount();
    std::ifstream file(strUser + "/SCREEN_0002.BMP", std::ios::binary);
    const std::string strData((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 54 is the two BMP headers, 14 + 40 bytes. A row of 64 texels takes 192 bytes, already a
    // multiple of 4, so there is no padding and the file has 54 + 6144 = 6198 bytes.
    ASSERT_EQ(strData.size(), 54u + 64 * 3 * 32);  // the back buffer only, 24-bit rows
    // BMP stores blue first, so the clear colour 0x204060 reads back as 60, 40, 20.
    EXPECT_EQ(uint8_t(strData[54]), 0x60);
    EXPECT_EQ(uint8_t(strData[55]), 0x40);
    EXPECT_EQ(uint8_t(strData[56]), 0x20);
}

TEST_F(CTextureListTest, PixelFilesFollowTheExtension)
{
    const uint32_t arrPixels[4] = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C};
    const struct {
        const char* szName;
        // The TGA mark starts with zero bytes, so its length is given; built from the bare literal
        // the string would be empty and match anything.
        std::string strMagic;
    } arrCases[] = {{"a.TgA", std::string("\0\0\2", 3)}, {"b.bmp", "BM"}, {"noextension", "DDS "}};
    for (const auto& c : arrCases) {
        const std::string strPath = m_dir.File(c.szName);
        m_pInterface->SavePixelsToFile(strPath.c_str(), 2, 2, arrPixels);
        std::ifstream file(strPath, std::ios::binary);
        const std::string strData((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // 18 bytes is a whole TGA header, the shortest of the three formats' headers.
        ASSERT_GE(strData.size(), 18u) << c.szName;
        EXPECT_EQ(strData.compare(0, c.strMagic.size(), c.strMagic), 0) << c.szName;
    }
}

TEST_F(CGlInterfaceTest, TexturesMadeOnALoaderThreadDrawOnTheContextThread)
{
    // A 2 x 2 BMP (24-bit, rows bottom first, padded to 4 bytes): top row red and green.
    const uint8_t arrBmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0,
                              24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              255, 0, 0, 0, 0, 255, 0, 0,     // bottom row: blue, red
                              0, 0, 255, 0, 255, 0, 0, 0};    // top row: red, green
    c_D3DTEXTURE* pTexture = nullptr;
    std::thread loader([&] { pTexture = m_pInterface->LoadTextureFromMemory(arrBmp, int(sizeof(arrBmp))); });
    // The join must come before pTexture is read, since the loader thread writes it.
    loader.join();
    ASSERT_NE(pTexture, nullptr);
    ASSERT_NE(pTexture->m_pTexture, nullptr);

    m_pInterface->Clear(GFXCLEAR_TARGET, 0);
    m_pInterface->BeginScene();
    m_pInterface->DrawTexturedQuad(pTexture, 0, 0, 32, 32, 0, 0, 1, 1, 0xFFFFFFFF, 0, 1, 0, 0);
    m_pInterface->EndScene();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    // Each of the 2 x 2 texels covers 16 x 16 pixels of the quad, and the back buffer is 64 pixels
    // wide. The three samples lie near the middle of their blocks: (8, 8) red, (24, 8) green and
    // (8, 24) blue, which also proves that the bottom-first rows were turned over.
    EXPECT_EQ(arrPixels[8 * 64 + 8] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(arrPixels[8 * 64 + 24] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(arrPixels[24 * 64 + 8] & 0xFFFFFF, 0x0000FFu);

    // Released on another thread: its GL texture goes at the context thread's next call.
    std::thread releaser([&] { m_pInterface->ReleaseTexture(pTexture, 0); });
    releaser.join();
    m_pInterface->Clear(GFXCLEAR_TARGET, 0);
    EXPECT_TRUE(m_pInterface->GetTextureList().empty());
    EXPECT_TRUE(m_errors.Reports().empty());
}

} // namespace
