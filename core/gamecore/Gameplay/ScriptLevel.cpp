#include "gamecore/Gameplay/ScriptLevel.h"

#include "gamecore/Gameplay/World/World.h"
#include "gamecore/ZarnoC/NativeGuard.h"
#include "gamecore/ZarnoC/ScriptObject.h"

CWorld* GetScriptLevel(uint32_t nWorldScriptObject)
{
    auto* pObject = static_cast<CScriptObject*>(GetScriptLiveObject(nWorldScriptObject, ELiveObjectKind::ScriptObject));
    if (!pObject || pObject->GetClassId() != CWorldScriptObject::CLASS_ID)
        return nullptr;
    return dynamic_cast<CWorld*>(static_cast<CWorldScriptObject*>(pObject)->GetLevelData());
}
