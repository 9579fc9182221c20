#pragma once
// The controls fixture for the game widgets: mesh buttons whose mesh building and preview drawing are
// recorded instead of run, and a picture cache emptied after each test.
#include "../Controls/ControlsFixture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Graph/ModelPreview.h"
#include "gamecore/Interface/Widgets/MeshButtonSettings.h"
#include "gamecore/Interface/Widgets/MeshButton.h"
#include "platform/clock/FakeClock.h"

#include <vector>

class CRecordingMeshButton : public CSMeshButton {
public:
    std::vector<SModelPreview> m_arrPreviews;
    int m_nBuilds = 0;
    // Renders refused (as the preview does while the mesh loader works) before the next is drawn.
    int m_nRefusals = 0;

protected:
    int RenderPreview(const SModelPreview& preview) override
    {
        m_arrPreviews.push_back(preview);
        if (m_nRefusals > 0) {
            --m_nRefusals;
            return 0;
        }
        return 1;
    }
    void BuildMesh() override { ++m_nBuilds; }
};

class CWidgetsTest : public CControlsTest {
protected:
    void TearDown() override
    {
        ReleaseMeshButtonTextures();
        // Drawn quads refer to the fixture's textures, which go with it.
        FlushUserInterfaceQuads();
        MeshButtonSettings() = SMeshButtonSettings();
        CControlsTest::TearDown();
    }
    // A created texture-mode button of dialog showing template nHandle at its client size.
    CRecordingMeshButton* MakeButton(CSDialog& dialog, uint32_t nHandle, const SInterfaceRect& rect = {0, 0, 80, 40},
                                     CItemTemplate* pTemplate = nullptr)
    {
        auto* pButton = new CRecordingMeshButton;
        EXPECT_EQ(pButton->Create(rect, &dialog, pTemplate), 1);
        const SInterfaceRect client = pButton->GetClientRect();
        pButton->SetModel(client.Width(), nHandle, client.Height());
        return pButton;
    }

    CFakeClock m_clock;
    CScopedHostClock m_scopedClock{m_clock};
};
