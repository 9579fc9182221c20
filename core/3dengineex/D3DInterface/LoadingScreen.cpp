/*
 * Keeps a loading picture alive from within the loader's own calls: entering a phase draws a
 * frame, and progress reports draw more when enough time has passed. Phases nest through a
 * counter, and only leaving the last one ends the drawing and gives an interrupted scene back. All
 * state sits in one object that exists between StartLoadingScreen and StopLoadingScreen. Its
 * textures, font and tips are loaded by the first frame that can do so, and each frame lays them
 * out through the scale from GetLoadingScreenScale.
 */
#include "3dengineex/D3DInterface/LoadingScreen.h"

#include "3dengineex/D3DInterface/D3DFont.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/Parser/Parser.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Translation keys are tried from 1 to this number; those without a text are left out, so fewer
// tips may result.
constexpr int TIP_COUNT = 35;
constexpr int TIP_BYTES = 2048;
// Holds back progress reports only; the frame drawn on entering a phase ignores it.
constexpr int FRAME_INTERVAL_MS = 50;
// How long the screen stays after a phase that asks to be waited for.
constexpr uint32_t LEAVE_WAIT_MS = 1000;
// Frames between changes of the tip and the picture.
constexpr int CHANGE_FRAMES = 111;
// Radians per frame: 15 degrees, so 24 frames make a full turn.
constexpr float SPINNER_STEP = 0.2617993877991494f;
constexpr float TIP_SCALE = 0.65f;

// In units of the 1024 x 768 virtual screen, not in pixels.
struct SRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// What "PBar/pbar.cfg" sets.
struct SLoadingConfig {
    std::string strFontName;
    int32_t nFontWidth = 9, nFontHeight = 0, nFontEsc = 0, nFontOrient = 0, nFontWeight = 400;
    int32_t bFontItalic = 0, bFontUnderline = 0, bFontStrOut = 0, nFontChSet = 0;
    std::string strBackground, strProgress, strSpinner, strImageMask;
    int32_t nImageNum = 0;
    SRect background, progress, spinner, image, tips;
};

// State of one run of the screen. nProgress is in thousandths, nCount is the number of phases open
// at once.
struct SLoadingScreen {
    std::atomic<int> nProgress{0};
    std::atomic<int> nCount{0};
    // Set at the first loading attempt, whatever it finds, so that missing data is not looked for
    // again on each frame.
    bool bLoaded = false;
    // True from the first frame until the last phase is left. bReopenScene notes that this first
    // frame closed a scene which EndDrawing owes back.
    bool bDrawing = false;
    bool bReopenScene = false;
    SLoadingConfig config;
    int nFont = 0;
    c_D3DTEXTURE* pBackground = nullptr;
    c_D3DTEXTURE* pProgress = nullptr;
    c_D3DTEXTURE* pSpinner = nullptr;
    std::vector<c_D3DTEXTURE*> arrPictures;
    std::vector<std::string> arrTips;
    // Indices into arrTips and arrPictures; -1 while there is nothing to show.
    int nTip = -1, nPicture = -1;
    int nCounter = 0;
    float fAngle = 0.0f;
    int nFrames = 0;
    std::chrono::steady_clock::time_point lastFrame;
    // The screen's own generator: which tip and picture show is presentation only.
    uint32_t nRandom = 1;
};

std::unique_ptr<SLoadingScreen> s_pScreen;

// Advances the state, which wraps at 32 bits, and returns 15 of its upper bits, 0 to 32767. From
// state 1 the next is 2745024, which gives 41.
int NextRandom(uint32_t& nRandom)
{
    nRandom = nRandom * 214013u + 2531011u;
    return int((nRandom >> 16) & 0x7FFF);
}

int NextRandom(SLoadingScreen& screen)
{
    return NextRandom(screen.nRandom);
}

// Builds each key from prefix and suffix, such as "BackgroundPX" and "BackgroundSizeX".
void ReadRect(c_PARSER& parser, const char* szPrefix, const char* szX, const char* szY, SRect& rect)
{
    const std::string strPrefix = szPrefix;
    parser.GetFloat((strPrefix + szX).c_str(), &rect.x, 0);
    parser.GetFloat((strPrefix + szY).c_str(), &rect.y, 0);
    parser.GetFloat((strPrefix + "SizeX").c_str(), &rect.w, 0);
    parser.GetFloat((strPrefix + "SizeY").c_str(), &rect.h, 0);
}

// The value keeps its old content when the key is missing.
void ReadString(c_PARSER& parser, const char* szKey, std::string& strValue)
{
    char szBuffer[512] = {};
    if (parser.GetString(szKey, szBuffer, sizeof(szBuffer), 0))
        strValue = szBuffer;
}

// Without the file the defaults stand: the names stay empty, so no picture or font is loaded.
void ReadConfig(SLoadingConfig& config)
{
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, "PBar/pbar.cfg", DATA_TEXTURES, szPath);
    std::unique_ptr<c_PARSER> pParser(CreateTextReadParser(szPath));
    if (!pParser)
        return;
    c_PARSER& parser = *pParser;
    ReadString(parser, "FontName", config.strFontName);
    parser.GetInt("FontWidth", &config.nFontWidth, 0);
    parser.GetInt("FontHeight", &config.nFontHeight, 0);
    parser.GetInt("FontESC", &config.nFontEsc, 0);
    parser.GetInt("FontOrient", &config.nFontOrient, 0);
    parser.GetInt("FontWeight", &config.nFontWeight, 0);
    parser.GetBool("FontItalic", &config.bFontItalic, 0);
    parser.GetBool("FontUnderline", &config.bFontUnderline, 0);
    parser.GetBool("FontStrOut", &config.bFontStrOut, 0);
    parser.GetInt("FontChSet", &config.nFontChSet, 0);
    ReadString(parser, "BackgroundName", config.strBackground);
    ReadRect(parser, "Background", "PX", "PY", config.background);
    ReadString(parser, "ProgressName", config.strProgress);
    ReadRect(parser, "PB", "PX", "PY", config.progress);
    ReadString(parser, "SpinnName", config.strSpinner);
    ReadRect(parser, "Spinn", "PX", "PY", config.spinner);
    ReadString(parser, "ImageMask", config.strImageMask);
    parser.GetInt("ImageNum", &config.nImageNum, 0);
    ReadRect(parser, "Image", "PX", "PY", config.image);
    ReadRect(parser, "Tips", "PX", "PY", config.tips);
}

// An empty name gives null, which the drawing functions skip.
c_D3DTEXTURE* LoadPicture(c_D3DINTERFACE& owner, const std::string& strName)
{
    return strName.empty() ? nullptr : owner.LoadTexture(strName.c_str(), 0, 1, 0, 0, 0, 0);
}

// The tips whose text the language has: "translateTipConfig" then "translateTip_%03i".
void BuildTips(std::vector<std::string>& arrTips)
{
    CSStringW strConfig;
    TranslateHook(strConfig, "translateTipConfig");
    for (int i = 1; i <= TIP_COUNT; ++i) {
        char szKey[32];
        std::snprintf(szKey, sizeof(szKey), "translateTip_%03i", i);
        CSStringW strTip;
        if (!TranslateHook(strTip, szKey))
            continue;
        // The shared "translateTipConfig" text goes in front of each tip, so it applies to all of
        // them.
        const CSStringW strText = strConfig + strTip;
        char szTip[TIP_BYTES] = {};
        WideToAnsi(szTip, sizeof(szTip), strText.GetText());
        arrTips.emplace_back(szTip);
    }
}

void LoadScreenResources(SLoadingScreen& screen)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // A load may begin before the data folder is known: the screen stays black until it is.
    if (screen.bLoaded || !pInterface || !*GetEngineDataRoot())
        return;
    screen.bLoaded = true;
    SLoadingConfig& config = screen.config;
    ReadConfig(config);
    if (!config.strFontName.empty()) {
        // nFont stays 0 if the font cannot be created. On success the pointer is released to
        // AddFont, and this module keeps just the number.
        auto pFont = std::make_unique<c_D3DFONT>();
        if (pFont->Create(config.strFontName.c_str(), config.nFontHeight, config.nFontWidth, config.nFontEsc,
                          config.nFontOrient, config.nFontWeight, config.bFontItalic, config.bFontUnderline,
                          config.bFontStrOut, config.nFontChSet))
            screen.nFont = AddFont(pFont.release());
    }
    screen.pBackground = LoadPicture(*pInterface, config.strBackground);
    screen.pProgress = LoadPicture(*pInterface, config.strProgress);
    screen.pSpinner = LoadPicture(*pInterface, config.strSpinner);
    // Pictures are numbered from 0 through the mask. A null result keeps its slot, so such a
    // picture can be picked and then simply draws nothing.
    for (int i = 0; i < config.nImageNum && !config.strImageMask.empty(); ++i) {
        char szName[DATA_PATH_MAX] = {};
        std::snprintf(szName, sizeof(szName), config.strImageMask.c_str(), i);
        screen.arrPictures.push_back(LoadPicture(*pInterface, szName));
    }
    BuildTips(screen.arrTips);
    screen.nRandom = uint32_t(GetEngineTimeMs());
    if (!screen.arrTips.empty())
        screen.nTip = NextRandom(screen) % int(screen.arrTips.size());
    if (!screen.arrPictures.empty())
        screen.nPicture = NextRandom(screen) % int(screen.arrPictures.size());
}

// Covers the textures only; the font was handed over to AddFont.
void ReleaseScreenResources(SLoadingScreen& screen)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    for (c_D3DTEXTURE* pTexture : {screen.pBackground, screen.pProgress, screen.pSpinner})
        pInterface->ReleaseTexture(pTexture, 1);
    for (c_D3DTEXTURE* pTexture : screen.arrPictures)
        pInterface->ReleaseTexture(pTexture, 1);
}

// Every CHANGE_FRAMES frames another tip and another picture, each different from the one shown.
void ChangeTipAndPicture(SLoadingScreen& screen)
{
    const int nTips = int(screen.arrTips.size());
    if (nTips > 1)
        screen.nTip = NextLoadingTip(screen.nTip, nTips, screen.nRandom);
    const int nPictures = int(screen.arrPictures.size());
    if (nPictures > 1) {
        const int nShown = screen.nPicture;
        // Draws again until the index differs, which would never end with a single picture; hence
        // the test for more than one.
        while (screen.nPicture == nShown)
            screen.nPicture = NextRandom(screen) % nPictures;
    }
}

void DrawPicture(c_D3DINTERFACE& owner, c_D3DTEXTURE* pTexture, const SRect& rect, const SLoadingScreenScale& s,
                 float fFraction, int bForceBlend)
{
    if (!pTexture)
        return;
    // The fraction cuts both the width and the texture's u range, so the bar is uncovered from the
    // left rather than squeezed: at 0.25 a bar 400 units wide shows its first 100 units with the
    // left quarter of the texture.
    owner.DrawTexturedQuad(pTexture, s.ox + rect.x * s.sx, rect.y * s.sy, s.ox + (rect.x + fFraction * rect.w) * s.sx,
                           (rect.y + rect.h) * s.sy, 0, 0, fFraction, 1, 0xFFFFFFFF, bForceBlend, 1, 0, 0);
}

void DrawTip(const SLoadingScreen& screen, const SLoadingScreenScale& s)
{
    if (screen.nTip < 0)
        return;
    const char* szTip = screen.arrTips[size_t(screen.nTip)].c_str();
    const float fScale = TIP_SCALE * s.sx;
    const SFontExtent extent = MeasureFontTextColoured(szTip, screen.nFont, fScale);
    const SRect& r = screen.config.tips;
    const int nLeft = int(s.ox + r.x * s.sx), nTop = int(r.y * s.sy);
    const int nWidth = int(r.w * s.sx), nHeight = int(r.h * s.sy);
    // Centres the measured text in the tips area: 500 pixels of text in 800 start 150 pixels in.
    // Text larger than the area gives a negative offset and sticks out on both sides.
    const int nX = nLeft + (nWidth - extent.nWidth) / 2, nY = nTop + (nHeight - extent.nHeight) / 2;
    const int arrRect[4] = {nX, nY, nX + extent.nWidth + 1, nY + extent.nHeight + 1};
    DrawFontTextColoured(arrRect, szTip, screen.nFont, fScale);
}

void DrawSpinner(c_D3DINTERFACE& owner, const SLoadingScreen& screen, const SLoadingScreenScale& s)
{
    if (!screen.pSpinner)
        return;
    const SRect& r = screen.config.spinner;
    const float arrCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const float c = std::cos(screen.fAngle), n = std::sin(screen.fAngle);
    float arrPoints[4][2];
    // Turns the corners of a square from -1 to 1, then scales them by half the size and moves them
    // to the rectangle's centre. At angle 0 with x = 100 and w = 64, the corner at -1 lands at -32
    // + 32 + 100 = 100. Screen scaling comes last.
    for (int i = 0; i < 4; ++i) {
        const float x = arrCorners[i][0] * c - arrCorners[i][1] * n;
        const float y = arrCorners[i][0] * n + arrCorners[i][1] * c;
        arrPoints[i][0] = (x * r.w * 0.5f + r.w * 0.5f + r.x) * s.sx + s.ox;
        arrPoints[i][1] = (y * r.h * 0.5f + r.y + r.h * 0.5f) * s.sy;
    }
    const float arrUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const uint16_t arrIndices[6] = {0, 1, 2, 0, 2, 3};
    owner.DrawFreeQuad(arrUv, arrPoints, screen.pSpinner, arrIndices);
}

void DrawLoadingFrame(SLoadingScreen& screen)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface || !pInterface->GetDevice())
        return;
    LoadScreenResources(screen);
    if (!screen.bDrawing) {
        screen.bDrawing = true;
        // This frame needs a scene of its own, so one left open by the main thread is ended first.
        // Checking on the first frame is enough, since later frames close what they open.
        if (pInterface->GetStateCache().m_nSceneDepth.load() > 0) {
            pInterface->EndScene();
            screen.bReopenScene = true;
        }
    }
    // The counter is raised before the test, so with 111 the change falls on the 112th frame. It
    // runs on across phases.
    if (++screen.nCounter > CHANGE_FRAMES) {
        ChangeTipAndPicture(screen);
        screen.nCounter = 0;
    }
    pInterface->GetDevice()->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER | GFXCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    pInterface->BeginScene();
    // Worked out anew each frame, so a change of screen size is followed.
    const SLoadingScreenScale s = GetLoadingScreenScale(GetScreenWidth(), GetScreenHeight());
    DrawPicture(*pInterface, screen.pBackground, screen.config.background, s, 1.0f, 0);
    DrawPicture(*pInterface, screen.pProgress, screen.config.progress, s, GetLoadingBarFraction(screen.nProgress.load()), 1);
    if (screen.nPicture >= 0)
        DrawPicture(*pInterface, screen.arrPictures[size_t(screen.nPicture)], screen.config.image, s, 1.0f, 1);
    DrawTip(screen, s);
    DrawSpinner(*pInterface, screen, s);
    pInterface->EndScene();
    // A lost device is only flagged here; the frame still counts, and the spinner moves on.
    const GfxResult nResult = pInterface->Present();
    if (nResult == GFXERR_DRIVERINTERNALERROR)
        REPORT_ERROR("Graphics driver internal error !");
    else if (nResult == GFXERR_DEVICELOST)
        pInterface->m_bDeviceLost = 1;
    // The spinner turns per frame, not per second, so its speed shows how often the loader
    // reports.
    screen.fAngle += SPINNER_STEP;
    ++screen.nFrames;
    // Taken after Present, so the interval to the next frame excludes the time spent drawing this
    // one.
    screen.lastFrame = std::chrono::steady_clock::now();
}

// The last phase is over: the main thread's scene comes back if a frame closed it.
void EndDrawing(SLoadingScreen& screen)
{
    if (!screen.bDrawing)
        return;
    screen.bDrawing = false;
    if (screen.bReopenScene) {
        screen.bReopenScene = false;
        if (c_D3DINTERFACE* pInterface = GetD3DInterface())
            pInterface->BeginScene();
    }
}

} // namespace

// 1920 x 1080 is wider than 1.35, so V = 1439.64, sx = 1.406 and ox = 240.18, with sy = 1.40625.
// 1280 x 1024 is stretched to fill instead: sx = 1.25, sy = 1.333, ox = 0. A size of zero or less
// returns scale 1 and no offset, which also avoids dividing by zero.
SLoadingScreenScale GetLoadingScreenScale(int nWidth, int nHeight)
{
    SLoadingScreenScale scale;
    if (nWidth <= 0 || nHeight <= 0)
        return scale;
    const float W = float(nWidth), H = float(nHeight);
    scale.sx = W / 1024.0f;
    scale.sy = H / 768.0f;
    if (W / H > 1.35f) {
        const float V = 1.333f * H;
        scale.sx = V / 1024.0f;
        scale.ox = (W - V) * 0.5f;
    }
    return scale;
}

// 250 gives 0.25; values outside 0 to 1000 are clamped, so 1200 gives a full bar.
float GetLoadingBarFraction(int nProgress)
{
    return std::clamp(float(nProgress) * 0.001f, 0.0f, 1.0f);
}

// With tip 3 of 5 shown, a draw of 41 gives (3 + 1 + 1) % 5 = 0. A draw of 44 steps by 5 and lands
// on 3 again, so the loop draws once more. nCount has to be above 1: with 1 the loop cannot end,
// with 0 the modulo divides by zero.
int NextLoadingTip(int nShown, int nCount, uint32_t& nRandom)
{
    int nTip = nShown;
    while (nTip == nShown)
        nTip = (nTip + NextRandom(nRandom) % nCount + 1) % nCount;
    return nTip;
}

// Loads and draws nothing yet.
void StartLoadingScreen()
{
    s_pScreen = std::make_unique<SLoadingScreen>();
}

// Open phases are left before the textures go, so an interrupted scene is reopened; each of those
// calls also waits for the mesh loader.
void StopLoadingScreen()
{
    if (!s_pScreen)
        return;
    while (s_pScreen->nCount.load() > 0)
        LeaveLoadingScreen(0);
    ReleaseScreenResources(*s_pScreen);
    s_pScreen.reset();
}

// A nested phase sets the bar back to 0 for the outer one too.
void EnterLoadingScreen()
{
    if (!s_pScreen)
        return;
    s_pScreen->nProgress.store(0);
    s_pScreen->nCount.fetch_add(1);
    DrawLoadingFrame(*s_pScreen);
}

void SetLoadingProgress(int nPercent)
{
    if (!s_pScreen)
        return;
    // Percent to thousandths: 37 is stored as 370. The value is kept even when no phase is open or
    // no frame is due.
    s_pScreen->nProgress.store(nPercent * 10);
    const auto elapsed = std::chrono::steady_clock::now() - s_pScreen->lastFrame;
    if (s_pScreen->nCount.load() > 0 && elapsed >= std::chrono::milliseconds(FRAME_INTERVAL_MS))
        DrawLoadingFrame(*s_pScreen);
}

// A call without an open phase does nothing, so the count cannot drop below zero.
void LeaveLoadingScreen(int bWait)
{
    if (!s_pScreen || s_pScreen->nCount.load() <= 0)
        return;
    // The screen's last second is game time: a run whose clock hurries skips it as it skips any wait.
    if (bWait)
        GetHostClock().Sleep(LEAVE_WAIT_MS);
    // Checks twice a second and draws no frames meanwhile, so the screen stands still. Inner
    // phases wait here as well, not just the last one.
    while (c_MESH_MANAGER::GetPendingTaskCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last phase.
    if (s_pScreen->nCount.fetch_sub(1) == 1)
        EndDrawing(*s_pScreen);
}

int GetLoadingScreenCount()
{
    return s_pScreen ? s_pScreen->nCount.load() : 0;
}

int GetLoadingScreenProgress()
{
    return s_pScreen ? s_pScreen->nProgress.load() : 0;
}

// Unlike the count and the progress this is a plain int, so read it on the thread that draws.
int GetLoadingScreenFrames()
{
    return s_pScreen ? s_pScreen->nFrames : 0;
}
