/*
 * Default drawn facing for controllers that don't override it: the owner's whole-step yaw.
 */
#include "gamecore/Gameplay/Movement/UnitMove.h"

#include "gamecore/Gameplay/UnitBase.h"

float CUnitMove::GetDrawDirection() const
{
    // The owner is null until SetOwner runs; facing 0 then.
    return m_pOwner ? static_cast<float>(m_pOwner->GetYaw()) : 0.0f;
}
