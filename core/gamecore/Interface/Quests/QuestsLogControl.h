#pragma once
// The quest log page of the hero screen (item control 13): the local player's quests grouped by quest
// folder as a scrolled tree of text lines. A folder opens to show its quests' titles (opening one closes
// the others), a quest opens to show its description, a switch hides solved quests here and on the
// quests map, and clicking a description shows the quest on the map of the same dialog. The open
// entries, the scroll position and the switch last across openings. The log reads the player's quests
// and changes nothing in the game. Main thread only.
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include <vector>

class CItemTemplate;
class CSDialog;
class CSDialogItem;

// Dialog items of the log page, and the dialog template the page's items come from.
constexpr int QUESTS_LOG_PLACE_ID = 1183;
constexpr int QUESTS_LOG_TEMPLATE = 15640;
constexpr int QUESTS_LOG_LIST_ID = 1188;
constexpr int QUESTS_LOG_HIDE_SOLVED_ID = 1165;
constexpr int QUESTS_LOG_SCROLL_UP_ID = 1186;
constexpr int QUESTS_LOG_SCROLL_DOWN_ID = 1187;
// The look and size of the separator below an open folder, and the frame around the pad's selection.
constexpr int QUESTS_LOG_SEPARATOR_LOOK_ID = 1189;
constexpr int QUESTS_LOG_SELECTION_FRAME_ID = 1532;
// The markers' looks: a folder open and closed, a quest open and closed.
constexpr int QUESTS_LOG_FOLDER_OPEN_LOOK_ID = 1190;
constexpr int QUESTS_LOG_FOLDER_CLOSED_LOOK_ID = 1191;
constexpr int QUESTS_LOG_QUEST_OPEN_LOOK_ID = 1192;
constexpr int QUESTS_LOG_QUEST_CLOSED_LOOK_ID = 1193;
// Ids of the log's own line items (marker, text) above the template's ids.
constexpr int QUESTS_LOG_LINE_ID_FIRST = 30000;

struct CQuestsLogItem {
    int nKey = 0;
    CSStringW strTitle;
    CSStringW strDescription;
    int nState = 0;
    int bOpen = 0;
};

struct CQuestsLogDir {
    int nKey = 0;
    CSStringW strName;
    std::vector<CQuestsLogItem> arrItems;
    int bOpen = 0;
};

// What lasts across openings (saved with the interface's state): the open entries (-key for a folder,
// key for a quest, sorted) and the scroll position in interface units. The hide-solved flag is the
// quests map's shared one.
struct SQuestsLogSavedState {
    std::vector<int> arrOpenEntries;
    int nScroll = 0;
    // The pad's selection by folder key and quest key (-1: the folder line; folder -1: none). Kept from
    // opening to opening, but not saved with the game.
    int nPadDirKey = -1;
    int nPadQuestKey = -1;
};
SQuestsLogSavedState& QuestsLogSavedState();

// One laid-out line of the log.
enum class EQuestsLogLine { Folder, Title, Description };
struct SQuestsLogLine {
    EQuestsLogLine kind = EQuestsLogLine::Folder;
    int nDir = 0;
    int nItem = -1;
    SInterfaceRect rcMarker;  // empty for a description
    SInterfaceRect rcText;
    CSStringW strText;        // formatted for the rich-text engine
};

class CQuestsLogControl : public CItemsControl {
public:
    CQuestsLogControl() = default;
    // Saves the scroll position and the open entries.
    ~CQuestsLogControl() override;

    int GetId() const override { return 13; }
    // The page's items come from its own template, placed at item 1183; without a local player or a
    // spectator the page stays empty.
    void Attach(CItemsControlArray* pOwner) override;
    void Layout() override;
    // A drag that moved the list ends without a click.
    bool OnMouseUp(int x, int y, uint32_t nFlags) override;
    bool OnRightMouseUp(int x, int y, uint32_t nFlags) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;
    // The left button held on a scroll button scrolls the list, faster the longer the pointer rests;
    // the drag button held in the list drags it up and down, the pointer staying where it was pressed.
    int OnMouseMove(int x, int y, uint32_t nFlags) override;
    bool OnItemCommand(int nItemId) override;
    // 10 opens or closes the selected entry; 20 and 21 move the selection up and down, or, where it
    // cannot move, start scrolling the list while the stick stays held.
    bool OnPadButton(int nItemId, int nCode) override;
    // A held stick whose selection could not move scrolls the list by the time that passed.
    void OnTimer() override;
    void ShowPadContext(int) override { ShowPadContextKey("translateXPadContextMsgQuestsLog", PAD_CONTEXT_FOCUS); }

    // Opens the quest's folder (closing the others) and the quest, keeping it in view; with the pad the
    // selection moves to it.
    void SelectQuest(int nQuestKey);
    // Flips the hide-solved flag, the switch and the map's marks; a selection that goes out of sight moves
    // to the next shown entry below, else above, else goes.
    void ToggleHideSolved();
    // Scrolls by pixels (positive: up); nothing at the top or when everything fits.
    void ScrollBy(int nPixels);
    // Moves the pad selection to the next shown entry below (or above), keeping it in view; false when
    // there is none. Without a selection the first shown folder is selected.
    bool MoveSelection(bool bDown);
    // Whether the selected quest's text goes on past the list's bottom (bDown) or its top.
    bool IsSelectionCutOff(bool bDown) const;
    // The selected folder and quest within it (-1: the folder line; folder -1: none).
    int GetSelectedDir() const { return m_nSelDir; }
    int GetSelectedItem() const { return m_nSelItem; }

    const std::vector<CQuestsLogDir>& GetDirs() const { return m_arrDirs; }
    const std::vector<SQuestsLogLine>& GetLines() const { return m_arrLines; }
    // The separators laid out below open folders (every one but the last shown folder's).
    const std::vector<SInterfaceRect>& GetSeparators() const { return m_arrSeparators; }
    int GetScroll() const { return m_nScroll; }
    bool AllFits() const { return m_bAllFits != 0; }
    const SInterfaceRect& GetListRect() const { return m_rcList; }

private:
    struct STarget {
        int nDir = -1;
        int nItem = -1;  // -1: the folder with its last quest
    };
    void BuildEntries();
    void BuildLines(const STarget& target, bool bKeepScroll);
    void LayOutLines(const STarget& target, int& nTargetTop, int& nTargetBottom);
    void CreateLineItems();
    void AddLineItem(CSDialog* pDialog, const CSStringW& strText, const SInterfaceRect& rect, int nId,
                     CItemTemplate* pLook);
    // A text line: a clipped rich text at the rectangle's width.
    void AddTextLine(CSDialog* pDialog, const CSStringW& strText, const SInterfaceRect& rect, int nId);
    void RemoveLineItems();
    void UpdateScrollButtons();
    // Item 1532 frames the selected entry's marker and text, widened by half its own size, while both
    // lie in the list; hidden otherwise.
    void UpdateSelectionFrame();
    bool IsDirShown(const CQuestsLogDir& dir) const;
    bool IsItemShown(const CQuestsLogItem& item) const;
    // Keeps the pad selection on a shown entry after the shown entries changed.
    void FixSelection();
    // The pad's selection of the last opening, by its keys.
    void RestorePadSelection();
    void ToggleDir(int nDir);
    // The shown quests of a folder, in order.
    std::vector<int> ShownItems(int nDir) const;
    // The line under the point, or -1.
    int LineAtPoint(int x, int y) const;
    int ScrollButtonMove(int nButton);
    int DragMove(int x, int y, uint32_t nFlags);
    // Ends a drag; true when it had moved the list.
    bool EndListDrag();
    // A text line's height at its width: its wrapped text, at least a marker's height.
    int TextLineHeight(const CSStringW& strText, int nWidth) const;

    std::vector<CQuestsLogDir> m_arrDirs;
    std::vector<SQuestsLogLine> m_arrLines;
    std::vector<SInterfaceRect> m_arrSeparators;
    std::vector<CSDialogItem*> m_arrLineItems;
    SInterfaceRect m_rcList;
    int m_nScroll = 0;
    // The interface time of the last scroll of a held scroll button; -1 while none is held.
    int64_t m_nLastButtonScroll = -1;
    int m_bAllFits = 1;
    int m_nLineHeight = 16;
    int m_nMarkerWidth = 16;
    // How far folder and quest markers sit below their line's top (the font of the active formats).
    int m_nFolderMarkerOffset = 0;
    int m_nQuestMarkerOffset = 0;
    int m_nSeparatorWidth = 0;
    int m_nSeparatorHeight = 0;
    // The frame item's size as the template gives it (-1 until read).
    int m_nFrameWidth = -1;
    int m_nFrameHeight = -1;
    int m_bLaidOut = 0;
    int m_nSelDir = -1;
    int m_nSelItem = -1;
    // The stick code held where the selection could not move (0: none), the interface time of the last
    // scroll it made and the fraction of a pixel still to scroll.
    int m_nPadScrollCode = 0;
    uint32_t m_nPadScrollTime = 0;
    float m_fPadScrollRest = 0.0f;
    // The drag in the list: pressed inside it, moved past the start distance, the press point.
    int m_bDragPressed = 0;
    int m_bDragMoved = 0;
    int m_nDragX = 0;
    int m_nDragY = 0;
};
