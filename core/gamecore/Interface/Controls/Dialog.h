#pragma once
// The base of every dialog: a top-level interface item that owns its controls (one reference per child;
// array order is drawing order), receives window-style messages through its dialog procedure, keeps a
// focus item and a pad-selected item, places itself from the 1024 x 768 design space and can slide in and
// out. Open dialogs live on the interface root's dialog stack, which holds a reference of its own.
// A handler that may close its dialog keeps a reference to it until it returns (DialogRef below), so
// a dialog that closes or replaces itself from inside a message never runs on freed memory.
// Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceItem.h"

#include <cstdint>

class CSDialog;

// A dialog procedure: (dialog, message, wparam, lparam); non-zero means handled.
using DialogProc = int (*)(CSDialog* pDialog, int nMessage, int nWParam, int nLParam);
// The procedure of a dialog that handles its messages itself: it accepts its opening and the characters typed
// into its edit fields and takes no other message, so keys (editing keys too, unless the dialog takes them)
// and pad buttons go on to the dialogs below it and to the game.
int AcceptOpeningAndTyping(CSDialog* pDialog, int nMessage, int nWParam, int nLParam);

// Messages of this program besides the Win32 ones of InterfaceRoot.h.
constexpr int DMSG_COMMAND = 0;
constexpr int DMSG_CREATE = 1;
constexpr int DMSG_DESTROY = 2;
constexpr int DMSG_COMBO_SELECT = 5;
constexpr int DMSG_LIST_SELECT = 17;
constexpr int DMSG_VIDEO_ENDED = 19;
constexpr int DMSG_SLIDE_ENDED = 20;
constexpr int DMSG_RADIO_CLICKED_AGAIN = 245;
constexpr int DMSG_TIMER = 0x113;
constexpr int DMSG_BAR_CHANGING = 0x114;
constexpr int DMSG_BAR_FINAL = 0x115;
constexpr int DMSG_EDIT_CHAR = 0x102;
constexpr int DMSG_EDIT_KEY = 0x106;
constexpr int DMSG_EDIT_CHANGED = 0x300;
constexpr int DMSG_EDIT_CHANGING = 0x400;
constexpr int DMSG_EDIT_ENTER = 0x501;

// Style word bits a dialog reads (the template's Win32 values).
constexpr uint32_t DS_ABSALIGN = 0x1;
constexpr uint32_t DS_SYSMODAL = 0x2;
constexpr uint32_t DS_OPENED = 0x20;
constexpr uint32_t DS_CENTER = 0x800;
constexpr uint32_t WS_DLGFRAME = 0x400000;
constexpr uint32_t WS_VISIBLE = 0x10000000;

// State word bits of a dialog.
constexpr uint32_t DLG_LOOK_STATE_MASK = 0x1FFF;
constexpr uint32_t DLG_HIDDEN = 0x4000;
constexpr uint32_t DLG_CREATED = 0x8000;
constexpr uint32_t DLG_KEEPS_ACTIVATION = 0x10000;
constexpr uint32_t DLG_SLIDING = 0x40000;
constexpr uint32_t DLG_INPUT_TRANSPARENT = 0x100000;
constexpr uint32_t DLG_FULL_SCREEN = 0x200000;
constexpr uint32_t DLG_FOCUS_CAPTURE = 0x400000;

// Child ids of the background pieces, drawn under the dialog's own look.
constexpr int ID_DIALOG_BACKGROUND = 27329;
constexpr int ID_FRAME_FIRST = 27330;
constexpr int ID_FRAME_LAST = 27338;
constexpr int ID_MESSAGE_BOX_BACKDROP = 27341;

// Key word bits (bits 0-7 virtual key, 8-23 the character): 24 and 25 carry Alt, as the input layer sets
// them for system keys. Shift and Control travel in the flags word (MK_ form).
constexpr uint32_t KEY_MODIFIER_BITS = 0x3000000;
constexpr uint32_t KEYS_SHIFT = 0x4;
constexpr uint32_t KEYS_CONTROL = 0x8;
// Characters of the key word with a meaning of their own.
constexpr char16_t KEY_CHAR_TAB = 9;
constexpr char16_t KEY_CHAR_ENTER = 13;

// Pad codes the dialogs use.
enum EPadCode {
    PAD_UP = 0, PAD_DOWN = 1, PAD_LEFT = 2, PAD_RIGHT = 3,
    PAD_PREV_PAGE = 8, PAD_NEXT_PAGE = 9, PAD_ACCEPT = 10, PAD_BACK = 11,
    PAD_PREV_PAGE_ALT = 14, PAD_NEXT_PAGE_ALT = 15,
    PAD_STICK_UP = 16, PAD_STICK_DOWN = 17, PAD_STICK_LEFT = 18, PAD_STICK_RIGHT = 19,
    PAD_LIST_UP = 20, PAD_LIST_DOWN = 21, PAD_DECREASE = 22, PAD_INCREASE = 23,
};

// 1 while a visible full-screen dialog is open: the game skips the world update and drawing.
int IsFullScreenDialogOpen();

class CSTabCtrl;

class CSDialog : public CInterfaceItem {
public:
    CSDialog();
    ~CSDialog() override;

    // ---- creation and placement ----
    // Creates an empty dialog at a design rectangle; 0 when already created or it has children.
    int Create(const SInterfaceRect& designRect, uint32_t nStyle, CItemTemplate* pTemplate);
    // The placement rule: scaling, the template's fixed size and margins, centring.
    static SInterfaceRect CalcWindowRect(const SInterfaceRect& designRect, const CItemTemplate* pTemplate,
                                         uint32_t nStyle);

    // ---- opening and closing ----
    // Opens a created dialog onto the stack; 0 when not created or the create message answered 0.
    int OpenDialog(DialogProc pfnProc, int bActivate, int nCreateValue, int bFullScreen);
    // Takes the dialog off the stack and sends the destroy message; 0 when not created.
    int DestroyWindow();

    // ---- children ----
    void AddItem(CInterfaceItem* pItem);
    void AddItemAtBack(CInterfaceItem* pItem);
    // Adopts the caller's reference when it adds (1); 0 when the item is a child already.
    int AddItemUnique(CInterfaceItem* pItem);
    int RemoveItem(CInterfaceItem* pItem);
    void MoveItemAbove(CInterfaceItem* pItem, CInterfaceItem* pReference);
    void MoveItemBelow(CInterfaceItem* pItem, CInterfaceItem* pReference);
    int GetItemCount() const { return m_arrItems.GetSize(); }
    // The caption of the child with that id (the empty string without one); its length.
    int GetDlgItemText(int nId, CSStringW& strText);
    void ExtendHitRect(const SInterfaceRect& rect);

    // ---- slide ----
    void StartSlide(int bIn, int nFromX, int nFromY, int nToX, int nToY);
    // The position of the current step; true while more steps follow.
    bool GetSlidePosition(int& x, int& y);
    void StepSlide(int nSteps);
    void CancelSlide();

    // ---- pad navigation (non-virtual) ----
    int HandleXPadNavigation(int nCode);
    void MovePadSelection(int nDirection);
    CInterfaceItem* FindInitialPadItem(int bPreferDefault);
    // The pad-selected item, else the one of the tab control's current page.
    CInterfaceItem* GetPadTarget();
    // The dialog's first tab control, or null.
    CSTabCtrl* FindTabCtrl();
    // The pad's page codes: the tab control's previous (nStep -1) or next page, its initial item
    // selected; 0 without tabs.
    int TurnPadPage(int nStep);

    // ---- virtual operations of CInterfaceItem ----
    int Destroy() override;
    int IsCreated() override { return (m_dwState & DLG_CREATED) ? 1 : 0; }
    CInterfaceItem* GetChild(int nIndex) override;
    int IsOpaque() override { return (m_dwState & DLG_FULL_SCREEN) ? 1 : 0; }
    int GetLookState() override;
    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    void Draw() override;
    void DrawOverlay() override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMButtonDown(int x, int y, uint32_t nKeys) override;
    int OnMButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonClick(int x, int y, uint32_t nKeys) override;
    int OnLButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnRButtonClick(int x, int y, uint32_t nKeys) override;
    int OnRButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnMButtonClick(int x, int y, uint32_t nKeys) override;
    int OnMButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    int Move(int dx, int dy) override;
    int OnFocus(int bGained) override;
    int OnTimer(uint32_t nTime) override;
    void PlayEffect(int nTicks) override;
    CInterfaceItem* GetFocus(int* pbCaptured) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int IsDialog() override { return 1; }
    int IsVisible() override { return (m_dwState & DLG_HIDDEN) ? 0 : 1; }

    // ---- virtual operations of dialogs ----
    virtual int DispatchMnemonic(int nChar);
    virtual int WindowProc(int nMessage, int nWParam, int nLParam);
    virtual int GetDialogType() { return 0; }
    // Whether the dialog takes the game pad's input; a dialog that does not while a pad is active leaves
    // the pointer hidden over it.
    virtual int TakesPadInput() { return 1; }
    // Answers the previous visibility.
    virtual int ShowWindow(int bShow);
    virtual CInterfaceItem* GetDlgItem(int nId);
    virtual int ShowsCursor() { return 1; }
    virtual int IsMessageBox() { return 0; }
    virtual void SelectInitialItem(int nUnused, int bPreferDefault, int bPlaySound);
    virtual void SelectItem(CInterfaceItem* pItem, int bPlaySound);
    virtual void UpdatePadHints();
    virtual int UsesDPadNavigation() { return 1; }
    virtual int IsVerticalMenu() { return 0; }
    // 0 rejects the candidate.
    virtual int ScorePadTarget(const SInterfaceRect& from, const SInterfaceRect& candidate, int nDirection,
                               int& nScore);
    virtual void InitPadSelection(int bFlag);

    uint32_t GetStyle() const { return m_dwStyle; }
    uint32_t GetStateWord() const { return m_dwState; }
    void SetStateBits(uint32_t nBits, bool bSet) { m_dwState = bSet ? (m_dwState | nBits) : (m_dwState & ~nBits); }
    CInterfaceItem* GetPadItem() const { return m_pPadItem.Get(); }
    const SInterfaceRect& GetTemplateRect() const { return m_rcTemplate; }
    const SInterfaceRect& GetHitRect() const { return m_rcHit; }
    int GetSlideStep() const { return m_nSlideStep; }
    // The dialog's text-composition context (ImeContext.h); every creation from a template makes a new one.
    CSRefBase* GetImeContext() const { return m_pImeContext.Get(); }
    void SetImeContext(CSRefBase* pContext) { m_pImeContext = CRef<CSRefBase>(pContext); }

protected:
    // Sends the message of an unhandled mouse event to the procedure; its answer.
    int MouseToProc(int nMessage, int x, int y, int nWParam);
    // The target of a mouse event: the capturing focus item, else the child under the point.
    CInterfaceItem* MouseTarget(int x, int y);
    void SetFullScreenFlagFromVisibility();
    void MoveItemNextTo(CInterfaceItem* pItem, CInterfaceItem* pReference, bool bAbove);

    uint32_t m_dwStyle = 0;
    DialogProc m_pfnDialogProc = nullptr;
    uint32_t m_dwState = 0;
    CRef<CInterfaceItem> m_pFocus;
    CRef<CInterfaceItem> m_pPadItem;
    CSArray<CRef<CInterfaceItem>> m_arrItems;
    SInterfaceRect m_rcHit;
    int m_bSlideIn = 0;
    int m_nSlideFromX = 0, m_nSlideFromY = 0;
    int m_nSlideToX = 0, m_nSlideToY = 0;
    int m_nSlideStep = 0;
    SInterfaceRect m_rcTemplate;
    CRef<CSRefBase> m_pImeContext;
};

// Holds a dialog alive for the length of a handler that may close it.
using DialogRef = CRef<CSDialog>;
inline DialogRef HoldDialog(CSDialog* pDialog)
{
    DialogRef ref;
    ref.Share(pDialog);
    return ref;
}

// The outermost dialog above an item (the item itself when it is one), or null.
CSDialog* GetRootDialog(CInterfaceItem* pItem);
// Sends a window message to the outermost dialog above the item; 0 without one.
int SendToRootDialog(CInterfaceItem* pItem, int nMessage, int nWParam, int nLParam);
// (y << 16) | (x & 0xFFFF): the lparam of mouse messages.
inline int PackPoint(int x, int y)
{
    return int((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFF));
}
