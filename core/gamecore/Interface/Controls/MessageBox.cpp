/*
 * Turns a text and a flag word into an open dialog, and later turns a command, Escape or a pad
 * press into one answer. Building has a fixed order: the button set picks the captions, captions
 * and text are measured, the measures give the box size, and the children are placed in the client
 * area once the box exists. Whether a pad is in use is asked once per build and decides between
 * push buttons and plain captions. All answers meet in the window procedure, which resumes a
 * paused game, stores the id and destroys the box.
 */
#include "gamecore/Interface/Controls/MessageBox.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/DialogBackgrounds.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"

#include <algorithm>
#include <vector>

namespace {

// Borrowed: nothing here deletes it, so whoever installs a host must take it out again before the
// host dies.
IMessageBoxHost* s_pHost = nullptr;

constexpr uint32_t BOX_STYLE = WS_VISIBLE | WS_DLGFRAME | DS_CENTER | DS_ABSALIGN;
constexpr uint32_t TEXT_STYLE = WS_POPUP | WS_VISIBLE | WS_BORDER | SS_CENTER;
constexpr uint32_t PAD_CAPTION_STYLE = WS_POPUP | WS_VISIBLE | WS_BORDER;
constexpr uint32_t BUTTON_STYLE = WS_POPUP | WS_VISIBLE;
constexpr uint32_t FORMAT_TAGS = 0x40;

// nId goes to the push button only. A pad caption is created with id -1 and merely tells what
// OnXPadButtonDown will answer, so the pad keys and that switch must change together.
struct SBoxButton {
    const char* szKey;
    int nId;
    const char* szPadKey;
};

// The buttons of a set, left to right; empty for the sets without buttons.
std::vector<SBoxButton> ButtonsOfSet(int nSet)
{
    const SBoxButton ok = {"translateDialogButtonOK", IDOK, "translateDialogButtonXPadOK"};
    const SBoxButton cancel = {"translateDialogButtonCancel", IDCANCEL, "translateDialogButtonXPadCancel"};
    const SBoxButton yes = {"translateDialogButtonYes", IDYES, "translateDialogButtonXPadYes"};
    switch (nSet) {
    case MB_SET_OK:
        return {ok};
    case MB_SET_OK_CANCEL:
        return {ok, cancel};
    case MB_SET_YES_NO_CANCEL:
        // No has its own pad caption in this set because B answers Cancel here and X answers No;
        // in the yes/no set B answers No.
        return {yes, {"translateDialogButtonNo", IDNO, "translateDialogButtonXPadNoX"}, cancel};
    case MB_SET_YES_NO:
        return {yes, {"translateDialogButtonNo", IDNO, "translateDialogButtonXPadNo"}};
    case MB_SET_CANCEL:
        return {cancel};
    default:
        return {};
    }
}

CSStringW Translate(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

STextSize Measure(const CSStringW& strText, uint32_t nFormat, const CItemTemplate* pTemplate)
{
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    if (!pFont)
        return {};
    return MeasureText(0, std::u16string_view(strText.GetText(), size_t(strText.GetLength())), nFormat, pFont);
}

// A second box over a dialog that has a backdrop must not darken the screen twice.
bool ScreenHasBackdrop()
{
    // A backdrop fills the screen, so the item hit near the top left corner leads to the dialog
    // that owns it.
    CInterfaceItem* pItem = FindInterfaceItemAtPoint(1, 1, 0);
    CInterfaceItem* pRoot = pItem ? GetRootInterfaceItem(pItem) : nullptr;
    auto* pDialog = pRoot && pRoot->IsDialog() ? dynamic_cast<CSDialog*>(pRoot) : nullptr;
    return pDialog && pDialog->GetDlgItem(ID_MESSAGE_BOX_BACKDROP);
}

// The height of the box's buttons, from which its spacing is measured too: the template's fixed height,
// else one line of its font within its margins (a box built from a template without a fixed height had
// no room for its buttons and showed none).
int ButtonHeight(const CItemTemplate* pButton)
{
    if (const int nFixed = TemplateFixedHeight(pButton); nFixed > 0)
        return nFixed;
    const CInterfaceFont* pFont = GetItemFont(pButton, 0);
    return pFont ? pFont->GetHeight() + TemplateMarginHeights(pButton) : 0;
}

// The caption sizes are filled in pad mode only, and the button width is used only for push
// buttons.
struct SBoxLayout {
    std::vector<CSStringW> arrCaptions;
    std::vector<STextSize> arrCaptionSizes;
    int nButtonWidth = 0;
    int nWidth = 0;
    int nHeight = 0;
};

} // namespace

MessageBoxAnswer NewMessageBoxAnswer()
{
    return MessageBoxAnswer(new CMessageBoxAnswer);
}

IMessageBoxHost* SetMessageBoxHost(IMessageBoxHost* pHost)
{
    IMessageBoxHost* pPrevious = s_pHost;
    s_pHost = pHost;
    return pPrevious;
}

int CMessageBoxDialog::Answer(int nId)
{
    return WindowProc(DMSG_COMMAND, nId, 0);
}

int CMessageBoxDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_COMMAND) {
        // DestroyWindow can drop the last reference to the box; this hold keeps the object alive
        // until the return.
        const DialogRef pHeld = HoldDialog(this);
        if (m_bPauseTaken && s_pHost)
            s_pHost->ResumeGame();
        // Cleared so that a second command cannot resume the game again for a pause already given
        // back.
        m_bPauseTaken = 0;
        if (m_pAnswer)
            m_pAnswer->Set(nWParam);
        return DestroyWindow();
    }
    if (nMessage == IMSG_KEYUP && (nLParam & 0xFF) == VKEY_ESCAPE) {
        // Cancel is looked up before No, so Escape means Cancel in a yes/no/cancel box and No in a
        // yes/no box. With only OK, or with pad captions, which carry no answer id, neither is
        // found and the base class gets the key.
        if (GetDlgItem(IDCANCEL))
            return Answer(IDCANCEL);
        if (GetDlgItem(IDNO))
            return Answer(IDNO);
    }
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CMessageBoxDialog::OnXPadButtonDown(int nCode)
{
    // The set is copied first and no member is read after Answer, which may have destroyed the
    // box. A, B and X return 1 even where the set gives them no meaning, so they go no further.
    const int nSet = m_nButtonSet;
    switch (nCode) {
    case PAD_ANSWER_A:
        if (nSet == MB_SET_OK || nSet == MB_SET_OK_CANCEL)
            Answer(IDOK);
        else if (nSet == MB_SET_YES_NO_CANCEL || nSet == MB_SET_YES_NO)
            Answer(IDYES);
        return 1;
    case PAD_ANSWER_B:
        if (nSet == MB_SET_OK_CANCEL || nSet == MB_SET_YES_NO_CANCEL || nSet == MB_SET_CANCEL)
            Answer(IDCANCEL);
        else if (nSet == MB_SET_YES_NO)
            Answer(IDNO);
        return 1;
    case PAD_ANSWER_X:
        if (nSet == MB_SET_YES_NO_CANCEL)
            Answer(IDNO);
        return 1;
    default:
        return 0;
    }
}

int CMessageBoxDialog::ShowsCursor()
{
    // Asked anew at each call, unlike the layout, which keeps the form chosen when the box was
    // built.
    return IsInterfacePadInUse() ? 0 : 1;
}

void CMessageBoxDialog::SelectInitialItem(int, int, int)
{
    if (s_pHost)
        s_pHost->SetMousePosition(GetRect().right, GetRect().top);
}

CMessageBoxDialog* BuildMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer,
                                   CMessageBoxDialog* pBox)
{
    const int nSet = nFlags & MB_BUTTON_SET_MASK;
    const bool bPad = IsInterfacePadInUse() != 0;
    CItemTemplate* pStatic = GetInterfaceTemplate(TEMPLATE_STATIC);
    CItemTemplate* pButton = GetInterfaceTemplate(TEMPLATE_PUSH_BUTTON);
    CItemTemplate* pDialogTemplate = GetInterfaceTemplate(0);
    const int BW = TemplateFixedWidth(pButton), H = ButtonHeight(pButton);
    const int DW = TemplateFixedWidth(pDialogTemplate), DH = TemplateFixedHeight(pDialogTemplate);
    const std::vector<SBoxButton> arrButtons = ButtonsOfSet(nSet);
    const int n = int(arrButtons.size());

    SBoxLayout layout;
    int nWidest = 0, nCaptionsWidth = 0, nCaptionHeight = 0;
    for (const SBoxButton& button : arrButtons) {
        layout.arrCaptions.push_back(Translate(bPad ? button.szPadKey : button.szKey));
        if (bPad) {
            const STextSize size = Measure(layout.arrCaptions.back(), FORMAT_TAGS, pStatic);
            layout.arrCaptionSizes.push_back(size);
            nCaptionsWidth += size.nWidth;
            nCaptionHeight = std::max(nCaptionHeight, size.nHeight);
        } else {
            const int nWidth = BW > 0 ? BW : Measure(layout.arrCaptions.back(), 0, pButton).nWidth + TemplateMarginWidths(pButton);
            nWidest = std::max(nWidest, nWidth);
        }
    }
    // With no positive fixed width all buttons take the width of the widest caption with its
    // margins, and a negative BW adds its size: widest 60 and BW -10 give 70.
    layout.nButtonWidth = BW > 0 ? nWidest : nWidest - BW;
    const int nRowWidth = n * layout.nButtonWidth + (n + 1) * H;

    CSStringW strShown = strText;
    STextSize textSize = Measure(strShown, FORMAT_TAGS, pStatic);
    // A text wider than three quarters of the screen (768 of 1024) is wrapped in the local copy
    // and must be measured again, since wrapping changes both its width and its height.
    const int nMaxTextWidth = GetInterfaceScreenRect().Width() * 3 / 4;
    if (textSize.nWidth > nMaxTextWidth) {
        WrapTextToWidth(strShown, nMaxTextWidth, pStatic);
        textSize = Measure(strShown, FORMAT_TAGS, pStatic);
    }
    if (bPad) {
        layout.nWidth = std::max(textSize.nWidth, nCaptionsWidth + n * H) + 2 * H;
        layout.nHeight = textSize.nHeight + 3 * H / 2 + nCaptionHeight;
    } else {
        // H is the unit of all spacing. With H 20, two buttons of 80, a text of 100 and DW 0, the
        // row needs 220 but three button widths need 240, so the box is 280 wide. In height, the
        // 5H/2 are the button row and half an H above the text, below it and under the buttons.
        layout.nWidth = 2 * H + std::max({textSize.nWidth, nRowWidth, 3 * nWidest}) - DW;
        layout.nHeight = textSize.nHeight + 5 * H / 2 - DH;
    }

    if (!pBox)
        pBox = new CMessageBoxDialog;
    pBox->m_nButtonSet = nSet;
    if (pAnswer) {
        // Reset first, so that a handle used for an earlier box cannot report its old answer for
        // this one.
        pAnswer->Set(MESSAGE_BOX_NO_ANSWER);
        pBox->m_pAnswer.Share(pAnswer);
    }
    // A pBox handed in is used up even on failure: its construction reference goes here and the
    // caller must not touch it again. The answer stays at -1, so only the null result tells the
    // asker that no answer will come.
    if (!pBox->Create({0, 0, layout.nWidth, layout.nHeight}, BOX_STYLE, pDialogTemplate)) {
        pBox->m_pAnswer.Release();
        pBox->Release();
        return nullptr;
    }

    const SInterfaceRect client = pBox->GetClientRect();
    const STextSize plain = Measure(strShown, 0, pStatic);
    const int nTextLeft = (client.left + client.right - plain.nWidth) / 2;
    const int nTextTop = client.top + H / 2;
    (new CSStatic)->Create(TEXT_STYLE, strShown, {nTextLeft, nTextTop, nTextLeft + plain.nWidth, nTextTop + plain.nHeight},
                           pBox, ID_MESSAGE_BOX_TEXT, pStatic);

    if (!bPad) {
        // A position from the left, not an id: 0x104 is the yes/no set with No as default. A
        // position beyond the last button leaves the box without a default button.
        const int nDefault = (nFlags >> MB_DEFAULT_SHIFT) & MB_DEFAULT_MASK;
        int x = (client.left + client.right - n * layout.nButtonWidth - (n - 1) * H) / 2;
        const int y = client.bottom - 3 * H / 2;
        for (int i = 0; i < n; ++i) {
            const uint32_t nStyle = BUTTON_STYLE | (i == nDefault ? BS_DEFPUSHBUTTON : 0);
            (new CSButton)->Create(layout.arrCaptions[size_t(i)], nStyle, 0, {x, y, x + layout.nButtonWidth, y + H}, pBox,
                                   arrButtons[size_t(i)].nId, nullptr);
            x += layout.nButtonWidth + H;
        }
    } else if (n > 0) {
        const int L = client.left, R = client.right;
        // Shares the free width evenly around two or three captions. In a client area of 0 to 400,
        // captions of 60 and 70 leave gaps of 90 and start at 90 and 240. A single caption is
        // centred and ignores g.
        const int g = (R - L - nCaptionsWidth) / (n == 2 ? 3 : 4);
        std::vector<int> arrX;
        const auto w = [&](int i) { return layout.arrCaptionSizes[size_t(i)].nWidth; };
        if (n == 1)
            arrX = {(R + L) / 2 - w(0) / 2};
        else if (n == 2)
            arrX = {L + g, R - w(1) - g};
        else
            arrX = {L + g, L + 2 * g + w(0), R - w(2) - g};
        for (int i = 0; i < n; ++i) {
            const int nBottom = client.bottom - H / 2;
            const SInterfaceRect rect = {arrX[size_t(i)], nBottom - layout.arrCaptionSizes[size_t(i)].nHeight,
                                         arrX[size_t(i)] + w(i) + H, nBottom};
            (new CSStatic)->Create(PAD_CAPTION_STYLE, layout.arrCaptions[size_t(i)], rect, pBox, -1, pStatic);
        }
    }

    // The result is kept in the box, so the answer resumes the game only if this box really got
    // the pause.
    if ((nFlags & MB_PAUSE_GAME) && s_pHost)
        pBox->m_bPauseTaken = s_pHost->RequestPause();
    const int bOpened = pBox->OpenDialog(nullptr, 1, 0, (nFlags & MB_NOT_FULL_SCREEN) ? 0 : 1);
    // The dialog stack keeps the box; the construction reference goes.
    pBox->Release();
    // If opening failed, the Release above may have destroyed the box, so from there on pBox is
    // only returned, and only when the dialog stack holds it.
    return bOpened ? pBox : nullptr;
}

CMessageBoxDialog* ShowMessageBox(const CSStringW& strText, int nFlags, CMessageBoxAnswer* pAnswer, int bBackdrop,
                                  CMessageBoxDialog* pBox)
{
    // Asked before the new box is built, so the probe sees the screen as it was beneath it.
    if (bBackdrop && ScreenHasBackdrop())
        bBackdrop = 0;
    CMessageBoxDialog* pShown = BuildMessageBox(strText, nFlags, pAnswer, pBox);
    if (pShown)
        BuildMessageBoxFrame(*pShown, bBackdrop);
    return pShown;
}
