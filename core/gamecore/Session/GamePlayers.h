#pragma once
// The player slots of the running game as the world sees them: how many slots there are and the hero
// unit of each: the session's players, which the shell implements and registers when its code is loaded.
// Tests set their own.
#include "enginecore/StdLib/StringW.h"

class CStoreable;

class IGamePlayers {
public:
    virtual ~IGamePlayers() = default;
    virtual int GetSlotCount() const = 0;
    // The hero of a slot; null for an empty slot or one without a hero.
    virtual CStoreable* GetHero(int nSlot) const = 0;
    // The player of a filled slot takes a counted reference to the hero (releasing the one before);
    // false for an empty slot.
    virtual bool SetHero(int /*nSlot*/, CStoreable* /*pHero*/) { return false; }
    // The name and the guild name of a slot's player; empty for an empty slot.
    virtual CSStringW GetPlayerName(int /*nSlot*/) const { return CSStringW(); }
    virtual CSStringW GetPlayerGuildName(int /*nSlot*/) const { return CSStringW(); }
};

IGamePlayers& GetGamePlayers();
// The player slot whose hero the object is, or -1 (null: -1).
int GetPlayerIndexOfHero(const CStoreable* pObject);
// Null puts the session's players back; returns the one it replaces (null for the stand-in).
IGamePlayers* SetGamePlayers(IGamePlayers* pPlayers);
// The shell names the function that answers the session's players; true.
bool RegisterSessionPlayers(IGamePlayers& (*pfnSessionPlayers)());
