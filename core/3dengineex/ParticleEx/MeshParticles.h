#pragma once
// Mesh particles (kind 0), queued as model entities from the particle entity's visibility step.
#include <vector>

class c_ENTITY_MODEL;
struct CParticle;
class CParticlesEmiter;
class CParticlesMesh;
struct CParticleParams;
struct SParticleDrawContext;

// Queues every kept mesh particle of the effect; returns 0.
int QueueMeshParticles(const CParticlesEmiter& effect);
// Queues one particle's model; 0 when the mesh switch is off, the particle is transparent or its model
// number lies beyond the definition's models.
int QueueMeshParticle(const SParticleDrawContext& ctx, const CParticle& p);
// The definition's model entities of a particle definition, made on first use on the main thread.
const std::vector<c_ENTITY_MODEL*>& ParticleModels(const CParticlesMesh& mesh, const CParticleParams& P);
