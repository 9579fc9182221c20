#pragma once
// The key-binding page's editing rules on the options' copy of the bindings: one primary and one
// alternate binding per action, a capture that takes the next key for one of them, and the rule that a
// key of a unique action is bound to no other action (the other binding is cleared, never the capture
// refused). Reserved keys (modifiers on their own, SysRq) do not end a capture; Backspace clears the
// captured binding. The page shows the result line for line. Main thread only.
#include <cstdint>
#include <vector>

// One binding as the page edits it; key 0 is none. Key codes are the input layer's (scan codes, 512 and
// up for mouse buttons).
struct SOptionsBinding {
    int32_t nKey = 0;
    int32_t nModifier = 0;
    bool operator==(const SOptionsBinding&) const = default;
};

// One action's line.
struct SOptionsBindingLine {
    SOptionsBinding primary;
    SOptionsBinding alternate;
    int bUnique = 1;        // its key may be bound to no other action
    int bModifierFree = 0;  // stores no modifier and matches any
};

constexpr int KEY_CODE_BACKSPACE = 14;

class COptionsKeyBindings {
public:
    explicit COptionsKeyBindings(std::vector<SOptionsBindingLine> arrLines) : m_arrLines(std::move(arrLines)) {}

    const std::vector<SOptionsBindingLine>& GetLines() const { return m_arrLines; }
    bool IsCapturing() const { return m_nCaptureAction >= 0; }
    int GetCaptureAction() const { return m_nCaptureAction; }
    int IsCaptureAlternate() const { return m_bCaptureAlternate; }
    // Set by every change of a binding.
    int HaveBindingsChanged() const { return m_bChanged; }

    // Starts capturing the next key for that binding; false for an action outside the table.
    bool StartCapture(int nAction, int bAlternate);
    // Ends a capture without a change.
    void EndCapture() { m_nCaptureAction = -1; }
    // The key pressed during a capture with the first held modifier; true when it ended the capture.
    bool OnCaptureKey(int nKey, int nModifier);
    // The first action from the line after nAfterLine (-1: from line 0) that uses the key, wrapping once
    // round; -1 when none does.
    int FindNextBinding(int nKey, int nModifier, int nAfterLine) const;
    // The first unique action whose binding matches; -1 when none.
    int FindConflictingAction(int nKey, int nModifier) const;

private:
    static bool Matches(const SOptionsBinding& binding, const SOptionsBindingLine& line, int nKey, int nModifier);
    void RemoveKeyFromOtherActions(int nKey, int nModifier, int nAction);
    SOptionsBinding& Captured();

    std::vector<SOptionsBindingLine> m_arrLines;
    int m_nCaptureAction = -1;
    int m_bCaptureAlternate = 0;
    int m_bChanged = 0;
};
