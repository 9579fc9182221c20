#include "enginecore/ResourceSystem/AsyncFileLoader.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Array.h"

#include <strings.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace {

// How often a waiting main thread says that it is still waiting.
constexpr auto WAIT_REPORT_INTERVAL = std::chrono::milliseconds(10);

// Ready flags change under this lock, so a waiter cannot miss the change. Both live for the whole
// process: the loader thread signals after it has let go of its item, which may already be deleted.
std::mutex s_readyMutex;
std::condition_variable s_readyChanged;

struct SLoaderState {
    CSArray<c_FILEASYNCLOADER_ITEM*> arrItems;
    int nLimit = FILE_ASYNC_LOADER_DEFAULT_LIMIT;
};

// Never destroyed: requests may still be dropped while other statics go away.
SLoaderState& LoaderState()
{
    static SLoaderState* s_pState = new SLoaderState;
    return *s_pState;
}

void RemoveItem(int nIndex)
{
    SLoaderState& state = LoaderState();
    delete state.arrItems[nIndex];
    state.arrItems.RemoveAt(nIndex);
}

bool RegisterLoaderConsoleCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("AsyncLoaderLimit", FileAsyncLoaderSetLimit, "files the background loader reads at once")
            .IntRange(0, INT_MAX),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bLoaderConsoleCommandsRegistered = RegisterLoaderConsoleCommands();

// Cancelled loads that have finished hold nothing anyone will collect.
void PurgeFinishedCancels()
{
    SLoaderState& state = LoaderState();
    for (int i = state.arrItems.GetSize() - 1; i >= 0; --i) {
        if (state.arrItems[i]->IsCancelled() && state.arrItems[i]->IsReady())
            RemoveItem(i);
    }
}

// The live (not cancelled) request of that name, -1 when none. A cancelled request still loading is
// skipped: asking again starts a new load instead of collecting the dropped one.
int FindLiveItem(const char* szName)
{
    const SLoaderState& state = LoaderState();
    for (int i = 0; i < state.arrItems.GetSize(); ++i) {
        const c_FILEASYNCLOADER_ITEM* pItem = state.arrItems[i];
        if (!pItem->IsCancelled() && strcasecmp(pItem->GetName(), szName) == 0)
            return i;
    }
    return -1;
}

int64_t PendingBytes()
{
    int64_t nSum = 0;
    for (const c_FILEASYNCLOADER_ITEM* pItem : LoaderState().arrItems)
        nSum += pItem->GetSize() > 0 ? pItem->GetSize() : 0;
    return nSum;
}

int Collect(int nIndex, uint8_t** ppBuffer, int* pnSize, int* pbCompressed, int bWait)
{
    c_FILEASYNCLOADER_ITEM* pItem = LoaderState().arrItems[nIndex];
    if (!pItem->IsReady()) {
        if (!bWait)
            return 0;
        pItem->WaitUntilReady();
    }
    if (!pItem->HasBuffer()) {
        RemoveItem(nIndex);
        return 0;
    }
    if (!ppBuffer)
        return 1;
    if (pnSize)
        *pnSize = pItem->GetLoadedSize();
    if (pbCompressed)
        *pbCompressed = pItem->IsCompressed();
    *ppBuffer = pItem->TakeBuffer();
    RemoveItem(nIndex);
    return 1;
}

// Stored size and compressed flag of the file; size -1 when the file system cannot tell (before it
// is mounted the size is taken when the file is read).
void GetStoredInfo(const char* szName, int& nSize, int& bCompressed)
{
    bool bPacked = false;
    int nUnpacked = -1;
    nSize = -1;
    bCompressed = 0;
    if (CFileManager::GetFileInfo(szName, bPacked, nSize, nUnpacked))
        bCompressed = bPacked ? 1 : 0;
}

}  // namespace

// ---- c_FILEASYNCLOADER_ITEM ----

c_FILEASYNCLOADER_ITEM::c_FILEASYNCLOADER_ITEM(const char* szName, int nSize, int bCompressed)
    : m_strName(szName), m_nSize(nSize), m_bCompressed(bCompressed)
{
}

c_FILEASYNCLOADER_ITEM::~c_FILEASYNCLOADER_ITEM()
{
    if (m_pBuffer)
        ThreadFree(m_pBuffer);
}

void c_FILEASYNCLOADER_ITEM::Run()
{
    if (!IsCancelled()) {
        uint8_t* pBuffer = Load();
        if (pBuffer && IsCancelled()) {
            ThreadFree(pBuffer);
            pBuffer = nullptr;
        }
        m_pBuffer = pBuffer;
    }
    MarkReady();
}

// Raw mode: a compressed file is delivered as stored, and the caller inflates it.
uint8_t* c_FILEASYNCLOADER_ITEM::Load()
{
    CSWDFile file(GetName(), STREAM_READ | STREAM_RAW);
    if (!file.IsOk()) {
        REPORT_ERROR("Cannot open \"%s\" for loading in the background", GetName());
        return nullptr;
    }
    // The stored bytes present now bound what is read, whatever was registered.
    const int nAvailable = file.GetLength();
    const int nWanted = m_nSize >= 0 ? m_nSize : nAvailable;
    if (nWanted < 0 || (nAvailable >= 0 && nWanted > nAvailable)) {
        REPORT_ERROR("\"%s\" holds %i bytes, %i expected", GetName(), nAvailable, nWanted);
        return nullptr;
    }
    uint8_t* pBuffer = static_cast<uint8_t*>(MEM_ALLOC(nWanted > 0 ? nWanted : 1));
    if (!pBuffer)
        return nullptr;
    const int nRead = file.Read(pBuffer, nWanted);
    if (nRead != nWanted) {
        REPORT_ERROR("Short read of \"%s\": %i of %i bytes", GetName(), nRead, nWanted);
        ThreadFree(pBuffer);
        return nullptr;
    }
    // The main thread reads it once the item is ready.
    m_nLoadedSize = nWanted;
    return pBuffer;
}

void c_FILEASYNCLOADER_ITEM::MarkReady()
{
    {
        std::lock_guard lock(s_readyMutex);
        m_nReady.exchange(1);
    }
    s_readyChanged.notify_all();
}

void c_FILEASYNCLOADER_ITEM::WaitUntilReady()
{
    if (IsReady())
        return;
    m_nWaited.exchange(1);
    for (;;) {
        {
            std::unique_lock lock(s_readyMutex);
            s_readyChanged.wait_for(lock, WAIT_REPORT_INTERVAL, [this] { return IsReady(); });
        }
        if (const EngineMessageFn pfnPrint = GetEngineMessagePrinter())
            pfnPrint("THWaited til ready [%s]", GetName());
        if (IsReady())
            return;
    }
}

uint8_t* c_FILEASYNCLOADER_ITEM::TakeBuffer()
{
    uint8_t* pBuffer = m_pBuffer;
    m_pBuffer = nullptr;
    return pBuffer;
}

// ---- the loader's requests ----

int FileAsyncLoaderQueue(const char* szName, uint8_t** ppBuffer, int* pnSize, int* pbCompressed, int bWait)
{
    if (!szName || !*szName)
        return 0;
    PurgeFinishedCancels();
    const int nFound = FindLiveItem(szName);
    if (nFound >= 0)
        return Collect(nFound, ppBuffer, pnSize, pbCompressed, bWait);

    if (CFileManager::GetFileTime(szName) == 0)
        return 0;
    // Over the limit the request is refused for now; the caller asks again later.
    if (!bWait && PendingBytes() >= LoaderState().nLimit)
        return 0;

    int nSize = -1;
    int bCompressed = 0;
    GetStoredInfo(szName, nSize, bCompressed);
    c_FILEASYNCLOADER_ITEM* pItem = new c_FILEASYNCLOADER_ITEM(szName, nSize, bCompressed);
    LoaderState().arrItems.Add(pItem);
    // Without a loader thread the load runs here and now.
    if (!QueueAsyncTask(pItem))
        pItem->Run();
    return bWait ? Collect(LoaderState().arrItems.GetUpperBound(), ppBuffer, pnSize, pbCompressed, bWait) : 0;
}

void FileAsyncLoaderCancel(const char* szName)
{
    if (!szName)
        return;
    SLoaderState& state = LoaderState();
    for (int i = state.arrItems.GetSize() - 1; i >= 0; --i) {
        c_FILEASYNCLOADER_ITEM* pItem = state.arrItems[i];
        if (strcasecmp(pItem->GetName(), szName) != 0)
            continue;
        if (pItem->IsReady())
            RemoveItem(i);
        else
            pItem->Cancel();
    }
}

void FileAsyncLoaderCancelAll()
{
    SLoaderState& state = LoaderState();
    for (int i = state.arrItems.GetSize() - 1; i >= 0; --i) {
        c_FILEASYNCLOADER_ITEM* pItem = state.arrItems[i];
        if (!pItem->IsReady()) {
            pItem->Cancel();
            pItem->WaitUntilReady();
        }
        RemoveItem(i);
    }
}

void FileAsyncLoaderSetLimit(int nBytes)
{
    LoaderState().nLimit = nBytes > 0 ? nBytes : 0;
}

int FileAsyncLoaderGetLimit()
{
    return LoaderState().nLimit;
}

int FileAsyncLoaderGetItemCount()
{
    return LoaderState().arrItems.GetSize();
}
