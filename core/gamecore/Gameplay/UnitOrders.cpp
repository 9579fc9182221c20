#include "gamecore/Gameplay/UnitOrders.h"

namespace {
CUnitOrdersStandIn s_standIn;
IUnitOrders* s_pOrders = &s_standIn;
} // namespace

IUnitOrders& GetUnitOrders()
{
    return *s_pOrders;
}

void SetUnitOrders(IUnitOrders* pOrders)
{
    s_pOrders = pOrders ? pOrders : &s_standIn;
}
