#pragma once
// Background loading of interface pictures. A screen that shows many item pictures makes one request per
// picture; a picture already in memory is served at once, the others wait in a pending list until the
// frame's flush packs them into small batches for the mesh loader thread (pictures in view first). Once a
// batch reports done, the frame's collect hands its textures to the requests.
//
// Threads: only CAsyncTexLoadItem::Run runs on the loader thread; everything else is main-thread work.
// The two meet only in a batch: the loader reads the request names and fills the textures list, and the
// main thread reads that list after it has seen the done word, writing nothing but the cancel word while
// the batch is in flight. Request reference counts are changed on the main thread only.
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

#include <atomic>

class c_D3DTEXTURE;

// One picture request, shared by the control that shows it and the batch that loads it.
class CAsyncTextureItem final : public CSRefBase {
public:
    // Takes an already loaded texture of that name at once; otherwise queues itself as pending (the list
    // holds one more reference). The caller owns the creation reference.
    CAsyncTextureItem(const char* szName, int bHighPriority);
    CAsyncTextureItem(const CAsyncTextureItem&) = delete;
    CAsyncTextureItem& operator=(const CAsyncTextureItem&) = delete;

    // The loaded texture, or null while the request waits (or its file could not be read).
    c_D3DTEXTURE* m_pTexture = nullptr;
    // The picture's name, whether it was at hand or waits.
    CSStringA m_strName;
    int m_bHighPriority = 0;

protected:
    // Releases the texture held.
    ~CAsyncTextureItem() override;
};

// One batch of requests, run as a task of the mesh loader thread.
class CAsyncTexLoadItem final : public c_ASYNCTASK_ITEM {
public:
    explicit CAsyncTexLoadItem(int bHighPriority) : m_bHighPriority(bHighPriority) {}
    // Releases the textures not handed over, then the requests.
    ~CAsyncTexLoadItem();
    CAsyncTexLoadItem(const CAsyncTexLoadItem&) = delete;
    CAsyncTexLoadItem& operator=(const CAsyncTexLoadItem&) = delete;

    // Loads the requests in order until cancelled, then sets the done word (loader thread).
    void Run() override;
    // The first request's name; empty for an empty batch.
    const char* GetName() const override;
    int IsUrgent() const override { return 0; }
    // 20 for a batch of pictures in view, 5 otherwise.
    int GetPriority() const override { return m_bHighPriority ? 20 : 5; }

    bool IsDone() const { return m_nDone.load() != 0; }
    void Cancel() { m_nCancel.exchange(1); }
    bool IsCancelled() const { return m_nCancel.load() != 0; }

    CSArray<CRef<CAsyncTextureItem>> m_arrRequests;
    int m_bHighPriority = 0;
    // Index for index with the requests; the loader appends, the main thread reads after done.
    CSArray<c_D3DTEXTURE*> m_arrTextures;

private:
    std::atomic<int> m_nDone{0};
    std::atomic<int> m_nCancel{0};
};

// Packs the pending requests into batches (first-pass batches before the others, each at most
// "CAsyncTexLoader.MaxTexInLoadItem" requests, a setting below 1 taken as 1) and queues them. Without a
// loader thread a batch runs here. Once per frame, and after a screen made a grid of pictures.
void FlushAsyncTextureRequests();
// Hands finished batches' textures to their requests and deletes those batches. Once per frame.
void CollectLoadedTextures();
// Drops the pending requests, cancels every batch in flight and waits for each (bounded: a batch that does
// not end is reported and left to the loader, never freed under it). Shutdown and video mode changes.
void StopAsyncTextureLoading();

// The console's batch size ("CAsyncTexLoader.MaxTexInLoadItem", 5 at start).
int& MaxTexInLoadItem();
// Requests waiting for a flush, and the batches in flight in queue order (tests and traces).
int GetPendingTextureRequestCount();
const CSArray<CAsyncTexLoadItem*>& GetTextureBatchesInFlight();
