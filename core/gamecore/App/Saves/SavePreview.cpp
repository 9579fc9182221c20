/*
 * Turns a picture of 0xAARRGGBB pixels into a small PNG. SaveScreenshotPng fetches screen-sized
 * pixels and hands them to EncodePreviewPng, which samples them through AveragePixel into a
 * tightly packed RGBA buffer; EncodeRgbaPng then has libpng deliver the file in pieces to
 * AppendPngBytes. The bytes gather in a vector and are copied into the caller's block only after
 * the encoder has finished, so a failure part-way hands out nothing. No state is kept between
 * calls.
 */
#include "gamecore/App/Saves/SavePreview.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Graph/GameFrame.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// One target pixel: the source point under it and its eight neighbours (clamped to the picture), the
// centre counted five times, each colour averaged apart; alpha opaque.
uint32_t AveragePixel(const uint32_t* pPixels, int nWidth, int nHeight, int sx, int sy)
{
    uint32_t anSum[3] = {};
    uint32_t nWeight = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = sx + dx < 0 ? 0 : sx + dx >= nWidth ? nWidth - 1 : sx + dx;
            const int y = sy + dy < 0 ? 0 : sy + dy >= nHeight ? nHeight - 1 : sy + dy;
            const uint32_t nPixel = pPixels[size_t(y) * nWidth + x];
            // The weights add up to 8 + 5 = 13. Clamping repeats edge pixels instead of dropping
            // them: at the top left corner of the source the corner pixel is taken four times,
            // once with 5, so it gets 8 of the 13 shares.
            const uint32_t nCount = dx == 0 && dy == 0 ? 5 : 1;
            for (int c = 0; c < 3; ++c)
                anSum[c] += ((nPixel >> (16 - 8 * c)) & 0xFF) * nCount;
            nWeight += nCount;
        }
    }
    return 0xFF000000u | (anSum[0] / nWeight) << 16 | (anSum[1] / nWeight) << 8 | anSum[2] / nWeight;
}

void AppendPngBytes(png_structp pPng, png_bytep pData, png_size_t nSize)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(pPng));
    pOut->insert(pOut->end(), pData, pData + nSize);
}

// libpng requires that an error handler never returns. The jump lands at the setjmp in
// EncodeRgbaPng, which frees the structs and returns false.
void ReportPngError(png_structp pPng, png_const_charp szMessage)
{
    REPORT_ERROR("Preview picture could not be encoded: %s", szMessage);
    png_longjmp(pPng, 1);
}

// RGBA rows of a picture as PNG bytes; false when libpng fails (reported).
bool EncodeRgbaPng(const std::vector<uint8_t>& arrRgba, int nWidth, int nHeight, std::vector<uint8_t>& arrOut)
{
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReportPngError, nullptr);
    png_infop pInfo = pPng ? png_create_info_struct(pPng) : nullptr;
    // One test covers both creations, since pInfo stays null when pPng is null;
    // png_destroy_write_struct accepts a null pPng.
    if (!pInfo) {
        png_destroy_write_struct(&pPng, nullptr);
        return false;
    }
    // Constructed before setjmp, so that the vector already exists at the point a libpng error
    // jumps back to and the ordinary return destroys it.
    std::vector<png_bytep> arrRows(static_cast<size_t>(nHeight));
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        return false;
    }
    png_set_write_fn(pPng, &arrOut, AppendPngBytes, nullptr);
    png_set_IHDR(pPng, pInfo, png_uint_32(nWidth), png_uint_32(nHeight), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < nHeight; ++y)
        arrRows[size_t(y)] = const_cast<png_bytep>(arrRgba.data() + size_t(y) * nWidth * 4);
    png_set_rows(pPng, pInfo, arrRows.data());
    png_write_png(pPng, pInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return true;
}

} // namespace

int EncodePreviewPng(const uint32_t* pPixels, int nWidth, int nHeight, uint8_t*& pPng, int& nPngSize)
{
    pPng = nullptr;
    nPngSize = 0;
    if (!pPixels || nWidth <= 0 || nHeight <= 0)
        return 0;
    // The longer side becomes 384 and the other follows in proportion, rounded down: 1920x1080
    // gives 384 and 1080 * 384 / 1920 = 216. Smaller pictures are enlarged the same way.
    const int nTargetWidth = nWidth > nHeight ? SAVE_PREVIEW_SIZE : int(int64_t(nWidth) * SAVE_PREVIEW_SIZE / nHeight);
    const int nTargetHeight = nWidth > nHeight ? int(int64_t(nHeight) * SAVE_PREVIEW_SIZE / nWidth) : SAVE_PREVIEW_SIZE;
    // Rounding down can leave nothing of a very thin picture: 1000x2 gives 2 * 384 / 1000 = 0
    // rows.
    if (nTargetWidth <= 0 || nTargetHeight <= 0)
        return 0;
    std::vector<uint8_t> arrRgba(size_t(nTargetWidth) * nTargetHeight * 4);
    for (int y = 0; y < nTargetHeight; ++y) {
        for (int x = 0; x < nTargetWidth; ++x) {
            // At 1920x1080 one target step is 5 source pixels: x = 1 samples around column 5, the
            // last, x = 383, around column 1915.
            const uint32_t nPixel = AveragePixel(pPixels, nWidth, nHeight, int(int64_t(x) * nWidth / nTargetWidth),
                                                 int(int64_t(y) * nHeight / nTargetHeight));
            uint8_t* pOut = &arrRgba[(size_t(y) * nTargetWidth + x) * 4];
            pOut[0] = uint8_t(nPixel >> 16);
            pOut[1] = uint8_t(nPixel >> 8);
            pOut[2] = uint8_t(nPixel);
            pOut[3] = 0xFF;
        }
    }
    std::vector<uint8_t> arrPng;
    if (!EncodeRgbaPng(arrRgba, nTargetWidth, nTargetHeight, arrPng))
        return 0;
    pPng = static_cast<uint8_t*>(MEM_ALLOC(int(arrPng.size())));
    std::memcpy(pPng, arrPng.data(), arrPng.size());
    nPngSize = int(arrPng.size());
    return 1;
}

int SaveScreenshotPng(uint8_t*& pPng, int& nPngSize)
{
    pPng = nullptr;
    nPngSize = 0;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    const int nWidth = GetScreenWidth();
    const int nHeight = GetScreenHeight();
    if (!pInterface || nWidth <= 0 || nHeight <= 0)
        return 0;
    std::vector<uint32_t> arrPixels(size_t(nWidth) * nHeight, 0);
    // The world without the screens in front of it (the save screen itself); with no world to draw,
    // what the screen shows.
    if (!CaptureWorldPicture(nWidth, nHeight, arrPixels.data()) &&
        !pInterface->CaptureScreen(nHeight - 1, nWidth - 1, arrPixels.data()))
        std::fill(arrPixels.begin(), arrPixels.end(), 0u);
    return EncodePreviewPng(arrPixels.data(), nWidth, nHeight, pPng, nPngSize);
}
