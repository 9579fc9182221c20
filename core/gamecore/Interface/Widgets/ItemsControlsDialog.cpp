/*
 * Routes an item screen's mouse, pad, timer and dialog messages to its items controls before the
 * base dialog sees them, and gives those controls shared sounds, join effects and a pad context
 * line. A sound goes from an item or template to a list index, then to a cue drawn at random from
 * that list. Pad buttons first serve a waiting move, described by three control kinds, and
 * otherwise the control that owns the focused item. The context line carries a priority, so that a
 * focus line cannot replace a question.
 */
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"

#include "enginecore/Misc/CrtRandom.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/PadNavigation.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundPlay.h"


#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t ITEM_SOUND_BITS_SHIFT = 8;
constexpr uint32_t ITEM_SOUND_BITS_MASK = 0xF;
constexpr uint32_t PASSIVE_SOUND_BITS = 0x1F00;
// The special update whose template holds the item sound lists, and the lists it holds.
constexpr int SPECIAL_UPDATE_ITEM_SOUNDS = 11;
constexpr int ITEM_SOUND_LISTS = 45;
// Template record words: the equipment and passive sound words, the first word of the default item
// block; word 9 of an item block is a special artefact's type.
constexpr int TEMPLATE_WORD_EQUIPMENT_SOUND = 8;
constexpr int TEMPLATE_WORD_PASSIVE_SOUND = 13;
constexpr int BLOCK_WORD_SPECIAL_TYPE = 9;
// A special artefact template's type, for a sound played without an item.
constexpr int TEMPLATE_WORD_SPECIAL_TYPE = 39;
// The join sound lists: the equipment ones from 8, a special artefact's five further; a special
// artefact's effect index (template word 44) picks the table's effect name from word 46 on, the default
// name is word 45.
constexpr int COMBINE_SOUND_FIRST = 8;
constexpr int COMBINE_SOUND_SPECIAL_OFFSET = 5;
constexpr int TEMPLATE_WORD_EFFECT_INDEX = 44;
constexpr int TABLE_WORD_DEFAULT_EFFECT = 45;
constexpr int TABLE_WORD_FIRST_EFFECT = 46;
constexpr int COMBINE_EFFECT_INDEXES = 5;

// The random choice among a list's cues is the interface's own: the game's generator never moves for it.
uint32_t& SoundChoiceState()
{
    // One state for the whole process, shared by the sounds of every dialog and by
    // PlayTemplateSound.
    static uint32_t s_nState = 1;
    return s_nState;
}

// Sound bits 8, 9, 10 and 11 pick the first four lists, none the fifth.
int SoundBitsIndex(uint32_t nWord)
{
    // The lowest set bit wins: a word of 0x600 gives the bits 6, whose first set bit is 1, so the
    // second list is chosen. Bits above 11 are masked away.
    const uint32_t nBits = (nWord >> ITEM_SOUND_BITS_SHIFT) & ITEM_SOUND_BITS_MASK;
    for (int nBit = 0; nBit < 4; ++nBit) {
        if (nBits & (1u << nBit))
            return ITEM_SOUND_EQUIPMENT_FIRST + nBit;
    }
    return ITEM_SOUND_EQUIPMENT_FIRST + 4;
}

// The first matching class decides, so the order of the tests matters where an item's class falls
// under more than one of them.
int PutDownSoundIndex(const SItemSoundSource& item)
{
    const uint32_t nClass = item.nClassId;
    if (IsClassIdOf(nClass, CLASS_ID_MAGIC_CARD))
        return ITEM_SOUND_MAGIC_CARD;
    if (IsClassIdOf(nClass, CLASS_ID_EQUIPMENT))
        return SoundBitsIndex(item.nEquipmentSoundWord);
    // The mask covers bits 8 to 12, one more than SoundBitsIndex reads: a word of 0x1000 passes
    // here and gets the fifth list. A passive item with none of these bits goes on to the tests
    // below.
    if (IsClassIdOf(nClass, CLASS_ID_PASSIVE) && (item.nPassiveSoundWord & PASSIVE_SOUND_BITS))
        return SoundBitsIndex(item.nPassiveSoundWord);
    if (IsClassIdOf(nClass, CLASS_ID_POTION_ARTEFACT))
        return ITEM_SOUND_POTION;
    // Tested before the plain artefact class, so that the types 0 to 2 reach lists of their own;
    // other types share the artefact list.
    if (IsClassIdOf(nClass, CLASS_ID_SPECIAL_ARTEFACT)) {
        switch (item.nSpecialType) {
        case 0:
            return ITEM_SOUND_SPECIAL_TYPE0;
        case 1:
            return ITEM_SOUND_SPECIAL_TYPE1;
        case 2:
            return ITEM_SOUND_SPECIAL_TYPE2;
        default:
            return ITEM_SOUND_ARTEFACT;
        }
    }
    if (IsClassIdOf(nClass, CLASS_ID_ARTEFACT))
        return ITEM_SOUND_ARTEFACT;
    if (IsClassIdOf(nClass, CLASS_ID_TRAP))
        return ITEM_SOUND_TRAP;
    if (IsClassIdOf(nClass, CLASS_ID_TELEPORT))
        return ITEM_SOUND_TELEPORT;
    return ITEM_SOUND_NONE;
}

const CUpdateInfo* ItemSoundTable()
{
    const uint32_t nTable = GetSpecialUpdateParams(SPECIAL_UPDATE_ITEM_SOUNDS);
    return nTable ? GetUpdateInfo(nTable) : nullptr;
}

bool IsSpecialTemplate(uint32_t nTemplate)
{
    return IsTemplateOfClass(nTemplate, CLASS_ID_SPECIAL_ARTEFACT);
}

}  // namespace

int ItemSoundIndex(const SItemSoundSource& item, bool bPickedUp)
{
    const int nIndex = PutDownSoundIndex(item);
    // The pick-up lists lie a fixed offset below the put-down lists. ITEM_SOUND_NONE must pass
    // unshifted, because the callers compare the result with it to stay silent.
    return nIndex == ITEM_SOUND_NONE || !bPickedUp ? nIndex : nIndex - ITEM_SOUND_PICKUP_OFFSET;
}

SItemSoundSource ItemSoundSourceOf(const CInventoryItem& item)
{
    SItemSoundSource source;
    const uint32_t nTemplate = item.m_nTemplateId;
    source.nClassId = GetTemplateClassId(nTemplate);
    source.nEquipmentSoundWord = uint32_t(GetTemplateWord(nTemplate, TEMPLATE_WORD_EQUIPMENT_SOUND));
    source.nPassiveSoundWord = uint32_t(GetTemplateWord(nTemplate, TEMPLATE_WORD_PASSIVE_SOUND));
    // The type comes from the item's own block here, while PlayTemplateSound, which has no item,
    // reads it from the template.
    source.nSpecialType = GetItemBlockWord(item, BLOCK_WORD_SPECIAL_TYPE);
    return source;
}

// The equipment piece gives the sound: template B, or template A when B is a special artefact. Two
// equipment pieces with a B word of 0x400 give 2 + 8 = list 10; with a special artefact as A the
// same B gives list 15. Without an equipment piece to sound there is no list.
int CombineSoundIndex(uint32_t nTemplateA, uint32_t nTemplateB)
{
    if (nTemplateA == 0 || nTemplateB == 0)
        return ITEM_SOUND_NONE;
    const bool bTargetSpecial = IsSpecialTemplate(nTemplateB);
    const uint32_t nSounding = bTargetSpecial ? nTemplateA : nTemplateB;
    if (!IsTemplateOfClass(nSounding, CLASS_ID_EQUIPMENT))
        return ITEM_SOUND_NONE;
    const int nOffset = bTargetSpecial || IsSpecialTemplate(nTemplateA) ? COMBINE_SOUND_SPECIAL_OFFSET : 0;
    const uint32_t nWord = uint32_t(GetTemplateWord(nSounding, TEMPLATE_WORD_EQUIPMENT_SOUND));
    return SoundBitsIndex(nWord) - ITEM_SOUND_EQUIPMENT_FIRST + COMBINE_SOUND_FIRST + nOffset;
}

CSStringA CombineEffectFile(uint32_t nTemplateA, uint32_t nTemplateB)
{
    const CUpdateInfo* pTable = nTemplateA && nTemplateB ? ItemSoundTable() : nullptr;
    if (!pTable)
        return CSStringA();
    int nWord = TABLE_WORD_DEFAULT_EFFECT;
    if (IsSpecialTemplate(nTemplateA) || IsSpecialTemplate(nTemplateB)) {
        // When both templates are special artefacts, A's effect index counts.
        const uint32_t nSpecial = IsSpecialTemplate(nTemplateA) ? nTemplateA : nTemplateB;
        const int nIndex = GetTemplateWord(nSpecial, TEMPLATE_WORD_EFFECT_INDEX);
        // An index outside 0 to 4 means no effect at all, not the default one. An index of 2 reads
        // table word 48.
        if (nIndex < 0 || nIndex >= COMBINE_EFFECT_INDEXES)
            return CSStringA();
        nWord = TABLE_WORD_FIRST_EFFECT + nIndex;
    }
    const char* szName = pTable->GetString(nWord);
    return szName && *szName ? CSStringA("Particles\\") + szName : CSStringA();
}

std::vector<const char*> ItemSoundCues(int nIndex)
{
    std::vector<const char*> arrCues;
    // An index outside 0 to 44 leaves the table null, and the loop then adds nothing, so callers
    // get an empty vector for a bad index, a missing table and a missing list alike.
    const CUpdateInfo* pTable = nIndex >= 0 && nIndex < ITEM_SOUND_LISTS ? ItemSoundTable() : nullptr;
    const auto* pList = pTable ? pTable->GetArray<CSStringA>(nIndex) : nullptr;
    for (int i = 0; pList && i < pList->GetCount(); ++i) {
        // Empty entries are left out so that the random choice cannot land on one. The vector
        // holds pointers to the text, not copies, and is meant for use at once.
        if (!(*pList)[i].IsEmpty())
            arrCues.push_back((*pList)[i].GetText());
    }
    return arrCues;
}

void CItemsControlsDialog::ShowBackgroundDefine(int nTemplateDialogId, int nDefine)
{
    int nTemplate = 0, nOffsetX = 0, nOffsetY = 0;
    CItemTemplate* pTemplate = FindItemTemplateDefine(nTemplateDialogId, nDefine, nTemplate, nOffsetX, nOffsetY)
                                   ? GetInterfaceTemplate(nTemplate)
                                   : nullptr;
    // The template is looked up before the old background is touched, so an unknown define leaves
    // the present picture standing.
    if (!pTemplate)
        return;
    // Old and new background share one id, so the old one has to go before the new one is created.
    if (CInterfaceItem* pOld = GetDlgItem(ITEMS_DIALOG_BACKGROUND_ID))
        RemoveItem(pOld);
    const SInterfaceRect& rcDialog = GetRect();
    const int nWidth = std::abs(pTemplate->m_nFixedWidth), nHeight = std::abs(pTemplate->m_nFixedHeight);
    // Centres the picture in the dialog: a dialog from 100 to 900 and a picture 600 wide give x =
    // 100 + (800 - 600) / 2 = 200. A picture larger than the dialog sticks out on both sides.
    const int x = rcDialog.left + (rcDialog.Width() - nWidth) / 2, y = rcDialog.top + (rcDialog.Height() - nHeight) / 2;
    auto* pStatic = new CSStatic;
    if (!pStatic->Create(WS_POPUP | SS_LEFTNOWORDWRAP, CSStringW(), {x, y, x + nWidth, y + nHeight}, this,
                         ITEMS_DIALOG_BACKGROUND_ID, pTemplate)) {
        pStatic->Release();
        return;
    }
    // Made as the dialog's last child, it moves to the back.
    AddItemAtBack(pStatic);
}

namespace {

// A cue of the item sound list, chosen at random and played as an interface sound; null when none played.
CRef<CWave> PlayItemSoundCue(int nIndex)
{
    const std::vector<const char*> arrCues = ItemSoundCues(nIndex);
    // Besides staying silent, this guards the modulo below against a division by zero.
    if (arrCues.empty())
        return {};
    int nPick = 0;
    {
        // The block limits the swap to the draw itself, so the game's generator is back in place
        // before the wave is created. With three cues a draw of 7 picks 7 % 3 = 1, the second.
        CCrtRandomSwap swap(SoundChoiceState());
        nPick = CrtRand() % int(arrCues.size());
    }
    CRef<CWave> pWave;
    pWave.Attach(CreateWave(arrCues[size_t(nPick)], 0));
    if (pWave)
        XACT::PlayInterfaceWave(pWave.Get());
    return pWave;
}

} // namespace

// Plays the pick-up sound of a template without a dialog, so the wave is not kept in any dialog's
// list. The returned index says which list was chosen, not that a cue really played.
int PlayTemplateSound(uint32_t nTemplateId)
{
    if (nTemplateId == 0)
        return ITEM_SOUND_NONE;
    SItemSoundSource source;
    source.nClassId = GetTemplateClassId(nTemplateId);
    source.nEquipmentSoundWord = uint32_t(GetTemplateWord(nTemplateId, TEMPLATE_WORD_EQUIPMENT_SOUND));
    source.nPassiveSoundWord = uint32_t(GetTemplateWord(nTemplateId, TEMPLATE_WORD_PASSIVE_SOUND));
    source.nSpecialType = GetTemplateWord(nTemplateId, TEMPLATE_WORD_SPECIAL_TYPE);
    const int nIndex = ItemSoundIndex(source, true);
    if (nIndex != ITEM_SOUND_NONE)
        PlayItemSoundCue(nIndex);
    return nIndex;
}

void CItemsControlsDialog::PlayDialogSound(int nIndex)
{
    // Recorded before playing, so the index is set even when the list has no cue to play.
    m_nLastSoundIndex = nIndex;
    const CRef<CWave> pWave = PlayItemSoundCue(nIndex);
    if (!pWave)
        return;
    // One wave is kept for each cue name: when a cue repeats, the new reference is dropped at the
    // end of this method and the list does not grow.
    const bool bKept = std::any_of(m_arrSounds.begin(), m_arrSounds.end(), [&](const CRef<CWave>& pKept) {
        return pKept->m_strName == pWave->m_strName;
    });
    if (!bKept)
        m_arrSounds.push_back(pWave);
}

void CItemsControlsDialog::PlayItemSound(const CInventoryItem& item, bool bPickedUp)
{
    if (item.m_nTemplateId == 0)
        return;
    const int nIndex = ItemSoundIndex(ItemSoundSourceOf(item), bPickedUp);
    if (nIndex != ITEM_SOUND_NONE)
        PlayDialogSound(nIndex);
}

void CItemsControlsDialog::PlayCombineSound(uint32_t nTemplateA, uint32_t nTemplateB)
{
    const int nIndex = CombineSoundIndex(nTemplateA, nTemplateB);
    if (nIndex != ITEM_SOUND_NONE)
        PlayDialogSound(nIndex);
}

void CItemsControlsDialog::PlayCombineEffect(uint32_t nTemplateA, uint32_t nTemplateB, const SInterfaceRect& rcItem)
{
    const CSStringA strFile = CombineEffectFile(nTemplateA, nTemplateB);
    // The effect starts at the middle of the item's rectangle: edges at 100 and 140 give x = 120.
    m_effects.Start(strFile.GetText(), (rcItem.left + rcItem.right) / 2, (rcItem.top + rcItem.bottom) / 2);
}

void CItemsControlsDialog::Draw()
{
    CSDialog::Draw();
    // Drawn after the dialog and its items, so that the effects lie over them.
    m_effects.Draw();
}

CItemsControlsDialog::CItemsControlsDialog() : m_controls(this) {}

CItemsControlsDialog::~CItemsControlsDialog()
{
    // Done in the destructor's body, while all members of the dialog still exist, because a
    // control can reach back into its dialog.
    m_controls.DestroyAll();
}

int CItemsControlsDialog::OnMouseMove(int x, int y, uint32_t nKeys)
{
    const int nResult = m_controls.DispatchMouseMove(x, y, nKeys);
    // An answer of 0 also means taken; the base dialog gets the move just for a negative one.
    return nResult >= 0 ? nResult : CSDialog::OnMouseMove(x, y, nKeys);
}

int CItemsControlsDialog::OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys)
{
    // The wheel and button handlers share one pattern: a control that takes the message ends it
    // with 1, and the base dialog sees what no control took.
    return m_controls.DispatchMouseWheel(x, y, nDelta, nKeys) ? 1 : CSDialog::OnMouseWheel(x, y, nDelta, nKeys);
}

int CItemsControlsDialog::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    return m_controls.DispatchMouseDown(x, y, nKeys) ? 1 : CSDialog::OnLButtonDown(x, y, nKeys);
}

int CItemsControlsDialog::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    return m_controls.DispatchMouseUp(x, y, nKeys) ? 1 : CSDialog::OnLButtonUp(x, y, nKeys);
}

int CItemsControlsDialog::OnRButtonDown(int x, int y, uint32_t nKeys)
{
    return m_controls.DispatchRightMouseDown(x, y, nKeys) ? 1 : CSDialog::OnRButtonDown(x, y, nKeys);
}

int CItemsControlsDialog::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    return m_controls.DispatchRightMouseUp(x, y, nKeys) ? 1 : CSDialog::OnRButtonUp(x, y, nKeys);
}

// The dialog's own reaction comes first and does not consume the message: OnOpen and OnClose run
// before the controls hear of the event, and a timer message steps the effects and then still
// reaches the controls. A message that a control takes does not get to the base dialog.
int CItemsControlsDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    if (nMessage == DMSG_CREATE)
        OnOpen();
    else if (nMessage == ITEMS_MSG_CLOSE)
        OnClose();
    else if (nMessage == ITEMS_MSG_TIMER)
        m_effects.Step(GetInterfaceTime());
    if (m_controls.DispatchMessage(nMessage, nWParam, nLParam))
        return 1;
    return CSDialog::WindowProc(nMessage, nWParam, nLParam);
}

bool CItemsControlsDialog::ShowPadContextLine(const char* const* pLines, int nCount, int nPriority)
{
    return ShowPadContextMessage(pLines, nCount, nPriority == PAD_CONTEXT_FOCUS, &m_bPadHintFirstTime);
}

bool CItemsControlsDialog::ShowLeveledPadContextLine(const char* const* pLines, int nCount, int nPriority)
{
    // While a question (1) shows, a focus line (0) is dropped here and answered with true, leaving
    // the question and its priority as they are.
    if (nPriority < m_nPadContextPriority)
        return true;
    // A null array or a negative count gives an empty list, which is how a caller clears the line;
    // a larger count is cut to the maximum.
    std::vector<const char*> arrLines(pLines, pLines + (pLines ? std::clamp(nCount, 0, PAD_CONTEXT_MAX_KEYS) : 0));
    if (nPriority == PAD_CONTEXT_FOCUS)
        AddOwnPadLines(arrLines);
    // The qualified call runs this class's version even where a derived dialog replaces the
    // method, so an override that leads here is not entered again.
    if (CItemsControlsDialog::ShowPadContextLine(arrLines.data(), static_cast<int>(arrLines.size()), nPriority)) {
        m_nPadContextPriority = nPriority;
        return true;
    }
    const bool bWasRaised = m_nPadContextPriority == PAD_CONTEXT_QUESTION;
    // Has to be reset before the refresh below: with the question's 1 still stored, the focus
    // line's 0 would be turned away at the top.
    m_nPadContextPriority = -1;
    // The line of the selection once more, never from within itself.
    static bool s_bRefreshing = false;
    // Clearing a question brings the focused item's line back. That line may itself fail to show
    // and come through here again, which the flag keeps from starting another refresh.
    if (bWasRaised && !s_bRefreshing) {
        s_bRefreshing = true;
        RefreshPadContext();
        s_bRefreshing = false;
    }
    return false;
}

// Kinds are stored instead of pointers, so that a control deleted during the wait can be noticed
// by a lookup. A source of kind 7 with one target of kind 9 is kept as 7, 9, -1; a null source
// ends the wait.
void CItemsControlsDialog::SetPadFocusKinds(CItemsControl* pSource, CItemsControl* pTargetA, CItemsControl* pTargetB)
{
    const CItemsControl* apControls[3] = {pSource, pTargetA, pTargetB};
    for (int i = 0; i < 3; ++i)
        m_anPadMoveKinds[i] = apControls[i] ? apControls[i]->GetId() : -1;
}

// Losing the source ends the whole move, losing a target clears just its own slot: from 7, 9, 12
// the loss of 9 leaves 7, -1, 12, and the loss of 7 leaves -1 in all three.
void CItemsControlsDialog::DropGonePadMoveKinds()
{
    if (m_anPadMoveKinds[0] >= 0 && !m_controls.FindById(m_anPadMoveKinds[0])) {
        // The move's control went with its tab.
        std::fill(std::begin(m_anPadMoveKinds), std::end(m_anPadMoveKinds), -1);
        return;
    }
    for (int& nKind : m_anPadMoveKinds)
        if (nKind >= 0 && !m_controls.FindById(nKind))
            nKind = -1;
}

bool CItemsControlsDialog::HasPadMoveTargets() const
{
    return m_anPadMoveKinds[1] >= 0 || m_anPadMoveKinds[2] >= 0;
}

bool CItemsControlsDialog::MovePadFocusAmongTargets(int nCode)
{
    return MovePadFocusAmongControls(nCode, [this](const CItemsControl& control) {
        return control.GetId() == m_anPadMoveKinds[1] || control.GetId() == m_anPadMoveKinds[2];
    });
}

// While a move waits, every code passed in is used up here: the stick moves the focus among the
// targets' items, and the other buttons go to the source control, whatever it answers. False means
// that no move waits.
bool CItemsControlsDialog::DispatchPadMove(int nCode)
{
    DropGonePadMoveKinds();
    if (m_anPadMoveKinds[0] < 0)
        return false;
    if (nCode >= PAD_STICK_UP && nCode <= PAD_STICK_RIGHT) {
        // A move without targets keeps the stick waiting.
        if (HasPadMoveTargets())
            MovePadFocusAmongTargets(nCode);
        return true;
    }
    int nItemId = 0;
    GetPadFocusControl(&nItemId);
    // The lookup cannot fail, since DropGonePadMoveKinds has just cleared a source that is no
    // longer there. The item id passed may belong to a target's item, or be 0 when no control
    // holds the focus.
    m_controls.FindById(m_anPadMoveKinds[0])->OnPadButton(nItemId, nCode);
    return true;
}

int CItemsControlsDialog::OnXPadButtonRepeat(int nCode)
{
    // Just the stick repeats into a waiting move; a held button goes to the base dialog, so that
    // it does not answer the move a second time.
    if (nCode >= PAD_STICK_UP && nCode <= PAD_STICK_RIGHT && DispatchPadMove(nCode))
        return 1;
    return CSDialog::OnXPadButtonRepeat(nCode);
}

bool CItemsControlsDialog::MovePadFocusAmongControls(int nCode,
                                                     const std::function<bool(const CItemsControl&)>& fnTakesPart)
{
    CItemsControl* pControl = nullptr;
    CSDialogItem* pTarget = FindPadMoveTarget(
        nCode,
        [&](CItemsControl& control, CSDialogItem& item) {
            // An empty filter admits every control; the control itself still has to allow the
            // focus on the item.
            return (!fnTakesPart || fnTakesPart(control)) && control.CanPadFocus(item.GetId(), 1);
        },
        pControl);
    if (!pTarget)
        return false;
    pControl->SelectPadItem(*pTarget, 1);
    return true;
}

CSDialogItem* CItemsControlsDialog::FindPadMoveTarget(
    int nCode, const std::function<bool(CItemsControl&, CSDialogItem&)>& fnMayFocus, CItemsControl*& pControl)
{
    constexpr int STICK_DIRECTIONS[] = {0, 128, 192, 64};
    pControl = nullptr;
    if (nCode < PAD_STICK_UP || nCode > PAD_STICK_RIGHT)
        return nullptr;
    int nStickX = 0, nStickY = 0;
    GetInterfacePadLeftStick(nStickX, nStickY);
    // A deflected stick gives its real angle, so a diagonal push is scored as one. A centred stick
    // falls back on the code's fixed direction: PAD_STICK_UP gives 0, the next code 128.
    const int nDirection = nStickX || nStickY ? GetXPadStickAngle() : STICK_DIRECTIONS[nCode - PAD_STICK_UP];
    auto* pCurrent = dynamic_cast<CSDialogItem*>(GetPadItem());
    SInterfaceRect from;
    if (pCurrent && pCurrent->IsCreated() && pCurrent->IsVisible()) {
        from = pCurrent->GetRect();
    } else {
        // Without a visible focused item the search starts at the pointer, taken as a rectangle of
        // no size.
        GetInterfaceCursor(from.left, from.top);
        from.right = from.left;
        from.bottom = from.top;
    }
    CSDialogItem* pBest = nullptr;
    int nBestScore = 0;
    for (int c = 0; c < m_controls.GetCount(); ++c) {
        CItemsControl& control = *m_controls.GetAt(c);
        const CSArray<CSDialogItem*>& arrItems = control.GetItems();
        for (int i = 0; i < arrItems.GetSize(); ++i) {
            CSDialogItem* pItem = arrItems[i];
            int nScore = 0;
            // The score is filled in by the last test, so it may be read just after all the others
            // have passed.
            if (pItem == pCurrent || !pItem->IsCreated() || !pItem->IsVisible() || pItem->GetId() <= 0 ||
                !fnMayFocus(control, *pItem) || !ScorePadTarget(from, pItem->GetRect(), nDirection, nScore))
                continue;
            // The lowest score wins, and on a tie the item met first: scores of 40, 25 and 25
            // choose the second. The null test lets the first candidate in whatever its score, as
            // the starting 0 is no real score.
            if (!pBest || nScore < nBestScore) {
                pControl = &control;
                pBest = pItem;
                nBestScore = nScore;
            }
        }
    }
    return pBest;
}

bool CItemsControlsDialog::OfferPadButtonToFocus(int nCode)
{
    // A waiting move comes before the focused control, which otherwise would act on a button meant
    // as the answer.
    if (DispatchPadMove(nCode))
        return true;
    int nItemId = 0;
    CItemsControl* pControl = GetPadFocusControl(&nItemId);
    return pControl && pControl->OnPadButton(nItemId, nCode);
}

void CItemsControlsDialog::CollectReferences(std::vector<CRef<CStoreable>>& arrObjects)
{
    for (int i = 0; i < m_controls.GetCount(); ++i)
        m_controls.GetAt(i)->CollectReferences(arrObjects);
}

// Asks the preferred kinds in the given order, then all controls in dispatch order, and stops at
// the first that takes the focus. A preferred control that refused is asked again in the second
// pass.
bool CItemsControlsDialog::OfferDefaultPadFocus(std::initializer_list<int> preferredKinds)
{
    for (int nKind : preferredKinds)
        if (CItemsControl* pControl = m_controls.FindById(nKind); pControl && pControl->SetDefaultPadFocus())
            return true;
    for (int i = 0; i < m_controls.GetCount(); ++i)
        if (m_controls.GetAt(i)->SetDefaultPadFocus())
            return true;
    return false;
}

void CItemsControlsDialog::RefreshPadContext()
{
    if (!IsInterfacePadInUse())
        return;
    int nFocusId = 0;
    if (CItemsControl* pControl = GetPadFocusControl(&nFocusId))
        pControl->ShowPadContext(nFocusId);
    else
        ShowPadContextLine(nullptr, 0, PAD_CONTEXT_FOCUS);
}

CItemsControl* CItemsControlsDialog::GetPadFocusControl(int* pItemId)
{
    auto* pFocus = dynamic_cast<CSDialogItem*>(GetPadItem());
    // A hidden focus item, or one without a positive id, counts as no focus. The caller's id is
    // then set to 0 along with the null result.
    const int nId = pFocus && pFocus->IsVisible() ? pFocus->GetId() : 0;
    CItemsControl* pControl = nId > 0 ? m_controls.FindControlOfDialogItem(pFocus) : nullptr;
    if (pItemId)
        *pItemId = pControl ? nId : 0;
    return pControl;
}

// Tests against one rectangle around all control areas, so the gaps between controls count as
// inside: areas from 100 to 300 and from 500 to 700 make x = 400 an inside point.
bool CItemsControlsDialog::IsOutsideControls(int x, int y) const
{
    SInterfaceRect rcAll;
    bool bAny = false;
    auto add = [&](const SInterfaceRect& rect) {
        // Areas without a width are unset and must not stretch the union.
        if (rect.Width() <= 0)
            return;
        // The first area replaces the initial rectangle instead of being joined with it, which
        // would pull that rectangle's corner into the result.
        rcAll = bAny ? SInterfaceRect{std::min(rcAll.left, rect.left), std::min(rcAll.top, rect.top),
                                      std::max(rcAll.right, rect.right), std::max(rcAll.bottom, rect.bottom)}
                     : rect;
        bAny = true;
    };
    for (int i = 0; i < m_controls.GetCount(); ++i) {
        add(m_controls.GetAt(i)->GetArea());
        add(m_controls.GetAt(i)->GetSecondArea());
    }
    const int nMargin = int(std::lround(DROP_OUTSIDE_MARGIN * double(GetInterfaceScaleX())));
    const SInterfaceRect rcScreen = GetInterfaceScreenRect();
    // The margin widens the rectangle, but the strip along the screen's edge stays outside even
    // where a control reaches into it. With a margin of 20, a left edge of 300 becomes 280, while
    // one of 5 would become -15 and is raised to DROP_SCREEN_EDGE.
    const SInterfaceRect rcInside{std::max(rcAll.left - nMargin, DROP_SCREEN_EDGE),
                                  std::max(rcAll.top - nMargin, DROP_SCREEN_EDGE),
                                  std::min(rcAll.right + nMargin, rcScreen.Width() - DROP_SCREEN_EDGE),
                                  std::min(rcAll.bottom + nMargin, rcScreen.Height() - DROP_SCREEN_EDGE)};
    return !rcInside.Contains(x, y);
}

// Walks the interface stack and gathers from each created items dialog, passing over other
// entries. The returned references keep the objects alive while the caller holds the vector; an
// object held by two controls can appear twice.
std::vector<CRef<CStoreable>> CollectOpenDialogReferences()
{
    std::vector<CRef<CStoreable>> arrObjects;
    for (int i = 0; i < InterfaceRoot().arrStack.GetSize(); ++i)
        if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(InterfaceRoot().arrStack[i].Get()); pDialog && pDialog->IsCreated())
            pDialog->CollectReferences(arrObjects);
    return arrObjects;
}
