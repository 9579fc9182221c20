/*
 * Shows a row of full-screen pictures, and sets the program's quit code when the dialog is
 * destroyed. OfferExitSlideShow opens the dialog only if pictures exist and the setting allows it;
 * the dialog then builds its own list again on creation. Key releases, pad buttons and the next
 * button all meet in NextSlide, which shows the following picture or destroys the dialog after the
 * last. ShowSlide replaces the picture item under a fixed id, and both it and the next button take
 * their place from GetSlideRect, so they stay aligned on any screen shape.
 */
#include "gamecore/Interface/Menu/SlideShowDialog.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TexItem.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Widgets/SimpleStatics.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/SettingsKey.h"

#include <cmath>

namespace {

constexpr int DMSG_KEY_UP = 0x101;
constexpr const char* TEXTURES_PREFIX = "Textures\\";
constexpr const char* SLIDE_EXTENSIONS[] = {"bmp", "tga", "jpg", "dds"};
constexpr int SLIDE_WIDTH = 1024;
constexpr int SLIDE_HEIGHT = 768;
constexpr uint32_t SLIDE_PICTURE_STYLE = 0x90010000;
constexpr uint32_t SLIDE_BUTTON_STYLE = 0x90000000;
// Opaque black, for what the slides leave of the screen.
constexpr uint32_t SLIDE_SHOW_BARS_COLOUR = 0xFF000000;

int RoundHalfAway(float f)
{
    return int(std::lround(f));
}

void DestroyChild(CSDialog& dialog, int nId)
{
    // An id that the dialog does not hold, or one that is not a dialog item, is passed over.
    if (auto* pChild = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)))
        pChild->DestroyWindow();
}

} // namespace

CMainMenuDialog* CreateSlideShowDialog()
{
    return new CSlideShowDialog;
}

void BuildSlideList(CSArray<CSStringA>& arrSlides)
{
    arrSlides.RemoveAll();
    // Gaps in the numbering are allowed: files 0, 2 and 7 give a list of three slides with indexes
    // 0 to 2.
    for (int i = 0; i < SLIDE_SHOW_MAX_SLIDES; ++i)
        for (const char* szExtension : SLIDE_EXTENSIONS) {
            CSStringA strName;
            strName.Format("%sInterface\\Bkg\\BkgSlideShow%d.%s", TEXTURES_PREFIX, i, szExtension);
            if (CFileManager::GetFileTime(strName) != 0) {
                // The file is looked up with the textures prefix but stored without it, as the
                // picture item is given names relative to that folder.
                arrSlides.Add(CSStringA(strName.GetText() + std::char_traits<char>::length(TEXTURES_PREFIX)));
                break;
            }
        }
}

CMainMenuDialog* OfferExitSlideShow()
{
    CSArray<CSStringA> arrSlides;
    BuildSlideList(arrSlides);
    // With no slides the function leaves before the setting is read.
    if (arrSlides.GetSize() == 0)
        return nullptr;
    if (OpenSettingsKey("Interface").ReadDwordOrDefault("ShowSlideShow", 1) == 0)
        return nullptr;
    return ShowMainMenuDialog(MAIN_MENU_SLIDE_SHOW, 0);
}

SInterfaceRect GetSlideRect(int nWidth, int nHeight, float fAspect)
{
    const float e = fAspect * float(SLIDE_WIDTH);
    // The height's quotient is truncated: a screen below 768 pixels never spans the full width, and a
    // wide one spans the full height with the slide cut equally on both sides.
    if (float(nHeight / SLIDE_HEIGHT) > float(nWidth) / e) {
        const int f = RoundHalfAway(float(nWidth) * float(SLIDE_HEIGHT) / e);
        return {0, (nHeight - f) / 2, nWidth, (nHeight - f) / 2 + f};
    }
    // At aspect 1, a 1920 x 1080 screen gives a width of 1024 * 1080 / 768 = 1440, so the slide
    // runs from 240 to 1680 with bars at both sides. On 1280 x 1024 the width is 1365 and the
    // slide runs from -42 to 1323, beyond both edges.
    const int f = RoundHalfAway(e * float(nHeight) * (1.0f / float(SLIDE_HEIGHT)));
    return {(nWidth - f) / 2, 0, (nWidth - f) / 2 + f, nHeight};
}

SInterfaceRect GetSlideNextButtonRect(const SInterfaceRect& slide, int nHeight)
{
    // Position and size are given for a height of 768 and scaled in whole numbers. For the 1920 x
    // 1080 slide starting at 240, the side is 90, the left edge 240 + 853 = 1093 and the top 937.
    const int nSide = nHeight * 64 / SLIDE_HEIGHT;
    const int nLeft = slide.left + nHeight * 607 / SLIDE_HEIGHT;
    const int nTop = slide.top + nHeight * 667 / SLIDE_HEIGHT;
    return {nLeft, nTop, nLeft + nSide, nTop + nSide};
}

int CSlideShowDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Moving on may close the show from inside this handler.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    switch (nMessage) {
    case DMSG_COMMAND:
        // "Next or close" ends after the last slide, as the next button does.
        if (nWParam == ID_SLIDE_NEXT_OR_CLOSE) {
            NextSlide();
            return 1;
        }
        if (nWParam == ID_SLIDE_NEXT)
            NextSlide();
        else if (nWParam == ID_SLIDE_PREVIOUS)
            PreviousSlide();
        break;
    case DMSG_CREATE:
        OnInitDialog();
        break;
    case DMSG_DESTROY:
        // Tied to the destruction of the dialog and not to the last slide, so each way of closing
        // it sets the quit code, including an empty slide list at creation.
        if (IMainMenuHost* pHost = GetMainMenuHost())
            pHost->SetQuitCode(QUIT_CODE);
        break;
    case DMSG_KEY_UP:
        // Escape advances like every other key; it does not skip the remaining slides.
        NextSlide();
        return 1;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CSlideShowDialog::OnXPadButtonDown(int)
{
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    NextSlide();
    return 1;
}

void CSlideShowDialog::OnInitDialog()
{
    // The template's own buttons go first, because the button created below takes over
    // ID_SLIDE_NEXT and a second item with that id would make the lookup ambiguous.
    for (int nId : {ID_SLIDE_PREVIOUS, ID_SLIDE_NEXT, ID_SLIDE_NEXT_OR_CLOSE})
        DestroyChild(*this, nId);
    BuildSlideList(m_arrSlides);
    if (m_arrSlides.GetSize() == 0) {
        DestroyWindow();
        return;
    }
    ShowSlide(0);
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect slide = GetSlideRect(screen.Width(), screen.Height(), GetInterfaceScaleX() / GetInterfaceScaleY());
    (new CSButton)->Create(CSStringW(), SLIDE_BUTTON_STYLE, 0, GetSlideNextButtonRect(slide, screen.Height()), this,
                           ID_SLIDE_NEXT, GetInterfaceTemplate(TEMPLATE_STATIC));
}

void CSlideShowDialog::Draw()
{
    DrawSolidColourQuad(GetInterfaceScreenRect(), SLIDE_SHOW_BARS_COLOUR);
    CMainMenuDialog::Draw();
}

void CSlideShowDialog::ShowSlide(int nIndex)
{
    // The index must lie within m_arrSlides; it is not checked here, and the callers keep it in
    // range.
    m_nCurrentSlide = nIndex;
    // The old picture is removed before the new one is created, as both use the same id.
    DestroyChild(*this, ID_DIALOG_BACKGROUND);
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect rect = GetSlideRect(screen.Width(), screen.Height(), GetInterfaceScaleX() / GetInterfaceScaleY());
    auto* pPicture = new CSTexItem;
    if (pPicture->Create(m_arrSlides[nIndex], float(SLIDE_WIDTH), float(SLIDE_HEIGHT), SLIDE_PICTURE_STYLE, rect, this,
                         ID_DIALOG_BACKGROUND))
        AddItemAtBack(pPicture);
}

void CSlideShowDialog::NextSlide()
{
    // With a single slide the first press already closes the show.
    if (m_arrSlides.GetSize() > 1 && m_nCurrentSlide < m_arrSlides.GetSize() - 1)
        ShowSlide(m_nCurrentSlide + 1);
    else
        DestroyWindow();
}

void CSlideShowDialog::PreviousSlide()
{
    // Going back wraps round, unlike going forward: with three slides, index 0 leads to index 2. A
    // single slide stays as it is.
    if (m_arrSlides.GetSize() > 1)
        ShowSlide(m_nCurrentSlide > 0 ? m_nCurrentSlide - 1 : m_arrSlides.GetSize() - 1);
}
