/*
 * Checks which force field passes run for a list of queue entries and what those passes draw and
 * hand to the effect. The fixture writes an effect file whose techniques carry recognisable marks,
 * starts the force fields on it and opens a scene. A test then builds entries, renders them and
 * compares the technique marks recorded by the device, the draw counts of the meshes or the
 * effect's parameter values.
 */
#include "../Renderer/MarkedEffectFile.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/ForceFields.h"
#include "3dengineex/D3DInterface/Material.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "common/TempDir.h"

namespace {

// A mesh that counts its draws.
class CCountingMesh : public c_MESH {
public:
    explicit CCountingMesh(bool bSkinned) { m_bSkinned = bSkinned ? 1 : 0; }
    void Draw(int) override { ++m_nDraws; }
    SRawMesh* GetRawMesh() override { return nullptr; }
    void GetLocalBox(SBoundingBox& box) const override { box = {}; }
    const std::string& GetSubName() const override { return m_strName; }
    int m_nDraws = 0;
};

// The order of this list sets the marks, rigid before skinned for each style. Names count from 0
// while an entity's style counts from 1, so style 3 uses RenderFF2Main at place 4 and
// RenderFF2MainSkn at place 5. Changing the order here means changing Rigid and Skinned too.
std::vector<std::string> ForceFieldTechniques()
{
    std::vector<std::string> arrNames;
    for (int i = 0; i < FORCE_FIELD_STYLES; ++i) {
        arrNames.push_back("RenderFF" + std::to_string(i) + "Main");
        arrNames.push_back("RenderFF" + std::to_string(i) + "MainSkn");
    }
    return arrNames;
}

// Technique marks: rigid style k is 2 (k - 1), skinned 2 (k - 1) + 1.
int Rigid(int nStyle)
{
    return 2 * (nStyle - 1);
}

int Skinned(int nStyle)
{
    return 2 * (nStyle - 1) + 1;
}

class ForceFieldsTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        // The effect file and the data path have to be in place before the force fields start,
        // since they draw with this effect.
        WriteMarkedEffect(m_dir.Path(), "forcefields.efx", {"matrix IN_WorldMatrix", "float IN_Time",
                                                            "float IN_FFieldFactor", "vec4 IN_AlphaFader"},
                          ForceFieldTechniques());
        SetEngineDataPaths(m_dir.Path().string().c_str());
        InitForceFields();
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        // Force fields are shut down before the effects they use are released, and both go before
        // the base fixture takes the interface away.
        DoneForceFields();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    // Builds an entry that the fixture owns. The entry holds plain pointers, so the owner and mesh
    // passed in must live until the rendering that uses them is over.
    SQueueEntry* Entry(c_ENTITY* pOwner, c_MESH* pMesh, uint32_t nFlags = 0)
    {
        m_arrEntries.push_back(std::make_unique<SQueueEntry>());
        SQueueEntry& entry = *m_arrEntries.back();
        entry.pOwner = pOwner;
        entry.pMesh = pMesh;
        entry.nFlags = nFlags;
        return &entry;
    }
    // Clears the recorded calls first, so the result holds the techniques of this rendering alone.
    std::vector<int> Render(const std::vector<SQueueEntry*>& arrList)
    {
        m_pDevice->ClearCalls();
        RenderForceFields(arrList);
        return RecordedTechniques(*m_pDevice);
    }

    CTempDir m_dir;
    // Each entry has its own allocation, so pointers already handed out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<SQueueEntry>> m_arrEntries;
    CCountingMesh m_rigid{false}, m_skinned{true};
};

} // namespace

TEST_F(ForceFieldsTest, EachStyleThatOccursRunsItsRigidAndWhenNeededSkinnedTechnique)
{
    c_ENTITY shield, aura, plain;
    shield.m_nForceFieldStyle = 3;
    aura.m_nForceFieldStyle = 7;
    struct SCase {
        const char* szName;
        std::vector<SQueueEntry*> arrList;
        std::vector<int> arrExpected;
    };
    // In the two-style case the list starts with style 7, yet style 3 is expected first: passes
    // run in rising order of style, not in list order.
    const SCase arrCases[] = {
        {"rigid only", {Entry(&shield, &m_rigid), Entry(&shield, &m_rigid)}, {Rigid(3)}},
        {"one skinned", {Entry(&shield, &m_rigid), Entry(&shield, &m_skinned)}, {Rigid(3), Skinned(3)}},
        {"two styles", {Entry(&aura, &m_rigid), Entry(&shield, &m_rigid)}, {Rigid(3), Rigid(7)}},
        // A skinned mesh of any style brings every style's skinned technique.
        {"skinned elsewhere", {Entry(&aura, &m_skinned), Entry(&shield, &m_rigid)},
         {Rigid(3), Skinned(3), Rigid(7), Skinned(7)}},
        {"translucent and ownerless", {Entry(&shield, &m_rigid, ENTRY_TRANSLUCENT), Entry(nullptr, &m_skinned)}, {}},
        {"no style", {Entry(&plain, &m_rigid)}, {}},
    };
    for (const SCase& test : arrCases)
        EXPECT_EQ(Render(test.arrList), test.arrExpected) << test.szName;
}

TEST_F(ForceFieldsTest, OnlyEntriesOfTheStyleAndMeshKindOfAPassAreDrawn)
{
    c_ENTITY shield;
    shield.m_nForceFieldStyle = 2;
    shield.m_fForceFieldFactor = 0.75f;
    // This mesh appears only in a translucent entry and in one without an owner, so a single draw
    // of it shows that one of them got through.
    CCountingMesh hidden(false);
    Render({Entry(&shield, &m_rigid), Entry(&shield, &m_skinned), Entry(&shield, &hidden, ENTRY_TRANSLUCENT),
            Entry(nullptr, &hidden)});
    EXPECT_EQ(m_rigid.m_nDraws, 1);
    EXPECT_EQ(m_skinned.m_nDraws, 1);
    EXPECT_EQ(hidden.m_nDraws, 0);
    // Loading by name again gives access to the effect the pass has just used, so the values it
    // set can be read back.
    SEffectHolder* pEffect = LoadEffect("forcefields.efx");
    EXPECT_FLOAT_EQ(pEffect->m_pEffect->GetFloats(pEffect->m_pEffect->FindParameter("IN_FFieldFactor"))[0], 0.75f);
}

TEST_F(ForceFieldsTest, TheFadeAtTheViewRangeFollowsTheOwnersFlag)
{
    SEffectHolder* pEffect = LoadEffect("forcefields.efx");
    const int nFader = pEffect->m_pEffect->FindParameter("IN_AlphaFader");
    for (uint32_t nFlags : {0u, OWNER_FADES}) {
        c_ENTITY shield;
        shield.m_nForceFieldStyle = 1;
        // The flag is added to whatever flags a new entity starts with, so the two rounds differ
        // in this bit alone. The fourth component of the fader carries the result.
        shield.m_nFlags |= nFlags;
        Render({Entry(&shield, &m_rigid)});
        EXPECT_FLOAT_EQ(pEffect->m_pEffect->GetFloats(nFader)[3], nFlags ? 1.0f : 0.0f) << nFlags;
    }
}

// Without the shader preload nothing started them, and a reload of the material effects lets them go:
// the first force field to draw starts them.
TEST_F(ForceFieldsTest, TheFirstForceFieldToDrawStartsThem)
{
    c_ENTITY shield;
    shield.m_nForceFieldStyle = 4;
    // Both ways of stopping are tried in turn; the second round stops what the first round's
    // rendering started.
    for (void (*pfnStop)() : {&DoneForceFields, &ReloadShaderEffects}) {
        pfnStop();
        // The mesh belongs to the fixture and keeps counting across rounds.
        m_rigid.m_nDraws = 0;
        EXPECT_EQ(Render({Entry(&shield, &m_rigid)}), std::vector<int>{Rigid(4)});
        EXPECT_EQ(m_rigid.m_nDraws, 1);
    }
}

TEST_F(ForceFieldsTest, TheClockRestartsEveryHundredAndEightSeconds)
{
    struct SCase {
        int32_t nMs;
        // The time is the remainder of the milliseconds by 108000, given in seconds: 107999 still
        // reads 107.999, 108000 reads 0, and 108250 leaves 250, which is 0.25.
        float fExpected;
    } const arrCases[] = {{0, 0.0f}, {1500, 1.5f}, {107999, 107.999f}, {108000, 0.0f}, {108000 + 250, 0.25f}};
    for (const SCase& test : arrCases) {
        m_pInterface->m_nTimeMs = test.nMs;
        EXPECT_NEAR(GetForceFieldTime(), test.fExpected, 1e-3f) << test.nMs;
    }
}
