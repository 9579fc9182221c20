#include "gamecore/App/Input/AviCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A screen whose pixels each say where they are: blue x, green y, red a constant.
std::vector<uint32_t> MakeScreen(int nWidth, int nHeight)
{
    std::vector<uint32_t> arrScreen(size_t(nWidth) * size_t(nHeight));
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            arrScreen[size_t(y) * size_t(nWidth) + size_t(x)] = uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | 0x7Fu << 16;
    return arrScreen;
}

// Blue, green, red of frame pixel (x, y), y counted from the bottom row.
std::vector<int> FramePixel(const std::vector<uint8_t>& arrFrame, const SAviFrameSize& size, int x, int y)
{
    const uint8_t* p = arrFrame.data() + size_t(y) * size_t(size.m_nStride) + size_t(3 * x);
    return {p[0], p[1], p[2]};
}

TEST(AviFrame, SizesRoundUpToMultiplesOfFourAndTakeTheScreensWhenUnset)
{
    struct Case {
        int nWidth, nHeight;
        int nFrameWidth, nFrameHeight, nStride;
    };
    const Case cases[] = {
        {1022, 766, 1024, 768, 3072},
        {0, -1, 640, 480, 1920},
        {5, 5, 8, 8, 24},
        {3, 4, 4, 4, 12},
    };
    for (const Case& c : cases) {
        const SAviFrameSize size = GetAviFrameSize(640, 480, c.nWidth, c.nHeight);
        EXPECT_EQ(size.m_nWidth, c.nFrameWidth) << c.nWidth;
        EXPECT_EQ(size.m_nHeight, c.nFrameHeight) << c.nHeight;
        EXPECT_EQ(size.m_nStride, c.nStride) << c.nWidth;
    }
}

TEST(AviFrame, ASameSizeFrameCopiesTheScreenBottomUpAndLeavesThePaddingBlack)
{
    const int W = 6, H = 5;
    const std::vector<uint32_t> arrScreen = MakeScreen(W, H);
    const SAviFrameSize size = GetAviFrameSize(W, H, 0, 0);
    ASSERT_EQ(size.m_nWidth, 8);
    ASSERT_EQ(size.m_nHeight, 8);
    std::vector<uint8_t> arrFrame(size_t(size.m_nHeight) * size_t(size.m_nStride), 0);
    ComposeAviFrame(arrScreen.data(), W, H, size, arrFrame.data());
    // Three pad rows at the bottom; the screen's last row above them, its first row on top.
    EXPECT_EQ(FramePixel(arrFrame, size, 2, 3), (std::vector<int>{2, H - 1, 0x7F}));
    EXPECT_EQ(FramePixel(arrFrame, size, 5, 7), (std::vector<int>{5, 0, 0x7F}));
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(FramePixel(arrFrame, size, 1, y), (std::vector<int>{0, 0, 0}));
    for (int x = W; x < size.m_nWidth; ++x)
        EXPECT_EQ(FramePixel(arrFrame, size, x, 5), (std::vector<int>{0, 0, 0}));
}

TEST(AviFrame, AScaledFrameMixesTheNineScreenPixelsAroundEachSourcePoint)
{
    // Halving: target (x, y) takes source (2x, 2y).
    const int W = 8, H = 8;
    std::vector<uint32_t> arrScreen(W * H, 0);
    arrScreen[size_t(2 * W + 2)] = 0x00000090;  // source point of target (1, 1): blue 144
    arrScreen[size_t(1 * W + 3)] = 0x00001200;  // a neighbour of it: green 18
    const SAviFrameSize size = GetAviFrameSize(W, H, 4, 4);
    std::vector<uint8_t> arrFrame(size_t(size.m_nHeight) * size_t(size.m_nStride), 0);
    ComposeAviFrame(arrScreen.data(), W, H, size, arrFrame.data());
    // Weight 5 for the centre and 1 for each of the eight others: 144 * 5 / 13 and 18 / 13.
    EXPECT_EQ(FramePixel(arrFrame, size, 1, 4 - 1 - 1), (std::vector<int>{144 * 5 / 13, 18 / 13, 0}));
    // At the corner the neighbours are clamped to the screen: the corner pixel counts for them.
    arrScreen.assign(W * H, 0x00300000);
    ComposeAviFrame(arrScreen.data(), W, H, size, arrFrame.data());
    EXPECT_EQ(FramePixel(arrFrame, size, 0, 3), (std::vector<int>{0, 0, 0x30}));
}

} // namespace
