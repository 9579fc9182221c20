/*
 * Computes a picture texel by texel from constant rectangles and packs it as a TGA file.
 * WriteDemoSelectionPicture collects DemoSelectionTexel's colours with the top row first, and
 * BuildTga32 turns them into the file's bottom-up byte order.
 */
#include "tools/lib/DemoSelectionPicture.h"

#include <filesystem>
#include <fstream>

namespace {

// All four bounds are inclusive, so the bar's 0..175 by 64..83 is 176 x 20 texels.
struct SSelectionRect {
    int nLeft, nRight, nTop, nBottom;
};

constexpr SSelectionRect SELECTION_BAR = {0, 175, 64, 83};
constexpr SSelectionRect SELECTION_DIGITS[10] = {{4, 25, 0, 31},    {39, 54, 0, 31},   {69, 88, 0, 31},   {100, 120, 0, 31},
                              {131, 153, 0, 31}, {164, 184, 0, 31}, {195, 216, 0, 31}, {227, 247, 0, 31},
                              {4, 26, 32, 64},   {36, 57, 32, 64}};
// Segments a to g (top, top right, bottom right, bottom, bottom left, top left, middle) of each digit.
constexpr uint8_t SELECTION_DIGIT_SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr uint32_t SELECTION_LIGHT = 0xFFF0F0F0u;
constexpr uint32_t SELECTION_RIM = 0xFF303030u;
constexpr uint32_t SELECTION_CLEAR = 0x00000000u;
// The stroke of a segment, in texels.
constexpr int SELECTION_STROKE = 3;

bool InsideSelectionRect(const SSelectionRect& r, int x, int y)
{
    return x >= r.nLeft && x <= r.nRight && y >= r.nTop && y <= r.nBottom;
}

bool OnDigitSegment(int nSegments, const SSelectionRect& r, int x, int y)
{
    // The figure keeps one texel clear of its rectangle's edge. For digit 1 (39..54, 0..31) that
    // gives l 40, rt 53, t 1, b 30 and m 15: the right stroke covers columns 51 to 53, and both
    // halves include row 15, so they join without a gap.
    const int l = r.nLeft + 1, rt = r.nRight - 1, t = r.nTop + 1, b = r.nBottom - 1, m = (t + b) / 2;
    const bool bLeft = x >= l && x < l + SELECTION_STROKE, bRight = x > rt - SELECTION_STROKE && x <= rt;
    const bool bTopHalf = y >= t && y <= m, bBottomHalf = y >= m && y <= b;
    const bool bAcross = x >= l && x <= rt;
    const bool arrOn[7] = {bAcross && y >= t && y < t + SELECTION_STROKE,
                           bRight && bTopHalf,
                           bRight && bBottomHalf,
                           bAcross && y > b - SELECTION_STROKE && y <= b,
                           bLeft && bBottomHalf,
                           bLeft && bTopHalf,
                           bAcross && y >= m - SELECTION_STROKE / 2 && y <= m + SELECTION_STROKE / 2};
    // Bit i of the mask switches arrOn[i], so the array must keep the order a to g; 0x06 lights
    // entries 1 and 2, the two right strokes.
    for (int i = 0; i < 7; ++i)
        if ((nSegments >> i & 1) && arrOn[i])
            return true;
    return false;
}

} // namespace

uint32_t DemoSelectionTexel(int x, int y)
{
    // The bar is tested first because row 64 is also the last row of the rectangles of 8 and 9;
    // their strokes end at row 63, so they lose nothing to it.
    if (InsideSelectionRect(SELECTION_BAR, x, y)) {
        const bool bRim = x == SELECTION_BAR.nLeft || x == SELECTION_BAR.nRight || y == SELECTION_BAR.nTop || y == SELECTION_BAR.nBottom;
        return bRim ? SELECTION_RIM : SELECTION_LIGHT;
    }
    for (int nDigit = 0; nDigit < 10; ++nDigit)
        if (InsideSelectionRect(SELECTION_DIGITS[nDigit], x, y))
            return OnDigitSegment(SELECTION_DIGIT_SEGMENTS[nDigit], SELECTION_DIGITS[nDigit], x, y) ? SELECTION_LIGHT : SELECTION_CLEAR;
    return SELECTION_CLEAR;
}

// Each side must fit 16 bits (256 is stored as the bytes 0, 1), and arrTexels must hold nWidth *
// nHeight entries.
std::vector<uint8_t> BuildTga32(int nWidth, int nHeight, const std::vector<uint32_t>& arrTexels)
{
    // No identification field, no colour map, image type 2, origin (0, 0), 32 bits, 8 alpha bits.
    std::vector<uint8_t> arrBytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     uint8_t(nWidth), uint8_t(nWidth >> 8), uint8_t(nHeight), uint8_t(nHeight >> 8),
                                     32, 8};
    // The last header byte leaves the origin at the bottom left, so the bottom row has to go out
    // first.
    for (int y = nHeight - 1; y >= 0; --y) {
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t c = arrTexels[size_t(y) * size_t(nWidth) + size_t(x)];
            // Lowest byte first gives blue, green, red, alpha, the order TGA stores: 0xFF303030
            // becomes 30 30 30 FF.
            arrBytes.insert(arrBytes.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        }
    }
    return arrBytes;
}

bool WriteDemoSelectionPicture(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures" / "Interface";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<uint32_t> arrTexels;
    arrTexels.reserve(size_t(DEMO_SELECTION_SIDE) * DEMO_SELECTION_SIDE);
    for (int y = 0; y < DEMO_SELECTION_SIDE; ++y)
        for (int x = 0; x < DEMO_SELECTION_SIDE; ++x)
            arrTexels.push_back(DemoSelectionTexel(x, y));
    const std::vector<uint8_t> arrBytes = BuildTga32(DEMO_SELECTION_SIDE, DEMO_SELECTION_SIDE, arrTexels);
    const std::filesystem::path path = folder / "Selection.tga";
    std::ofstream file(path, std::ios::binary);
    // Writing to a stream that failed to open fails as well, so one test covers both. Binary mode
    // matters: a text stream on Windows would expand each 0x0A byte.
    if (!file.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()))) {
        strError = "cannot write " + path.string();
        return false;
    }
    return true;
}
