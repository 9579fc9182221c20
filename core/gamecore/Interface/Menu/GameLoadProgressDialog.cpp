/*
 * Shows load progress in one of two ways, settled in the constructor: a dialog whose frames are
 * drawn through the host, or the device layer's loading screen, which gets only the percent. In
 * dialog mode SetCaption and Redraw both finish in PresentFrames, which draws and counts the
 * updates. The destructor ends the loading screen's phase or allows the cursor again, whichever
 * fits the mode. The host is fetched anew for each job and may be null, so calls to it are
 * guarded.
 */
#include "gamecore/Interface/Menu/GameLoadProgressDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/DialogBackgrounds.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Menu/LoadProgressText.h"

#include <algorithm>

namespace {

// Not owned: replacing the host does not delete the old one, and SetLoadProgressHost returns it so
// that a caller can put it back.
ILoadProgressHost* s_pLoadProgressHost = nullptr;
// Game frames drawn when the dialog opens, so the screen shows it with its background.
constexpr int OPENING_FRAMES = 3;

} // namespace

ILoadProgressHost* GetLoadProgressHost()
{
    return s_pLoadProgressHost;
}

ILoadProgressHost* SetLoadProgressHost(ILoadProgressHost* pHost)
{
    ILoadProgressHost* pPrevious = s_pLoadProgressHost;
    s_pLoadProgressHost = pHost;
    return pPrevious;
}

// The cast drops the fraction before the clamp: 0.999 gives 99, 1.2 gives 100 and -0.5 gives 0.
int CGameLoadProgressDialog::PercentOf(float fFraction)
{
    return std::clamp(int(fFraction * 100.0f), 0, 100);
}

// The background is dropped in the base initialiser, before OpenLayout asks for it. The dialog
// object is made in both modes, so m_pDialog can be used without a check. If both layout flags are
// set, the level layout wins.
CGameLoadProgressDialog::CGameLoadProgressDialog(int bLevelLayout, int bCornerLayout, const char* szBackground)
    : CGameLoadProgress(GetLoadProgressHost() && GetLoadProgressHost()->HasCurrentLevel() ? "" : szBackground),
      m_pDialog(new CProgressDialog)
{
    ILoadProgressHost* pHost = GetLoadProgressHost();
    const int nTemplate = bLevelLayout ? LOAD_PROGRESS_LEVEL_TEMPLATE : bCornerLayout ? LOAD_PROGRESS_CORNER_TEMPLATE : 0;
    // A layout the templates do not hold falls back to the loading screen rather than showing nothing.
    if (nTemplate && FindDialogTemplate(nTemplate)) {
        OpenLayout(nTemplate, bLevelLayout, bCornerLayout);
        return;
    }
    m_bLoadingScreen = 1;
    if (pHost && pHost->IsGameRunning())
        pHost->ClearScreenTexts();
    if (pHost)
        pHost->EnterLoadingScreen();
}

void CGameLoadProgressDialog::OpenLayout(int nTemplate, int bLevelLayout, int bCornerLayout)
{
    ILoadProgressHost* pHost = GetLoadProgressHost();
    CProgressDialog& dialog = *m_pDialog;
    CreateDialogFromResource(dialog, nTemplate, nullptr, 0, GetBackground().IsEmpty() ? nullptr : GetBackground().GetText());
    dialog.OpenDialog(nullptr, 1, 0, 0);
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const SInterfaceRect rect = dialog.GetRect();
    if (bLevelLayout) {
        // Only the bar and its companion are moved, not the dialog. With a 1024 by 768 screen and
        // a dialog 600 wide at left 0 and bottom 500, they shift by 212 and 268.
        const int dx = (screen.Width() - rect.Width()) / 2 - rect.left;
        const int dy = screen.bottom - rect.bottom;
        for (int nId : {ID_LOAD_PROGRESS_BAR, ID_LOAD_PROGRESS_COMPANION})
            if (CSDialogItem* pItem = Item(nId))
                pItem->Move(dx, dy);
    } else if (bCornerLayout) {
        if (CSDialogItem* pItem = Item(ID_LOAD_PROGRESS_EFFECT))
            pItem->Move(screen.right - rect.right, screen.bottom - rect.bottom);
    }
    if (auto* pBar = dynamic_cast<CSProgressCtrl*>(Item(ID_LOAD_PROGRESS_BAR)))
        pBar->SetPos(pBar->GetPos());
    // These stay hidden while the opening frames are drawn and are shown again after them.
    const int arrShownLater[] = {ID_LOAD_PROGRESS_BAR, ID_LOAD_PROGRESS_COMPANION, ID_LOAD_PROGRESS_TEXT};
    for (int nId : arrShownLater)
        if (CSDialogItem* pItem = Item(nId))
            pItem->ShowWindow(0);
    ShowBackgroundItems(dialog, 0, 1);
    if (pHost && pHost->IsGameRunning() && !bCornerLayout)
        pHost->ClearScreenTexts();
    if (pHost) {
        // The destructor allows the cursor again, so the two must stay paired.
        pHost->SetCursorAllowed(false);
        for (int i = 0; i < OPENING_FRAMES; ++i)
            pHost->RenderGameFrame();
    }
    m_nFramesPerUpdate = LOAD_PROGRESS_FRAMES_PER_UPDATE;
    for (int nId : arrShownLater)
        if (CSDialogItem* pItem = Item(nId))
            pItem->ShowWindow(5);
    ShowBackgroundItems(dialog, 1, 0);
    // Counting starts after the opening frames, which therefore do not bring the removal of the
    // background items nearer.
    m_nUpdateCount = 0;
}

CGameLoadProgressDialog::~CGameLoadProgressDialog()
{
    ILoadProgressHost* pHost = GetLoadProgressHost();
    m_pDialog->DestroyWindow();
    if (m_bLoadingScreen) {
        if (pHost)
            pHost->LeaveLoadingScreen();
    } else if (pHost) {
        pHost->SetCursorAllowed(true);
    }
}

CSDialogItem* CGameLoadProgressDialog::Item(int nId)
{
    return dynamic_cast<CSDialogItem*>(m_pDialog->GetDlgItem(nId));
}

void CGameLoadProgressDialog::SetCaption(const CSStringW& strCaption)
{
    // The base class gets the whole caption; only the text control gets the shortened one.
    CGameLoadProgress::SetCaption(strCaption);
    auto* pText = m_bLoadingScreen ? nullptr : dynamic_cast<CSTextItem*>(Item(ID_LOAD_PROGRESS_TEXT));
    if (!pText)
        return;
    CInterfaceFont* pFont = GetItemFont(pText->GetTemplate(), 0);
    // Without a font each text measures 0 wide.
    const auto measure = [pFont](std::u16string_view text) {
        return pFont ? MeasureText(0, text, 0, pFont).nWidth : 0;
    };
    CSStringW strEllipsis;
    TranslateHook(strEllipsis, "translateLoadingTooLongNameDots");
    const std::u16string_view text(strCaption.GetText(), size_t(strCaption.GetLength()));
    const std::u16string strShown = FitTextWithEllipsis(
        text, std::u16string_view(strEllipsis.GetText(), size_t(strEllipsis.GetLength())), pText->GetRect().Width(), measure);
    pText->SetControlText(CSStringW(strShown.c_str()));
    PresentFrames();
}

void CGameLoadProgressDialog::Redraw()
{
    CGameLoadProgress::Redraw();
    const int nPercent = PercentOf(GetFraction());
    if (m_bLoadingScreen) {
        if (ILoadProgressHost* pHost = GetLoadProgressHost())
            pHost->SetLoadingProgress(nPercent);
        return;
    }
    if (auto* pBar = dynamic_cast<CSProgressCtrl*>(Item(ID_LOAD_PROGRESS_BAR))) {
        pBar->SetPos(nPercent);
    } else if (CSDialogItem* pEffect = Item(ID_LOAD_PROGRESS_EFFECT); pEffect && !m_bEffectPlayed) {
        m_bEffectPlayed = 1;
        pEffect->PlayEffect(1);
    }
    PresentFrames();
}

// Runs in dialog mode only. The frame count also serves as the number of the update that removes
// the background: with 2, the second call, be it from a caption or a redraw, draws its frames and
// then destroys the items. The test is for equality, so this happens once, and the count goes on
// even without a host.
void CGameLoadProgressDialog::PresentFrames()
{
    if (ILoadProgressHost* pHost = GetLoadProgressHost())
        for (int i = 0; i < m_nFramesPerUpdate; ++i)
            pHost->RenderDialogFrame(*m_pDialog);
    // The background pictures are needed only until the dialog has been seen twice.
    if (++m_nUpdateCount == m_nFramesPerUpdate) {
        if (CSDialogItem* pLate = Item(ID_LOAD_PROGRESS_LATE_BACKGROUND))
            pLate->DestroyWindow();
        DestroyBackgroundItems(*m_pDialog);
    }
}
