// Mesh particles (kind 0): every kept particle moves one of its definition's model entities to its place,
// turns, scales and colours it and runs it through the entity's frame steps at once, so that the model is
// queued with that particle's matrix; one model entity serves every particle that picks it.
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/ParticleEx/EntityParticleEx.h"
#include "3dengineex/ParticleEx/MeshParticles.h"
#include "3dengineex/ParticleEx/ParticleDraw.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/DebugLog.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* DEFAULT_PARTICLE_MESH = "Special\\DefaultMesh.vdf";

// A model entity of a particle model name ("file:suffix?animation"), playing the animation when
// "Models\" holds it (the model's tree keeps one use until the definition frees the model); a missing
// file gives the default mesh.
c_ENTITY_MODEL* LoadParticleModel(const CParticlesMesh& mesh, const std::string& strName)
{
    // The name is cut from the right: "Models\Tree.vdf:red?Sway.x" gives the model
    // "Models\Tree.vdf:red", the file "Models\Tree.vdf" to look for and the animation "Sway.x".
    // Without '?' or ':' the find returns npos and substr keeps the whole string.
    const size_t nQuery = strName.rfind('?');
    std::string strModel = strName.substr(0, nQuery);
    std::string strFile = strModel.substr(0, strModel.rfind(':'));
    if (!ResourceFileExists(strFile.c_str())) {
        if (EngineVars().ParticleReportMissing)
            TraceErrorLog("%s: mesh not found: %s\n", mesh.GetFileName().c_str(), strModel.c_str());
        return new c_ENTITY_MODEL(DEFAULT_PARTICLE_MESH);
    }
    // The existence check needed the path with its folder, while the model entity is given the
    // name without it. The comparison ignores case, and a bare "Models\" is left alone.
    if (strModel.size() > 7 && strncasecmp(strModel.c_str(), "Models\\", 7) == 0)
        strModel = strModel.substr(7);
    auto* pModel = new c_ENTITY_MODEL(strModel.c_str());
    const std::string strAnimation = nQuery == std::string::npos ? std::string() : strName.substr(nQuery + 1);
    if (!strAnimation.empty() && ResourceFileExists(("Models\\" + strAnimation).c_str()))
        if (c_ANIMATION_TREE* pTree = c_MESH_MANAGER::GetAnimation(strAnimation.c_str())) {
            // The wait comes before the tree is handed over, so the model gets a tree that is
            // ready to play.
            WaitAnimationReady(*pTree);
            pModel->SetAnimationTree(pTree);
        }
    return pModel;
}

} // namespace

const std::vector<c_ENTITY_MODEL*>& ParticleModels(const CParticlesMesh& mesh, const CParticleParams& P)
{
    static const std::vector<c_ENTITY_MODEL*> s_empty;
    for (size_t i = 0; i < mesh.m_arrParticles.size(); ++i) {
        // The definition is found by address, so P must be the mesh's own object; a copy with
        // equal contents gets the empty list.
        if (mesh.m_arrParticles[i].get() != &P)
            continue;
        // Grown to the full particle count in one step, so references returned earlier stay valid
        // as long as the mesh gains no particle definitions.
        if (mesh.m_arrModels.size() < mesh.m_arrParticles.size())
            mesh.m_arrModels.resize(mesh.m_arrParticles.size());
        std::vector<c_ENTITY_MODEL*>& arr = mesh.m_arrModels[i];
        if (arr.empty())
            for (const std::string& strName : P.arrModelNames)
                arr.push_back(LoadParticleModel(mesh, strName));
        return arr;
    }
    return s_empty;
}

int QueueMeshParticle(const SParticleDrawContext& ctx, const CParticle& p)
{
    if (!EngineVars().ParticleDrawMeshes)
        return 0;
    const CParticleParams& P = *ctx.pParticle;
    // Alpha only decides here whether the model is queued at all; the colour given to the model
    // below is the effect's tint. White particles have no alpha table to read and always pass.
    if (!(P.nParticleFlags & PF_WHITE)) {
        float fAlpha = ParticlePairAt(P, PP_ALPHA, p.nLife, p.nAge, p.anRandoms);
        if (p.nTint != 0xFFFFFFFF)
            fAlpha *= float(p.nTint >> 24) / 255.0f;
        if (fAlpha == 0)
            return 0;
    }
    // A definition may have fewer models than its particles were given numbers for: such particles
    // show nothing rather than a model past the list.
    const std::vector<c_ENTITY_MODEL*>& arrModels = ParticleModels(*ctx.pMesh, P);
    if (p.nVariant >= arrModels.size())
        return 0;
    c_ENTITY_MODEL* pModel = arrModels[p.nVariant];
    float v[3], a[3], s[3];
    ParticlePosition(ctx, p, false, v);
    ParticleAngles(P, p, a);
    ParticleSizes(P, p, s);
    // At least 1, because the length is a divisor below. With 30 frames, start frame 25 and age
    // 10, the model shows frame 5.
    const int nFrames = std::max(1, GetModelAnimationLength(*pModel));
    pModel->m_fAnimTime = float((int(p.nFrame) + p.nAge) % nFrames);
    pModel->m_nHighlightColour = ctx.pEffect->m_nTint != 0xFFFFFFFF ? ctx.pEffect->m_nTint : 0xFFFFFFFF;
    pModel->m_nHighlightMode = 0;

    PushDrawMatrix();
    // A reference to the current matrix itself, so it also sees what PushParticleFrame builds in
    // the other branch.
    c_MATRIX& m = DrawMatrixState().mDraw;
    if (P.nSpace == PARTICLE_SPACE_WORLD) {
        m = MathTables().mIdentity;
        SetDrawMatrixPosition(v[0] / 256.0f, v[1] / 256.0f, v[2] / 256.0f);
        SetDrawMatrixAnglesF(a[0], a[1], a[2]);
    } else {
        // PushParticleFrame pushes a level of its own. Giving back the one pushed above leaves
        // exactly one for the PopDrawMatrix at the end.
        PopDrawMatrix();
        PushParticleFrame(ctx, v, a[0], a[1], a[2]);
    }
    // Scales the three axis rows and leaves the translation row alone, so the model grows around
    // its own origin. Only a uniform size of exactly 1 can skip this.
    if (!((P.nParticleFlags & PF_UNIFORM_SIZE) && p.fSizeScale == 1.0f))
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m.m[r][c] *= s[r];
    // The matrix must be in the entity before Update and UpdateVisibility run, and both must
    // finish before the next particle, which may overwrite the same entity.
    pModel->SetWorldMatrix(m);
    pModel->m_mWorld = m;
    pModel->Update(1);
    pModel->UpdateVisibility(1);
    PopDrawMatrix();
    return 1;
}

int QueueMeshParticles(const CParticlesEmiter& effect)
{
    const SEngineVariables& vars = EngineVars();
    const CParticlesMesh* pMesh = effect.GetMesh();
    // Bit 2 is needed for meshes at all, and ParticleDefinitionPasses later asks for bit 1 in
    // blend group 0. Such meshes therefore show only when both bits are set.
    if (!vars.ParticleDrawAll || !(vars.ParticleDrawFlags & 2) || !pMesh)
        return 0;
    // Looks for a mesh emitter first, so that effects without one leave before the matrix state is
    // touched.
    bool bAny = false;
    for (const CEmiter& e : effect.m_arrEmiters)
        bAny = bAny || (e.m_pParticle && e.m_pParticle->nKind == 0);
    if (!bAny)
        return 0;
    SDrawMatrixState& s = DrawMatrixState();
    const c_MATRIX mSaved = s.mDraw;
    const int nSavedDepth = s.nDepth;
    // The effect's frame comes from the owner when there is one. A particle entity supplies its
    // own effect matrix, another owner its world matrix, and an effect without owner uses its
    // stored position and angles.
    if (effect.m_pOwner) {
        const c_ENTITY* pOwner = effect.m_pOwner;
        s.mDraw = pOwner->GetType() == ENTITY_PARTICLES ? static_cast<const c_ENTITY_PARTICLEEX*>(pOwner)->GetEffectWorld()
                                                        : pOwner->m_mWorld;
    } else {
        SetDrawMatrixPosition(float(effect.m_anPosition[0]) / 256.0f, float(effect.m_anPosition[1]) / 256.0f,
                              float(effect.m_anPosition[2]) / 256.0f);
        SetDrawMatrixAngles(effect.m_anAngles[2], effect.m_anAngles[1], effect.m_anAngles[0]);
    }
    SParticleDrawContext ctx;
    ctx.pMesh = pMesh;
    ctx.pEffect = &effect;
    ctx.nPass = s.bPreview ? PARTICLE_PASS_PREVIEW : 0;
    SParticleLoadState& load = ParticleLoad();
    const int nCounter = ParticleCounterOf(effect, 0);
    const int nLevel = load.nLevel;
    for (const CEmiter& e : effect.m_arrEmiters) {
        if (!e.m_pParticle || e.m_pParticle->nKind != 0 || !e.m_pFirst || !ParticleDefinitionPasses(*e.m_pParticle))
            continue;
        ctx.pParticle = e.m_pParticle;
        ctx.pEmiter = &e;
        PushDrawMatrix();
        // The emitter's frame is built from identity and then multiplied by the effect matrix just
        // pushed, so its position and angles count relative to the effect. Other spaces keep the
        // effect's frame, and QueueMeshParticle places the particle from there.
        if (e.m_pParticle->nSpace == PARTICLE_SPACE_EMITER) {
            s.mDraw = MathTables().mIdentity;
            SetDrawMatrixTranslation(e.m_afPosition[0] / 256.0f, e.m_afPosition[1] / 256.0f, e.m_afPosition[2] / 256.0f);
            SetDrawMatrixAnglesF(e.m_afAngles[0], e.m_afAngles[1], e.m_afAngles[2]);
            MultiplyDrawMatrixByTop();
        }
        // Thinning spares small emitters: below five live particles, or in an effect without
        // owner, every particle is kept.
        const bool bThin = nLevel != 0 && e.m_nLiveCount >= 5 && effect.m_pOwner;
        for (const CParticle* p = e.m_pFirst; p; p = p->pNext) {
            ++load.anVisited[nCounter];
            if (bThin && !ParticleSurvivesThinning(*p, nLevel))
                continue;
            if (QueueMeshParticle(ctx, *p))
                ++load.anDrawn[nCounter];
        }
        PopDrawMatrix();
    }
    // Matrix and depth are both put back, so the caller's stack is unchanged.
    s.mDraw = mSaved;
    s.nDepth = nSavedDepth;
    return 0;
}
