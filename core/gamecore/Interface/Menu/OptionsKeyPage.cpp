// The keyboard page of the options dialog: three lists kept line for line in step (the action names,
// the primary and the alternate keys; line i is action i), a capture of the next key or mouse button for
// one binding, and the search for the next action that uses a key. The editing rules are those of
// COptionsKeyBindings; this page shows their result.
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Session/TranslateFormat.h"
#include "platform/window/InputKeyCodes.h"

#include <string_view>

namespace {

// Mouse button codes of the input layer.
constexpr int KEY_MOUSE_LEFT = 512;
constexpr int KEY_MOUSE_RIGHT = 513;
constexpr int KEY_MOUSE_MIDDLE = 514;
constexpr int BINDING_KEY_ENTER = 13;
constexpr int BINDING_KEY_BACKSPACE = 8;

// The action's name; two actions borrow the names of others when the language has none of their own.
CSStringW ActionName(const char* szKey)
{
    // The view needs a non-null pointer, so a null key becomes an empty one, which matches neither
    // special case below.
    const std::string_view key = szKey ? szKey : "";
    if (key == "translateShortcutCancelZNGame" && !CTranslator::HasText(szKey)) {
        CSStringW strText = TranslateText("translateShortcutSetupZNGame");
        strText += u" - ";
        strText += TranslateText("translateDialogButtonCancel2");
        return strText;
    }
    if (key == "translateShortcutShowNextCommandsDialog" && !CTranslator::HasText(szKey))
        return TranslateText("translateShortcutShowDefaultCommandsDialog");
    return TranslateText(szKey);
}

// Replaces a text by deleting and inserting the line, so the selection and scroll position may not
// survive. Callers set both again afterwards and hold m_bSyncingLists meanwhile.
void ReplaceLine(CSListBox& list, int nLine, const CSStringW& strText)
{
    list.DeleteLine(nLine);
    list.InsertLine(nLine, strText);
}

} // namespace

// Formats what m_pBindings holds now, not what the settings record holds. The action must be a
// valid line, since the index is not checked here.
CSStringW COptionsDialog::BindingText(int nAction, int bAlternate) const
{
    const SOptionsBindingLine& line = m_pBindings->GetLines()[size_t(nAction)];
    return m_pHost->FormatBindingText(nAction, bAlternate ? line.alternate : line.primary);
}

// Joins the record's two parallel lists into one line per action. The primary list sets the number
// of lines, and the host supplies the two rule flags for each.
std::vector<SOptionsBindingLine> COptionsDialog::BindingLines(const CSettings& settings)
{
    const CKeyBindingList& primary = settings.m_arrKeyBinding;
    const CKeyBindingList& alternate = settings.m_arrAltKeyBinding;
    std::vector<SOptionsBindingLine> arrLines;
    for (int nRow = 0; nRow < primary.GetSize(); ++nRow) {
        SOptionsBindingLine line;
        line.primary = {primary[nRow].m_nKey, primary[nRow].m_nModifier};
        // A shorter alternate list leaves the default binding, key 0: with 10 primary and 8
        // alternate rows, actions 8 and 9 start without an alternate key.
        if (nRow < alternate.GetSize())
            line.alternate = {alternate[nRow].m_nKey, alternate[nRow].m_nModifier};
        line.bUnique = m_pHost->IsActionUnique(nRow) ? 1 : 0;
        line.bModifierFree = m_pHost->IsActionModifierFree(nRow) ? 1 : 0;
        arrLines.push_back(line);
    }
    return arrLines;
}

void COptionsDialog::StoreBindingLines(const std::vector<SOptionsBindingLine>& arrLines, CSettings& settings)
{
    // The lists keep their action ids; only the keys change.
    for (const bool bAlternate : {false, true}) {
        CKeyBindingList& list = bAlternate ? settings.m_arrAltKeyBinding : settings.m_arrKeyBinding;
        // Bounded by both sizes, so a list longer or shorter than the lines is neither overrun nor
        // resized; surplus rows keep their keys.
        for (int nRow = 0; nRow < list.GetSize() && nRow < int(arrLines.size()); ++nRow) {
            const SOptionsBindingLine& line = arrLines[size_t(nRow)];
            const SOptionsBinding& binding = bAlternate ? line.alternate : line.primary;
            list[nRow].m_nKey = binding.nKey;
            list[nRow].m_nModifier = binding.nModifier;
        }
    }
}

void COptionsDialog::FillKeyPage()
{
    // Built from m_settings before the lists are looked up, so the bindings exist even if a list
    // is missing. Replacing the object also drops a running capture and its changed flag.
    m_pBindings = std::make_unique<COptionsKeyBindings>(BindingLines(m_settings));
    auto* pNames = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    auto* pPrimary = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_PRIMARY_KEYS);
    auto* pAlternate = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ALTERNATE_KEYS);
    if (!pNames || !pPrimary || !pAlternate)
        return;
    // While this is set OnKeyListSelection returns at once, so filling the lists one after the
    // other cannot make them follow each other half filled.
    m_bSyncingLists = 1;
    pNames->ResetContent();
    pPrimary->ResetContent();
    pAlternate->ResetContent();
    for (int nAction = 0; nAction < int(m_pBindings->GetLines().size()); ++nAction) {
        pNames->InsertLine(nAction, ActionName(m_pHost->GetActionTextKey(nAction)));
        pPrimary->InsertLine(nAction, BindingText(nAction, 0));
        pAlternate->InsertLine(nAction, BindingText(nAction, 1));
    }
    m_bSyncingLists = 0;
}

void COptionsDialog::StartKeyCapture(int nAction, int bAlternate)
{
    auto* pNames = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    auto* pKeys = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, bAlternate ? ID_OPT_ALTERNATE_KEYS : ID_OPT_PRIMARY_KEYS);
    // StartCapture stands last because it changes state: when a list or the line is missing, no
    // capture is left running without a line to show it.
    if (!pNames || !pKeys || nAction >= pKeys->GetCount() || !m_pBindings->StartCapture(nAction, bAlternate))
        return;
    m_bSyncingLists = 1;
    // Only the shown text changes here. The binding stays in m_pBindings, which is how
    // EndKeyCapture can bring the old text back.
    ReplaceLine(*pKeys, nAction, TranslateText("translateKeyNone"));
    pKeys->SetCurSel(nAction, 1);
    pKeys->SetTopLine(pNames->GetTopLine());
    m_bSyncingLists = 0;
}

// Starts a capture for the action selected in the name list. It does nothing while another capture
// runs, so the line being captured is not abandoned with its placeholder text.
void COptionsDialog::StartKeyCaptureAtSelection(int bAlternate)
{
    auto* pNames = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    if (IsCapturing() || !pNames || !pNames->IsVisible() || (pNames->GetStateWord() & CTRL_DISABLED))
        return;
    const int nLine = pNames->GetCurSel();
    if (nLine >= 0 && nLine < pNames->GetCount())
        StartKeyCapture(nLine, bAlternate);
}

void COptionsDialog::EndKeyCapture()
{
    if (!IsCapturing())
        return;
    // Both values are read first because EndCapture sets the action to -1, and RefreshBindingLine
    // would then return without restoring the line.
    const int nAction = m_pBindings->GetCaptureAction();
    const int bAlternate = m_pBindings->IsCaptureAlternate();
    m_pBindings->EndCapture();
    RefreshBindingLine(bAlternate, nAction);
}

void COptionsDialog::RefreshBindingLine(int bAlternate, int nAction)
{
    auto* pNames = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    auto* pKeys = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, bAlternate ? ID_OPT_ALTERNATE_KEYS : ID_OPT_PRIMARY_KEYS);
    if (!pNames || !pKeys || nAction < 0 || nAction >= pKeys->GetCount())
        return;
    m_bSyncingLists = 1;
    ReplaceLine(*pKeys, nAction, BindingText(nAction, bAlternate));
    // Lines of other actions are refreshed too after a key is taken from them, and those must not
    // pull the selection away from the current action.
    if (pNames->GetCurSel() == nAction)
        pKeys->SetCurSel(nAction, 1);
    // The name list is the reference for scrolling; this puts the key list back in step after its
    // line was replaced.
    pKeys->SetTopLine(pNames->GetTopLine());
    m_bSyncingLists = 0;
    m_bBindingsChanged = 1;
}

// Handles a key in one of three ways: Enter starts a capture, another key outside a capture
// searches for the action using it, and a key during a capture is offered to m_pBindings. nCode
// serves only to recognise Enter and Backspace; the key to bind or find is the host's last key
// code.
bool COptionsDialog::OnBindingKey(int nCode)
{
    if (!m_pBindings)
        return false;
    const int nKey = m_pHost->GetLastKeyCode();
    const int nModifier = m_pHost->GetPressedModifierKey();
    auto* pNames = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    if (!IsCapturing()) {
        if (nCode == BINDING_KEY_ENTER) {
            const int nLine = pNames ? pNames->GetCurSel() : -1;
            if (!pNames || !pNames->IsVisible() || (pNames->GetStateWord() & CTRL_DISABLED) || nLine < 0 ||
                nLine >= pNames->GetCount())
                return false;
            CSTabDialog* pPage = m_apPages[OPTIONS_PAGE_KEYBOARD];
            // Enter captures the alternate key only when the alternate list has the focus; with
            // the focus anywhere else on the page it takes the primary one.
            const bool bAlternate = pPage->GetFocus(nullptr) == Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, ID_OPT_ALTERNATE_KEYS);
            StartKeyCapture(nLine, bAlternate);
            return true;
        }
        const int nFound = m_pBindings->FindNextBinding(nKey, nModifier, pNames ? pNames->GetCurSel() : -1);
        if (nFound >= 0)
            SelectActionLine(nFound);
        return true;
    }

    // A copy, not a reference: OnCaptureKey edits the table in place, and the comparison below
    // needs the state before it.
    const std::vector<SOptionsBindingLine> arrBefore = m_pBindings->GetLines();
    // Saved before OnCaptureKey, which resets the capture action to -1 when it ends the capture.
    const int nAction = m_pBindings->GetCaptureAction();
    const int bAlternate = m_pBindings->IsCaptureAlternate();
    // Backspace by its key code clears; the reserved keys keep the capture running.
    if (!m_pBindings->OnCaptureKey(nCode == BINDING_KEY_BACKSPACE ? KEY_CODE_BACKSPACE : nKey, nModifier))
        return true;
    RefreshBindingLine(bAlternate, nAction);
    // A unique action's key was taken from the others: their lines show it gone.
    const std::vector<SOptionsBindingLine>& arrAfter = m_pBindings->GetLines();
    for (size_t i = 0; i < arrAfter.size(); ++i) {
        if (int(i) == nAction)
            continue;
        if (!(arrAfter[i].primary == arrBefore[i].primary))
            RefreshBindingLine(0, int(i));
        if (!(arrAfter[i].alternate == arrBefore[i].alternate))
            RefreshBindingLine(1, int(i));
    }
    return true;
}

// Selects the same line in all three lists under the guard, so that no list's selection report is
// answered by moving the others again.
void COptionsDialog::SelectActionLine(int nLine)
{
    m_bSyncingLists = 1;
    for (const int nId : {ID_OPT_ACTIONS, ID_OPT_PRIMARY_KEYS, ID_OPT_ALTERNATE_KEYS})
        if (auto* pList = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, nId))
            pList->SetCurSel(nLine, 1);
    m_bSyncingLists = 0;
}

void COptionsDialog::OnKeyListSelection(int nList, int bTopLineOnly)
{
    // Ignores reports caused by the page's own list changes. Without this, the selection set by
    // StartKeyCapture could come back here and end the capture just begun.
    if (m_bSyncingLists)
        return;
    auto* pSource = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, nList);
    if (!pSource)
        return;
    // The captured line shows its old text again before the lists move.
    EndKeyCapture();
    m_bSyncingLists = 1;
    for (const int nId : {ID_OPT_ACTIONS, ID_OPT_PRIMARY_KEYS, ID_OPT_ALTERNATE_KEYS}) {
        auto* pList = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, nId);
        if (!pList || pList == pSource)
            continue;
        // A scroll copies only the top line and leaves the selections alone; a selection change
        // copies only the selected line.
        if (bTopLineOnly)
            pList->SetTopLine(pSource->GetTopLine());
        else
            pList->SetCurSel(pSource->GetCurSel(), 1);
    }
    m_bSyncingLists = 0;
}

// Turns a click over either key list into the captured key. Clicks elsewhere, or without a
// capture, return false and take the dialog's normal path.
bool COptionsDialog::CaptureMouseButton(int x, int y, int nKeyCode)
{
    if (!IsCurrentPage(OPTIONS_PAGE_KEYBOARD) || !IsCapturing())
        return false;
    for (const int nId : {ID_OPT_PRIMARY_KEYS, ID_OPT_ALTERNATE_KEYS}) {
        auto* pList = Control<CSListBox>(OPTIONS_PAGE_KEYBOARD, nId);
        if (pList && pList->GetRect().Contains(x, y)) {
            // OnBindingKey fetches its key from the host, so the button's code has to be stored
            // there first. The -1 passed next equals neither Enter nor Backspace, and the button
            // is bound like any other key.
            m_pHost->SetLastKeyCode(nKeyCode);
            OnBindingKey(-1);
            return true;
        }
    }
    return false;
}

int COptionsDialog::OnKeyDown(int nKey, uint32_t nFlags)
{
    // A capture waits for the key's release: the lists must not step their lines on an arrow key's press.
    if (IsCurrentPage(OPTIONS_PAGE_KEYBOARD) && IsCapturing())
        return 1;
    return CMainMenuDialog::OnKeyDown(nKey, nFlags);
}

int COptionsDialog::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    // A captured press does not reach the base class, so it is not also handled as an ordinary
    // click on the list.
    return CaptureMouseButton(x, y, KEY_MOUSE_LEFT) ? 1 : CMainMenuDialog::OnLButtonDown(x, y, nKeys);
}

int COptionsDialog::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    return CaptureMouseButton(x, y, KEY_MOUSE_RIGHT) ? 1 : CMainMenuDialog::OnRButtonUp(x, y, nKeys);
}

int COptionsDialog::OnMButtonUp(int x, int y, uint32_t nKeys)
{
    return CaptureMouseButton(x, y, KEY_MOUSE_MIDDLE) ? 1 : CMainMenuDialog::OnMButtonUp(x, y, nKeys);
}

int COptionsDialog::DispatchMnemonic(int nChar)
{
    // Skips the mnemonic lookup during a capture, so a letter meant as a binding does not also
    // trigger a control of the dialog.
    if (IsCurrentPage(OPTIONS_PAGE_KEYBOARD) && IsCapturing())
        return 0;
    return CMainMenuDialog::DispatchMnemonic(nChar);
}
