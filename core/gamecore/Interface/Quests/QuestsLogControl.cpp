/*
 * Shows the local player's quests as a folding list of folders, titles and descriptions, and turns
 * mouse and pad input into opening, scrolling and selecting. Layout copies the quests into
 * folders; BuildLines then places the lines from that copy, remakes their dialog items and
 * refreshes the scroll buttons and frame. Input handlers change open flags, scroll or selection
 * and go through BuildLines again. m_nScroll is 0 at the top and negative when scrolled down. Open
 * entries, scroll and pad selection outlive the control in a saved state, written by the
 * destructor and read back by Layout.
 */
#include "gamecore/Interface/Quests/QuestsLogControl.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Widgets/HeroTooltips.h"
#include "gamecore/Interface/Widgets/ItemsListControl.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Interface/Quests/QuestsScreenSettings.h"
#include "gamecore/Interface/Quests/QuestsText.h"
#include "gamecore/Interface/Widgets/ClipTextStatic.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/PresentationPointer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Any other state counts as solved here: the hide-solved switch removes such a quest and its texts
// take the not-active formats.
constexpr int QUEST_STATE_ACTIVE = 1;
// Interface units of a separator when the template has no look for it.
constexpr int DEFAULT_SEPARATOR_HEIGHT = 2;
// Markers and separators: absolute placement, no text.
constexpr uint32_t LINE_STYLE = WS_POPUP | SS_LEFTNOWORDWRAP | WS_BORDER;
// The hide-solved switch's tip stands beside it on this side.
constexpr int SWITCH_TOOLTIP_SIDE = 4;
// Scaled pixels the pointer moves before a press in the list becomes a drag.
constexpr int LOG_DRAG_START = 2;

// Touching edges do not count as meeting: a line whose bottom is 100 above a list whose top is 100
// is outside and gets no items.
bool LineMeetsList(const SInterfaceRect& a, const SInterfaceRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the line's part lies wholly in the list (the frame shows only an entry that is not cut off).
bool IsInside(const SInterfaceRect& part, const SInterfaceRect& list)
{
    return part.left >= list.left && part.right <= list.right && part.top >= list.top && part.bottom <= list.bottom;
}

// The cast is unchecked, so the id must belong to the map control alone within the owner's array.
// The result is null without an owner, and callers test it before use.
CQuestsMapControl* FindDialogQuestsMap(const CItemsControl& control)
{
    CItemsControlArray* pOwner = control.GetOwner();
    return pOwner ? static_cast<CQuestsMapControl*>(pOwner->FindById(QUESTS_MAP_CONTROL_ID)) : nullptr;
}

// False for an empty folder. The result picks the folder's text format and, with solved quests
// hidden, whether the folder is listed at all.
bool HasActiveQuest(const CQuestsLogDir& dir)
{
    return std::any_of(dir.arrItems.begin(), dir.arrItems.end(),
                       [](const CQuestsLogItem& item) { return item.nState == QUEST_STATE_ACTIVE; });
}

CSStringW FormatLine(const CSStringW& strText, bool bActive, const char* szActive, const char* szNotActive)
{
    return TranslateRichText(TranslateQuestText(strText), bActive ? szActive : szNotActive);
}

// How far a format's line markers move down to stand in the middle of its first line: half of what the
// font its translation names (the font tag "<F" and the font's number) is taller than the marker's look;
// 0 without the tag or the font.
int MarkerOffset(const char* szFormatKey, int nMarkerHeight)
{
    CSStringW strFormat;
    TranslateHook(strFormat, szFormatKey);
    const std::u16string_view text = strFormat.GetView();
    // Tags know no case.
    size_t nTag = text.find(u"<F");
    // npos is the largest size_t, so the smaller value is the earlier of the two spellings and
    // stays npos only when both are missing.
    nTag = std::min(nTag, text.find(u"<f"));
    if (nTag == std::u16string_view::npos)
        return 0;
    // The number as "%d" reads it: optional spaces and sign, then digits.
    std::string strNumber;
    // Stopping at the first non-ASCII character keeps the narrowing to char exact, and twelve
    // characters are enough for a number. "<F12>Text" collects "12>Text", from which 12 is read.
    for (size_t i = nTag + 2; i < text.size() && text[i] < 128 && strNumber.size() < 12; ++i)
        strNumber.push_back(char(text[i]));
    int nFont = 0;
    if (std::sscanf(strNumber.c_str(), "%d", &nFont) != 1)
        return 0;
    IRichTextStyles* pStyles = GetRichTextStyles();
    const CInterfaceFont* pFont = pStyles ? pStyles->GetStyleFont(nFont) : nullptr;
    // A font 24 high with a marker 16 high gives 4, so the marker moves down by 4; a font 12 high
    // gives -2 and the marker moves up.
    return pFont ? (pFont->GetHeight() - nMarkerHeight) / 2 : 0;
}

// Key 7 gives "# 7 #". The buffer has room for the longest int with its sign.
CSStringW UnnamedFolderName(int nKey)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, "# %d #", nKey);
    return CSStringW::FromAnsi(szName);
}

} // namespace

// The static lives until the program ends, so a log created later finds what an earlier one left.
// Callers get a reference and change the state in place.
SQuestsLogSavedState& QuestsLogSavedState()
{
    static SQuestsLogSavedState s_state;
    return s_state;
}

CQuestsLogControl::~CQuestsLogControl()
{
    // A log that was never laid out has no entries, and saving it would wipe the open entries and
    // scroll kept from an earlier one.
    if (!m_bLaidOut)
        return;
    SQuestsLogSavedState& saved = QuestsLogSavedState();
    // The scroll is kept in unscaled units so that it survives a change of interface scale: -90 at
    // scale 1.5 is saved as -60 and comes back as -120 at scale 2. A scale that is not positive
    // counts as 1, which avoids a division by zero.
    const float fScale = GetInterfaceScaleY() > 0.0f ? GetInterfaceScaleY() : 1.0f;
    saved.nScroll = int(std::lround(m_nScroll / double(fScale)));
    saved.arrOpenEntries.clear();
    for (const CQuestsLogDir& dir : m_arrDirs) {
        // Folders and quests share one list of numbers, with folder keys negated to tell them
        // apart: folder 3 is stored as -3, quest 3 as 3. BuildEntries looks them up the same way.
        if (dir.bOpen)
            saved.arrOpenEntries.push_back(-dir.nKey);
        for (const CQuestsLogItem& item : dir.arrItems) {
            if (item.bOpen)
                saved.arrOpenEntries.push_back(item.nKey);
        }
    }
    // BuildEntries looks entries up with a binary search, which needs ascending order.
    std::sort(saved.arrOpenEntries.begin(), saved.arrOpenEntries.end());
    // Without the pad, the selection saved by an earlier pad session stays as it was. Keys are
    // saved instead of indices because the entries are built anew next time and may stand
    // elsewhere; -1 means nothing was selected.
    if (IsInterfacePadInUse()) {
        const bool bSelected = m_nSelDir >= 0 && m_nSelDir < int(m_arrDirs.size());
        const CQuestsLogDir* pDir = bSelected ? &m_arrDirs[size_t(m_nSelDir)] : nullptr;
        saved.nPadDirKey = pDir ? pDir->nKey : -1;
        saved.nPadQuestKey = pDir && m_nSelItem >= 0 && m_nSelItem < int(pDir->arrItems.size())
                                 ? pDir->arrItems[size_t(m_nSelItem)].nKey
                                 : -1;
    }
}

// Needs the entries from BuildEntries, since it turns the saved keys back into indices. If the
// saved quest is gone or its folder is closed, the folder's own line is selected.
void CQuestsLogControl::RestorePadSelection()
{
    // With the pad the log opens on the entry selected last time, else on its first folder.
    m_nSelDir = m_arrDirs.empty() ? -1 : 0;
    m_nSelItem = -1;
    const SQuestsLogSavedState& saved = QuestsLogSavedState();
    for (int d = 0; d < int(m_arrDirs.size()); ++d) {
        if (m_arrDirs[size_t(d)].nKey != saved.nPadDirKey)
            continue;
        m_nSelDir = d;
        const std::vector<CQuestsLogItem>& arrItems = m_arrDirs[size_t(d)].arrItems;
        for (int i = 0; i < int(arrItems.size()) && m_arrDirs[size_t(d)].bOpen; ++i) {
            if (arrItems[size_t(i)].nKey == saved.nPadQuestKey)
                m_nSelItem = i;
        }
        break;
    }
    // The restored entry may be a solved quest or folder that the switch now hides.
    FixSelection();
}

// ---- entries ----

void CQuestsLogControl::BuildEntries()
{
    // Cleared before the player is looked up, so without a player the log is empty instead of
    // keeping old entries.
    m_arrDirs.clear();
    IQuestsGame* pGame = GetQuestsGame();
    const CPlayerInterface* pPlayer = pGame ? pGame->GetLocalPlayerInterface() : nullptr;
    if (!pPlayer)
        return;
    const std::vector<int>& arrOpen = QuestsLogSavedState().arrOpenEntries;
    const auto isOpen = [&](int nEntry) { return std::binary_search(arrOpen.begin(), arrOpen.end(), nEntry) ? 1 : 0; };
    const CArray<CQuestData>& arrQuests = pPlayer->GetQuests();
    const CArray<CQuestsDirData>& arrFolders = pPlayer->GetQuestsDirs();
    // Folders come in the order in which quests first name them, and quests keep the player's
    // order within each. Quests in folders 5, 2, 5 give folder 5 with the first and third quest,
    // then folder 2. A folder without quests gets no entry.
    for (int i = 0; i < arrQuests.GetSize(); ++i) {
        const CQuestData& quest = arrQuests[i];
        auto it = std::find_if(m_arrDirs.begin(), m_arrDirs.end(),
                               [&](const CQuestsLogDir& dir) { return dir.nKey == quest.m_nDir; });
        if (it == m_arrDirs.end()) {
            CQuestsLogDir dir;
            dir.nKey = quest.m_nDir;
            dir.bOpen = isOpen(-quest.m_nDir);
            // The search ends at the first matching folder with a name; a match with an empty name
            // does not stop it. If no name is found, the key stands in for it.
            for (int j = 0; j < arrFolders.GetSize() && dir.strName.IsEmpty(); ++j) {
                if (arrFolders[j].m_nKey == quest.m_nDir)
                    dir.strName = arrFolders[j].m_strName;
            }
            if (dir.strName.IsEmpty())
                dir.strName = UnnamedFolderName(quest.m_nDir);
            m_arrDirs.push_back(std::move(dir));
            // push_back may move the array's storage, so the iterator is taken again before the
            // quest is added through it.
            it = m_arrDirs.end() - 1;
        }
        it->arrItems.push_back({quest.m_nKey, quest.m_strTitle, quest.m_strDescription, quest.m_nState,
                                isOpen(quest.m_nKey)});
    }
}

// The flag lives in the map's saved state, so the log and the map share one setting.
bool CQuestsLogControl::IsItemShown(const CQuestsLogItem& item) const
{
    return !QuestsMapSavedState().bHideSolved || item.nState == QUEST_STATE_ACTIVE;
}

// With the switch on, a folder shows only while it has an active quest, so a shown folder always
// has at least one shown quest.
bool CQuestsLogControl::IsDirShown(const CQuestsLogDir& dir) const
{
    return !QuestsMapSavedState().bHideSolved || HasActiveQuest(dir);
}

// ---- layout ----

void CQuestsLogControl::Attach(CItemsControlArray* pOwner)
{
    // A local player's quests show even while it has no hero; a spectator sees the page too.
    IQuestsGame* pGame = GetQuestsGame();
    // Only needed to make the call; the position itself is not used.
    int nSlot = 0, x = 0, y = 0;
    if (pGame && (pGame->GetLocalPlayerInterface() || pGame->GetLocalViewPosition(nSlot, x, y)))
        AttachToDialogItems(pOwner, QUESTS_LOG_PLACE_ID, 0, QUESTS_LOG_TEMPLATE);
}

// Measures the template's items first, because line placement depends on the list's rectangle and
// the marker, separator and frame sizes. Then it builds the entries, restores the pad selection
// and makes the lines. Without a local player it leaves everything untouched and m_bLaidOut unset.
void CQuestsLogControl::Layout()
{
    IQuestsGame* pGame = GetQuestsGame();
    if (!pGame || !pGame->GetLocalPlayerInterface())
        return;
    if (CSDialogItem* pSwitch = GetDialogItem(QUESTS_LOG_HIDE_SOLVED_ID)) {
        // The switch is set from the shared flag. The tip is made only when there is none yet, so
        // laying out again does not add another, and it is left out while the pad is in use.
        pSwitch->SetStateBits(CTRL_CHECKED, QuestsMapSavedState().bHideSolved);
        if (!IsInterfacePadInUse() && !pSwitch->GetToolTip())
            CreateKeyTooltip(*pSwitch, "translateQuestsLogTooltipSwitchHideSolved", SWITCH_TOOLTIP_SIDE);
    }
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    SInterfaceRect rcArea;
    if (CSDialogItem* pList = GetDialogItem(QUESTS_LOG_LIST_ID))
        rcArea = pList->GetRect();
    else if (CSDialog* pDialog = GetDialog())
        rcArea = pDialog->GetRect();
    // The margins shrink only the rectangle in which lines are placed, clipped and hit; the
    // control's own area stays the full one.
    m_rcList = {rcArea.left + ScaleToScreenX(settings.LogMarginLeft), rcArea.top + ScaleToScreenY(settings.LogMarginTop),
                rcArea.right - ScaleToScreenX(settings.LogMarginRight),
                rcArea.bottom - ScaleToScreenY(settings.LogMarginBottom)};
    SetArea(rcArea);
    if (CSDialogItem* pLook = GetDialogItem(QUESTS_LOG_FOLDER_OPEN_LOOK_ID)) {
        // The open-folder look serves as the measure for all markers and for the lowest line
        // height, which is kept at 1 or more here.
        m_nMarkerWidth = pLook->GetRect().Width();
        m_nLineHeight = std::max(1, pLook->GetRect().Height());
    } else {
        m_nMarkerWidth = ScaleToScreenX(16);
        m_nLineHeight = ScaleToScreenY(16);
    }
    const CSDialogItem* pQuestLook = GetDialogItem(QUESTS_LOG_QUEST_OPEN_LOOK_ID);
    m_nFolderMarkerOffset = MarkerOffset("translateQuestsLogQuestsDirFormatActive", m_nLineHeight);
    m_nQuestMarkerOffset = MarkerOffset("translateQuestsLogQuestTitleFormatActive",
                                        pQuestLook ? pQuestLook->GetRect().Height() : m_nLineHeight);
    if (CSDialogItem* pSeparator = GetDialogItem(QUESTS_LOG_SEPARATOR_LOOK_ID)) {
        m_nSeparatorWidth = pSeparator->GetRect().Width();
        m_nSeparatorHeight = pSeparator->GetRect().Height();
    } else {
        m_nSeparatorWidth = m_rcList.Width();
        m_nSeparatorHeight = ScaleToScreenY(DEFAULT_SEPARATOR_HEIGHT);
    }
    // The frame moves with the selection, so its own size is read once.
    CSDialogItem* pFrame = GetDialogItem(QUESTS_LOG_SELECTION_FRAME_ID);
    if (pFrame && m_nFrameWidth < 0) {
        m_nFrameWidth = pFrame->GetRect().Width();
        m_nFrameHeight = pFrame->GetRect().Height();
    }
    // The first build starts from the top; the saved scroll is applied in a second one. BuildLines
    // may then pull that scroll back if the list has become shorter since it was saved.
    m_nScroll = 0;
    m_bLaidOut = 1;
    BuildEntries();
    if (IsInterfacePadInUse())
        RestorePadSelection();
    BuildLines({}, true);
    const int nSaved = QuestsLogSavedState().nScroll;
    if (nSaved < 0) {
        m_nScroll = int(std::lround(nSaved * double(GetInterfaceScaleY())));
        BuildLines({}, true);
    }
}

// Places every shown line for the current m_nScroll without making dialog items, so BuildLines can
// repeat it cheaply after correcting the scroll. Lines outside the list are kept too, because
// scrolling and selection need their positions. The target's top and bottom come back equal when
// no line matched it.
void CQuestsLogControl::LayOutLines(const STarget& target, int& nTargetTop, int& nTargetBottom)
{
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    m_arrLines.clear();
    m_arrSeparators.clear();
    m_bAllFits = 1;
    nTargetTop = nTargetBottom = 0;
    // With the list's top at 100 and a scroll of -40 the first line starts at 60, partly or wholly
    // above the list.
    int y = m_rcList.top + m_nScroll;
    // Found before any line is placed, because hidden folders may follow the last shown one and a
    // separator must not end the list.
    int nLastShownDir = -1;
    for (int d = 0; d < int(m_arrDirs.size()); ++d) {
        if (IsDirShown(m_arrDirs[size_t(d)]))
            nLastShownDir = d;
    }
    // nIndent: the text's distance from the marker's right edge.
    const auto add = [&](EQuestsLogLine kind, int nDir, int nItem, int x, bool bMarker, int nIndent,
                         const CSStringW& strText) {
        SQuestsLogLine line{kind, nDir, nItem, {}, {}, strText};
        const int nTextLeft = bMarker ? x + m_nMarkerWidth + nIndent : x;
        // A long text wraps at the list's right edge and the line is as tall as it.
        const int nHeight = TextLineHeight(strText, m_rcList.right - nTextLeft);
        if (bMarker) {
            // The offset moves only the marker; the text's top and the height of the line stay the
            // same.
            const int nTop = y + (kind == EQuestsLogLine::Folder ? m_nFolderMarkerOffset : m_nQuestMarkerOffset);
            line.rcMarker = {x, nTop, x + m_nMarkerWidth, nTop + m_nLineHeight};
        }
        line.rcText = {nTextLeft, y, m_rcList.right, y + nHeight};
        // A target without a quest takes in the folder's line and everything open under it. A
        // target with a quest matches the folder's line plus that quest's title and description.
        // For {2, 3} the block thus runs from folder 2's line to the end of quest 3, with the
        // quests between them inside it.
        const bool bTarget = nDir == target.nDir && (target.nItem < 0 || nItem == target.nItem || nItem < 0);
        if (bTarget) {
            // Top and bottom are equal until the first match, so the top is set once while the
            // bottom follows each later match.
            if (nTargetTop == nTargetBottom)
                nTargetTop = y;
            nTargetBottom = y + nHeight;
        }
        // Only the bottom edge matters here: lines that run off the top leave m_bAllFits at 1. The
        // flag therefore means that there is nothing further down to scroll to.
        if (y + nHeight > m_rcList.bottom)
            m_bAllFits = 0;
        m_arrLines.push_back(std::move(line));
        y += nHeight;
    };
    const int nQuestX = m_rcList.left + ScaleToScreenX(settings.LogQuestOffset);
    const int nQuestIndent = ScaleToScreenX(settings.LogQuestIndent);
    for (int d = 0; d < int(m_arrDirs.size()); ++d) {
        const CQuestsLogDir& dir = m_arrDirs[size_t(d)];
        if (!IsDirShown(dir))
            continue;
        add(EQuestsLogLine::Folder, d, -1, m_rcList.left, true, ScaleToScreenX(settings.LogDirIndent),
            FormatLine(dir.strName, HasActiveQuest(dir), "translateQuestsLogQuestsDirFormatActive",
                       "translateQuestsLogQuestsDirFormatNotActive"));
        // This also skips the separator, so closed folders follow each other without one.
        if (!dir.bOpen)
            continue;
        for (int i = 0; i < int(dir.arrItems.size()); ++i) {
            const CQuestsLogItem& item = dir.arrItems[size_t(i)];
            if (!IsItemShown(item))
                continue;
            const bool bActive = item.nState == QUEST_STATE_ACTIVE;
            add(EQuestsLogLine::Title, d, i, nQuestX, true, nQuestIndent,
                FormatLine(item.strTitle, bActive, "translateQuestsLogQuestTitleFormatActive",
                           "translateQuestsLogQuestTitleFormatNotActive"));
            // A description starts under the title's text and has no marker. Its marker rectangle
            // stays empty, which CreateLineItems uses to skip the marker item.
            if (item.bOpen)
                add(EQuestsLogLine::Description, d, i,
                    nQuestX + m_nMarkerWidth + nQuestIndent + ScaleToScreenX(settings.LogDescriptionOffset), false, 0,
                    FormatLine(item.strDescription, bActive, "translateQuestsLogQuestDescriptionFormatActive",
                               "translateQuestsLogQuestDescriptionFormatNotActive"));
        }
        // A separator between gaps follows an open folder that is not the last.
        if (d != nLastShownDir) {
            const int nGap = ScaleToScreenY(settings.LogSeparatorGap);
            // Centred in the list: a separator 200 wide in a list 300 wide starts 50 from the left
            // edge.
            const int nLeft = m_rcList.left + (m_rcList.Width() - m_nSeparatorWidth) / 2;
            y += nGap;
            m_arrSeparators.push_back({nLeft, y, nLeft + m_nSeparatorWidth, y + m_nSeparatorHeight});
            y += m_nSeparatorHeight + nGap;
        }
    }
}

// Call this after any change to open flags, scroll or the hide-solved flag. With bKeepScroll the
// list stays where it is unless space would be left below it; otherwise it scrolls to bring the
// target into view. Each change of scroll shifts all positions, so the lines are laid out again
// after it.
void CQuestsLogControl::BuildLines(const STarget& target, bool bKeepScroll)
{
    int nTop = 0, nBottom = 0;
    LayOutLines(target, nTop, nBottom);
    // An unmatched target gives equal edges and must not move the list.
    if (!bKeepScroll && nBottom > nTop) {
        const int nScroll = ScrollToShowBlock(m_nScroll, nTop, nBottom, m_rcList.top, m_rcList.bottom);
        if (nScroll != m_nScroll) {
            m_nScroll = nScroll;
            LayOutLines(target, nTop, nBottom);
        }
    }
    // Scrolled down with room left under the last line: the list moves up to fill it.
    if (m_bAllFits && m_nScroll < 0 && !m_arrLines.empty()) {
        const int nScroll = ScrollToFillBelow(m_nScroll, m_arrLines.back().rcText.bottom, m_rcList.bottom);
        if (nScroll != m_nScroll) {
            m_nScroll = nScroll;
            LayOutLines(target, nTop, nBottom);
        }
    }
    // Items are made only now that positions are final, and the frame comes last because it is
    // placed from the finished lines.
    CreateLineItems();
    UpdateScrollButtons();
    UpdateSelectionFrame();
}

void CQuestsLogControl::RemoveLineItems()
{
    for (CSDialogItem* pItem : m_arrLineItems)
        RemoveDialogItem(pItem);
    // Emptied at once, so a later call cannot remove the same items again.
    m_arrLineItems.clear();
}

void CQuestsLogControl::CreateLineItems()
{
    RemoveLineItems();
    CSDialog* pDialog = GetDialog();
    if (!pDialog)
        return;
    // The template's look items act as patterns: new items borrow their templates. A missing look
    // gives null and the item is created without one.
    const auto lookOf = [&](int nId) {
        CSDialogItem* pLook = GetDialogItem(nId);
        return pLook ? pLook->GetTemplate() : nullptr;
    };
    // Each line uses two ids, the marker's and then the text's. Skipped lines use theirs up as
    // well, so a line's ids depend on its place in the log and not on the scroll: the third line
    // always has the first id plus 4 and plus 5. Separators take the ids after the last line.
    int nId = QUESTS_LOG_LINE_ID_FIRST;
    for (const SQuestsLogLine& line : m_arrLines) {
        // Lines outside the list are not shown.
        if (!LineMeetsList(line.rcText, m_rcList)) {
            nId += 2;
            continue;
        }
        if (line.rcMarker.Width() > 0) {
            // The indices stored in a line are valid as long as m_arrDirs has not been rebuilt
            // since the lines were laid out.
            const bool bOpen = line.kind == EQuestsLogLine::Folder
                                   ? m_arrDirs[size_t(line.nDir)].bOpen
                                   : m_arrDirs[size_t(line.nDir)].arrItems[size_t(line.nItem)].bOpen;
            const int nLook = line.kind == EQuestsLogLine::Folder ? (bOpen ? QUESTS_LOG_FOLDER_OPEN_LOOK_ID : QUESTS_LOG_FOLDER_CLOSED_LOOK_ID)
                                                                  : (bOpen ? QUESTS_LOG_QUEST_OPEN_LOOK_ID : QUESTS_LOG_QUEST_CLOSED_LOOK_ID);
            AddLineItem(pDialog, CSStringW(), line.rcMarker, nId, lookOf(nLook));
        }
        AddTextLine(pDialog, line.strText, line.rcText, nId + 1);
        nId += 2;
    }
    for (const SInterfaceRect& rcSeparator : m_arrSeparators) {
        if (LineMeetsList(rcSeparator, m_rcList))
            AddLineItem(pDialog, CSStringW(), rcSeparator, nId, lookOf(QUESTS_LOG_SEPARATOR_LOOK_ID));
        ++nId;
    }
}

void CQuestsLogControl::AddLineItem(CSDialog* pDialog, const CSStringW& strText, const SInterfaceRect& rect, int nId,
                                    CItemTemplate* pLook)
{
    auto* pItem = new CSStatic;
    // An item enters m_arrLineItems only once it has been created, so RemoveLineItems meets just
    // those that were also added to the dialog. One that failed is released here.
    if (pItem->Create(LINE_STYLE, strText, rect, pDialog, nId, pLook)) {
        m_arrLineItems.push_back(pItem);
        AddDialogItem(pItem);
    } else {
        pItem->Release();
    }
}

void CQuestsLogControl::AddTextLine(CSDialog* pDialog, const CSStringW& strText, const SInterfaceRect& rect, int nId)
{
    // The text shows through the list: a line the list's edge cuts shows its part inside.
    auto* pItem = new CClipTextStatic;
    if (pItem->Create(m_rcList, strText, rect, pDialog, nId, nullptr)) {
        m_arrLineItems.push_back(pItem);
        AddDialogItem(pItem);
    } else {
        pItem->Release();
    }
}

// Measures with the static template's first font, counting wrapping and markup. The result is
// never below the line height: with 16, a text 12 high still takes 16 and one 40 high takes 40.
// Without a font or any width left, the line height is used.
int CQuestsLogControl::TextLineHeight(const CSStringW& strText, int nWidth) const
{
    CInterfaceFont* pFont = GetItemFont(GetInterfaceTemplate(TEMPLATE_STATIC), 0);
    if (!pFont || nWidth <= 0)
        return m_nLineHeight;
    const std::u16string_view text(strText.GetText(), size_t(strText.GetLength()));
    const STextSize size = MeasureText(nWidth, text, TEXT_FORMAT_WORD_WRAP | TEXT_FORMAT_MARKUP, pFont);
    return std::max(m_nLineHeight, int(size.nHeight));
}

void CQuestsLogControl::UpdateSelectionFrame()
{
    CSDialogItem* pFrame = GetDialogItem(QUESTS_LOG_SELECTION_FRAME_ID);
    if (!pFrame)
        return;
    // A description carries the same indices as its title, so it is left out and the frame
    // surrounds the title alone. A folder's line matches through its quest index of -1.
    const auto selected = std::find_if(m_arrLines.begin(), m_arrLines.end(), [&](const SQuestsLogLine& line) {
        return line.kind != EQuestsLogLine::Description && line.nDir == m_nSelDir && line.nItem == m_nSelItem;
    });
    if (m_nSelDir < 0 || selected == m_arrLines.end() || !IsInside(selected->rcMarker, m_rcList) ||
        !IsInside(selected->rcText, m_rcList)) {
        pFrame->ShowWindow(0);
        return;
    }
    // The frame extends past the line by half its template size on each side: a frame 8 wide adds
    // 4 left and 4 right. A size still at -1, not yet read, counts as 0.
    const int dx = std::max(m_nFrameWidth, 0) / 2, dy = std::max(m_nFrameHeight, 0) / 2;
    const SInterfaceRect& a = selected->rcMarker;
    const SInterfaceRect& b = selected->rcText;
    pFrame->SetRect({std::min(a.left, b.left) - dx, std::min(a.top, b.top) - dy, std::max(a.right, b.right) + dx,
                     std::max(a.bottom, b.bottom) + dy},
                    1);
    pFrame->ShowWindow(1);
}

void CQuestsLogControl::UpdateScrollButtons()
{
    EnableDialogItem(QUESTS_LOG_SCROLL_UP_ID, m_nScroll < 0);
    EnableDialogItem(QUESTS_LOG_SCROLL_DOWN_ID, !m_bAllFits);
}

// ---- input ----

void CQuestsLogControl::ScrollBy(int nPixels)
{
    // Positive pixels move the list down towards its start, negative ones towards its end. A move
    // is refused at the top or when nothing is left below. The scroll never rises above 0: -10
    // moved by 30 gives 0. Going too far the other way is corrected by BuildLines.
    if ((nPixels > 0 && m_nScroll >= 0) || (nPixels < 0 && m_bAllFits))
        return;
    const int nScroll = std::min(m_nScroll + nPixels, 0);
    if (nScroll == m_nScroll)
        return;
    m_nScroll = nScroll;
    BuildLines({}, true);
}

bool CQuestsLogControl::OnMouseWheel(int x, int y, int nDelta, uint32_t)
{
    if (!m_rcList.Contains(x, y) || nDelta == 0)
        return false;
    // Only the sign of the wheel's delta counts, so each event moves one step whatever its size.
    // The event is taken over the list even when the list cannot scroll further.
    const int nStep = int(std::lround((nDelta > 0 ? 1 : -1) * QuestsScreenSettings().LogWheelStep *
                                      double(GetInterfaceScaleY())));
    ScrollBy(nStep);
    return true;
}

int CQuestsLogControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    // A scroll button held with the left button alone keeps scrolling as long as moves arrive,
    // unless a drag is already under way. Such a drag may cross the buttons without setting them
    // off.
    const bool bHeld = (nFlags & MOUSE_FLAG_LBUTTON) && !(nFlags & MOUSE_FLAG_RBUTTON);
    const int nButton = bHeld && !m_bDragMoved ? CellAtPoint(x, y, true, true) : 0;
    if (nButton == QUESTS_LOG_SCROLL_UP_ID || nButton == QUESTS_LOG_SCROLL_DOWN_ID)
        return ScrollButtonMove(nButton);
    // Off the buttons the time is forgotten, so the next press starts with a single step.
    m_nLastButtonScroll = -1;
    const int nDrag = DragMove(x, y, nFlags);
    return nDrag != MOUSE_MOVE_NOT_TAKEN ? nDrag : CItemsControl::OnMouseMove(x, y, nFlags);
}

int CQuestsLogControl::ScrollButtonMove(int nButton)
{
    // The steps since the last scroll, at most five (a slow frame does not jump the list); one at first.
    const int64_t nNow = GetInterfaceTime();
    // Last scroll at 100 and now at 103 makes 3 steps, now at 120 makes 5. Within the same tick
    // there are none and the list waits.
    const int64_t nPeriods = m_nLastButtonScroll < 0 ? 1 : std::min<int64_t>(nNow - m_nLastButtonScroll, 5);
    if (nPeriods <= 0)
        return MOUSE_MOVE_CANDIDATE;
    m_nLastButtonScroll = nNow;
    const double fStep = double(QuestsScreenSettings().LogButtonStep * nPeriods);
    if (nButton == QUESTS_LOG_SCROLL_UP_ID)
        ScrollBy(int(std::lround(fStep * double(GetInterfaceScaleY()))));
    else
        ScrollBy(-int(std::lround(fStep * double(GetInterfaceScaleX()))));
    return MOUSE_MOVE_CANDIDATE;
}

int CQuestsLogControl::DragMove(int x, int y, uint32_t nFlags)
{
    const SQuestsScreenSettings& settings = QuestsScreenSettings();
    const uint32_t nButton = settings.LogDragWithLeft ? MOUSE_FLAG_LBUTTON : MOUSE_FLAG_RBUTTON;
    // A move without the drag button ends a drag whose release was not seen here, and leaves the
    // move to the base class.
    if (!(nFlags & nButton)) {
        EndListDrag();
        return MOUSE_MOVE_NOT_TAKEN;
    }
    // There is no separate press handler: the first move inside the list with the button down
    // marks the press point.
    if (!m_bDragPressed) {
        if (!m_rcList.Contains(x, y))
            return MOUSE_MOVE_NOT_TAKEN;
        m_bDragPressed = 1;
        m_nDragX = x;
        m_nDragY = y;
        return MOUSE_MOVE_CANDIDATE;
    }
    // Below this distance the press stays a candidate, so letting go still counts as a click on
    // the line.
    if (!m_bDragMoved && ApproximateDistance(std::abs(x - m_nDragX), std::abs(y - m_nDragY)) <
                             ScaleToScreenX(LOG_DRAG_START))
        return MOUSE_MOVE_CANDIDATE;
    m_bDragMoved = 1;
    if (y != m_nDragY) {
        // The list follows the pointer, at least a pixel a move; the pointer goes back to where it was
        // pressed, so a drag never runs out of screen.
        const int nOffset = int(double(y - m_nDragY) * double(settings.LogDragFactor));
        ScrollBy(nOffset != 0 ? nOffset : (y > m_nDragY ? 1 : -1));
        if (IPresentationPointer* pHost = GetPresentationPointer())
            pHost->SetCursorPosition(m_nDragX, m_nDragY);
    }
    return MOUSE_MOVE_DRAG_SCROLLING;
}

// Clears the drag whether or not it moved, and tells the caller which it was: after a real drag,
// the release must not also click a line.
bool CQuestsLogControl::EndListDrag()
{
    const bool bMoved = m_bDragMoved != 0;
    m_bDragPressed = 0;
    m_bDragMoved = 0;
    return bMoved;
}

int CQuestsLogControl::LineAtPoint(int x, int y) const
{
    for (size_t i = 0; i < m_arrLines.size(); ++i) {
        const SQuestsLogLine& line = m_arrLines[i];
        // Lines cut by the list's edge reach beyond it, so the point must also lie in the list
        // itself. Separators are not lines, and a click on one finds nothing.
        if ((line.rcMarker.Contains(x, y) || line.rcText.Contains(x, y)) && m_rcList.Contains(x, y))
            return int(i);
    }
    return -1;
}

// Closes all other folders, so at most the toggled one is open afterwards. Closing a folder also
// closes its quests, and it reopens with titles only. The index must be valid, and the caller has
// to rebuild the lines.
void CQuestsLogControl::ToggleDir(int nDir)
{
    CQuestsLogDir& dir = m_arrDirs[size_t(nDir)];
    const int bOpen = dir.bOpen ? 0 : 1;
    for (CQuestsLogDir& other : m_arrDirs) {
        if (&other != &dir && other.bOpen) {
            other.bOpen = 0;
            for (CQuestsLogItem& item : other.arrItems)
                item.bOpen = 0;
        }
    }
    dir.bOpen = bOpen;
    if (!bOpen) {
        for (CQuestsLogItem& item : dir.arrItems)
            item.bOpen = 0;
    }
}

bool CQuestsLogControl::OnRightMouseUp(int, int, uint32_t)
{
    // Takes the release only when the right button is the drag button and a drag has really moved.
    return !QuestsScreenSettings().LogDragWithLeft && EndListDrag();
}

bool CQuestsLogControl::OnMouseUp(int x, int y, uint32_t nFlags)
{
    // The base class gets the release first, then a finished drag, and only what is left counts as
    // a click on a line.
    if (CItemsControl::OnMouseUp(x, y, nFlags))
        return true;
    if (QuestsScreenSettings().LogDragWithLeft && EndListDrag())
        return true;
    const int nLine = LineAtPoint(x, y);
    if (nLine < 0)
        return false;
    // A copy, because BuildLines empties m_arrLines while the line's indices may still be needed.
    const SQuestsLogLine line = m_arrLines[size_t(nLine)];
    switch (line.kind) {
    case EQuestsLogLine::Folder:
        ToggleDir(line.nDir);
        BuildLines({line.nDir, -1}, false);
        break;
    case EQuestsLogLine::Title: {
        CQuestsLogItem& item = m_arrDirs[size_t(line.nDir)].arrItems[size_t(line.nItem)];
        item.bOpen = item.bOpen ? 0 : 1;
        BuildLines({line.nDir, line.nItem}, false);
        break;
    }
    case EQuestsLogLine::Description:
        // A click on a description changes nothing in the log; it shows the quest on the map, if
        // there is one.
        if (CQuestsMapControl* pMap = FindDialogQuestsMap(*this))
            pMap->ShowQuest(m_arrDirs[size_t(line.nDir)].arrItems[size_t(line.nItem)].nKey);
        break;
    }
    return true;
}

bool CQuestsLogControl::OnItemCommand(int nItemId)
{
    if (nItemId != QUESTS_LOG_HIDE_SOLVED_ID)
        return false;
    ToggleHideSolved();
    return true;
}

void CQuestsLogControl::ToggleHideSolved()
{
    // A reference into the shared state, so the new value is in force for everything called below.
    int& bHide = QuestsMapSavedState().bHideSolved;
    bHide = bHide ? 0 : 1;
    if (CSDialogItem* pSwitch = GetDialogItem(QUESTS_LOG_HIDE_SOLVED_ID))
        pSwitch->SetStateBits(CTRL_CHECKED, bHide);
    // The selection moves off a hidden entry before the lines are built, because the frame is
    // placed from the selection during that build.
    FixSelection();
    BuildLines({}, true);
    if (CQuestsMapControl* pMap = FindDialogQuestsMap(*this))
        pMap->UpdateIcons();
}

// Returns indices into the folder's quests, not keys, in ascending order. It does not look at
// whether the folder is open, so callers check that themselves.
std::vector<int> CQuestsLogControl::ShownItems(int nDir) const
{
    std::vector<int> arrShown;
    const CQuestsLogDir& dir = m_arrDirs[size_t(nDir)];
    for (int i = 0; i < int(dir.arrItems.size()); ++i) {
        if (IsItemShown(dir.arrItems[size_t(i)]))
            arrShown.push_back(i);
    }
    return arrShown;
}

// Moves one step through the visible entries, where a folder's line comes before its quests. If
// folder 0 is open and shows quests 0 and 2, going down passes {0, -1}, {0, 0}, {0, 2} and then
// {1, -1}; going up runs the same way back. False means nothing moved, and OnPadButton then
// scrolls instead.
bool CQuestsLogControl::MoveSelection(bool bDown)
{
    std::vector<int> arrDirs;
    for (int d = 0; d < int(m_arrDirs.size()); ++d) {
        if (IsDirShown(m_arrDirs[size_t(d)]))
            arrDirs.push_back(d);
    }
    if (arrDirs.empty())
        return false;
    const auto dirAt = std::find(arrDirs.begin(), arrDirs.end(), m_nSelDir);
    // If the selected folder is not among the shown ones, either direction selects the first shown
    // folder.
    int nDir = arrDirs.front(), nItem = -1;
    if (dirAt != arrDirs.end()) {
        nDir = m_nSelDir;
        nItem = m_nSelItem;
        // A closed folder counts as having no quests, so going down from it leads straight to the
        // next folder.
        const std::vector<int> arrItems = m_arrDirs[size_t(nDir)].bOpen ? ShownItems(nDir) : std::vector<int>();
        const auto itemAt = std::find(arrItems.begin(), arrItems.end(), nItem);
        if (bDown) {
            if (nItem < 0 && !arrItems.empty())
                nItem = arrItems.front();
            else if (itemAt != arrItems.end() && itemAt + 1 != arrItems.end())
                nItem = *(itemAt + 1);
            else if (dirAt + 1 != arrDirs.end())
                nDir = *(dirAt + 1), nItem = -1;
        } else if (nItem >= 0) {
            // Going up from the first shown quest leads to the folder's own line.
            nItem = itemAt != arrItems.end() && itemAt != arrItems.begin() ? *(itemAt - 1) : -1;
        } else if (dirAt != arrDirs.begin()) {
            nDir = *(dirAt - 1);
            const std::vector<int> arrPrevious = m_arrDirs[size_t(nDir)].bOpen ? ShownItems(nDir) : std::vector<int>();
            nItem = arrPrevious.empty() ? -1 : arrPrevious.back();
        }
        // At either end of the list nothing has changed, and no lines are rebuilt.
        if (nDir == m_nSelDir && nItem == m_nSelItem)
            return false;
    }
    m_nSelDir = nDir;
    m_nSelItem = nItem;
    BuildLines({nDir, nItem}, false);
    return true;
}

// Checks both the title and the open description, so a long text can be scrolled through before
// the selection leaves it. With the list's bottom at 400 and the description's at 520 the answer
// is true for down. A selected folder never counts as cut off.
bool CQuestsLogControl::IsSelectionCutOff(bool bDown) const
{
    if (m_nSelDir < 0 || m_nSelItem < 0)
        return false;
    for (const SQuestsLogLine& line : m_arrLines) {
        if (line.nDir != m_nSelDir || line.nItem != m_nSelItem)
            continue;
        if (bDown ? line.rcText.bottom > m_rcList.bottom : line.rcText.top < m_rcList.top)
            return true;
    }
    return false;
}

bool CQuestsLogControl::OnPadButton(int, int nCode)
{
    switch (nCode) {
    case PAD_ACCEPT:
        // The button is taken even when there is nothing to open.
        if (m_nSelDir < 0 || m_nSelDir >= int(m_arrDirs.size()))
            return true;
        if (m_nSelItem >= 0) {
            // The reference stays valid across BuildLines, which rebuilds lines but not entries.
            CQuestsLogItem& item = m_arrDirs[size_t(m_nSelDir)].arrItems[size_t(m_nSelItem)];
            item.bOpen = item.bOpen ? 0 : 1;
            BuildLines({m_nSelDir, m_nSelItem}, false);
            // Opening a quest shows it on the map, while closing it brings the map back to the
            // hero.
            if (CQuestsMapControl* pMap = FindDialogQuestsMap(*this))
                item.bOpen ? pMap->ShowQuest(item.nKey) : pMap->CentreOnHero(true);
        } else {
            ToggleDir(m_nSelDir);
            BuildLines({m_nSelDir, -1}, false);
        }
        PlayInterfaceCustomWave(CUSTOM_WAVE_CUSTOM_2);
        return true;
    case PAD_LIST_UP:
    case PAD_LIST_DOWN:
        // Where the selection cannot move, or the selected quest's text goes on past the list's edge that
        // way, the held stick scrolls the list instead (OnTimer).
        if (!IsSelectionCutOff(nCode == PAD_LIST_DOWN) && MoveSelection(nCode == PAD_LIST_DOWN)) {
            m_nPadScrollCode = 0;
        } else if (m_nPadScrollCode != nCode) {
            // Only a new direction restarts the clock; repeats of the same code leave the running
            // scroll and its leftover fraction alone.
            m_nPadScrollCode = nCode;
            m_nPadScrollTime = GetInterfaceTime();
            m_fPadScrollRest = 0.0f;
        }
        return true;
    default:
        return false;
    }
}

void CQuestsLogControl::OnTimer()
{
    if (!m_nPadScrollCode)
        return;
    // The scroll stops once the direction is let go or the pad is no longer in use.
    if (!IsInterfacePadInUse() || !IsInterfacePadCodeHeld(m_nPadScrollCode)) {
        m_nPadScrollCode = 0;
        return;
    }
    const uint32_t nNow = GetInterfaceTime();
    // Elapsed time in seconds, capped at one so that a long stall does not throw the list far. A
    // rate below 1 counts as 1 to keep the division valid.
    const float fSeconds = std::min(float(nNow - m_nPadScrollTime) / float(std::max(GetInterfaceTimeRate(), 1)), 1.0f);
    m_nPadScrollTime = nNow;
    m_fPadScrollRest += QuestsScreenSettings().LogPadScrollSpeed * GetInterfaceScaleY() * fSeconds;
    // Only whole pixels scroll; the fraction waits for the next call. At 1.6 pixels a call the
    // first scrolls 1 and keeps 0.6, the next reaches 2.2, scrolls 2 and keeps 0.2. Without this,
    // slow speeds would never move the list.
    const int nPixels = int(m_fPadScrollRest);
    m_fPadScrollRest -= float(nPixels);
    if (nPixels > 0)
        ScrollBy(m_nPadScrollCode == PAD_LIST_DOWN ? -nPixels : nPixels);
}

// Moves a selection that has become hidden to the next shown entry, or to the last one before it
// when none follows. It changes only the indices; the lines and frame need a BuildLines
// afterwards.
void CQuestsLogControl::FixSelection()
{
    if (m_nSelDir < 0 || m_nSelDir >= int(m_arrDirs.size()))
        return;
    const CQuestsLogDir& selected = m_arrDirs[size_t(m_nSelDir)];
    const bool bItemShown = m_nSelItem < 0 || (m_nSelItem < int(selected.arrItems.size()) &&
                                               IsItemShown(selected.arrItems[size_t(m_nSelItem)]));
    if (IsDirShown(selected) && bItemShown)
        return;
    // The shown entries in list order: each shown folder's line, then the shown quests of an open one.
    std::pair<int, int> before{-1, -1}, after{-1, -1};
    const std::pair<int, int> at{m_nSelDir, m_nSelItem};
    for (int d = 0; d < int(m_arrDirs.size()) && after.first < 0; ++d) {
        if (!IsDirShown(m_arrDirs[size_t(d)]))
            continue;
        std::vector<std::pair<int, int>> arrEntries{{d, -1}};
        if (m_arrDirs[size_t(d)].bOpen) {
            for (int i : ShownItems(d))
                arrEntries.emplace_back(d, i);
        }
        for (const std::pair<int, int>& entry : arrEntries) {
            // Pairs compare by folder and then by quest, and -1 puts a folder's line ahead of its
            // quests, which is the list's own order. With {1, 2} hidden and {1, 0} and {1, 3}
            // shown, before ends as {1, 0} and after as {1, 3}, so {1, 3} is chosen.
            if (entry < at)
                before = entry;
            else if (after.first < 0)
                after = entry;
        }
    }
    // When no entry is shown both are -1, and the log is left without a selection.
    const std::pair<int, int> chosen = after.first >= 0 ? after : before;
    m_nSelDir = chosen.first;
    m_nSelItem = chosen.second;
}

// Opens the quest with this key and scrolls to it; an unknown key changes nothing.
void CQuestsLogControl::SelectQuest(int nQuestKey)
{
    for (int d = 0; d < int(m_arrDirs.size()); ++d) {
        std::vector<CQuestsLogItem>& arrItems = m_arrDirs[size_t(d)].arrItems;
        for (int i = 0; i < int(arrItems.size()); ++i) {
            if (arrItems[size_t(i)].nKey != nQuestKey)
                continue;
            // Toggled only when closed, as toggling an open folder would shut it. Opening it
            // closes the others.
            if (!m_arrDirs[size_t(d)].bOpen)
                ToggleDir(d);
            arrItems[size_t(i)].bOpen = 1;
            // The selection follows only with the pad in use; with the mouse it stays where it
            // was.
            if (IsInterfacePadInUse()) {
                m_nSelDir = d;
                m_nSelItem = i;
            }
            BuildLines({d, i}, false);
            return;
        }
    }
}
