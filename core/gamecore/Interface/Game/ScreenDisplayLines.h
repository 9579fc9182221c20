#pragma once
// The three text lines of the screen display and what decides their texts. Line 1 (item 2213) shows the
// highest of three prioritised texts: a notice (slot 0), the conversation text (slot 1) and the speaker's
// title (slot 2); a higher text hides a lower one until it is cleared. Lines 2 and 3 (items 2214, 2215)
// each show one text. Every text may carry a time in game ticks after which it clears itself. The lines
// keep what each item shows, so the screen display dialog, the shell and the interface state read one
// record. Main thread only.
#include "enginecore/StdLib/StringW.h"

// The screen display's text line items.
constexpr int SCREEN_ITEM_LINE1 = 2213;
constexpr int SCREEN_ITEM_LINE2 = 2214;
constexpr int SCREEN_ITEM_LINE3 = 2215;

// Merges a new text into a line: plain texts join with a newline, rich-text paragraphs ("<p...>" up to
// "<p/>") stay one paragraph with "<br>" between the parts. While accumulating, a text the line already
// ends with changes nothing, and an earlier copy of it moves to the end.
CSStringW AppendScreenText(const CSStringW& strNew, const CSStringW& strLine, bool bAccumulate);

class CScreenDisplayLines {
public:
    static constexpr int LINE1_SLOTS = 3;
    enum ELine1Slot { SLOT_NOTICE = 0, SLOT_CONVERSATION = 1, SLOT_TITLE = 2 };

    // Every line empty, no time limit.
    void Reset();

    void SetNotice(bool bAccumulate, const CSStringW& strText, int nTime, bool bMarkup);
    void SetConversationText(const CSStringW& strText);
    void SetTitle(const CSStringW& strText, int nTime);
    // Takes down the line-1 text on show; the highest text left below it shows.
    void ClearNotice();
    // Line 2 or 3; bFade: the line fades its texts in and out, else they show and go at once.
    void SetLine(int nLine, bool bAccumulate, const CSStringW& strText, int nTime, bool bMarkup, bool bFade);
    // One game tick of the texts' times: a time that runs out clears its text.
    void TickTimers();
    // Line 1 shows its slot on show again (after the fields were read back).
    void ReapplyLine1();

    // What an item shows (empty for another id).
    const CSStringW& GetShown(int nItem) const;
    // Whether an item's texts fade in and out: line 1's always, lines 2 and 3 as their last text asked.
    bool FadesShown(int nItem) const;
    // The stored form's fields.
    CSStringW m_astrSlots[LINE1_SLOTS];
    int m_anSlotTimers[LINE1_SLOTS] = {-1, -1, -1};
    int m_nSlotIndex = -1;
    CSStringW m_strLine2, m_strLine3;
    int m_nLine2Timer = -1, m_nLine3Timer = -1;

private:
    void ShowSlot(int nSlot);
    CSStringW& Line(int nLine) { return nLine == 2 ? m_strLine2 : m_strLine3; }
    int& LineTimer(int nLine) { return nLine == 2 ? m_nLine2Timer : m_nLine3Timer; }
    bool& LineFade(int nLine) { return nLine == 2 ? m_bLine2Fade : m_bLine3Fade; }

    CSStringW m_strShownLine1;
    // Not stored: a line read back from a save fades as the display's lines do.
    bool m_bLine2Fade = true, m_bLine3Fade = true;
};
