/*
 * Holds the lists of shared objects, animation trees, distant objects and horizon objects in one
 * heap record that lives from Init to Destroy, and passes background tasks on to the loader
 * thread. A lookup walks its list by name and adds a reference on a hit; on a miss it creates an
 * entry, which may still be loading when the caller gets it. The freeing passes skip entries that
 * are not loaded yet, because a queued task still holds their address. The lists have no lock,
 * while the task queue has its own.
 */
#include "3dengineex/MeshManager/MeshManager.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/ClothMesh.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/ObjectHLight.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// Longest name GetObject accepts, without the terminator: 510 characters pass, 511 are refused and
// reported.
constexpr size_t MAX_OBJECT_NAME = 510;

struct SMeshManager {
    // Holds file objects together with light sprites and trees, so code that needs meshes has to
    // dynamic_cast each entry.
    std::vector<c_OBJECT*> arrObjects;
    std::vector<c_ANIMATION_TREE*> arrTrees;
    // Frames each tree has spent without a reference (a tree missing here has spent none).
    std::unordered_map<const c_ANIMATION_TREE*, int> mapTreeIdleFrames;
    // Distant and horizon objects leave their lists through RemoveDObject and RemoveHorizonObject;
    // ReleaseUnused and PurgeIdle do not look at them.
    std::vector<c_DLAND_OBJECT*> arrDistantObjects;
    std::vector<c_HORIZON_OBJECT*> arrHorizonObjects;
};

// The shared object of the name in the list, one reference more, or a new one made by pfnLoad.
template <typename T>
T* ShareByName(std::vector<T*>& arrObjects, const char* szName, T* (*pfnLoad)(const char*))
{
    // Names are matched with ==, not with ComparePaths as in the object and tree lookups.
    for (T* pObject : arrObjects) {
        if (pObject->m_strName == szName) {
            ++pObject->m_nRefs;
            return pObject;
        }
    }
    // The new entry keeps the reference count pfnLoad gave it; only a hit adds one here.
    arrObjects.push_back(pfnLoad(szName));
    return arrObjects.back();
}

template <typename T>
void RemoveFromList(std::vector<T*>& arrObjects, T* pObject, void (*pfnDestroy)(T*))
{
    // The search compares addresses without reading the object, so a pointer that has already been
    // removed is reported and not destroyed a second time. The entry leaves the list before it is
    // destroyed, so the list does not hold a dead pointer.
    const auto it = std::find(arrObjects.begin(), arrObjects.end(), pObject);
    if (it == arrObjects.end()) {
        REPORT_ERROR(nullptr);
        return;
    }
    arrObjects.erase(it);
    pfnDestroy(pObject);
}

SMeshManager* s_pManager = nullptr;

// Never destroyed: Destroy stops the thread, and nothing may run during static destruction.
c_MESH_LOADER_THREAD& LoaderThread()
{
    // Made on first use. A task queued before Init therefore reaches a thread object that is not
    // accepting yet, and gets false.
    static c_MESH_LOADER_THREAD* s_pThread = new c_MESH_LOADER_THREAD;
    return *s_pThread;
}

bool QueueCoreTask(c_ASYNCTASK_ITEM* pItem)
{
    // Adapter between the core's task hook and the loader queue. The pointer enters the task's
    // void* as a c_ASYNCTASK_ITEM*, the very type the loader casts it back to.
    return c_MESH_MANAGER::QueueTask({MESH_TASK_ASYNC_ITEM, pItem});
}

uint64_t ReadAvailableMemory()
{
    // sysconf gives -1 for a value it cannot tell. The result is then UINT64_MAX, which reads as
    // plenty of memory, so a failed query does not trigger the low-memory purge.
    const long nPages = sysconf(_SC_AVPHYS_PAGES);
    const long nPageSize = sysconf(_SC_PAGESIZE);
    return nPages > 0 && nPageSize > 0 ? uint64_t(nPages) * uint64_t(nPageSize) : UINT64_MAX;
}

AvailableMemoryFn s_pfnAvailableMemory = ReadAvailableMemory;

// Light sprites and trees have no file: their names make them, and an equal name shares them.
c_OBJECT* GetSpriteObject(const char* szName)
{
    // Prefixes match without regard to case. Null means the name is not a sprite or tree name, and
    // GetObject goes on to look for a file.
    const bool bLight = strncasecmp(szName, HLIGHT_PREFIX, std::strlen(HLIGHT_PREFIX)) == 0;
    const bool bTree = strncasecmp(szName, TREE_PREFIX, std::strlen(TREE_PREFIX)) == 0;
    if (!bLight && !bTree)
        return nullptr;
    for (c_OBJECT* pObject : s_pManager->arrObjects) {
        if (ComparePaths(pObject->GetName().c_str(), szName) == 0) {
            pObject->AddRef();
            return pObject;
        }
    }
    c_OBJECT* pObject = bLight ? static_cast<c_OBJECT*>(new c_OBJECT_HLIGHT(szName)) : new c_OBJECT_TREE(szName);
    s_pManager->arrObjects.push_back(pObject);
    return pObject;
}

bool Manager()
{
    // Reports a missing manager. PurgeIdle, IsRunning and the counters test the pointer themselves
    // and stay silent.
    if (!s_pManager)
        REPORT_ERROR(nullptr);
    return s_pManager != nullptr;
}

// Frees an object the renderer may have bound: the device state cache forgets it first.
void DeleteObject(c_OBJECT* pObject)
{
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->InvalidateStateCache(0);
    delete pObject;
}

// Share sources are given back once the objects that copied them are published.
void ReleaseShareSources()
{
    // Runs before objects are freed, so a source whose last reference was held by a finished copy
    // can go in the same pass. Copies that are still loading keep theirs.
    for (c_OBJECT* pObject : s_pManager->arrObjects) {
        if (auto* pGeometry = dynamic_cast<c_OBJECT_GEOMETRY*>(pObject))
            pGeometry->ReleaseShareSource();
    }
}

// Reserved for tracing the loader's item tasks; nothing reads it yet.
unsigned s_nTraceLoaderItems;

// The console's command takes a count that the release does not need.
void ReleaseUnusedCommand(int)
{
    c_MESH_MANAGER::ReleaseUnused();
}

void ReloadAnimationsCommand()
{
    c_MESH_MANAGER::ReloadAnimations();
}

bool RegisterMeshManagerConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Engine.MeshStatistics", &c_MESH_MANAGER::PrintStatistics, "prints the meshes held"),
        ConsoleCommand("Engine.ReleaseUnusedMeshes", ReleaseUnusedCommand, "releases the meshes nothing uses"),
        ConsoleCommand("Engine.MeshManagerStep", &c_MESH_MANAGER::ReleaseUnused, "one release step of the meshes"),
        ConsoleVar("Engine.TraceLoaderItems", s_nTraceLoaderItems, 0u, "non-zero traces the mesh loader's items"),
        ConsoleCommand("Engine.ReloadAnimations", &ReloadAnimationsCommand, "reloads every animation from its file"),
    };
    return RegisterConsoleDecls(decls);
}

// Initialising this constant is what registers the console entries, during static initialisation;
// nothing reads it afterwards.
[[maybe_unused]] const bool s_bMeshManagerConsoleRegistered = RegisterMeshManagerConsoleEntries();

}  // namespace

bool c_MESH_MANAGER::Init()
{
    // The manager test comes first, so a second Init does not touch the thread. The task hook is
    // installed last, when the worker already accepts what the core sends.
    if (s_pManager || !LoaderThread().Start())
        return false;
    s_pManager = new SMeshManager();
    SetAsyncTaskQueue(&QueueCoreTask);
    return true;
}

void c_MESH_MANAGER::Destroy()
{
    // The order matters: the core loses its hook first, then Stop runs the remaining tasks and
    // joins the worker. After that no other thread works on the objects deleted below.
    SetAsyncTaskQueue(nullptr);
    LoaderThread().Stop();
    if (!s_pManager)
        return;
    // A source stands earlier in the list than its copies and is deleted before them. Were the
    // references not given back here, a copy's destructor would call Release on a freed source.
    ReleaseShareSources();
    for (c_OBJECT* pObject : s_pManager->arrObjects)
        DeleteObject(pObject);
    // The loader has run every queued load: every distant object is ready.
    for (c_DLAND_OBJECT* pObject : s_pManager->arrDistantObjects)
        DestroyDistantObject(pObject);
    for (c_HORIZON_OBJECT* pObject : s_pManager->arrHorizonObjects)
        DestroyHorizonObject(pObject);
    ForgetDistantObjectEffect();
    for (c_ANIMATION_TREE* pTree : s_pManager->arrTrees)
        delete pTree;
    delete s_pManager;
    s_pManager = nullptr;
}

bool c_MESH_MANAGER::IsRunning()
{
    return s_pManager != nullptr;
}

// Names are compared whole, exchange part included, so "box.3ds" and "box.3ds:wood|stone" are two
// objects. Both strip to the file "box.3ds", so the second one can copy the meshes of the first
// instead of reading the file.
c_OBJECT* c_MESH_MANAGER::GetObject(const char* szName)
{
    if (!Manager() || !szName)
        return nullptr;
    if (std::strlen(szName) > MAX_OBJECT_NAME) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    // Sprites come before the file test, which would turn them away because they have no file.
    if (c_OBJECT* pSprite = GetSpriteObject(szName))
        return pSprite;
    const std::string strFile = StripTextureExchange(szName);
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, strFile.c_str(), DATA_MODELS, szPath);
    // The file must exist even when the object is already in the list.
    if (!ResourceFileExists(szPath))
        return nullptr;
    c_OBJECT_GEOMETRY* pShareSource = nullptr;
    for (c_OBJECT* pObject : s_pManager->arrObjects) {
        if (ComparePaths(pObject->GetName().c_str(), szName) == 0) {
            pObject->AddRef();
            return pObject;
        }
        // Takes the first entry of the same file that can be shared, but the walk goes on, since
        // an exact name match further down still wins. GetFileName can be null, hence the test
        // before the comparison.
        if (!pShareSource && pObject->GetFileName() && ComparePaths(pObject->GetFileName(), strFile.c_str()) == 0 &&
            pObject->CanShare())
            pShareSource = dynamic_cast<c_OBJECT_GEOMETRY*>(pObject);
    }
    auto* pObject = new c_OBJECT_GEOMETRY(szName, pShareSource);
    s_pManager->arrObjects.push_back(pObject);
    return pObject;
}

c_ANIMATION_TREE* c_MESH_MANAGER::GetAnimation(const char* szName)
{
    if (!Manager() || !szName)
        return nullptr;
    for (c_ANIMATION_TREE* pTree : s_pManager->arrTrees) {
        if (ComparePaths(pTree->GetFileName().c_str(), szName) == 0) {
            pTree->AddRef();
            // Forgets the idle time, so a tree that is dropped again later starts its wait from
            // zero.
            s_pManager->mapTreeIdleFrames.erase(pTree);
            return pTree;
        }
    }
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_MODELS, szPath);
    if (!ResourceFileExists(szPath)) {
        REPORT_ERROR("Cannot open file [%s]", szPath);
        return nullptr;
    }
    auto* pTree = new c_ANIMATION_TREE(szName);
    s_pManager->arrTrees.push_back(pTree);
    pTree->QueueLoad();
    return pTree;
}

c_DLAND_OBJECT* c_MESH_MANAGER::GetDistantObject(const char* szName)
{
    return Manager() && szName ? ShareByName(s_pManager->arrDistantObjects, szName, LoadDistantMesh) : nullptr;
}

c_HORIZON_OBJECT* c_MESH_MANAGER::GetHorizonObject(const char* szName)
{
    return Manager() && szName ? ShareByName(s_pManager->arrHorizonObjects, szName, LoadHorizonMesh) : nullptr;
}

void c_MESH_MANAGER::RemoveDObject(c_DLAND_OBJECT* pObject)
{
    if (Manager())
        RemoveFromList(s_pManager->arrDistantObjects, pObject, DestroyDistantObject);
}

void c_MESH_MANAGER::RemoveHorizonObject(c_HORIZON_OBJECT* pObject)
{
    if (Manager())
        RemoveFromList(s_pManager->arrHorizonObjects, pObject, DestroyHorizonObject);
}

int c_MESH_MANAGER::ReloadAnimations()
{
    if (!Manager())
        return 0;
    // Waits until the worker has run the tasks queued so far. Only trees handed out by
    // GetAnimation are in this list; the private tree inside an object is not reloaded here.
    LoaderThread().Drain();
    int nReloaded = 0;
    for (c_ANIMATION_TREE* pTree : s_pManager->arrTrees)
        nReloaded += pTree->Reload() ? 1 : 0;
    return nReloaded;
}

void c_MESH_MANAGER::ReloadObjects()
{
    if (!Manager())
        return;
    // Nothing drawn from the old objects may stay bound to the device.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface()) {
        pInterface->InvalidateStateCache(1);
        pInterface->SetPixelShader(nullptr);
        pInterface->SetVertexShader(nullptr);
    }
    // The old objects must be gone before the entities ask again: an object still listed under its
    // name would be handed back by GetObject instead of being read from its file.
    UnloadModelEntityObjects();
    ReleaseUnused();
    ReloadAnimations();
    ReloadModelEntityObjects();
    PrintEngineMessage("Objects reloaded.");
    PrintStatistics();
}

int c_MESH_MANAGER::GetAnimationCount()
{
    return s_pManager ? int(s_pManager->arrTrees.size()) : 0;
}

void c_MESH_MANAGER::ReleaseUnused()
{
    if (!Manager())
        return;
    ReleaseShareSources();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface)
        pInterface->Lock();
    auto& arrObjects = s_pManager->arrObjects;
    // The predicate deletes the object in the moment it decides. That works because remove_if asks
    // once per element and then only moves the kept pointers forward; erase cuts off the stale
    // tail.
    arrObjects.erase(std::remove_if(arrObjects.begin(), arrObjects.end(),
                                    [](c_OBJECT* pObject) {
                                        if (!pObject->IsLoaded() || pObject->GetRefCount() >= 1)
                                            return false;
                                        DeleteObject(pObject);
                                        return true;
                                    }),
                     arrObjects.end());
    auto& arrTrees = s_pManager->arrTrees;
    arrTrees.erase(std::remove_if(arrTrees.begin(), arrTrees.end(),
                                  [](c_ANIMATION_TREE* pTree) {
                                      if (!pTree->IsReady() || pTree->GetRefCount() >= 1)
                                          return false;
                                      // The map is keyed by address. A leftover entry would hand
                                      // its idle count to a new tree allocated at the same place.
                                      s_pManager->mapTreeIdleFrames.erase(pTree);
                                      delete pTree;
                                      return true;
                                  }),
                   arrTrees.end());
    if (pInterface) {
        pInterface->Unlock();
        pInterface->ReleaseUnusedTextures(1);
    }
}

void c_MESH_MANAGER::PurgeIdle()
{
    if (!s_pManager)
        return;
    AgeClothNodes();
    ReleaseShareSources();
    // The low 20 bits are dropped, which rounds down to whole MiB. The limit 0x2000000 is exactly
    // 32 MiB, so the rounding does not change the answer: 31.9 MiB is low, 32.5 is not.
    const bool bLowMemory = (s_pfnAvailableMemory() & ~uint64_t(0xFFFFF)) < LOW_MEMORY_BYTES;
    int nRemoved = 0;
    auto& arrObjects = s_pManager->arrObjects;
    for (size_t i = 0; i < arrObjects.size();) {
        c_OBJECT* pObject = arrObjects[i];
        if (pObject->GetRefCount() < 1 && pObject->IsLoaded())
            pObject->AgeOneFrame();
        // Low memory lifts the limit of two removals per frame but not the idle time. At 60 frames
        // a second, 36000 frames are ten minutes.
        if ((bLowMemory || nRemoved < PURGE_PER_FRAME) && pObject->GetRefCount() < 1 && pObject->IsLoaded() &&
            pObject->GetIdleFrames() >= OBJECT_IDLE_FRAMES) {
            DeleteObject(pObject);
            arrObjects.erase(arrObjects.begin() + std::ptrdiff_t(i));
            ++nRemoved;
            // The index stays, because erase has moved the next object into this slot.
            continue;
        }
        ++i;
    }
    // Trees age alike, within the same limit of removals.
    auto& arrTrees = s_pManager->arrTrees;
    for (size_t i = 0; i < arrTrees.size();) {
        c_ANIMATION_TREE* pTree = arrTrees[i];
        if (pTree->GetRefCount() >= 1 || !pTree->IsReady()) {
            ++i;
            continue;
        }
        // A tree seen idle for the first time gets a zero entry from operator[]. Trees come after
        // the objects, so two objects freed above leave none for the trees this frame unless
        // memory is low.
        int& nIdle = s_pManager->mapTreeIdleFrames[pTree];
        ++nIdle;
        if ((bLowMemory || nRemoved < PURGE_PER_FRAME) && nIdle >= OBJECT_IDLE_FRAMES) {
            // nIdle refers into the map and is dead after this erase, so it must not be read
            // below.
            s_pManager->mapTreeIdleFrames.erase(pTree);
            delete pTree;
            arrTrees.erase(arrTrees.begin() + std::ptrdiff_t(i));
            ++nRemoved;
            continue;
        }
        ++i;
    }
}

void c_MESH_MANAGER::PrintStatistics()
{
    if (!Manager())
        return;
    const auto& arrObjects = s_pManager->arrObjects;
    // Dead means unreferenced; entries that are still loading are counted too.
    const int nDead = int(std::count_if(arrObjects.begin(), arrObjects.end(),
                                        [](const c_OBJECT* pObject) { return pObject->GetRefCount() < 1; }));
    const auto& arrTrees = s_pManager->arrTrees;
    const int nDeadTrees = int(std::count_if(arrTrees.begin(), arrTrees.end(),
                                             [](const c_ANIMATION_TREE* pTree) { return pTree->GetRefCount() < 1; }));
    PrintEngineMessage("Meshes %i Dead %i Anims %i Dead %i", int(arrObjects.size()), nDead, int(arrTrees.size()),
                       nDeadTrees);
}

int c_MESH_MANAGER::GetObjectCount()
{
    return s_pManager ? int(s_pManager->arrObjects.size()) : 0;
}

bool c_MESH_MANAGER::QueueTask(const SMeshLoaderTask& task)
{
    // Does not read s_pManager, so other threads can queue without touching main-thread state.
    return LoaderThread().QueueTask(task);
}

int c_MESH_MANAGER::GetPendingTaskCount()
{
    return LoaderThread().GetPendingTaskCount();
}

void c_MESH_MANAGER::WaitForLoaderProgress()
{
    // One step of a polling wait: the caller sleeps a millisecond and then looks at its flag
    // again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void c_MESH_MANAGER::SetAvailableMemoryProbe(AvailableMemoryFn pfnProbe)
{
    // Null puts the system's own reading back.
    s_pfnAvailableMemory = pfnProbe ? pfnProbe : ReadAvailableMemory;
}
