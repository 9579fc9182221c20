/*
 * Turns a pressed key into a hero-screen page and works out what the local player may open.
 * HeroTabOfPageKey takes the access from LocalHeroTabAccess once, then asks IsKeyBoundToCommand
 * about each page's command. Nothing is cached here, so a changed lock or key binding counts from
 * the next call.
 */
#include "gamecore/Interface/Quests/HeroTabAccess.h"

#include "gamecore/Interface/Quests/PlayerInterface.h"
#include "gamecore/Interface/Quests/QuestsGame.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <utility>

namespace {

// Quests, reputation and the command bar: a game channel has none of them.
constexpr uint32_t CHANNEL_GAME_LOCKS = 0x10 | 0x20 | 0x40;

// The key commands one key may be bound to at most.
constexpr int PAGE_KEY_HITS = 8;

} // namespace

bool IsKeyBoundToCommand(int nKey, int nCommand)
{
    // Without a game the hit count is 0, so the search range is empty and the answer is false.
    IGameInterface* pGame = GetGameInterface();
    SKeyActionHit arrHits[PAGE_KEY_HITS];
    const int nHits = pGame ? pGame->FindKeyActions(nKey, 1, arrHits, PAGE_KEY_HITS) : 0;
    return std::any_of(arrHits, arrHits + nHits, [&](const SKeyActionHit& hit) { return hit.m_nCommand == nCommand; });
}

int HeroTabOfPageKey(int nKey)
{
    const SHeroTabAccess access = LocalHeroTabAccess();
    for (const auto& [nCommand, nTab] : {std::pair{KEY_COMMAND_INVENTORY, HERO_TAB_INVENTORY},
                                         std::pair{KEY_COMMAND_MAGIC, HERO_TAB_MAGIC}}) {
        // The first match decides: a key bound to both commands gives the inventory page, or -1
        // when that page is not available, without trying the magic page.
        if (IsKeyBoundToCommand(nKey, nCommand))
            return IsHeroTabAvailable(nTab, access) ? nTab : -1;
    }
    return -1;
}

SHeroTabAccess LocalHeroTabAccess()
{
    SHeroTabAccess access;
    IQuestsGame* pGame = GetQuestsGame();
    const CPlayerInterface* pInterface = pGame ? pGame->GetLocalPlayerInterface() : nullptr;
    if (!pInterface)
        return access;
    access.bLocalPlayer = true;
    access.nLockFlags = static_cast<uint32_t>(pInterface->GetLockBits());
    if (GetSession().m_bChannelGame)
        access.nLockFlags |= CHANNEL_GAME_LOCKS;
    return access;
}
