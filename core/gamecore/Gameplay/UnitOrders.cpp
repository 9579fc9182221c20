/*
 * Passes orders on to units after a class check, through a replaceable pointer that starts at the
 * built-in implementation.
 */
#include "gamecore/Gameplay/UnitOrders.h"

#include "enginecore/Misc/SeamSlot.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"

namespace {
CUnitOrders s_unitOrders;
IUnitOrders* s_pOrders = &s_unitOrders;
} // namespace

int CUnitOrders::IssueCommand(CStoreable* pUnit, CCommand* pCommand, int nFlagA, int nFlagB, int nFlagC)
{
    // The check must come before the static_cast, which verifies nothing itself; null answers 0
    // too.
    if (!pUnit || !IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT_BASE))
        return 0;
    return static_cast<CUnitBase*>(pUnit)->IssueCommand(pCommand, nFlagA, nFlagB, nFlagC);
}

IUnitOrders& GetUnitOrders()
{
    return *s_pOrders;
}

IUnitOrders* SetUnitOrders(IUnitOrders* pOrders)
{
    return ExchangeSeam(s_pOrders, pOrders, &s_unitOrders);
}
