#include "gamecore/App/Game/ObjectNumbers.h"

#include "enginecore/StdLib/Ref.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Storeable.h"

#include <unordered_map>

namespace {

std::unordered_map<int32_t, CRef<CStoreable>>& Registry()
{
    static std::unordered_map<int32_t, CRef<CStoreable>> s_registry;
    return s_registry;
}

int32_t s_nNextObjectNumber = 1;

} // namespace

void AssignObjectNumber(CStoreable* pObject)
{
    if (!pObject || pObject->GetObjectNumber() >= 0)
        return;
    const int32_t nNumber = s_nNextObjectNumber++;
    pObject->SetObjectNumber(nNumber);
    if (IsNetworkSession())
        Registry()[nNumber].Share(pObject);
}

void ReleaseObjectNumber(CStoreable* pObject)
{
    if (!pObject || pObject->GetObjectNumber() < 0 || !IsNetworkSession())
        return;
    auto& registry = Registry();
    const auto it = registry.find(pObject->GetObjectNumber());
    if (it != registry.end() && it->second.Get() == pObject)
        registry.erase(it);
}

CStoreable* FindNumberedObject(int32_t nNumber)
{
    const auto& registry = Registry();
    const auto it = registry.find(nNumber);
    return it == registry.end() ? nullptr : it->second.Get();
}

void ClearObjectNumbers()
{
    // Moved out first: an object deleted by the release may number or release others.
    std::unordered_map<int32_t, CRef<CStoreable>> registry;
    registry.swap(Registry());
    registry.clear();
    s_nNextObjectNumber = 1;
}

int32_t GetNextObjectNumber()
{
    return s_nNextObjectNumber;
}

void SetNextObjectNumber(int32_t nNumber)
{
    s_nNextObjectNumber = nNumber;
}

int GetRegisteredObjectCount()
{
    return static_cast<int>(Registry().size());
}
