// Reads arbitrary bytes as an animation tree file, as the loader thread does, then poses it at a few
// times of its frame range.
#include "FuzzSupport.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/MeshManager/AnimationTree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    static const bool s_bFolder = (SetEngineDataPaths(FuzzDataFolder().c_str()), true);
    (void)s_bFolder;
    WriteFuzzFile("Models/fuzz.ani", pData, nSize);
    c_ANIMATION_TREE tree("fuzz.ani");
    tree.Load();
    for (float fTime : {0.0f, 7.5f, 1000.0f})
        EvaluateAnimationTree(tree, fTime, 0);
    return 0;
}
