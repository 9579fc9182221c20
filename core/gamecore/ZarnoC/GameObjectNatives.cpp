#include "gamecore/ZarnoC/GameObjectNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/ZarnoC/NativeGuard.h"

#include <iterator>

namespace {
// The object's z position; 0 for a word that names no live game object.
int32_t GetGameObjectZ(uint32_t nObject)
{
    const auto* pObject = dynamic_cast<const CStoreable*>(GetScriptWorldObject(nObject, CLASS_ID_STOREABLE));
    return pObject ? pObject->GetPosition().z : 0;
}

const SScriptRoutine GAME_OBJECT_ROUTINES[] = {
    {"GameObject.GetZ", NativeCallback<&GetGameObjectZ>()},
};
}  // namespace

const SScriptRoutine* GetGameObjectRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(GAME_OBJECT_ROUTINES));
    return GAME_OBJECT_ROUTINES;
}
