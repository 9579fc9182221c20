#include "platform/gfx/GfxTextureFrameTarget.h"

#include "common/TempDir.h"
#include "common/WaitUntil.h"
#include "platform/gfx/NullGfxDevice.h"
#include "platform/video/VideoStream.h"
#include "tools/media/VideoClipWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

uint32_t StillClock()
{
    return 0;
}

// The texel word at (x, y) of level 0.
uint32_t Texel(CGfxTexture& texture, int x, int y)
{
    SGfxLockedRect locked;
    EXPECT_EQ(texture.LockRect(0, locked, nullptr, 0), GFX_OK);
    const int nBytes = texture.GetFormat() == GFXFMT_R5G6B5 ? 2 : 4;
    uint32_t nWord = 0;
    std::memcpy(&nWord, static_cast<uint8_t*>(locked.pBits) + y * locked.nPitch + x * nBytes, size_t(nBytes));
    texture.UnlockRect(0);
    return nWord;
}

// The first frame of a red film (64 x 48) copied into device textures of each kind: it lands in the
// formats that take frames, in the texture's own pixel layout and only within the film's size; other
// formats and smaller textures keep their texels, and the texture is left unlocked.
TEST(GfxTextureFrameTarget, FilmFrameLandsInDeviceTextures)
{
    CTempDir dir;
    const std::string strClip = dir.File("still.avi");
    ASSERT_TRUE(WriteVideoClip(strClip.c_str(), 64, 48, 10, 2, [](int) { return 0xE02010u; }));
    CVideoStream stream;
    ASSERT_TRUE(stream.Open(strClip.c_str(), nullptr, StillClock));
    ASSERT_TRUE(WaitUntil([&] { return stream.GetFrameCount() >= 1; }));

    struct SCase {
        uint32_t nFormat;
        uint32_t nWidth, nHeight;
        bool bWritten;
    };
    const SCase aCases[] = {
        {GFXFMT_X8R8G8B8, 64, 48, true},
        {GFXFMT_R5G6B5, 128, 64, true},
        {GFXFMT_A8R8G8B8, 64, 48, false},
        {GFXFMT_X8R8G8B8, 32, 48, false},
    };
    CNullGfxDevice device(SGfxPresentParams{});
    for (const SCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "format " << c.nFormat << ", " << c.nWidth << " x " << c.nHeight);
        CGfxTexture* pTexture = nullptr;
        ASSERT_EQ(device.CreateTexture(c.nWidth, c.nHeight, 1, GFXUSAGE_DYNAMIC, c.nFormat, GFXPOOL_DEFAULT, &pTexture), GFX_OK);
        CGfxTextureFrameTarget target(*pTexture);
        EXPECT_EQ(stream.CopyFrameTo(target, false), c.bWritten);
        EXPECT_FALSE(pTexture->Level(0)->IsLocked());
        const uint32_t nTopLeft = Texel(*pTexture, 0, 0), nBottomRight = Texel(*pTexture, 63 % c.nWidth, 47);
        if (!c.bWritten) {
            EXPECT_EQ(nTopLeft, 0u);
        } else if (c.nFormat == GFXFMT_R5G6B5) {
            EXPECT_NEAR(int(nTopLeft >> 11), 0xE0 >> 3, 3);
            EXPECT_NEAR(int(nBottomRight & 0x1F), 0x10 >> 3, 3);
            EXPECT_EQ(Texel(*pTexture, 64, 0), 0u);
        } else {
            EXPECT_NEAR(int((nTopLeft >> 16) & 0xFF), 0xE0, 24);
            EXPECT_NEAR(int(nBottomRight & 0xFF), 0x10, 24);
        }
        pTexture->Release();
    }

    // A texture that is locked elsewhere refuses the frame.
    CGfxTexture* pBusy = nullptr;
    ASSERT_EQ(device.CreateTexture(64, 48, 1, 0, GFXFMT_X8R8G8B8, GFXPOOL_MANAGED, &pBusy), GFX_OK);
    SGfxLockedRect locked;
    ASSERT_EQ(pBusy->LockRect(0, locked, nullptr, 0), GFX_OK);
    CGfxTextureFrameTarget busy(*pBusy);
    EXPECT_FALSE(stream.CopyFrameTo(busy, false));
    pBusy->UnlockRect(0);
    pBusy->Release();
}

} // namespace
