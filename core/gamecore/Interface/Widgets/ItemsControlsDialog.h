#pragma once
// The dialog of an item screen: it owns the item controls and offers them its mouse, timer, command and
// pad messages before its own handling, gives its subclasses (hero, trade, exchange, teleport choice)
// open and close hooks, and chooses the item sounds that its controls play when an item is picked up or
// put down. Reference counted like every dialog; deleting it deletes its controls. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Widgets/ItemCombineEffects.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class CInventoryItem;
class CStoreable;
class CWave;

// The item sound lists (indexes of the table of special update 11) for the put-down of an item: the
// pick-up takes the list ITEM_SOUND_PICKUP_OFFSET below.
constexpr int ITEM_SOUND_NONE = -1;
constexpr int ITEM_SOUND_EQUIPMENT_FIRST = 31;  // sound bits 8..11; 35 for none
constexpr int ITEM_SOUND_MAGIC_CARD = 36;
constexpr int ITEM_SOUND_POTION = 37;
constexpr int ITEM_SOUND_SPECIAL_TYPE1 = 38;
constexpr int ITEM_SOUND_SPECIAL_TYPE2 = 39;
constexpr int ITEM_SOUND_ARTEFACT = 40;
constexpr int ITEM_SOUND_SPECIAL_TYPE0 = 41;
constexpr int ITEM_SOUND_TRAP = 42;
constexpr int ITEM_SOUND_TELEPORT = 43;
constexpr int ITEM_SOUND_PICKUP_OFFSET = 13;
// Design pixels around the controls within which a drop still counts as inside; pixels of the screen's
// edge that never count as inside.
constexpr int DROP_OUTSIDE_MARGIN = 30;
constexpr int DROP_SCREEN_EDGE = 10;
// The item that shows an item screen's background picture.
constexpr int ITEMS_DIALOG_BACKGROUND_ID = 1526;

// What an item template says about its sound: its class id, the sound word of equipment (the parameter
// word at byte 32 of its record), the sound word of a passive object (byte 52) and, for a special
// artefact, the type word of its parameter block.
struct SItemSoundSource {
    uint32_t nClassId = 0;
    uint32_t nEquipmentSoundWord = 0;
    uint32_t nPassiveSoundWord = 0;
    int32_t nSpecialType = 0;
};

// The sound list of an item: ITEM_SOUND_NONE for an item without one. A drag that starts picks the item
// up and takes the list ITEM_SOUND_PICKUP_OFFSET lower than the drop that puts it down.
int ItemSoundIndex(const SItemSoundSource& item, bool bPickedUp);
// What a stored item's template says about its sound; the special type comes from the item's own block,
// else from the template's default block.
SItemSoundSource ItemSoundSourceOf(const CInventoryItem& item);
// The pick-up sound of an item template (a special artefact's type from the template), played without a
// dialog; the sound list chosen, ITEM_SOUND_NONE for none.
int PlayTemplateSound(uint32_t nTemplateId);
// The cue names of an item sound list (special update 11 of the parameter file); empty without the table.
std::vector<const char*> ItemSoundCues(int nIndex);
// The sound list of a join of template A into template B: the target's equipment sound list (sound bits
// 8-11, else the fifth), 5 further when the other one is a special artefact; the source's when the target
// is the special artefact. ITEM_SOUND_NONE for a zero template or when the sounding one is no equipment.
int CombineSoundIndex(uint32_t nTemplateA, uint32_t nTemplateB);
// The particle file of that join's effect: "Particles\" and the sound table's name, a special artefact's
// own by its effect index (none for an index outside 0-4), else the default; empty for none.
CSStringA CombineEffectFile(uint32_t nTemplateA, uint32_t nTemplateB);

class CItemsControlsDialog : public CSDialog {
public:
    CItemsControlsDialog();
    ~CItemsControlsDialog() override;

    CItemsControlArray& GetControls() { return m_controls; }

    // Where the controls' drag images go: the dialog itself unless a subclass has a layer of its own.
    virtual CSDialog* GetDragLayer() { return this; }
    // Called from the create and the destroy message.
    virtual void OnOpen() {}
    virtual void OnClose() {}
    // An item list's scrolling took the pad focus away from its cells.
    virtual void OnPadFocusDropped() {}
    // A skill, an item or a magic slot dropped at a point: a screen beside the command bar puts it into
    // the bar slot there; true when it did (nothing in the world changes then). The base has no bar.
    virtual bool DropSkillOnCommandBar(int /*nSkill*/, int /*x*/, int /*y*/) { return false; }
    virtual bool DropItemOnCommandBar(const CInventoryItem& /*item*/, int /*x*/, int /*y*/) { return false; }
    virtual bool DropMagicSlotOnCommandBar(int /*nMagicSlot*/, int /*x*/, int /*y*/) { return false; }
    // The page an item of the template belongs on comes to the front before it comes to the hero (a
    // screen with pages).
    virtual void ShowTabForItem(uint32_t /*nTemplateId*/) {}
    // The pad context line: the lines go to the in-game pad line, the pad's information switch applying
    // at priority 0 only. True when the line shows.
    virtual bool ShowPadContextLine(const char* const* pLines, int nCount, int nPriority);
    // A control's pad move (a drop to confirm, a slot or join target to choose) holds the pad: its buttons
    // go to the source control and the stick reaches only the targets' items (none: the stick waits),
    // until the move ends. Given are the source control, then up to two targets; kept as their kinds, so
    // that a control gone with its tab takes no part.
    virtual void SetPadFocusKinds(CItemsControl* pSource, CItemsControl* pTargetA, CItemsControl* pTargetB);
    virtual void ClearPadFocusKinds() { SetPadFocusKinds(nullptr, nullptr, nullptr); }
    // The kind of the control whose pad move holds the pad, -1 for none.
    int GetPadMoveSource() const { return m_anPadMoveKinds[0]; }
    bool HasPadMoveTargets() const;
    // The kinds of controls no longer on the screen are forgotten; the whole move when its source went.
    void DropGonePadMoveKinds();
    // The leveled pad context line of a screen whose pad selection has a line of its own: a line of lower
    // priority than the one shown is refused (answering true); at priority 0 the screen's own lines
    // (AddOwnPadLines) follow the given ones, up to PAD_CONTEXT_MAX_KEYS; when a raised line gives way to
    // nothing, the selection's line comes back (RefreshPadContext). True when the line shows.
    bool ShowLeveledPadContextLine(const char* const* pLines, int nCount, int nPriority);
    int GetPadContextPriority() const { return m_nPadContextPriority; }
    // The game objects the dialog holds, its controls' first: a save written while the dialog is open
    // keeps them.
    virtual void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects);
    // The first control, of the given kinds in their order and then every control in array order, that
    // puts the pad focus on an item of its own; false when none does.
    bool OfferDefaultPadFocus(std::initializer_list<int> preferredKinds);
    // With the pad in use, the pad focus item's control writes the pad line anew; without one the line
    // is cleared.
    virtual void RefreshPadContext();
    // The control whose item holds the pad focus (visible, id above 0) and that id; null for none.
    CItemsControl* GetPadFocusControl(int* pItemId = nullptr);
    // The pad's step with the left stick (code 16-19; the stick's own angle while it is pushed): from the
    // pad focus item, or the pad pointer without one, to the item the dialog's direction test scores best
    // among the visible items of the controls that take part (all when fnTakesPart is empty) whose control
    // lets them take the focus. False when no item lies that way.
    bool MovePadFocusAmongControls(int nCode, const std::function<bool(const CItemsControl&)>& fnTakesPart);
    // That step's target alone: the best scored visible item of a control for which fnMayFocus holds;
    // null for none, else the item, and its control in pControl.
    CSDialogItem* FindPadMoveTarget(int nCode, const std::function<bool(CItemsControl&, CSDialogItem&)>& fnMayFocus,
                                    CItemsControl*& pControl);
    // Whether the item that holds the pad focus can be put into a command bar slot, and its rectangle
    // (beside which the bar's pad ring opens); a dialog whose items never fill a slot answers false.
    virtual bool GetPadFocusHotKeyTarget(SInterfaceRect&) { return false; }

    // The controls first; what none takes goes to the base.
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    // A pad button goes first to the control of the pad focus item (its use, equip, drop, offer ...);
    // false when that control does not take it or no control's item has the focus. While a pad move holds
    // the pad, the move's source takes every button and the stick moves among its targets' items.
    bool OfferPadButtonToFocus(int nCode);
    // The pad focus steps (as MovePadFocusAmongControls) among the pad move's targets' items only.
    bool MovePadFocusAmongTargets(int nCode);
    // A held stick steps a pad move's focus among its targets (it waits without targets); otherwise the
    // dialog's own navigation.
    int OnXPadButtonRepeat(int nCode) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    // Create and destroy reach the hooks; every message is offered to the controls, and one that no
    // control takes goes to the dialog procedure.
    int WindowProc(int nMessage, int nWParam, int nLParam) override;

    // Whether a point lies outside the controls' areas grown by the margin (an item dropped there goes to
    // the ground); the grown rectangle stays DROP_SCREEN_EDGE inside the screen.
    bool IsOutsideControls(int x, int y) const;

    // The background picture a template define names among the defines of the dialog template: item
    // ITEMS_DIALOG_BACKGROUND_ID becomes a static of that template, centred in the dialog and drawn first;
    // nothing changes when the define names no template.
    void ShowBackgroundDefine(int nTemplateDialogId, int nDefine);
    // A cue of the item sound list, chosen at random, played as an interface sound and kept with the
    // dialog; nothing for an empty list or without the table.
    void PlayDialogSound(int nIndex);
    // The sound list the dialog last asked for (ITEM_SOUND_NONE before any), whether or not it had cues.
    int GetLastSoundIndex() const { return m_nLastSoundIndex; }
    // The item's pick-up (bPickedUp) or put-down sound.
    void PlayItemSound(const CInventoryItem& item, bool bPickedUp);
    // The join of template A into template B: its sound, and its effect over the target item's rectangle
    // until the effect ends (stepped by the timer message, drawn over the dialog).
    void PlayCombineSound(uint32_t nTemplateA, uint32_t nTemplateB);
    void PlayCombineEffect(uint32_t nTemplateA, uint32_t nTemplateB, const SInterfaceRect& rcItem);
    const CItemCombineEffects& GetCombineEffects() const { return m_effects; }
    void Draw() override;

protected:
    // The screen's own lines after those of a priority-0 line.
    virtual void AddOwnPadLines(std::vector<const char*>&) {}

private:
    // A pad move's source and targets take the code; false without a pad move.
    bool DispatchPadMove(int nCode);
    // The array whose drag layer is the dialog's.
    class CDialogControls : public CItemsControlArray {
    public:
        explicit CDialogControls(CItemsControlsDialog* pDialog) : CItemsControlArray(pDialog), m_pOwner(pDialog) {}
        CSDialog* GetDragLayer() const override { return m_pOwner->GetDragLayer(); }

    private:
        CItemsControlsDialog* m_pOwner;
    };

    CDialogControls m_controls;
    // Set until the pad line has shown, highlighted, that Back shows the pad's information.
    int m_bPadHintFirstTime = 1;
    // The kinds of a pad move's source and targets (-1: none).
    int m_anPadMoveKinds[3] = {-1, -1, -1};
    int m_nPadContextPriority = -1;
    std::vector<CRef<CWave>> m_arrSounds;
    int m_nLastSoundIndex = ITEM_SOUND_NONE;
    CItemCombineEffects m_effects;
};

// The objects every open items-controls dialog on the dialog stack holds, from the bottom up.
std::vector<CRef<CStoreable>> CollectOpenDialogReferences();
