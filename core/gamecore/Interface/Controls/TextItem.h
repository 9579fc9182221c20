#pragma once
// Controls that show a caption: CSTextItem keeps the caption and answers the text layout's questions
// about text and format; CSStatic is the template's text control, transparent to the mouse unless game
// code makes it mouse-active. WrapTextToWidth breaks a text into lines for a pixel width. Main thread only.
#include "gamecore/Interface/Controls/DialogItem.h"

// State bits of text items (text format sources).
constexpr uint32_t TEXT_CENTRED_H = 0x40000000;
constexpr uint32_t TEXT_RIGHT = 0x20000000;
constexpr uint32_t TEXT_BOTTOM = 0x10000000;
constexpr uint32_t TEXT_CENTRED_V = 0x8000000;
constexpr uint32_t TEXT_FROM_TEMPLATE = 0x4000000;
constexpr uint32_t TEXT_WRAP = 0x2000000;
constexpr uint32_t TEXT_MARKUP = 0x1000000;
constexpr uint32_t STATIC_NO_PREFIX = 0x800000;
constexpr uint32_t STATIC_MOUSE_ACTIVE = 0x400000;

// Static style types and flags of the templates.
constexpr uint32_t SS_TYPEMASK = 0x1F;
constexpr uint32_t SS_LEFT = 0;
constexpr uint32_t SS_CENTER = 1;
constexpr uint32_t SS_RIGHT = 2;
constexpr uint32_t SS_LEFTNOWORDWRAP = 12;
constexpr uint32_t SS_CENTERIMAGE = 0x200;

// The default text template of the interface set.
constexpr int TEMPLATE_STATIC = 2;

class CSTextItem : public CSDialogItem {
public:
    int Create(const CSStringW& strCaption, uint32_t nState, const SInterfaceRect& rect, CItemTemplate* pTemplate,
               CSDialog* pParent, int nId, uint32_t nPlacement);
    // Flags for the interface text renderer from the text format.
    static uint32_t GetDrawTextFlags(CInterfaceItem& item);
    // Copies any control's text into strText.
    static void GetWindowText(CSDialogItem& control, CSStringW& strText);

    const CSStringW& GetText() override { return m_strCaption; }
    uint32_t GetTextFormat() override;
    const CSStringW& GetControlText() override { return m_strCaption; }
    int SetControlText(const CSStringW& strText) override;

protected:
    CSStringW m_strCaption;
};

class CSStatic : public CSTextItem {
public:
    // 0 when the style's type is not a supported text type.
    int Create(uint32_t nStyle, const CSStringW& strCaption, const SInterfaceRect& rect, CSDialog* pParent, int nId,
               CItemTemplate* pTemplate);

    uint32_t GetTextFormat() override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int IsStatic() override { return 1; }
};

// Breaks the text at blanks so that no line is wider than nMaxWidth in the template's state-0 font;
// answers the number of lines. A text that fits stays unchanged; a word wider than the width keeps a
// line of its own.
int WrapTextToWidth(CSStringW& strText, int nMaxWidth, CItemTemplate* pTemplate);
