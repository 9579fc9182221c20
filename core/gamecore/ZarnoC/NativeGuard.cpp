#include "gamecore/ZarnoC/NativeGuard.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/StringBody.h"
#include "gamecore/ZarnoC/NativeTable.h"

namespace {
const char* KindName(ELiveObjectKind eKind)
{
    switch (eKind) {
    case ELiveObjectKind::WorldObject:
        return "world object";
    case ELiveObjectKind::Player:
        return "player";
    default:
        return "script object";
    }
}

// The live object of kind eKind at nWord; null, reported unless nWord is null, when there is none.
void* LiveObject(uint32_t nWord, ELiveObjectKind eKind)
{
    if (nWord == 0)
        return nullptr;
    ELiveObjectKind eFound = eKind;
    if (!GetLiveObjects().Find(nWord, eFound) || eFound != eKind) {
        REPORT_ERROR("Script native %d was handed 0x%08X, which is no live %s", GetRunningNative(), nWord,
                     KindName(eKind));
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(nWord));
}
}  // namespace

CSObject* GetScriptWorldObject(uint32_t nWord, uint32_t nClassId)
{
    auto* pObject = static_cast<CSObject*>(LiveObject(nWord, ELiveObjectKind::WorldObject));
    return pObject && IsOfClass(pObject->GetClassId(), nClassId) ? pObject : nullptr;
}

void* GetScriptLiveObject(uint32_t nWord, ELiveObjectKind eKind)
{
    return LiveObject(nWord, eKind);
}

uint32_t GetNeutralScriptText()
{
    // Both shared empty bodies live in the arena for the whole run and are never written; the wide one's
    // first character is a zero of either width.
    return StringBodyAddress(StringEmptyBody<char16_t>()) + static_cast<uint32_t>(sizeof(SStringBody));
}
