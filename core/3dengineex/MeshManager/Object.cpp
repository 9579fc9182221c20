/*
 * Reads a model file into meshes, boxes, cloth, lights and locators, measures them, and queues
 * them for drawing at a chosen level of detail. The constructor notes the names and the share
 * source and queues the load; Run then fills the object, from a loaded object of the same file or
 * from disk, and Finish binds it to its animation tree, computes its sizes and publishes it. Other
 * methods either wait for that moment or give a neutral answer before it. The object has one tree,
 * posed anew for each owner, so matrices must be taken from it before the next owner is drawn.
 */
#include "3dengineex/MeshManager/Object.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/Shader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/Entity/EntityCamera.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/ClothMesh.h"
#include "3dengineex/MeshManager/Convert3DS.h"
#include "3dengineex/MeshManager/Locator.h"
#include "3dengineex/MeshManager/LocatorNames.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/ObjectTree.h"
#include "3dengineex/MeshManager/RagDoll.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "enginecore/ResourceSystem/VfsPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// Longest old or new texture name in an exchange pair; a longer one ends the parsing of the list.
constexpr int MAX_NAME_PART = 510;
// Default for a node whose Type key yields nothing.
constexpr int NODE_TYPE_MISSING = -1;

// The separator of the exchange part: the first ':' that is not the second character (drive letters).
size_t ExchangeSeparator(const char* szName)
{
    // In "c:\a.x:old|new" the colon at index 1 belongs to the drive and is passed over; the one
    // after ".x" separates. A colon at index 0 counts as a separator and leaves an empty file
    // name.
    for (size_t i = 0; szName[i]; ++i) {
        if (szName[i] == ':' && i != 1)
            return i;
    }
    return std::string::npos;
}

bool EndsWithNoCase(const std::string& strText, const char* szEnd)
{
    // The length is compared first; otherwise a text shorter than the ending would be read from
    // before its start.
    const size_t nEnd = std::strlen(szEnd);
    return strText.size() >= nEnd && strcasecmp(strText.c_str() + strText.size() - nEnd, szEnd) == 0;
}

void ReportXchError(const char* szName)
{
    REPORT_ERROR("Error while parsing xch texname [%s] !", szName);
}

// The base orientation turns model-file axes into world axes.
const c_MATRIX& BaseOrientation()
{
    // The settings' array is read in place as a matrix, so its layout has to match c_MATRIX.
    return *reinterpret_cast<const c_MATRIX*>(EngineSettings().m_arrBaseOrientation);
}

int ReadInt(c_PARSER& parser, const char* szKey, int nDefault, int bRequired)
{
    // The default goes in before the call, so a GetInt that leaves the value alone returns it.
    int32_t nValue = nDefault;
    parser.GetInt(szKey, &nValue, bRequired);
    return nValue;
}

}  // namespace

// ---- names ----

void ParseXchTextureNames(const char* szName, std::string& strFile, TextureExchangeList& arrExchange, int& nColour)
{
    // Splits a name into file, colour and exchange pairs. "a.x:*FF8000*wood|stone!red|blue" gives
    // the file "a.x", the colour 0xFF8000 (16744448) and the pairs wood to stone and red to blue.
    // The file name is set before anything can fail, so it holds even when the rest is malformed.
    arrExchange.clear();
    // -1 stands for no colour given.
    nColour = -1;
    const size_t nSeparator = ExchangeSeparator(szName);
    strFile.assign(szName, nSeparator == std::string::npos ? std::strlen(szName) : nSeparator);
    if (nSeparator == std::string::npos)
        return;
    std::string strRest = szName + nSeparator + 1;
    if (!strRest.empty() && strRest[0] == '*') {
        char* pEnd = nullptr;
        const std::string strDigits = strRest.substr(1, 6);
        const long nValue = std::strtol(strDigits.c_str(), &pEnd, 16);
        // All six digits must be consumed and a second star must follow. "*12G456*" stops at the G
        // and is refused, which leaves the colour at -1 and the pairs unread.
        if (strRest.size() < 8 || strRest[7] != '*' || strDigits.size() != 6 || *pEnd != '\0') {
            ReportXchError(szName);
            return;
        }
        nColour = int(nValue);
        strRest.erase(0, 8);
    }
    size_t nStart = 0;
    // A trailing '!' is accepted: after "a|b!" the start equals the length and the loop ends with
    // one pair.
    while (nStart < strRest.size()) {
        const size_t nBang = strRest.find('!', nStart);
        const std::string strPair = strRest.substr(nStart, nBang == std::string::npos ? std::string::npos : nBang - nStart);
        const size_t nBar = strPair.find('|');
        // A pair needs exactly one bar. An empty part, as between the two marks in "a|b!!c|d", is
        // an error; the pairs read before it stay in the list.
        if (nBar == std::string::npos || strPair.find('|', nBar + 1) != std::string::npos) {
            ReportXchError(szName);
            return;
        }
        STextureExchange exchange{strPair.substr(0, nBar), strPair.substr(nBar + 1)};
        if (exchange.strOld.size() > MAX_NAME_PART || exchange.strNew.size() > MAX_NAME_PART) {
            REPORT_ERROR(nullptr);
            return;
        }
        arrExchange.push_back(std::move(exchange));
        if (nBang == std::string::npos)
            break;
        nStart = nBang + 1;
    }
}

std::string StripTextureExchange(const char* szName)
{
    // Uses the same separator rule as ParseXchTextureNames, so the file name GetObject compares
    // equals the one the object stores.
    const size_t nSeparator = ExchangeSeparator(szName);
    return nSeparator == std::string::npos ? std::string(szName) : std::string(szName, nSeparator);
}

// ---- box nodes ----

bool SObjectBoxTransform::Read(c_PARSER& parser)
{
    // False means only that the section could not be opened; an unknown kind is reported but still
    // returns true.
    if (!parser.BeginSection(BOX_TRANSFORM_SECTION)) {
        REPORT_ERROR(nullptr);
        return false;
    }
    nKind = ReadInt(parser, "SelfID", 255, 1);
    // Kinds 1 and 2 carry a matrix and bounds of their own. Kinds 3 to 7 and the default 255 are
    // accepted without further data; any other kind, such as 8, is reported.
    if (nKind == 1 || nKind == 2) {
        parser.GetMatrix("SelfMatrix", &mMatrix, 1);
        parser.GetVector("TMin", &vMin, 1);
        parser.GetVector("TMax", &vMax, 1);
    } else if (!(nKind >= 3 && nKind <= 7) && nKind != 255) {
        REPORT_ERROR(nullptr);
    }
    parser.EndSection();
    return true;
}

bool SObjectBoxNode::Read(c_PARSER& parser, int nSection)
{
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        return false;
    }
    strName = ReadString(parser, "Name");
    nSelfID = ReadInt(parser, "SelfID", 0, 1);
    parser.GetVector("TMin", &vMin, 1);
    parser.GetVector("TMax", &vMax, 1);
    // The key BarrelBase holds the bits that are later tested as BOX_NO_COLLISION and
    // BOX_LOD_SIZE; a node without it has none set.
    nFlags = ReadInt(parser, "BarrelBase", 0, 0);
    // Looked up while the node's own section is open, and closed again before the node's section
    // ends.
    if (parser.HasSection(BOX_TRANSFORM_SECTION)) {
        pTransform = std::make_unique<SObjectBoxTransform>();
        pTransform->Read(parser);
    }
    parser.EndSection();
    return true;
}

// ---- c_OBJECT ----

void c_OBJECT::Release()
{
    // Dropping the last reference does not free the object; it stays until the manager's passes
    // find its count below 1. A count below zero is reported and left negative.
    if (--m_nRefCount < 0)
        REPORT_ERROR(nullptr);
}

c_MATRIX c_OBJECT::GetNodeMatrix(int) const
{
    return MathTables().mIdentity;
}

// ---- c_OBJECT_GEOMETRY ----

int c_OBJECT_GEOMETRY::GetNodeCount() const
{
    // Nodes are numbered meshes first, then boxes, then locators. With 3 meshes, 2 boxes and 1
    // locator, the meshes are 0 to 2, the boxes 3 and 4, and the locator 5. Cloth and lights have
    // no number here.
    return int(m_arrMeshes.size() + m_arrBoxNodes.size() + m_arrLocators.size());
}

const char* c_OBJECT_GEOMETRY::GetNodeName(int nNode) const
{
    // A number out of range gives an empty string, not null. Other names point into the node and
    // last as long as it does.
    if (nNode < 0 || nNode >= GetNodeCount())
        return "";
    if (nNode < GetMeshCount())
        return m_arrMeshes[size_t(nNode)]->GetName().c_str();
    if (nNode < GetMeshCount() + GetBoxNodeCount())
        return m_arrBoxNodes[size_t(nNode - GetMeshCount())]->strName.c_str();
    return m_arrLocators[size_t(nNode - GetMeshCount() - GetBoxNodeCount())]->GetName().c_str();
}

c_MATRIX c_OBJECT_GEOMETRY::GetNodeMatrix(int nNode) const
{
    // A mesh that is not a c_MESH_RAW, a box without a transform and a number out of range all end
    // at the identity below.
    if (nNode >= 0 && nNode < GetMeshCount()) {
        if (const auto* pRaw = dynamic_cast<const c_MESH_RAW*>(m_arrMeshes[size_t(nNode)]))
            return pRaw->GetSelfMatrix();
    } else if (nNode >= GetMeshCount() && nNode < GetMeshCount() + GetBoxNodeCount()) {
        const SObjectBoxNode& node = *m_arrBoxNodes[size_t(nNode - GetMeshCount())];
        if (node.pTransform)
            return node.pTransform->mMatrix;
    } else if (nNode >= GetMeshCount() + GetBoxNodeCount() && nNode < GetNodeCount()) {
        c_MATRIX m;
        GetLocatorMatrix(*m_arrLocators[size_t(nNode - GetMeshCount() - GetBoxNodeCount())], m, 0.0f);
        return m;
    }
    return MathTables().mIdentity;
}

c_LOCATOR* c_OBJECT_GEOMETRY::GetLocator(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetLocatorCount() ? m_arrLocators[size_t(nIndex)].get() : nullptr;
}

int c_OBJECT_GEOMETRY::GetAnimationLength() const
{
    // IsLoaded is tested first because the loader thread sets m_pAnimation during the load. The
    // length is a difference: first frame 10 and last frame 40 give 30.
    if (!IsLoaded() || !m_pAnimation || !m_pAnimation->IsReady())
        return 0;
    return m_pAnimation->GetLastFrame() - m_pAnimation->GetFirstFrame();
}

int c_OBJECT_GEOMETRY::GetBoxNodeFlags(int nIndex) const
{
    // The index counts box nodes from zero and is not the node number GetNodeName takes.
    return IsLoaded() && nIndex >= 0 && nIndex < GetBoxNodeCount() ? m_arrBoxNodes[size_t(nIndex)]->nFlags : 0;
}

int c_OBJECT_GEOMETRY::HasLights()
{
    // Waits for the load, unlike GetAnimationLength and GetBoxNodeFlags, which answer 0 until it
    // is done.
    WaitUntilLoaded();
    return m_arrLights.empty() ? 0 : 1;
}

void c_OBJECT_GEOMETRY::LoadTextures()
{
    // Until the object is loaded, the loader may still be adding meshes to the list walked below.
    if (!IsLoaded())
        return;
    for (c_MESH* pMesh : m_arrMeshes) {
        if (c_MATERIAL* pMaterial = pMesh->GetMaterial())
            pMaterial->LoadTextures();
    }
}

c_OBJECT_GEOMETRY::c_OBJECT_GEOMETRY(const char* szName, c_OBJECT_GEOMETRY* pShareSource) : c_OBJECT(szName)
{
    if (pShareSource) {
        // The reference is taken here, on the creating thread, so the source cannot be freed
        // between this moment and the copy made on the loader thread.
        m_pShareSource = pShareSource;
        pShareSource->AddRef();
    }
    ParseXchTextureNames(szName, m_strFileName, m_arrExchange, m_nColour);
    // The ending ".chv" marks a character: its bones come from the tree of the entity that wears
    // it, not from a tree of its own.
    m_bCharacter = EndsWithNoCase(m_strFileName, ".chv") ? 1 : 0;
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, m_strFileName.c_str(), DATA_MODELS, szPath);
    m_strPath = szPath;
    // Must stay last: the worker may enter Run before this constructor returns, and Run reads the
    // names, the exchange list and the path set above.
    QueueLoad();
}

c_OBJECT_GEOMETRY::~c_OBJECT_GEOMETRY()
{
    // A queued task still holds this object's address, so the memory must not go before the load
    // has run. The wait also lets ReleaseShareSource below do its work, since that does nothing on
    // an unloaded object.
    WaitUntilLoaded();
    ReleaseShareSource();
    DropContent();
    if (m_pImpostorTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(m_pImpostorTexture, 1);
}

void c_OBJECT_GEOMETRY::ReleaseShareSource()
{
    // Before the load is done, the loader may still be copying from the source.
    if (!m_pShareSource || !IsLoaded())
        return;
    m_pShareSource->Release();
    m_pShareSource = nullptr;
}

void c_OBJECT_GEOMETRY::DropContent()
{
    // Meshes and cloth nodes are held by plain pointers and need deleting by hand; the other lists
    // clean up after themselves. The tree goes after the meshes and node lists that point into it.
    for (c_MESH* pMesh : m_arrMeshes)
        delete pMesh;
    m_arrMeshes.clear();
    for (SClothNode* pNode : m_arrClothNodes)
        DestroyClothNode(pNode);
    m_arrClothNodes.clear();
    m_arrBoxNodes.clear();
    m_arrSubNames.clear();
    m_arrLocators.clear();
    m_arrLights.clear();
    m_arrLightNodes.clear();
    m_arrMeshNodes.clear();
    m_pAnimation.reset();
    m_strAnimationPath.clear();
}

void c_OBJECT_GEOMETRY::QueueLoad()
{
    // The cast to c_ASYNCTASK_ITEM* comes before the pointer turns into void*, because the loader
    // casts back to that base and its address may differ from the object's. If the queue refuses
    // the task, the load runs here on the calling thread, so the object still becomes ready.
    if (!c_MESH_MANAGER::QueueTask({MESH_TASK_OBJECT, static_cast<c_ASYNCTASK_ITEM*>(this)}))
        Run();
}

void c_OBJECT_GEOMETRY::Run()
{
    // Finish runs after a refused file too; without it, everyone in WaitUntilLoaded would wait
    // forever.
    ReadNodes();
    Finish();
}

void c_OBJECT_GEOMETRY::WaitUntilLoaded()
{
    // Marks the object as wanted, then polls. Calling this on the loader thread for an object
    // still in the queue would never end, since that same thread has to load it.
    m_nWanted.store(1, std::memory_order_release);
    while (!IsLoaded())
        c_MESH_MANAGER::WaitForLoaderProgress();
}

int c_OBJECT_GEOMETRY::CanShare() const
{
    // A refused object holds the default object's content, which must not be copied as if it came
    // from the named file. An object without meshes passes the test below, as all_of is true for
    // an empty list.
    if (!IsLoaded() || m_bRefused)
        return 0;
    return std::all_of(m_arrMeshes.begin(), m_arrMeshes.end(), [](c_MESH* pMesh) { return pMesh->IsReady(); });
}

void c_OBJECT_GEOMETRY::ReadNodes()
{
    // The source's reference is given back on the main thread (ReleaseShareSource): reference counts
    // belong to it, and the reference keeps the source alive while it is copied here.
    if (m_pShareSource && m_pShareSource->IsLoaded() && m_pShareSource->CanShare()) {
        // Copying replaces reading the file entirely. A source that cannot be shared drops through
        // to the file.
        CopyShared(*m_pShareSource);
        return;
    }
    // A 3DS file is converted into an object file of the mesh cache, which is read in its place.
    char szConverted[CONVERTED_PATH_SIZE] = {};
    const bool b3ds = PathEndsWithNoCase(m_strPath.c_str(), ".3ds");
    if (b3ds)
        Convert3DSToCache(szConverted, m_strPath.c_str());
    if (ReadFile(b3ds ? ToHostPath(szConverted).GetText() : m_strPath))
        return;
    REPORT_ERROR("Object file [%s] refused, the default object stands in !", m_strFileName.c_str());
    // The failed read may have left some nodes behind; they go before the default object is read
    // into the same lists.
    DropContent();
    m_bRefused = true;
    char szDefault[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, DEFAULT_OBJECT_NAME, DATA_MODELS, szDefault);
    // When the default object is missing or refused as well, the object ends up empty but still
    // counts as loaded.
    if (ResourceFileExists(szDefault) && !ReadFile(szDefault))
        DropContent();
}

bool c_OBJECT_GEOMETRY::ReadFile(const std::string& strPath)
{
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(strPath.c_str(), nullptr));
    if (!pParser)
        return false;
    c_PARSER& parser = *pParser;
    // The header comes before the nodes, because ReadMeshNode passes the impostor level on to each
    // mesh.
    LoadAnimation(parser);
    ReadHeader(parser);
    // Nodes are sections numbered from 0 without a gap. The first missing number ends the loop, so
    // with sections 0, 1 and 3 the last is not read.
    for (int n = 0; parser.HasSection(n); ++n) {
        if (!parser.BeginSection(n)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        // The section is opened just long enough to learn the node's kind and is closed again; the
        // reader for that kind opens it by number itself.
        const int nLevel = ReadInt(parser, "LODLevel", 0, 0);
        const int nType = ReadInt(parser, "Type", NODE_TYPE_MISSING, 1);
        const std::string strName = ReadString(parser, "Name");
        parser.EndSection();
        switch (nType) {
        case NODE_MESH:
            // An unsound mesh refuses the whole file, while a box that cannot be read is merely
            // left out.
            if (!ReadMeshNode(parser, n, nLevel))
                return false;
            break;
        case NODE_BOX: {
            auto pBox = std::make_unique<SObjectBoxNode>();
            if (pBox->Read(parser, n)) {
                if (pBox->nFlags & BOX_NO_COLLISION)
                    m_bNonCollisionBox = 1;
                m_arrBoxNodes.push_back(std::move(pBox));
            }
            break;
        }
        case NODE_CLOTH:
            m_arrClothNodes.push_back(CreateClothNode(parser, n, m_arrExchange, m_nColour));
            break;
        case NODE_LIGHT:
            // The light is added first and read in place. Its index must match its entry in
            // m_arrLightNodes, which BindToAnimation sizes from this list.
            m_arrLights.emplace_back();
            ReadLightNode(parser, n, m_arrLights.back());
            break;
        case NODE_LOCATOR:
            // A locator with an unknown name is dropped without a report.
            if (std::unique_ptr<c_LOCATOR> pLocator = c_LOCATOR::Read(parser, n);
                IsKnownLocatorName(pLocator->GetName().c_str()))
                m_arrLocators.push_back(std::move(pLocator));
            break;
        default:
            REPORT_ERROR("File [%s] Chunk (%i) %i [%s] --> Not handled by implementation !", strPath.c_str(), n, nType,
                         strName.c_str());
            break;
        }
    }
    return true;
}

void c_OBJECT_GEOMETRY::LoadAnimation(c_PARSER& parser)
{
    const std::string strAnimation = ReadString(parser, "AniFileName");
    if (m_bCharacter || strAnimation == "<none>")
        return;
    // The animation name is relative to the object's folder, whichever slash ends it:
    // "props\door.x" naming "door.ani" gives "props\door.ani".
    const size_t nSlash = m_strFileName.find_last_of("\\/");
    const std::string strFolder = nSlash == std::string::npos ? std::string() : m_strFileName.substr(0, nSlash + 1);
    const std::string strPath = strFolder + strAnimation;
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, strPath.c_str(), DATA_MODELS, szPath);
    // An absent key names the folder itself, which is no file either.
    if (strAnimation.empty() || !ResourceFileExists(szPath)) {
        // A missing animation does not refuse the object; it loads without a tree and stands
        // still.
        REPORT_ERROR("Cannot open file [%s] [%s]", strPath.c_str(), m_strFileName.c_str());
        return;
    }
    m_strAnimationPath = strPath;
    // The object gets a private tree, loaded at once on this thread. The manager's shared list
    // belongs to the main thread, and this object poses its tree for its own owners.
    m_pAnimation = std::make_unique<c_ANIMATION_TREE>(strPath.c_str());
    m_pAnimation->Load();
}

void c_OBJECT_GEOMETRY::ReadHeader(c_PARSER& parser)
{
    if (!parser.HasSection(OBJECT_HEADER_SECTION))
        return;
    if (!parser.BeginSection(OBJECT_HEADER_SECTION)) {
        REPORT_ERROR(nullptr);
        return;
    }
    const int nLevel = ReadInt(parser, "LODLevel", 0, 1);
    // Only levels 1 and 2 can be an impostor. Any other value is reported and the object is
    // treated as having none.
    if (nLevel == 1 || nLevel == 2) {
        m_strImpostorTexture = ReadString(parser, "Name");
        parser.GetVector("DestParams", &m_vImpostorParams, 1);
        m_nImpostorLevel = nLevel;
        m_bHasImpostor = 1;
        // Marks the level as present without marking m_arrMeshPresent, so that SelectLOD can tell
        // a level made of the impostor alone from one that has a mesh.
        m_arrLevelPresent[nLevel] = 1;
        // Makes Finish set the level size to 0 for this object.
        m_bPlainDistance = 1;
    } else {
        REPORT_ERROR(nullptr);
    }
    parser.EndSection();
}

bool c_OBJECT_GEOMETRY::ReadMeshNode(c_PARSER& parser, int nSection, int nLevel)
{
    // A mesh of the physics level is just noted, not built, so it is neither drawn nor measured.
    if (nLevel == MESH_LOD_PHYSICS) {
        m_bPhysicsLevel = 1;
        return true;
    }
    auto* pMesh = new c_MESH_RAW(parser, nSection, m_arrExchange, m_bHasImpostor ? m_nImpostorLevel : -1, m_nColour);
    // Listed before it is checked, so that DropContent frees an unsound mesh too.
    m_arrMeshes.push_back(pMesh);
    if (!pMesh->IsSound())
        return false;
    const std::string& strSub = pMesh->GetSubName();
    // Each sub name is kept once, in the order of first appearance.
    if (!strSub.empty() && std::find(m_arrSubNames.begin(), m_arrSubNames.end(), strSub) == m_arrSubNames.end())
        m_arrSubNames.push_back(strSub);
    if (pMesh->GetMaterial() && pMesh->GetMaterial()->GetShader()->IsPointSprite())
        m_bPlainDistance = 1;
    const int nMeshLevel = pMesh->GetLODLevel();
    // The check keeps the two flag arrays below from being indexed outside levels 0 to 2. The mesh
    // stays in the list, and the file is not refused for it.
    if (nMeshLevel < 0 || nMeshLevel > 2) {
        REPORT_ERROR("Invalid LOD in mesh [%s] !", c_OBJECT::GetName().c_str());
        return true;
    }
    m_arrLevelPresent[nMeshLevel] = 1;
    m_arrMeshPresent[nMeshLevel] = 1;
    return true;
}

void c_OBJECT_GEOMETRY::CopyShared(const c_OBJECT_GEOMETRY& source)
{
    m_nImpostorLevel = source.m_nImpostorLevel;
    m_bHasImpostor = source.m_bHasImpostor;
    m_strImpostorTexture = source.m_strImpostorTexture;
    m_vImpostorParams = source.m_vImpostorParams;
    m_bPlainDistance = source.m_bPlainDistance;
    m_bPhysicsLevel = source.m_bPhysicsLevel;
    std::copy(std::begin(source.m_arrLevelPresent), std::end(source.m_arrLevelPresent), m_arrLevelPresent);
    std::copy(std::begin(source.m_arrMeshPresent), std::end(source.m_arrMeshPresent), m_arrMeshPresent);
    m_bNonCollisionBox = source.m_bNonCollisionBox;
    // The tree is read again from its file and not shared with the source, because both objects
    // pose their trees independently.
    if (!source.m_strAnimationPath.empty()) {
        m_strAnimationPath = source.m_strAnimationPath;
        m_pAnimation = std::make_unique<c_ANIMATION_TREE>(m_strAnimationPath.c_str());
        m_pAnimation->Load();
    }
    for (const auto& pLocator : source.m_arrLocators)
        m_arrLocators.push_back(std::make_unique<c_LOCATOR>(*pLocator));
    m_arrLights = source.m_arrLights;
    for (c_MESH* pMesh : source.m_arrMeshes) {
        // The clone takes this object's exchange list and colour, which are what sets it apart
        // from the source. A mesh that gives no clone is left out, so mesh numbers may differ
        // between the two.
        if (c_MESH* pCopy = pMesh->Clone(m_arrExchange, m_nColour))
            m_arrMeshes.push_back(pCopy);
    }
    for (const auto& pBox : source.m_arrBoxNodes) {
        // Copied member by member, because the transform is held by a unique_ptr and needs a copy
        // of its own.
        auto pCopy = std::make_unique<SObjectBoxNode>();
        pCopy->strName = pBox->strName;
        pCopy->nSelfID = pBox->nSelfID;
        pCopy->nFlags = pBox->nFlags;
        pCopy->vMin = pBox->vMin;
        pCopy->vMax = pBox->vMax;
        if (pBox->pTransform)
            pCopy->pTransform = std::make_unique<SObjectBoxTransform>(*pBox->pTransform);
        m_arrBoxNodes.push_back(std::move(pCopy));
    }
    m_bCopied = true;
}

void c_OBJECT_GEOMETRY::Finish()
{
    // Cloth follows its rest placement, not the object's tree.
    for (SClothNode* pNode : m_arrClothNodes)
        BindClothNode(*pNode, nullptr);
    // Comes before ComputeBox, which places each mesh by the nodes found here.
    BindToAnimation();
    ComputeBox();
    // The level size is the height along z. The first box node flagged BOX_LOD_SIZE replaces it
    // with its own height after turning into world axes, and a plain-distance object ends up with
    // 0 whatever was found.
    m_fLevelSize = m_box.vMax.z - m_box.vMin.z;
    for (const auto& pBox : m_arrBoxNodes) {
        if (pBox->nFlags & BOX_LOD_SIZE) {
            SBoundingBox box{pBox->vMin, pBox->vMax};
            TransformAABB(box, BaseOrientation());
            m_fLevelSize = box.vMax.z - box.vMin.z;
            break;
        }
    }
    if (m_bPlainDistance)
        m_fLevelSize = 0.0f;
    // Half of the longest edge: a box of 2 by 3 by 5 gives 2.5. AddToRagDollWorld uses it for its
    // quick overlap test.
    const float fEdge = std::max({m_box.vMax.x - m_box.vMin.x, m_box.vMax.y - m_box.vMin.y, m_box.vMax.z - m_box.vMin.z});
    m_fHalfExtent = 0.5f * fEdge;
    // Must be the last write: the release store makes everything filled in above visible to a
    // thread that sees the flag.
    m_nReady.store(1, std::memory_order_release);
}

void c_OBJECT_GEOMETRY::BindToAnimation()
{
    // Both lists match their meshes and lights index by index, even when there is no tree and all
    // entries stay null.
    m_arrLightNodes.assign(m_arrLights.size(), nullptr);
    m_arrMeshNodes.assign(m_arrMeshes.size(), nullptr);
    // Skinned meshes follow the bones of the object's tree (a copied mesh still points into its
    // source's).
    for (c_MESH* pMesh : m_arrMeshes)
        pMesh->BindToAnimation(m_pAnimation.get());
    if (!m_pAnimation) {
        // A copied locator still points into its source's tree.
        for (const auto& pLocator : m_arrLocators)
            pLocator->BindToNode(nullptr);
        return;
    }
    c_ANIMATION_TREE& tree = *m_pAnimation;
    for (const auto& pLocator : m_arrLocators)
        pLocator->Bind(tree);
    for (size_t i = 0; i < m_arrLights.size(); ++i) {
        // A light whose node is not found is reported and keeps a null entry; QueueLights then
        // places it by the object's pose alone.
        m_arrLightNodes[i] = tree.GetRoot()->FindById(m_arrLights[i].nSelfID);
        if (!m_arrLightNodes[i])
            REPORT_ERROR("Cannot resolve node [%s] !", m_arrLights[i].strName.c_str());
    }
    // Skinned meshes stand where their bones carry them, not on a node.
    for (size_t i = 0; i < m_arrMeshes.size(); ++i) {
        const c_MESH& mesh = *m_arrMeshes[i];
        // An ID of 0 means the mesh is tied to no node. One whose node is missing also stays null
        // and follows the object's pose.
        if (!mesh.IsSkinned() && mesh.GetSelfID() != 0)
            m_arrMeshNodes[i] = tree.GetRoot()->FindById(mesh.GetSelfID());
    }
    // The tree is posed at time 0 before the boxes, since BindBoxNode copies node matrices as they
    // stand.
    EvaluateAnimationTree(tree, 0.0f, 0);
    for (const auto& pBox : m_arrBoxNodes)
        BindBoxNode(*pBox);
}

void c_OBJECT_GEOMETRY::ApplyOwnerBindings(const c_ENTITY* pOwner)
{
    // The meshes ride on this object's own copy of the tree, which the owner's bound tree is not: the
    // owner's bone bindings (a character's shapes) go onto it before it is posed, matched by bone name,
    // and an owner without them takes the tree back unadjusted from the last one that had them.
    c_ANIMATION_TREE& tree = *m_pAnimation;
    // A null owner and an owner that is no model both give null here and take the unadjusted path.
    const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(pOwner);
    if (!pModel || pModel->GetBindings().empty()) {
        SetAnimationAdjusted(tree, 0);
        return;
    }
    std::vector<int> arrIndices;
    MapNodeAdjustments(tree, pModel->GetBoneBindings(), arrIndices);
    ApplyNodeAdjustments(tree, pModel->GetBoneBindings(), arrIndices);
    SetAnimationAdjusted(tree, 1);
}

void c_OBJECT_GEOMETRY::PoseAnimation(const c_ENTITY* pOwner)
{
    if (!m_pAnimation)
        return;
    ApplyOwnerBindings(pOwner);
    // Without an owner the tree is posed at time 0 and does not loop, so all stamps of an object
    // share one pose.
    const float fTime = pOwner ? pOwner->m_fAnimTime : 0.0f;
    EvaluateAnimationTree(*m_pAnimation, fTime, pOwner && (pOwner->m_nFlags & ENTITY_LOOP) ? 1 : 0);
}

// Uses node matrices as last evaluated. When drawing, the tree must be posed first, and a
// character's binding installed, or the mesh lands where the previous owner left it.
c_MATRIX c_OBJECT_GEOMETRY::MeshMatrix(size_t i, const c_MATRIX& mPose) const
{
    // A character's rigid meshes stand on the nodes of the binding installed last; its skinned meshes
    // stand on the model, their bones carry them.
    const c_MESH& mesh = *m_arrMeshes[i];
    const c_ANIMATION_NODE* pNode = nullptr;
    if (!m_bCharacter)
        pNode = i < m_arrMeshNodes.size() ? m_arrMeshNodes[i] : nullptr;
    else if (!mesh.IsSkinned())
        pNode = mesh.GetSelfNode();
    if (!pNode)
        return mPose;
    // The node places the mesh in the model's own axes; the pose then carries the model into the world.
    c_MATRIX mNode, mPlaced;
    GetRelativeNodeMatrix(*pNode, mNode);
    MatrixMultiply(mPlaced, mPose, mNode);
    return mPlaced;
}

void c_OBJECT_GEOMETRY::InstallEntityBinding(size_t i, const c_ENTITY_MODEL* pModel) const
{
    if (!m_bCharacter)
        return;
    static const MeshBinding s_unbound{};
    const std::vector<MeshBinding>* pBindings = pModel ? &pModel->GetMeshBindings() : nullptr;
    // The meshes belong to the object and serve all its models in turn, so each model puts its own
    // binding in just before use. A mesh without an entry gets the empty binding, which keeps the
    // previous model's nodes from staying in place.
    m_arrMeshes[i]->SetBoneNodes(pBindings && i < pBindings->size() ? (*pBindings)[i] : s_unbound);
}

void c_OBJECT_GEOMETRY::PrepareEntityMeshes(c_ANIMATION_TREE* pTree, c_ENTITY_MODEL& model)
{
    WaitUntilLoaded();
    if (!m_bCharacter)
        return;
    std::vector<MeshBinding>& arrBindings = model.GetMeshBindings();
    // Rebuilt from scratch, one entry per mesh in mesh order, because InstallEntityBinding looks a
    // binding up by mesh index. Entries made for an earlier tree must not survive.
    arrBindings.clear();
    arrBindings.reserve(m_arrMeshes.size());
    for (const c_MESH* pMesh : m_arrMeshes)
        pMesh->ResolveBoneNodes(pTree, arrBindings.emplace_back(), c_OBJECT::GetName().c_str());
}

void c_OBJECT_GEOMETRY::BindBoxNode(SObjectBoxNode& box)
{
    const c_ANIMATION_NODE* pNode = m_pAnimation->GetRoot()->FindById(box.nSelfID);
    if (!pNode) {
        REPORT_ERROR("Cannot find node by ID (%X) (%s) (animation: %s)", unsigned(box.nSelfID), box.strName.c_str(),
                     m_strAnimationPath.c_str());
        return;
    }
    // The node's matrix at time 0 replaces the one read from the file. A box whose node is missing
    // keeps the file's matrix.
    if (box.pTransform)
        GetRelativeNodeMatrix(*pNode, box.pTransform->mMatrix);
}

void c_OBJECT_GEOMETRY::ComputeBox()
{
    // With neither meshes nor cloth the box is the default one, even when box nodes exist.
    if (m_arrMeshes.empty() && m_arrClothNodes.empty()) {
        m_box = SBoundingBox{};
        return;
    }
    // Starts inside out, so that the first merge takes over the merged box exactly.
    m_box = {{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    // Meshes stand where their nodes carry them in the tree's first frame.
    for (size_t i = 0; i < m_arrMeshes.size(); ++i) {
        SBoundingBox box;
        m_arrMeshes[i]->GetLocalBox(box);
        TransformAABB(box, MeshMatrix(i, MathTables().mIdentity));
        MergeBoundingBox(m_box, box);
    }
    // Cloth hangs where its mesh was made.
    for (const SClothNode* pNode : m_arrClothNodes)
        if (!pNode->clothMesh.arrBindPose.empty())
            MergeBoundingBox(m_box, pNode->clothMesh.box);
    // Box nodes widen the box of ordinary objects; for a character they are left out.
    if (!m_bCharacter) {
        for (const auto& pBox : m_arrBoxNodes)
            MergeBoundingBox(m_box, SBoundingBox{pBox->vMin, pBox->vMax});
    }
    // Everything above is merged in the model's axes and turned into world axes once, here. Users
    // of m_box then apply just the world matrix, without the base orientation.
    TransformAABB(m_box, BaseOrientation());
}

void c_OBJECT_GEOMETRY::GetBox(SBoundingBox& box)
{
    WaitUntilLoaded();
    // The box as measured at load time; an owner's current pose does not change it.
    box = m_box;
}

void c_OBJECT_GEOMETRY::RenderStamp(const c_MATRIX& mWorld)
{
    static const std::vector<std::string> s_arrNoneHidden;
    // The null owner selects the stamp path: one visibility test and one distance test for the
    // whole object.
    RenderInstance(mWorld, nullptr, s_arrNoneHidden);
}

namespace {

bool IsFartherThanObjectDetail(const SBoundingBox& box, const c_VECTOR& vCamera)
{
    // Distance runs from the camera to the box centre, so size plays no part: a box from 8 to 12
    // on x seen from the origin is 10 away. Exactly the limit still counts as near.
    const c_VECTOR vOffset{(box.vMin.x + box.vMax.x) * 0.5f - vCamera.x, (box.vMin.y + box.vMax.y) * 0.5f - vCamera.y,
                           (box.vMin.z + box.vMax.z) * 0.5f - vCamera.z, 0.0f};
    return VectorLength3(vOffset) > ObjectDetailDistance();
}

} // namespace

void c_OBJECT_GEOMETRY::RenderInstance(const c_MATRIX& mWorld, c_ENTITY* pOwner,
                                       const std::vector<std::string>& arrHiddenMeshes)
{
    WaitUntilLoaded();
    // SelectLOD records here the owners whose impostor sprite it has added; clearing the list lets
    // them get one again.
    m_arrImpostorOwners.clear();
    c_RENDERER* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    c_MATRIX mPose;
    MatrixMultiply(mPose, mWorld, BaseOrientation());
    const c_VECTOR vCamera = pRenderer->GetCameraPosition();
    // A stamp is seen or not as a whole; a model's meshes are tested one by one, each far or near by
    // its own box.
    SBoundingBox objectBox = m_box;
    TransformAABB(objectBox, mWorld);
    if (!pOwner && !pRenderer->IsBoxVisible(objectBox))
        return;
    const bool bStampFar = IsFartherThanObjectDetail(objectBox, vCamera);
    const c_ENTITY_CAMERA* pCamera = pRenderer->GetFrameCamera();
    const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(pOwner);
    const bool bRagDoll = pModel && pModel->GetRagDoll();
    SBoundingBox visibleBox{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    // Must precede the loop, as mesh matrices and skin matrices are both read from the posed tree.
    PoseAnimation(pOwner);
    for (size_t i = 0; i < m_arrMeshes.size(); ++i) {
        c_MESH* pMesh = m_arrMeshes[i];
        if (!arrHiddenMeshes.empty() &&
            std::find(arrHiddenMeshes.begin(), arrHiddenMeshes.end(), pMesh->GetName()) != arrHiddenMeshes.end())
            continue;
        InstallEntityBinding(i, pModel);
        const c_MATRIX mMesh = MeshMatrix(i, mPose);
        SBoundingBox meshBox;
        // Both branches fill meshBox. A stamp has already passed its test as a whole, while an
        // owned mesh is tested on its own and is skipped when there is no frame camera.
        if (!pOwner)
            pMesh->GetWorldBox(meshBox, mMesh);
        else if (!pCamera ||
                 !pMesh->IsVisibleFrom(mMesh, &meshBox, bRagDoll, pCamera->m_vPosition, pCamera->m_mViewProjection))
            continue;
        const bool bFar = pOwner ? IsFartherThanObjectDetail(meshBox, vCamera) : bStampFar;
        QueueMesh(pMesh, mMesh, meshBox, bFar ? ENTRY_FAR : 0, pOwner);
        // Just the queued meshes count, so the box stays inside out when nothing of the owner was
        // visible.
        MergeBoundingBox(visibleBox, meshBox);
    }
    for (SClothNode* pNode : m_arrClothNodes) {
        SBoundingBox clothBox;
        // Cloth results are looked up by the owner's address; a stamp uses key 0. Without a result
        // the cloth is not drawn.
        if (c_SIMULATION_RESULT* pResult = GetSimulationResult(*pNode, uintptr_t(pOwner), mPose, clothBox)) {
            const bool bFar = pOwner ? IsFartherThanObjectDetail(clothBox, vCamera) : bStampFar;
            QueueMesh(pResult, mPose, clothBox, bFar ? ENTRY_FAR : 0, pOwner);
            MergeBoundingBox(visibleBox, clothBox);
        }
    }
    // The model's visible box: where the lights its meshes share are chosen.
    if (pOwner)
        pOwner->m_box = visibleBox;
    if (m_arrLights.empty())
        return;
    if (!pOwner)
        REPORT_ERROR("Stamp objects cannot have lights assigned !");
    else if (pOwner->m_nFlags & ENTITY_LIGHTS_ON)
        QueueLights(mPose, *pOwner);
}

namespace {

// A light of an object takes its place and direction (the node's x axis) from its node's placement.
void SetObjectLightPose(c_ENTITY_LIGHT& light, const c_MATRIX& mPlaced)
{
    // Position is the matrix's fourth row and direction its first, scaled back to length 1: a row
    // of (0, 2, 0) becomes (0, 1, 0). A zero row falls back to the x axis instead of dividing by
    // zero.
    light.m_vPosition = {mPlaced.m[3][0], mPlaced.m[3][1], mPlaced.m[3][2], 0.0f};
    const c_VECTOR vAxis{mPlaced.m[0][0], mPlaced.m[0][1], mPlaced.m[0][2], 0.0f};
    const float fLength = VectorLength3(vAxis);
    light.m_vDirection = fLength > 0.0f ? c_VECTOR{vAxis.x / fLength, vAxis.y / fLength, vAxis.z / fLength, 0.0f}
                                        : c_VECTOR{1, 0, 0, 0};
}

// The owner's flags a pool light takes over: 0x4, and the studio-light kind.
constexpr uint32_t OWNER_LIGHT_FLAGS = 0x4 | LIGHT_FLAG_STUDIO;

} // namespace

void c_OBJECT_GEOMETRY::QueueLights(const c_MATRIX& mPose, const c_ENTITY& owner)
{
    c_RENDERER* pRenderer = GetRenderer();
    for (size_t i = 0; i < m_arrLights.size(); ++i) {
        c_ENTITY_LIGHT* pLight = pRenderer->AllocTemporaryLight();
        // When no temporary light is left, this light and those after it are dropped for the call.
        if (!pLight)
            return;
        pLight->SetNodeData(m_arrLights[i]);
        pLight->m_nLightFlags = uint8_t(owner.m_nFlags & OWNER_LIGHT_FLAGS);
        c_MATRIX mPlaced = mPose;
        if (const c_ANIMATION_NODE* pNode = m_arrLightNodes[i]) {
            c_MATRIX mNode;
            GetRelativeNodeMatrix(*pNode, mNode);
            MatrixMultiply(mPlaced, mPose, mNode);
        }
        // Position and direction are set before the two updates below, which come last for each
        // light.
        SetObjectLightPose(*pLight, mPlaced);
        pLight->UpdateLight();
        pLight->UpdateVisibility(0);
        if (!m_pAnimation) {
            REPORT_ERROR("Custom resorvable objects cannot have lights for now !");
            return;
        }
    }
}

void c_OBJECT_GEOMETRY::QueueMesh(c_MESH* pMesh, const c_MATRIX& mPose, const SBoundingBox& box, uint32_t nFlags,
                                  c_ENTITY* pOwner)
{
    c_MATERIAL* pMaterial = pMesh->GetMaterial();
    // A mesh without a material has no queue to go into and is not drawn.
    if (!pMaterial)
        return;
    SQueueEntry entry;
    // A skinned mesh's bones as the tree is posed now, in a block of the frame's pool; without one
    // left this frame the mesh is not drawn.
    if (pMesh->IsSkinned()) {
        entry.pBones = AllocBoneMatrixBlock();
        if (!entry.pBones)
            return;
        // Computed now and not at draw time, because the next owner poses the same tree again.
        pMesh->ComputeSkinMatrices(entry.pBones);
    }
    // The entry takes its own copies of the matrix and box, since the caller's are locals that
    // change with the next mesh.
    entry.mWorld = mPose;
    entry.pMesh = pMesh;
    entry.nFlags = nFlags;
    entry.pOwner = pOwner;
    entry.vBoxMin = box.vMin;
    entry.vBoxMax = box.vMax;
    // A model's four colour slots (the look's skin, hair and eye colours, an item's tint) reach the
    // material effect as its colour factors.
    if (const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(pOwner))
        std::copy(std::begin(pModel->m_anColours), std::end(pModel->m_anColours), entry.arrColours);
    pMaterial->AppendEntry(entry);
}

// ---- level of detail ----

namespace {

// The owner's level mask: bit n allows level n.
int OwnerLevelMask(const c_ENTITY* pOwner)
{
    const auto* pModel = dynamic_cast<const c_ENTITY_MODEL*>(pOwner);
    // Mask 7 is binary 111 and allows levels 0, 1 and 2; a model with mask 5 would allow 0 and 2.
    return pModel ? pModel->m_nLodMask : 7;
}

} // namespace

// Picks a level by distance, then falls back to one the object has. An object with level 0 alone
// goes from 2 to 1 to 0. The result -1 means the owner's mask forbids the level.
int c_OBJECT_GEOMETRY::ChooseLevel(const SQueueEntry& entry, const c_ENTITY* pOwner) const
{
    const c_RENDERER* pRenderer = GetRenderer();
    int nLevel = pRenderer ? pRenderer->SelectLodLevel(&entry.mWorld, nullptr, 0.0f, m_fLevelSize) : 0;
    // The mask is tested against the level chosen by distance, before the fallback: with mask 3, a
    // choice of 2 gives -1 even if the object would have fallen back to 0.
    if (!(OwnerLevelMask(pOwner) & (1 << nLevel)))
        return -1;
    if (nLevel == 2 && !m_arrLevelPresent[2])
        nLevel = 1;
    if (!m_arrLevelPresent[nLevel])
        nLevel = 0;
    // Cloth is drawn at level 0: an object of cloth alone lacks nothing there.
    if (!m_arrLevelPresent[0] && m_arrClothNodes.empty())
        REPORT_ERROR("Object [%s] have missing lod [%i] !", c_OBJECT::GetName().c_str(), 0);
    return nLevel;
}

c_D3DTEXTURE* c_OBJECT_GEOMETRY::GetImpostorTexture()
{
    if (!m_bImpostorTextureTried && m_bHasImpostor && !m_strImpostorTexture.empty() && GetD3DInterface()) {
        // Set before loading, so a texture that fails to load is not asked for again on each
        // query. Without a device interface the mark stays clear and a later call tries again.
        m_bImpostorTextureTried = true;
        m_pImpostorTexture = GetD3DInterface()->LoadTexture(m_strImpostorTexture.c_str(), 1, 1, 0, 1, 0, 0);
    }
    return m_pImpostorTexture;
}

// Returns the mesh level to draw, or -1 for none, and adds the impostor sprite on the way when it
// is due. A simple query skips the impostor entirely.
int c_OBJECT_GEOMETRY::SelectLOD(const SQueueEntry& entry, const c_ENTITY* pOwner, int bSimple)
{
    if (!IsLoaded())
        return -1;
    if (bSimple)
        return ChooseLevel(entry, pOwner);
    c_RENDERER* pRenderer = GetRenderer();
    c_D3DTEXTURE* pImpostor = GetImpostorTexture();
    if (pImpostor && pRenderer && (pRenderer->IsReflectionPass() || pRenderer->IsShadowMapPass())) {
        // Reflection and shadow-map passes use the coarsest level that has a real mesh and add no
        // sprite. Level 2 is tried first, then 1, then 0.
        const int nLevel = m_arrMeshPresent[2] ? 2 : m_arrMeshPresent[1] ? 1 : 0;
        return (OwnerLevelMask(pOwner) & (1 << nLevel)) ? nLevel : -1;
    }
    const int nLevel = ChooseLevel(entry, pOwner);
    if (!pImpostor || !pRenderer || nLevel < 0)
        return nLevel;
    // Inside the fade band the mesh and the impostor are both drawn; beyond it only the impostor.
    const float fBand = EngineVars().ObjectFadeBand;
    // The level is asked for again with the distance shifted by the fade band each way. With
    // impostor level 1: near 0 and far 0 draw the mesh alone, near 0 and far 1 draw mesh and
    // sprite, and near 1 returns -1 and leaves the sprite alone.
    const int nNear = pRenderer->SelectLodLevel(&entry.mWorld, nullptr, -fBand, 0.0f);
    const int nFar = pRenderer->SelectLodLevel(&entry.mWorld, nullptr, fBand, 0.0f);
    if (nLevel != m_nImpostorLevel && nFar != m_nImpostorLevel)
        return nLevel;
    // Each mesh of an owner may ask, but one sprite per owner is enough, so later entries find the
    // owner noted and add none. The stencil pass adds none either.
    if (!pRenderer->IsStencilPass() &&
        std::find(m_arrImpostorOwners.begin(), m_arrImpostorOwners.end(), pOwner) == m_arrImpostorOwners.end()) {
        m_arrImpostorOwners.push_back(pOwner);
        AddObjectTreeSprite(m_vImpostorParams.x, m_vImpostorParams.y, pImpostor, entry.mWorld, nLevel);
    }
    return nNear == m_nImpostorLevel ? -1 : nNear;
}

// Looks only at point-sprite meshes. An exact level wins, then the highest one below, then the
// lowest of all: levels 0 and 2 asked for 1 give 0, levels 1 and 2 asked for 0 give 1. With no
// such mesh the result is -1, and a request above 2 comes back unchanged.
int c_OBJECT_GEOMETRY::GetNearestLOD(int nLevel)
{
    if (!IsLoaded())
        return -1;
    if (nLevel > 2)
        return nLevel;
    int nBelow = -1, nLowest = -1;
    for (const c_MESH* pMesh : m_arrMeshes) {
        if (!pMesh->IsPointSprite())
            continue;
        const int nMeshLevel = pMesh->GetLODLevel();
        if (nMeshLevel == nLevel)
            return nLevel;
        if (nMeshLevel < nLevel)
            nBelow = std::max(nBelow, nMeshLevel);
        nLowest = nLowest < 0 ? nMeshLevel : std::min(nLowest, nMeshLevel);
    }
    return nBelow >= 0 ? nBelow : nLowest;
}

// ---- queries for the model, the terrain and the rag dolls ----

namespace {

c_VECTOR PlacePoint(const c_VECTOR& v, const c_MATRIX& m)
{
    // The point is a row vector and the translation sits in the fourth row: (1, 2, 3) with no
    // rotation and a shift of (5, 0, 0) gives (6, 2, 3).
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2], 0.0f};
}

// Box nodes that never collide: those marked so, the one that sizes the level choice, and markers.
constexpr int32_t BOX_NOT_FOR_DOLLS = BOX_NO_COLLISION | BOX_LOD_SIZE | 0x200000;

} // namespace

void c_OBJECT::GetEntityBox(SBoundingBox& out, c_ENTITY_MODEL& model)
{
    // Moves the whole object's box by the draw matrix. The geometry version instead merges the
    // boxes of the meshes the model lists.
    GetBox(out);
    TransformAABB(out, model.GetDrawMatrix());
}

void c_OBJECT_GEOMETRY::CollectFloorTriangles(const c_MATRIX& mWorld, std::vector<c_VECTOR>& arrPoints,
                                              std::vector<int32_t>& arrIndices)
{
    WaitUntilLoaded();
    // Cleared before the character test, so a character yields empty lists and not the caller's
    // old ones.
    arrPoints.clear();
    arrIndices.clear();
    if (m_bCharacter)
        return;
    c_MATRIX mBase;
    MatrixMultiply(mBase, mWorld, BaseOrientation());
    for (const c_MESH* pAny : m_arrMeshes) {
        // Only meshes read from the file keep a floor copy.
        const auto* pMesh = dynamic_cast<const c_MESH_RAW*>(pAny);
        if (!pMesh || pMesh->IsSkinned() || pMesh->GetFloorPointCount() == 0)
            continue;
        // Indices in a mesh count from its own first point, so they are shifted by the points
        // already collected: after a mesh of 4 points, index 0 of the next becomes 4. The count
        // has to be taken before this mesh's points are added.
        const auto nFirst = static_cast<int32_t>(arrPoints.size());
        for (int i = 0; i < pMesh->GetFloorIndexCount(); ++i)
            arrIndices.push_back(pMesh->GetFloorIndex(i) + nFirst);
        for (int i = 0; i < pMesh->GetFloorPointCount(); ++i)
            arrPoints.push_back(PlacePoint(pMesh->GetFloorPoint(i), mBase));
    }
}

// Does not pose the tree; boxes follow the pose it was last given. If the model lists none of the
// meshes, the result stays inside out, with its minimum above its maximum.
void c_OBJECT_GEOMETRY::GetEntityBox(SBoundingBox& out, c_ENTITY_MODEL& model)
{
    WaitUntilLoaded();
    out = {{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    c_MATRIX mPose;
    MatrixMultiply(mPose, model.GetDrawMatrix(), BaseOrientation());
    for (size_t i = 0; i < m_arrMeshes.size(); ++i) {
        const c_MESH& mesh = *m_arrMeshes[i];
        if (!model.IsMeshListed(mesh.GetName().c_str()))
            continue;
        // Needed before MeshMatrix, which for a character reads the nodes of the binding installed
        // last.
        InstallEntityBinding(i, &model);
        SBoundingBox box;
        mesh.GetWorldBox(box, MeshMatrix(i, mPose));
        MergeBoundingBox(out, box);
    }
}

void c_OBJECT_GEOMETRY::AddToRagDollWorld(const SBoundingBox& region, c_RAG_DOLL& doll, c_ENTITY_MODEL& model)
{
    // Does not wait: an object still loading adds nothing to the doll's world in this call.
    if (!IsLoaded() || m_arrBoxNodes.empty())
        return;
    c_MATRIX mPose;
    MatrixMultiply(mPose, model.GetDrawMatrix(), BaseOrientation());
    const c_VECTOR vCentre{mPose.m[3][0], mPose.m[3][1], mPose.m[3][2], 0.0f};
    const float r = m_fHalfExtent;
    // Quick test of a cube around the pose's origin against the region. With centre x 10, half
    // extent 2 and a region ending at 7, the cube starts at 8 and the object is skipped. Boxes
    // that merely touch are kept.
    if (vCentre.x + r < region.vMin.x || vCentre.x - r > region.vMax.x || vCentre.y + r < region.vMin.y ||
        vCentre.y - r > region.vMax.y || vCentre.z + r < region.vMin.z || vCentre.z - r > region.vMax.z)
        return;
    for (const auto& pBox : m_arrBoxNodes) {
        if (pBox->nFlags & BOX_NOT_FOR_DOLLS)
            continue;
        // A kind-2 transform places a box of its own; any other box node is placed by the pose alone.
        const bool bTransformed = pBox->pTransform && pBox->pTransform->nKind == 2;
        // Both corners come from the same source, because size and centre are worked out from the
        // pair.
        const c_VECTOR& vMin = bTransformed ? pBox->pTransform->vMin : pBox->vMin;
        const c_VECTOR& vMax = bTransformed ? pBox->pTransform->vMax : pBox->vMax;
        // The box is passed on as a size and a placement, so the matrix starts at the midpoint:
        // corners (0, 0, 0) and (2, 4, 6) give size 2 by 4 by 6 and centre (1, 2, 3).
        c_MATRIX mCentre{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                          {(vMin.x + vMax.x) * 0.5f, (vMin.y + vMax.y) * 0.5f, (vMin.z + vMax.z) * 0.5f, 1}}};
        // The input is a temporary copy, because the result is written into the same matrix.
        if (bTransformed)
            MatrixMultiply(mCentre, c_MATRIX(mCentre), pBox->pTransform->mMatrix);
        c_MATRIX mPlaced;
        MatrixMultiply(mPlaced, mCentre, mPose);
        RagDollAddStaticBox(doll, {vMax.x - vMin.x, vMax.y - vMin.y, vMax.z - vMin.z, 0.0f}, mPlaced);
    }
}
