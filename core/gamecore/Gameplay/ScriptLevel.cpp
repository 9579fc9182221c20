/*
 * Resolves a script's object word in two steps, first to the live world script object and then to
 * the level behind it, with null passed on from either step.
 */
#include "gamecore/Gameplay/ScriptLevel.h"

#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"

CWorldScriptObject* GetScriptWorldScriptObject(uint32_t nWord)
{
    auto* pObject = static_cast<CScriptObject*>(GetScriptLiveObject(nWord, ELiveObjectKind::ScriptObject));
    if (!pObject || pObject->GetClassId() != CWorldScriptObject::CLASS_ID)
        return nullptr;
    return static_cast<CWorldScriptObject*>(pObject);
}

CWorld* GetScriptLevel(uint32_t nWorldScriptObject)
{
    const CWorldScriptObject* pObject = GetScriptWorldScriptObject(nWorldScriptObject);
    // The dynamic_cast also gives null for level data that is no CWorld.
    return pObject ? dynamic_cast<CWorld*>(pObject->GetLevelData()) : nullptr;
}
