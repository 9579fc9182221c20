#pragma once
// The mesh manager: the engine's cache of loaded meshes and the owner of the mesh loader thread, on
// which background tasks run (among them the whole-file loads of the engine core). Process-wide state
// behind static methods; Init and Destroy run on the main thread at engine start and shutdown.
#include "3dengineex/MeshManager/MeshLoaderThread.h"

class c_MESH_MANAGER {
public:
    // Starts the loader thread and hands it the engine core's background work. False when the
    // manager already runs.
    static bool Init();
    // Takes the loader thread away from the engine core, lets it finish what is queued and stops it.
    static void Destroy();

    // Appends a task to the loader queue (waking the thread when the queue was empty); false when it
    // was not queued (unknown type, or no loader thread).
    static bool QueueTask(const SMeshLoaderTask& task);
    // Tasks still queued for the loader thread.
    static int GetPendingTaskCount();
};
