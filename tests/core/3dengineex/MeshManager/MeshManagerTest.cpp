#include "3dengineex/MeshManager/MeshManager.h"

#include "3dengineex/Entity/EntityModel.h"
#include "MeshFixture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/AsyncFileLoader.h"

#include <string>

// The engine core's whole-file loads run on the mesh loader thread once the manager is up, and on the
// caller again once it is down.
class MeshManager : public CVfsTest {};

TEST_F(MeshManager, RunsTheCoreLoadsOnItsThread)
{
    std::filesystem::create_directories(m_dir.Path() / "data");
    const std::string strLevel(100000, '\x5C');
    WriteHostFile("data/Level.lnd", strLevel);
    Mount(Vfs("data"));

    ASSERT_TRUE(c_MESH_MANAGER::Init());
    EXPECT_FALSE(c_MESH_MANAGER::Init());
    for (int nRound = 0; nRound < 2; ++nRound) {
        uint8_t* pBuffer = nullptr;
        int nSize = 0;
        int bCompressed = -1;
        ASSERT_EQ(FileAsyncLoaderQueue("Level.lnd", &pBuffer, &nSize, &bCompressed, 1), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pBuffer), size_t(nSize)), strLevel);
        EXPECT_EQ(bCompressed, 0);
        ThreadFree(pBuffer);
        EXPECT_EQ(c_MESH_MANAGER::GetPendingTaskCount(), 0);
        c_MESH_MANAGER::Destroy();
    }
    EXPECT_EQ(FileAsyncLoaderGetItemCount(), 0);
}

// A developer's reload reads the models' files again: an edited file shows in the entities at once.
TEST_F(CMeshTest, ReloadingObjectsReadsTheModelsFilesAgain)
{
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Lid")));
    c_ENTITY_MODEL model("Crate.vdf");
    model.EnsureLoaded(1);
    ASSERT_EQ(model.GetLocatorCount(), 1);
    WriteObject("Crate.vdf", CObjectFileWriter().Mesh(BoxMesh("Lid")).Mesh(BoxMesh("Side")));
    c_MESH_MANAGER::ReloadObjects();
    model.EnsureLoaded(1);
    EXPECT_EQ(model.GetLocatorCount(), 2);
}
