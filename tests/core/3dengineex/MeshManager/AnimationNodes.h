#pragma once
// Node descriptions for the animation tree files tests write.
#include "tools/lib/AnimationFileWriter.h"

#include <utility>
#include <vector>

inline SAnimationNodeDesc Node(const char* szName, int32_t nId, std::vector<SAnimationKeyDesc> arrKeys,
                               std::vector<SAnimationNodeDesc> arrChildren = {})
{
    SAnimationNodeDesc node;
    node.strName = szName;
    node.nSelfID = nId;
    node.chunk.arrKeys = std::move(arrKeys);
    node.arrChildren = std::move(arrChildren);
    return node;
}

// Keys of a node that stays put: one key alone would have no duration and give the identity.
inline std::vector<SAnimationKeyDesc> Still(float x, float y, float z, float fAngle = 0.0f)
{
    return {AnimationKey(0, x, y, z, fAngle), AnimationKey(1, x, y, z, fAngle)};
}
