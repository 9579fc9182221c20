#pragma once
// The mesh manager: the single owner of every loaded object, and the owner of the mesh loader thread, on
// which objects and the engine's other background tasks (terrain, particle meshes, whole-file loads)
// run. Callers ask for an object by file name and get a shared, reference-counted instance; objects of
// one file with other texture exchanges copy the meshes of a loaded one. Nothing is freed by its last
// user: unreferenced objects are freed by ReleaseUnused, or by PurgeIdle once they have been idle for
// OBJECT_IDLE_FRAMES frames.
//
// Threads: Init, Destroy, GetObject, every Release, ReleaseUnused and PurgeIdle run on the main thread;
// QueueTask on any thread. The object list has no lock: it belongs to the main thread.
#include "3dengineex/MeshManager/MeshLoaderThread.h"

#include <cstdint>

class c_ANIMATION_TREE;
class c_DLAND_OBJECT;
class c_HORIZON_OBJECT;
class c_OBJECT;

// Frames an unreferenced object waits before PurgeIdle frees it, and the most it frees per frame unless
// memory is low (below LOW_MEMORY_BYTES available).
constexpr int OBJECT_IDLE_FRAMES = 36000;
constexpr int PURGE_PER_FRAME = 2;
constexpr uint64_t LOW_MEMORY_BYTES = 0x2000000;

// Available physical memory in bytes (tests install their own).
using AvailableMemoryFn = uint64_t (*)();

class c_MESH_MANAGER {
public:
    // Makes the manager record, starts the loader thread and hands it the engine core's background work.
    // False when the manager already runs.
    static bool Init();
    // Takes the loader thread away from the engine core, lets it finish what is queued, stops it and
    // frees every object.
    static void Destroy();
    static bool IsRunning();

    // The object of a name (with its exchange part), shared and counted; null for a missing file, a name
    // longer than 510 characters, or without a manager (reported).
    static c_OBJECT* GetObject(const char* szName);
    // The animation tree of a file (under the models folder), shared and counted, read on the loader
    // thread; null for a missing file or without a manager.
    static c_ANIMATION_TREE* GetAnimation(const char* szName);
    // The distant-land and horizon objects of a name (DistantObjectMeshes.h), shared and counted; null
    // without a manager. A distant object reads its meshes on the loader thread.
    static c_DLAND_OBJECT* GetDistantObject(const char* szName);
    static c_HORIZON_OBJECT* GetHorizonObject(const char* szName);
    // Forget and free an object whose last reference was dropped.
    static void RemoveDObject(c_DLAND_OBJECT* pObject);
    static void RemoveHorizonObject(c_HORIZON_OBJECT* pObject);
    // Reads every tree again: the loader is drained first, so nothing it still reads binds to nodes
    // that go away; each tree swaps in its new nodes and rebinds its locators. Trees whose file is now
    // refused keep their old nodes. Returns the trees reloaded.
    static int ReloadAnimations();
    static int GetAnimationCount();
    // Frees every loaded object and tree without references.
    static void ReleaseUnused();
    // Reads every object of the model entities and every tree again from its file (the developer's
    // reload after editing models), then prints "Objects reloaded." and the statistics.
    static void ReloadObjects();
    // Once per frame: ages unreferenced loaded objects and animation trees and frees those idle too long.
    static void PurgeIdle();
    // "Meshes %i Dead %i Anims %i Dead %i" to the engine message list.
    static void PrintStatistics();
    static int GetObjectCount();

    // Appends a task to the loader queue (waking the thread when the queue was empty); false when it
    // was not queued (unknown type, or no loader thread).
    static bool QueueTask(const SMeshLoaderTask& task);
    // Tasks still queued for the loader thread.
    static int GetPendingTaskCount();
    // Lets a thread that waits for a loader result give the loader time.
    static void WaitForLoaderProgress();
    static void SetAvailableMemoryProbe(AvailableMemoryFn pfnProbe);
};
