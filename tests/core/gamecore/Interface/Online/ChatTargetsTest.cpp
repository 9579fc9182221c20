/*
 * Checks how a chat target is stepped through, turned into a mask of recipients, given a label and
 * used to send text. The functions under test are free functions that read the players from the
 * installed host, so each test creates its CChatTestHost before calling them. Sent texts are read
 * back from the host's record.
 */
#include "gamecore/Interface/Online/ChatTargets.h"

#include "ChatTestHost.h"
#include "../../network/Online/OnlineTestSide.h"

#include <gtest/gtest.h>

namespace {

using SPlayer = CChatTestHost::SPlayer;

TEST(ChatTargets, SteppingSkipsInvalidTargetsAndWraps)
{
    CChatTestHost host;
    struct SCase {
        const char* szWhat;
        std::vector<SPlayer> players;
        int nLocal;
        int nStart, nDirection, bStepFirst;
        int nFound, nTarget;
    };
    const SPlayer ann{true, u"Ann", -1}, bob{true, u"Bob", -1}, cy{true, u"Cy", -1}, absent{};
    // All is 0, the team is 1 and slot n is 2 + n, so three slots give the targets 0 to 4. From 0,
    // a step forward passes the team (1) and the local slot (2) and finds Bob at 3.
    const SCase cases[] = {
        {"only the local player", {ann, absent, absent}, 0, 0, 1, 0, 0, -1},
        {"no team: all, then past the team and the local slot", {ann, bob, cy}, 0, 0, 1, 1, 1, 3},
        {"all is valid as it stands", {ann, bob, cy}, 0, 0, 1, 0, 1, 0},
        {"back from all wraps to the last slot", {ann, bob, cy}, 0, 0, -1, 1, 1, 4},
        {"forward from the last slot wraps to all", {ann, bob, cy}, 0, 4, 1, 1, 1, 0},
        {"an absent slot is skipped", {ann, absent, cy}, 0, 2, 1, 1, 1, 4},
        {"a local slot that is absent makes nothing valid", {absent, bob, cy}, 0, 0, 1, 0, 0, -1},
    };
    for (const SCase& c : cases) {
        host.SetPlayers(c.players, c.nLocal);
        int nTarget = c.nStart;
        std::u16string label;
        // With bStepFirst 0 the start itself may be the answer, with 1 the search begins at its
        // neighbour. When no target is valid the search must still end, returning 0 and leaving
        // the label empty.
        EXPECT_EQ(StepChatTarget(nTarget, label, c.nDirection, c.bStepFirst), c.nFound) << c.szWhat;
        if (c.nFound) {
            EXPECT_EQ(nTarget, c.nTarget) << c.szWhat;
        }
        EXPECT_EQ(label.empty(), c.nFound == 0) << c.szWhat;
    }
}

TEST(ChatTargets, MasksNameTheRecipientsAndTheTeamNeedsATeamNumber)
{
    CChatTestHost host;
    host.SetPlayers({{true, u"Ann", 2}, {true, u"Bob", 2}, {true, u"Cy", 1}, {true, u"Dan", 2}}, 0);
    // Bit n stands for slot n. Everyone but the local slot 0 is 0b1110, and team 2 without the
    // sender is slots 1 and 3, or 0b1010.
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_ALL), 0b1110u);
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_TEAM), 0b1010u);
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_FIRST_PLAYER + 2), 0b0100u);
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_FIRST_PLAYER + 0), 0u) << "the local player is no recipient";
    // Slot 9 lies past the four slots and gives an empty mask.
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_FIRST_PLAYER + 9), 0u);
    host.players[0].nTeam = -1;
    EXPECT_EQ(ChatTargetMask(CHAT_TARGET_TEAM), 0u);
}

TEST(ChatTargets, LabelsFollowVoiceChatAndShowAPlayerNameAsTyped)
{
    CTestTranslations translations;
    CChatTestHost host;
    host.SetPlayers({{true, u"Ann", -1}, {true, u"<icoEvil>", -1}}, 0);
    std::u16string label;
    ASSERT_EQ(ChatTargetLabel(CHAT_TARGET_FIRST_PLAYER + 1, label), 1);
    EXPECT_EQ(label, u"to <<>icoEvil>") << "a peer's name never becomes markup";
    host.bVoice = true;
    ASSERT_EQ(ChatTargetLabel(CHAT_TARGET_ALL, label), 1);
    EXPECT_EQ(label, u"translateChatAndNetVoiceToAll");
}

TEST(ChatTargets, SentTextGoesToEveryoneOrToTheTargetAndTheSender)
{
    CChatTestHost host;
    host.SetPlayers({{true, u"Ann", -1}, {true, u"Bob", -1}, {true, u"Cy", -1}}, 1);
    SendChatText(CHAT_TARGET_ALL, u"hi all");
    SendChatText(CHAT_TARGET_NONE, u"hi anyone");
    SendChatText(CHAT_TARGET_FIRST_PLAYER + 2, u"hi Cy");
    SendChatText(CHAT_TARGET_FIRST_PLAYER + 2, u"");
    // Four calls leave three records, because the empty text is not sent.
    ASSERT_EQ(host.sentTexts.size(), 3u);
    EXPECT_EQ(host.sentTexts[0].second, CHAT_MASK_EVERYONE);
    EXPECT_EQ(host.sentTexts[1].second, CHAT_MASK_EVERYONE);
    // Bit 2 is Cy and bit 1 is the sender's own slot, so the sender gets a copy too.
    EXPECT_EQ(host.sentTexts[2], std::make_pair(std::u16string(u"hi Cy"), 0b110u));
}

} // namespace
