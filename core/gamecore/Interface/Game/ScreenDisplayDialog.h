#pragma once
// The screen display: the full-screen in-game dialog laid over the running world, built from its dialog
// template, that the pointer passes through. It carries the HUD panels (HudPanels.h), the HUD text line,
// the three centred text lines with their fades and the message lines, all as items; the in-game
// interface feeds it the texts of its line and message records. Times are display times. Main thread
// only.
#include <cstdint>
#include <vector>

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Game/ConversationLines.h"
#include "gamecore/Interface/Game/HudPanels.h"
#include "gamecore/Interface/Game/ScreenDisplayLines.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"

constexpr int SCREEN_DISPLAY_TEMPLATE = 15639;
constexpr int SCREEN_ITEM_HUD_TEXT = 2216;
constexpr int SCREEN_FIRST_MESSAGE_ID = 9250;
// The three status texts at the top of the screen: 2210 (the pause text among others) in the pause
// sub-dialog, 2211 and 2212 in the screen display.
constexpr int SCREEN_ITEM_STATUS = 2210;
constexpr int SCREEN_STATUS_ITEMS = 3;

// The screen display's pause sub-dialog: drawn above the ordinary dialogs, so that the pause text stays
// readable over an open screen, and passed through by the pointer. It holds status item 2210.
class CScreenDisplayPauseDialog : public CSDialog {
public:
    int GetDrawLayer() override { return 8; }
    int HitTest(int, int, int) override { return 0; }
    CInterfaceItem* ChildFromPoint(int, int, int) override { return nullptr; }
};

// The text an item 2213-2216 is given for a paragraph nWidthUnits interface units wide: a text with
// "<t" as it is; any other text without "<p/>" gets a paragraph of that width in front; a text holding
// "<p/>" has its newlines as "<br>".
CSStringW ScreenItemText(const CSStringW& strText, int nWidthUnits);

// The message text broken at its newlines and wherever a line of the screen text's font would be wider
// than two thirds of the screen, so that each line of the result is one message line.
CSStringW WrapScreenMessage(const CSStringW& strText);

class CScreenDisplayDialog : public CSDialog {
public:
    int GetDialogType() override { return DIALOG_TYPE_SCREEN_DISPLAY; }
    // The pointer goes through to the world except over a conversation answer to choose.
    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    // A release over an answer chooses it.
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;

    // The pause sub-dialog is closed with the screen display.
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

    // Shows the values when they differ from those shown last.
    void RefreshHud(const SHudValues& values);

    // Creates the HUD text (hidden) and the three text lines between the text margins.
    void CreateTextItems();
    // Opens the pause sub-dialog with status item 2210, centred over the middle half of the screen at the
    // safe top, and adds items 2211 and 2212 at the safe top's left, each an eighth of the screen wide.
    void CreateStatusItems();
    // Status text 0 (the pause sub-dialog's), 1 or 2; the same text again changes nothing.
    void ShowStatusText(int nIndex, const CSStringW& strText);
    // The status item of an index (null when missing).
    CInterfaceItem* GetStatusItem(int nIndex);
    CScreenDisplayPauseDialog* GetPauseDialog() const { return m_pPauseDialog.Get(); }

    // Sets the text of one of the items 2213-2216; the same text again changes nothing. Emptying a line
    // with bFade fades the old text out; giving an empty line a text with bFade fades it in. Answers
    // the item's text height (0 when nothing changed or the item is missing).
    int SetItemText(int nId, const CSStringW& strText, bool bFade, uint32_t nNow);
    // Gives each text line the record's text when it differs from the one given last (faded as the record
    // asks), so that feeding the record on every tick leaves running fades alone.
    void ShowLines(const CScreenDisplayLines& lines, uint32_t nNow);
    // The HUD text line, shown only while it has a text.
    void SetHudText(const CSStringW& strText, uint32_t nNow);
    // Shows the message records (oldest first): lines gone from the front are removed, new ones added
    // at the bottom; the newest sits one line below the list's oldest place, older ones climb.
    void ShowMessages(const std::vector<CSStringW>& arrLines);
    // One interface timer step: the fades of the three lines, then the layout of the text items.
    void Tick(uint32_t nNow);

    // The conversation's lines (items 2220 and up): a spoken line or the answers to choose from.
    void ShowConversationLines(const CSArray<CSStringW>& arrLines, bool bChoice, int32_t* pDuration, bool bHasDuration,
                               int nBottom, bool bCentreSingleLine);
    void ShowConversationText(const CSStringW& strText, int nBottom);
    void ClearConversationLines() { m_conversation.Clear(*this); }
    int AdvanceDialogTextParts(int nElapsed);
    int GetAnswerUnderPointer() { return m_conversation.GetAnswerUnderPointer(*this); }
    void SelectAnswerWithPad(bool bFirst, bool bForward) { m_conversation.SelectAnswerWithPad(*this, bFirst, bForward); }
    // The lowest y the answer lines may reach: above the third text line while it shows text.
    int GetTextBottomLimit();

    int GetLineHeight() const;
    int GetMessageCount() const { return int(m_arrMessages.size()); }
    // The message line items, oldest first.
    const std::vector<CInterfaceItem*>& GetMessageItems() const { return m_arrMessages; }

private:
    struct SFade {
        bool bIn = false, bOut = false;
        uint32_t nStart = 0;
    };
    static int FadeDuration(int nId) { return nId == SCREEN_ITEM_LINE1 ? 20 : 30; }
    SFade* FadeOf(int nId);
    void RunFade(int nId, uint32_t nNow);
    void LayoutTexts();
    // Where the text lines begin: below the top status text and, with the mouse, below the target's bars.
    int TextsTop();
    // With a pad: the line about the target just above the target's group, centred on it.
    void PlaceHudTextOverPadTarget(CInterfaceItem& hudText);
    void RemoveOldestMessage();
    void PlaceMessages();
    int NextMessageId() const;
    SConversationLayout ConversationLayout();

    SHudValues m_shown;
    bool m_bShownOnce = false;
    CRef<CScreenDisplayPauseDialog> m_pPauseDialog;
    CSStringW m_arrStatusTexts[SCREEN_STATUS_ITEMS];
    // The text last given to each text item, so that the same text again changes nothing.
    CSStringW m_arrTexts[SCREEN_ITEM_HUD_TEXT - SCREEN_ITEM_LINE1 + 1];
    SFade m_arrFades[3];
    int m_nTextMargin = 0;
    int m_nLine3Bottom = 0;
    int m_nConversationWidth = 0;
    CConversationLines m_conversation;
    std::vector<CInterfaceItem*> m_arrMessages;
    std::vector<CSStringW> m_arrMessageTexts;
};

// Builds the screen display from its template, turns its HUD items into panels, adds its text items and
// opens it behind every other dialog; null when the interface set has no such template.
CRef<CScreenDisplayDialog> OpenScreenDisplay();
