#pragma once
// A temporary data folder holding the demo film ("Videos/Intro.avi" with its subtitles) and a user
// folder beside it, with the registry open, for tests that play films through the file system.
#include "common/TempDir.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "platform/registry/RegistryStore.h"
#include "tools/lib/DemoVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

class CDemoFilmFolder {
public:
    // Writes the film; false (a test failure) when it cannot.
    bool Write()
    {
        GetRegistryStore().Open("", "");
        std::filesystem::create_directories(m_dir.Path() / "user");
        std::string strError;
        const bool bWritten = WriteDemoVideo(m_dir.File("data").c_str(), strError);
        EXPECT_TRUE(bWritten) << strError;
        return bWritten;
    }
    void Mount() const
    {
        std::string strData = m_dir.File("data"), strUser = m_dir.File("user");
        for (std::string* p : {&strData, &strUser})
            std::replace(p->begin(), p->end(), '/', '\\');
        CFileManager::Mount(strData.c_str(), strUser.c_str(), "wd");
    }
    static void Close()
    {
        CFileManager::Unmount();
        GetRegistryStore().Close();
    }

    CTempDir m_dir;
};
