/*
 * Follows texture requests from creation through batching and loading to the hand-over, with the
 * loader thread replaced by a list. A request waits as pending until a flush groups the waiting
 * ones into batches and queues them. A batch loads its pictures when it is run, and a later
 * collect gives the textures to the requests. The tests run batches by hand between these steps,
 * so they can look at each state in turn. A stop cancels what is in flight and waits for it, so a
 * second thread must run the unfinished batches meanwhile.
 */
#include "gamecore/Graph/AsyncTexLoader.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "core/3dengineex/D3DInterface/TextureFixture.h"

#include <string>
#include <thread>
#include <vector>

namespace {

// The loader thread's queue, held back so that each test decides when a batch runs.
std::vector<c_ASYNCTASK_ITEM*> s_arrQueued;

// Stands in for the real queue: it answers that the item was accepted but runs nothing. Batch
// casts these items to CAsyncTexLoadItem without a check, so nothing else may be queued here.
bool Queue(c_ASYNCTASK_ITEM* pItem)
{
    s_arrQueued.push_back(pItem);
    return true;
}

class CAsyncTexLoaderTest : public CTextureFolderTest {
protected:
    void SetUp() override
    {
        CTextureFolderTest::SetUp();
        s_arrQueued.clear();
        SetAsyncTaskQueue(&Queue);
        // The limit is a shared setting reached by reference; tests overwrite it, so the old value
        // is kept for TearDown.
        m_nOldLimit = MaxTexInLoadItem();
        for (int i = 0; i < 12; ++i)
            Write("pic" + std::to_string(i) + ".dds", MakeDds(4, 0xFF000000u + uint32_t(i)));
    }
    void TearDown() override
    {
        // What a test left in flight ends on a loader of its own while the stop waits.
        std::vector<CAsyncTexLoadItem*> arrLeft;
        // The list is copied before the stop begins, since stopping empties the batches in flight.
        // Finished batches are left out so that none runs twice.
        for (CAsyncTexLoadItem* pBatch : GetTextureBatchesInFlight())
            if (!pBatch->IsDone())
                arrLeft.push_back(pBatch);
        std::thread loader([arrLeft] {
            for (CAsyncTexLoadItem* pBatch : arrLeft)
                pBatch->Run();
        });
        // The stop waits for the unfinished batches, so the loader thread must already be running.
        // It is joined only afterwards.
        StopAsyncTextureLoading();
        loader.join();
        for (CAsyncTextureItem* pRequest : m_arrRequests)
            pRequest->Release();
        MaxTexInLoadItem() = m_nOldLimit;
        SetAsyncTaskQueue(nullptr);
        CTextureFolderTest::TearDown();
    }
    // The test keeps one reference to each request until TearDown. A test that releases a request
    // itself must also take it out of m_arrRequests, or it would be released twice.
    CAsyncTextureItem* Request(int i, int bHigh)
    {
        m_arrRequests.push_back(new CAsyncTextureItem(("pic" + std::to_string(i) + ".dds").c_str(), bHigh));
        return m_arrRequests.back();
    }
    static CAsyncTexLoadItem& Batch(int i) { return *static_cast<CAsyncTexLoadItem*>(s_arrQueued[size_t(i)]); }

    std::vector<CAsyncTextureItem*> m_arrRequests;
    int m_nOldLimit = 5;
};

TEST_F(CAsyncTexLoaderTest, TextureInMemoryIsServedAtOnceWithoutRequest)
{
    c_D3DTEXTURE* pLoaded = Load("pic3.dds");
    CAsyncTextureItem* pRequest = Request(3, 1);

    EXPECT_EQ(pRequest->m_pTexture, pLoaded);
    // One reference is from Load and one is the request's; releasing the request brings the count
    // back to 1.
    EXPECT_EQ(pLoaded->m_nRefCount, 2);
    EXPECT_EQ(GetPendingTextureRequestCount(), 0);
    pRequest->Release();
    m_arrRequests.clear();
    EXPECT_EQ(pLoaded->m_nRefCount, 1);
    m_pInterface->ReleaseTexture(pLoaded, 1);
}

TEST_F(CAsyncTexLoaderTest, FlushBatchesPicturesInViewFirstInRequestOrder)
{
    const int arrHigh[12] = {0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i)
        Request(i, arrHigh[i]);
    ASSERT_EQ(GetPendingTextureRequestCount(), 12);

    FlushAsyncTextureRequests();

    struct SExpected {
        int nPriority;
        std::vector<int> arrPictures;
    };
    // Pictures 2, 5 and 9 are in view and form one batch of priority 20, which is not filled up
    // with others although it has room. The remaining nine split at the limit of five into 5 and
    // 4, still in request order.
    const SExpected arrExpected[] = {{20, {2, 5, 9}}, {5, {0, 1, 3, 4, 6}}, {5, {7, 8, 10, 11}}};
    ASSERT_EQ(s_arrQueued.size(), std::size(arrExpected));
    EXPECT_EQ(GetPendingTextureRequestCount(), 0);
    for (size_t b = 0; b < std::size(arrExpected); ++b) {
        CAsyncTexLoadItem& batch = Batch(int(b));
        EXPECT_EQ(batch.GetPriority(), arrExpected[b].nPriority);
        EXPECT_EQ(batch.IsUrgent(), 0);
        ASSERT_EQ(batch.m_arrRequests.GetSize(), int(arrExpected[b].arrPictures.size()));
        for (int k = 0; k < batch.m_arrRequests.GetSize(); ++k)
            EXPECT_EQ(batch.m_arrRequests[k].Get(), m_arrRequests[size_t(arrExpected[b].arrPictures[size_t(k)])]);
    }
    // A batch goes by the name of its first picture.
    EXPECT_STREQ(Batch(0).GetName(), "pic2.dds");
}

TEST_F(CAsyncTexLoaderTest, BatchSizeBelowOneTakesOnePictureABatch)
{
    for (const int nLimit : {0, -3}) {
        MaxTexInLoadItem() = nLimit;
        Request(0, 0);
        Request(1, 0);
        FlushAsyncTextureRequests();
    }
    // Two rounds of two requests give four batches. Each flush empties the pending list, so the
    // second round does not take up the first one's pictures again.
    ASSERT_EQ(s_arrQueued.size(), 4u);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(Batch(b).m_arrRequests.GetSize(), 1);
}

TEST_F(CAsyncTexLoaderTest, CollectHandsOverFinishedBatchesOnly)
{
    // Six requests at two a batch give the pictures {0, 1}, {2, 3} and {4, 5}. Running the last
    // two batches therefore serves requests 2 to 5 and leaves 0 and 1 without a texture.
    MaxTexInLoadItem() = 2;
    for (int i = 0; i < 6; ++i)
        Request(i, 0);
    FlushAsyncTextureRequests();
    ASSERT_EQ(s_arrQueued.size(), 3u);

    // Only the second and third batches have run; the first stays in flight.
    Batch(1).Run();
    Batch(2).Run();
    CollectLoadedTextures();

    ASSERT_EQ(GetTextureBatchesInFlight().GetSize(), 1);
    EXPECT_EQ(GetTextureBatchesInFlight()[0], &Batch(0));
    EXPECT_EQ(m_arrRequests[0]->m_pTexture, nullptr);
    EXPECT_EQ(m_arrRequests[1]->m_pTexture, nullptr);
    ASSERT_NE(m_arrRequests[2]->m_pTexture, nullptr);
    // The batch's reference has passed to the request, so the count is 1 and not 2.
    EXPECT_EQ(m_arrRequests[2]->m_pTexture->m_nRefCount, 1);
    ASSERT_NE(m_arrRequests[5]->m_pTexture, nullptr);
    EXPECT_EQ(GetPendingTextureRequestCount(), 0);
}

TEST_F(CAsyncTexLoaderTest, ReleasedRequestLetsItsTextureGoAtCollect)
{
    CAsyncTextureItem* pRequest = Request(7, 1);
    m_arrRequests.clear();
    FlushAsyncTextureRequests();
    pRequest->Release();  // the control is gone; the batch keeps the request alive

    Batch(0).Run();
    // Taken from the batch before the collect, which is the last point where the test can rely on
    // the batch.
    c_D3DTEXTURE* pTexture = Batch(0).m_arrTextures[0];
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->m_nRefCount, 1);
    CollectLoadedTextures();
    // Nobody but the batch held the request any more, so the texture's only reference goes with
    // it.
    EXPECT_EQ(pTexture->m_nRefCount, 0);
}

TEST_F(CAsyncTexLoaderTest, StopCancelsBatchesAndReleasesWhatTheyLoaded)
{
    // Batch 0 takes pictures 0 to 2 and batch 1 takes 3 to 5. Together with the request below, the
    // stop meets all three states: loaded but not collected, queued but not run, and not yet
    // flushed.
    MaxTexInLoadItem() = 3;
    for (int i = 0; i < 6; ++i)
        Request(i, 0);
    FlushAsyncTextureRequests();
    Batch(0).Run();  // one batch ended before the stop; its textures were never handed over
    c_D3DTEXTURE* pLoaded = Batch(0).m_arrTextures[0];
    Request(8, 0);

    // The loader takes the second batch only once the stop has cancelled it.
    CAsyncTexLoadItem* pSecond = &Batch(1);
    std::thread loader([pSecond] {
        // Waiting for the cancel mark fixes the order: the batch surely starts after the stop has
        // begun, and the stop cannot return until it has run.
        while (!pSecond->IsCancelled())
            std::this_thread::yield();
        pSecond->Run();
    });
    StopAsyncTextureLoading();
    loader.join();

    EXPECT_EQ(GetTextureBatchesInFlight().GetSize(), 0);
    EXPECT_EQ(GetPendingTextureRequestCount(), 0);
    EXPECT_EQ(pLoaded->m_nRefCount, 0);
    for (const CAsyncTextureItem* pRequest : m_arrRequests)
        EXPECT_EQ(pRequest->m_pTexture, nullptr);
    // The cancelled batch read none of its pictures.
    EXPECT_EQ(m_pInterface->GetTexture("pic3.dds"), nullptr);
}

} // namespace
