// The light choice of the material queues: which of the frame's lights light an object's box.
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Renderer/Renderer.h"

#include <algorithm>
#include <utility>

namespace {

// How deep the box lies in the light's reach: the squared distance from the light to the box's nearest
// point over the squared range; -1 when the light does not reach it.
float LightReach(const c_ENTITY_LIGHT& light, const SBoundingBox& box)
{
    const float R = light.m_fRange;
    if (R <= 0.0f)
        return -1.0f;
    const c_VECTOR& p = light.m_vLightPosition;
    const float dx = p.x - std::clamp(p.x, box.vMin.x, box.vMax.x);
    const float dy = p.y - std::clamp(p.y, box.vMin.y, box.vMax.y);
    const float dz = p.z - std::clamp(p.z, box.vMin.z, box.vMax.z);
    const float fDistanceSq = dx * dx + dy * dy + dz * dz;
    return fDistanceSq > R * R ? -1.0f : fDistanceSq / (R * R);
}

} // namespace

void c_RENDERER::FindAffectingLights(const SBoundingBox& box, c_ENTITY_LIGHT* arrSlots[3], int nKind) const
{
    float arrReach[3] = {};
    int nFilled = 0;
    arrSlots[0] = arrSlots[1] = arrSlots[2] = nullptr;
    // One compare-and-swap pass: the farthest of the three ends in the last slot.
    const auto order = [&] {
        for (int i = 0; i < 2; ++i) {
            if (arrReach[i] > arrReach[i + 1]) {
                std::swap(arrReach[i], arrReach[i + 1]);
                std::swap(arrSlots[i], arrSlots[i + 1]);
            }
        }
    };
    for (c_ENTITY_LIGHT* pLight : m_arrLights) {
        if (((pLight->m_nLightFlags & LIGHT_FLAG_STUDIO) != 0) != (nKind != 0))
            continue;
        const float fReach = LightReach(*pLight, box);
        if (fReach < 0.0f)
            continue;
        if (nFilled < 3) {
            arrSlots[nFilled] = pLight;
            arrReach[nFilled++] = fReach;
            if (nFilled == 3)
                order();
        } else if (fReach < arrReach[2]) {
            arrSlots[2] = pLight;
            arrReach[2] = fReach;
            order();
        } else {
            continue;
        }
        pLight->m_fNearestObjectRatio = std::min(pLight->m_fNearestObjectRatio, fReach);
    }
}
