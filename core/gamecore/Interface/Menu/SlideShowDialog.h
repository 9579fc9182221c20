#pragma once
// The exit slide show: full-screen pictures "Textures\Interface\Bkg\BkgSlideShow<n>.<ext>" shown one
// after the other once the player confirmed the exit; every key release, pad button or click on the
// next button moves on, and closing the show ends the program. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

constexpr int SLIDE_SHOW_MAX_SLIDES = 50;
constexpr int ID_SLIDE_NEXT_OR_CLOSE = 1035;
constexpr int ID_SLIDE_NEXT = 1036;
constexpr int ID_SLIDE_PREVIOUS = 1037;
constexpr int DIALOG_TYPE_SLIDE_SHOW = 12;

class CSlideShowDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int OnXPadButtonDown(int nCode) override;
    int GetDialogType() override { return DIALOG_TYPE_SLIDE_SHOW; }
    // Blacks the whole screen first: the slides keep their shape, so a screen of another shape shows
    // black bars beside them.
    void Draw() override;

    int GetCurrentSlide() const { return m_nCurrentSlide; }
    const CSArray<CSStringA>& GetSlides() const { return m_arrSlides; }

private:
    void OnInitDialog();
    void ShowSlide(int nIndex);
    void NextSlide();
    void PreviousSlide();

    CSArray<CSStringA> m_arrSlides;
    int m_nCurrentSlide = 0;
};

CMainMenuDialog* CreateSlideShowDialog();
// The slide names found (relative to the textures folder), one per number 0..49, the first extension
// of "bmp", "tga", "jpg", "dds" that exists.
void BuildSlideList(CSArray<CSStringA>& arrSlides);
// Opens the slide show when slides exist and "Interface"\"ShowSlideShow" (1 when missing, and then
// written) allows it; the opened dialog, or null.
CMainMenuDialog* OfferExitSlideShow();
// Where a 1024 x 768 slide lies on a screen of that size with the interface's aspect factor, and the
// next button on it.
SInterfaceRect GetSlideRect(int nWidth, int nHeight, float fAspect);
SInterfaceRect GetSlideNextButtonRect(const SInterfaceRect& slide, int nHeight);
