#pragma once
// The units' side of orders as the session sees it: handing an order to a unit and telling which
// player a unit obeys. Reached through GetUnitOrders(); the units' own implementation is installed from
// the start, and tests swap in their own. Main thread only.
#include <cstdint>

class CCommand;
class CStoreable;

class IUnitOrders {
public:
    virtual ~IUnitOrders() = default;
    // The unit takes or refuses the order by its state (flags as the callers pass them); 1 when taken.
    virtual int IssueCommand(CStoreable* pUnit, CCommand* pCommand, int nFlagA, int nFlagB, int nFlagC) = 0;
    // The slot of the player whose orders the unit obeys; -1 for none.
    virtual int GetOwnerPlayer(const CStoreable* pUnit) const = 0;
};

// Orders go to the unit's order machine; an object that is not a unit refuses them. No unit obeys a
// player: the players' own units are heroes, which answer for themselves.
class CUnitOrders : public IUnitOrders {
public:
    int IssueCommand(CStoreable* pUnit, CCommand* pCommand, int nFlagA, int nFlagB, int nFlagC) override;
    int GetOwnerPlayer(const CStoreable*) const override { return -1; }
};

IUnitOrders& GetUnitOrders();
// Installs an implementation; null goes back to the units' own. Returns the one it replaces (null for
// the units' own).
IUnitOrders* SetUnitOrders(IUnitOrders* pOrders);
