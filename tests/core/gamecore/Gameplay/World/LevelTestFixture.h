#pragma once
// Level files laid out as loose files of a mounted data folder, with the demo's world objects in the
// parameter tables, for tests that open and load levels by name.
#include <string>
#include <utility>
#include <vector>

#include "../WorldTestParams.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

class CLevelTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        FreeGameLevels();
        FileAsyncLoaderCancelAll();
        FreeParameters();
        CVfsTest::TearDown();
    }

    // Writes each level as "Levels\<name>" (zlib level 6) and mounts the data folder.
    void MountLevels(const std::vector<std::pair<std::string, const CLevelFileBuilder*>>& arrLevels)
    {
        for (const auto& [strName, pBuilder] : arrLevels) {
            std::filesystem::create_directories(m_dir.Path() / "data" / "Levels");
            ASSERT_TRUE(pBuilder->WriteFile(Host("data/Levels/" + strName).c_str(), 6));
        }
        std::filesystem::create_directories(m_dir.Path() / "data");
        Mount(Vfs("data"));
    }

    static SStoreableLine Line(const char* szName, int x, int y)
    {
        SStoreableLine line;
        line.m_strName = szName;
        line.m_nX = x;
        line.m_nY = y;
        return line;
    }
};
