/*
 * Matches key events and held keys to shortcut actions and names the bound keys on screen and in
 * the trace log. A constant action table sets the row order that both binding lists in the
 * settings share: an action id is first turned into a row, and the row then picks the record in
 * either list. The id index, the layout names and the key text format sit in one state object; the
 * index builds itself on first use, while InitKeyBindings fills the names and makes the format
 * load again.
 */
#include "gamecore/App/KeyBindings.h"

#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/MouseKbd.h"
#include "gamecore/App/Settings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr int32_t DOWN = SHORTCUT_ON_KEY_DOWN | SHORTCUT_LISTED;
constexpr int32_t DOWN_UP = SHORTCUT_ON_KEY_DOWN | SHORTCUT_ON_KEY_UP | SHORTCUT_LISTED;

// Columns follow SShortcutAction: id, flags, text key, default key and modifier, alternative key
// and modifier. Row order is part of the list format: IsKeyBindingListValid refuses other orders,
// so moving, adding or removing a row makes lists kept from before fail that test. Two rows may
// share a key when their modifiers differ, as 206 with 59 alone and 241 with 59 and 56.
constexpr SShortcutAction ACTIONS[SHORTCUT_ACTION_COUNT] = {
    {193, DOWN, "translateShortcutCameraRotateLeft", 199, 0, 0, 0},
    {194, DOWN, "translateShortcutCameraRotateRight", 207, 0, 0, 0},
    {191, DOWN, "translateShortcutCameraAngleUp", 201, 0, 0, 0},
    {192, DOWN, "translateShortcutCameraAngleDown", 209, 0, 0, 0},
    {195, DOWN, "translateShortcutCameraZoomIn", 211, 0, 0, 0},
    {196, DOWN, "translateShortcutCameraZoomOut", 210, 0, 0, 0},
    {197, DOWN, "translateShortcutCameraStepZoomIn", 15, 0, 0, 0},
    {200, DOWN, "translateShortcutMenu", 1, 0, 0, 0},
    {241, DOWN, "translateShortcutQuickSave", 59, 56, 0, 0},
    {203, DOWN, "translateShortcutSave", 60, 56, 0, 0},
    {204, DOWN, "translateShortcutLoad", 61, 56, 0, 0},
    {206, DOWN, "translateShortcutShowSkillsDialog", 59, 0, 46, 0},
    {208, DOWN, "translateShortcutShowInventoryDialog", 60, 0, 23, 0},
    {207, DOWN, "translateShortcutShowMagicDialog", 61, 0, 50, 0},
    {201, DOWN, "translateShortcutQuests", 62, 0, 38, 0},
    {202, DOWN, "translateShortcutReputation", 63, 0, 34, 0},
    {205, DOWN, "translateShortcutShowMap", 64, 0, 0, 0},
    {235, DOWN, "translateShortcutShowDefaultCommandsDialog", 65, 0, 0, 0},
    {236, DOWN, "translateShortcutShowCustom1CommandsDialog", 66, 0, 0, 0},
    {237, DOWN, "translateShortcutShowCustom2CommandsDialog", 67, 0, 0, 0},
    {238, DOWN, "translateShortcutShowCustom3CommandsDialog", 68, 0, 0, 0},
    {259, DOWN, "translateShortcutShowNextCommandsDialog", 514, 0, 0, 0},
    {239, DOWN, "translateShortcutScrollNextSelectedCommand", 45, 0, 0, 0},
    {240, DOWN, "translateShortcutScrollPrevSelectedCommand", 45, 56, 0, 0},
    {231, DOWN, "translateShortcutShowChatInput", 28, 0, 0, 0},
    {232, DOWN, "translateShortcutShowChatDialog", 87, 0, 0, 0},
    {233, DOWN, "translateShortcutSetupZNGame", 88, 0, 0, 0},
    {234, DOWN, "translateShortcutCancelZNGame", 88, 29, 0, 0},
    {242, DOWN, "translateShortcutPause", 197, 0, 0, 0},
    {257, DOWN_UP, "translateShortcutAttack", 512, 0, 0, 0},
    {258, DOWN_UP, "translateShortcutMakeSelectedCommand", 513, 0, 0, 0},
    {198, DOWN, "translateShortcutMoveStepForward", 17, 0, 0, 0},
    {199, DOWN, "translateShortcutMoveStepBack", 31, 0, 0, 0},
    {189, DOWN, "translateShortcutMoveStepLeft", 30, 0, 0, 0},
    {190, DOWN, "translateShortcutMoveStepRight", 32, 0, 0, 0},
    {16, DOWN, "translateShortcutStartJump", 18, 0, 0, 0},
    {11, DOWN, "translateShortcutMoveOneStepBack", 16, 0, 0, 0},
    {23, DOWN, "translateShortcutHorseQuickStop", 44, 0, 0, 0},
    {36, DOWN, "translateShortcutCallHorse", 35, 0, 0, 0},
    {230, DOWN, "translateShortcutCommandAction", 57, 0, 0, 0},
    {33, DOWN, "translateShortcutCommandSetArmedMode", 33, 0, 0, 0},
    {69, DOWN, "translateShortcutCommandUsePrevWeapon", 19, 0, 0, 0},
    {70, DOWN, "translateShortcutCommandUseNextWeapon", 20, 0, 0, 0},
    {210, DOWN_UP, "translateShortcutCommandMakeCommandSlot0", 2, 0, 0, 0},
    {211, DOWN_UP, "translateShortcutCommandMakeCommandSlot1", 3, 0, 0, 0},
    {212, DOWN_UP, "translateShortcutCommandMakeCommandSlot2", 4, 0, 0, 0},
    {213, DOWN_UP, "translateShortcutCommandMakeCommandSlot3", 5, 0, 0, 0},
    {214, DOWN_UP, "translateShortcutCommandMakeCommandSlot4", 6, 0, 0, 0},
    {215, DOWN_UP, "translateShortcutCommandMakeCommandSlot5", 7, 0, 0, 0},
    {216, DOWN_UP, "translateShortcutCommandMakeCommandSlot6", 8, 0, 0, 0},
    {217, DOWN_UP, "translateShortcutCommandMakeCommandSlot7", 9, 0, 0, 0},
    {218, DOWN_UP, "translateShortcutCommandMakeCommandSlot8", 10, 0, 0, 0},
    {219, DOWN_UP, "translateShortcutCommandMakeCommandSlot9", 11, 0, 0, 0},
};

// Left and right Alt, Ctrl and Shift. The order decides which one GetPressedModifierKey reports
// when several are held: with 29 and 42 down it returns 29.
constexpr int MODIFIER_KEYS[] = {56, 184, 29, 157, 42, 54};

// A key code and the text key of its default name. Entries must stay sorted by code, because
// FindKeyNameIndex uses a binary search.
struct SKeyName {
    int16_t m_nCode;
    const char* m_szDefault;
};

// The keyboard keys by their classic scan-code names, then the mouse buttons; sorted by code.
constexpr SKeyName KEY_NAMES[KEY_NAME_COUNT] = {
    {1, "translateKeyESCAPE"}, {2, "translateKey1"}, {3, "translateKey2"}, {4, "translateKey3"},
    {5, "translateKey4"}, {6, "translateKey5"}, {7, "translateKey6"}, {8, "translateKey7"},
    {9, "translateKey8"}, {10, "translateKey9"}, {11, "translateKey0"}, {12, "translateKeyMINUS"},
    {13, "translateKeyEQUALS"}, {14, "translateKeyBACK"}, {15, "translateKeyTAB"}, {16, "translateKeyQ"},
    {17, "translateKeyW"}, {18, "translateKeyE"}, {19, "translateKeyR"}, {20, "translateKeyT"},
    {21, "translateKeyY"}, {22, "translateKeyU"}, {23, "translateKeyI"}, {24, "translateKeyO"},
    {25, "translateKeyP"}, {26, "translateKeyLBRACKET"}, {27, "translateKeyRBRACKET"},
    {28, "translateKeyRETURN"}, {29, "translateKeyLCONTROL"}, {30, "translateKeyA"}, {31, "translateKeyS"},
    {32, "translateKeyD"}, {33, "translateKeyF"}, {34, "translateKeyG"}, {35, "translateKeyH"},
    {36, "translateKeyJ"}, {37, "translateKeyK"}, {38, "translateKeyL"}, {39, "translateKeySEMICOLON"},
    {40, "translateKeyAPOSTROPHE"}, {41, "translateKeyGRAVE"}, {42, "translateKeyLSHIFT"},
    {43, "translateKeyBACKSLASH"}, {44, "translateKeyZ"}, {45, "translateKeyX"}, {46, "translateKeyC"},
    {47, "translateKeyV"}, {48, "translateKeyB"}, {49, "translateKeyN"}, {50, "translateKeyM"},
    {51, "translateKeyCOMMA"}, {52, "translateKeyPERIOD"}, {53, "translateKeySLASH"},
    {54, "translateKeyRSHIFT"}, {55, "translateKeyMULTIPLY"}, {56, "translateKeyLMENU"},
    {57, "translateKeySPACE"}, {58, "translateKeyCAPITAL"}, {59, "translateKeyF1"}, {60, "translateKeyF2"},
    {61, "translateKeyF3"}, {62, "translateKeyF4"}, {63, "translateKeyF5"}, {64, "translateKeyF6"},
    {65, "translateKeyF7"}, {66, "translateKeyF8"}, {67, "translateKeyF9"}, {68, "translateKeyF10"},
    {69, "translateKeyNUMLOCK"}, {70, "translateKeySCROLL"}, {71, "translateKeyNUMPAD7"},
    {72, "translateKeyNUMPAD8"}, {73, "translateKeyNUMPAD9"}, {74, "translateKeySUBTRACT"},
    {75, "translateKeyNUMPAD4"}, {76, "translateKeyNUMPAD5"}, {77, "translateKeyNUMPAD6"},
    {78, "translateKeyADD"}, {79, "translateKeyNUMPAD1"}, {80, "translateKeyNUMPAD2"},
    {81, "translateKeyNUMPAD3"}, {82, "translateKeyNUMPAD0"}, {83, "translateKeyDECIMAL"},
    {86, "translateKeyOEM_102"}, {87, "translateKeyF11"}, {88, "translateKeyF12"}, {100, "translateKeyF13"},
    {101, "translateKeyF14"}, {102, "translateKeyF15"}, {112, "translateKeyKANA"},
    {115, "translateKeyABNT_C1"}, {121, "translateKeyCONVERT"}, {123, "translateKeyNOCONVERT"},
    {125, "translateKeyYEN"}, {126, "translateKeyABNT_C2"}, {141, "translateKeyNUMPADEQUALS"},
    {144, "translateKeyCIRCUMFLEX"}, {145, "translateKeyAT"}, {146, "translateKeyCOLON"},
    {147, "translateKeyUNDERLINE"}, {148, "translateKeyKANJI"}, {149, "translateKeySTOP"},
    {150, "translateKeyAX"}, {151, "translateKeyUNLABELED"}, {153, "translateKeyNEXTTRACK"},
    {156, "translateKeyNUMPADENTER"}, {157, "translateKeyRCONTROL"}, {160, "translateKeyMUTE"},
    {161, "translateKeyCALCULATOR"}, {162, "translateKeyPLAYPAUSE"}, {164, "translateKeyMEDIASTOP"},
    {174, "translateKeyVOLUMEDOWN"}, {176, "translateKeyVOLUMEUP"}, {178, "translateKeyWEBHOME"},
    {179, "translateKeyNUMPADCOMMA"}, {181, "translateKeyDIVIDE"}, {183, "translateKeySYSRQ"},
    {184, "translateKeyRMENU"}, {197, "translateKeyPAUSE"}, {199, "translateKeyHOME"},
    {200, "translateKeyUP"}, {201, "translateKeyPRIOR"}, {203, "translateKeyLEFT"},
    {205, "translateKeyRIGHT"}, {207, "translateKeyEND"}, {208, "translateKeyDOWN"},
    {209, "translateKeyNEXT"}, {210, "translateKeyINSERT"}, {211, "translateKeyDELETE"},
    {219, "translateKeyLWIN"}, {220, "translateKeyRWIN"}, {221, "translateKeyAPPS"},
    {222, "translateKeyPOWER"}, {223, "translateKeySLEEP"}, {227, "translateKeyWAKE"},
    {229, "translateKeyWEBSEARCH"}, {230, "translateKeyWEBFAVORITES"}, {231, "translateKeyWEBREFRESH"},
    {232, "translateKeyWEBSTOP"}, {233, "translateKeyWEBFORWARD"}, {234, "translateKeyWEBBACK"},
    {235, "translateKeyMYCOMPUTER"}, {236, "translateKeyMAIL"}, {237, "translateKeyMEDIASELECT"},
    {512, "translateKeyLMB"}, {513, "translateKeyRMB"}, {514, "translateKeyMMB"}, {515, "translateKeyMB4"},
    {516, "translateKeyMB5"}, {517, "translateKeyMB6"}, {518, "translateKeyMB7"}, {519, "translateKeyMB8"},
};

// This host reports no keyboard layout; keys are named for US English.
constexpr int KEYBOARD_LANGUAGE_ID = 0x0409;
// Highest action id in ACTIONS. BuildActionIndex uses the id as an array index without a range
// test, so a row with a larger id needs this raised too.
constexpr int MAX_ACTION_ID = 259;
constexpr int KEY_NAME_BUFFER = 256;

// m_arrActionIndex maps an action id to its row; an empty string in m_arrLayoutNames means that
// the layout has no name of its own for that key. Static storage starts zeroed, so default names
// are used until InitKeyBindings has run.
struct SKeyBindingState {
    int m_arrActionIndex[MAX_ACTION_ID + 1];
    char m_arrLayoutNames[KEY_NAME_COUNT][KEY_NAME_BUFFER];
    bool m_bInitialised = false;
    bool m_bFormatLoaded = false;
    CSStringW m_strKeyFormat;
};

SKeyBindingState& KeyBindingState()
{
    static SKeyBindingState state;
    return state;
}

// Ids have gaps, so all entries start at -1 before the table fills in its own: 193 becomes 0, 241
// becomes 8, and 0 stays -1.
void BuildActionIndex()
{
    SKeyBindingState& state = KeyBindingState();
    std::fill(std::begin(state.m_arrActionIndex), std::end(state.m_arrActionIndex), -1);
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow)
        state.m_arrActionIndex[ACTIONS[nRow].m_nActionId] = nRow;
    state.m_bInitialised = true;
}

bool IsValidRow(int nRow)
{
    return nRow >= 0 && nRow < SHORTCUT_ACTION_COUNT;
}

bool IsPadMode()
{
    return CMouseKbd::IsPadActive();
}

// The search stops at the first code not below nCode, so an exact match must still be checked: for
// 84 it stops at 86, and the result is -1.
int FindKeyNameIndex(int nCode)
{
    const SKeyName* pEnd = std::end(KEY_NAMES);
    const SKeyName* pFound =
        std::lower_bound(std::begin(KEY_NAMES), pEnd, nCode, [](const SKeyName& name, int n) { return name.m_nCode < n; });
    return pFound != pEnd && pFound->m_nCode == nCode ? int(pFound - std::begin(KEY_NAMES)) : -1;
}

CSStringW Translate(const char* szKey)
{
    CSStringW strText;
    TranslateHook(strText, szKey);
    return strText;
}

} // namespace

// Rows out of range are clamped, so the reference is valid for every input: -1 gives the first
// action, 53 the last.
const SShortcutAction& GetShortcutAction(int nRow)
{
    return ACTIONS[std::clamp(nRow, 0, SHORTCUT_ACTION_COUNT - 1)];
}

int GetActionRow(int nActionId)
{
    // A lookup may come before InitKeyBindings; the index needs nothing but the constant table, so
    // it can be built here.
    if (!KeyBindingState().m_bInitialised)
        BuildActionIndex();
    return nActionId >= 0 && nActionId <= MAX_ACTION_ID ? KeyBindingState().m_arrActionIndex[nActionId] : -1;
}

// Keeps a layout's text key only where the translator has a text for it, so the texts must be
// loaded before this runs. Language and code are written as four hex digits each: key 16 asks for
// translateKeyboardLocale0409Key0010.
void InitKeyBindings()
{
    SKeyBindingState& state = KeyBindingState();
    for (int i = 0; i < KEY_NAME_COUNT; ++i) {
        char szKey[KEY_NAME_BUFFER];
        std::snprintf(szKey, sizeof(szKey), "translateKeyboardLocale%04XKey%04X", KEYBOARD_LANGUAGE_ID,
                      KEY_NAMES[i].m_nCode);
        // The name is the text key itself, translated when shown.
        if (CTranslator::HasText(szKey))
            std::snprintf(state.m_arrLayoutNames[i], KEY_NAME_BUFFER, "%s", szKey);
        else
            state.m_arrLayoutNames[i][0] = 0;
    }
    // Drops the cached format, so the next key text fetches it again from the translator.
    state.m_bFormatLoaded = false;
    BuildActionIndex();
}

// Every row gets a record, even one without a key, so that row numbers agree in both lists. Row
// 12, action 208, gets key 60 in the primary list and 23 in the alternative one; row 0 gets
// alternative key 0, which matches no event.
void FillKeyBindings(CKeyBindingList& list, bool bAlternative)
{
    list.SetSize(SHORTCUT_ACTION_COUNT);
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        const SShortcutAction& action = ACTIONS[nRow];
        list[nRow].m_nActionId = action.m_nActionId;
        list[nRow].m_nKey = bAlternative ? action.m_nAltKey : action.m_nDefaultKey;
        list[nRow].m_nModifier = bAlternative ? action.m_nAltModifier : action.m_nDefaultModifier;
    }
}

// Checks size and ids only; keys and modifiers may hold any value. A list that passes can be
// indexed by table row.
bool IsKeyBindingListValid(const CKeyBindingList& list)
{
    if (list.GetSize() != SHORTCUT_ACTION_COUNT)
        return false;
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        if (list[nRow].m_nActionId != ACTIONS[nRow].m_nActionId)
            return false;
    }
    return true;
}

bool IsKeyCodeHeld(int nKey)
{
    // Either array is enough: a press noted in s_arrPressedSinceRead counts as held even when
    // s_arrKeys no longer shows the key down.
    if (nKey >= 1 && nKey <= 255)
        return ((CMouseKbd::s_arrKeys[nKey] | CMouseKbd::s_arrPressedSinceRead[nKey]) & 0x80) != 0;
    // Codes 0, 256 to 511 and above 519 are never held. Mouse codes become button numbers from 0,
    // so 513 asks for the mask of button 1.
    if (nKey < KEY_MOUSE_FIRST || nKey > KEY_MOUSE_LAST)
        return false;
    return (CMouseKbd::s_nButtons & CMouseKbd::GetButtonMask(nKey - KEY_MOUSE_FIRST)) != 0;
}

int GetPressedModifierKey(int nExcept)
{
    if (IsPadMode())
        return 0;
    for (int nModifier : MODIFIER_KEYS) {
        if (nModifier != nExcept && IsKeyCodeHeld(nModifier))
            return nModifier;
    }
    return 0;
}

bool IsKeyActionPressed(int nRow, const CKeyBindingList& list, int nKey, bool bKeyDown, int nExceptModifier)
{
    if (nRow < 0 || nRow >= list.GetSize() || !IsValidRow(nRow))
        return false;
    const SCommandKey& binding = list[nRow];
    // Key 0 marks an empty binding. Without this test an event with code 0 would match every row
    // that has no key.
    if (binding.m_nKey == 0 || binding.m_nKey != nKey)
        return false;
    // A binding without a modifier demands that no modifier is held, so by default key 59 with 56
    // down triggers 241 and not 206. A binding with one asks for that exact key: 184 does not
    // stand in for 56, but further held modifiers do not matter. In pad mode modifiers count as
    // not held, so only bindings without one can match.
    if (!IsActionModifierFree(nRow)) {
        if (binding.m_nModifier == 0) {
            if (GetPressedModifierKey(nExceptModifier) != 0)
                return false;
        } else if (IsPadMode() || !IsKeyCodeHeld(binding.m_nModifier)) {
            return false;
        }
    }
    return (ACTIONS[nRow].m_nFlags & (bKeyDown ? SHORTCUT_ON_KEY_DOWN : SHORTCUT_ON_KEY_UP)) != 0;
}

// Nothing is consumed by the test: two actions bound to the same key and modifier both answer true
// for one event.
bool IsActionTriggered(int nActionId, int nKey, bool bKeyDown)
{
    const int nRow = GetActionRow(nActionId);
    if (nRow < 0)
        return false;
    const CSettings& settings = GetCurrentSettings();
    // The key itself may be a modifier (a binding to Alt alone); it does not count against itself.
    return IsKeyActionPressed(nRow, settings.m_arrKeyBinding, nKey, bKeyDown, nKey) ||
           IsKeyActionPressed(nRow, settings.m_arrAltKeyBinding, nKey, bKeyDown, nKey);
}

bool IsActionHeld(int nActionId, const CKeyBindingList& list)
{
    const int nRow = GetActionRow(nActionId);
    if (nRow < 0 || nRow >= list.GetSize())
        return false;
    const SCommandKey& binding = list[nRow];
    if (binding.m_nKey == 0 || IsPadMode() || !IsKeyCodeHeld(binding.m_nKey))
        return false;
    // Looser than the event test: a binding without a modifier stays held while some modifier is
    // down, so 17 together with 42 still reports action 198 as held.
    if (IsActionModifierFree(nRow) || binding.m_nModifier == 0)
        return true;
    return IsKeyCodeHeld(binding.m_nModifier);
}

// Tells whether the action's key is down now, not whether one is assigned: a bound key that is not
// pressed gives false.
bool IsKeyBound(int nActionId)
{
    const CSettings& settings = GetCurrentSettings();
    return IsActionHeld(nActionId, settings.m_arrKeyBinding) || IsActionHeld(nActionId, settings.m_arrAltKeyBinding);
}

bool GetActionKeyName(int nActionId, CSStringW& strText)
{
    const int nRow = GetActionRow(nActionId);
    if (nRow < 0)
        return false;
    const CSettings& settings = GetCurrentSettings();
    // The first list with a key for this row wins. The size test covers lists shorter than the
    // table.
    for (const CKeyBindingList* pList : {&settings.m_arrKeyBinding, &settings.m_arrAltKeyBinding}) {
        if (nRow < pList->GetSize() && (*pList)[nRow].m_nKey != 0) {
            FormatShortcutKeyText(nRow, (*pList)[nRow].m_nKey, strText, (*pList)[nRow].m_nModifier);
            return true;
        }
    }
    return false;
}

void FormatShortcutKeyText(int nRow, int nKey, CSStringW& strText, int nModifier)
{
    SKeyBindingState& state = KeyBindingState();
    // A flag of its own marks the format as loaded, so even an empty translation is not looked up
    // again on each call.
    if (!state.m_bFormatLoaded) {
        state.m_strKeyFormat = Translate("translateShortcutKeyFormat");
        state.m_bFormatLoaded = true;
    }
    if (!IsValidRow(nRow) || nKey == 0)
        return;
    CSStringW strModifier;
    // A modifier without a known name, or one on an action that ignores modifiers, leaves
    // strModifier empty, and the text is then the key's name alone.
    if (nModifier != 0 && !IsActionModifierFree(nRow)) {
        if (const char* szName = FindKeyName(nModifier))
            strModifier = Translate(szName);
    }
    const char* szKeyName = FindKeyName(nKey);
    const CSStringW strKey = szKeyName ? Translate(szKeyName) : CSStringW();
    if (strModifier.IsEmpty()) {
        strText = strKey;
        return;
    }
    // The format comes from the language file: its conversions are checked against two texts.
    const SFormatArg args[2] = {SFormatArg::TextW(strModifier.GetText()), SFormatArg::TextW(strKey.GetText())};
    // The first pass has no buffer and only measures. nLength leaves out the terminating zero,
    // hence nLength + 1 in the second pass. The text is built in strResult, so strText keeps its
    // old value when no buffer can be had.
    const int nLength = StrFormatChecked(nullptr, 0, state.m_strKeyFormat.GetText(), args, 2);
    CSStringW strResult;
    char16_t* pBuffer = strResult.GetEmptyBuffer(nLength);
    if (!pBuffer)
        return;
    StrFormatChecked(pBuffer, nLength + 1, state.m_strKeyFormat.GetText(), args, 2);
    strResult.SetLength(nLength);
    strText = strResult;
}

// The result is a text key that still has to go through Translate, not text for the screen.
const char* FindKeyName(int nCode)
{
    const int nIndex = FindKeyNameIndex(nCode);
    if (nIndex < 0)
        return nullptr;
    const char* szLayout = KeyBindingState().m_arrLayoutNames[nIndex];
    return *szLayout ? szLayout : KEY_NAMES[nIndex].m_szDefault;
}

bool IsActionListed(int nRow)
{
    return IsValidRow(nRow) && (ACTIONS[nRow].m_nFlags & SHORTCUT_LISTED) != 0;
}

bool IsActionModifierFree(int nRow)
{
    return IsValidRow(nRow) && (ACTIONS[nRow].m_nFlags & SHORTCUT_MODIFIER_FREE) != 0;
}

void TraceKeyBindings()
{
    const CSettings& settings = GetCurrentSettings();
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        // Fresh strings for each row: FormatShortcutKeyText leaves its output alone for key 0, so
        // a reused string would show the key of an earlier row.
        CSStringW strPrimary;
        CSStringW strAlternative;
        if (nRow < settings.m_arrKeyBinding.GetSize())
            FormatShortcutKeyText(nRow, settings.m_arrKeyBinding[nRow].m_nKey, strPrimary,
                                  settings.m_arrKeyBinding[nRow].m_nModifier);
        if (nRow < settings.m_arrAltKeyBinding.GetSize())
            FormatShortcutKeyText(nRow, settings.m_arrAltKeyBinding[nRow].m_nKey, strAlternative,
                                  settings.m_arrAltKeyBinding[nRow].m_nModifier);
        const CSStringA strAction = CSStringA::FromWide(Translate(ACTIONS[nRow].m_szTextKey).GetText());
        // The narrow copies are temporaries that live until the whole call ends, so their pointers
        // hold while the line is written.
        TraceLog("%s\t\t%s\t%s\n", strAction.GetText(), CSStringA::FromWide(strPrimary.GetText()).GetText(),
                 CSStringA::FromWide(strAlternative.GetText()).GetText());
    }
}
