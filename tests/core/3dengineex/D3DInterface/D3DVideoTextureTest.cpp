#include "TextureFixture.h"

#include "tools/media/VideoClipWriter.h"

#include <algorithm>
#include <cstring>

namespace {

class D3DVideoTextureTest : public CTextureFolderTest {
protected:
    void WriteText(const std::string& strName, const std::string& strText)
    {
        Write(strName, std::vector<uint8_t>(strText.begin(), strText.end()));
    }
    // The texel at (0, 0) of level 0.
    static uint32_t FirstTexel(c_D3DTEXTURE& texture)
    {
        SGfxLockedRect locked;
        if (!texture.m_pTexture || texture.m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK)
            return 0;
        uint32_t nTexel = 0;
        std::memcpy(&nTexel, locked.pBits, sizeof(nTexel));
        texture.m_pTexture->UnlockRect(0);
        return nTexel;
    }
};

} // namespace

// A sequence file with comments, carriage returns, tabs and leading blanks names its frames beside it;
// a pinned frame is copied in on the next update, and each user gets a texture of its own.
TEST_F(D3DVideoTextureTest, ASequenceCopiesThePinnedFrameIn)
{
    const uint32_t arrColours[3] = {0xFF102030, 0xFF405060, 0xFF708090};
    for (int i = 0; i < 3; ++i)
        Write("ANIM/frames/water0" + std::to_string(i + 1) + ".dds", MakeDds(8, arrColours[i]));
    // Texture names reach the files in capitals (the frames' names come from the sequence as written).
    WriteText("ANIM/WATER.SEQ", "// water frames\r\n\r\n  frames/water%02d.dds\r\n\t1\r\n3\r\n   12.5\r\n");
    c_D3DTEXTURE* pTexture = Load("Anim/water.seq");
    ASSERT_NE(pTexture, nullptr);
    EXPECT_TRUE(m_errors.Reports().empty()) << m_errors.Reports()[0];
    EXPECT_EQ(pTexture->GetVideoFrameCount(), 3);
    EXPECT_FLOAT_EQ(pTexture->GetVideoFrameRate(), 12.5f);
    EXPECT_EQ(pTexture->m_nWidth, 8);
    for (int nFrame : {1, 0, 2}) {
        pTexture->SetVideoFrame(nFrame);
        pTexture->FrameUpdate();
        EXPECT_EQ(FirstTexel(*pTexture), arrColours[nFrame]) << nFrame;
    }
    c_D3DTEXTURE* pSecond = Load("Anim/water.seq");
    EXPECT_NE(pSecond, pTexture);
    m_pInterface->ReleaseTexture(pSecond, 0);
    m_pInterface->ReleaseTexture(pTexture, 0);
}

// A damaged or hostile sequence file gives a texture without frames and a report; nothing is formatted
// from a pattern with other conversions, and no name leaves the data folder.
TEST_F(D3DVideoTextureTest, DamagedSequencesAreRefused)
{
    const char* const arrFiles[] = {
        "frames/a%s%n.dds\n1\n3\n10\n",       // conversions that would read missing arguments
        "frames/a%d%d.dds\n1\n3\n10\n",       // two numbers
        "../../outside%d.dds\n1\n3\n10\n",    // out of the data folder
        "frames/a%d.dds\n1\n",                // cut short
        "frames/a%d.dds\n0\n100000000\n10\n", // more frames than memory should hold
    };
    for (const char* szFile : arrFiles) {
        SCOPED_TRACE(szFile);
        m_errors.Clear();
        WriteText("BAD/BAD.SEQ", szFile);
        c_D3DTEXTURE* pTexture = Load("Bad/bad.seq");
        ASSERT_NE(pTexture, nullptr);
        EXPECT_TRUE(m_errors.Contains("Parse error !"));
        EXPECT_EQ(pTexture->GetVideoFrameCount(), 0);
        pTexture->FrameUpdate();
        m_pInterface->ReleaseTexture(pTexture, 0);
    }
}

// A sequence of only its pattern reports each missing line and each value not read (six in all), and reads
// on with zeros: first and last frame 0, so it shows frame 0 at rate 0.
TEST_F(D3DVideoTextureTest, ASequenceWithOnlyItsPatternReportsEachMissingValueAndShowsFrameZero)
{
    Write("SHORT/frames/a0.dds", MakeDds(8, 0xFF336699));
    WriteText("SHORT/SHORT.SEQ", "frames/a%d.dds\n");
    c_D3DTEXTURE* pTexture = Load("Short/short.seq");
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(std::count(m_errors.Reports().begin(), m_errors.Reports().end(), std::string("Parse error !")), 6);
    EXPECT_EQ(m_errors.Reports().size(), 6u);
    EXPECT_EQ(pTexture->GetVideoFrameCount(), 1);
    EXPECT_FLOAT_EQ(pTexture->GetVideoFrameRate(), 0.0f);
    pTexture->FrameUpdate();
    EXPECT_EQ(FirstTexel(*pTexture), 0xFF336699u);
    m_pInterface->ReleaseTexture(pTexture, 0);
}

// A film opens into an X8R8G8B8 texture of its picture's size with its rate and length; a missing one is
// reported and leaves a texture without picture that updates harmlessly.
TEST_F(D3DVideoTextureTest, FilmsOpenWithTheirSizeRateAndLength)
{
    const std::string strPath = m_dir.File("textures/FILMS/CLIP.AVI");
    std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
    ASSERT_TRUE(WriteVideoClip(strPath.c_str(), 32, 16, 20, 10, [](int n) { return n < 10 ? 0xFF0000u : 0x0000FFu; }));
    c_D3DTEXTURE* pFilm = Load("Films/clip.avi");
    ASSERT_NE(pFilm, nullptr);
    EXPECT_TRUE(m_errors.Reports().empty());
    EXPECT_EQ(pFilm->m_nFormat, uint32_t(GFXFMT_X8R8G8B8));
    EXPECT_EQ(pFilm->m_nWidth, 32);
    EXPECT_EQ(pFilm->m_nHeight, 16);
    EXPECT_FLOAT_EQ(pFilm->GetVideoFrameRate(), 10.0f);
    EXPECT_EQ(pFilm->GetVideoFrameCount(), 20);
    pFilm->FrameUpdate();
    pFilm->SetVideoFrame(3);
    pFilm->FrameUpdate();
    pFilm->SetVideoFrame(-1);
    m_pInterface->ReleaseTexture(pFilm, 0);

    c_D3DTEXTURE* pMissing = Load("Films/none.avi");
    ASSERT_NE(pMissing, nullptr);
    EXPECT_TRUE(m_errors.Contains("Cannot load ["));
    EXPECT_EQ(pMissing->m_pTexture, nullptr);
    pMissing->FrameUpdate();
    EXPECT_EQ(pMissing->GetVideoFrameCount(), 0);
    m_pInterface->ReleaseTexture(pMissing, 0);
}
