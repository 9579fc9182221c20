#pragma once
// The one button class of the dialogs. The template style picks the kind: push button, default push
// button (Enter clicks it), check box, radio button (each optionally automatic) or frame. Check boxes and
// radio buttons show their caption in a separate caption item beside the box, which mirrors the button's
// look state and is reached through GetChild (never a child of the dialog). A frame (group box) is its
// body below a top line broken by its caption, with up to four parts: the two top corners and the two
// pieces of the top line. Mouse, Enter, mnemonic and
// the pad's accept button all end in one notification: message 0 with the button's id to the outermost
// dialog (245 instead for a checked automatic radio button clicked again). Main thread only.
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/TextItem.h"

// Button kinds (state bits 0x70000) and flags.
constexpr uint32_t BUTTON_KIND_MASK = 0x70000;
constexpr uint32_t BUTTON_FRAME = 0;
constexpr uint32_t BUTTON_PUSH = 0x10000;
constexpr uint32_t BUTTON_DEFAULT_PUSH = 0x20000;
constexpr uint32_t BUTTON_CHECK_BOX = 0x30000;
constexpr uint32_t BUTTON_RADIO = 0x40000;
constexpr uint32_t BUTTON_AUTOMATIC = 0x80000;
constexpr uint32_t BUTTON_SUBCLASS_FLAG = 0x100000;

// Button styles of the templates.
constexpr uint32_t BS_PUSHBUTTON = 0;
constexpr uint32_t BS_DEFPUSHBUTTON = 1;
constexpr uint32_t BS_CHECKBOX = 2;
constexpr uint32_t BS_AUTOCHECKBOX = 3;
constexpr uint32_t BS_RADIOBUTTON = 4;
constexpr uint32_t BS_AUTORADIOBUTTON = 9;
constexpr uint32_t BS_LEFTTEXT = 0x20;
constexpr uint32_t BS_ICON = 0x40;
constexpr uint32_t BS_RIGHT = 0x200;
constexpr uint32_t BS_CENTER = 0x300;
constexpr uint32_t BS_PUSHLIKE = 0x1000;
constexpr uint32_t BS_TOP = 0x400;
constexpr uint32_t BS_BOTTOM = 0x800;
constexpr uint32_t BS_VCENTER = 0xC00;

// The parts of a frame: the top-left and top-right corners, the top line left and right of the caption.
constexpr int FRAME_PARTS = 4;

// Global templates of the button kinds.
constexpr int TEMPLATE_PUSH_BUTTON = 3;
constexpr int TEMPLATE_CHECK_BOX = 4;
constexpr int TEMPLATE_RADIO_BUTTON = 5;
constexpr int TEMPLATE_FRAME = 7;

// Interface clock counts within which a quick tap outside the button still clicks.
constexpr uint32_t BUTTON_TAP_TIME = 9;
// Pixels (scaled) around the button within which a quick tap still clicks.
constexpr int BUTTON_TAP_MARGIN = 100;

class CSButton : public CSTextItem {
public:
    CSButton();
    ~CSButton() override;

    // 0 when the control cannot be created.
    int Create(const CSStringW& strCaption, uint32_t nStyle, uint32_t nExStyle, const SInterfaceRect& rect,
               CSDialog* pParent, int nId, CItemTemplate* pTemplate);
    void SetCheck(int bCheck);
    void SetMarked(int bMarked);
    // Applies all four at once; 1 when the button's state changed.
    int SetStates(int bVisible, int bEnabled, int bChecked, int bMarked);
    void KillFocus();
    uint32_t GetKind() const { return m_dwState & BUTTON_KIND_MASK; }
    int GetMnemonicChar() const { return m_nMnemonic; }
    CSTextItem* GetCaptionItem() const { return m_pCaption.Get(); }
    // A part of a frame (0 to 3), or null.
    CInterfaceItem* GetFramePart(int nPart) const { return m_arrFrameParts[nPart].Get(); }
    // Sends a notification with the control id to the outermost dialog; the procedure's answer.
    virtual int Notify(int nMessage, int nLParam);

    CInterfaceItem* GetChild(int nIndex) override;
    int HitTest(int x, int y, int nFlag) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    int IsButton() override { return 1; }
    int DestroyWindow() override;
    int OnMnemonic(int nChar) override;
    const CSStringW& GetControlText() override;
    int SetControlText(const CSStringW& strText) override;
    int IsSelectable() override;
    void OnSelect(int bSelected) override;
    int IsRadioButton() override { return GetKind() == BUTTON_RADIO ? 1 : 0; }
    int EnableWindow(int bEnable) override;

private:
    int CreateFrame(const CSStringW& strCaption, uint32_t nState, uint32_t nStyle, const SInterfaceRect& rect,
                    CSDialog* pParent, int nId, CItemTemplate* pTemplate);
    // The rectangle on the screen: as given with WS_POPUP, else scaled into the parent's client area.
    static SInterfaceRect PlacedRect(const SInterfaceRect& rect, uint32_t nStyle, CSDialog* pParent);
    // The caption item at a screen rectangle, held by the button and out of the dialog's child array.
    void CreateCaptionItem(const CSStringW& strCaption, uint32_t nState, const SInterfaceRect& rect,
                           CItemTemplate* pTemplate, CSDialog* pParent);
    void AddFramePart(int nPart, const SInterfaceRect& rect, CItemTemplate* pTemplate);
    // Sets or clears look bits on the button and its caption item together.
    void SetLookBits(uint32_t nBits, int bSet);
    // Pressed look, its sound, and the parent's focus (with capture for the mouse).
    void Press(int bCapture);
    // The sound the template's look for the current look state names.
    void PlayLookSound();
    bool IsClickRelease(int x, int y);
    void CheckInGroup();

    CRef<CSTextItem> m_pCaption;
    CRef<CSBarSign> m_arrFrameParts[FRAME_PARTS];
    int m_nMnemonic = 0;
    uint32_t m_nPressTime = 0;
};
