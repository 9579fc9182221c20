// The light choice of the material queues: which of the frame's lights light an object's box.
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Renderer/Renderer.h"

#include <algorithm>
#include <utility>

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
        const float fReach = LightBoxFalloff(box, *pLight);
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
