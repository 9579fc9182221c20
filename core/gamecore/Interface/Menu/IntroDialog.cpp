/*
 * Plays numbered films and still pictures one after another, then leads on to the main menu.
 * BuildIntroList gathers the files, PlayItem opens one, and timer messages drive UpdatePlayback,
 * which waits for a film's end or fades a picture by the clock before moving on. Playing out,
 * Escape, the pad's back button and an empty list all go through DestroyWindow, so OnDestroy is
 * the common place that restores the cursor switch and opens the next dialog.
 */
#include "gamecore/Interface/Menu/IntroDialog.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceSound.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/clock/HostClock.h"
#include "platform/window/InputKeyCodes.h"

#include <cstdio>
#include <strings.h>

namespace {

constexpr int INTRO_KEY_UP = 0x101;
// Absolute placement, created hidden.
constexpr uint32_t INTRO_ITEM_STYLE = 0x80000000;
constexpr const char* INTRO_PICTURE_FOLDER = "Textures\\";
// Films the intro names by extensions whose format nothing defines: the video layer opens them by
// probing their content, so the demo's intro is an MPEG-4 AVI stored under the ".wd1" name.
constexpr const char* FILM_EXTENSIONS[] = {"wd1", "wmv"};
constexpr const char* PICTURE_EXTENSIONS[] = {"bmp", "tga", "jpg"};

// A file time of 0 stands for a missing file.
bool Exists(const CSStringA& strName)
{
    return CFileManager::GetFileTime(strName) != 0;
}

// Compares what follows the last dot, ignoring case. A name without a dot is no film and is played
// as a picture.
bool IsFilm(const CSStringA& strName)
{
    const char* pDot = std::strrchr(strName.GetText(), '.');
    if (!pDot)
        return false;
    for (const char* szExtension : FILM_EXTENSIONS)
        if (strcasecmp(pDot + 1, szExtension) == 0)
            return true;
    return false;
}

// The first intro item of number n, or an empty name.
CSStringA FindIntroItem(int nNumber)
{
    CSStringA strName;
    for (const char* szExtension : FILM_EXTENSIONS) {
        strName.Format("Video\\Intro%d.%s", nNumber, szExtension);
        if (Exists(strName))
            return strName;
    }
    // Pictures are loaded from the textures folder, so that is where they are looked for.
    for (const char* szExtension : PICTURE_EXTENSIONS) {
        // The check needs the folder but the picture loader does not:
        // Textures\Interface\Intro2.bmp is looked for and Interface\Intro2.bmp returned. A film of
        // the same number has already won by now.
        strName.Format("%sInterface\\Intro%d.%s", INTRO_PICTURE_FOLDER, nNumber, szExtension);
        if (Exists(strName))
            return CSStringA(strName.GetText() + std::char_traits<char>::length(INTRO_PICTURE_FOLDER));
    }
    return CSStringA();
}

// A custom data entry read as seconds into milliseconds; false when missing, empty or no number.
bool ReadSeconds(const char* szKey, bool& bPresent, int& nMilliseconds)
{
    CSStringA strText;
    // Presence and success are told apart: "abc" is present yet answers false and leaves the time
    // alone, while "1.5" gives 1500.
    bPresent = GetCustomDataString(szKey, strText) && !strText.IsEmpty();
    float fSeconds = 0.0f;
    if (!bPresent || std::sscanf(strText.GetText(), "%f", &fSeconds) != 1)
        return false;
    nMilliseconds = int(fSeconds * 1000.0f);
    return true;
}

// For picture 3 the fade-in comes from IntroTexture3FadeIn, else from IntroTextureFadeIn, else
// from the default.
int ReadTime(const char* szNumberedFormat, int nNumber, const char* szCommonKey, int nDefault)
{
    char szKey[64];
    std::snprintf(szKey, sizeof(szKey), szNumberedFormat, nNumber);
    bool bPresent = false;
    int nValue = nDefault;
    // A numbered entry that does not read falls back to the default, not to the common entry.
    if (ReadSeconds(szKey, bPresent, nValue) || bPresent)
        return bPresent ? nValue : nDefault;
    bool bCommon = false;
    return ReadSeconds(szCommonKey, bCommon, nValue) ? nValue : nDefault;
}

} // namespace

CMainMenuDialog* CreateIntroDialog()
{
    return new CIntroDialog;
}

// The two arrays run in parallel and numbers without a file are skipped. With only Intro0 and
// Intro2 present the numbers are 0 and 2, so the second item still reads the times of picture 2.
void BuildIntroList(CSArray<CSStringA>& arrNames, CSArray<int>& arrNumbers)
{
    arrNames.RemoveAll();
    arrNumbers.RemoveAll();
    for (int i = 0; i < INTRO_MAX_ITEMS; ++i) {
        const CSStringA strName = FindIntroItem(i);
        if (strName.IsEmpty())
            continue;
        arrNames.Add(strName);
        arrNumbers.Add(i);
    }
}

CMainMenuDialog* ShowIntroIfWanted()
{
    if (OpenSettingsKey("Interface").ReadDwordOrDefault("ShowIntro", 1) == 0)
        return nullptr;
    if (GetGraphicsSettings().m_bSkipIntroVideos)
        return nullptr;
    CSArray<CSStringA> arrNames;
    CSArray<int> arrNumbers;
    // Built only to learn whether there is anything to play; the dialog builds its own list when
    // it is created.
    BuildIntroList(arrNames, arrNumbers);
    return arrNames.GetSize() > 0 ? ShowMainMenuDialog(MAIN_MENU_INTRO, 0) : nullptr;
}

SIntroPictureTimes ReadIntroPictureTimes(int nNumber)
{
    const SIntroPictureTimes defaults;
    SIntroPictureTimes times;
    times.nFadeIn = ReadTime("IntroTexture%dFadeIn", nNumber, "IntroTextureFadeIn", defaults.nFadeIn);
    times.nShow = ReadTime("IntroTexture%dTime", nNumber, "IntroTextureTime", defaults.nShow);
    times.nFadeOut = ReadTime("IntroTexture%dFadeOut", nNumber, "IntroTextureFadeOut", defaults.nFadeOut);
    return times;
}

// With times of 1000, 2000 and 1000, t = 500 gives 127, 2999 gives 255, 3500 gives 127 and 4000
// gives -1, the sign that the picture is over. From t = 0 on, a phase of length 0 is passed over
// before its division is reached.
int IntroPictureAlpha(const SIntroPictureTimes& times, int t)
{
    const int F = times.nFadeIn, T = times.nShow, O = times.nFadeOut;
    if (t < F)
        return t * 255 / F;
    if (t < F + T)
        return 255;
    if (t >= F + T + O)
        return -1;
    return (F + T + O - t) * 255 / O;
}

// Fills the screen's width, keeps the proportions and centres vertically. A 640 by 480 film on
// 1920 by 1080 becomes 1440 high with its top at -180, so it is cut above and below. The 64-bit
// product avoids overflow, and a width below 1 keeps the item's height instead of dividing by it.
SInterfaceRect IntroItemRect(int nItemWidth, int nItemHeight, int nScreenWidth, int nScreenHeight)
{
    const int d = nItemWidth < 1 ? nItemHeight : int(int64_t(nItemHeight) * nScreenWidth / nItemWidth);
    const int t = (nScreenHeight - d) / 2;
    return {0, t, nScreenWidth, t + d};
}

int CIntroDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Skipping and the end of playback close the dialog from inside this handler.
    const DialogRef pKeep = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnInitDialog();
        break;
    case DMSG_DESTROY:
        OnDestroy();
        break;
    case DMSG_VIDEO_ENDED:
        // Only noted here; the next timer message moves on to the next item.
        m_bVideoFinished = 1;
        break;
    case INTRO_KEY_UP:
        if ((nLParam & 0xFF) == VKEY_ESCAPE)
            DestroyWindow();
        break;
    case DMSG_TIMER:
        // An answer of 0 means the dialog has been destroyed, so the message goes no further.
        if (!UpdatePlayback())
            return 0;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CIntroDialog::OnXPadButtonDown(int nCode)
{
    if (nCode != PAD_BACK)
        return CMainMenuDialog::OnXPadButtonDown(nCode);
    const DialogRef pKeep = HoldDialog(this);
    DestroyWindow();
    return 1;
}

void CIntroDialog::OnInitDialog()
{
    // Cleared for as long as the intro runs; OnDestroy sets it again.
    InterfaceSwitches().m_bIntroCursor = 0;
    // A video's music that still plays would sound over the intro.
    StopInterfaceVideoTrack();
    BuildIntroList(m_arrNames, m_arrNumbers);
    if (m_arrNames.GetSize() == 0)
        DestroyWindow();
    else
        PlayItem(0);
}

void CIntroDialog::OnDestroy()
{
    CloseItems();
    InterfaceSwitches().m_bIntroCursor = 1;
    IMainMenuHost* pHost = GetMainMenuHost();
    if (pHost && !pHost->IsSaveNamedOnCommandLine())
        pHost->PlayMainMenuCutscene();
    ShowMainMenuDialog(IsInterfacePadInUse() ? MAIN_MENU_SELECT_CONTROLLER : MAIN_MENU_SELECT_PLAYER, 0);
}

// Both references end up null, which matters because UpdatePlayback tells film from picture by the
// one that is set.
void CIntroDialog::CloseItems()
{
    if (m_pVideo)
        m_pVideo->DestroyWindow();
    if (m_pPicture)
        m_pPicture->DestroyWindow();
    m_pVideo.Release();
    m_pPicture.Release();
}

void CIntroDialog::PlayItem(int nIndex)
{
    m_nCurrent = nIndex;
    CloseItems();
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const int W = screen.Width(), H = screen.Height();
    const SInterfaceRect full = {0, 0, W, H};
    const CSStringA& strName = m_arrNames[nIndex];
    if (IsFilm(strName)) {
        auto* pVideo = new CSVideoItem;
        pVideo->Create("", "", INTRO_ITEM_STYLE, full, this, ID_INTRO_VIDEO);
        m_pVideo.Share(pVideo);
        // A film that cannot open still reports its end when drawn, so the intro moves on.
        pVideo->OpenVideo(strName, nullptr);
        // The film's size is asked for only after OpenVideo, so the item starts with the full
        // screen and is fitted here.
        pVideo->SetRect(IntroItemRect(pVideo->GetFilmWidth(), pVideo->GetFilmHeight(), W, H), 1);
        pVideo->ShowWindow(1);
        pVideo->ReloadTexture();
        pVideo->StartSound(1);
    } else {
        auto* pPicture = new CSTexItem;
        pPicture->Create(strName, -1.0f, -1.0f, INTRO_ITEM_STYLE, full, this, ID_INTRO_PICTURE);
        m_pPicture.Share(pPicture);
        if (const c_D3DTEXTURE* pTexture = pPicture->GetTexture())
            pPicture->SetRect(IntroItemRect(pTexture->m_nSrcWidth, pTexture->m_nSrcHeight, W, H), 1);
        pPicture->ShowWindow(1);
        pPicture->ReloadTexture();
        // Looked up by the number in the file name, not by the place in the list.
        m_times = ReadIntroPictureTimes(m_arrNumbers[nIndex]);
        // Starts transparent, so the picture does not flash at full strength before the first
        // timer message.
        pPicture->SetAlpha(0);
    }
    // 0 means not started: UpdatePlayback takes the time at its first tick, so loading the picture
    // does not eat into the fade.
    m_dwStartTick = 0;
}

// Answers 0 at the end of the list and leaves the current item open; the caller then closes the
// dialog.
int CIntroDialog::PlayNextItem()
{
    if (m_nCurrent >= m_arrNames.GetSize() - 1)
        return 0;
    PlayItem(m_nCurrent + 1);
    return 1;
}

int CIntroDialog::UpdatePlayback()
{
    if (m_pVideo) {
        if (!m_bVideoFinished)
            return 1;
        // Cleared before the next item opens, or a film that follows would count as ended at once.
        m_bVideoFinished = 0;
        if (PlayNextItem())
            return 1;
    } else if (m_pPicture) {
        const uint32_t dwNow = GetHostClock().ReadTickCount();
        if (m_dwStartTick == 0)
            m_dwStartTick = dwNow;
        // The unsigned difference stays right when the tick counter wraps around during a picture.
        const int nAlpha = IntroPictureAlpha(m_times, int32_t(dwNow - m_dwStartTick));
        if (nAlpha >= 0) {
            m_pPicture->SetAlpha(nAlpha);
            return 1;
        }
        if (PlayNextItem())
            return 1;
    }
    // Reached when the list has run out or no item is open. The 0 tells WindowProc to stop
    // handling the message.
    DestroyWindow();
    return 0;
}
