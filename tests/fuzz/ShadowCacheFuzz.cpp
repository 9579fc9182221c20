// Reads arbitrary bytes as a shadow cache file of either kind, as the loader thread's task does.
#include "FuzzSupport.h"
#include "3dengineex/MeshManager/ShadowMesh.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    const std::string strPath = WriteFuzzFile("fuzz.shd", pData, nSize);
    for (uint32_t nMagic : {SHADOW_MESH_STATIC_MAGIC, SHADOW_MESH_SKINNED_MAGIC}) {
        SShadowMesh record;
        record.strFileName = strPath;
        record.nMagic = nMagic;
        LoadShadowMeshTask(record);
        ReleaseShadowMesh(record);
    }
    return 0;
}
