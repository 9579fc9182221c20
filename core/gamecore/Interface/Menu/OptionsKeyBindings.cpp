/*
 * Applies one captured key to an in-memory table of action bindings and answers searches over that
 * table. StartCapture picks an action and one of its two slots; OnCaptureKey then takes a key for
 * that slot and ends the capture, or returns false and keeps waiting. The searches and the
 * clearing of a key from other actions share Matches, so a modifier-free action is compared the
 * same way in all of them. An action's number is its index in the table throughout.
 */
#include "gamecore/Interface/Menu/OptionsKeyBindings.h"

#include <algorithm>

namespace {

// Keys that never end a capture: Backspace is handled first, then SysRq and the Alt, Ctrl, Shift and
// Windows keys, which are pressed on their way to a combination.
constexpr int RESERVED_CAPTURE_KEYS[] = {14, 183, 56, 184, 29, 157, 42, 54, 219, 220};

bool IsReservedCaptureKey(int nKey)
{
    return std::find(std::begin(RESERVED_CAPTURE_KEYS), std::end(RESERVED_CAPTURE_KEYS), nKey) !=
           std::end(RESERVED_CAPTURE_KEYS);
}

} // namespace

bool COptionsKeyBindings::StartCapture(int nAction, int bAlternate)
{
    // The range check for the whole capture: Captured() and OnCaptureKey index the table with this
    // action unchecked.
    if (nAction < 0 || nAction >= int(m_arrLines.size()))
        return false;
    m_nCaptureAction = nAction;
    m_bCaptureAlternate = bAlternate ? 1 : 0;
    return true;
}

SOptionsBinding& COptionsKeyBindings::Captured()
{
    SOptionsBindingLine& line = m_arrLines[size_t(m_nCaptureAction)];
    return m_bCaptureAlternate ? line.alternate : line.primary;
}

bool COptionsKeyBindings::OnCaptureKey(int nKey, int nModifier)
{
    if (!IsCapturing())
        return false;
    // Tested before the reserved keys, because that list also holds 14 and would otherwise keep
    // Backspace from clearing a binding.
    if (nKey == KEY_CODE_BACKSPACE) {
        Captured() = {};
    } else if (IsReservedCaptureKey(nKey)) {
        return false;
    } else {
        const SOptionsBindingLine& line = m_arrLines[size_t(m_nCaptureAction)];
        if (line.bUnique) {
            RemoveKeyFromOtherActions(nKey, nModifier, m_nCaptureAction);
            Captured() = {nKey, line.bModifierFree ? 0 : nModifier};
        } else if (FindConflictingAction(nKey, nModifier) < 0) {
            Captured() = {nKey, nModifier};
        }
    }
    m_bChanged = 1;
    EndCapture();
    return true;
}

bool COptionsKeyBindings::Matches(const SOptionsBinding& binding, const SOptionsBindingLine& line, int nKey,
                                  int nModifier)
{
    // The flag of the line being compared decides: {30, 0} on a modifier-free line matches key 30
    // with modifier 42 too, on another line only with modifier 0.
    return binding.nKey == nKey && (line.bModifierFree || binding.nModifier == nModifier);
}

void COptionsKeyBindings::RemoveKeyFromOtherActions(int nKey, int nModifier, int nAction)
{
    for (size_t i = 0; i < m_arrLines.size(); ++i) {
        SOptionsBindingLine& line = m_arrLines[i];
        if (int(i) == nAction)
            continue;
        // One binding of an action at most: a key is never on both of them.
        if (Matches(line.primary, line, nKey, nModifier))
            line.primary = {};
        else if (Matches(line.alternate, line, nKey, nModifier))
            line.alternate = {};
    }
}

int COptionsKeyBindings::FindConflictingAction(int nKey, int nModifier) const
{
    for (size_t i = 0; i < m_arrLines.size(); ++i) {
        const SOptionsBindingLine& line = m_arrLines[i];
        if (line.bUnique && (Matches(line.primary, line, nKey, nModifier) || Matches(line.alternate, line, nKey, nModifier)))
            return int(i);
    }
    return -1;
}

int COptionsKeyBindings::FindNextBinding(int nKey, int nModifier, int nAfterLine) const
{
    const int nCount = int(m_arrLines.size());
    for (int nStep = 0; nStep < nCount; ++nStep) {
        // With 10 lines and nAfterLine 7 the order is 8, 9, 0 and on to 7, so the starting line
        // comes last. An empty table never reaches the modulo.
        const int nLine = (nAfterLine + 1 + nStep) % nCount;
        const SOptionsBindingLine& line = m_arrLines[size_t(nLine)];
        if (Matches(line.primary, line, nKey, nModifier) || Matches(line.alternate, line, nKey, nModifier))
            return nLine;
    }
    return -1;
}
