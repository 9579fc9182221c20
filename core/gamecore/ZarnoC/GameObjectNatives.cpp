/*
 * Looks up script words as live world objects of a given class and offers a native that reads a
 * game object's z position. The native resolves its word through the same lookup that other
 * natives can call, then asks the object's own accessor.
 */
#include "gamecore/ZarnoC/GameObjectNatives.h"

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"

#include <iterator>

CStoreable* GetScriptStoreable(uint32_t nWord)
{
    // The cast itself checks nothing: the class id passed to the lookup must belong to the class
    // being cast to.
    return static_cast<CStoreable*>(GetScriptWorldObject(nWord, CLASS_ID_STOREABLE));
}

CUnitBase* GetScriptUnitBase(uint32_t nWord)
{
    return static_cast<CUnitBase*>(GetScriptWorldObject(nWord, CLASS_ID_UNIT_BASE));
}

CUnit* GetScriptUnit(uint32_t nWord)
{
    return GetScriptWorldObjectAs<CUnit>(nWord);
}

namespace {
// The object's z position; 0 for a word that names no live game object.
int32_t GetGameObjectZ(uint32_t nObject)
{
    const CStoreable* pObject = GetScriptStoreable(nObject);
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
