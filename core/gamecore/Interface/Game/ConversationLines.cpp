/*
 * Lays out conversation text as static items of a dialog, stacked upwards from a bottom edge. Show
 * splits a spoken line at its break markers into timed pieces and puts up the first;
 * AdvanceTextParts later swaps in the piece that the elapsed time calls for. The items belong to
 * the dialog and are found again by consecutive ids from SCREEN_FIRST_ANSWER_ID, so counting,
 * clearing, shifting and hit testing all depend on ids without a gap. The flags that Show stores
 * decide whether the lines can be chosen and whether Layout may move them.
 */
#include "gamecore/Interface/Game/ConversationLines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/TranslateFormat.h"

namespace {

constexpr char16_t BREAK_MARKER[] = u"<break";
// The marker's characters without the terminator; it has to follow any change of the text above.
constexpr int BREAK_MARKER_LENGTH = 6;
constexpr uint32_t STYLE_ANSWER_LINE = 0x90800000;
constexpr uint32_t STYLE_SINGLE_SPOKEN_LINE = 0x90800001;
constexpr uint32_t STYLE_TEXT_PIECE = 0x45000000;
// What a selectable answer answers to the pointer moving over it.
constexpr int ANSWER_MOUSE_MOVE_ANSWER = 6;
constexpr int SPOKEN_TEXT_DURATION = 1000;
constexpr const char* SINGLE_FORMAT = "translateSingleDialogTextFormat";
constexpr const char* MULTI_FORMAT = "translateMultiDialogTextFormat";

CItemTemplate* ConversationTemplate()
{
    // Without a conversation template the plain static one serves.
    CItemTemplate* pTemplate = GetInterfaceTemplate(TEMPLATE_CONVERSATION_TEXT);
    return pTemplate ? pTemplate : GetInterfaceTemplate(TEMPLATE_STATIC);
}

int ConversationLineHeight()
{
    const CInterfaceFont* pFont = GetItemFont(ConversationTemplate(), 0);
    // At least 1, so that an item has some height even without a usable font.
    return pFont && pFont->GetHeight() > 0 ? pFont->GetHeight() : 1;
}

// The time of "<break=T>" from the "=": seconds read as a float, in whole milliseconds; -1 when
// unreadable.
int ReadMarkerTime(const CSStringW& strText, int nEquals, int nClose)
{
    std::string strNumber;
    for (int i = nEquals + 1; i < nClose; ++i) {
        const char16_t c = strText.GetText()[i];
        // The number is copied to a narrow string for sscanf, so a character outside ASCII makes
        // the time unreadable.
        if (c > 0x7F)
            return -1;
        strNumber += char(c);
    }
    float fSeconds = 0.0f;
    // The upper bound keeps the product inside an int: 2,000,000 seconds are 2,000,000,000
    // milliseconds, below 2,147,483,647. Only the start of the string has to be a number; "1.5"
    // gives 1500.
    if (std::sscanf(strNumber.c_str(), "%f", &fSeconds) != 1 || !std::isfinite(fSeconds) || fSeconds < 0.0f ||
        fSeconds > 2.0e6f)
        return -1;
    return int(fSeconds * 1000.0f);
}

int CountWeight(const CSStringW& strText)
{
    // White space weighs nothing, so "a b" weighs 2; the characters of any tags count like the
    // rest.
    int nWeight = 0;
    for (int i = 0; i < strText.GetLength(); ++i)
        nWeight += std::iswspace(wint_t(strText.GetText()[i])) ? 0 : 1;
    return nWeight;
}

// Each run of pieces without a time shares the span up to the timed piece that ends it by weight.
void FillMissingTimes(std::vector<CDialogTextPart>& arrParts)
{
    // Times are ends counted from the start of the whole line, not lengths of pieces; each run
    // starts where the last timed piece ended.
    int64_t nRunStart = 0;
    size_t nFirst = 0;
    for (size_t j = 0; j < arrParts.size(); ++j) {
        // Pieces with no timed piece after them keep their -1.
        if (arrParts[j].m_nEndTime < 0)
            continue;
        const int64_t nEnd = arrParts[j].m_nEndTime;
        int64_t nTotal = 0;
        for (size_t k = nFirst; k <= j; ++k)
            nTotal += arrParts[k].m_nWeight;
        // A run of blank pieces weighs 0 and would otherwise divide by zero.
        nTotal = std::max<int64_t>(nTotal, 1);
        int64_t nBefore = 0;
        for (size_t k = nFirst; k < j; ++k) {
            nBefore += arrParts[k].m_nWeight;
            // The weight up to and including this piece sets its end: weights 3, 1 and 6 with a
            // final end of 2000 give 600, 800 and 2000. The 64-bit arithmetic keeps the product of
            // span and weight from overflowing.
            arrParts[k].m_nEndTime = int(nRunStart + (nEnd - nRunStart) * nBefore / nTotal);
        }
        nRunStart = nEnd;
        nFirst = j + 1;
    }
}

// Markup of a line item nWidthUnits interface units wide: a text that brings its own paragraph is
// kept; any other gets a left-aligned paragraph of that width.
CSStringW LineMarkup(const CSStringW& strText, int nWidthUnits)
{
    CSStringW strMarked = strText;
    if (!strText.IsEmpty() && strText.Find(u"<p/>") < 0) {
        char szPrefix[64];
        std::snprintf(szPrefix, sizeof(szPrefix), "<d=%d><pa,f=0,r=0,i=0>", nWidthUnits);
        strMarked = CSStringW::FromAnsi(szPrefix) + strText + u"<p/>";
    }
    // Applies to texts with their own paragraph as well.
    return strMarked.Replace(u"\n", u"<br>");
}

CStaticEx* AnswerItem(CSDialog& dialog, int nIndex)
{
    // Null for a missing item and for one of another class; either ends the count in CountLines.
    return dynamic_cast<CStaticEx*>(dialog.GetDlgItem(SCREEN_FIRST_ANSWER_ID + nIndex));
}

int CountLines(CSDialog& dialog)
{
    int n = 0;
    while (AnswerItem(dialog, n))
        ++n;
    return n;
}

} // namespace

// Finds the next marker from nFrom, either bare (time -1) or with a time. A malformed marker gives
// false just as no marker does, and the outputs are written only on success, so a caller's loop
// ends there and the remaining text stays as it is.
bool FindBreakMarker(const CSStringW& strText, int nFrom, int& nMarkerStart, int& nNext, int& nTime)
{
    const int nStart = strText.Find(BREAK_MARKER, nFrom);
    if (nStart < 0)
        return false;
    const int nAfter = nStart + BREAK_MARKER_LENGTH;
    const char16_t* szText = strText.GetText();
    // The length is checked first, since the marker's start may be the last thing in the text.
    if (nAfter < strText.GetLength() && szText[nAfter] == u'>') {
        nMarkerStart = nStart;
        nNext = nAfter + 1;
        nTime = -1;
        return true;
    }
    if (nAfter >= strText.GetLength() || szText[nAfter] != u'=')
        return false;
    const int nClose = strText.FindChar(u'>', nAfter);
    if (nClose < 0)
        return false;
    const int nMilliseconds = ReadMarkerTime(strText, nAfter, nClose);
    if (nMilliseconds < 0)
        return false;
    nMarkerStart = nStart;
    nNext = nClose + 1;
    nTime = nMilliseconds;
    return true;
}

bool SplitDialogTextParts(CSStringW& strText, std::vector<CDialogTextPart>& arrParts, int32_t* pDuration,
                          bool bHasDuration)
{
    arrParts.clear();
    int nMarker = 0, nNext = 0, nTime = -1;
    if (!FindBreakMarker(strText, 0, nMarker, nNext, nTime))
        return false;
    const int nLength = strText.GetLength();
    // A timed marker at the very end of the text states when the whole line ends; it replaces the
    // caller's duration only if bHasDuration allows it.
    auto takeEndTime = [&](int nMarkerTime, int nMarkerNext) {
        if (nMarkerNext == nLength && nMarkerTime >= 0 && bHasDuration && pDuration)
            *pDuration = nMarkerTime;
    };
    // A sole marker at the end separates nothing: it is cut off and the line stays whole. So the
    // text, and the duration too, may have changed although the result is false.
    if (nNext == nLength) {
        takeEndTime(nTime, nNext);
        strText = strText.Left(nMarker);
        return false;
    }
    int nPieceStart = 0;
    do {
        arrParts.push_back({strText.Mid(nPieceStart, nMarker - nPieceStart), nTime, 0});
        takeEndTime(nTime, nNext);
        nPieceStart = nNext;
    } while (FindBreakMarker(strText, nPieceStart, nMarker, nNext, nTime));
    // Text after the last marker is a piece of its own, still without a time.
    if (nPieceStart < nLength)
        arrParts.push_back({strText.MidToEnd(nPieceStart), -1, 0});
    if (arrParts.size() < 2) {
        arrParts.clear();
        return false;
    }
    // The last piece ends with the line, even if its own marker gave another time. With a marker
    // of 0.5 seconds after the first of two pieces and a duration of 2000, the ends are 500 and
    // 2000.
    arrParts.back().m_nEndTime = pDuration ? *pDuration : arrParts.back().m_nEndTime;
    for (CDialogTextPart& part : arrParts)
        part.m_nWeight = CountWeight(part.m_strText);
    // Needs the weights and the last piece's end, hence its place after both.
    FillMissingTimes(arrParts);
    return true;
}

bool SplitTimedTextParts(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                         uint32_t& nTime)
{
    CSStringW strText(text.c_str(), int(text.size()));
    std::vector<CDialogTextPart> arrParts;
    // Limited to the signed range, because a larger time would turn negative and read as missing.
    int32_t nDuration = int32_t(std::min<uint32_t>(nTime, INT32_MAX));
    const bool bSplit = SplitDialogTextParts(strText, arrParts, &nDuration, true);
    // Copied back even without a split, since a marker at the end may have been cut off.
    text.assign(strText.GetView());
    nTime = uint32_t(std::max(nDuration, 0));
    parts.clear();
    for (const CDialogTextPart& part : arrParts)
        parts.emplace_back(part.m_strText.GetView(), uint32_t(std::max(part.m_nEndTime, 0)));
    return bSplit;
}

CInterfaceItem* CConversationLines::MakeLine(CSDialog& dialog, int nId, uint32_t nStyle, const CSStringW& strText,
                                             const char* szFormatKey, int nLeft, int nRight, int nBottom)
{
    // The item starts one line high on the bottom edge, because its real height is known only
    // after the text has been laid out.
    const int nLine = ConversationLineHeight();
    auto* pItem = new CStaticEx;
    // An item whose creation failed is deleted here; a created one is later removed through
    // DestroyWindow.
    if (!pItem->Create(ConversationTemplate(), nId, nStyle, CSStringW(), {nLeft, nBottom - nLine, nRight, nBottom},
                       &dialog)) {
        delete pItem;
        return nullptr;
    }
    pItem->SetStateBits(STATIC_MOUSE_ACTIVE, 1);
    if (m_bSelectable)
        pItem->SetMouseActive(1, ANSWER_MOUSE_MOVE_ANSWER);
    // The markup takes its width in interface units, so the scale is divided out: 900 pixels at a
    // scale of 1.5 are 600 units.
    const int nWidthUnits = int(std::lround(float(nRight - nLeft) / GetInterfaceScaleX()));
    const CSStringW strFormatted = TranslateFormat(szFormatKey, SFormatArg::TextW(strText.GetText()));
    CSStringW strMarked = LineMarkup(strFormatted, nWidthUnits);
    pItem->SetControlText(strMarked);
    pItem->UpdateLook();
    // Whether the text fits on one line shows only after the left-aligned layout, so centring
    // changes the paragraph tag and lays the text out a second time.
    if (m_bCentreSingleLine && pItem->GetLineCount() == 1) {
        const int nParagraph = strMarked.Find(u"<pa");
        if (nParagraph >= 0) {
            // The 3 skips the tag's opening characters that were searched for; its attributes
            // stay.
            strMarked = strMarked.Left(nParagraph) + u"<pc" + strMarked.MidToEnd(nParagraph + 3);
            pItem->SetControlText(strMarked);
            pItem->UpdateLook();
        }
    }
    // The item grows upwards from a fixed bottom edge: bottom 700 and text height 54 put the top
    // at 646.
    const int nHeight = std::max(pItem->GetTextHeight(), nLine);
    pItem->SetRect({nLeft, nBottom - nHeight, nRight, nBottom}, 1);
    return pItem;
}

void CConversationLines::Show(CSDialog& dialog, const SConversationLayout& layout, const CSArray<CSStringW>& arrLines,
                              bool bChoice, int32_t* pDuration, bool bHasDuration, int nBottom, bool bCentreSingleLine)
{
    // The old items go first, as the new ones take the same ids.
    Clear(dialog);
    // A bottom edge given by the caller fixes the lines, and Layout then leaves them alone; a
    // negative one means the layout's limit.
    m_bAnswersPlaced = nBottom >= 0;
    if (nBottom < 0)
        nBottom = layout.m_nBottomLimit;
    m_bCentreSingleLine = bCentreSingleLine;
    const int nCount = arrLines.GetSize();
    // Set before the loop, because MakeLine reads it for each item.
    m_bSelectable = bChoice || nCount > 1;
    const int nScreenWidth = GetInterfaceScreenRect().Width();
    // Without the HUD the block is centred: a screen 1920 wide and a conversation width of 1000
    // leave 460 on either side.
    const int nMargin = InterfaceSwitches().m_bHud ? layout.m_nMargin : (nScreenWidth - layout.m_nConversationWidth) / 2;
    const uint32_t nStyle = !bChoice && nCount == 1 ? STYLE_SINGLE_SPOKEN_LINE : STYLE_ANSWER_LINE;
    const char* szFormat = nCount > 1 || bChoice ? MULTI_FORMAT : SINGLE_FORMAT;
    // Runs from the last line to the first, because a line's bottom edge depends on the height of
    // the line below it.
    for (int i = nCount - 1; i >= 0; --i) {
        CSStringW strText = arrLines[i];
        // The call may shorten strText even when it returns false; lines of a choice are not
        // split.
        if (!bChoice && SplitDialogTextParts(strText, m_arrTextParts, pDuration, bHasDuration)) {
            strText = m_arrTextParts.front().m_strText;
            m_nTextPart = 0;
        }
        CInterfaceItem* pItem = MakeLine(dialog, SCREEN_FIRST_ANSWER_ID + i, nStyle, strText, szFormat, nMargin,
                                         nScreenWidth - nMargin, nBottom);
        if (!pItem)
            break;
        nBottom = pItem->GetRect().top - ScaleToScreenY(5);
    }
}

void CConversationLines::ShowText(CSDialog& dialog, const SConversationLayout& layout, const CSStringW& strText,
                                  int nBottom)
{
    if (strText.IsEmpty()) {
        Clear(dialog);
        return;
    }
    CSArray<CSStringW> arrLines;
    arrLines.Add(strText);
    int32_t nDuration = SPOKEN_TEXT_DURATION;
    // The duration of 1000 serves to spread the pieces; with bHasDuration false a marker at the
    // end does not replace it. The bottom edge moves up by five scaled units.
    Show(dialog, layout, arrLines, false, &nDuration, false, nBottom - int(std::lround(GetInterfaceScaleY() * 5.0f)),
         true);
}

void CConversationLines::Clear(CSDialog& dialog)
{
    // The count is taken once, before the first item goes; going down keeps the remaining ids free
    // of gaps.
    for (int i = CountLines(dialog) - 1; i >= 0; --i)
        AnswerItem(dialog, i)->DestroyWindow();
    m_arrTextParts.clear();
    // With -1 AdvanceTextParts has nothing to do.
    m_nTextPart = -1;
}

int CConversationLines::AdvanceTextParts(CSDialog& dialog, int nElapsed)
{
    const int nLast = int(m_arrTextParts.size()) - 1;
    // Nothing was split, or the last piece is already up and stays.
    if (m_nTextPart < 0 || m_nTextPart >= nLast)
        return m_nTextPart;
    const int nShown = m_nTextPart;
    // A long step can pass several pieces: with ends 600, 800 and 2000, an elapsed time of 850
    // goes from the first piece straight to the third.
    while (m_nTextPart < nLast && nElapsed >= m_arrTextParts[m_nTextPart].m_nEndTime)
        ++m_nTextPart;
    if (m_nTextPart == nShown)
        return m_nTextPart;
    CStaticEx* pOld = AnswerItem(dialog, 0);
    if (!pOld)
        return m_nTextPart;
    // Copied by value, because the item is destroyed before its place is used again.
    const SInterfaceRect rc = pOld->GetRect();
    pOld->DestroyWindow();
    m_bSelectable = false;
    // The new piece reuses the id and the bottom edge; its height is measured afresh.
    MakeLine(dialog, SCREEN_FIRST_ANSWER_ID, STYLE_TEXT_PIECE, m_arrTextParts[m_nTextPart].m_strText, SINGLE_FORMAT,
             rc.left, rc.right, rc.bottom);
    return m_nTextPart;
}

void CConversationLines::Layout(CSDialog& dialog, const SConversationLayout& layout)
{
    const int nCount = CountLines(dialog);
    if (nCount == 0 || m_bAnswersPlaced)
        return;
    // The last line is the lowest, and all lines move by its distance to the limit: a limit of 700
    // and a bottom of 660 move them down by 40.
    const int nShift = layout.m_nBottomLimit - AnswerItem(dialog, nCount - 1)->GetRect().bottom;
    if (nShift == 0)
        return;
    for (int i = 0; i < nCount; ++i) {
        CStaticEx* pItem = AnswerItem(dialog, i);
        const SInterfaceRect& rc = pItem->GetRect();
        pItem->SetRect({rc.left, rc.top + nShift, rc.right, rc.bottom + nShift}, 1);
    }
}

int CConversationLines::CountSelectable(CSDialog& dialog) const
{
    // Zero for plain spoken text, which keeps the hit test and the pad selection away from it.
    return m_bSelectable ? CountLines(dialog) : 0;
}

CInterfaceItem* CConversationLines::HitTestAnswers(CSDialog& dialog, int x, int y, int nFlag)
{
    for (int i = 0; i < CountSelectable(dialog); ++i) {
        CStaticEx* pItem = AnswerItem(dialog, i);
        if (pItem->IsVisible() && pItem->ChildFromPoint(x, y, nFlag))
            return pItem;
    }
    return nullptr;
}

int CConversationLines::GetAnswerUnderPointer(CSDialog& dialog)
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    const auto* pItem = dynamic_cast<CSDialogItem*>(HitTestAnswers(dialog, x, y, 0));
    // The id gives the index back; -1 means that the pointer is over no answer.
    return pItem ? pItem->GetId() - SCREEN_FIRST_ANSWER_ID : -1;
}

void CConversationLines::SelectAnswerWithPad(CSDialog& dialog, bool bFirst, bool bForward)
{
    const int nCount = CountSelectable(dialog);
    if (nCount == 0)
        return;
    int nChosen = 0;
    if (!bFirst) {
        const int nCurrent = GetAnswerUnderPointer(dialog);
        // Wraps at both ends. With three answers, forward from 2 or from none (-1) gives 0, and
        // back from 0 or from none gives 2.
        nChosen = bForward ? (nCurrent + 1) % nCount : (nCurrent < 1 ? nCount - 1 : nCurrent - 1);
    }
    CStaticEx* pItem = AnswerItem(dialog, nChosen);
    dialog.SelectItem(pItem, bFirst ? 0 : 1);
    const SInterfaceRect& rc = pItem->GetRect();
    // The pointer goes to the middle of the chosen answer, because the next step finds the current
    // answer by the pointer's position.
    if (IPresentationPointer* pHost = GetPresentationPointer())
        pHost->SetCursorPosition((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}
