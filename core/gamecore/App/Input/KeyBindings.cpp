/*
 * Matches key events and held keys against the primary and alternative binding lists of the
 * current settings, and builds the texts that name a binding on screen. Event tests go from
 * IsActionTriggered to IsKeyActionPressed, held tests from IsKeyBound to IsActionHeld, and both
 * read held keys through IsKeyCodeHeld from the state CMouseKbd keeps. Key names are text keys
 * found by code in a sorted table and translated when a text is formatted. InitKeyBindings fills
 * the layout names that FindKeyName prefers to the table defaults and drops the cached key format.
 */
#include "gamecore/App/Input/KeyBindings.h"

#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Startup/Settings.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Left and right Alt, Ctrl and Shift as scan codes. The order decides which one
// GetPressedModifierKey reports when several are held: with left Shift (42) and left Ctrl (29)
// both down it returns 29.
constexpr int MODIFIER_KEYS[] = {56, 184, 29, 157, 42, 54};

// Pairs a key code with the text key of its default name; the string goes through the translator
// before it is shown.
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
constexpr int KEY_NAME_BUFFER = 256;

// An empty layout name means that the table default applies. The one instance has static storage,
// so its names start zeroed and a lookup made before InitKeyBindings gets the defaults.
struct SKeyBindingState {
    char m_arrLayoutNames[KEY_NAME_COUNT][KEY_NAME_BUFFER];
    bool m_bFormatLoaded = false;
    CSStringW m_strKeyFormat;
};

SKeyBindingState& KeyBindingState()
{
    static SKeyBindingState state;
    return state;
}

bool IsPadMode()
{
    return CMouseKbd::IsPadActive();
}

// Binary search, correct only while KEY_NAMES stays sorted by code. lower_bound stops at the first
// code not below nCode, so the equality test is needed: 84 has no entry, the search stops at 86
// and the result is -1. A code above 519 yields pEnd, which is tested before anything is read
// through it.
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

void InitKeyBindings()
{
    SKeyBindingState& state = KeyBindingState();
    for (int i = 0; i < KEY_NAME_COUNT; ++i) {
        char szKey[KEY_NAME_BUFFER];
        // Both numbers print as four upper-case hex digits, so code 30 asks for
        // "translateKeyboardLocale0409Key001E". A text entry written in another form is not found,
        // and the key keeps its default name.
        std::snprintf(szKey, sizeof(szKey), "translateKeyboardLocale%04XKey%04X", KEYBOARD_LANGUAGE_ID,
                      KEY_NAMES[i].m_nCode);
        // The name is the text key itself, translated when shown.
        if (CTranslator::HasText(szKey))
            std::snprintf(state.m_arrLayoutNames[i], KEY_NAME_BUFFER, "%s", szKey);
        else
            state.m_arrLayoutNames[i][0] = 0;
    }
    // Makes the next FormatShortcutKeyText fetch the format again instead of using one cached
    // before this call.
    state.m_bFormatLoaded = false;
}

bool IsKeyCodeHeld(int nKey)
{
    // The press flags of the latest input pass count beside the current state, so a key that went
    // down and up within one pass still reads as held until a later pass clears the flags.
    if (nKey >= 1 && nKey <= 255)
        return ((CMouseKbd::s_arrKeys[nKey] | CMouseKbd::s_arrPressedSinceRead[nKey]) & 0x80) != 0;
    // Key 0 and codes 256 to 511 also end up here and, like codes above 519, count as not held.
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
    // The row is checked against the list as well as the action table, because the list may hold
    // fewer rows than the table.
    if (nRow < 0 || nRow >= list.GetSize() || !IsShortcutActionRow(nRow))
        return false;
    const SCommandKey& binding = list[nRow];
    if (binding.m_nKey == 0 || binding.m_nKey != nKey)
        return false;
    if (!IsActionModifierFree(nRow)) {
        // A binding without a modifier demands that no other modifier is down, so plain F stays
        // quiet during Ctrl+F. A binding with one tests just that code: with 29 stored, left Ctrl
        // matches, right Ctrl (157) does not, and an additional Shift is not looked at.
        if (binding.m_nModifier == 0) {
            // In pad mode this call returns 0, so bindings without a modifier still match there,
            // while those with one are refused in the branch below.
            if (GetPressedModifierKey(nExceptModifier) != 0)
                return false;
        } else if (IsPadMode() || !IsKeyCodeHeld(binding.m_nModifier)) {
            return false;
        }
    }
    return (GetShortcutAction(nRow).m_nFlags & (bKeyDown ? SHORTCUT_ON_KEY_DOWN : SHORTCUT_ON_KEY_UP)) != 0;
}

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

// Looser than IsKeyActionPressed: a binding without a modifier stays held while some modifier is
// down, so pressing Shift does not interrupt an action held on a plain key. In pad mode the result
// is false.
bool IsActionHeld(int nActionId, const CKeyBindingList& list)
{
    const int nRow = GetActionRow(nActionId);
    if (nRow < 0 || nRow >= list.GetSize())
        return false;
    const SCommandKey& binding = list[nRow];
    if (binding.m_nKey == 0 || IsPadMode() || !IsKeyCodeHeld(binding.m_nKey))
        return false;
    if (IsActionModifierFree(nRow) || binding.m_nModifier == 0)
        return true;
    return IsKeyCodeHeld(binding.m_nModifier);
}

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
    for (const CKeyBindingList* pList : {&settings.m_arrKeyBinding, &settings.m_arrAltKeyBinding}) {
        // The row is tested against each list separately, since their sizes can differ; a key of 0
        // in the primary list passes the search on to the alternative one.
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
    if (!state.m_bFormatLoaded) {
        state.m_strKeyFormat = Translate("translateShortcutKeyFormat");
        state.m_bFormatLoaded = true;
    }
    // This return leaves strText as it was, so a caller that reuses a string sees the old text for
    // a row without a key.
    if (!IsShortcutActionRow(nRow) || nKey == 0)
        return;
    CSStringW strModifier;
    if (nModifier != 0 && !IsActionModifierFree(nRow)) {
        if (const char* szName = FindKeyName(nModifier))
            strModifier = Translate(szName);
    }
    const char* szKeyName = FindKeyName(nKey);
    const CSStringW strKey = szKeyName ? Translate(szKeyName) : CSStringW();
    // A modifier of 0, a row that ignores modifiers, a code without a name or an empty translation
    // all lead here, and the key name then stands alone without the format's joining text.
    if (strModifier.IsEmpty()) {
        strText = strKey;
        return;
    }
    // The format comes from the language file: its conversions are checked against two texts.
    const SFormatArg args[2] = {SFormatArg::TextW(strModifier.GetText()), SFormatArg::TextW(strKey.GetText())};
    // The first call has no buffer and just measures. The second writes the text, with a size one
    // larger than the length to leave room for the terminator, so both must get the same format
    // and arguments.
    const int nLength = StrFormatChecked(nullptr, 0, state.m_strKeyFormat.GetText(), args, 2);
    CSStringW strResult;
    char16_t* pBuffer = strResult.GetEmptyBuffer(nLength);
    // The text is built in strResult first, so without a buffer the caller's strText stays
    // unchanged.
    if (!pBuffer)
        return;
    StrFormatChecked(pBuffer, nLength + 1, state.m_strKeyFormat.GetText(), args, 2);
    strResult.SetLength(nLength);
    strText = strResult;
}

// The result is a text key still to be translated. It points into static storage, so the caller
// must not free it, and a later InitKeyBindings may rewrite a layout name behind the pointer.
const char* FindKeyName(int nCode)
{
    const int nIndex = FindKeyNameIndex(nCode);
    if (nIndex < 0)
        return nullptr;
    const char* szLayout = KeyBindingState().m_arrLayoutNames[nIndex];
    return *szLayout ? szLayout : KEY_NAMES[nIndex].m_szDefault;
}

void TraceKeyBindings()
{
    const CSettings& settings = GetCurrentSettings();
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow) {
        // Declared inside the loop so that both start empty for each row: FormatShortcutKeyText
        // leaves its target alone for key 0, and a reused string would print the previous row's
        // binding.
        CSStringW strPrimary;
        CSStringW strAlternative;
        if (nRow < settings.m_arrKeyBinding.GetSize())
            FormatShortcutKeyText(nRow, settings.m_arrKeyBinding[nRow].m_nKey, strPrimary,
                                  settings.m_arrKeyBinding[nRow].m_nModifier);
        if (nRow < settings.m_arrAltKeyBinding.GetSize())
            FormatShortcutKeyText(nRow, settings.m_arrAltKeyBinding[nRow].m_nKey, strAlternative,
                                  settings.m_arrAltKeyBinding[nRow].m_nModifier);
        const CSStringA strAction = CSStringA::FromWide(Translate(GetShortcutAction(nRow).m_szTextKey).GetText());
        // The converted strings are temporaries that live until the end of this statement, which
        // keeps their GetText pointers valid during the call.
        TraceLog("%s\t\t%s\t%s\n", strAction.GetText(), CSStringA::FromWide(strPrimary.GetText()).GetText(),
                 CSStringA::FromWide(strAlternative.GetText()).GetText());
    }
}
