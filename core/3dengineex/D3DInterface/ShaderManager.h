#pragma once
// The shader manager: one material shader per effect file (names compared as paths), kept in ascending
// draw priority, the per-frame pool of bone matrices, and the render-queue operations the frame commit
// and its passes call at fixed points of every frame, each walking the frame's shaders in order.
// One manager behind a global pointer; without it every operation reports an error without text and
// does nothing.
//
// Threads: shaders are made by mesh loading under the shader lock; the frame operations run on the main
// thread and walk the frame's copy of the list without the lock.
#include "3dengineex/D3DInterface/Shader.h"
#include "enginecore/Misc/Math3D.h"

constexpr int BONE_BLOCK_MATRICES = 34;
constexpr int BONE_POOL_START = 34816;

// Makes the manager; preloads the material shaders when the data folder is known.
void InitShaderManager();
// Makes the shaders of the material effect table (once; when the shader-preload setting is on).
void PreloadMaterialShaders();
void DestroyShaderManager();
bool HasShaderManager();
void ShaderManagerOnLostDevice();
void ShaderManagerOnResetDevice();
// The shader of an effect name, found or made (null without a manager).
c_SHADER* GetShaderByEffectName(const char* szName);
// The material of the material section below the reader's current section: its "ShaderName" finds or
// makes the shader, which finds an equal material or makes one. Null without a manager.
c_MATERIAL* GetShaderForMaterial(c_PARSER& parser, int bStripHs, const TextureExchangeList& arrExchange, int nKey,
                                 uint32_t nColourOverride);
// The effect name a material asks for, with "_hs.efx" turned into ".efx" when bStripHs is set.
CSStringA MaterialEffectName(const char* szName, int bStripHs);
// 34 consecutive matrices of this frame's pool, or null when the pool ran out (it doubles next frame).
c_MATRIX* AllocBoneMatrixBlock();
int GetBoneMatrixCapacity();
void ReloadShaderEffects();
// Takes and leaves the shader lock at once: returns only when no loader holds it.
void WaitForShaderLock();
// Zeroes the draw statistics of every shader.
void ResetShaderCounters();
// The shaders in their order (tests).
const ShaderList& GetShaders();
c_SHADER* GetMetalShader();
c_SHADER* GetMetalHsShader();

// ---- frame operations ----
void PrepareShaderQueues();
void BeginShaderQueues();
void DrawShaderQueuesVisible(int nArgument);
void DrawShaderQueuesVisible2();
void DrawShaderQueuesShadow();
// The light-map quads of every shader's queue into pVertices (room for LIGHT_MAP_QUAD_VERTICES vertices);
// returns the number of triangles written.
int DrawShaderQueuesLightmap(float* pVertices);
void DrawShaderQueuesDOF();
// The stencil shadows' casters of every shader into the list.
void DrawShaderQueuesStencilPrep(std::vector<SQueueEntry*>& arrCasters);
// The stencil base pass of the solid shaders: own-depth shaders draw themselves; the others' materials
// go in two batches through "metal.efx" (unskinned) and "metal_hs.efx" (skinned) when both are loaded.
void DrawShaderQueuesStencil();
// The stencil light pass for one light, split as the base pass.
void DrawShaderQueuesStencil2(c_ENTITY_LIGHT* pLight);
void DrawShaderQueuesPrePass();
// bSolid 1: early depth then the opaque queues of opaque shaders; 0: ghosts of all, then the
// translucent parts.
void FlushShaderQueues(int bSolid);
void DrawForceFieldQueues();
void ClearShaderQueues();
