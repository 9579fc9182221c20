#include "gamecore/Interface/Game/VideoCutsceneDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Menu/PadPages.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScreens.h"
#include "gamecore/Interface/Widgets/SimpleStatics.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstdint>

namespace {

// Shown, without a frame, placed at its screen rectangle as it stands.
constexpr uint32_t VIDEO_DIALOG_STYLE = WS_VISIBLE | WS_DLGFRAME | DS_ABSALIGN;
constexpr uint32_t BLACK_LAYER_STYLE = 0x45000000;
constexpr int BLACK_LAYER_ID = 0;
constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
// Absolute placement, created hidden: it is shown once the film is open and placed.
constexpr uint32_t VIDEO_ITEM_STYLE = WS_POPUP;

// The film's end lifts only the pause the film took.
int PauseForFilm()
{
    IGameInterface* pGame = GetGameInterface();
    if (!pGame || !MayPauseForScreen())
        return 0;
    pGame->SetPauseMode(1);
    return 1;
}

// A network game's pause is every peer's and is left alone; so is a pause someone else lifted already.
void ResumeGame()
{
    IGameInterface* pGame = GetGameInterface();
    if (pGame && !IsNetworkSession() && GetSession().m_nPauseMode)
        pGame->SetPauseMode(0);
}

} // namespace

SInterfaceRect FitVideoRect(int nVideoWidth, int nVideoHeight, const SInterfaceRect& area)
{
    const int w = area.Width(), h = area.Height();
    int nWidth = w, nHeight = h;
    if (nVideoWidth <= 0 || nVideoHeight <= 0)
        nHeight = std::max(nVideoHeight, 0);
    // W / H > w / h without division.
    else if (int64_t(nVideoWidth) * h > int64_t(w) * nVideoHeight)
        nHeight = int(int64_t(w) * nVideoHeight / nVideoWidth);
    else
        nWidth = int(int64_t(h) * nVideoWidth / nVideoHeight);
    const int x = area.left + (w - nWidth) / 2, y = area.top + (h - nHeight) / 2;
    return {x, y, x + nWidth, y + nHeight};
}

CVideoCutsceneDialog::CVideoCutsceneDialog(const char* szVideoName, int bPauseGame)
    : m_bPauseGame(bPauseGame), m_strVideoName(szVideoName ? szVideoName : "")
{
}

int CVideoCutsceneDialog::GetDialogType()
{
    return DIALOG_TYPE_VIDEO_CUTSCENE;
}

int CVideoCutsceneDialog::ShowsCursor()
{
    return ShowsCursorUnlessPad();
}

int CVideoCutsceneDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // The timer message and Escape close the dialog from inside this handler.
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case DMSG_DESTROY:
        OnDestroy();
        break;
    case DMSG_TIMER:
        if (!OnTick())
            return 1;
        break;
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CVideoCutsceneDialog::OnCreate()
{
    m_bPausedByVideo = m_bPauseGame ? PauseForFilm() : 0;
    const SInterfaceRect& area = GetRect();
    auto* pBlack = new CSolidColorStatic;
    if (pBlack->Create(BLACK_LAYER_STYLE, CSStringW(), {0, 0, area.Width(), area.Height()}, this, BLACK_LAYER_ID,
                       GetInterfaceTemplate(TEMPLATE_STATIC)))
        pBlack->m_nColour = OPAQUE_BLACK;
    else
        delete pBlack;

    auto* pVideo = new CSVideoItem;
    if (!pVideo->Create("", "", VIDEO_ITEM_STYLE, area, this, ID_VIDEO_CUTSCENE_ITEM)) {
        delete pVideo;
    } else {
        m_pVideoItem.Share(pVideo);
        // A film that cannot be opened leaves an item without frames, which reports its end.
        pVideo->OpenVideo(m_strVideoName, nullptr);
        pVideo->SetRect(FitVideoRect(pVideo->GetFilmWidth(), pVideo->GetFilmHeight(), area), 1);
        pVideo->ShowWindow(1);
        pVideo->ReloadTexture();
        pVideo->StartSound(1);
    }
    // The film covers the whole screen: the world is not drawn behind it.
    InterfaceSwitches().m_bWorldHidden = 1;
}

bool CVideoCutsceneDialog::OnTick()
{
    if (!m_pVideoItem || m_pVideoItem->IsFinished()) {
        Close();
        return false;
    }
    UpdateSubtitle();
    return true;
}

void CVideoCutsceneDialog::UpdateSubtitle()
{
    const CSStringA strKey = m_pVideoItem->GetPositionText();
    if (strKey == m_strLastSubtitle)
        return;
    m_strLastSubtitle = strKey;
    // The subtitle stands on the picture's bottom edge, not on the black bar below it.
    const int nBottom = m_pVideoItem->GetRect().bottom;
    if (!strKey.IsEmpty()) {
        CSStringW strText;
        TranslateHook(strText, strKey.GetText());
        GetInterfaceScreens().ShowConversationSubtitle(strText, !m_bSubtitleShown, nBottom);
        m_bSubtitleShown = 1;
    } else if (m_bSubtitleShown) {
        GetInterfaceScreens().ShowConversationSubtitle(CSStringW(), 0, nBottom);
    }
}

void CVideoCutsceneDialog::OnDestroy()
{
    InterfaceSwitches().m_bWorldHidden = 0;
    if (m_bSubtitleShown)
        GetInterfaceScreens().HideConversationSubtitle();
    m_bSubtitleShown = 0;
    if (m_bPausedByVideo)
        ResumeGame();
    m_bPausedByVideo = 0;
    m_pVideoItem.Release();
    OnVideoCutsceneEnded();
}

CVideoCutsceneDialog* OpenVideoCutsceneDialog(const char* szVideoName, int bPauseGame)
{
    CRef<CVideoCutsceneDialog> pDialog(new CVideoCutsceneDialog(szVideoName, bPauseGame));
    if (!pDialog->Create(GetInterfaceScreenRect(), VIDEO_DIALOG_STYLE, nullptr) ||
        !pDialog->OpenDialog(nullptr, 1, 0, 1))
        return nullptr;
    return pDialog.Get();
}

int CVideoCutsceneDialog::TakesPadInput()
{
    return IsInterfacePadInUse() ? 0 : 1;
}
