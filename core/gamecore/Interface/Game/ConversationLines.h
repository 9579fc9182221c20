#pragma once
// The conversation's lines on the screen display: either the line a character speaks, divided by break
// markers into pieces that replace each other while it plays, or the answers the player chooses from,
// stacked upwards from a bottom line and taken with the pointer or the pad. The conversation player
// decides what is said and when; the video cut-scene uses the same lines for subtitles. The lines are
// the screen display's items 2220 and up. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"

class CSDialog;
class CInterfaceItem;

constexpr int SCREEN_FIRST_ANSWER_ID = 2220;
constexpr int TEMPLATE_CONVERSATION_TEXT = 37;

// One timed piece of a spoken line.
struct CDialogTextPart {
    CSStringW m_strText;
    // Milliseconds from the line's start at which the next piece replaces this one; -1 while unknown.
    int m_nEndTime = -1;
    // Characters of the piece that are not white space.
    int m_nWeight = 0;
};

// The first break marker at or after nFrom: "<break>" ends a piece without a time, "<break=T>" one at T
// seconds (nTime in milliseconds, else -1). nMarkerStart is where it begins, nNext where the text after
// it begins. A marker without a readable time or without its ">" counts as none.
bool FindBreakMarker(const CSStringW& strText, int nFrom, int& nMarkerStart, int& nNext, int& nTime);

// Divides a line at its markers into timed pieces; true when there are at least two. A marker that
// closes the text sets the duration when bHasDuration (and, alone, is cut off the text). Pieces without
// a time share the time up to the next timed piece by their weights; the last ends at the duration.
bool SplitDialogTextParts(CSStringW& strText, std::vector<CDialogTextPart>& arrParts, int32_t* pDuration,
                          bool bHasDuration);
// The same for a text shown by parts on a line of its own (the online service's welcome): each part with
// its end time in milliseconds from the start; the last ends at nTime, which a closing marker replaces.
bool SplitTimedTextParts(std::u16string& text, std::vector<std::pair<std::u16string, uint32_t>>& parts,
                         uint32_t& nTime);

// What the screen display tells the lines about its layout.
struct SConversationLayout {
    // Left and right margin of the lines while the HUD shows.
    int m_nMargin = 0;
    // Width of centred conversation text (used while the HUD is hidden).
    int m_nConversationWidth = 0;
    // The lowest y the answers may reach.
    int m_nBottomLimit = 0;
};

class CConversationLines {
public:
    // Shows the lines as items 2220 and up, the last one's bottom at nBottom (negative: the layout keeps
    // it at the layout's bottom limit). A spoken line (bChoice 0) is split into pieces; its markers may set
    // *pDuration when bHasDuration.
    void Show(CSDialog& dialog, const SConversationLayout& layout, const CSArray<CSStringW>& arrLines, bool bChoice,
              int32_t* pDuration, bool bHasDuration, int nBottom, bool bCentreSingleLine);
    // One spoken line or subtitle (empty: clears the lines).
    void ShowText(CSDialog& dialog, const SConversationLayout& layout, const CSStringW& strText, int nBottom);
    void Clear(CSDialog& dialog);
    // Shows the piece that belongs to nElapsed milliseconds of the line; the index of the piece shown
    // (negative when the line has no pieces).
    int AdvanceTextParts(CSDialog& dialog, int nElapsed);
    // Keeps answers that were given no bottom at the bottom limit.
    void Layout(CSDialog& dialog, const SConversationLayout& layout);

    // The first selectable answer that the point hits, or null.
    CInterfaceItem* HitTestAnswers(CSDialog& dialog, int x, int y, int nFlag);
    // Index of the selectable answer under the pointer, or -1.
    int GetAnswerUnderPointer(CSDialog& dialog);
    // Pad selection: the first answer, or the next (previous) one after the one under the pointer. The
    // pointer moves onto the selected answer, so pointer and pad share one current answer.
    void SelectAnswerWithPad(CSDialog& dialog, bool bFirst, bool bForward);

    int GetTextPart() const { return m_nTextPart; }

private:
    CInterfaceItem* MakeLine(CSDialog& dialog, int nId, uint32_t nStyle, const CSStringW& strText,
                             const char* szFormatKey, int nLeft, int nRight, int nBottom);
    int CountSelectable(CSDialog& dialog) const;

    std::vector<CDialogTextPart> m_arrTextParts;
    int m_nTextPart = -1;
    bool m_bSelectable = false;
    bool m_bAnswersPlaced = false;
    bool m_bCentreSingleLine = false;
};
