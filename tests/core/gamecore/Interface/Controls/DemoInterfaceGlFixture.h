#pragma once
// The interface on OpenGL (llvmpipe when headless) with the demo interface set: its fonts, panel
// texture and dialog templates made by the demo-data tools in a mounted data folder, the interface at a
// forced scale (its design scale unless a test chooses another), the dialog toolkit and the input layer's messages handed to the
// interface root as the game does. Screenshot tests draw a frame and read it back.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "ControlsFixture.h"

#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceSetFile.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Session/GameInterface.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoInterface.h"
#include "tools/lib/DemoTerrain.h"
#include "tools/lib/InterfaceFontWriter.h"

#include <filesystem>
#include <string>
#include <vector>

// Hands the input layer's messages to the interface root, as the game's interface does.
class CRootInputGameInterface final : public IGameInterface {
public:
    void* GetWindow() override { return nullptr; }
    void* GetInstance() override { return nullptr; }
    int OnInputMessage(int nMessage, const void* pRecord, int nButtons) override
    {
        const auto* pParams = static_cast<const int32_t*>(pRecord);
        if (nMessage == IMSG_MOUSEMOVE)
            return RouteMouseMove(pParams[0], pParams[1], uint32_t(nButtons));
        return RouteInterfaceMessage(pParams, nMessage, uint32_t(nButtons));
    }
    void LoadStartProfile() override {}
};

class CDemoInterfaceGlTest : public CGlInterfaceTest {
protected:
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        GetRegistryStore().Open("", m_dir.Path().string());
        // The interface at its design scale, whatever the window's size.
        OpenSettingsKey("Interface").WriteDword("ForceScaleX", m_nForceScaleX);
        OpenSettingsKey("Interface").WriteDword("ForceScaleY", m_nForceScaleY);
        OpenSettingsKey("Interface").WriteDword("EnablePad", 0);
        std::string strError;
        const std::string strData = m_dir.File("data");
        ASSERT_TRUE(WriteDemoInterface(strData, strError) && WriteDemoInterfaceFonts(strData, strError) &&
                    WriteDemoSpriteTextures(strData, strError))
            << strError;
        std::filesystem::create_directories(m_dir.Path() / "user");
        CFileManager::Mount(VfsPath(strData).c_str(), VfsPath(m_dir.File("user")).c_str(), nullptr);
        SetEngineDataPaths(strData.c_str());
        // Textures are read through the file system, as in the game (it installs itself).
        new c_MX_WDFILE_RESBIND;
        m_pPreviousText = InstallInterfaceText();
        m_pPreviousDialogs = InstallDialogToolkit();
        InstallInterfaceSetFileReader();
        SetInterfaceScreenSize(m_nWidth, m_nHeight, 0);
        ASSERT_EQ(LoadInterfaceSet("Interface\\GameInterface.dat"), 1) << (m_errors.Count() ? m_errors.Reports()[0] : "");
        m_pPreviousGame = SetGameInterface(&m_game);
        ASSERT_TRUE(CMouseKbd::InitInputDevices(false, m_nWidth, m_nHeight));
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CMouseKbd::ResetState();
            SetGameInterface(m_pPreviousGame);
            CloseAllDialogs(1);
            UnloadDialogTemplates();
            UnloadInterfaceSet();
            SetInterfaceScreenSize(0, 0, 0);
            SetInterfaceSetFileLoader(nullptr);
            SetRichTextStyles(nullptr);
            SetInterfaceDialogs(m_pPreviousDialogs);
            SetInterfaceTextEngine(m_pPreviousText);
            FreeFontFiles();
            DeleteResourceBinding();
            CFileManager::Unmount();
            GetRegistryStore().Close();
        }
        CGlInterfaceTest::TearDown();
    }
    static std::string VfsPath(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    // One frame of the interface over a plain background, read back (0xAARRGGBB, top row first).
    std::vector<uint32_t> DrawFrame()
    {
        UpdateInterface();
        EXPECT_EQ(m_pInterface->FrameUpdate(0), 1);
        m_pInterface->BeginFrame(0);
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF305060);
        DrawDialogs(0);
        DrawDialogs(1);
        m_pInterface->EndFrame();
        m_pInterface->PresentFrame();
        return ReadBackBuffer(*m_pInterface);
    }

    // The interface's scale, forced: 1024 (768) times the screen pixels per design pixel.
    int m_nForceScaleX = 1024;
    int m_nForceScaleY = 768;
    CRootInputGameInterface m_game;
    IGameInterface* m_pPreviousGame = nullptr;
    IInterfaceTextEngine* m_pPreviousText = nullptr;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
    CTestInterfaceHost m_host;
};
