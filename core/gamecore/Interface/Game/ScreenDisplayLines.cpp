#include "gamecore/Interface/Game/ScreenDisplayLines.h"

namespace {

const char16_t* const PARAGRAPH_OPEN = u"<p";
const char16_t* const PARAGRAPH_CLOSE = u"<p/>";
const char16_t* const LINE_BREAK = u"<br>";
// Must equal the length of PARAGRAPH_CLOSE, since WithoutClose cuts this many characters.
constexpr int PARAGRAPH_CLOSE_LENGTH = 4;

bool IsParagraph(const CSStringW& strText)
{
    return strText.Find(PARAGRAPH_OPEN) == 0;
}

bool EndsWith(const CSStringW& strText, const CSStringW& strEnd)
{
    // Negative when the ending is longer than the text, which then cannot match.
    const int nStart = strText.GetLength() - strEnd.GetLength();
    return nStart >= 0 && strText.Find(strEnd.GetText(), nStart) == nStart;
}

// A paragraph without its closing tag (other texts unchanged).
CSStringW WithoutClose(const CSStringW& strText)
{
    return EndsWith(strText, PARAGRAPH_CLOSE) ? strText.Left(strText.GetLength() - PARAGRAPH_CLOSE_LENGTH) : strText;
}

// The opening tag of a paragraph and what follows it up to the closing tag.
void SplitParagraph(const CSStringW& strText, CSStringW& strOpen, CSStringW& strBody)
{
    // Without a '>' the opening part is empty and the whole text counts as body.
    const int nEnd = strText.FindChar(u'>');
    strOpen = nEnd < 0 ? CSStringW() : strText.Left(nEnd + 1);
    strBody = WithoutClose(nEnd < 0 ? strText : strText.MidToEnd(nEnd + 1));
}

CSStringW BreaksAsTags(const CSStringW& strText)
{
    return strText.Replace(u"\n", LINE_BREAK);
}

// The line without an earlier copy of strNew and one separator next to it (a newline or "<br>").
CSStringW CutEarlierCopy(const CSStringW& strLine, const CSStringW& strNew)
{
    const int nAt = strLine.Find(strNew.GetText());
    if (nAt < 0)
        return strLine;
    // One separator goes with the copy, so no blank line stays behind: cutting "B" from "A\nB\nC"
    // removes characters 2 and 3 and leaves "A\nC". The separator before the copy is tried only
    // when none follows it.
    int nFrom = nAt;
    int nTo = nAt + strNew.GetLength();
    if (strLine.Find(u"\n", nTo) == nTo)
        nTo += 1;
    else if (strLine.Find(LINE_BREAK, nTo) == nTo)
        nTo += 4;
    else if (nFrom >= 1 && strLine[nFrom - 1] == u'\n')
        nFrom -= 1;
    else if (nFrom >= 4 && strLine.Find(LINE_BREAK, nFrom - 4) == nFrom - 4)
        nFrom -= 4;
    return strLine.Left(nFrom) + strLine.MidToEnd(nTo);
}

} // namespace

CSStringW AppendScreenText(const CSStringW& strNew, const CSStringW& strLine, bool bAccumulate)
{
    // An empty new text gives an empty result, which is how callers clear a line.
    if (strNew.IsEmpty() || strLine.IsEmpty())
        return strNew;
    const bool bNewParagraph = IsParagraph(strNew);
    CSStringW strNewOpen, strNewBody = strNew;
    if (bNewParagraph)
        SplitParagraph(strNew, strNewOpen, strNewBody);
    CSStringW strBase = strLine;
    // Without accumulation the text is still joined, but repeats are not looked for. With it,
    // adding "A" to "A\nB" cuts the base to "B" and ends as "B\nA".
    if (bAccumulate) {
        if (EndsWith(strLine, strNew) || EndsWith(WithoutClose(strLine), strNewBody))
            return strLine;
        strBase = CutEarlierCopy(strLine, strNewBody);
        // Reached when the line held only the copy and its separator, such as "A\n" with "A"
        // added; joining would put a stray break in front.
        if (strBase.IsEmpty())
            return strNew;
    }
    const bool bLineParagraph = IsParagraph(strBase);
    if (!bLineParagraph && !bNewParagraph)
        return strBase + u"\n" + strNew;
    // The line's own opening tag stays and the new paragraph's is dropped, so one paragraph keeps
    // one style.
    if (bLineParagraph)
        return WithoutClose(strBase) + LINE_BREAK + BreaksAsTags(strNewBody) + PARAGRAPH_CLOSE;
    // A plain line joins the new paragraph under its opening tag.
    return strNewOpen + BreaksAsTags(strBase) + LINE_BREAK + BreaksAsTags(strNewBody) + PARAGRAPH_CLOSE;
}

void CScreenDisplayLines::Reset()
{
    *this = CScreenDisplayLines();
}

void CScreenDisplayLines::ShowSlot(int nSlot)
{
    // A negative slot means none and empties the line; the upper bound is the caller's duty.
    m_nSlotIndex = nSlot;
    m_strShownLine1 = nSlot >= 0 ? m_astrSlots[nSlot] : CSStringW();
}

void CScreenDisplayLines::SetNotice(bool bAccumulate, const CSStringW& strText, int nTime, bool bMarkup)
{
    CSStringW& strSlot = m_astrSlots[SLOT_NOTICE];
    strSlot = bMarkup ? AppendScreenText(strText, strSlot, bAccumulate) : strText;
    m_anSlotTimers[SLOT_NOTICE] = nTime;
    if (!strSlot.IsEmpty()) {
        // Under a higher text the notice only waits in its slot, until ClearNotice uncovers it.
        if (m_nSlotIndex <= SLOT_NOTICE)
            ShowSlot(SLOT_NOTICE);
    } else if (m_nSlotIndex == SLOT_NOTICE) {
        ClearNotice();
    }
}

void CScreenDisplayLines::SetConversationText(const CSStringW& strText)
{
    m_astrSlots[SLOT_CONVERSATION] = strText;
    m_anSlotTimers[SLOT_CONVERSATION] = -1;
    if (!strText.IsEmpty()) {
        if (m_nSlotIndex < SLOT_TITLE)
            ShowSlot(SLOT_CONVERSATION);
    } else if (m_nSlotIndex == SLOT_CONVERSATION) {
        ClearNotice();
    }
}

void CScreenDisplayLines::SetTitle(const CSStringW& strText, int nTime)
{
    m_astrSlots[SLOT_TITLE] = strText;
    m_anSlotTimers[SLOT_TITLE] = nTime;
    if (!strText.IsEmpty())
        ShowSlot(SLOT_TITLE);
    else if (m_nSlotIndex == SLOT_TITLE)
        ClearNotice();
}

void CScreenDisplayLines::ClearNotice()
{
    if (m_nSlotIndex < 0) {
        ShowSlot(-1);
        return;
    }
    // The text taken down is gone: it must not come back when a higher text clears later.
    m_astrSlots[m_nSlotIndex] = CSStringW();
    m_anSlotTimers[m_nSlotIndex] = -1;
    // The search runs from the top down: with the title cleared and no conversation text, it
    // passes 2 and 1 and shows a notice in 0. If all are empty it ends at -1.
    int nShow = LINE1_SLOTS - 1;
    while (nShow >= 0 && m_astrSlots[nShow].IsEmpty())
        --nShow;
    ShowSlot(nShow);
}

void CScreenDisplayLines::SetLine(int nLine, bool bAccumulate, const CSStringW& strText, int nTime, bool bMarkup,
                                  bool bFade)
{
    if (nLine != 2 && nLine != 3)
        return;
    CSStringW& strLine = Line(nLine);
    strLine = bMarkup ? AppendScreenText(strText, strLine, bAccumulate) : strText;
    LineTimer(nLine) = nTime;
    LineFade(nLine) = bFade;
}

void CScreenDisplayLines::TickTimers()
{
    // Only the slot on show counts down, so a notice hidden by a title keeps its remaining time. A
    // time of 2 clears on the second tick; zero or less never runs out.
    if (m_nSlotIndex >= 0 && m_anSlotTimers[m_nSlotIndex] > 0 && --m_anSlotTimers[m_nSlotIndex] == 0)
        ClearNotice();
    for (int nLine : {2, 3}) {
        int& nTimer = LineTimer(nLine);
        if (nTimer > 0 && --nTimer == 0) {
            nTimer = -1;
            Line(nLine) = CSStringW();
        }
    }
}

void CScreenDisplayLines::ReapplyLine1()
{
    // An index outside the slots becomes -1 before it can reach the array.
    ShowSlot(m_nSlotIndex >= 0 && m_nSlotIndex < LINE1_SLOTS ? m_nSlotIndex : -1);
}

bool CScreenDisplayLines::FadesShown(int nItem) const
{
    return nItem == SCREEN_ITEM_LINE2 ? m_bLine2Fade : nItem == SCREEN_ITEM_LINE3 ? m_bLine3Fade : true;
}

const CSStringW& CScreenDisplayLines::GetShown(int nItem) const
{
    static const CSStringW s_empty;
    switch (nItem) {
    case SCREEN_ITEM_LINE1:
        return m_strShownLine1;
    case SCREEN_ITEM_LINE2:
        return m_strLine2;
    case SCREEN_ITEM_LINE3:
        return m_strLine3;
    default:
        return s_empty;
    }
}
