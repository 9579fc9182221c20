#pragma once
// The intro at start-up: up to ten numbered items, each a film or a still picture that fades in, stays
// and fades out, shown one after the other across the full screen width. Escape or pad B skips the whole
// intro; when it closes it goes on into the menu as entering the menu would have done. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/Interface/Menu/PadPages.h"

#include "gamecore/Interface/Widgets/VideoItem.h"

constexpr int MAIN_MENU_INTRO = 15577;
constexpr int DIALOG_TYPE_INTRO = 11;
constexpr int ID_INTRO_PICTURE = 2627;
constexpr int ID_INTRO_VIDEO = 2628;
constexpr int INTRO_MAX_ITEMS = 10;

// The three times of a picture, in milliseconds.
struct SIntroPictureTimes {
    int nFadeIn = 1000;
    int nShow = 3000;
    int nFadeOut = 1000;
};

class CIntroDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnXPadButtonDown(int nCode) override;
    int GetDialogType() override { return DIALOG_TYPE_INTRO; }
    int ShowsCursor() override { return ShowsCursorUnlessPad(); }

    const CSArray<CSStringA>& GetNames() const { return m_arrNames; }
    int GetCurrent() const { return m_nCurrent; }
    CSVideoItem* GetVideo() const { return m_pVideo.Get(); }
    CSTexItem* GetPicture() const { return m_pPicture.Get(); }
    const SIntroPictureTimes& GetTimes() const { return m_times; }

private:
    void OnInitDialog();
    void OnDestroy();
    // Shows item nIndex in place of the current one.
    void PlayItem(int nIndex);
    // 1 when the next item started, 0 after the last.
    int PlayNextItem();
    // One frame of playback; 0 when it closed the dialog.
    int UpdatePlayback();
    void CloseItems();

    CSArray<CSStringA> m_arrNames;
    CSArray<int> m_arrNumbers;
    int m_nCurrent = 0;
    SIntroPictureTimes m_times;
    CRef<CSVideoItem> m_pVideo;
    CRef<CSTexItem> m_pPicture;
    // System milliseconds at the current picture's first timer message; 0 until then.
    uint32_t m_dwStartTick = 0;
    int m_bVideoFinished = 0;
};

CMainMenuDialog* CreateIntroDialog();
// The intro items found, one per number 0..9: the film "Video\Intro<n>.wd1", else ".wmv", else the
// picture "Interface\Intro<n>" below the textures folder with the first of "bmp", "tga", "jpg"; names
// relative to the textures folder for pictures. Numbers without an item are skipped.
void BuildIntroList(CSArray<CSStringA>& arrNames, CSArray<int>& arrNumbers);
// Opens the intro when "Interface"\"ShowIntro" (1 when missing, and then written) allows it, the program
// is not in safe mode and an item exists; the opened dialog, or null.
CMainMenuDialog* ShowIntroIfWanted();
// A picture's times from the interface set's custom data: the numbered key, else the common one, else
// the default; a numbered key whose text is no number gives the default.
SIntroPictureTimes ReadIntroPictureTimes(int nNumber);
// The opacity of a picture t milliseconds after it was first shown; -1 once it is over.
int IntroPictureAlpha(const SIntroPictureTimes& times, int t);
// Where an item of that size lies across the full width of a W x H screen, centred vertically (a width
// below 1 keeps the item's height).
SInterfaceRect IntroItemRect(int nItemWidth, int nItemHeight, int nScreenWidth, int nScreenHeight);
