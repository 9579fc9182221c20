/*
 * Drives the single text line and routes what is typed by the kind of game. ShowChatInputLine
 * sizes and opens the dialog, OnCreate picks a chat target in a network game, and CreateLabel lays
 * out the label and the edit field. Up and Down then step the target or the console history. A
 * released Enter or the pad's accept button calls Send, which runs a console command in a
 * single-player game, sends chat otherwise, and closes the line.
 */
#include "gamecore/Interface/Online/InputLineDialog.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Online/ChatDialog.h"
#include "gamecore/Interface/Online/ChatTargets.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t LINE_STYLE = 0x10400001u;
constexpr uint32_t LINE_LABEL_STYLE = 0x5000000u;
constexpr uint32_t LINE_EDIT_STYLE = 0x10000000u;
constexpr int LINE_TEMPLATE_LABEL_FALLBACK = 2;
constexpr int LINE_TEMPLATE_EDIT_FALLBACK = 6;

CSStringW LineWide(std::u16string_view text)
{
    return CSStringW(text.data(), int(text.size()));
}

// Prefers the shared text template and looks up the caller's fallback id only when that one does
// not exist.
CItemTemplate* TextTemplate(int nFallback)
{
    CItemTemplate* pTemplate = GetInterfaceTemplate(INPUT_LINE_TEMPLATE_TEXT);
    return pTemplate ? pTemplate : GetInterfaceTemplate(nFallback);
}

// The line's rectangle: above the bottom of the screen, from its left edge to three quarters of its width.
SInterfaceRect LineRect()
{
    const SInterfaceRect screen = GetInterfaceScreenRect();
    SInterfaceRect rect;
    rect.left = screen.left + int(std::lround(10.0 * GetInterfaceScaleX()));
    // On a screen from 0 to 1024 at scale 1, the line runs from 10 to 768.
    rect.right = screen.right - screen.Width() / 4;
    rect.bottom = screen.bottom - int(std::lround(10.0 * GetInterfaceScaleY()));
    const CInterfaceFont* pFont = GetItemFont(GetInterfaceTemplate(INPUT_LINE_TEMPLATE_TEXT), 0);
    // The height is one line of the font plus the frame's fixed height, whose sign is ignored.
    // Without a font only the frame counts.
    rect.top = rect.bottom - (pFont ? pFont->GetHeight() : 0) -
               std::abs(TemplateFixedHeight(GetInterfaceTemplate(INPUT_LINE_TEMPLATE_FRAME)));
    return rect;
}

} // namespace

int CInputLineDialog::GetDialogType()
{
    return DIALOG_KIND_INPUT_LINE;
}

int CInputLineDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Send and HandleGameKey can close the dialog in the middle of this handler, so it is held
    // until the end.
    const DialogRef pHeld = HoldDialog(this);
    switch (nMessage) {
    case DMSG_CREATE:
        OnCreate();
        break;
    case IMSG_KEYUP:
        // The release of the Enter press that opened the line neither sends nor closes it.
        if (VirtualKeyOf(nLParam) == VK_RETURN) {
            if (m_bEnterPressed)
                Send();
            return 1;
        }
        break;
    case DMSG_EDIT_CHAR:
        // Enter belongs to the release that sends, not to the field.
        if (nWParam == ID_CHAT_EDIT && nLParam == VK_RETURN) {
            m_bEnterPressed = true;
            return 0;
        }
        break;
    case DMSG_EDIT_KEY:
        if (nWParam == ID_CHAT_EDIT && (nLParam == VK_UP || nLParam == VK_DOWN)) {
            const int nDirection = nLParam == VK_UP ? -1 : 1;
            // Network games step the target and single-player games walk the history. In other
            // kinds of game the key changes nothing, but it still stops here.
            if (GetChatHost().GetChatGameKind() == CHAT_GAME_NETWORK)
                StepTarget(nDirection);
            else if (GetChatHost().GetChatGameKind() == CHAT_GAME_SINGLE)
                WalkHistory(nDirection);
            return 0;
        }
        break;
    case IMSG_KEYDOWN:
        // The key comes from the interface root's current key code, not from the message's
        // parameters.
        if (HandleGameKey(InterfaceRoot().nCurrentKeyCode))
            return 1;
        break;
    default:
        break;
    }
    return CIngameDialog::WindowProc(nMessage, nWParam, nLParam);
}

int CInputLineDialog::OnXPadButtonDown(int nCode)
{
    if (nCode == PAD_ACCEPT) {
        Send();
        return 1;
    }
    if (nCode == PAD_LIST_UP || nCode == PAD_LIST_DOWN) {
        // Goes through the DMSG_EDIT_KEY branch, so the pad's list buttons follow the same rules
        // as Up and Down.
        WindowProc(DMSG_EDIT_KEY, ID_CHAT_EDIT, nCode == PAD_LIST_UP ? VK_UP : VK_DOWN);
        return 1;
    }
    return CIngameDialog::OnXPadButtonDown(nCode);
}

void CInputLineDialog::OnCreate()
{
    std::u16string label;
    if (GetChatHost().GetChatGameKind() == CHAT_GAME_NETWORK) {
        // A negative last target is raised to 0 before the search. If no target can be chosen,
        // CHAT_TARGET_NONE makes StepTarget do nothing from then on.
        m_nTarget = std::max(GetLastChatTarget(), 0);
        if (!ChooseChatTarget(m_nTarget, label, 1, 0))
            m_nTarget = CHAT_TARGET_NONE;
    }
    CreateLabel(label);
}

// Runs at creation and again after each change of target. The label is replaced, but the edit
// field is created only on the first call and later just moved, so text already typed is kept.
void CInputLineDialog::CreateLabel(const std::u16string& label)
{
    const SInterfaceRect client = GetClientRect();
    // With no label this stays at the client's left edge, and the field takes the whole width.
    int nRight = client.left;
    if (CInterfaceItem* pOld = GetDlgItem(ID_CHAT_TARGET_LABEL))
        RemoveItem(pOld);
    if (!label.empty()) {
        CItemTemplate* pTemplate = TextTemplate(LINE_TEMPLATE_LABEL_FALLBACK);
        SInterfaceRect rect = client;
        rect.right = rect.left + MeasureText(0, label, 0, GetItemFont(pTemplate, 0)).nWidth;
        (new CSStatic)->Create(LINE_LABEL_STYLE | WS_POPUP, LineWide(label), rect, this, ID_CHAT_TARGET_LABEL, pTemplate);
        nRight = rect.right;
    }
    if (auto* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ID_CHAT_EDIT))) {
        SInterfaceRect rect = pEdit->GetRect();
        // Move is given a distance: a field at 40 whose new label ends at 60 is shifted by 20.
        pEdit->Move(nRight - rect.left, 0);
        return;
    }
    SInterfaceRect rect = client;
    rect.left = nRight;
    auto* pEdit = new CSEdit;
    pEdit->Create(TextTemplate(LINE_TEMPLATE_EDIT_FALLBACK), this, LINE_EDIT_STYLE | WS_POPUP, rect, ID_CHAT_EDIT);
    pEdit->SetStateBits(SCROLL_NEVER_H, 1);
    pEdit->SetMaxLength(CHAT_LINE_LIMIT);
    SetFocus(pEdit, 0);
}

void CInputLineDialog::StepTarget(int nDirection)
{
    if (m_nTarget == CHAT_TARGET_NONE)
        return;
    // The search works on a copy, so a failed step leaves the current target and its label as they
    // were.
    int nTarget = m_nTarget;
    std::u16string label;
    if (!ChooseChatTarget(nTarget, label, nDirection, 1))
        return;
    m_nTarget = nTarget;
    CreateLabel(label);
}

// m_nHistory is -1 until the first Up, which picks the last entry. With 3 entries, Up gives 2, 1,
// 0 and then stays at 0, while Down climbs back and stops at 2. Down before any Up does nothing.
void CInputLineDialog::WalkHistory(int nDirection)
{
    const std::vector<std::string> history = GetChatHost().GetConsoleHistory();
    const int nCount = int(history.size());
    int nNext = m_nHistory;
    if (nDirection < 0)
        nNext = m_nHistory == -1 ? nCount - 1 : (m_nHistory >= 1 ? m_nHistory - 1 : m_nHistory);
    else if (m_nHistory >= 0 && m_nHistory < nCount - 1)
        nNext = m_nHistory + 1;
    // An empty history ends here too: Up computes 0 - 1, which equals the initial -1.
    if (nNext == m_nHistory || nNext < 0)
        return;
    m_nHistory = nNext;
    const std::string& line = history[size_t(nNext)];
    // Starts with one wide character per byte and is then cut to the count that the conversion
    // returns. The + 1 counts the terminator slot the string keeps past its end.
    std::u16string wide(line.size(), u'\0');
    wide.resize(size_t(AnsiToWide(wide.data(), int(wide.size()) + 1, line.c_str(), int(line.size()))));
    SetFormFieldText(*this, ID_CHAT_EDIT, wide);
    // Acts as a press of End, so the caret goes behind the recalled line.
    if (auto* pEdit = dynamic_cast<CSEdit*>(GetDlgItem(ID_CHAT_EDIT)))
        pEdit->OnKeyDown(VK_END, 0);
}

void CInputLineDialog::Send()
{
    const DialogRef pHeld = HoldDialog(this);
    const std::u16string text = GetFormFieldText(*this, ID_CHAT_EDIT);
    SetFormFieldText(*this, ID_CHAT_EDIT, u"");
    if (GetChatHost().GetChatGameKind() == CHAT_GAME_SINGLE) {
        std::string line(text.size(), '\0');
        line.resize(size_t(WideToAnsi(line.data(), int(line.size()) + 1, text.c_str(), int(text.size()))));
        // An empty command is not run, but the line still closes below.
        if (!line.empty())
            GetChatHost().RunConsoleLine(line);
    } else {
        SendChatText(m_nTarget, text);
    }
    Close();
}

bool CInputLineDialog::HandleGameKey(int nKey)
{
    IChatHost& host = GetChatHost();
    if (host.IsKeyBoundTo(nKey, KEY_ACTION_TOGGLE_CHAT)) {
        // The line closes before the other dialog is toggled, and the reference keeps this object
        // valid until the return. The game list key below follows the same order.
        const DialogRef pHeld = HoldDialog(this);
        Close();
        ToggleNetworkPlayersDialog();
        return true;
    }
    if (host.IsKeyBoundTo(nKey, KEY_ACTION_ONLINE_GAME_LIST)) {
        const DialogRef pHeld = HoldDialog(this);
        Close();
        host.RunOnlineGameListCommand();
        return true;
    }
    return false;
}

CInputLineDialog* ShowChatInputLine()
{
    CRef<CInputLineDialog> pDialog(new CInputLineDialog);
    if (!pDialog->Create(LineRect(), LINE_STYLE, GetInterfaceTemplate(INPUT_LINE_TEMPLATE_FRAME)) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return nullptr;
    return pDialog.Get();
}
