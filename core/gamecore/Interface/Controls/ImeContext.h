#pragma once
// Text composition (input methods for East Asian languages). The game draws its own interface, so the
// text being composed shows in a static of the dialog placed at the focused edit's caret, with the
// clause in conversion in yellow, and the finished text goes into the edit. Each dialog made from a
// template owns one context; only the context of the dialog whose edit has the focus is attached.
// Composition arrives from the window layer's text-editing and text-input events (SDL): SDL reports the
// composition string with the cursor and the length of the clause being converted, but no candidate
// list, so the input method's own candidate window is the one the player sees there; the candidate list
// box here shows candidates only when a platform hands them in (SetImeCandidates). A key that reaches
// the edit while a composition runs is held back and replayed once it is over. Main thread only.
#include "enginecore/StdLib/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

class CSDialog;
class CSEdit;
class CSListBox;
class CSStatic;
class CItemTemplate;
class CInterfaceItem;

constexpr int IME_COMPOSITION_ID = 19075633;
constexpr int IME_CANDIDATES_ID = 2298417;
// Templates of the composition static (the first that the set holds).
constexpr int TEMPLATE_IME_COMPOSITION = 49;
constexpr int TEMPLATE_LIST_PARTS = 6;

class CImeContext : public CSRefBase {
public:
    explicit CImeContext(CSDialog& owner);
    ~CImeContext() override;

    // Called when an editable edit of the dialog gains the focus: a composition in progress follows it.
    void Attach(CSEdit* pEdit);
    // Hides the composition and forgets the edit; answers it.
    CSEdit* Detach();
    // Non-zero: the key is held back (during a composition) or is the Enter that confirmed one.
    int FilterKey(int nKey, uint32_t nFlags);
    // The key held back during the composition reaches the edit after all: at the next key release of
    // a key that is no letter or digit once the composition is over, or at the next typed character.
    void ReplayPendingKey();
    // A line of the candidate list was chosen; 0 when the list box is not this context's.
    int SelectCandidate(CSListBox* pList, int nLine);
    int UpdateComposition(int bShow);
    int UpdateCandidateList(int bShow);
    void PlaceComposition();
    void EndComposition();
    // Inserts finished text at the edit's caret.
    void InsertResult(const std::u16string& strResult);

    CSStatic* GetCompositionStatic() const { return m_pStatic; }
    CSListBox* GetCandidateList() const { return m_pList; }
    CSDialog* GetOwner() const { return m_pOwner; }
    CSEdit* GetEdit() const { return m_pEdit; }

private:
    CSDialog* m_pOwner;
    CSStatic* m_pStatic = nullptr;
    CSListBox* m_pList = nullptr;
    CSEdit* m_pEdit = nullptr;
    CSEdit* m_pLastEdit = nullptr;
    int m_nPendingKey = 0;
    uint32_t m_nPendingFlags = 0;
    bool m_bKeyPending = false;
};

// Makes the dialog's new context (the previous one goes).
CImeContext* CreateImeContext(CSDialog& dialog);
CImeContext* GetImeContext(CSDialog& dialog);
CImeContext* GetAttachedImeContext();

// The shared composition state.
struct SImeState {
    int bOpen = 1;
    int bComposing = 0;
    int bCandidatesOpen = 0;
    int bEnterFilter = 0;
    std::u16string strComposition;
    std::vector<uint8_t> arrAttributes;  // 1: the clause being converted
    std::vector<std::u16string> arrCandidates;
    int nPageSize = 0;
    int nSelection = 0;
};
SImeState& ImeState();

// The first candidate of the page that holds the selection (a page size of 0 is one page of all).
int ImeCandidatePageStart(int nPageSize, int nSelection, int nCount);
// The text the composition static shows (rich-text colour tags around the clause in conversion).
std::u16string ImeCompositionDisplayText(const std::u16string& strText, const std::vector<uint8_t>& arrAttributes);

// ---- the window layer's events ----
// A composition string with the cursor and the converted clause [nStart, nStart + nLength).
void ImeOnTextEditing(const std::u16string& strText, int nStart, int nLength);
// Finished text; 1 when a context took it (text that ends a composition, or that holds a letter the
// code page of typed keys lacks).
int ImeOnTextInput(const std::u16string& strText);
// A key (its virtual key) was released at the focused edit.
void ImeOnKeyUp(int nVirtualKey);
// Candidates from a platform that reports them.
void SetImeCandidates(const std::vector<std::u16string>& arrCandidates, int nPageSize, int nSelection);
// A raw window-system event (an SDL_Event); 1 when it was a composition event.
int ImeHandleRawEvent(const void* pRawEvent);
