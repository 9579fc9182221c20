#include "gamecore/ScriptRuntime/NativeGuard.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/StringBody.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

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

void* AtWord(uint32_t nWord)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(nWord));
}

// The live object of kind eKind at nWord; null, reported unless nWord is null, when there is none.
void* LiveObject(uint32_t nWord, ELiveObjectKind eKind)
{
    if (nWord == 0)
        return nullptr;
    SLiveObject object{};
    if (!GetLiveObjects().Find(nWord, object) || object.m_eKind != eKind) {
        REPORT_ERROR("Script native %d was handed 0x%08X, which is no live %s", GetRunningNative(), nWord,
                     KindName(eKind));
        return nullptr;
    }
    return AtWord(nWord);
}

// The entry of the live object of any kind at nWord; false, reported unless nWord is null, when none.
bool AnyLiveObject(uint32_t nWord, SLiveObject& object)
{
    if (nWord == 0)
        return false;
    if (GetLiveObjects().Find(nWord, object))
        return true;
    REPORT_ERROR("Script native %d was handed 0x%08X, which is no live object", GetRunningNative(), nWord);
    return false;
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

uint32_t GetScriptObjectSelf(uint32_t nWord)
{
    SLiveObject object{};
    return AnyLiveObject(nWord, object) ? nWord : 0;
}

void AddScriptObjectReference(uint32_t nWord)
{
    SLiveObject object{};
    if (AnyLiveObject(nWord, object) && object.m_pCounting)
        object.m_pCounting->m_pfnAddRef(AtWord(nWord));
}

void ReleaseScriptObjectReference(uint32_t nWord)
{
    SLiveObject object{};
    if (AnyLiveObject(nWord, object) && object.m_pCounting)
        object.m_pCounting->m_pfnRelease(AtWord(nWord));
}

void AssignScriptObjectVariable(uint32_t& nVariable, const void* pObject)
{
    // The new reference first: the variable may already hold the same object.
    const uint32_t nHeld = nVariable;
    nVariable = GuestWord(pObject);
    if (nVariable)
        AddScriptObjectReference(nVariable);
    if (nHeld)
        ReleaseScriptObjectReference(nHeld);
}

uint32_t GetNeutralScriptText()
{
    // Both shared empty bodies live in the arena for the whole run and are never written; the wide one's
    // first character is a zero of either width.
    return StringBodyAddress(StringEmptyBody<char16_t>()) + static_cast<uint32_t>(sizeof(SStringBody));
}

uint32_t GetTemplateNameText(uint32_t nParamsId)
{
    const CUpdateInfo* pTemplate = GetUpdateInfo(nParamsId);
    if (!pTemplate || pTemplate->GetName().IsEmpty())
        return GetNeutralScriptText();
    return GuestWord(pTemplate->GetName().GetText());
}
