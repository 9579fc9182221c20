/*
 * Turns a chat target number into a recipient mask, a label and finally a sent line, asking the
 * installed IChatHost for the state of the game each time. ChatTargetMask is the base:
 * ChatTargetLabel calls a target valid when its mask is not zero, StepChatTarget walks the targets
 * until a label is found, and ChooseChatTarget stores the result. The host pointer and the last
 * target live in one shared state. Since nothing about players is cached, a target can become
 * invalid between two calls.
 */
#include "gamecore/Interface/Online/ChatTargets.h"

#include "enginecore/Misc/SeamSlot.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/network/Online/OnlineConnection.h"
#include "gamecore/network/Online/OnlineText.h"

namespace {

// With no slots and local slot -1, ChatTargetLabel rejects every target, so callers need no null
// check for the host.
class CSinglePlayerChatHost final : public IChatHost {
public:
    EChatGameKind GetChatGameKind() override { return CHAT_GAME_SINGLE; }
    int GetPlayerSlotCount() override { return 0; }
    int GetLocalPlayerSlot() override { return -1; }
    bool IsPlayerPresent(int) override { return false; }
    std::u16string GetPlayerName(int) override { return {}; }
    int GetHeroTeam(int) override { return -1; }
    void SendNetworkText(std::u16string_view, uint32_t) override {}
    bool IsVoiceChatOn() override { return false; }
    void SetVoiceTargets(uint32_t) override {}
    void RunConsoleLine(const std::string&) override {}
    std::vector<std::string> GetConsoleHistory() override { return {}; }
    bool IsKeyBoundTo(int, int) override { return false; }
    void RunOnlineGameListCommand() override {}
};

// pHost starts out pointing into the object itself, so a copy would still point at the original's
// singlePlayer.
struct SChatState {
    CSinglePlayerChatHost singlePlayer;
    IChatHost* pHost = &singlePlayer;
    int nLastTarget = CHAT_TARGET_ALL;
};

SChatState& State()
{
    static SChatState s_state;
    return s_state;
}

bool IsLocalSlotValid(IChatHost& host)
{
    // The range is checked first, so the host is not asked about a slot it does not have.
    const int nLocal = host.GetLocalPlayerSlot();
    return nLocal >= 0 && nLocal < host.GetPlayerSlotCount() && host.IsPlayerPresent(nLocal);
}

uint32_t SlotBit(int nSlot)
{
    return nSlot >= 0 && nSlot < 32 ? 1u << nSlot : 0u;
}

} // namespace

IChatHost& GetChatHost()
{
    return *State().pHost;
}

// Only a plain pointer is kept, so the host must stay alive until it is replaced.
IChatHost* SetChatHost(IChatHost* pHost)
{
    return ExchangeSeam(State().pHost, pHost, &State().singlePlayer);
}

int GetLastChatTarget()
{
    return State().nLastTarget;
}

void SetLastChatTarget(int nTarget)
{
    State().nLastTarget = nTarget;
}

// The local slot is left out of every mask. With four slots, local slot 1 and slot 2 empty, target
// 0 gives bits 0 and 3, which is 9. Slots from 32 up have no bit and add nothing.
uint32_t ChatTargetMask(int nTarget)
{
    IChatHost& host = GetChatHost();
    const int nSlots = host.GetPlayerSlotCount();
    const int nLocal = host.GetLocalPlayerSlot();
    if (nTarget >= CHAT_TARGET_FIRST_PLAYER) {
        const int nSlot = nTarget - CHAT_TARGET_FIRST_PLAYER;
        return nSlot < nSlots && nSlot != nLocal && host.IsPlayerPresent(nSlot) ? SlotBit(nSlot) : 0u;
    }
    if (nTarget != CHAT_TARGET_ALL && nTarget != CHAT_TARGET_TEAM)
        return 0;
    // For target 0 the team is a dummy 0 that passes the check below; a local hero without a team
    // makes the team target empty.
    const int nTeam = nTarget == CHAT_TARGET_TEAM ? host.GetHeroTeam(nLocal) : 0;
    if (nTeam < 0)
        return 0;
    uint32_t nMask = 0;
    for (int nSlot = 0; nSlot < nSlots; ++nSlot) {
        if (nSlot == nLocal || !host.IsPlayerPresent(nSlot))
            continue;
        if (nTarget == CHAT_TARGET_ALL || host.GetHeroTeam(nSlot) == nTeam)
            nMask |= SlotBit(nSlot);
    }
    return nMask;
}

int ChatTargetLabel(int nTarget, std::u16string& label)
{
    label.clear();
    IChatHost& host = GetChatHost();
    if (!IsLocalSlotValid(host) || ChatTargetMask(nTarget) == 0)
        return 0;
    const bool bVoice = host.IsVoiceChatOn();
    if (nTarget == CHAT_TARGET_ALL)
        label = TranslateOnline(bVoice ? "translateChatAndNetVoiceToAll" : "translateChatToAll");
    else if (nTarget == CHAT_TARGET_TEAM)
        label = TranslateOnline(bVoice ? "translateChatAndNetVoiceToTeam" : "translateChatToTeam");
    else
        label = TranslateOnlineFormat(bVoice ? "translateChatAndNetVoiceToUser" : "translateChatToUser",
            {EscapeRichText(host.GetPlayerName(nTarget - CHAT_TARGET_FIRST_PLAYER))});
    return 1;
}

int StepChatTarget(int& nTarget, std::u16string& label, int nDirection, int bStepFirst)
{
    const int nTargets = GetChatHost().GetPlayerSlotCount() + 2;
    // The second modulo brings a negative remainder back into range: with 6 targets, one step back
    // from 0 gives -1, then 5, the player in slot 3.
    auto step = [&] { nTarget = ((nTarget + (nDirection < 0 ? -1 : 1)) % nTargets + nTargets) % nTargets; };
    if (bStepFirst)
        step();
    // The current target is tried before stepping, so a still valid one is kept. When all fail,
    // the steps have gone full circle.
    for (int i = 0; i < nTargets; ++i) {
        if (ChatTargetLabel(nTarget, label))
            return 1;
        step();
    }
    label.clear();
    return 0;
}

int ChooseChatTarget(int& nTarget, std::u16string& label, int nDirection, int bStepFirst)
{
    // On failure the last target and the voice targets stay as they were, though nTarget itself
    // may have moved.
    if (!StepChatTarget(nTarget, label, nDirection, bStepFirst))
        return 0;
    SetLastChatTarget(nTarget);
    if (GetChatHost().IsVoiceChatOn())
        GetChatHost().SetVoiceTargets(ChatTargetMask(nTarget));
    return 1;
}

void SendChatText(int nTarget, std::u16string_view text)
{
    if (text.empty())
        return;
    IChatHost& host = GetChatHost();
    // An online game ignores nTarget; the connection's input handling gets the text as typed.
    if (host.GetChatGameKind() == CHAT_GAME_ONLINE) {
        if (CZNConnection* pConnection = GetOnlineConnection())
            pConnection->ProcessChatInput(text);
        return;
    }
    if (nTarget <= CHAT_TARGET_ALL) {
        host.SendNetworkText(text, CHAT_MASK_EVERYONE);
        return;
    }
    // Target 5 with local slot 1 gives 8 | 2 = 10. If the target's player has left, only the local
    // bit remains.
    host.SendNetworkText(text, ChatTargetMask(nTarget) | SlotBit(host.GetLocalPlayerSlot()));
}
