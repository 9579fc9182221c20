/*
 * Shows the text an input method is composing over the focused edit, with a list of candidates
 * below it, and passes the finished text to that edit. Window events enter through
 * ImeHandleRawEvent, which hands them to ImeOnTextEditing while text is being composed and to
 * ImeOnTextInput once it is finished. Both first let FollowFocus attach the context of the dialog
 * whose edit has the focus, then change the shared ImeState, from which the attached context
 * rebuilds its two controls. At most one context is attached at a time. A key pressed during
 * composition is held by FilterKey and handed to the edit later by ReplayPendingKey.
 */
#include "gamecore/Interface/Controls/ImeContext.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "platform/window/TextComposition.h"

#include <algorithm>

namespace {

constexpr uint32_t IME_STATIC_STATE = 0x7004000;
// Pixels the candidate list is wider than its widest candidate.
constexpr int CANDIDATE_LIST_ROOM = 5;
constexpr char16_t WHITE[] = u"<0xFFFFFFFF>";
constexpr char16_t YELLOW[] = u"<0xFFFFFF00>";
constexpr char16_t RESET[] = u"<*>";

// Plain pointer that keeps nothing alive; the destructor detaches so that it cannot outlive its
// context.
CImeContext* s_pAttached = nullptr;
// While a held-back key is replayed, the edit's key filter lets it through.
bool s_bReplaying = false;

// The count is checked before each lookup. The result may be null, which FontLineHeight answers by
// falling back to the static template.
CItemTemplate* CompositionTemplate()
{
    const int nCount = InterfaceSet().arrTemplates.GetSize();
    if (nCount > TEMPLATE_IME_COMPOSITION && GetInterfaceTemplate(TEMPLATE_IME_COMPOSITION))
        return GetInterfaceTemplate(TEMPLATE_IME_COMPOSITION);
    return nCount > TEMPLATE_LIST_PARTS ? GetInterfaceTemplate(TEMPLATE_LIST_PARTS) : nullptr;
}

int FontLineHeight(CItemTemplate* pTemplate)
{
    CInterfaceFont* pFont = GetItemFont(pTemplate ? pTemplate : GetInterfaceTemplate(TEMPLATE_STATIC), 0);
    return pFont ? pFont->GetHeight() : 0;
}

// The editable edit that holds the active dialog's focus, and that edit's dialog.
CSEdit* FocusedEdit(CSDialog*& pDialogOut)
{
    auto* pDialog = dynamic_cast<CSDialog*>(InterfaceRoot().pActive.Get());
    if (!pDialog)
        return nullptr;
    // dynamic_cast turns a null focus into null as well, so no focus and a focus on another kind
    // of control end the same way.
    auto* pEdit = dynamic_cast<CSEdit*>(pDialog->GetFocus(nullptr));
    if (!pEdit || (pEdit->GetStateWord() & CTRL_DISABLED))
        return nullptr;
    // The edit's own parent dialog supplies the context, and it need not be the active dialog.
    pDialogOut = dynamic_cast<CSDialog*>(pEdit->GetParentDialog());
    return pDialogOut ? pEdit : nullptr;
}

// Attaches the context of the dialog whose edit has the focus (detaching another one).
CImeContext* FollowFocus()
{
    CSDialog* pDialog = nullptr;
    CSEdit* pEdit = FocusedEdit(pDialog);
    CImeContext* pContext = pEdit ? GetImeContext(*pDialog) : nullptr;
    // A move to another edit of the same dialog also detaches. That clears s_pAttached, so the
    // test below attaches the same context again with the new edit.
    if (s_pAttached && (s_pAttached != pContext || s_pAttached->GetEdit() != pEdit))
        s_pAttached->Detach();
    if (pContext && pContext != s_pAttached)
        pContext->Attach(pEdit);
    return s_pAttached;
}

} // namespace

SImeState& ImeState()
{
    static SImeState s_state;
    return s_state;
}

// Index of the first candidate on the page that holds the selection. With a page size of 5 and
// selection 7 it is 5 * (7 / 5) = 5; with page size 0 and 12 candidates it is 0. The minimum of 1
// avoids a division by zero when there are no candidates.
int ImeCandidatePageStart(int nPageSize, int nSelection, int nCount)
{
    // A page size of 0 (some input methods report none) is one page of every candidate.
    const int nPage = nPageSize > 0 ? nPageSize : std::max(nCount, 1);
    return nPage * (nSelection / nPage);
}

// Colours one run from the first to the last character marked 1: "abcd" with 0,1,1,0 gives white
// a, yellow bc, white d. Unmarked characters inside the run turn yellow too, so 1,0,1 colours all
// three.
std::u16string ImeCompositionDisplayText(const std::u16string& strText, const std::vector<uint8_t>& arrAttributes)
{
    int nFirst = -1, nLast = -1;
    for (size_t i = 0; i < arrAttributes.size() && i < strText.size(); ++i)
        if (arrAttributes[i] == 1) {
            if (nFirst < 0)
                nFirst = int(i);
            nLast = int(i);
        }
    if (nFirst < 0)
        return WHITE + strText + RESET;
    return WHITE + strText.substr(0, size_t(nFirst)) + YELLOW + strText.substr(size_t(nFirst), size_t(nLast - nFirst + 1)) +
           WHITE + strText.substr(size_t(nLast + 1));
}

CImeContext::CImeContext(CSDialog& owner) : m_pOwner(&owner)
{
    CItemTemplate* pTemplate = CompositionTemplate();
    m_pStatic = new CSStatic;
    m_pStatic->CSTextItem::Create(CSStringW(), IME_STATIC_STATE, {0, 0, 300, FontLineHeight(pTemplate)}, pTemplate,
                                  &owner, IME_COMPOSITION_ID, PLACE_ABSOLUTE);
    m_pList = new CSListBox;
    CItemTemplate* pListTemplate =
        InterfaceSet().arrTemplates.GetSize() > TEMPLATE_LIST_PARTS ? GetInterfaceTemplate(TEMPLATE_LIST_PARTS) : nullptr;
    // A list that failed to be created and has no parent dialog is released here. m_pList then
    // stays null, which the other methods test for.
    if (!m_pList->Create(WS_POPUP, {0, 21, 100, 300}, &owner, IME_CANDIDATES_ID, pListTemplate) &&
        !m_pList->GetParentDialog()) {
        m_pList->Release();
        m_pList = nullptr;
    }
}

CImeContext::~CImeContext()
{
    // Cleared before Detach, whose UpdateComposition(0) then returns at once instead of touching
    // the controls.
    m_pStatic = nullptr;
    m_pList = nullptr;
    if (s_pAttached == this)
        Detach();
}

// Takes over from another attached context, then draws whatever ImeState holds, so a composition
// already under way appears at the new edit. The composition goes first because the candidate list
// is placed against its rectangle.
void CImeContext::Attach(CSEdit* pEdit)
{
    if (s_pAttached && s_pAttached != this)
        s_pAttached->Detach();
    m_pEdit = pEdit;
    m_pLastEdit = nullptr;
    s_pAttached = this;
    UpdateComposition(ImeState().bComposing);
    UpdateCandidateList(ImeState().bCandidatesOpen);
}

CSEdit* CImeContext::Detach()
{
    UpdateComposition(0);
    // Remembered so that SelectCandidate can give the focus back after the edit has lost it.
    m_pLastEdit = m_pEdit;
    m_pEdit = nullptr;
    s_pAttached = nullptr;
    return m_pLastEdit;
}

// Returns 1 when the key is withheld from the edit. There is room for one held key: a later one
// replaces it.
int CImeContext::FilterKey(int nKey, uint32_t nFlags)
{
    SImeState& ime = ImeState();
    if (s_pAttached && !s_bReplaying && ime.bOpen && ime.bComposing) {
        m_nPendingKey = nKey;
        m_nPendingFlags = nFlags & 0xFF;
        m_bKeyPending = true;
        return 1;
    }
    // The character sits above the low byte of the key word: 0x4141 gives 0x41. The flag is
    // cleared by the Enter it swallows, so the next Enter passes.
    if (ime.bEnterFilter && char16_t((uint32_t(nKey) >> 8) & 0xFFFF) == KEY_CHAR_ENTER) {
        ime.bEnterFilter = 0;
        return 1;
    }
    return 0;
}

void CImeContext::ReplayPendingKey()
{
    if (s_pAttached != this || !m_bKeyPending || !m_pEdit)
        return;
    // Handling the key may drop other references to this context, and PlaceComposition still runs
    // on it afterwards.
    CRef<CImeContext> pHeld;
    pHeld.Share(this);
    // Cleared before the key is handled, so a nested call finds nothing to replay.
    m_bKeyPending = false;
    s_bReplaying = true;
    m_pEdit->OnKeyDown(m_nPendingKey, m_nPendingFlags);
    s_bReplaying = false;
    PlaceComposition();
}

int CImeContext::UpdateComposition(int bShow)
{
    const SImeState& ime = ImeState();
    if (!m_pStatic)
        return 0;
    if (!bShow || !ime.bOpen || ime.strComposition.empty()) {
        m_pStatic->ShowWindow(0);
        if (m_pList)
            m_pList->ShowWindow(0);
        return 0;
    }
    const std::u16string strShown = ImeCompositionDisplayText(ime.strComposition, ime.arrAttributes);
    m_pStatic->SetControlText(CSStringW(strShown.c_str()));
    PlaceComposition();
    CItemTemplate* pTemplate = m_pStatic->GetTemplate();
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    // Measures the bare composition, since the shown string also carries colour codes that take no
    // width.
    const STextSize size = pFont ? MeasureText(0, ime.strComposition, m_pStatic->GetTextFormat(), pFont) : STextSize{};
    const SInterfaceRect& rect = m_pStatic->GetRect();
    m_pStatic->SetRect({rect.left, rect.top,
                        rect.left + size.nWidth + TemplateMarginWidths(pTemplate),
                        rect.top + size.nHeight + TemplateMarginHeights(pTemplate)},
                       0);
    m_pStatic->ShowWindow(1);
    if (m_pList)
        m_pList->ShowWindow(ime.bCandidatesOpen);
    // Placed again because the limits in PlaceComposition depend on the size that was just set.
    PlaceComposition();
    return 1;
}

void CImeContext::PlaceComposition()
{
    if (!m_pEdit || !m_pStatic)
        return;
    const SInterfaceRect client = m_pEdit->GetClientRect();
    const SInterfaceRect& rect = m_pStatic->GetRect();
    // The caret as the player sees it: its place in the text less the text's scroll.
    const SCaretOffset caret = m_pEdit->GetCaretOffset();
    // Keeps the composition inside the edit: with a client width of 200, a composition 60 wide and
    // the caret at 180, x becomes 140. The inner maximum keeps the upper limit from dropping below
    // 0 when the composition is wider than the edit, as std::clamp requires.
    const int x = std::clamp(caret.x - m_pEdit->GetTextScrollX(), 0, std::max(0, client.Width() - rect.Width()));
    const int y = std::clamp(caret.y - m_pEdit->GetTextScrollY(), 0, std::max(0, client.Height() - rect.Height()));
    // Move is given the distance from the present position, so a repeated call with nothing
    // changed moves it by 0.
    m_pStatic->Move(client.left + x - rect.left, client.top + y - rect.top);
}

int CImeContext::UpdateCandidateList(int bShow)
{
    const SImeState& ime = ImeState();
    if (!m_pList)
        return 0;
    const int nCount = int(ime.arrCandidates.size());
    // A single candidate leaves nothing to choose, so the list stays hidden as it does for none.
    if (!bShow || !ime.bOpen || nCount == 0 || nCount == 1) {
        m_pList->ShowWindow(0);
        return 0;
    }
    const SInterfaceRect& below = m_pStatic->GetRect();
    // A generous rectangle while the lines go in; SizeToContent fits it afterwards.
    m_pList->SetRect({below.left, below.bottom, below.left + 2000, below.bottom + 3000}, 0);
    m_pList->ResetContent();
    // Fills in just the selected page. With 12 candidates, page size 5 and selection 11, the page
    // starts at 10, holds candidates 10 and 11, and row 1 is selected.
    const int nStart = ImeCandidatePageStart(ime.nPageSize, ime.nSelection, nCount);
    const int nPage = ime.nPageSize > 0 ? ime.nPageSize : nCount;
    for (int i = nStart; i < nStart + nPage && i < nCount; ++i)
        m_pList->InsertLine(m_pList->GetCount(), CSStringW(ime.arrCandidates[size_t(i)].c_str()));
    m_pList->SetCurSel(ime.nSelection - nStart, 1);
    m_pList->SizeToContent(m_pList->GetWidestLine() + CANDIDATE_LIST_ROOM);
    m_pList->ShowWindow(1);
    return 1;
}

int CImeContext::SelectCandidate(CSListBox* pList, int nLine)
{
    if (!pList || pList != m_pList)
        return 0;
    SImeState& ime = ImeState();
    if (m_pLastEdit)
        m_pOwner->SetFocus(m_pLastEdit, 1);
    // nLine counts from the top of the shown page: row 3 of a page starting at 5 is candidate 8.
    // An index out of range keeps the old selection, but the candidates are still closed.
    const int nIndex = nLine + ImeCandidatePageStart(ime.nPageSize, ime.nSelection, int(ime.arrCandidates.size()));
    if (nIndex >= 0 && nIndex < int(ime.arrCandidates.size()))
        ime.nSelection = nIndex;
    ime.bCandidatesOpen = 0;
    return 1;
}

// Arms the Enter filter and hides both controls. Callers clear bComposing beforehand.
void CImeContext::EndComposition()
{
    SImeState& ime = ImeState();
    ime.strComposition.clear();
    ime.arrAttributes.clear();
    ime.bEnterFilter = 1;
    UpdateComposition(0);
}

void CImeContext::InsertResult(const std::u16string& strResult)
{
    if (!m_pEdit)
        return;
    m_pEdit->InsertText(strResult);
    m_pEdit->UpdateLook();
}

CImeContext* CreateImeContext(CSDialog& dialog)
{
    auto* pContext = new CImeContext(dialog);
    dialog.SetImeContext(pContext);
    return pContext;
}

CImeContext* GetImeContext(CSDialog& dialog)
{
    // The cast is unchecked, so whatever is stored through SetImeContext must be a CImeContext.
    return static_cast<CImeContext*>(dialog.GetImeContext());
}

CImeContext* GetAttachedImeContext()
{
    return s_pAttached;
}

void ImeOnTextEditing(const std::u16string& strText, int nStart, int nLength)
{
    SImeState& ime = ImeState();
    CImeContext* pContext = FollowFocus();
    ime.strComposition = strText;
    ime.arrAttributes.assign(strText.size(), 0);
    // Marks the reported range, cut to the text: five characters with start 2 and length 2 give
    // 0,0,1,1,0.
    for (int i = std::max(nStart, 0); i < nStart + nLength && i < int(strText.size()); ++i)
        ime.arrAttributes[size_t(i)] = 1;
    const bool bWasComposing = ime.bComposing != 0;
    const bool bEnded = strText.empty();
    ime.bComposing = bEnded ? 0 : 1;
    if (!pContext)
        return;
    // The window system also reports an empty composition when text input merely starts: only the end
    // of a real one holds back the Enter that confirmed it.
    if (!bEnded)
        pContext->UpdateComposition(1);
    else if (bWasComposing)
        pContext->EndComposition();
}

// Returns 1 when the text was inserted here and 0 when it is left to the ordinary key path.
// Composed text is inserted whether or not it has a code page form.
int ImeOnTextInput(const std::u16string& strText)
{
    SImeState& ime = ImeState();
    CImeContext* pContext = FollowFocus();
    const bool bWasComposing = ime.bComposing != 0;
    ime.bComposing = 0;
    // The held key came before this text, so it is handled first.
    if (pContext && !bWasComposing)
        pContext->ReplayPendingKey();
    // A typed key carries its character as one byte of the code page; a letter the code page lacks
    // reaches the edit as composed text does, so that it is kept and not lost on the way.
    if (!pContext || (!bWasComposing && HasAnsiForm(strText)))
        return 0;
    pContext->InsertResult(strText);
    if (bWasComposing)
        pContext->EndComposition();
    return 1;
}

void ImeOnKeyUp(int nVirtualKey)
{
    const int nKey = nVirtualKey & 0xFF;
    const bool bLetterOrDigit = (nKey >= '0' && nKey <= '9') || (nKey >= 'A' && nKey <= 'Z');
    // For letters and digits the replay is left to ImeOnTextInput.
    if (s_pAttached && !bLetterOrDigit && !ImeState().bComposing)
        s_pAttached->ReplayPendingKey();
}

void SetImeCandidates(const std::vector<std::u16string>& arrCandidates, int nPageSize, int nSelection)
{
    SImeState& ime = ImeState();
    ime.arrCandidates = arrCandidates;
    ime.nPageSize = nPageSize;
    ime.nSelection = nSelection;
    ime.bCandidatesOpen = arrCandidates.empty() ? 0 : 1;
    // Without an attached context the candidates just wait in ImeState until Attach shows them.
    if (s_pAttached)
        s_pAttached->UpdateCandidateList(ime.bCandidatesOpen);
}

int ImeHandleRawEvent(const void* pRawEvent)
{
    STextCompositionEvent event;
    if (!ReadTextCompositionEvent(pRawEvent, event))
        return 0;
    // UTF-16 needs no more units than UTF-8 has bytes, so the byte count plus a terminator is
    // enough room.
    std::u16string strText(event.strUtf8.size() + 1, u'\0');
    // A negative result counts as 0, because the cast to size_t would otherwise make it enormous.
    strText.resize(size_t(std::max(Utf8ToWide(strText.data(), int(strText.size()), event.strUtf8.c_str()), 0)));
    if (!event.bFinished) {
        ImeOnTextEditing(strText, event.nStart, event.nLength);
        return 1;
    }
    return ImeOnTextInput(strText);
}
