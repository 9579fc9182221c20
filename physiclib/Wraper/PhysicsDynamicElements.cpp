/*
 * Keeps the list of raw element pointers that owns every door and ceiling plane, and gives the
 * elements the shared steps for building, regrouping and releasing their scene boxes. Game code
 * and console commands reach an element by owner id through a linear search, and a state change
 * then goes to its virtual SetState. Deletion runs under the physics lock, and a door's destructor
 * takes that lock again, so the lock must allow nesting on one thread. The list exists apart from
 * the manager, whose destructor empties it.
 */
#include "physiclib/Wraper/PhysicsDynamicElements.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Array.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsScene.h"

#include <cmath>
#include <cstdio>
namespace {

CSArray<CPhysicsDynamicElement*> s_arrElements;
CPhysicsDynamicElementManager* s_pManager = nullptr;

// Callers hold the physics lock. The pointer leaves the list before the delete, so a lookup during
// the destructor cannot find a half-destroyed element.
void DeleteElementAt(int nIndex)
{
    CPhysicsDynamicElement* pElement = s_arrElements[nIndex];
    s_arrElements.RemoveAt(nIndex);
    delete pElement;
}

// With %i a 0x prefix means hexadecimal and a leading 0 octal, so "0x10" reads as 16. Null or
// unreadable text answers 0.
int ReadOwnerId(const char* szText, int* pnOwnerId)
{
    return szText && std::sscanf(szText, "%i", pnOwnerId) == 1;
}

// Answers 0 both for an unreadable id and for an id without an element.
int OpenElementCommand(const char* szText)
{
    int nOwnerId = 0;
    return ReadOwnerId(szText, &nOwnerId) && SetElementState(nOwnerId, 1);
}

int CloseElementCommand(const char* szText)
{
    int nOwnerId = 0;
    return ReadOwnerId(szText, &nOwnerId) && SetElementState(nOwnerId, 0);
}

bool RegisterDynamicElementCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Physics.OpenDynamicElement", OpenElementCommand, "opens the dynamic element of that owner id"),
        ConsoleCommand("Physics.CloseDynamicElement", CloseElementCommand,
                       "closes the dynamic element of that owner id"),
        ConsoleCommand("Physics.RemoveDynamicElements", DeleteAllElements, "removes every dynamic element"),
    };
    return RegisterConsoleDecls(decls);
}

// The initializer runs the registration during static initialization; nothing reads the value.
[[maybe_unused]] const bool s_bDynamicElementCommandsRegistered = RegisterDynamicElementCommands();

} // namespace

CPhysicsDynamicElement::~CPhysicsDynamicElement() = default;

int CPhysicsDynamicElement::BuildBox(std::unique_ptr<CPhysicsBody>& pBox, const float afHalf[3],
                                     const SPhysicsPose& pose, int nGroup)
{
    // A record whose minimum equals its maximum, say 40 and 40, has a half size of 0 and is
    // refused here. NaN passes the <= 0 test, hence isfinite. The pose's rotation is not checked.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(afHalf[i]) || afHalf[i] <= 0 || !std::isfinite(pose.t[i])) {
            REPORT_ERROR("PhysX: Actor description is not valid for PhysXObject");
            return 0;
        }
    }
    CPhysicsScene* pScene = GetMainPhysicsScene();
    if (!pScene) {
        REPORT_ERROR("PhysX: Cannot create object");
        return 0;
    }
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::Box(afHalf[0], afHalf[1], afHalf[2]);
    desc.pose = pose;
    desc.nGroup = nGroup;
    auto pNew = std::make_unique<CPhysicsBody>(desc);
    if (!pScene->AddBody(*pNew)) {
        REPORT_ERROR("PhysX: Cannot create object");
        return 0;
    }
    // The pointer is handed over only after the scene has taken the body, so a failure leaves pBox
    // as it was and the new body is freed on return.
    pBox = std::move(pNew);
    return 1;
}

// A null box is normal: a door may have only some of its wings and doorway built, and SetState
// passes all three.
void CPhysicsDynamicElement::SetBoxGroup(CPhysicsBody* pBox, int nGroup)
{
    CPhysicsScene* pScene = GetMainPhysicsScene();
    if (pBox && pScene)
        pScene->SetBodyGroup(*pBox, nGroup);
}

void CPhysicsDynamicElement::ReleaseBox(std::unique_ptr<CPhysicsBody>& pBox)
{
    if (!pBox)
        return;
    // The body leaves the scene before it is deleted, so the scene keeps no pointer to freed
    // memory.
    if (CPhysicsScene* pScene = GetMainPhysicsScene())
        pScene->RemoveBody(*pBox);
    pBox.reset();
}

CPhysicsDynamicElementManager* CPhysicsDynamicElementManager::GetInstance()
{
    return s_pManager;
}

// Without a manager this does nothing and the list keeps its elements.
void CPhysicsDynamicElementManager::DeleteInstance()
{
    delete s_pManager;
    s_pManager = nullptr;
}

CPhysicsDynamicElementManager::~CPhysicsDynamicElementManager()
{
    DeleteAllElements();
}

void CreatePhysicsDynamicElementManager()
{
    if (!s_pManager)
        s_pManager = new CPhysicsDynamicElementManager;
}

int GetDynamicElementCount()
{
    return s_arrElements.GetSize();
}

// An index out of range gives null; FindElement relies on this when the search answers -1.
CPhysicsDynamicElement* GetDynamicElement(int nIndex)
{
    return nIndex >= 0 && nIndex < s_arrElements.GetSize() ? s_arrElements[nIndex] : nullptr;
}

// The list takes ownership and later calls delete, so the element must come from new. Owner ids
// are not compared: with two equal ids, lookups find the one added first.
void AddElement(CPhysicsDynamicElement* pElement)
{
    if (pElement)
        s_arrElements.Add(pElement);
}

CPhysicsDynamicElement* FindElement(int nOwnerId)
{
    return GetDynamicElement(IndexOfElement(nOwnerId));
}

int HasElement(int nOwnerId)
{
    return IndexOfElement(nOwnerId) >= 0;
}

int IndexOfElement(int nOwnerId)
{
    for (int i = 0; i < s_arrElements.GetSize(); ++i) {
        if (s_arrElements[i]->GetOwnerId() == nOwnerId)
            return i;
    }
    return -1;
}

int RemoveElement(int nOwnerId)
{
    const int nIndex = IndexOfElement(nOwnerId);
    if (nIndex < 0)
        return 0;
    CPhysicsLockScope lock;
    DeleteElementAt(nIndex);
    return 1;
}

int RemoveElementsOfKind(int nKind)
{
    CPhysicsLockScope lock;
    int nRemoved = 0;
    // Walks from the end because a removal shifts later entries down: going forward over two
    // planes, deleting entry 0 would move the second into its place and skip it.
    for (int i = s_arrElements.GetSize() - 1; i >= 0; --i) {
        if (s_arrElements[i]->GetKind() == nKind) {
            DeleteElementAt(i);
            ++nRemoved;
        }
    }
    return nRemoved;
}

int RemoveBlockingPlanes()
{
    return RemoveElementsOfKind(PHYSICAL_KIND_BLOCKING_PLANE);
}

void DeleteAllElements()
{
    CPhysicsLockScope lock;
    while (s_arrElements.GetSize() > 0)
        DeleteElementAt(s_arrElements.GetSize() - 1);
    s_arrElements.RemoveAll();
}

// Takes no lock itself; a door's SetState takes its own.
int SetElementState(int nOwnerId, int nState)
{
    CPhysicsDynamicElement* pElement = FindElement(nOwnerId);
    if (!pElement)
        return 0;
    pElement->SetState(nState);
    return 1;
}

int DoorStateFromGateFlags(uint32_t nFlags, int nCurrent)
{
    constexpr uint32_t OPEN = 0x80000;
    constexpr uint32_t MOTION_BITS = 0xf80000;
    // The open bit also lies inside the motion mask, so it is tested first. 0x180000 gives 1,
    // 0x100000 keeps nCurrent, and 0x40000 gives 0.
    if (nFlags & OPEN)
        return 1;
    return (nFlags & MOTION_BITS) ? nCurrent : 0;
}
