#pragma once
// The dialog toolkit on the OpenGL device (the offscreen driver without a display): the screen at the
// fixture's size and scale 1, a fake font of known widths, five one-colour textures for the looks, the
// toolkit installed, dialog templates written with the template writer, and the dialogs drawn and read
// back from the screen.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "ToolkitFixture.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CGlToolkitTest : public CGlInterfaceTest {
protected:
    static constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF, YELLOW = 0xFFFFFF00,
                              GREY = 0xFF808080, BLACK = 0xFF000000;
    // The texture of each colour, in the order above.
    enum { TEX_RED, TEX_GREEN, TEX_BLUE, TEX_YELLOW, TEX_GREY };

    CGlToolkitTest(int nWidth, int nHeight)
    {
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(m_nWidth, m_nHeight, 0);
        std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
        m_pFont = new CInterfaceFont;
        m_pFont->CreateMetricsOnly(10, 4, arrWidths.data());
        InterfaceSet().arrFonts.Add(m_pFont);
        for (uint32_t nColour : {RED, GREEN, BLUE, YELLOW, GREY}) {
            c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(8, 32, GFXFMT_A8R8G8B8, 0, 1);
            const std::vector<uint32_t> arrTexels(8 * 32, nColour);
            pTexture->CopyPixels(arrTexels.data(), nullptr);
            InterfaceSet().arrTextures.Add(pTexture);
        }
        m_pPreviousDialogs = InstallDialogToolkit();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            SetInterfaceDialogs(m_pPreviousDialogs);
            UnloadDialogTemplates();
            for (c_D3DTEXTURE*& pTexture : InterfaceSet().arrTextures)
                m_pInterface->ReleaseTexture(pTexture, 0);
            InterfaceSet().arrTextures.RemoveAll();
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            delete m_pFont;
        }
        CGlInterfaceTest::TearDown();
    }

    // A look of one texture over its whole rectangle (none for -1), with keyed values (key, count, values...).
    static STestLook SolidLook(int16_t nId, int16_t nTexture, int16_t h, std::vector<int32_t> arrKeyed = {})
    {
        return KeyedLook(nId, nTexture, 8, h, arrKeyed);
    }
    void LoadTemplates(const CDialogTemplateWriter& writer) { LoadWrittenTemplates(writer, m_dir); }
    // Draws the open dialogs over black and reads the screen back.
    std::vector<uint32_t> DrawDialogsAndReadBack()
    {
        EXPECT_EQ(m_pInterface->FrameUpdate(0), 1);
        m_pInterface->BeginFrame(0);
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, BLACK);
        DrawDialogs(0);
        m_pInterface->EndFrame();
        return ReadBackBuffer(*m_pInterface);
    }

    // One point of the picture and the colour expected there.
    struct SProbe {
        std::string strWhat;
        int x, y;
        uint32_t nColour;
    };
    void ExpectProbes(const std::vector<uint32_t>& arrPixels, const std::vector<SProbe>& arrProbes) const
    {
        for (const SProbe& probe : arrProbes) {
            ASSERT_TRUE(probe.x >= 0 && probe.x < m_nWidth && probe.y >= 0 && probe.y < m_nHeight) << probe.strWhat;
            const uint32_t nPixel = arrPixels[size_t(probe.y) * size_t(m_nWidth) + size_t(probe.x)] | BLACK;
            for (int nShift : {0, 8, 16})
                EXPECT_NEAR(int((nPixel >> nShift) & 255), int((probe.nColour >> nShift) & 255), 3)
                    << probe.strWhat << " at " << probe.x << "," << probe.y;
        }
    }

    CInterfaceFont* m_pFont = nullptr;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
};
