// Feeds arbitrary bytes to the object file's node readers, the way the object loader reads its first
// node sections: as drawn meshes, as distant meshes and as collision meshes.
#include "FuzzSupport.h"
#include "3dengineex/MeshManager/CollisionMesh.h"
#include "3dengineex/MeshManager/DistantMesh.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "enginecore/Parser/ParserReadBinary.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParserFromMemory("fuzz.vdf", pData, nSize));
    if (!pParser)
        return 0;
    const TextureExchangeList arrExchange;
    for (int nSection = 0; nSection < 3; ++nSection) {
        delete new c_MESH_RAW(*pParser, nSection, arrExchange, -1, 0);
        c_MESH_DIST distant(*pParser, nSection, arrExchange);
        SCollisionMesh collision;
        CreateCollisionMesh(collision, *pParser, nSection, 0);
        DestroyCollisionMesh(collision);
    }
    return 0;
}
