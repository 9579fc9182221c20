#pragma once
// The frame the GL finish benchmarks draw: the level's ground seen from a raised camera, with or without
// 512 instanced firs in rows before it; made after the benchmark's CGlEngine.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/Renderer/Renderer.h"

#include <vector>

class CBenchTreeFrame {
public:
    static constexpr int TREES = 512;

    CBenchTreeFrame() : m_fir("TREE::Trees/Fir.dds:4:8")
    {
        m_camera.SetOrientationAndAspect({0, -120, 40, 0}, {0, 1, -0.2f, 0}, {0, 0, 1, 0}, 1.0f);
        SetLevelCamera(&m_camera);
        for (int i = 0; i < TREES; ++i)
            m_arrPlaces.push_back(
                {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {float(i % 32) * 6 - 96, float(i / 32) * 6, 0, 1}}});
    }
    CBenchTreeFrame(const CBenchTreeFrame&) = delete;
    CBenchTreeFrame& operator=(const CBenchTreeFrame&) = delete;

    void Draw(bool bTrees)
    {
        c_D3DINTERFACE* pInterface = GetD3DInterface();
        c_RENDERER* pRenderer = GetRenderer();
        pInterface->FrameUpdate(-1);
        pInterface->BeginFrame(1);
        pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        if (bTrees) {
            for (const c_MATRIX& mPlace : m_arrPlaces)
                m_fir.RenderStamp(mPlace);
        }
        pRenderer->CommitFrame(1);
        pInterface->EndFrame();
        pInterface->PresentFrame();
    }

private:
    c_ENTITY_CAMERA m_camera;
    c_OBJECT_TREE m_fir;
    std::vector<c_MATRIX> m_arrPlaces;
};
