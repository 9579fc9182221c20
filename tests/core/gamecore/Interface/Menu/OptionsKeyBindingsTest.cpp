// The key-binding page's rules: a captured key leaves every other action, reserved keys keep the capture
// running, Backspace clears, and the key search walks the lines round.
#include "gamecore/Interface/Menu/OptionsKeyBindings.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

constexpr int KEY_F1 = 59;
constexpr int KEY_S = 31;
constexpr int KEY_W = 17;
constexpr int KEY_CTRL = 29;
constexpr int MOUSE_LEFT = 512;

// Four unique actions: 0 W, 1 S with F1 as alternate, 2 Ctrl+S, 3 nothing.
COptionsKeyBindings MakeBindings()
{
    // A default line has key 0 in both slots, which counts as unbound. Action 3 relies on this,
    // since nothing below fills it.
    std::vector<SOptionsBindingLine> arrLines(4);
    arrLines[0].primary = {KEY_W, 0};
    arrLines[1].primary = {KEY_S, 0};
    arrLines[1].alternate = {KEY_F1, 0};
    // The same key as action 1's primary, but with a modifier, so the two do not conflict.
    arrLines[2].primary = {KEY_S, KEY_CTRL};
    return COptionsKeyBindings(std::move(arrLines));
}

// Every key (with its modifier) is bound at most once over all actions.
void ExpectUnique(const COptionsKeyBindings& bindings)
{
    // Counts by key and modifier together, so S and Ctrl+S are separate entries. A new entry
    // starts at 0; the second use of a pair makes it 2 and fails.
    std::map<std::pair<int, int>, int> uses;
    for (const SOptionsBindingLine& line : bindings.GetLines())
        for (const SOptionsBinding& binding : {line.primary, line.alternate}) {
            // Key 0 means an empty slot. Many slots may be empty at once, so counting them would
            // report false duplicates.
            if (binding.nKey) {
                EXPECT_EQ(++uses[std::make_pair(binding.nKey, binding.nModifier)], 1)
                    << binding.nKey << "+" << binding.nModifier;
            }
        }
}

} // namespace

// Each case captures one key into one slot of a fresh set, then checks that the slot took it and
// that just the former owner lost it.
TEST(OptionsKeyBindings, ACapturedKeyLeavesTheActionThatHadIt)
{
    struct Case {
        const char* szName;
        int nAction;
        int bAlternate;
        int nKey;
        int nModifier;
        // The action expected to lose a binding to the capture.
        int nClearedAction; // -1: none
    } cases[] = {
        {"F1 taken from an alternate", 0, 0, KEY_F1, 0, 1},
        {"S taken from a primary", 3, 1, KEY_S, 0, 1},
        {"Ctrl+S is not S", 3, 0, KEY_S, KEY_CTRL, 2},
        {"a free key", 0, 1, MOUSE_LEFT, 0, -1},
    };
    for (const Case& c : cases) {
        COptionsKeyBindings bindings = MakeBindings();
        // A copy, not a reference: the capture changes the lines, and the loop below needs the old
        // ones to compare with.
        const std::vector<SOptionsBindingLine> before = bindings.GetLines();
        ASSERT_TRUE(bindings.StartCapture(c.nAction, c.bAlternate));
        EXPECT_TRUE(bindings.OnCaptureKey(c.nKey, c.nModifier)) << c.szName;
        EXPECT_FALSE(bindings.IsCapturing());
        const SOptionsBindingLine& line = bindings.GetLines()[size_t(c.nAction)];
        EXPECT_EQ(c.bAlternate ? line.alternate : line.primary, (SOptionsBinding{c.nKey, c.nModifier})) << c.szName;
        for (size_t i = 0; i < before.size(); ++i) {
            // The capturing action has changed by design and was checked above.
            if (int(i) == c.nAction)
                continue;
            const bool bCleared = int(i) == c.nClearedAction;
            const SOptionsBindingLine& now = bindings.GetLines()[i];
            // Counts the changed slots of the line, 0 to 2. Exactly 1 proves that the former owner
            // loses the taken slot and keeps its other one: when F1 goes to action 0, action 1
            // loses its alternate but still has S.
            const int nChanged = int(!(now.primary == before[i].primary)) + int(!(now.alternate == before[i].alternate));
            EXPECT_EQ(nChanged, bCleared ? 1 : 0) << c.szName << " action " << i;
        }
        ExpectUnique(bindings);
        EXPECT_TRUE(bindings.HaveBindingsChanged());
    }
}

TEST(OptionsKeyBindings, ModifiersAloneKeepCapturingAndBackspaceClears)
{
    COptionsKeyBindings bindings = MakeBindings();
    ASSERT_TRUE(bindings.StartCapture(0, 0));
    // A refused key returns false and leaves the capture open, so the single StartCapture above
    // serves the whole loop.
    for (int nKey : {KEY_CTRL, 157, 42, 54, 56, 184, 219, 220, 183})
        EXPECT_FALSE(bindings.OnCaptureKey(nKey, 0)) << nKey;
    EXPECT_TRUE(bindings.IsCapturing());
    // The old binding stays in place until a key is accepted; starting a capture does not clear
    // it.
    EXPECT_EQ(bindings.GetLines()[0].primary, (SOptionsBinding{KEY_W, 0}));
    EXPECT_FALSE(bindings.HaveBindingsChanged());

    // Backspace empties the slot even with Ctrl passed along, and is not stored as a binding
    // itself. It still counts as an accepted key and ends the capture.
    EXPECT_TRUE(bindings.OnCaptureKey(KEY_CODE_BACKSPACE, KEY_CTRL));
    EXPECT_EQ(bindings.GetLines()[0].primary, SOptionsBinding{});
    EXPECT_FALSE(bindings.IsCapturing());
    // Without a capture nothing is taken.
    EXPECT_FALSE(bindings.OnCaptureKey(KEY_W, 0));
    // Four actions have the indices 0 to 3, so 4 is the first one refused.
    EXPECT_FALSE(bindings.StartCapture(4, 0));
}

TEST(OptionsKeyBindings, AModifierFreeActionStoresNoModifierAndMatchesAny)
{
    std::vector<SOptionsBindingLine> arrLines(2);
    // Just action 0 ignores modifiers; action 1 keeps the exact match, which the last check needs.
    arrLines[0].bModifierFree = 1;
    arrLines[1].primary = {KEY_W, KEY_CTRL};
    COptionsKeyBindings bindings(std::move(arrLines));
    ASSERT_TRUE(bindings.StartCapture(0, 0));
    bindings.OnCaptureKey(KEY_S, KEY_CTRL);
    // Ctrl was passed with S but is dropped on storing. The search must then ignore the modifier
    // too: S with modifier 42 still finds action 0.
    EXPECT_EQ(bindings.GetLines()[0].primary, (SOptionsBinding{KEY_S, 0}));
    EXPECT_EQ(bindings.FindConflictingAction(KEY_S, 42), 0);
    // Ctrl+W of the other action does not match plain W.
    EXPECT_EQ(bindings.FindConflictingAction(KEY_W, 0), -1);
}

TEST(OptionsKeyBindings, TheKeySearchMovesOnAndWrapsRound)
{
    COptionsKeyBindings bindings = MakeBindings();
    // The last argument is the line found before, and the search starts after it; -1 starts at the
    // first line.
    EXPECT_EQ(bindings.FindNextBinding(KEY_S, 0, -1), 1);
    EXPECT_EQ(bindings.FindNextBinding(KEY_S, 0, 1), 1); // the only one: round to itself
    EXPECT_EQ(bindings.FindNextBinding(KEY_S, KEY_CTRL, 0), 2);
    EXPECT_EQ(bindings.FindNextBinding(KEY_S, KEY_CTRL, 2), 2);
    EXPECT_EQ(bindings.FindNextBinding(KEY_F1, 0, 3), 1);
    // A key bound nowhere gives -1 rather than going round for ever.
    EXPECT_EQ(bindings.FindNextBinding(MOUSE_LEFT, 0, -1), -1);
}
