#pragma once
// Background loading of whole files (level files and other large data) on the engine's loader thread,
// so that the main thread finds them in memory when it needs them. Requests, their list and the
// pending limit belong to the main thread; the loader thread touches only an item's bytes and flags.
// Files are delivered as stored: a compressed file comes back compressed, and the caller inflates it.
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/StdLib/StringA.h"

#include <atomic>
#include <cstdint>

// One background load.
class c_FILEASYNCLOADER_ITEM final : public c_ASYNCTASK_ITEM {
public:
    // nSize and bCompressed as the file system reports them when the request is made.
    c_FILEASYNCLOADER_ITEM(const char* szName, int nSize, int bCompressed);
    // Frees bytes that were not handed over.
    ~c_FILEASYNCLOADER_ITEM();
    c_FILEASYNCLOADER_ITEM(const c_FILEASYNCLOADER_ITEM&) = delete;
    c_FILEASYNCLOADER_ITEM& operator=(const c_FILEASYNCLOADER_ITEM&) = delete;

    // Loader thread: reads the file's stored bytes unless cancelled, then marks the item ready. The
    // item must not be touched by the loader after this returns: the main thread may delete it.
    void Run() override;
    const char* GetName() const override { return m_strName.GetText(); }
    // The main thread waits for this item.
    int IsUrgent() const override { return m_nWaited.load(); }
    int GetPriority() const override { return 10; }

    // Main thread: returns once Run has finished; the item is marked waited so the loader takes it
    // before the others.
    void WaitUntilReady();
    bool IsReady() const { return m_nReady.load() != 0; }
    bool IsCancelled() const { return m_nCancel.load() != 0; }
    // Drops the load: a load under way frees its bytes itself.
    void Cancel() { m_nCancel.exchange(1); }

    // Once ready: the bytes (null when the load failed or was cancelled); TakeBuffer hands them over.
    bool HasBuffer() const { return m_pBuffer != nullptr; }
    uint8_t* TakeBuffer();
    int GetLoadedSize() const { return m_nLoadedSize; }
    // Stored size as reported at the request (-1: unknown), counted against the pending limit.
    int GetSize() const { return m_nSize; }
    int IsCompressed() const { return m_bCompressed; }

private:
    // Reads the stored bytes; null on failure (reported).
    uint8_t* Load();
    void MarkReady();

    CSStringA m_strName;
    std::atomic<int> m_nReady{0};
    std::atomic<int> m_nWaited{0};
    std::atomic<int> m_nCancel{0};
    uint8_t* m_pBuffer = nullptr;
    int m_nSize = 0;
    int m_nLoadedSize = 0;
    int m_bCompressed = 0;
};

// Bytes pending collection beyond which requests without wait are refused (10 MB).
constexpr int FILE_ASYNC_LOADER_DEFAULT_LIMIT = 10485760;

// Asks for the file's bytes. Returns 1 when they were handed over (the caller frees them with
// ThreadFree), or, with no ppBuffer, when they are ready; 0 when they are not ready yet, the request
// was refused for now (pending limit), the file does not exist or its load failed. With bWait the
// call queues the load if needed, ignores the limit and returns when the load has finished.
int FileAsyncLoaderQueue(const char* szName, uint8_t** ppBuffer, int* pnSize, int* pbCompressed, int bWait);
// Drops every request of that name; loads under way finish unseen.
void FileAsyncLoaderCancel(const char* szName);
// Drops every request, waiting for loads under way (shutdown).
void FileAsyncLoaderCancelAll();
// Sets the pending limit in bytes (negative counts as 0).
void FileAsyncLoaderSetLimit(int nBytes);
int FileAsyncLoaderGetLimit();
// Requests listed now, finished or not.
int FileAsyncLoaderGetItemCount();
