// The render worker: a thread that runs the terrain's per-frame node and water update while the main
// thread updates the entities. Its step touches memory only (terrain lists), never the device, so it
// needs no GL context; every draw and every texture made stays on the main thread (the deferred
// material textures load in the commit, FrameCommit.cpp).
//
// Waking: the commit raises the request word and signals the worker, which otherwise sleeps the idle
// time. When the worker is switched off or could not start, the commit runs the step inline instead,
// and WaitForWorker returns at once: nothing ever waits for a thread that is not there.
#include "3dengineex/Renderer/Renderer.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Renderer/FramePasses.h"
#include "enginecore/Misc/ErrorReport.h"

#include <chrono>

void c_RENDERER::RunWorkerStep()
{
    IFramePasses& passes = GetFramePasses();
    const bool bOutdoor = !m_bInterior || m_bInteriorTerrain;
    if (bOutdoor) {
        for (c_LEVEL_TERRAIN* pTerrain : m_arrTerrains) {
            passes.TerrainUpdateNodes(pTerrain);
            passes.TerrainWorkerUpdate(pTerrain, m_bInterior ? 0 : 1);
        }
    }
}

void c_RENDERER::WorkerThread()
{
    std::unique_lock<std::mutex> lock(m_workerLock);
    while (!m_nStop.load()) {
        if (m_nRequest.load() == 1) {
            lock.unlock();
            RunWorkerStep();
            lock.lock();
            m_nRequest.store(0);
            m_workerDone.notify_all();
        }
        const int nSleepMs = EngineVars().RenderWorkerEnabled ? ReadWorkerIdleSleep() : 500;
        m_workerWake.wait_for(lock, std::chrono::milliseconds(nSleepMs),
                              [this] { return m_nStop.load() || m_nRequest.load() == 1; });
    }
}

void c_RENDERER::WakeWorker()
{
    std::lock_guard<std::mutex> lock(m_workerLock);
    m_workerWake.notify_all();
}

void c_RENDERER::StartWorker()
{
    m_nStop.store(0);
    m_nRequest.store(0);
    m_worker = std::thread([this] { WorkerThread(); });
    m_bWorkerRunning = m_worker.joinable();
    if (!m_bWorkerRunning)
        REPORT_ERROR(nullptr);
}

void c_RENDERER::StopWorker()
{
    if (!m_bWorkerRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(m_workerLock);
        m_nStop.store(1);
        m_workerWake.notify_all();
    }
    m_worker.join();
    m_bWorkerRunning = false;
    m_nStop.store(0);
    m_nRequest.store(0);
    m_workerDone.notify_all();
}

void c_RENDERER::WaitForWorker()
{
    if (!m_bWorkerRunning)
        return;
    std::unique_lock<std::mutex> lock(m_workerLock);
    m_workerDone.wait(lock, [this] { return m_nRequest.load() != 1 || m_nStop.load(); });
}
