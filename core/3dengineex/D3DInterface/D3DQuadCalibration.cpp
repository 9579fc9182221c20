// The calibration of screen quads: a test texture drawn with every combination of position and
// texture-coordinate offsets, read back and scored against the texels, per filter. It runs when asked
// (the console's "Engine.CalibrateScreenQuads"): the offsets start at what it finds on the GL device
// layer, and its draws and read-back cost a software rasteriser most of a second at start-up.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int TEST_EDGE = 32;
// A cell is larger than the 32-texel quad so that a dark gap of 8 pixels separates neighbouring
// quads. ScoreCell relies on that gap when it tests the pixels around a block.
constexpr int CELL = 40;
// Sixteen cells of 40 pixels are 640 wide, and the 162 quads of both filters fill 11 rows, 440
// high, so the image fits the 640x480 minimum used below.
constexpr int CELLS_PER_ROW = 16;
// Three choices for each of four offsets: 3 * 3 * 3 * 3.
constexpr int COMBINATIONS = 81;
constexpr uint64_t WORST_SCORE = std::numeric_limits<uint64_t>::max();
const float POSITION_OFFSETS[3] = {0.5f, -0.5f, 0.0f};
// About +1/64 and -1/64 of a texel of the test texture.
const float TEXTURE_OFFSETS[3] = {1025.0f / 65536.0f, -1023.0f / 65536.0f, 0.0f};

// White in a pattern of small steps and edge bars, so that any shift or blur changes some texels.
uint32_t TestTexel(int r, int c)
{
    // Lights three texels of each 4x4 block: (1,1), (1,2) and (2,1). The bars differ in position
    // from edge to edge, so the pattern is not symmetric.
    const bool bDot = (r % 4) && (c % 4) && (r % 4 + c % 4) < 4;
    const bool bBar = (c == 0 && r >= 3 && r <= 13) || (c == 31 && r >= 19 && r <= 29) ||
                      (r == 0 && c >= 3 && c <= 13) || (r == 31 && c >= 19 && c <= 29);
    return (bDot || bBar) ? 0xFFFFFFFF : 0xFF000000;
}

// Digits a, b, c, d (0..2) of combination k, in increasing order of a + 8b + 64c + 512d.
void Digits(int k, int arrDigits[4])
{
    // Reads k in base 3, lowest digit first. For example k = 50 gives 2, 1, 2, 1, since 2 + 3 + 18
    // + 27 = 50.
    for (int i = 0; i < 4; ++i, k /= 3)
        arrDigits[i] = k % 3;
}

// Drawing and scoring both place quad n through this function, so they agree on its position. Quad
// 81, the first linear one, starts at x = 42, y = 202.
void CellOrigin(int n, int& x, int& y)
{
    x = (n % CELLS_PER_ROW) * CELL + 2;
    y = (n / CELLS_PER_ROW) * CELL + 2;
}

void CalibrateCommand()
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->CalibrateScreenQuads();
    else
        GetConsole().Print("No render device: nothing to calibrate.\n");
}

bool RegisterCalibrationConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Engine.CalibrateScreenQuads", CalibrateCommand,
                       "finds the screen quads' position and texture offsets on this device"),
    };
    return RegisterConsoleDecls(decls);
}

// The initialiser does the registering during static initialisation; the value itself is not read
// here.
[[maybe_unused]] const bool s_bCalibrationConsoleRegistered = RegisterCalibrationConsoleEntries();

// Sum of squared colour differences between cell n and the reference; lower is better and 0 is a
// match in the compared bits. A cell that spills over its border gets WORST_SCORE.
uint64_t ScoreCell(const std::vector<uint32_t>& arrPixels, int nWidth, int nHeight, int n,
                   const uint32_t* pReference)
{
    int ox, oy;
    CellOrigin(n, ox, oy);
    // Leaves room for the 32 pixels of the block and the one border pixel after them. At the
    // minimum size of 640x480 no cell is moved.
    ox = std::min(ox, nWidth - 33);
    oy = std::min(oy, nHeight - 33);
    auto pixel = [&](int x, int y) -> uint32_t {
        return (x >= 0 && y >= 0 && x < nWidth && y < nHeight) ? arrPixels[size_t(y) * nWidth + x] : 0;
    };
    // The pixels just around the block must stay dark.
    for (int i = 0; i < TEST_EDGE; ++i) {
        // The mask drops the low four bits of each channel, so a border value up to 15 still
        // counts as dark. Positions outside the image read as 0 and pass too.
        if ((pixel(ox + i, oy - 1) | pixel(ox + i, oy + TEST_EDGE) | pixel(ox - 1, oy + i) |
             pixel(ox + TEST_EDGE, oy + i)) & 0xF0F0F0)
            return WORST_SCORE;
    }
    uint64_t nScore = 0;
    for (int y = 0; y < TEST_EDGE; ++y) {
        for (int x = 0; x < TEST_EDGE; ++x) {
            const uint32_t nGot = pixel(ox + x, oy + y), nWant = pReference[y * TEST_EDGE + x];
            for (int nShift : {0, 8, 16}) {
                // Only the top five bits of a channel are compared, which hides small rounding
                // differences. The largest total, 248 * 248 * 3 * 1024, stays far below
                // WORST_SCORE. Alpha is not compared.
                const int64_t d = int64_t((nGot >> nShift) & 0xF8) - int64_t((nWant >> nShift) & 0xF8);
                nScore += uint64_t(d * d);
            }
        }
    }
    return nScore;
}

} // namespace

void c_D3DINTERFACE::DrawCalibrationImage(c_D3DTEXTURE* pTest, int nWidth, int nHeight)
{
    Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
    BeginScene();
    DrawCalibrationQuad(nullptr, 0, 0, float(nWidth), float(nHeight), 0, 0, 1, 1, 0xFF000000, 2);
    // n runs on across both filters: 0 to 80 are the point quads, 81 to 161 the linear ones. The
    // scoring loop finds them by the same numbering, so the two must change together.
    int n = 0;
    for (int nFilter = 1; nFilter <= 2; ++nFilter) {
        for (int k = 0; k < COMBINATIONS; ++k, ++n) {
            int d[4], ox, oy;
            Digits(k, d);
            CellOrigin(n, ox, oy);
            // One digit serves both axes: d[0] moves the left and top edges, d[1] the right and
            // bottom ones, d[2] and d[3] the matching texture coordinates.
            const float x0 = float(ox) + POSITION_OFFSETS[d[0]], y0 = float(oy) + POSITION_OFFSETS[d[0]];
            const float x1 = float(ox + TEST_EDGE) + POSITION_OFFSETS[d[1]];
            const float y1 = float(oy + TEST_EDGE) + POSITION_OFFSETS[d[1]];
            // Texture coordinates run from 0 to 1 over 32 texels, so an offset of 1025/65536 is
            // about half a texel.
            const float t0 = TEXTURE_OFFSETS[d[2]], t1 = 1.0f + TEXTURE_OFFSETS[d[3]];
            DrawCalibrationQuad(pTest, x0, y0, x1, y1, t0, t0, t1, t1, 0xFFFFFFFF, nFilter);
        }
    }
    EndScene();
}

void c_D3DINTERFACE::CalibrateScreenQuads()
{
    if (m_bDeviceLost) {
        REPORT_ERROR("Device is lost and need reset !");
        return;
    }
    c_D3DTEXTURE* pTest = c_D3DTEXTURE::CreateTexture(TEST_EDGE, TEST_EDGE, GFXFMT_X8R8G8B8, 0, 0);
    if (!pTest->m_pTexture) {
        REPORT_ERROR("Cannot create temporary texture !");
        delete pTest;
        return;
    }
    // The same array fills the texture and later serves as the reference for the scores.
    uint32_t arrReference[TEST_EDGE * TEST_EDGE];
    for (int r = 0; r < TEST_EDGE; ++r)
        for (int c = 0; c < TEST_EDGE; ++c)
            arrReference[r * TEST_EDGE + c] = TestTexel(r, c);
    SGfxLockedRect locked;
    if (pTest->m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK) {
        REPORT_ERROR("Cannot lock rect !");
        delete pTest;
        return;
    }
    // Copied row by row because the pitch of the locked texture may exceed the 128 bytes of a row.
    for (int r = 0; r < TEST_EDGE; ++r)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(r) * locked.nPitch, arrReference + r * TEST_EDGE,
                    TEST_EDGE * 4);
    pTest->m_pTexture->UnlockRect(0);

    const int nWidth = std::max(m_nWidth, 640), nHeight = std::max(m_nHeight, 480);
    // The back buffer is used only when it is large enough and not multisampled. An 800x400
    // screen, for example, is drawn off screen at 800x480.
    const bool bOffscreen = nWidth != m_nWidth || nHeight != m_nHeight || EngineSettings().m_nMultisampleType != 0;
    std::vector<uint32_t> arrPixels(size_t(nWidth) * nHeight, 0);
    bool bRead = false;
    if (bOffscreen) {
        c_D3DTEXTURE* pTarget = c_D3DTEXTURE::CreateTexture(nWidth, nHeight, GFXFMT_X8R8G8B8, 1, 0);
        CGfxSurface* pDepth = nullptr;
        if (!pTarget->m_pSurface) {
            REPORT_ERROR("Cannot create temporary rendertarget !");
        } else if (CreateDepthStencilSurface(uint32_t(nWidth), uint32_t(nHeight), GFXFMT_D16, &pDepth) != GFX_OK) {
            REPORT_ERROR("Cannot create temporary unaliased depthbuffer !");
        } else {
            CGfxSurface* pSavedTarget = nullptr;
            CGfxSurface* pSavedDepth = nullptr;
            GetRenderTarget(&pSavedTarget);
            GetDepthStencilSurface(&pSavedDepth);
            SetRenderTarget(pTarget->m_pSurface);
            SetDepthStencilSurface(pDepth);
            DrawCalibrationImage(pTest, nWidth, nHeight);
            CGfxSurface* pCopy = nullptr;
            if (m_pDevice->CreateOffscreenPlainSurface(uint32_t(nWidth), uint32_t(nHeight), GFXFMT_X8R8G8B8,
                                                       GFXPOOL_SYSTEMMEM, &pCopy) == GFX_OK &&
                GetRenderTargetData(pTarget->m_pSurface, pCopy) == GFX_OK &&
                pCopy->LockRect(locked, nullptr, GFXLOCK_READONLY) == GFX_OK) {
                for (int y = 0; y < nHeight; ++y)
                    std::memcpy(&arrPixels[size_t(y) * nWidth],
                                static_cast<const uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, size_t(nWidth) * 4);
                pCopy->UnlockRect();
                bRead = true;
            } else {
                REPORT_ERROR(nullptr);
            }
            if (pCopy)
                pCopy->Release();
            // The previous surfaces are bound again before the temporary ones are released below,
            // and the references taken by the two getters are given back.
            if (pSavedTarget) {
                SetRenderTarget(pSavedTarget);
                pSavedTarget->Release();
            }
            SetDepthStencilSurface(pSavedDepth);
            if (pSavedDepth)
                pSavedDepth->Release();
        }
        if (pDepth)
            pDepth->Release();
        delete pTarget;
    } else {
        for (int nPass = 0; nPass < 2; ++nPass)
            DrawCalibrationImage(pTest, nWidth, nHeight);
        if (m_bDeviceLost)
            REPORT_ERROR("Device is lost and need reset !");
        else
            bRead = CaptureScreen(nHeight - 1, nWidth - 1, arrPixels.data()) != 0;
        if (!bRead && !m_bDeviceLost)
            REPORT_ERROR(nullptr);
    }
    // Makes the next state calls reach the device instead of being compared with what the
    // calibration left in the cache. The vertex constants are kept.
    InvalidateStateCache(0);
    delete pTest;
    // Without pixels there is nothing to score, so the current offsets stay in force.
    if (!bRead)
        return;

    for (int nFilter = 0; nFilter < 2; ++nFilter) {
        uint64_t nBest = WORST_SCORE;
        int nBestK = 0;
        for (int k = 0; k < COMBINATIONS; ++k) {
            const uint64_t nScore = ScoreCell(arrPixels, nWidth, nHeight, nFilter * COMBINATIONS + k, arrReference);
            // The strict comparison keeps the lowest k among equal scores.
            if (nScore < nBest) {
                nBest = nScore;
                nBestK = k;
            }
        }
        int d[4];
        Digits(nBestK, d);
        // Column 0 comes from the quads drawn with filter 1, column 1 from those with filter 2. A
        // best k of 50 would store 0, -0.5, 0 and -1023/65536 in rows 0 to 3.
        g_fQuadCalibration[0][nFilter] = POSITION_OFFSETS[d[0]];
        g_fQuadCalibration[1][nFilter] = POSITION_OFFSETS[d[1]];
        g_fQuadCalibration[2][nFilter] = TEXTURE_OFFSETS[d[2]];
        g_fQuadCalibration[3][nFilter] = TEXTURE_OFFSETS[d[3]];
    }
    if (m_bDeviceLost)
        REPORT_ERROR("Device is lost and need reset !");
}
