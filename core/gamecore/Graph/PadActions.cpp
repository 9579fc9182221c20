#include "gamecore/Graph/PadActions.h"

#include "gamecore/Session/PlayerCommandHost.h"
#include "gamecore/Session/Session.h"

#include <iterator>

namespace {

constexpr int PAD_KIND_FIRST = 4;
// Kinds 4..13, in order.
constexpr int PAD_KIND_TARGETS[] = {200, 209, 36, 197, 72, 71, 230, 11, 33, 16};
constexpr int PAD_KIND_QUICK_SLOT = 14;
constexpr int PAD_KIND_HERO_ACTION = 15;
// Kinds 10..13 in a network game.
constexpr int PAD_NETWORK_KIND_FIRST = 10;
constexpr int PAD_NETWORK_KEY_COMMANDS[] = {230, 234, 232, 233};
constexpr int NETWORK_HERO_ACTION_COMMAND = 16;
// The quick slots' key commands start here.
constexpr int KEY_COMMAND_QUICK_SLOT = 210;
// What a drawn slot-8 weapon makes of the hero's action.
constexpr int COMMAND_SLOT8_WEAPON_ACTION = 55;

void RunTarget(IPlayerCommandHost& host, int nTarget, int bPressed)
{
    if (nTarget <= 0)
        return;
    if (nTarget < KEY_COMMAND_FIRST || nTarget > KEY_COMMAND_LAST)
        host.IssueCommandBarCommand(nTarget, bPressed);
    else
        host.ProcessGameKeyCommand(bPressed, nTarget);
}

// A network game's form of a kind; false when the kind has none.
bool RunNetworkForm(IPlayerCommandHost& host, int nKind, int bPressed)
{
    const int nIndex = nKind - PAD_NETWORK_KIND_FIRST;
    if (nIndex >= 0 && nIndex < int(std::size(PAD_NETWORK_KEY_COMMANDS))) {
        host.ProcessGameKeyCommand(bPressed, PAD_NETWORK_KEY_COMMANDS[nIndex]);
        return true;
    }
    if (nKind == PAD_KIND_HERO_ACTION) {
        host.IssueCommandBarCommand(NETWORK_HERO_ACTION_COMMAND, bPressed);
        return true;
    }
    return false;
}

// The quick slot's key command (0 without a selected slot); the command bar's timed selection runs out
// at its next update either way.
int QuickSlotTarget(IPlayerCommandHost& host)
{
    const int nSlot = host.GetSelectedQuickSlot();
    host.ExpireCommandBarSelection();
    return nSlot >= 0 ? KEY_COMMAND_QUICK_SLOT + nSlot : 0;
}

}  // namespace

void IssuePadAction(int nKind, int bPressed)
{
    IPlayerCommandHost* pHost = GetPlayerCommandHost();
    if (!pHost)
        return;
    if (GetSession().m_bNetworkGame && RunNetworkForm(*pHost, nKind, bPressed))
        return;
    if (nKind == PAD_KIND_HERO_ACTION) {
        if (pHost->IsLocalHeroSlot8WeaponDrawn() && pHost->IsCommandBarEntryAvailable(COMMAND_SLOT8_WEAPON_ACTION))
            pHost->IssueCommandBarCommand(COMMAND_SLOT8_WEAPON_ACTION, bPressed);
        else
            pHost->IssueHeroActionOnTarget(bPressed);
        return;
    }
    if (nKind == PAD_KIND_QUICK_SLOT) {
        RunTarget(*pHost, QuickSlotTarget(*pHost), bPressed);
        return;
    }
    const int nIndex = nKind - PAD_KIND_FIRST;
    if (nIndex >= 0 && nIndex < int(std::size(PAD_KIND_TARGETS)))
        RunTarget(*pHost, PAD_KIND_TARGETS[nIndex], bPressed);
}
