#pragma once
// The controls fixture with what dialogs built from templates need: a data folder in a temporary
// directory holding pictures under "Textures\" (mounted once they are written), the dialog toolkit
// installed, dialog templates written with the template writer, and custom data entries of the interface set.
#include "ControlsFixture.h"
#include "common/TempDir.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/DialogBackgrounds.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/DialogToolkit.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/DialogTemplateWriter.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A text of the interface's wide strings from an ASCII one.
inline CSStringW W(const char* szText)
{
    return CSStringW::FromAnsi(szText);
}

// Writes the writer's two template files into the folder and loads them as the dialog templates.
inline void LoadWrittenTemplates(const CDialogTemplateWriter& writer, const CTempDir& dir)
{
    ASSERT_TRUE(writer.WriteFiles(dir.Path().string()));
    CSFile script, header;
    ASSERT_TRUE(script.OpenFile(dir.File("Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
    ASSERT_TRUE(header.OpenFile(dir.File("DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
    LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
}

class CToolkitTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "data" / "textures");
        std::filesystem::create_directories(m_dir.Path() / "user");
        m_pPreviousDialogs = InstallDialogToolkit();
    }
    void TearDown() override
    {
        CloseAllDialogs(1);
        SetInterfaceDialogs(m_pPreviousDialogs);
        UnloadDialogTemplates();
        FreeDialogBackgroundData();
        if (m_bMounted) {
            SetEngineDataPaths("");
            DeleteResourceBinding();
            CFileManager::Unmount();
        }
        CControlsTest::TearDown();
    }
    static std::string Vfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    // A grey picture "Textures\<name>" of that size (names may hold sub-folders with "/").
    void WritePicture(const std::string& strName, int nWidth, int nHeight)
    {
        SBmpLayout layout;
        layout.nWidth = nWidth;
        layout.nHeight = nHeight;
        const std::vector<uint32_t> arrPixels(size_t(nWidth) * size_t(nHeight), 0x808080);
        const std::vector<uint8_t> arrBytes = BuildBmp(layout, arrPixels.data(), {});
        const std::filesystem::path path = m_dir.Path() / "data" / "textures" / strName;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    }
    // Mounts the data folder with the pictures written so far.
    void MountData()
    {
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
        new c_MX_WDFILE_RESBIND;
        // The texture list opens pictures below the engine's textures folder.
        SetEngineDataPaths(m_dir.File("data").c_str());
        m_bMounted = true;
    }
    void LoadTemplates(const CDialogTemplateWriter& writer) { LoadWrittenTemplates(writer, m_dir); }
    // The templates of one visible dialog nDialog of 600 x 400 holding one text field nEdit.
    void LoadOneEditDialog(int nDialog, int nEdit)
    {
        CDialogTemplateWriter writer;
        writer.Define("IDD_TEST", nDialog);
        writer.Define("IDC_EDIT", nEdit);
        writer.BeginDialog("IDD_TEST", 0, 0, 600, 400, "WS_VISIBLE");
        writer.Control("EDITTEXT", false, "", "IDC_EDIT", 20, 20, 300, 30);
        writer.EndDialog();
        LoadTemplates(writer);
    }
    // A frame line with the 11 rectangles given as "l,t,r,b" groups.
    static std::string FrameLine(const std::vector<std::string>& arrGroups)
    {
        std::string strLine = "messagebox = Frame.tga";
        for (const std::string& strGroup : arrGroups)
            strLine += " " + strGroup;
        return strLine;
    }

    CTempDir m_dir;
    IInterfaceDialogs* m_pPreviousDialogs = nullptr;
    bool m_bMounted = false;
};
