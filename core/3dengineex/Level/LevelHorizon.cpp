/*
 * Keeps and draws the distant scenery: clusters with tree billboards, named objects and a
 * five-point pentagram. One instance lives between CreateLevelHorizon and DestroyLevelHorizon.
 * Load fills it from a file and builds the billboard buffers; Save writes the same layout and a
 * picture of the clusters. Render loads the effect and textures on first use, then draws clusters,
 * billboards and objects in that order, because the cluster pass fills the index buffer that the
 * billboards are drawn from. Those indices are reused until the view or fog changes or the caches
 * are invalidated. RenderPentagram is a separate call with its own cached triangles.
 */
#include "3dengineex/Level/LevelHorizon.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainRender.h"
#include "3dengineex/MeshManager/DistantMesh.h"
#include "3dengineex/MeshManager/DistantObjectMeshes.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/ImageReader.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxEffect.h"
#include "platform/gfx/GfxResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr const char* HORIZON_EFFECT = "horizon.efx";
// The values index HORIZON_TECHNIQUES and s_arrTechniques alike, so a new technique needs its name
// at the same position in the list below. HT_COUNT stays last because it sizes both arrays.
enum EHorizonTechnique { HT_MAIN, HT_MAIN_OCC, HT_BILL, HT_OBJ, HT_OBJ_SKN, HT_OBJ_RESTORE, HT_PENTA, HT_COUNT };
const char* const HORIZON_TECHNIQUES[HT_COUNT] = {"RenderMain",     "RenderMainOCC",          "RenderMainBill", "RenderMain_OBJ",
                                          "RenderMain_OBJ_SKN", "RenderMain_OBJ_Restore", "RenderPenta"};
// Parameter() searches this list by name, so a parameter the drawing code sets has to be listed
// here; an unlisted name yields handle 0.
const char* const HORIZON_PARAMETERS[] = {
    "IN_WorldViewProj", "IN_TerrainOffset", "IN_GlobalFogParams", "IN_GlobalFogColor", "IN_SunDirection",
    "IN_SunAmbient", "IN_SunDiffuse", "IN_ObserverPosition", "IN_AlphaFadeFactors", "IN_HorizonTexture",
    "IN_CubeReflection", "IN_InversedCameraMatrix", "IN_TextureWaterA", "IN_TextureWaterB", "IN_WaterTime",
    "IN_WorldMatrix", "IN_SkinPalette", "IN_ObjFarFade", "IN_TranslationTrees"};
constexpr int PARAMETER_COUNT = int(std::size(HORIZON_PARAMETERS));
// Five points of four floats: 5 * 4 * 4 = 80 bytes. It must match the size of
// m_arrPentagramPoints, which is read and written as one block.
constexpr int FRAME_DATA_BYTES = 80;
constexpr uint32_t PENTAGRAM_FVF = 0x102;  // XYZ | TEX1

// The handles belong to the effect loaded last and are shared at file level, not kept per horizon.
// LoadHorizonEffect refills both arrays whenever it loads the effect.
int s_arrTechniques[HT_COUNT] = {};
int s_arrParameters[PARAMETER_COUNT] = {};
c_LEVEL_HORIZON* s_pHorizon = nullptr;

// The caller's pointer is cleared even when there is no device interface to release through, so a
// second call on the same pointer does nothing.
void ReleaseTexture(c_D3DTEXTURE*& pTexture)
{
    if (pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(pTexture, 1);
    pTexture = nullptr;
}

// Writes a 32-bit uncompressed TGA, bottom row first.
bool WriteTga(const char* szPath, const std::vector<uint32_t>& arrPixels, int nWidth, int nHeight)
{
    std::ofstream file(szPath, std::ios::binary);
    // Type 2 is uncompressed true colour, with 32 bits per pixel and 8 of them alpha; sizes are
    // stored low byte first. A width of 300 is written as 44, 1, since 300 = 1 * 256 + 44.
    const uint8_t arrHeader[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(nWidth), uint8_t(nWidth >> 8),
                                   uint8_t(nHeight), uint8_t(nHeight >> 8), 32, 8};
    file.write(reinterpret_cast<const char*>(arrHeader), 18);
    for (int y = nHeight - 1; y >= 0; --y)
        file.write(reinterpret_cast<const char*>(&arrPixels[size_t(y) * size_t(nWidth)]), std::streamsize(nWidth) * 4);
    // The stream remembers a failure, so this one test also covers a file that could not be
    // opened.
    return bool(file);
}

bool MatrixDiffers(const c_MATRIX& a, const c_MATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The first three entries of the last row may drift by 10 before the matrix counts as
            // changed, the other entries by only 0.01. Small moves of the view therefore keep the
            // billboard indices already built.
            const float fTolerance = r == 3 && c < 3 ? 10.0f : 0.01f;
            if (std::fabs(a.m[r][c] - b.m[r][c]) > fTolerance)
                return true;
        }
    return false;
}

// Gives the forest map's pixels and size, or an empty vector when the file is absent, empty or
// cannot be decoded. AddCluster passes null to Build in that case.
std::vector<uint32_t> LoadForestMap(int& nWidth, int& nHeight)
{
    nWidth = nHeight = 0;
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, "horizon_forest_map.tga", DATA_LEVELS, szPath);
    std::vector<char> arrData;
    if (c_MX_FILE* pFile = ResourceFileExists(szPath) ? OpenResourceFile(szPath, false, true) : nullptr) {
        arrData.resize(size_t(std::max(pFile->GetSize(), 0)));
        // The second resize cuts the buffer to the bytes really read; a negative result is treated
        // as 0 and ends as an empty buffer.
        arrData.resize(size_t(std::max(pFile->Read(arrData.data(), int(arrData.size())), 0)));
        pFile->Release();
    }
    uint32_t* pPixels = nullptr;
    int bAlpha = 0;
    if (arrData.empty() || !LoadTgaImage(nWidth, arrData.data(), int(arrData.size()), pPixels, nHeight, bAlpha) ||
        !pPixels)
        return {};
    // The pixels are copied so that the decoder's own buffer can be freed right here with
    // ThreadFree. The product is taken in 64 bits so that a large picture cannot overflow int.
    std::vector<uint32_t> arrPixels(pPixels, pPixels + int64_t(nWidth) * nHeight);
    ThreadFree(pPixels);
    return arrPixels;
}

} // namespace

c_LEVEL_HORIZON* GetLevelHorizon()
{
    return s_pHorizon;
}

void CreateLevelHorizon()
{
    // The previous horizon goes first, which keeps a single instance and gives back what the old
    // one held before a new one takes its place.
    DestroyLevelHorizon();
    s_pHorizon = new c_LEVEL_HORIZON();
}

void DestroyLevelHorizon()
{
    delete s_pHorizon;
    s_pHorizon = nullptr;
}

// Builds only what needs no graphics device. The effect and textures wait for LoadResources.
c_LEVEL_HORIZON::c_LEVEL_HORIZON()
{
    InvalidateCaches();
    LoadForestConfig();
}

c_LEVEL_HORIZON::~c_LEVEL_HORIZON()
{
    ReleaseObjects();
    m_arrClusters.clear();
    ReleaseTexture(m_pHorizonTexture);
    ReleaseTexture(m_pTreesTexture);
    ReleaseTexture(m_pPentaTexture);
    ReleaseBillboardBuffers();
}

void c_LEVEL_HORIZON::LoadResources()
{
    // When terrain resources cannot be loaded yet, the flag stays unset and the next drawing call
    // tries again.
    if (m_bResourcesLoaded || !CanLoadTerrainResources())
        return;
    // Set before the loading starts, so a texture or effect that fails is not tried again on every
    // frame. ReloadEffect is the way to load the effect once more.
    m_bResourcesLoaded = true;
    LoadHorizonEffect();
    c_D3DINTERFACE& device = *GetD3DInterface();
    m_pHorizonTexture = device.LoadTexture("system/HorizonTexture.dds", 1, 1, 0, 1, 0, 0);
    m_pTreesTexture = device.LoadTexture("HorizonBillboards/HR_TREES.dds", 1, 1, 0, 1, 0, 0);
    m_pPentaTexture = device.LoadTexture("PentaTexture.dds", 1, 1, 0, 1, 0, 0);
    InvalidateCaches();
}

void c_LEVEL_HORIZON::LoadHorizonEffect()
{
    m_pEffect = LoadEffect(HORIZON_EFFECT);
    for (int i = 0; i < HT_COUNT; ++i)
        s_arrTechniques[i] = GetEffectTechnique(m_pEffect, HORIZON_TECHNIQUES[i], 1, HORIZON_EFFECT);
    for (int i = 0; i < PARAMETER_COUNT; ++i)
        s_arrParameters[i] = GetEffectParameter(m_pEffect, HORIZON_PARAMETERS[i], 1);
}

// Before the first LoadResources there is nothing to reload; the first drawing call will load the
// effect anyway.
void c_LEVEL_HORIZON::ReloadEffect()
{
    if (m_bResourcesLoaded)
        LoadHorizonEffect();
}

void c_LEVEL_HORIZON::OnLostDevice()
{
    // m_bLost pairs the two notices: a second loss before a reset is not passed on, and
    // OnResetDevice forwards only after a loss was recorded.
    if (m_pEffect && m_pEffect->m_pEffect && !m_pEffect->m_bLost) {
        m_pEffect->m_bLost = 1;
        m_pEffect->m_pEffect->OnLostDevice();
    }
    // The dynamic index buffer is given up for the reset, but m_nBillboardIBSize keeps its value,
    // which is how OnResetDevice knows to create the buffer again and how large. The vertex buffer
    // stays.
    if (m_pBillboardIB)
        m_pBillboardIB->Release();
    m_pBillboardIB = nullptr;
    InvalidateCaches();
}

void c_LEVEL_HORIZON::OnResetDevice()
{
    if (m_pEffect && m_pEffect->m_pEffect && m_pEffect->m_bLost) {
        m_pEffect->m_bLost = 0;
        m_pEffect->m_pEffect->OnResetDevice();
    }
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!m_pBillboardIB && m_nBillboardIBSize > 0 && pInterface &&
        pInterface->GetDevice()->CreateIndexBuffer(uint32_t(m_nBillboardIBSize), GFXUSAGE_DYNAMIC, GFXFMT_INDEX32,
                                                   &m_pBillboardIB) != GFX_OK)
        REPORT_ERROR("Cannot create index buffer (out of memory) !");
    // A recreated index buffer holds no indices yet. Invalidating sets the count to 0 and makes
    // the next Render fill it.
    InvalidateCaches();
}

int c_LEVEL_HORIZON::Parameter(const char* szName) const
{
    for (int i = 0; i < PARAMETER_COUNT; ++i)
        if (std::strcmp(HORIZON_PARAMETERS[i], szName) == 0)
            return s_arrParameters[i];
    return 0;
}

// The identity matrix and a fog of -1 in each component stand for "nothing cached", so that
// Render's comparison finds a difference and rebuilds. The index count goes to 0 as well, which
// keeps DrawBillboards from drawing old indices meanwhile.
void c_LEVEL_HORIZON::InvalidateCaches()
{
    m_mCachedViewProj = IDENTITY_MATRIX;
    m_vCachedFog = {-1.0f, -1.0f, -1.0f, -1.0f};
    m_nBillboardIndices = 0;
}

// Unlike OnLostDevice this also zeroes the sizes, so a later device reset does not bring the
// buffers back.
void c_LEVEL_HORIZON::ReleaseBillboardBuffers()
{
    if (m_pBillboardVB)
        m_pBillboardVB->Release();
    if (m_pBillboardIB)
        m_pBillboardIB->Release();
    m_pBillboardVB = m_pBillboardIB = nullptr;
    m_nBillboardVBSize = m_nBillboardIBSize = 0;
    m_nBillboardIndices = 0;
}

namespace {

// The mesh manager's horizon object of the name, or null when there is none or its file gave no meshes.
c_HORIZON_OBJECT* AcquireHorizonObject(const char* szName)
{
    c_HORIZON_OBJECT* pObject = c_MESH_MANAGER::IsRunning() && szName ? c_MESH_MANAGER::GetHorizonObject(szName) : nullptr;
    // An object without meshes is handed back at once, which balances the GetHorizonObject above.
    // What callers get is either null or an object with at least one mesh.
    if (pObject && pObject->m_arrMeshes.empty()) {
        ReleaseHorizonObject(pObject);
        return nullptr;
    }
    return pObject;
}

} // namespace

// Each entry stands for one acquired mesh manager object, so the releases must come before the
// list is cleared; clearing alone would lose the pointers.
void c_LEVEL_HORIZON::ReleaseObjects()
{
    for (SHorizonObject& object : m_arrObjects)
        ReleaseHorizonObject(object.pObject);
    m_arrObjects.clear();
}

void c_LEVEL_HORIZON::LoadForestConfig()
{
    // The defaults are put back before the early returns, so a missing data root or file does not
    // leave sizes from an earlier configuration.
    for (SHorizonTreeKind& kind : m_arrTreeKinds)
        kind = SHorizonTreeKind();
    char szPath[DATA_PATH_MAX] = {};
    if (!GetEngineDataRoot() || !*GetEngineDataRoot())
        return;
    BuildDataPath(nullptr, "horizon_forest_config.cfg", DATA_LEVELS, szPath);
    // Without the file every kind keeps its defaults.
    if (!ResourceFileExists(szPath))
        return;
    std::unique_ptr<c_PARSER> pParser(CreateTextReadParser(szPath));
    if (!pParser)
        return;
    // Every kind keeps its own slot: a missing chunk leaves that kind at its defaults instead of
    // moving the later kinds down.
    for (int i = 0; i < HORIZON_TREE_KINDS; ++i) {
        if (!pParser->BeginSection(i)) {
            REPORT_ERROR("Cannot open hirizon_forest_config chunk %i !", i);
            continue;
        }
        pParser->GetFloat("TreeSX", &m_arrTreeKinds[i].fWidth, 0);
        pParser->GetFloat("TreeSY", &m_arrTreeKinds[i].fHeight, 0);
        pParser->GetFloat("TreeSVar", &m_arrTreeKinds[i].fVariation, 0);
        pParser->EndSection();
    }
}

// Out-of-range kinds are clamped: -1 gives the first kind, and HORIZON_TREE_KINDS or more gives
// the last.
const SHorizonTreeKind& c_LEVEL_HORIZON::GetTreeKind(int nKind) const
{
    return m_arrTreeKinds[std::clamp(nKind, 0, HORIZON_TREE_KINDS - 1)];
}

// Returns the first match in list order, passing over water-only clusters. The far edges are
// exclusive: a cluster at x 8 with width 4 covers 8 to 11. The horizon keeps ownership, so the
// pointer is good only until the clusters are cleared.
c_LEVEL_HORIZON_CLUSTER* c_LEVEL_HORIZON::FindClusterAt(int x, int y) const
{
    for (const auto& pCluster : m_arrClusters) {
        if (!pCluster->m_bWaterOnly && x >= pCluster->m_nX && x < pCluster->m_nX + pCluster->m_nWidth &&
            y >= pCluster->m_nY && y < pCluster->m_nY + pCluster->m_nHeight)
            return pCluster.get();
    }
    return nullptr;
}

// Ids start again from 0 here, whereas RemoveAllObjects keeps counting. The forest configuration
// is read again too, so edits to that file take effect with the next Clear or Load.
void c_LEVEL_HORIZON::Clear()
{
    InvalidateCaches();
    m_arrClusters.clear();
    ReleaseObjects();
    m_nNextId = 0;
    LoadForestConfig();
    ReleaseBillboardBuffers();
}

void c_LEVEL_HORIZON::ReadObjects(c_PARSER& parser)
{
    int32_t nCount = 0;
    parser.GetInt("ChildCount", &nCount, 0);
    // "ParentID" carries the next free id and not a parent. Restoring it keeps objects added later
    // from taking the id of a loaded one.
    parser.GetInt("ParentID", &m_nNextId, 0);
    for (int j = 0; j < nCount; ++j) {
        if (!parser.BeginSection(j)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        SHorizonObject object;
        char szName[512] = {};
        parser.GetInt("SelfID", &object.nId, 0);
        parser.GetMatrix("SelfMatrix", &object.mWorld, 0);
        parser.GetString("Name", szName, int(sizeof(szName)), 0);
        parser.EndSection();
        object.strName = szName;
        object.pObject = AcquireHorizonObject(szName);
        // Names that give no meshes are left out, so DrawObjects can dereference pObject without a
        // test.
        if (object.pObject)
            m_arrObjects.push_back(object);
    }
}

// The old horizon is gone before the file is opened, so a failed open leaves an empty horizon and
// answers false.
bool c_LEVEL_HORIZON::Load(const char* szPath)
{
    Clear();
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(szPath, nullptr));
    if (!pParser) {
        REPORT_ERROR("Cannot open horizon file [%s] !", szPath ? szPath : "");
        return false;
    }
    c_PARSER& parser = *pParser;
    int32_t nClusters = 0;
    parser.GetInt("ChildCount", &nClusters, 0);
    // The count comes from the file, so the loop is bounded: at most 4096 clusters are read.
    for (int i = 0; i < nClusters && i < 4096; ++i) {
        auto pCluster = std::make_unique<c_LEVEL_HORIZON_CLUSTER>(this);
        pCluster->Load(parser, i);
        m_arrClusters.push_back(std::move(pCluster));
    }
    for (c_VECTOR& vPoint : m_arrPentagramPoints)
        vPoint = {};
    // The cached triangles belong to the old points. Emptying the list makes RenderPentagram build
    // them again.
    m_arrPentagram.clear();
    // The writer keeps the pentagram inside the objects' chunk; older files have it at the root.
    bool bFrameData = parser.GetData("FrameData", m_arrPentagramPoints, FRAME_DATA_BYTES, 0) != 0;
    if (parser.BeginSection(HORIZON_OBJECTS_CHUNK)) {
        ReadObjects(parser);
        // Data found at the root wins; the chunk is asked only when the root had none. With
        // neither, the points stay at zero and RenderPentagram draws nothing.
        if (!bFrameData)
            parser.GetData("FrameData", m_arrPentagramPoints, FRAME_DATA_BYTES, 0);
        parser.EndSection();
    }
    pParser.reset();
    InvalidateCaches();
    CreateBillboardBuffers();
    m_nBillboardIndices = 0;
    return true;
}

// Needs the finished cluster list, since the sizes come from the tree total. Without trees or a
// device no buffer is made, and DrawBillboards returns on the null pointers.
void c_LEVEL_HORIZON::CreateBillboardBuffers()
{
    int nTrees = 0;
    for (const auto& pCluster : m_arrClusters)
        nTrees += pCluster->GetTreeCount();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (nTrees == 0 || !pInterface)
        return;
    CGfxDevice& device = *pInterface->GetDevice();
    // A tree takes four vertices of 16 bytes and six indices of 4 bytes: 100 trees need 6400 bytes
    // of vertices and 2400 of indices.
    m_nBillboardVBSize = nTrees * 64;
    m_nBillboardIBSize = nTrees * 24;
    if (device.CreateVertexBuffer(uint32_t(m_nBillboardVBSize), 0, 0x42, &m_pBillboardVB) != GFX_OK)
        REPORT_ERROR("Cannot create vertex buffer (out of memory) !");
    if (device.CreateIndexBuffer(uint32_t(m_nBillboardIBSize), GFXUSAGE_DYNAMIC, GFXFMT_INDEX32, &m_pBillboardIB) !=
        GFX_OK)
        REPORT_ERROR("Cannot create index buffer (out of memory) !");
    void* pData = nullptr;
    if (!m_pBillboardVB || m_pBillboardVB->Lock(0, 0, &pData, 0) != GFX_OK || !pData) {
        REPORT_ERROR("Cannot lock vertex buffer !");
        return;
    }
    // FillBillboards answers how far it advanced, so the clusters are packed one behind the other
    // in list order.
    int nOffset = 0;
    for (const auto& pCluster : m_arrClusters)
        nOffset += pCluster->FillBillboards(nOffset, static_cast<uint8_t*>(pData));
    m_pBillboardVB->Unlock();
}

// Mirrors what Load reads, so a key or chunk changed here has to change there too. The horizon
// file is written before the picture is begun, so false can also mean that only the picture
// failed. Without clusters no picture is made.
bool c_LEVEL_HORIZON::Save(const char* szPath) const
{
    std::unique_ptr<c_PARSER> pParser(CreateBinaryWriteParser(szPath));
    if (!pParser) {
        REPORT_ERROR("Cannot create horizon file [%s] !", szPath ? szPath : "");
        return false;
    }
    c_PARSER& parser = *pParser;
    parser.PutInt("ChildCount", int32_t(m_arrClusters.size()));
    for (size_t i = 0; i < m_arrClusters.size(); ++i)
        m_arrClusters[i]->Save(parser, int(i));
    if (!parser.BeginSection(HORIZON_OBJECTS_CHUNK)) {
        REPORT_ERROR(nullptr);
    } else {
        parser.PutInt("ChildCount", int32_t(m_arrObjects.size()));
        parser.PutInt("ParentID", m_nNextId);
        for (size_t j = 0; j < m_arrObjects.size(); ++j) {
            parser.BeginSection(int(j));
            parser.PutInt("SelfID", m_arrObjects[j].nId);
            parser.PutMatrix("SelfMatrix", m_arrObjects[j].mWorld);
            parser.PutString("Name", m_arrObjects[j].strName.GetText());
            parser.EndSection();
        }
        parser.PutData("FrameData", m_arrPentagramPoints, FRAME_DATA_BYTES);
        parser.EndSection();
    }
    pParser.reset();

    if (m_arrClusters.empty())
        return true;
    // The picture has one pixel per 4 by 4 cells and spans the clusters' common bounds. One
    // cluster at x 10 with width 9 gives a left edge of 10 / 4 = 2 and a right edge of 9 / 4 + 10
    // / 4 + 1 = 5, so the picture is 3 pixels wide.
    int nMinX = INT32_MAX, nMinY = INT32_MAX, nMaxX = INT32_MIN, nMaxY = INT32_MIN;
    for (const auto& pCluster : m_arrClusters) {
        nMinX = std::min(nMinX, pCluster->m_nX / 4);
        nMinY = std::min(nMinY, pCluster->m_nY / 4);
        nMaxX = std::max(nMaxX, pCluster->m_nWidth / 4 + pCluster->m_nX / 4 + 1);
        nMaxY = std::max(nMaxY, pCluster->m_nHeight / 4 + pCluster->m_nY / 4 + 1);
    }
    const int nWidth = nMaxX - nMinX, nHeight = nMaxY - nMinY;
    if (nWidth < 1 || nHeight < 1)
        return true;
    std::vector<uint32_t> arrPicture(size_t(nWidth) * size_t(nHeight), 0u);
    for (const auto& pCluster : m_arrClusters)
        pCluster->PaintMap(arrPicture.data(), nWidth, nHeight, nMinX, nMinY);
    // Rows run from the top in memory and from the bottom in the file: the picture shows north up.
    return WriteTga((std::string(szPath) + ".tga").c_str(), arrPicture, nWidth, nHeight);
}

// Collects pointers into the terrain's tables, without copying them, and hands them to Build
// together with the layer colours and the forest map. The forest map is read from its file on each
// call.
void c_LEVEL_HORIZON::AddCluster(const c_LEVEL_TERRAIN& terrain, int X, int Y, int Z, int bWaterOnly)
{
    SHorizonBuildData data;
    data.nWidth = terrain.m_nWidth;
    data.nHeight = terrain.m_nHeight;
    data.pAltitudes = terrain.m_tables.pAltitudes;
    // The colour table is passed on only when its stride is 0; with another stride Build gets
    // null.
    data.pColors = terrain.m_tables.nColorStride ? nullptr : terrain.m_tables.pColors;
    data.pBlend = terrain.m_tables.pBlend;
    data.pTextureSets = terrain.m_tables.pTextureSets;
    data.pCells = terrain.m_pCells;
    for (int i = 0; i < 16 && i < int(terrain.m_arrNames.size()); ++i)
        data.arrLayerColors[i] = GetTextureAverageColor(terrain.m_arrNames[size_t(i)].GetText());
    int nMapWidth = 0, nMapHeight = 0;
    const std::vector<uint32_t> arrMap = LoadForestMap(nMapWidth, nMapHeight);
    auto pCluster = std::make_unique<c_LEVEL_HORIZON_CLUSTER>(this);
    pCluster->Build(data, X, Y, Z, bWaterOnly, arrMap.empty() ? nullptr : arrMap.data(), nMapWidth, nMapHeight);
    m_arrClusters.push_back(std::move(pCluster));
    InvalidateCaches();
}

// A name that gives no meshes returns before the counter moves, so a failure uses up no id. After
// Clear two additions get 0 and 1; removing 0 and adding again gives 2, because freed ids are not
// handed out again.
uint32_t c_LEVEL_HORIZON::AddObject(const c_MATRIX& mWorld, const char* szName)
{
    c_HORIZON_OBJECT* pObject = AcquireHorizonObject(szName);
    if (!pObject)
        return HORIZON_NO_OBJECT;
    // Every object gets an id of its own, so that removing one by id leaves the others.
    SHorizonObject object{m_nNextId++, mWorld, CSStringA(szName), pObject};
    m_arrObjects.push_back(object);
    return uint32_t(object.nId);
}

bool c_LEVEL_HORIZON::RemoveObjectById(int32_t nId)
{
    for (auto it = m_arrObjects.begin(); it != m_arrObjects.end(); ++it) {
        if (it->nId != nId)
            continue;
        // The mesh manager's object is released before its entry is erased. Returning straight
        // afterwards matters, since erase invalidates the iterator.
        ReleaseHorizonObject(it->pObject);
        m_arrObjects.erase(it);
        return true;
    }
    return false;
}

void c_LEVEL_HORIZON::RemoveAllObjects()
{
    ReleaseObjects();
}

void c_LEVEL_HORIZON::SetPentagram(const c_VECTOR arrPoints[5])
{
    std::copy(arrPoints, arrPoints + 5, m_arrPentagramPoints);
    m_arrPentagram.clear();
}

// ---- drawing ----

void c_LEVEL_HORIZON::SetFrameConstants(const c_MATRIX& mViewProj, const c_VECTOR& vFog)
{
    // Render and RenderPentagram both set these before they begin a technique; the drawing methods
    // then add what differs for them.
    EffectSetMatrix(m_pEffect, Parameter("IN_WorldViewProj"), mViewProj);
    EffectSetVector(m_pEffect, Parameter("IN_GlobalFogParams"), &vFog.x, 4);
    EffectSetVector(m_pEffect, Parameter("IN_GlobalFogColor"), &GetLevelFogColor()->x, 4);
    EffectSetVector(m_pEffect, Parameter("IN_SunDirection"), &GetSunDirection()->x, 4);
    EffectSetVector(m_pEffect, Parameter("IN_SunAmbient"), &GetSunAmbient()->x, 4);
    EffectSetVector(m_pEffect, Parameter("IN_SunDiffuse"), &GetSunDiffuse()->x, 4);
    const c_VECTOR vCamera = GetRenderer()->GetCameraPosition();
    EffectSetVector(m_pEffect, Parameter("IN_ObserverPosition"), &vCamera.x, 4);
}

// Does two jobs: draws the clusters and, on a rebuild, collects the billboard indices of those in
// view. Pass 0 draws the ground and later passes the water.
void c_LEVEL_HORIZON::DrawClusters(const c_MATRIX& mViewProj, int X, int Y, int Z, bool bRebuild)
{
    c_RENDERER& renderer = *GetRenderer();
    const bool bGate = renderer.IsFarLayerVisible() != 0;
    const float E = EngineSettings().m_fViewFadeEnd, H = HorizonSettings().fHorizonFar;
    // The clamp matters because the value is squared: a far distance of 1000 would give -1500,
    // whose square is a large positive range. At 20000 the result is 17500.
    const float h = std::max(0.0f, H - 2500.0f);
    const c_VECTOR vFade{E, E * E, h * h, 1.6e-7f};
    EffectSetVector(m_pEffect, Parameter("IN_AlphaFadeFactors"), &vFade.x, 4);
    EffectSetTexture(m_pEffect, Parameter("IN_HorizonTexture"), m_pHorizonTexture);
    uint32_t* pIndices = nullptr;
    // The buffer is locked only on a rebuild, and its old contents are discarded. Otherwise
    // pIndices stays null and the indices of an earlier frame remain in use. After a failed lock
    // the count stays 0 and no billboards are drawn.
    if (bRebuild && m_pBillboardIB) {
        void* pData = nullptr;
        if (m_pBillboardIB->Lock(0, 0, &pData, GFXLOCK_DISCARD) == GFX_OK)
            pIndices = static_cast<uint32_t*>(pData);
        else
            REPORT_ERROR("Cannot lock IB !");
    }
    const bool bAnyWater = std::any_of(m_arrClusters.begin(), m_arrClusters.end(),
                                       [](const auto& pCluster) { return pCluster->HasWater(); });
    const c_VECTOR vCamera = renderer.GetCameraPosition();
    const int64_t nFar = int64_t(HorizonSettings().fObjectFar + 2500.0f);
    uint32_t nPasses = 0;
    if (EffectBegin(m_pEffect, s_arrTechniques[bGate ? HT_MAIN : HT_MAIN_OCC], nPasses) == GFX_OK) {
        CGfxEffect& effect = *m_pEffect->m_pEffect;
        // Passes after the first are run only when some cluster has water.
        for (uint32_t p = 0; p < nPasses && (p == 0 || bAnyWater); ++p) {
            effect.BeginPass(p);
            for (const auto& pCluster : m_arrClusters) {
                // Horizontal positions are in cells of 40 units while heights are already in world
                // units: X 2 with m_nX 3 gives (2 + 3) * 40 = 200.
                const c_VECTOR o{float(X + pCluster->m_nX) * 40.0f, float(Y + pCluster->m_nY) * 40.0f,
                                 float(Z + pCluster->m_nZ), 0.0f};
                const SBoundingBox box{{pCluster->m_vBoxMin.x + o.x, pCluster->m_vBoxMin.y + o.y,
                                        pCluster->m_vBoxMin.z + o.z, 0.0f},
                                       {pCluster->m_vBoxMax.x + o.x, pCluster->m_vBoxMax.y + o.y,
                                        pCluster->m_vBoxMax.z + o.z, 0.0f}};
                if (!ClipTestBox(box, mViewProj))
                    continue;
                // Indices are collected in pass 0 only; otherwise each further pass would append
                // the same trees again.
                if (p == 0 && pIndices && bGate) {
                    // Per axis, the distance from the camera to the nearest side of the box, 0
                    // when the camera lies within its span. A camera at 50 and a box from 100 to
                    // 300 give max(50, 0, -250) = 50.
                    const float dx = std::max({box.vMin.x - vCamera.x, 0.0f, vCamera.x - box.vMax.x});
                    const float dy = std::max({box.vMin.y - vCamera.y, 0.0f, vCamera.y - box.vMax.y});
                    const float dz = std::max({box.vMin.z - vCamera.z, 0.0f, vCamera.z - box.vMax.z});
                    // Squares are taken in 64 bits, as 50000 squared is 2500000000 and no longer
                    // fits a 32-bit int.
                    const int64_t nDistanceSq = int64_t(dx) * int64_t(dx) + int64_t(dy) * int64_t(dy) +
                                                int64_t(dz) * int64_t(dz);
                    // AppendBillboards gets the write position and the capacity, both counted in
                    // indices: a buffer of 2400 bytes holds 2400 / 4 = 600.
                    if (nDistanceSq <= nFar * nFar && !IsHiddenByDistantFog(nDistanceSq))
                        m_nBillboardIndices +=
                            pCluster->AppendBillboards(pIndices, m_nBillboardIndices, m_nBillboardIBSize / 4);
                }
                c_MATRIX mOffset;
                MatrixTranslation(mOffset, o.x, o.y, o.z);
                EffectSetMatrix(m_pEffect, Parameter("IN_TerrainOffset"), mOffset);
                // The offset changes inside an open pass, so it has to be committed before the
                // draw or the cluster would be drawn with the previous offset.
                effect.CommitChanges();
                if (p == 0)
                    pCluster->Draw();
                else
                    pCluster->DrawWater();
            }
            effect.EndPass();
        }
        effect.End();
    }
    // Must happen before DrawBillboards, which draws from this buffer.
    if (pIndices)
        m_pBillboardIB->Unlock();
}

// Draws what the last rebuild collected, so it also works on frames where DrawClusters appended
// nothing. Per tree, four vertices and six indices come out as two triangles.
void c_LEVEL_HORIZON::DrawBillboards(int X, int Y, int Z)
{
    if (m_nBillboardIndices == 0 || !m_pBillboardVB || !m_pBillboardIB)
        return;
    c_RENDERER& renderer = *GetRenderer();
    const float E = EngineSettings().m_fViewFadeEnd, B = HorizonSettings().fBillboardFade;
    const c_VECTOR vFar{HorizonSettings().fObjectFar, 0.0f, 0.0f, 0.0f}, vFade{E, E * E, B * B, 1.6e-7f};
    const c_VECTOR vTranslation{float(X) * 40.0f, float(Y) * 40.0f, float(Z), 0.0f};
    EffectSetVector(m_pEffect, Parameter("IN_ObjFarFade"), &vFar.x, 4);
    EffectSetVector(m_pEffect, Parameter("IN_AlphaFadeFactors"), &vFade.x, 4);
    EffectSetMatrix(m_pEffect, Parameter("IN_InversedCameraMatrix"), renderer.GetInverseViewMatrix());
    EffectSetVector(m_pEffect, Parameter("IN_TranslationTrees"), &vTranslation.x, 4);
    // The cluster, billboard, object and pentagram drawing share this one texture parameter, so
    // each sets its own texture and must not count on the one left behind.
    EffectSetTexture(m_pEffect, Parameter("IN_HorizonTexture"), m_pTreesTexture);
    uint32_t nPasses = 0;
    if (EffectBegin(m_pEffect, s_arrTechniques[HT_BILL], nPasses) != GFX_OK)
        return;
    c_D3DINTERFACE& device = *GetD3DInterface();
    CGfxEffect& effect = *m_pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        effect.CommitChanges();
        device.SetFVF(0x42);
        device.SetStreamSource(0, m_pBillboardVB, 0, 16);
        device.SetIndices(m_pBillboardIB);
        device.DrawIndexedPrimitive(0, uint32_t(m_nBillboardVBSize / 16), uint32_t(m_nBillboardIndices / 3));
        effect.EndPass();
    }
    effect.End();
}

void c_LEVEL_HORIZON::DrawObjects(const c_MATRIX& mViewProj, int X, int Y, int Z)
{
    // Each object is queued in its skeleton's pose, moved with the horizon's offset.
    std::vector<SDistantMeshInstance>& arrQueue = GetHorizonMeshQueue();
    // The queue is shared and outlives this call, so entries from an earlier use are dropped
    // before the objects are queued.
    arrQueue.clear();
    const c_VECTOR vOffset{float(X) * 40.0f, float(Y) * 40.0f, float(Z), 0.0f};
    for (const SHorizonObject& object : m_arrObjects)
        QueueHorizonObject(vOffset, object.mWorld, *object.pObject, mViewProj);
    if (arrQueue.empty())
        return;
    uint32_t nPasses = 0;
    if (EffectBegin(m_pEffect, s_arrTechniques[HT_OBJ], nPasses) == GFX_OK) {
        CGfxEffect& effect = *m_pEffect->m_pEffect;
        for (uint32_t p = 0; p < nPasses; ++p) {
            effect.BeginPass(p);
            for (const SDistantMeshInstance& instance : arrQueue) {
                c_MESH_DIST& mesh = *instance.pMesh;
                if (mesh.m_bSkinned)
                    continue;
                EffectSetMatrix(m_pEffect, Parameter("IN_WorldMatrix"), instance.mWorld);
                EffectSetTexture(m_pEffect, Parameter("IN_HorizonTexture"), mesh.m_pTexture);
                effect.CommitChanges();
                DrawRawMesh(0, mesh.m_rawMesh);
            }
            effect.EndPass();
        }
        effect.End();
    }
    uint32_t nRestorePasses = 0;
    // Runs the technique's passes without drawing anything, for the state they set. A handle of 0
    // means the effect has no such technique, and the step is left out.
    if (s_arrTechniques[HT_OBJ_RESTORE] && EffectBegin(m_pEffect, s_arrTechniques[HT_OBJ_RESTORE], nRestorePasses) == GFX_OK) {
        CGfxEffect& effect = *m_pEffect->m_pEffect;
        for (uint32_t p = 0; p < nRestorePasses; ++p) {
            effect.BeginPass(p);
            effect.CommitChanges();
            effect.EndPass();
        }
        effect.End();
    }
}

// An empty horizon and shadow map passes return before LoadResources, so neither causes a load.
void c_LEVEL_HORIZON::Render(int X, int Y, int Z)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (!HasContent() || !pRenderer || pRenderer->IsShadowMapPass())
        return;
    LoadResources();
    if (!m_pEffect || !m_pEffect->m_pEffect)
        return;
    c_MATRIX mViewProj;
    MatrixMultiply(mViewProj, pRenderer->GetHorizonProjection(HorizonSettings().fHorizonFar),
                   pRenderer->GetViewMatrix());
    const c_VECTOR vFog = GetDistantFogFactors();
    // The matrix is compared with a tolerance but the fog exactly, so the slightest fog change
    // rebuilds the indices; the fog also decides which clusters' trees are hidden.
    const bool bRebuild = MatrixDiffers(mViewProj, m_mCachedViewProj) || vFog.x != m_vCachedFog.x ||
                          vFog.y != m_vCachedFog.y || vFog.z != m_vCachedFog.z || vFog.w != m_vCachedFog.w;
    if (bRebuild) {
        m_mCachedViewProj = mViewProj;
        m_vCachedFog = vFog;
        // DrawClusters appends from this count onwards, so a rebuild has to start at 0.
        m_nBillboardIndices = 0;
    }
    SetFrameConstants(mViewProj, vFog);
    if (!m_arrClusters.empty())
        DrawClusters(mViewProj, X, Y, Z, bRebuild);
    DrawBillboards(X, Y, Z);
    if (!m_arrObjects.empty())
        DrawObjects(mViewProj, X, Y, Z);
}

// Turns the points into a triangle list of x, y, z, u, v. Five edges with 10 segments and 2 planes
// give 5 * 10 * 2 * 6 = 600 vertices, or 3000 floats. Settings below 1 count as 1.
void c_LEVEL_HORIZON::BuildPentagram()
{
    // Each point is the end of two edges, and together they form one closed star: 0, 2, 4, 1, 3
    // and back to 0.
    static const int s_arrEdges[5][2] = {{0, 2}, {0, 3}, {4, 1}, {4, 2}, {3, 1}};
    const SHorizonSettings& settings = HorizonSettings();
    const int S = std::max(settings.nPentagramSegments, 1), K = std::max(settings.nPentagramPlanes, 1);
    for (const auto& edge : s_arrEdges) {
        const c_VECTOR& A = m_arrPentagramPoints[edge[0]];
        const c_VECTOR& B = m_arrPentagramPoints[edge[1]];
        const c_VECTOR d{B.x - A.x, B.y - A.y, B.z - A.z, 0.0f};
        const float L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Coinciding ends are skipped because the direction below divides by the length.
        if (L <= 0.0f)
            continue;
        c_MATRIX mEdge;
        MatrixFromDirUp(mEdge, {d.x / L, d.y / L, d.z / L, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
        mEdge.m[3][0] = A.x;
        mEdge.m[3][1] = A.y;
        mEdge.m[3][2] = A.z;
        mEdge.m[3][3] = 1.0f;
        // The fourth component of the edge's first point is half the strip's width: corners run
        // from -w to w, so 50 gives a strip 100 wide.
        const float s = L / float(S), w = A.w;
        for (int k = 0; k < S; ++k) {
            const float t0 = float(k) * s, t1 = t0 + s;
            for (int p = 0; p < K; ++p) {
                // The planes are spread over half a turn, which is enough because a strip reaches
                // to both sides of the edge. Two planes stand at 0 and 90 degrees and form a
                // cross.
                const float a = float(p) * 3.14159265f / float(K);
                const float arrCorners[4][3] = {{-w, 0, t0}, {w, 0, t0}, {-w, 0, t1}, {w, 0, t1}};
                float arrOut[4][3];
                for (int i = 0; i < 4; ++i) {
                    const float x = arrCorners[i][0] * std::cos(a), y = arrCorners[i][0] * std::sin(a);
                    const float z = arrCorners[i][2];
                    for (int n = 0; n < 3; ++n)
                        arrOut[i][n] = x * mEdge.m[0][n] + y * mEdge.m[1][n] + z * mEdge.m[2][n] + mEdge.m[3][n];
                }
                // Corners 0 and 1 lie at the segment's start, 2 and 3 at its end; the two
                // triangles share the side between 1 and 2. Bit 0 of the corner number picks u and
                // bit 1 the end for v, which runs from 0 to 1 over the whole edge.
                const int arrOrder[6] = {0, 2, 1, 2, 3, 1};
                for (int i : arrOrder) {
                    const float u = (i & 1) ? 1.0f : 0.0f, v = (i & 2 ? t1 : t0) / L;
                    m_arrPentagram.insert(m_arrPentagram.end(), {arrOut[i][0], arrOut[i][1], arrOut[i][2], u, v});
                }
            }
        }
    }
}

void c_LEVEL_HORIZON::RenderPentagram(int X, int Y, int Z)
{
    c_RENDERER* pRenderer = GetRenderer();
    if (m_fFade < 0.0001f || !pRenderer)
        return;
    LoadResources();
    if (!m_pEffect || !m_pEffect->m_pEffect)
        return;
    // A point that coincides with the first means there is no usable figure, and nothing is drawn.
    // Points left at zero are caught here too.
    for (int i = 1; i < 5; ++i) {
        const c_VECTOR& p = m_arrPentagramPoints[i];
        const c_VECTOR& q = m_arrPentagramPoints[0];
        if (std::fabs(p.x - q.x) < 0.0001f && std::fabs(p.y - q.y) < 0.0001f && std::fabs(p.z - q.z) < 0.0001f)
            return;
    }
    // Built on first use and kept. Load and SetPentagram empty the list when the points change; a
    // change of the segment or plane settings alone does not rebuild it.
    if (m_arrPentagram.empty())
        BuildPentagram();
    c_MATRIX mViewProj;
    MatrixMultiply(mViewProj, pRenderer->GetHorizonProjection(HorizonSettings().fHorizonFar),
                   pRenderer->GetViewMatrix());
    SetFrameConstants(mViewProj, GetDistantFogFactors());
    const c_VECTOR vTranslation{float(X) * 40.0f, float(Y) * 40.0f, float(Z), 0.0f};
    EffectSetVector(m_pEffect, Parameter("IN_TranslationTrees"), &vTranslation.x, 4);
    EffectSetTexture(m_pEffect, Parameter("IN_HorizonTexture"), m_pPentaTexture);
    // The time wraps every 200 seconds, which keeps the float small enough for smooth steps:
    // 1234500 ms becomes 1234.5 s and then 34.5.
    const float fTime = std::fmod(float(GetD3DInterface()->m_nTimeMs) * 0.001f, 200.0f);
    EffectSetVector(m_pEffect, Parameter("IN_WaterTime"), &fTime, 1);
    uint32_t nPasses = 0;
    if (EffectBegin(m_pEffect, s_arrTechniques[HT_PENTA], nPasses) != GFX_OK)
        return;
    CGfxEffect& effect = *m_pEffect->m_pEffect;
    for (uint32_t p = 0; p < nPasses; ++p) {
        effect.BeginPass(p);
        effect.CommitChanges();
        GetD3DInterface()->SetFVF(PENTAGRAM_FVF);
        // A vertex is 5 floats, hence the stride of 20 bytes, and a triangle is 15, so 3000 floats
        // make 200 triangles.
        GetD3DInterface()->DrawPrimitiveUP(GFXPT_TRIANGLELIST, uint32_t(m_arrPentagram.size() / 15),
                                           m_arrPentagram.data(), 20);
        effect.EndPass();
    }
    effect.End();
}
