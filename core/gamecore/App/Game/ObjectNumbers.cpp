/*
 * Hands out object numbers from one running counter and, in network sessions, keeps a map from
 * each number to a counted reference. Assigning enters an object, releasing takes it out and
 * finding looks it up. Loading refills the map from an archive, but the counter is not stored with
 * it and has to be carried separately through GetNextObjectNumber and SetNextObjectNumber.
 */
#include "gamecore/App/Game/ObjectNumbers.h"

#include "enginecore/StdLib/ElementStream.h"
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
    // A negative number means none yet; an object that has one keeps it, so a second call neither
    // renumbers nor registers it.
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
    // The pointer is compared too, because numbering can restart at 1 and the entry may by then
    // belong to another object.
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

void StoreObjectNumbers(CSArchive& archive)
{
    const auto& registry = Registry();
    ArchiveWriteInt32(archive, int32_t(registry.size()));
    for (const auto& [nNumber, pObject] : registry)
        if (!StoreElement(archive, nNumber) || !StoreElement(archive, pObject))
            return;
}

bool LoadObjectNumbers(CSArchive& archive)
{
    // ClearObjectNumbers sets the counter back to 1, so it is kept across the call: with 57 next
    // before the load, 57 is still next after it.
    const int32_t nNextNumber = s_nNextObjectNumber;
    ClearObjectNumbers();
    s_nNextObjectNumber = nNextNumber;
    int32_t nCount = 0;
    if (!ArchiveRead(archive, &nCount, sizeof(nCount)) || nCount < 0)
        return false;
    for (int32_t i = 0; i < nCount; ++i) {
        int32_t nNumber = 0;
        CRef<CStoreable> pObject;
        if (!LoadElement(archive, nNumber) || !LoadElement(archive, pObject))
            return false;
        // An entry stored without an object is read but not registered.
        if (pObject)
            Registry()[nNumber] = std::move(pObject);
    }
    return true;
}
