#pragma once
// The units' side of orders as the session sees it: handing an order to a unit and telling which
// player a unit obeys. Reached through GetUnitOrders(); until the unit classes are built,
// CUnitOrdersStandIn refuses every order and names no owner. Tests swap in their own. Main thread only.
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

class CUnitOrdersStandIn : public IUnitOrders {
public:
    int IssueCommand(CStoreable*, CCommand*, int, int, int) override { return 0; }
    int GetOwnerPlayer(const CStoreable*) const override { return -1; }
};

IUnitOrders& GetUnitOrders();
// Installs the units' implementation; null goes back to the stand-in.
void SetUnitOrders(IUnitOrders* pOrders);
