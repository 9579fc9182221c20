#pragma once
// Text over world points drawn on the null device through the test host: the level's camera maps a
// square to an eighth of the viewport's half width around its centre, at depth 0.5, so text at the origin
// lands mid-screen and text 400 squares away far outside. The presentation settings and the session go
// back to their defaults afterwards.
#include "core/3dengineex/Renderer/RendererFixture.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/Session.h"
#include "PresentationTestHost.h"

class CWorldTextTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        c_MATRIX& m = m_camera.m_mViewProjection;
        m = c_MATRIX{};
        m.m[0][0] = m.m[1][1] = 1.0f / (40.0f * 8.0f);
        m.m[3][2] = 0.5f;
        m.m[3][3] = 1.0f;
        m_passes.m_pLevelCamera = &m_camera;
    }
    void TearDown() override
    {
        PresentationVars() = SPresentationVars();
        GetSession() = SSession();
        m_passes.m_pLevelCamera = nullptr;
        CRendererTest::TearDown();
    }
    CTestPresentationHost m_host;
    c_ENTITY_CAMERA m_camera;
};
