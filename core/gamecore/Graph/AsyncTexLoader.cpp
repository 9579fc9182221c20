/*
 * Loads textures by name in batches, on the loader thread where there is one. An item whose
 * texture the interface does not already have joins a pending list, FlushAsyncTextureRequests
 * splits that list into batches, and CollectLoadedTextures later moves the results into the items.
 * Both lists sit in one static state without a lock; Run touches neither of them, and tells the
 * collecting side through its done flag that its batch is finished.
 */
#include "gamecore/Graph/AsyncTexLoader.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineMessages.h"
#include "enginecore/Misc/ErrorReport.h"

#include <chrono>
#include <thread>

namespace {

constexpr int HIGH_PRIORITY_PASS = 0;
constexpr int LOW_PRIORITY_PASS = 1;
// Stop polls a batch every 10 ms; a loader stuck for 30 s is reported instead of hanging shutdown.
constexpr int STOP_POLL_MS = 10;
constexpr int STOP_POLL_LIMIT = 3000;

// arrBatches owns its raw pointers from StartBatch until a batch is collected or loading is
// stopped.
struct SAsyncTexLoaderState {
    CSArray<CRef<CAsyncTextureItem>> arrPending;
    CSArray<CAsyncTexLoadItem*> arrBatches;
    int nMaxTexInLoadItem = 0; // the console entry sets its default
};

SAsyncTexLoaderState& AsyncTexLoaderState()
{
    static SAsyncTexLoaderState s_state;
    return s_state;
}

void ReleaseTexture(c_D3DTEXTURE* pTexture)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pTexture && pInterface)
        pInterface->ReleaseTexture(pTexture, 1);
}

bool BelongsToPass(const CAsyncTextureItem& request, int nPass)
{
    return (request.m_bHighPriority != 0) == (nPass == HIGH_PRIORITY_PASS);
}

// Queues the batch on the loader thread, or runs it here when there is none.
void StartBatch(CAsyncTexLoadItem* pBatch)
{
    // Listed before it runs, so a batch run right here is also collected in the usual way, already
    // done.
    AsyncTexLoaderState().arrBatches.Add(pBatch);
    if (!QueueAsyncTask(pBatch))
        pBatch->Run();
}

// Makes the batches of one pass: requests keep their creation order, a batch holds at most nLimit.
void FlushPass(int nPass, int nRemaining, int nLimit)
{
    // nRemaining must be the exact number of pending requests of this pass, since it alone ends
    // the outer loop. The index j carries on from batch to batch: five requests with a limit of 2
    // give batches of 2, 2 and 1.
    const CSArray<CRef<CAsyncTextureItem>>& arrPending = AsyncTexLoaderState().arrPending;
    int j = 0;
    while (nRemaining > 0) {
        CAsyncTexLoadItem* pBatch = new CAsyncTexLoadItem(nPass == HIGH_PRIORITY_PASS);
        for (; j < arrPending.GetSize() && pBatch->m_arrRequests.GetSize() < nLimit; ++j) {
            if (BelongsToPass(*arrPending[j], nPass)) {
                pBatch->m_arrRequests.Add(arrPending[j]);
                --nRemaining;
            }
        }
        StartBatch(pBatch);
    }
}

// Waits for a cancelled batch to end; false when it did not within the limit.
bool WaitForBatch(const CAsyncTexLoadItem& batch)
{
    for (int nPolls = 0; !batch.IsDone(); ++nPolls) {
        if (nPolls == STOP_POLL_LIMIT)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(STOP_POLL_MS));
        PrintEngineMessage("THWaited til ready [%s]", batch.GetName());
    }
    return true;
}

} // namespace

CAsyncTextureItem::CAsyncTextureItem(const char* szName, int bHighPriority)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    m_strName = szName ? szName : "";
    m_pTexture = pInterface && szName ? pInterface->GetTexture(szName) : nullptr;
    if (m_pTexture)
        return;
    m_bHighPriority = bHighPriority;
    CRef<CAsyncTextureItem> pending;
    pending.Share(this);
    AsyncTexLoaderState().arrPending.Add(pending);
}

CAsyncTextureItem::~CAsyncTextureItem()
{
    ReleaseTexture(m_pTexture);
}

CAsyncTexLoadItem::~CAsyncTexLoadItem()
{
    // Holds only what was not handed over: CollectLoadedTextures nulls each entry it moves to an
    // item.
    for (c_D3DTEXTURE* pTexture : m_arrTextures)
        ReleaseTexture(pTexture);
}

void CAsyncTexLoadItem::Run()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (const CRef<CAsyncTextureItem>& request : m_arrRequests) {
        // Swapping 1 for 1 is an atomic read of the flag. A failed exchange overwrites nExpected,
        // so it is set afresh for each request. The flag is looked at between textures, so a load
        // under way is finished first.
        int nExpected = 1;
        if (m_nCancel.compare_exchange_strong(nExpected, 1))
            break;
        // A failed load still adds its null, which keeps textures and requests matched by index.
        m_arrTextures.Add(pInterface ? pInterface->LoadTexture(request->m_strName.GetText(), 0, 1, 0, 1, 0, 0)
                                     : nullptr);
    }
    // Must come last, after a cancel too: once the batch reads as done, the other side may delete
    // it.
    m_nDone.exchange(1);
}

const char* CAsyncTexLoadItem::GetName() const
{
    return m_arrRequests.IsEmpty() ? "" : m_arrRequests[0]->m_strName.GetText();
}

void FlushAsyncTextureRequests()
{
    SAsyncTexLoaderState& state = AsyncTexLoaderState();
    int nHigh = 0;
    for (const CRef<CAsyncTextureItem>& request : state.arrPending)
        nHigh += request->m_bHighPriority ? 1 : 0;
    // A batch that takes no request would never end the pass.
    const int nLimit = state.nMaxTexInLoadItem < 1 ? 1 : state.nMaxTexInLoadItem;
    FlushPass(HIGH_PRIORITY_PASS, nHigh, nLimit);
    // The low count is what the high count leaves: 7 pending with 3 high makes 4 low.
    FlushPass(LOW_PRIORITY_PASS, state.arrPending.GetSize() - nHigh, nLimit);
    // The batches hold their own references to the requests by now.
    state.arrPending.RemoveAll();
}

void CollectLoadedTextures()
{
    CSArray<CAsyncTexLoadItem*>& arrBatches = AsyncTexLoaderState().arrBatches;
    for (int i = 0; i < arrBatches.GetSize();) {
        CAsyncTexLoadItem* pBatch = arrBatches[i];
        if (!pBatch->IsDone()) {
            ++i;
            continue;
        }
        // A cancelled batch can have fewer textures than requests, so both sizes bound the loop.
        for (int k = 0; k < pBatch->m_arrRequests.GetSize() && k < pBatch->m_arrTextures.GetSize(); ++k) {
            if (pBatch->m_arrTextures[k]) {
                CAsyncTextureItem* pRequest = pBatch->m_arrRequests[k].Get();
                ReleaseTexture(pRequest->m_pTexture);
                pRequest->m_pTexture = pBatch->m_arrTextures[k];
                // Ownership has passed to the item; without the null, the batch's destructor would
                // release the texture as well.
                pBatch->m_arrTextures[k] = nullptr;
            }
        }
        delete pBatch;
        // The next batch slides into slot i, so i stays put here.
        arrBatches.RemoveAt(i);
    }
}

void StopAsyncTextureLoading()
{
    SAsyncTexLoaderState& state = AsyncTexLoaderState();
    state.arrPending.RemoveAll();
    // All are cancelled before the first wait, so they wind down together instead of one after
    // another.
    for (CAsyncTexLoadItem* pBatch : state.arrBatches)
        pBatch->Cancel();
    while (!state.arrBatches.IsEmpty()) {
        CAsyncTexLoadItem* pBatch = state.arrBatches[0];
        // A batch that has not ended may still be in use by Run, so it is dropped from the list
        // but not deleted.
        if (WaitForBatch(*pBatch))
            delete pBatch;
        else
            REPORT_ERROR("Texture batch [%s] did not end; left to the loader thread", pBatch->GetName());
        state.arrBatches.RemoveAt(0);
    }
}

int& MaxTexInLoadItem()
{
    // Returned by reference so the limit can be set from outside; a value below 1 counts as 1 when
    // requests are flushed.
    return AsyncTexLoaderState().nMaxTexInLoadItem;
}

int GetPendingTextureRequestCount()
{
    return AsyncTexLoaderState().arrPending.GetSize();
}

const CSArray<CAsyncTexLoadItem*>& GetTextureBatchesInFlight()
{
    // Includes batches that are done but not yet collected; the pointers hold until the next
    // collect or stop.
    return AsyncTexLoaderState().arrBatches;
}
