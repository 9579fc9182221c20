/*
 * Tests how terrain vertices reach the device: which indexed draws a big node gives for a cell
 * mask and detail flags, and which vertex slot its large node draws from. Drawing leases a slot to
 * the large node, updates run the lease down, and a node that finds no free slot draws from the
 * scratch slot. Terrains share the slots, so the tests look at both ends of a lease, the node's
 * m_pLease and the slot's pOwner. Results are read from the calls the null device records, so a
 * test clears that list just before the draw it examines.
 */
#include "../D3DInterface/NullInterfaceFixture.h"
#include "TerrainEffectFile.h"
#include "TerrainTables.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/Level/TerrainBuffers.h"
#include "common/TempDir.h"

#include <filesystem>

namespace {

class TerrainBuffersTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        WriteTerrainEffect(m_dir.Path().string(), 1);
        SetEngineDataPaths(m_dir.Path().string().c_str());
        // Draws reach the device only inside a scene.
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the scene and the effects go before the base fixture they rest
        // on.
        m_pInterface->EndScene();
        ReleaseAllEffects();
        CNullInterfaceTest::TearDown();
    }
    // The draws recorded since the last clear: {base vertex, primitives}.
    std::vector<std::pair<uint32_t, uint32_t>> Draws() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> arrDraws;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::DrawIndexedPrimitive)
                arrDraws.emplace_back(call.b, call.c);
        }
        return arrDraws;
    }
    // The vertex buffer of the last stream-source call.
    const void* LastStream() const
    {
        // Stays null when no stream source was set since the last clear, so a missing call is not
        // mistaken for an old buffer.
        const void* p = nullptr;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::StreamSource)
                p = call.p;
        }
        return p;
    }

    CTempDir m_dir;
};

} // namespace

TEST_F(TerrainBuffersTest, DetailLevelsAndCellMasksChooseTheDraws)
{
    STestLevelTables flat(4, 4, FlatAltitude);
    // Raw heights run from 4096 to 4128; at 0.15625 units a step, that is the 5 units of range the
    // third case relies on.
    STestLevelTables hills(4, 4, [](int x, int y) { return uint16_t(4096 + 16 * ((x + y) % 3)); });
    const auto pFlat = flat.Make();
    const auto pHills = hills.Make();
    // 4 x 4 cells fill exactly one big node, so the first one is the whole terrain.
    const c_LEVEL_TERRAIN_NODE_BIG& flatBig = pFlat->m_arrLargeNodes[0]->m_arrBig[0];
    const c_LEVEL_TERRAIN_NODE_BIG& hillBig = pHills->m_arrLargeNodes[0]->m_arrBig[0];
    using DrawList = std::vector<std::pair<uint32_t, uint32_t>>;
    struct SCase {
        const c_LEVEL_TERRAIN_NODE_BIG* pBig;
        // Bit n selects cell n, whose 5 x 5 vertices start at 25 * n: 0x8003 picks cells 0, 1 and
        // 15, with base vertices 0, 25 and 375. A cell has 4 * 4 * 2 = 32 triangles at full
        // detail, 8 at half detail and 2 with corners only. The full mask gives one draw for all
        // 16 cells, while 0x8003 gives one draw per cell, at half detail even though the node is
        // flat.
        uint32_t nMask;
        int bLow, bFlat;
        DrawList arrExpected;
    } arrCases[] = {
        {&flatBig, 0xFFFF, 0, 0, {{0, 512}}},
        {&flatBig, 0xFFFF, 1, 1, {{0, 32}}},     // flat: corners only
        {&hillBig, 0xFFFF, 1, 1, {{0, 128}}},    // 5 units of height range: half detail
        {&flatBig, 0xFFFF, 1, 0, {{0, 128}}},
        {&flatBig, 0x0001, 0, 0, {{0, 32}}},
        {&flatBig, 0x8003, 1, 1, {{0, 8}, {25, 8}, {375, 8}}},
    };
    for (const SCase& test : arrCases) {
        m_pDevice->ClearCalls();
        DrawTerrainBigNode(*test.pBig, test.nMask, test.bLow, test.bFlat);
        EXPECT_EQ(Draws(), test.arrExpected) << "mask " << test.nMask << " low " << test.bLow;
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(TerrainBuffersTest, LeasesExpireAndTheNinetySixthNodeDrawsFromTheScratchSlot)
{
    // 96 large nodes in a row.
    STestLevelTables tables(96 * 16, 16, FlatAltitude);
    const auto pTerrain = tables.Make();
    ASSERT_EQ(pTerrain->m_arrLargeNodes.size(), 96u);
    for (int i = 0; i < 95; ++i)
        DrawTerrainBigNode(pTerrain->m_arrLargeNodes[size_t(i)]->m_arrBig[0], 0xFFFF, 0, 0);
    for (int i = 0; i < 95; ++i) {
        // Slots are handed out in draw order, so node i holds slot i and the 95 draws use up the
        // pool.
        ASSERT_EQ(pTerrain->m_arrLargeNodes[size_t(i)]->m_pLease, &GetTerrainVertexSlot(i));
        EXPECT_EQ(GetTerrainVertexSlot(i).pOwner, pTerrain->m_arrLargeNodes[size_t(i)]);
    }
    c_LEVEL_TERRAIN_NODE_LARGE& last = *pTerrain->m_arrLargeNodes[95];
    m_pDevice->ClearCalls();
    DrawTerrainBigNode(last.m_arrBig[0], 0xFFFF, 0, 0);
    EXPECT_EQ(last.m_pLease, nullptr);
    EXPECT_EQ(LastStream(), GetTerrainVertexSlot(TERRAIN_SCRATCH_SLOT).pBuffer);
    // The scratch slot holds the node's own vertices.
    const auto* pScratch = reinterpret_cast<const STerrainVertex*>(GetTerrainVertexSlot(TERRAIN_SCRATCH_SLOT).pBuffer->GetData());
    // On flat ground only x and y tell nodes apart; with cells 40 units wide, node 95 starts at x
    // = 95 * 16 * 40 = 60800.
    EXPECT_FLOAT_EQ(pScratch[0].x, last.m_pVertices[0].x);

    // Drawn again every update, node 0 keeps its slot; the others give theirs back after 30 updates.
    for (int nUpdate = 0; nUpdate < TERRAIN_LEASE_FRAMES; ++nUpdate) {
        // The update comes before the draw, so node 0 renews its lease after each countdown step,
        // while nodes 1 to 94 run theirs down to zero.
        pTerrain->UpdateNodes();
        DrawTerrainBigNode(pTerrain->m_arrLargeNodes[0]->m_arrBig[0], 0xFFFF, 0, 0);
    }
    EXPECT_NE(pTerrain->m_arrLargeNodes[0]->m_pLease, nullptr);
    EXPECT_EQ(pTerrain->m_arrLargeNodes[1]->m_pLease, nullptr);
    EXPECT_EQ(GetTerrainVertexSlot(1).nFramesLeft, 0);
    // With slots free again, the node that had to use the scratch slot now gets a lease of its
    // own.
    DrawTerrainBigNode(last.m_arrBig[0], 0xFFFF, 0, 0);
    EXPECT_NE(last.m_pLease, nullptr);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(TerrainBuffersTest, AResetTakesEveryLeaseBackAndOneTerrainsReleaseKeepsThePoolForTheOthers)
{
    STestLevelTables tables(16, 16, FlatAltitude);
    const auto pFirst = tables.Make();
    const auto pSecond = tables.Make();
    c_LEVEL_TERRAIN_NODE_LARGE& first = *pFirst->m_arrLargeNodes[0];
    c_LEVEL_TERRAIN_NODE_LARGE& second = *pSecond->m_arrLargeNodes[0];
    DrawTerrainBigNode(first.m_arrBig[0], 0xFFFF, 0, 0);
    ASSERT_NE(first.m_pLease, nullptr);

    // Recreated buffers are empty: no node may keep naming a slot, or another node could be handed
    // the same slot and both would draw its vertices.
    ReleaseTerrainVertexBuffers();
    CreateTerrainVertexBuffers();
    EXPECT_EQ(first.m_pLease, nullptr);
    // The second terrain draws first and takes a slot, so a stale lease in the first node would
    // show up as a shared one.
    DrawTerrainBigNode(second.m_arrBig[0], 0xFFFF, 0, 0);
    DrawTerrainBigNode(first.m_arrBig[0], 0xFFFF, 0, 0);
    ASSERT_NE(first.m_pLease, nullptr);
    EXPECT_NE(first.m_pLease, second.m_pLease);
    EXPECT_EQ(first.m_pLease->pOwner, &first);

    // The first terrain lets go of its resources; the second still draws from the pool.
    pFirst->ReleaseResources();
    m_pDevice->ClearCalls();
    DrawTerrainBigNode(second.m_arrBig[0], 0xFFFF, 0, 0);
    EXPECT_NE(LastStream(), nullptr);
    EXPECT_EQ(LastStream(), second.m_pLease->pBuffer);
    pFirst->RestoreResources();
    EXPECT_EQ(pFirst->m_arrLargeNodes.size(), 1u);
    EXPECT_EQ(m_errors.Count(), 0u);
}
