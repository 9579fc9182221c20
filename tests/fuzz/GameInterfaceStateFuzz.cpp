// Feeds arbitrary bytes to the reader of the interface's record of a save, which also comes from a host
// in the state a joining peer receives: the first byte says whether the record is read as a joiner's
// (fresh) one; then, as a load does, the record's camera view goes to the hero camera.
// QM_FUZZ_SEEDS=<folder> fuzz_GameInterfaceStateFuzz writes seeds made by the record's writer there and ends.
#include "FuzzSupport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/App/Saves/SaveGameFile.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Interface/Game/GameInterfaceState.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void WriteSeed(const std::filesystem::path& file, uint8_t nFresh, const SGameInterfaceState& state)
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        archive.SetVersion(SAVE_VERSION_INTERFACE_STATE);
        if (!StoreGameInterfaceState(archive, state, CCustomCommandRows()) || !archive.Close())
            std::abort();
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&nFresh), 1);
    out.write(reinterpret_cast<const char*>(pData), nSize);
    ThreadFree(pData);
}

void WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    SGameInterfaceState state;
    state.m_lines.SetTitle(u"Title", 40);
    state.m_arrOpenEntries = {4, 8};
    state.m_fEffectTarget = 80.0f;
    state.m_carried.m_adCameraAngles[0] = state.m_carried.m_adCameraAngles[1] = 3.25;
    state.m_carried.m_adCameraAngles[2] = 1.0;
    state.m_carried.m_adCameraAngles[3] = state.m_carried.m_adCameraAngles[4] = 1.2;
    WriteSeed(folder / "saved", 0, state);
    WriteSeed(folder / "joining", 1, state);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* szSeeds = std::getenv("QM_FUZZ_SEEDS")) {
        WriteSeeds(szSeeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    if (nSize == 0)
        return 0;
    const bool bFresh = (pData[0] & 1) != 0;
    ReadFuzzArchive(pData + 1, nSize - 1, [bFresh](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION_INTERFACE_STATE);
        SGameInterfaceState state;
        CCustomCommandRows rows;
        if (LoadGameInterfaceState(archive, state, rows, bFresh) && !bFresh) {
            RestoreHeroCameraView(state.m_carried.m_adCameraAngles);
            CameraAngleToDirection(GetHeroCamera().m_fYaw);
        }
    });
    return 0;
}
