/*
 * Keeps the list of screen fonts behind one global pointer and draws text with them, either
 * straight to the screen in 2D or as world-space triangles from a queue through an effect.
 * InitFontManager has to run before fonts can be added or fetched, and the font it adds becomes
 * the fallback for bad indices. Coloured text goes through ParseColourCodes, which splits it into
 * two parallel buffers that are then drawn or measured while the font lock is held. The 3D queue
 * stands apart from the manager: it holds borrowed pointers, and drawing does not empty it.
 */
#include "3dengineex/D3DInterface/FontManager.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DFont.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// arrText and arrColours are scratch buffers that the coloured draw and measure functions
// overwrite on each call, so their contents count only while the caller keeps s_fontLock. arrFonts
// owns its fonts, and a font's position there is the index callers use.
struct SFontManager {
    std::vector<char> arrText;
    std::vector<uint32_t> arrColours;
    std::vector<c_D3DFONT*> arrFonts;
};

SFontManager* s_pManager = nullptr;
// Recursive because the coloured text functions hold it while they call GetFont, which takes it
// again; a plain mutex would deadlock there.
std::recursive_mutex s_fontLock;
// Borrowed pointers: a queued text must stay alive and in place until the queue is cleared, since
// DrawFontTexts reads through them.
std::vector<const SFontText3D*> s_arrTextQueue;

bool Manager()
{
    if (!s_pManager)
        REPORT_ERROR(nullptr);
    return s_pManager != nullptr;
}

void WholeScreen(int arrRect[4])
{
    arrRect[0] = arrRect[1] = 0;
    arrRect[2] = GetScreenWidth();
    arrRect[3] = GetScreenHeight();
}

int64_t AxisDistanceSq(float fPoint, float fMin, float fMax)
{
    // The casts cut toward zero before anything is compared: point 12.9 against the range 0 to
    // 10.7 becomes 12 against 10 and gives 4, while a point within the cut range gives 0. In 32
    // bits the square would overflow from a difference of 46341 up.
    const int64_t p = int64_t(fPoint), lo = int64_t(fMin), hi = int64_t(fMax);
    return p < lo ? (p - lo) * (p - lo) : p > hi ? (p - hi) * (p - hi) : 0;
}

} // namespace

void InitFontManager()
{
    // A repeated call starts afresh and deletes the old fonts, so pointers obtained earlier from
    // GetFont are invalid afterwards.
    DestroyFontManager();
    s_pManager = new SFontManager();
    auto* pFont = new c_D3DFONT();
    pFont->Create("Fixedsys", 9, 0, 0, 0, 400, 0, 0, 0, 238);
    // Has to be the first font added: index 0 is what GetFont falls back to and what the 2D text
    // functions use.
    AddFont(pFont);
}

void DestroyFontManager()
{
    if (!s_pManager)
        return;
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    for (c_D3DFONT* pFont : s_pManager->arrFonts)
        delete pFont;
    delete s_pManager;
    s_pManager = nullptr;
}

namespace {

// Runs fn on every font under the font lock.
template <class Fn>
void ForEachFont(Fn fn)
{
    if (!s_pManager)
        return;
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    for (c_D3DFONT* pFont : s_pManager->arrFonts)
        fn(*pFont);
}

} // namespace

void RefreshFontCaches()
{
    ForEachFont([](c_D3DFONT& font) {
        // A font that already has a cache path is left as it is.
        if (font.GetCachePath().empty())
            font.Recreate();
    });
}

void FontsOnLostDevice()
{
    ForEachFont([](c_D3DFONT& font) { font.ReleaseVertexBuffer(); });
}

void FontsOnResetDevice()
{
    ForEachFont([](c_D3DFONT& font) { font.RecreateVertexBuffer(); });
}

bool HasFontManager()
{
    return s_pManager != nullptr;
}

int AddFont(c_D3DFONT* pFont)
{
    if (!Manager())
        return 0;
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    s_pManager->arrFonts.push_back(pFont);
    return int(s_pManager->arrFonts.size()) - 1;
}

c_D3DFONT* GetFont(int nIndex)
{
    if (!Manager())
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    auto& arrFonts = s_pManager->arrFonts;
    if (arrFonts.empty())
        return nullptr;
    return nIndex >= 0 && size_t(nIndex) < arrFonts.size() ? arrFonts[size_t(nIndex)] : arrFonts[0];
}

void DrawFontText2D(const int* pRect, const char* szText, uint32_t nColour, int)
{
    c_D3DFONT* pFont = GetFont(0);
    if (!pFont)
        return;
    int arrRect[4];
    WholeScreen(arrRect);
    pFont->DrawText(szText, pRect ? pRect : arrRect, nColour, nullptr, nullptr, 1.0f);
}

SFontExtent GetDefaultFontCharSize()
{
    c_D3DFONT* pFont = GetFont(0);
    return pFont ? pFont->GetTextExtent("X", 1.0f) : SFontExtent();
}

// Both arrays grow in step, one colour per character. "A\FFFF0000 B" gives the text "AB" with the
// colours FFFFFFFF and FFFF0000; the code and its closing space leave no character behind.
void ParseColourCodes(const char* szText, std::vector<char>& arrText, std::vector<uint32_t>& arrColours)
{
    arrText.clear();
    arrColours.clear();
    if (!szText)
        szText = "";
    // This measures the raw text, codes included, so a text can be reported here and still fit
    // once its codes are removed.
    if (std::strlen(szText) >= size_t(FONT_TEXT_MAX))
        REPORT_ERROR(nullptr);
    uint32_t nColour = 0xFFFFFFFF;
    // Stopping one short of FONT_TEXT_MAX leaves room for the terminator; whatever follows is cut
    // off.
    for (const char* p = szText; *p && arrText.size() < size_t(FONT_TEXT_MAX - 1); ++p) {
        if (*p != '\\') {
            arrText.push_back(*p);
            arrColours.push_back(nColour);
            continue;
        }
        if (p[1] == '\\') {
            arrText.push_back('\\');
            arrColours.push_back(nColour);
            ++p;
            continue;
        }
        const char* pSpace = std::strchr(p + 1, ' ');
        // A lone backslash at the end, a code with no space after it or one longer than 511
        // characters ends the text here, and the rest is dropped.
        if (!p[1] || !pSpace || pSpace - p - 1 > 511)
            break;
        const std::string strCode(p + 1, size_t(pSpace - p - 1));
        // As a "%X" scan: the hexadecimal digits at the start count, whatever follows them.
        char* pEnd = nullptr;
        const unsigned long nValue = std::strtoul(strCode.c_str(), &pEnd, 16);
        // A code without leading hexadecimal digits, such as "\xyz ", is reported and sets colour
        // 0, whose alpha is 0 too; parsing then goes on.
        if (strCode.empty() || pEnd == strCode.c_str()) {
            REPORT_ERROR(nullptr);
            nColour = 0;
        } else {
            nColour = uint32_t(nValue);
        }
        // Leaves p on the closing space, which the loop's own step then passes over.
        p = pSpace;
    }
    // The terminator gets a colour as well, so the arrays stay equally long and even an empty text
    // yields a valid string.
    arrText.push_back(0);
    arrColours.push_back(nColour);
}

void DrawFontTextColoured(const int* pRect, const char* szText, int nFont, float fScale)
{
    if (!Manager())
        return;
    // Held until DrawText returns, because it reads the shared buffers that another thread's draw
    // or measurement would overwrite.
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    c_D3DFONT* pFont = GetFont(nFont);
    ParseColourCodes(szText, s_pManager->arrText, s_pManager->arrColours);
    int arrRect[4];
    WholeScreen(arrRect);
    if (pFont)
        pFont->DrawText(s_pManager->arrText.data(), pRect ? pRect : arrRect, 0xFFFFFFFF, nullptr,
                        s_pManager->arrColours.data(), fScale);
}

SFontExtent MeasureFontTextColoured(const char* szText, int nFont, float fScale)
{
    if (!Manager())
        return SFontExtent();
    std::lock_guard<std::recursive_mutex> lock(s_fontLock);
    c_D3DFONT* pFont = GetFont(nFont);
    ParseColourCodes(szText, s_pManager->arrText, s_pManager->arrColours);
    return pFont ? pFont->GetTextExtent(s_pManager->arrText.data(), fScale) : SFontExtent();
}

void ClearFont3DTextQueue()
{
    s_arrTextQueue.clear();
}

void QueueFont3DText(const SFontText3D* pText)
{
    if (pText)
        s_arrTextQueue.push_back(pText);
}

int GetFont3DTextCount()
{
    return int(s_arrTextQueue.size());
}

void DrawFontTexts()
{
    c_RENDERER* pRenderer = GetRenderer();
    if (s_arrTextQueue.empty() || !pRenderer)
        return;
    SEffectHolder* pEffect = LoadEffect("fontmark.efx");
    const int nMain = GetEffectTechnique(pEffect, "RenderMain", 1, "fontmark.efx");
    if (!nMain)
        return;
    const c_MATRIX mViewProjection = pRenderer->GetCameraViewProjMatrix();
    // A copy, since InvertMatrix4x4 works in place; the inverse carries the camera's axes in world
    // space.
    c_MATRIX mInverse = pRenderer->GetViewMatrix();
    InvertMatrix4x4(mInverse);
    const float arrUp[4] = {mInverse.m[0][0], mInverse.m[0][1], mInverse.m[0][2], 1.0f};
    const float arrRight[4] = {mInverse.m[1][0], mInverse.m[1][1], mInverse.m[1][2], 1.0f};
    EffectSetMatrix(pEffect, GetEffectParameter(pEffect, "IN_WVPMatrix", 0), mViewProjection);
    EffectSetVector(pEffect, GetEffectParameter(pEffect, "IN_UPVector", 0), arrUp, 4);
    EffectSetVector(pEffect, GetEffectParameter(pEffect, "IN_RIGHTVector", 0), arrRight, 4);
    EffectSetMatrix(pEffect, GetEffectParameter(pEffect, "IN_INVCameraMatrix", 0), mInverse);
    uint32_t nPasses = 0;
    if (EffectBegin(pEffect, nMain, nPasses) != GFX_OK)
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    CGfxEffect& effect = *pEffect->m_pEffect;
    for (uint32_t nPass = 0; nPass < nPasses; ++nPass) {
        effect.BeginPass(nPass);
        pInterface->SetFVF(GFXFVF_XYZ | GFXFVF_TEX1);
        for (const SFontText3D* pText : s_arrTextQueue) {
            // Six floats make one vertex, so a text with fewer has nothing to draw.
            if (pText->arrVertices.size() < 6)
                continue;
            // Unpacks ARGB into red, green, blue, alpha from 0 to 1: 0x80FF0000 becomes 1, 0, 0
            // and about 0.502. The alpha also travels as the fourth component of the position.
            const uint32_t c = pText->nColour;
            const float arrColour[4] = {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f,
                                        float(c & 255) / 255.0f, float(c >> 24) / 255.0f};
            const float arrPosition[4] = {pText->arrPosition[0], pText->arrPosition[1], pText->arrPosition[2],
                                          arrColour[3]};
            c_D3DFONT* pFont = GetFont(pText->nFont);
            EffectSetVector(pEffect, GetEffectParameter(pEffect, "IN_Color", 0), arrColour, 4);
            EffectSetMatrix(pEffect, GetEffectParameter(pEffect, "IN_SelfMatrix", 0), pText->mWorld);
            EffectSetTexture(pEffect, GetEffectParameter(pEffect, "IN_FontTexture", 0),
                             pFont ? pFont->GetTexture() : nullptr);
            EffectSetVector(pEffect, GetEffectParameter(pEffect, "IN_Position", 0), arrPosition, 4);
            EffectSetVector(pEffect, GetEffectParameter(pEffect, "IN_Scale", 0), pText->arrScale, 4);
            // The parameters above change inside an open pass, so they have to be committed before
            // the draw.
            effect.CommitChanges();
            // 36 floats are 6 vertices and 2 triangles; the divisions drop an incomplete vertex or
            // triangle at the end.
            const uint32_t nVertices = uint32_t(pText->arrVertices.size() / 6);
            pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, nVertices / 3, pText->arrVertices.data(), 24);
        }
        effect.EndPass();
    }
    effect.End();
    // The text passes leave depth writes off; the restore technique (when it validates) sets them back.
    const int nRestore = GetEffectTechnique(pEffect, "RenderMainRestore", 0, "fontmark.efx");
    if (nRestore && ValidateEffectTechnique(nRestore, pEffect, "fontmark.efx"))
        RunEffectRestore(pEffect, nRestore);
}

int64_t BoxPointDistanceSq(const SBoundingBox& box, const c_VECTOR& point)
{
    return AxisDistanceSq(point.x, box.vMin.x, box.vMax.x) + AxisDistanceSq(point.y, box.vMin.y, box.vMax.y) +
           AxisDistanceSq(point.z, box.vMin.z, box.vMax.z);
}
