#pragma once
// Helpers of the physics tests: matrices, a world stepped by hand and body positions.
#include "physiclib/Wraper/PhysicWorldODE.h"

inline c_MATRIX At(float x, float y, float z)
{
    return TranslationMatrix({x, y, z, 0});
}

inline c_VECTOR PositionOf(c_PHYSIC_OBJECT* pBody)
{
    const c_MATRIX m = pBody->GetMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2], 0};
}

inline void StepWorld(c_PHYSIC_WORLD& world, int nSteps)
{
    for (int i = 0; i < nSteps; ++i)
        world.Step();
}
