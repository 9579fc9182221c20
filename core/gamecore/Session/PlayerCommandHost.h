#pragma once
// The local player's commands as the pad's actions and the command bar issue them: key commands, the
// command bar's entries and quick slot, the hero's action on its target and the context action. The
// shell implements this over the local hero and installs it at start-up (one object for every part of
// PresentationHost.h); null before start-up and after shutdown. Main thread only.
#include <cstdint>

class IPlayerCommandHost {
public:
    virtual ~IPlayerCommandHost() = default;

    // Runs an in-game key command (188..260) of the interface; non-zero when handled.
    virtual int ProcessGameKeyCommand(int /*bPressed*/, int /*nKeyCommand*/) { return 0; }
    // Issues the local hero's command-bar command of a command type when its entry is available.
    virtual void IssueCommandBarCommand(int /*nCommand*/, int /*bPressed*/) {}
    // Issues a command bar slot's command with the slot's two values (a magic slot, an item's entry and
    // template); a command completed by pointing goes at the object under the pointer with the value.
    virtual void IssueInterfaceCommand(int bPressed, int32_t /*nValue*/, int32_t nType, int32_t /*nValue2*/)
    {
        IssueCommandBarCommand(nType, bPressed);
    }
    // Whether the local hero's command bar offers the command type now.
    virtual bool IsCommandBarEntryAvailable(int /*nCommand*/) { return false; }
    // The local hero's action on the object under the cursor.
    virtual void IssueHeroActionOnTarget(int /*bPressed*/) {}
    // The context action (key command 230): the local hero's action on the pointer's target (open the
    // chest, trade with the trader, pick the item up, ...), as the object itself offers it.
    virtual void IssueContextAction() {}
    virtual bool IsLocalHeroSlot8WeaponDrawn() { return false; }
    // The command bar's selected quick slot (-1: none), and the end of its timed selection.
    virtual int GetSelectedQuickSlot() { return -1; }
    virtual void ExpireCommandBarSelection() {}
};

IPlayerCommandHost* GetPlayerCommandHost();
// Installs pHost (null: none); returns the one installed before.
IPlayerCommandHost* SetPlayerCommandHost(IPlayerCommandHost* pHost);
