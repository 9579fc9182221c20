#pragma once
// The command bar: the row of slots at the bottom of the screen from which the player issues the hero's
// commands, casts the spells of the magic slots and uses items. Row 0 is filled from the hero's command
// list and potions; rows 1 to 3 are the player's own arrangements and row 4 the pad's (the custom rows).
// With a pad the slots form a ring chosen with the pad's directions. The bar only shows and issues: a
// slot's command goes to the interface's command issue, a spell slot's card to the order path. Main
// thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Gameplay/Units/CommandInfo.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include <cstdint>
#include <vector>

class CHero;
class CItemsControlsDialog;

constexpr int COMMAND_BAR_TEMPLATE = 15601;
constexpr int COMMAND_BAR_PAD_TEMPLATE = 15645;
constexpr int COMMAND_BAR_DIALOG_TYPE = 400;
constexpr int COMMAND_BAR_FIRST_SLOT_ID = 2700;
constexpr int COMMAND_BAR_FIRST_FRAME_ID = 2040;
constexpr int COMMAND_BAR_FIRST_OVERLAY_ID = 2020;
constexpr int COMMAND_BAR_FIRST_ROW_MARK_ID = 1183;
// With the pad: shown while the ring is open.
constexpr int COMMAND_BAR_RING_MARK_ID = 1352;
constexpr uint32_t COMMAND_BAR_BUTTON_STYLE = 0x98000000;
// Template items that only lend their look (template and size) to the slots: an item, a spell with a
// second value, a spell without one.
constexpr int COMMAND_BAR_ITEM_LOOK_ID = 1475;
constexpr int COMMAND_BAR_SPELL_LOOK_ID = 1476;
constexpr int COMMAND_BAR_PLAIN_SPELL_LOOK_ID = 1530;
// Command types the bar treats itself: the best potions of row 0, an item by template, an inventory
// item, the casts of the magic slots, a spell card on a slot.
constexpr int32_t COMMAND_BAR_HIT_POINT_POTION = 71;
constexpr int32_t COMMAND_BAR_MAGIC_POINT_POTION = 72;
constexpr int32_t COMMAND_BAR_CAST = 46;
constexpr int32_t COMMAND_BAR_CAST_AT_TARGET = 47;
// The slot picture of placeholders and item entries.
constexpr int32_t COMMAND_BAR_PLACEHOLDER_PICTURE = 3;
// Pad ring: interface ticks a direction is held before the ring opens, and an open ring waits after the
// last direction before it closes.
constexpr int COMMAND_BAR_RING_OPEN_DELAY = 15;
constexpr int COMMAND_BAR_RING_CLOSE_DELAY = 30;

// One slot of the bar: the command it issues and, for an item, the item it shows.
struct SCommandBarEntry {
    CCommandInfo m_info;
    CInventoryItem m_item;

    int32_t GetType() const { return m_info[COMMAND_INFO_TYPE]; }
    bool IsEmpty() const { return GetType() == 0; }
    bool IsEnabled() const { return !IsEmpty() && m_info[COMMAND_INFO_DISABLED] == 0; }
};
using CCommandBarEntries = std::vector<SCommandBarEntry>;

// Row 0: each command the list offers for row 0 in its slot; the potion commands become the hero's best
// potion for hit or magic points (or leave the slot empty without one).
void BuildDefaultRow(const CCommandInfoArray& arrCommands, CHero* pHero, CCommandBarEntries& arrEntries);
// Rows 1 to 4: each slot's row item as the command list and the hero have it now. bEditing (the hero
// screen is on top) shows placeholders for what the hero lacks, so that the whole arrangement shows.
void BuildCustomRow(const std::vector<SCommandRowEntry>& arrRow, const CCommandInfoArray& arrCommands, CHero* pHero,
                    bool bEditing, CCommandBarEntries& arrEntries);
// The first slot from nStart (kept within the slots), walking forward or backward with wrap-around, that
// holds an enabled entry (of nType unless it is 0) or an item; -1 when none.
int FindUsableSlot(int nStart, const CCommandBarEntries& arrEntries, bool bForward, int32_t nType);

// The spell of the selected slot: its first value (the magic slot) when it holds an enabled cast of nSpell
// (any cast for a negative nSpell); otherwise, without a pad, the first enabled cast of nSpell on the bar.
// False when there is none.
bool GetSelectedSpell(const CCommandBarEntries& arrEntries, int nSelected, int32_t nSpell, bool bPad, int32_t& nOut);
// Puts a command (or, for the item types, an item) into the selected slot of the selected row. With a
// pad, a bar command that row 0 keeps in slot q (0-9) goes in as the link to that slot.
bool AssignCommandToSelectedSlot(int32_t nType, int32_t nIndex, const CInventoryItem* pItem,
                                 const CCommandInfoArray& arrCommands, bool bPad, CUnit* pHero);

// The pad's direction from its four flags: 0 up, then clockwise to 7 up-left, -1 none. Opposite
// directions held together keep the stored direction.
int PadRingDirection(bool bUp, bool bDown, bool bLeft, bool bRight, int nStored);

// The pad ring's timing: a direction held long enough opens the ring on that slot; an open ring follows
// the direction and closes a while after the last one.
class CCommandBarPadRing {
public:
    // The interface clock now and the direction held; bQuickOpen (the hero screen on top) opens at once.
    // Returns the direction to select (a slot of the ring), or -1.
    int Update(int nDirection, uint32_t nNow, bool bQuickOpen);
    bool IsOpen() const { return m_bOpen; }
    // Whether the last update had a direction held.
    bool IsDirectionHeld() const { return m_nDirection >= 0; }
    void Close() { m_bOpen = false; }

private:
    bool m_bOpen = false;
    int m_nDirection = -1;
    uint32_t m_nDirectionSince = 0;
    uint32_t m_nRenewed = 0;
};

// Where a bar of that size stands and where its slide starts: without a pad at the safe area's bottom
// left, sliding up from one height lower; with a pad at the safe left below the hero's panels of the
// screen display (the safe top without one), sliding in from one width further left.
struct SCommandBarPlacement {
    SInterfaceRect rect;
    SInterfaceRect rcSlideStart;
};
SCommandBarPlacement GetCommandBarPlacement(int nWidth, int nHeight);

class CCommandsDialog : public CSDialog, public ICommandBarView {
public:
    CCommandsDialog();
    ~CCommandsDialog() override;

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return COMMAND_BAR_DIALOG_TYPE; }
    // With the pad, drawn with the hero screen's top pass while that screen is on top.
    int GetDrawLayer() override;
    void OnRowsChanged() override { Refresh(); }

    // Builds the entries of the row shown and sets every slot.
    void Refresh();
    // Another row is shown: a slide still running ends where it goes, then the bar refreshes.
    void ChangeRow();
    // Issues the slot's command (nothing for an empty or disabled slot).
    void ExecuteSlot(int nSlot, int bPressed);
    // The slot becomes the selected one; a spell card's slot puts the card into its magic slot, once the
    // hero screen no longer lies on top when it does now.
    void SelectSlot(int nSlot);
    void SetHeroDialogOpen(bool bOpen);

    // ---- the pad ring ----
    // With the pad the last slot shows the selected slot's entry while the ring is closed; the other
    // slots form the ring, one for each of the pad's eight directions (0 up, then clockwise).
    bool IsRingOpen() const { return m_ring.IsOpen(); }
    // A pad button the hero screen got: false for the d-pad and while a direction is held, which the ring
    // takes; any other button closes the ring at the next timer message and answers true.
    bool CloseRingOnPadButton(int nCode);
    // Slides back to where the slide-in started; the bar closes when it arrives. Nothing while it slides.
    void SlideOut();
    bool IsSlidingOut() const { return (GetStateWord() & DLG_SLIDING) && m_bSlidingOut; }

    int GetSlotCount() const { return static_cast<int>(m_arrSlotRects.size()); }
    const CCommandBarEntries& GetEntries() const { return m_arrEntries; }

private:
    struct SSlotLook {
        CItemTemplate* pTemplate = nullptr;
        int nWidth = 0;
        int nHeight = 0;
    };
    // The look of a template item, which goes; without the item slot 0's size and no template.
    SSlotLook TakeLook(int nId);
    // The look of a slot's button for the entry it shows.
    SSlotLook LookOf(const SCommandBarEntry& entry, int nSlot) const;
    void BuildBar();
    void SelectFirstSlot();
    void SetSlot(int nSlot);
    void SetEverySlot();
    // What the slot shows: its own entry; with the pad the last slot shows the selected one's.
    const SCommandBarEntry& ShownEntry(int nSlot, bool bPad) const;
    // The timer's pad work: the bar's place beside the hero screen, the ring following the d-pad.
    void UpdatePadRing();
    void PlaceWithPad();
    void RunSlotSelection();

    // Relative to the bar's top-left, so that they follow the bar's moves.
    std::vector<SInterfaceRect> m_arrSlotRects;
    std::vector<CItemTemplate*> m_arrSlotTemplates;
    SSlotLook m_itemLook, m_spellLook, m_plainSpellLook;
    CCommandBarEntries m_arrEntries;
    int m_nLastTurn = -1;
    bool m_bHeroDialogOpen = false;
    bool m_bSlidingOut = false;
    CCommandBarPadRing m_ring;
    int m_nRingDirection = -1;
    bool m_bCloseRing = false;
    // A selection made while the hero screen lay on top waits until it no longer does.
    bool m_bReselectPending = false;
    ICommandBarView* m_pPreviousView = nullptr;
};

// Creates the bar from its template, opens it at its place, sliding in with bSlide; null when it cannot
// be built.
CRef<CCommandsDialog> OpenCommandsDialog(bool bSlide);

// The bar the interface keeps beside the screen display: GetCommandBar answers it while it is open (null
// otherwise); ShowCommandBar opens one there (OpenCommandsDialog) unless one is open, the closed one
// going first so that the new bar takes the rows' notices; CloseCommandBar closes it.
CCommandsDialog* GetCommandBar();
// The magic slot of the spell in the open bar's selected slot; -1 without a bar, a selected slot or a
// spell there (a spell elsewhere on the bar does not count: it is not at hand).
int GetCommandBarSpellSlot();
void ShowCommandBar(bool bSlide);
void CloseCommandBar();
// The hero screen when it is the top dialog of the stack (the bar itself aside), else null.
CItemsControlsDialog* GetHeroScreenOnTop();
