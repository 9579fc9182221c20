/*
 * Tests the queue that loads files in the background and hands their bytes over on a later query.
 * Requests go through FileAsyncLoaderQueue; a test loader installs a hook that runs the items on a
 * real worker, with a gate that holds them back so that the pending state can be observed. Without
 * the hook, loads run on the calling thread. The fixture mounts an archive with one compressed and
 * one raw entry plus some loose files. The pending limit and the request list are global, so they
 * are reset around each test.
 */
#include "enginecore/ResourceSystem/AsyncFileLoader.h"

#include "VfsTestFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/MemAlloc.h"
#include "platform/thread/WorkerThread.h"
#include "tools/lib/WdArchiveWriter.h"

#include <zlib.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace {

// The i / 211 term keeps the pattern from repeating every 256 bytes, so a block delivered from the
// wrong offset is noticed: with seed 3, byte 0 is 3 but byte 256 is 4. Different seeds give
// different files.
std::string Pattern(int nSize, int nSeed)
{
    std::string strBytes(nSize, 0);
    for (int i = 0; i < nSize; ++i)
        strBytes[i] = char((i * 31 + nSeed + i / 211) & 0xFF);
    return strBytes;
}

// A loader thread for the tests: loads run on a real worker; a held gate keeps them from starting,
// and every finished load is counted so a test can wait for it.
class CTestLoader {
public:
    // The pointer is set and the worker started before the hook is installed, since Queue uses
    // both as soon as an item arrives.
    CTestLoader()
    {
        s_pLoader = this;
        m_worker.Start();
        SetAsyncTaskQueue(&Queue);
    }
    // The gate is opened first, because a load waiting at it would otherwise never return. Then
    // the hook is removed, so that no new items reach a worker that is stopping, and the pointer
    // is cleared last.
    ~CTestLoader()
    {
        Open();
        SetAsyncTaskQueue(nullptr);
        m_worker.Stop();
        s_pLoader = nullptr;
    }

    void Hold() { Set(m_bHeld, true); }
    void Open() { Set(m_bHeld, false); }
    // Returns once nCount loads have finished since the loader was made.
    void WaitFinished(int nCount)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_nFinished >= nCount; });
    }

private:
    // Static because the hook is a plain function pointer without a context argument; the loader
    // is found through s_pLoader instead.
    static bool Queue(c_ASYNCTASK_ITEM* pItem)
    {
        CTestLoader* pLoader = s_pLoader;
        // The gate is checked under the lock, but the lock is released before Run, so the test can
        // use the loader while a load is in progress. The count goes up only after Run has
        // returned.
        return pLoader->m_worker.QueueClosure([pLoader, pItem] {
            {
                std::unique_lock lock(pLoader->m_mutex);
                pLoader->m_changed.wait(lock, [&] { return !pLoader->m_bHeld; });
            }
            pItem->Run();
            // The item may be gone now: only the loader's own state is touched.
            std::lock_guard lock(pLoader->m_mutex);
            ++pLoader->m_nFinished;
            pLoader->m_changed.notify_all();
        });
    }
    // The gate and the finished count share one condition variable, so all waiters are woken and
    // each rechecks its own condition.
    void Set(bool& bFlag, bool bValue)
    {
        std::lock_guard lock(m_mutex);
        bFlag = bValue;
        m_changed.notify_all();
    }

    // Only one loader can exist at a time, since a second one would take over the pointer and the
    // hook.
    static inline CTestLoader* s_pLoader = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    // Counts over the loader's whole life and is not reset, so a later wait has to include the
    // loads before it.
    int m_nFinished = 0;
    CWorkerThread m_worker;
};

// The -1 defaults show when a call wrote no size or flag.
struct SLoaded {
    int nResult = 0;
    std::string strBytes;
    int nSize = -1;
    int bCompressed = -1;
};

SLoaded Query(const char* szName, int bWait)
{
    SLoaded loaded;
    uint8_t* pBuffer = nullptr;
    loaded.nResult = FileAsyncLoaderQueue(szName, &pBuffer, &loaded.nSize, &loaded.bCompressed, bWait);
    // A buffer that was handed over belongs to the caller and is released with ThreadFree. If it
    // is null, nothing was delivered and the size is not used.
    if (pBuffer) {
        loaded.strBytes.assign(reinterpret_cast<const char*>(pBuffer), size_t(loaded.nSize));
        ThreadFree(pBuffer);
    }
    return loaded;
}

}  // namespace

class AsyncFileLoader : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data");
        CWdArchiveWriter writer;
        ASSERT_TRUE(writer.Open(Host("data/Levels.wd").c_str(), false));
        ASSERT_TRUE(writer.AddEntry("Levels\\Packed.lnd", m_strPacked.data(), int(m_strPacked.size())));
        // The compressed size is taken from the writer's own directory, as the loader is expected
        // to report the stored size and not the 300000 bytes of the source.
        m_nPackedStored = writer.GetDirectory().arrRecords[0].nSize;
        SWdEntryOptions raw;
        raw.bCompress = false;
        ASSERT_TRUE(writer.AddEntry("Levels\\Raw.lnd", m_strRaw.data(), int(m_strRaw.size()), raw));
        // The archive is closed before Mount, so that it is complete on disk when it is read.
        ASSERT_TRUE(writer.Close());
        for (int i = 0; i < 4; ++i)
            WriteHostFile("data/Loose" + std::to_string(i) + ".dat", Pattern(600, i));
        Mount(Vfs("data"));
        FileAsyncLoaderSetLimit(FILE_ASYNC_LOADER_DEFAULT_LIMIT);
    }
    // Loaders are locals of the test bodies and are gone by now. Requests left uncollected are
    // dropped before the base fixture takes its files down.
    void TearDown() override
    {
        FileAsyncLoaderCancelAll();
        FileAsyncLoaderSetLimit(FILE_ASYNC_LOADER_DEFAULT_LIMIT);
        CVfsTest::TearDown();
    }

    const std::string m_strPacked = Pattern(300000, 7);
    const std::string m_strRaw = Pattern(5000, 3);
    int m_nPackedStored = 0;
};

// A query without wait does not block on a load under way; once the load is done the same query
// collects the bytes and the request is gone.
TEST_F(AsyncFileLoader, LoadsInTheBackgroundAndHandsOverOnce)
{
    CTestLoader loader;
    // Must come before the first query; otherwise the load might finish before the pending state
    // is checked.
    loader.Hold();
    EXPECT_EQ(Query("Levels\\Raw.lnd", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1);
    EXPECT_EQ(Query("levels\\raw.LND", 0).nResult, 0) << "still loading; the name matches without case";
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1);

    loader.Open();
    loader.WaitFinished(1);
    // With a null buffer pointer the call only asks whether the file is ready; the request stays
    // until a query takes the bytes.
    EXPECT_EQ(FileAsyncLoaderQueue("Levels\\Raw.lnd", nullptr, nullptr, nullptr, 0), 1) << "ready, kept";
    const SLoaded loaded = Query("Levels\\Raw.lnd", 0);
    EXPECT_EQ(loaded.nResult, 1);
    EXPECT_EQ(loaded.strBytes, m_strRaw);
    EXPECT_EQ(loaded.bCompressed, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
}

TEST_F(AsyncFileLoader, CompressedFilesComeBackAsStored)
{
    CTestLoader loader;
    const SLoaded loaded = Query("Levels\\Packed.lnd", 1);
    ASSERT_EQ(loaded.nResult, 1);
    EXPECT_EQ(loaded.bCompressed, 1);
    // The loader does not inflate. The caller gets the stored bytes together with the flag that
    // says so.
    EXPECT_EQ(loaded.nSize, m_nPackedStored);

    std::string strInflated(m_strPacked.size(), 0);
    // For uncompress this is the capacity on the way in and the real length on the way out.
    uLongf nInflated = uLongf(strInflated.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(strInflated.data()), &nInflated,
                         reinterpret_cast<const Bytef*>(loaded.strBytes.data()), uLong(loaded.strBytes.size())),
              Z_OK);
    EXPECT_EQ(strInflated, m_strPacked);
}

TEST_F(AsyncFileLoader, PendingLimitRefusesOnlyRequestsWithoutWait)
{
    CTestLoader loader;
    loader.Hold();
    // The default is 10 * 1024 * 1024 bytes.
    EXPECT_EQ(FileAsyncLoaderGetLimit(), 10485760);
    GetConsole().Execute("AsyncLoaderLimit 1000", false, false);
    ASSERT_EQ(FileAsyncLoaderGetLimit(), 1000);
    // The check looks at what is already pending, not at the new file: 0 and 600 are below 1000,
    // so two requests pass and bring the total to 1200, and the third is refused. A refusal
    // returns 0 just like a load under way, so only the item count tells them apart.
    EXPECT_EQ(Query("Loose0.dat", 0).nResult, 0);
    EXPECT_EQ(Query("Loose1.dat", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 2) << "600 bytes pending were under the limit";
    EXPECT_EQ(Query("Loose2.dat", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 2) << "1200 bytes pending: refused, not queued";

    FileAsyncLoaderSetLimit(100000);
    EXPECT_EQ(Query("Loose2.dat", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 3) << "accepted under the larger limit";

    // A request with wait ignores the limit and returns the bytes in the same call.
    FileAsyncLoaderSetLimit(0);
    loader.Open();
    const SLoaded loaded = Query("Loose3.dat", 1);
    EXPECT_EQ(loaded.nResult, 1);
    EXPECT_EQ(loaded.strBytes, Pattern(600, 3));
    // The three held requests were queued before the limit fell to 0 and can still be collected.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Query(("Loose" + std::to_string(i) + ".dat").c_str(), 1).strBytes, Pattern(600, i));
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
}

TEST_F(AsyncFileLoader, CancelledLoadsAreDroppedAndAskingAgainStartsANewOne)
{
    CTestLoader loader;
    loader.Hold();
    EXPECT_EQ(Query("Levels\\Raw.lnd", 0).nResult, 0);
    // Cancelling matches names without regard to case, as queries do.
    FileAsyncLoaderCancel("LEVELS\\RAW.LND");
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1) << "under way: stays listed until it finishes";
    EXPECT_EQ(Query("Levels\\Raw.lnd", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 2) << "a new load beside the dropped one";

    loader.Open();
    // Two entries now carry this name; the query must wait for the new one and not settle on the
    // dropped one.
    const SLoaded loaded = Query("Levels\\Raw.lnd", 1);
    EXPECT_EQ(loaded.nResult, 1);
    EXPECT_EQ(loaded.strBytes, m_strRaw);
    // Both loads have to be finished before the purge can be checked, the dropped one included.
    loader.WaitFinished(2);
    EXPECT_EQ(Query("Loose0.dat", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1) << "the finished, dropped load was purged";

    // A finished load is dropped at once.
    loader.WaitFinished(3);
    // The third load is finished but was not collected, so cancelling it can free it at once.
    FileAsyncLoaderCancel("Loose0.dat");
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
}

TEST_F(AsyncFileLoader, CancelAllWaitsForLoadsUnderWay)
{
    CTestLoader loader;
    loader.Hold();
    for (const char* szName : {"Levels\\Packed.lnd", "Levels\\Raw.lnd", "Loose0.dat", "Loose1.dat"})
        EXPECT_EQ(Query(szName, 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 4);
    // The gate has to be open before CancelAll, which waits for the loads; with the gate held,
    // neither side could go on.
    loader.Open();
    FileAsyncLoaderCancelAll();
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
    // The list can be empty a moment before the worker has counted its last item, so the count is
    // awaited separately.
    loader.WaitFinished(4);
}

TEST_F(AsyncFileLoader, MissingAndVanishedFilesGiveZero)
{
    {
        // The loader lives only in this block, so its hook is gone before the second half of the
        // test.
        CTestLoader loader;
        EXPECT_EQ(Query("Levels\\Missing.lnd", 1).nResult, 0);
        EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
    }
    // Registered, but gone from the disk by the time it is read: reported, and the request removed.
    // The load runs on this thread here, where the report can be seen.
    std::filesystem::remove(Host("data/Loose2.dat"));
    CErrorCapture errors;
    EXPECT_EQ(Query("Loose2.dat", 0).nResult, 0);
    // The load has already failed inside the first query, yet the request stays listed until the
    // next query collects the failure.
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1);
    const SLoaded loaded = Query("Loose2.dat", 1);
    EXPECT_EQ(loaded.nResult, 0);
    EXPECT_TRUE(loaded.strBytes.empty());
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
    EXPECT_TRUE(errors.Contains("Loose2.dat"));
}

TEST_F(AsyncFileLoader, WithoutALoaderThreadLoadsRunAtOnce)
{
    // The first query returns 0 although the load is finished by the time it returns; the bytes
    // come with the second query.
    EXPECT_EQ(Query("Levels\\Raw.lnd", 0).nResult, 0);
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 1);
    EXPECT_EQ(Query("Levels\\Raw.lnd", 0).strBytes, m_strRaw);
}

// The loader thread looks names up and borrows archive handles while the main thread registers new
// files: every load still delivers its own bytes.
TEST_F(AsyncFileLoader, LoadsRunWhileTheMainThreadRegistersFiles)
{
    CTestLoader loader;
    // Large enough that the limit refuses none of the requests.
    FileAsyncLoaderSetLimit(1 << 30);
    constexpr int LOADS = 40;
    const char* aszNames[] = {"Levels\\Packed.lnd", "Levels\\Raw.lnd"};
    int nQueued = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string strName = "New" + std::to_string(i) + ".dat";
        WriteHostFile("data/" + strName, "x");
        CFileManager::RegisterFile(Vfs("data").c_str(), strName.c_str(), nullptr, false, false);
        // Every fifth of the 200 rounds queues a load, which gives exactly the 40 of LOADS,
        // alternating between the two names.
        if (nQueued < LOADS && i % 5 == 0) {
            // Each name is asked for once at a time; collect the previous request of the name first.
            const char* szName = aszNames[nQueued % 2];
            // The first two requests have no predecessor. From the third on, the request made two
            // steps earlier had the same name and is collected first.
            if (nQueued >= 2) {
                EXPECT_EQ(Query(szName, 1).nResult, 1);
            }
            Query(szName, 0);
            ++nQueued;
        }
    }
    // Collects the last request of each name, which the loop left open.
    const SLoaded packed = Query("Levels\\Packed.lnd", 1);
    EXPECT_EQ(packed.nResult, 1);
    EXPECT_EQ(packed.nSize, m_nPackedStored);
    EXPECT_EQ(Query("Levels\\Raw.lnd", 1).strBytes, m_strRaw);
    // The file registered last must be loadable too. The null buffer leaves this request in the
    // list, and TearDown drops it.
    EXPECT_EQ(FileAsyncLoaderQueue("New199.dat", nullptr, nullptr, nullptr, 1), 1);
}
