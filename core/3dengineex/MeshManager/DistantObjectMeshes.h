#pragma once
// The meshes of objects seen from far away: c_DLAND_OBJECT for the mesh objects that stand on the
// distant land and c_HORIZON_OBJECT for the objects of the horizon. Both hold the level-0 mesh nodes of
// an object file as distant meshes (c_MESH_DIST), bound to the file's skeleton when it names one, and
// queue them for drawing with a world matrix; the distant mesh queue is drawn with "dobject.efx".
//
// The mesh manager shares one object per name (the whole name, texture exchange list included):
// GetDistantObject reads a distant object's meshes on the loader thread and marks it ready when done;
// GetHorizonObject reads a horizon object at once. Character meshes (".chv") are refused.
//
// Threads: the load task runs on the mesh loader thread and publishes the object by its ready word
// (written last, atomically); everything else, the queues and the drawing run on the main thread.
#include "3dengineex/D3DInterface/Material.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/Misc/Math3D.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_ANIMATION_TREE;
class c_MESH_DIST;

class c_DLAND_OBJECT final : public c_ASYNCTASK_ITEM {
public:
    c_DLAND_OBJECT() = default;
    ~c_DLAND_OBJECT();
    c_DLAND_OBJECT(const c_DLAND_OBJECT&) = delete;
    c_DLAND_OBJECT& operator=(const c_DLAND_OBJECT&) = delete;

    bool IsReady() const { return m_bReady.load() != 0; }
    void Run() override;
    const char* GetName() const override { return m_strName.c_str(); }
    int IsUrgent() const override { return 0; }
    int GetPriority() const override { return 0; }

    std::atomic<int32_t> m_bReady{0};
    std::string m_strName;
    SBoundingBox m_box{};
    // The file to read, relative to the models folder; kept only until the load task ran.
    std::string m_strPath;
    TextureExchangeList m_arrExchange;
    std::vector<std::unique_ptr<c_MESH_DIST>> m_arrMeshes;
    c_ANIMATION_TREE* m_pSkeleton = nullptr;
    int32_t m_nRefs = 1;
};

class c_HORIZON_OBJECT {
public:
    c_HORIZON_OBJECT() = default;
    ~c_HORIZON_OBJECT();
    c_HORIZON_OBJECT(const c_HORIZON_OBJECT&) = delete;
    c_HORIZON_OBJECT& operator=(const c_HORIZON_OBJECT&) = delete;

    std::string m_strName;
    SBoundingBox m_box{};
    std::vector<std::unique_ptr<c_MESH_DIST>> m_arrMeshes;
    c_ANIMATION_TREE* m_pSkeleton = nullptr;
    int32_t m_nRefs = 1;
};

// One queued drawing of a distant mesh.
struct SDistantMeshInstance {
    c_MATRIX mWorld{};
    c_MESH_DIST* pMesh = nullptr;
    uint8_t bFullRange = 0;
};

// A new distant object of the name with its load queued on the loader thread (not yet ready). A ".chv"
// name is reported and the object is ready at once, without meshes, so that releasing it never waits.
c_DLAND_OBJECT* LoadDistantMesh(const char* szName);
// The loader's task: reads the meshes and the skeleton, computes the box, then marks the object ready.
void DistantMeshLoadTask(c_DLAND_OBJECT& object);
// Drops one reference; at zero the mesh manager removes the object (once it is ready).
void ReleaseDistantObject(c_DLAND_OBJECT* pObject);
// Waits until the loader is done with the object, then frees it.
void DestroyDistantObject(c_DLAND_OBJECT* pObject);
// The union of the meshes' boxes in engine axes.
void ComputeDLandObjectBox(c_DLAND_OBJECT& object);
void ComputeHorizonObjectBox(c_HORIZON_OBJECT& object);
// Queues the ready object's meshes into the distant mesh queue at the world matrix.
void QueueDLandObject(const c_DLAND_OBJECT& object, const c_MATRIX& mWorld, int bFullRange);

// A horizon object read at once (without meshes when the file cannot be read).
c_HORIZON_OBJECT* LoadHorizonMesh(const char* szName);
void DestroyHorizonObject(c_HORIZON_OBJECT* pObject);
// Drops one reference; at zero the mesh manager removes the object; below zero it is reported.
void ReleaseHorizonObject(c_HORIZON_OBJECT* pObject);
// Queues the object's meshes into the horizon mesh queue at the matrix moved by the offset, unless its
// box lies outside the view-projection.
void QueueHorizonObject(const c_VECTOR& vOffset, const c_MATRIX& mMatrix, const c_HORIZON_OBJECT& object,
                        const c_MATRIX& mViewProjection);

void PushDistantMeshInstance(std::vector<SDistantMeshInstance>& arrQueue, const SDistantMeshInstance& instance);
// The two queues; their users empty them (the distant-land pass before filling, the horizon after drawing).
std::vector<SDistantMeshInstance>& GetDistantMeshQueue();
std::vector<SDistantMeshInstance>& GetHorizonMeshQueue();

// Loads "dobject.efx" and its handles (on the first draw of the queue).
void InitDistantObjectEffect();
// Drops the effect's handles (the mesh manager's end); the next draw loads it again.
void ForgetDistantObjectEffect();
// The effect's parameter by name; a missing one is reported and gives 0.
int GetDistantObjectParameter(const char* szName);
// Draws the distant mesh queue's unskinned meshes, full-range ones with the full-range fade and no clip
// planes.
void DrawDistantMeshQueue();

// True when the data file exists: a name under the data folder is looked up by its data-relative name.
bool DataFileExists(const char* szFileName);
