// The conversation's console commands. "Game.PlayConversation <dialog key> [flags]" plays a dialog of
// the language data between the local hero (participant 1) and the living unit nearest to it
// (participant 2), as the campaign natives start conversations: recorded in the local player's interface
// first, then played with the given dialog flags (the plain ones when none are given).
// "Game.SkipConversationLine" ends the current line as the skip key does. "Game.PlayChat <dialog key>"
// starts a background chat between the same two (the hero first), numbered by a count of chat starts
// as the campaign natives number theirs; its end reports to no script object. A network game refuses
// both: they would start the conversation in the local player's interface, turn its participants and
// count the chat on this copy alone, where the other copies never hear of it (a script's conversation
// starts on every copy). All register themselves at program start; main thread only.
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Game/Player.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/ChatDialogs.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Session/Session.h"

#include <climits>
#include <cstdio>

namespace {

struct SNearestUnit {
    CStoreable* pHero = nullptr;
    CStoreable* pFound = nullptr;
    int nDistance = INT_MAX;
};

void FindNearestUnit(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SNearestUnit*>(pContext);
    if (pObject == search.pHero || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT) || !pObject->IsAlive(nullptr, 0))
        return;
    const int nDistance = CWorld::GetDistance3D(search.pHero->GetLevel(), pObject->GetLevel(), pObject->GetPosition(),
                                                search.pHero->GetPosition());
    if (nDistance < search.nDistance) {
        search.nDistance = nDistance;
        search.pFound = pObject;
    }
}

// The local hero and the living unit nearest to it; false when the game has no such pair or is a network
// game.
bool FindHeroAndNearestUnit(SNearestUnit& search)
{
    CPlayer* pLocal = GetLocalPlayer();
    search.pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (!GetSession().m_bGameRunning || IsNetworkSession() || !search.pHero || !search.pHero->GetLevel() ||
        !pLocal->GetInterface())
        return false;
    search.pHero->GetLevel()->VisitObjectsOnce(FindNearestUnit, &search);
    return search.pFound != nullptr;
}

int CmdPlayConversation(const char* szArguments)
{
    char szName[64] = "";
    int nFlags = DIALOG_FLAGS_PLAIN;
    SNearestUnit search;
    if (!szArguments || std::sscanf(szArguments, "%63s %i", szName, &nFlags) < 1 || !FindHeroAndNearestUnit(search))
        return 0;
    CStoreable* pHero = search.pHero;
    CStoreable* const apOthers[PLAYER_CONVERSATION_PARTICIPANTS] = {search.pFound};
    GetLocalPlayer()->GetInterface()->BeginConversation(pHero, 0, 0, nFlags, apOthers);
    const SConversationParticipant participants[CONVERSATION_PARTICIPANTS] = {{1, pHero}, {2, search.pFound}};
    PlayDialog(szName, nFlags, 0, 0, 0, 0, participants);
    return 1;
}

int CmdPlayChat(const char* szArguments)
{
    char szName[64] = "";
    SNearestUnit search;
    if (!szArguments || std::sscanf(szArguments, "%63s", szName) < 1 || !FindHeroAndNearestUnit(search))
        return 0;
    const SChatParticipant participants[CHAT_PARTICIPANTS] = {{1, search.pHero}, {2, search.pFound}};
    PlayChatDialog(++GetSession().m_nChatCounter, search.pHero->GetLevel()->GetLevelNumber(), -1, 0, 0, szName, participants);
    return 1;
}

int CmdSkipConversationLine()
{
    return SkipConversationLine() ? 1 : 0;
}

bool RegisterConversationCommand()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Game.PlayConversation", CmdPlayConversation, "plays a conversation by name"),
        ConsoleCommand("Game.SkipConversationLine", CmdSkipConversationLine, "skips the conversation's line"),
        ConsoleCommand("Game.PlayChat", CmdPlayChat, "plays a chat by name"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bConversationCommandRegistered = RegisterConversationCommand();

} // namespace
