/*
 * Builds materials from a parsed section or from another material, compares them so that equal
 * ones can be shared, and keeps the queue of drawings each one has in a frame. Creation reads the
 * properties, passes texture names through the exchange table and loads the textures at once or
 * leaves that to the first draw. Queued entries are given lights and sorted by mesh,
 * UpdateFrameFlags condenses them into flag bits, and ResetQueue empties the queue. The word
 * m_nFlags holds lasting material bits beside the bits of one frame, so code that changes one
 * group must leave the other alone.
 */
#include "3dengineex/D3DInterface/Material.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/D3DInterface/Shader.h"
#include "3dengineex/Renderer/LocalFog.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int TEXTURE_NAME_LENGTH = 512;
constexpr int QUEUE_GROWTH = 16;
// An entry buffer this much larger than the frame needed is given back.
constexpr size_t QUEUE_SHRINK_SLACK = 1024;
// QUEUE_REPEATED_MESH is left out because SortEntries clears and sets it itself, and the two
// MATERIAL_ bits because they must outlive the frame.
constexpr uint32_t QUEUE_FRAME_BITS =
    QUEUE_TRANSLUCENT | QUEUE_DYNAMIC_LIGHTING | QUEUE_LOCAL_FOG | QUEUE_BITS_COMPUTED | QUEUE_STUDIO_LIT;

const char* const s_arrTextureKeys[MATERIAL_TEXTURE_SLOTS] = {"TexS0", "TexS1", "TexS2", "TexS3"};

// Cuts the name to 511 characters before NormalizePath writes it into a buffer of twice the limit.
// An empty name comes back as it is, so an unused slot can still be recognised by empty().
std::string Normalised(const std::string& strName)
{
    if (strName.empty())
        return strName;
    char szOut[TEXTURE_NAME_LENGTH * 2];
    NormalizePath(strName.substr(0, TEXTURE_NAME_LENGTH - 1).c_str(), szOut);
    return szOut;
}

std::string ReadTextureName(c_PARSER& parser, const char* szKey, int bRequired)
{
    char szBuffer[TEXTURE_NAME_LENGTH] = {};
    parser.GetString(szKey, szBuffer, TEXTURE_NAME_LENGTH, bRequired);
    return szBuffer;
}

// Replaces x, y and z with the red, green and blue bytes and leaves w as it was: 0x00FF8000 gives
// 1.0, 0.502 and 0.0. The top byte is ignored, except that a value with all bits set means no
// override, so plain white has to be passed as 0x00FFFFFF.
void OverrideColour(c_VECTOR& vColour, uint32_t nColourOverride)
{
    if (nColourOverride == NO_COLOUR_OVERRIDE)
        return;
    vColour.x = float((nColourOverride >> 16) & 0xFF) / 255.0f;
    vColour.y = float((nColourOverride >> 8) & 0xFF) / 255.0f;
    vColour.z = float(nColourOverride & 0xFF) / 255.0f;
}

bool Near3(const c_VECTOR& a, const c_VECTOR& b, float fTolerance)
{
    return std::fabs(a.x - b.x) <= fTolerance && std::fabs(a.y - b.y) <= fTolerance &&
           std::fabs(a.z - b.z) <= fTolerance;
}

bool Near4(const c_VECTOR& a, const c_VECTOR& b, float fTolerance)
{
    return Near3(a, b, fTolerance) && std::fabs(a.w - b.w) <= fTolerance;
}

bool EnterMaterialSection(c_PARSER& parser)
{
    if (parser.BeginSection(MATERIAL_SECTION))
        return true;
    REPORT_ERROR(nullptr);
    return false;
}

}  // namespace

std::string RemapTextureName(const TextureExchangeList& arrTable, const std::string& strName)
{
    if (strName.empty())
        return strName;
    for (const STextureExchange& exchange : arrTable) {
        if (ComparePaths(exchange.strOld.c_str(), strName.c_str()) == 0)
            return exchange.strNew;
    }
    return strName;
}

bool ReadMaterialDescription(c_PARSER& parser, const TextureExchangeList& arrTable, uint32_t nColourOverride,
                             SMaterialDescription& description)
{
    // Starts from the defaults, so that nothing of an earlier section survives in a description
    // that is used again.
    description = SMaterialDescription();
    const bool bEntered = EnterMaterialSection(parser);
    parser.GetVector("SpecColor", &description.vSpecColor, 0);
    // The override has to follow the read, which would otherwise overwrite it. Materials take it
    // at creation as well, so both sides of the comparison carry it.
    OverrideColour(description.vSpecColor, nColourOverride);
    parser.GetVector("DestColor", &description.vDestColor, 0);
    parser.GetFloat("AFactor", &description.fAFactor, 0);
    parser.GetInt("RefFromSky", &description.nRefFromSky, 0);
    parser.GetInt("FurLayers", &description.nFurLayers, 0);
    parser.GetVector("FurParams", &description.vFurParams, 0);
    parser.GetVector("DestParams", &description.vDestParams, 0);
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i)
        description.arrTextures[i] = Normalised(RemapTextureName(arrTable, ReadTextureName(parser, s_arrTextureKeys[i], 0)));
    // Only a section that was entered is closed; otherwise EndSection would take the parser out of
    // the caller's section.
    if (bEntered)
        parser.EndSection();
    return true;
}

c_MATERIAL::c_MATERIAL(c_SHADER* pShader, int nKey) : m_pShader(pShader), m_nKey(nKey) {}

c_MATERIAL::~c_MATERIAL()
{
    ReleaseTextures();
}

c_MATERIAL* c_MATERIAL::CreateFromSection(c_PARSER& parser, c_SHADER* pShader, const TextureExchangeList& arrTable,
                                          int nKey, uint32_t nColourOverride)
{
    auto* pMaterial = new c_MATERIAL(pShader, nKey);
    const bool bEntered = EnterMaterialSection(parser);
    pMaterial->m_strName = ReadTextureName(parser, "Name", 1);
    parser.GetVector("SpecColor", &pMaterial->m_vSpecColor, 0);
    parser.GetVector("DestColor", &pMaterial->m_vDestColor, 0);
    parser.GetFloat("AFactor", &pMaterial->m_fAFactor, 0);
    int32_t nRefFromSky = 0;
    parser.GetInt("RefFromSky", &nRefFromSky, 0);
    parser.GetInt("FurLayers", &pMaterial->m_nFurLayers, 0);
    parser.GetVector("FurParams", &pMaterial->m_vFurParams, 0);
    parser.GetVector("DestParams", &pMaterial->m_vDestParams, 0);
    // The bit is set by default, so it is cleared here both for a written 0 and for a key that
    // leaves nRefFromSky at its initial 0.
    if (nRefFromSky == 0)
        pMaterial->m_nFlags &= ~MATERIAL_REF_FROM_SKY;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i)
        pMaterial->ReadTextureSlot(parser, i, arrTable);
    if (bEntered)
        parser.EndSection();
    pMaterial->FinishCreation(nColourOverride);
    return pMaterial;
}

c_MATERIAL* c_MATERIAL::CreateCopy(const c_MATERIAL& source, c_SHADER* pShader, const TextureExchangeList& arrTable,
                                   int nKey, uint32_t nColourOverride)
{
    auto* pMaterial = new c_MATERIAL(pShader, nKey);
    pMaterial->m_strName = source.m_strName;
    pMaterial->m_vSpecColor = source.m_vSpecColor;
    pMaterial->m_vDestColor = source.m_vDestColor;
    pMaterial->m_fAFactor = source.m_fAFactor;
    // Only this bit is taken over. A copied MATERIAL_TEXTURES_LOADED would make LoadTextures
    // return at once with empty slots, and the queue bits describe the source's own entries.
    pMaterial->m_nFlags = source.m_nFlags & MATERIAL_REF_FROM_SKY;
    pMaterial->m_nFurLayers = source.m_nFurLayers;
    pMaterial->m_vFurParams = source.m_vFurParams;
    pMaterial->m_vDestParams = source.m_vDestParams;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        if (pShader->GetTextureRequest(i) != 0 && !source.m_arrWritten[i].empty())
            pMaterial->StoreTextureName(i, Normalised(source.m_arrWritten[i]), arrTable);
    }
    pMaterial->FinishCreation(nColourOverride);
    return pMaterial;
}

void c_MATERIAL::ReadTextureSlot(c_PARSER& parser, int i, const TextureExchangeList& arrTable)
{
    if (m_pShader->GetTextureRequest(i) == 0)
        return;
    const std::string strWritten = ReadTextureName(parser, s_arrTextureKeys[i], 0);
    if (!strWritten.empty())
        StoreTextureName(i, strWritten, arrTable);
}

// Keeps the name twice: m_arrResolved is the one that is loaded, m_arrWritten the one before
// renaming. With a record from a to b the slot holds a as written and b as resolved, so CreateCopy
// and EqualsMaterial can apply a different table to a instead of renaming b once more.
void c_MATERIAL::StoreTextureName(int i, const std::string& strWritten, const TextureExchangeList& arrTable)
{
    m_arrWritten[i] = strWritten;
    m_arrResolved[i] = Normalised(RemapTextureName(arrTable, strWritten));
}

// Runs when the properties and names are complete, since it changes the specular colour and may
// load the textures. With DeferredMaterialTextures set, loading waits until the shader's
// ApplyMaterial calls LoadTextures.
void c_MATERIAL::FinishCreation(uint32_t nColourOverride)
{
    OverrideColour(m_vSpecColor, nColourOverride);
    if (!EngineVars().DeferredMaterialTextures)
        LoadTextures();
}

// Colours are compared without w and loosely: 0.1 is about 25 steps of 255, so slightly different
// tints share one material. The fur and destruction vectors are compared in all four components;
// the fur's w, for one, is the offset between shells.
bool c_MATERIAL::EqualsProperties(const c_VECTOR& vSpec, const c_VECTOR& vDest, float fAFactor, bool bRefFromSky,
                                  int nFurLayers, const c_VECTOR& vFur, const c_VECTOR& vDestParams) const
{
    return Near3(m_vSpecColor, vSpec, 0.1f) && Near3(m_vDestColor, vDest, 0.1f) &&
           std::fabs(m_fAFactor - fAFactor) <= 0.0001f && ((m_nFlags & MATERIAL_REF_FROM_SKY) != 0) == bRefFromSky &&
           m_nFurLayers == nFurLayers && Near4(m_vFurParams, vFur, 0.0001f) && Near4(m_vDestParams, vDestParams, 0.0001f);
}

bool c_MATERIAL::EqualsDescription(const SMaterialDescription& description) const
{
    if (!EqualsProperties(description.vSpecColor, description.vDestColor, description.fAFactor,
                          description.nRefFromSky == 1, description.nFurLayers, description.vFurParams,
                          description.vDestParams))
        return false;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        if (m_arrResolved[i] != description.arrTextures[i])
            return false;
    }
    return true;
}

// Tells whether a copy of the source made with this table and override would match this material,
// without building one. The override goes into a local copy of the colour. Names are compared as
// paths because the renamed ones are not normalised here, while m_arrResolved is.
bool c_MATERIAL::EqualsMaterial(uint32_t nColourOverride, const c_MATERIAL& source,
                                const TextureExchangeList& arrTable) const
{
    c_VECTOR vSpec = source.m_vSpecColor;
    OverrideColour(vSpec, nColourOverride);
    if (!EqualsProperties(vSpec, source.m_vDestColor, source.m_fAFactor, (source.m_nFlags & MATERIAL_REF_FROM_SKY) != 0,
                          source.m_nFurLayers, source.m_vFurParams, source.m_vDestParams))
        return false;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        const std::string strName = RemapTextureName(arrTable, source.m_arrWritten[i]);
        if (ComparePaths(strName.c_str(), m_arrResolved[i].c_str()) != 0)
            return false;
    }
    return true;
}

// The count drops under the interface's lock and the outcome is kept in bLast, so the count is not
// read again after the unlock. FreeMaterial may delete the material, so nothing may touch
// pMaterial after that call.
void c_MATERIAL::Release(c_MATERIAL* pMaterial)
{
    if (!pMaterial)
        return;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (pInterface)
        pInterface->Lock();
    const bool bLast = --pMaterial->m_nRefCount <= 0;
    if (pInterface)
        pInterface->Unlock();
    if (bLast)
        pMaterial->m_pShader->FreeMaterial(pMaterial);
}

// Both pointers of a slot are cleared, so a second call, such as the destructor's after the one in
// LoadTextures, releases nothing twice.
void c_MATERIAL::ReleaseTextures()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        if (pInterface && m_arrTextures[i])
            pInterface->ReleaseTexture(m_arrTextures[i], 1);
        if (pInterface && m_arrCubes[i])
            pInterface->ReleaseCubeMap(m_arrCubes[i]);
        m_arrTextures[i] = nullptr;
        m_arrCubes[i] = nullptr;
    }
}

void c_MATERIAL::LoadTextures()
{
    if (m_nFlags & MATERIAL_TEXTURES_LOADED)
        return;
    // Set before any loading, so a texture that fails to load is not tried again at every draw.
    m_nFlags |= MATERIAL_TEXTURES_LOADED;
    ReleaseTextures();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    for (int i = 0; i < MATERIAL_TEXTURE_SLOTS; ++i) {
        const std::string& strName = m_arrResolved[i];
        if (strName.empty())
            continue;
        // The file title alone decides the kind: textures\CubeSky.dds has the title CubeSky.dds
        // and becomes a cube map, while cubes\wall.dds is loaded as a plain texture.
        const size_t nSlash = strName.find_last_of("\\/");
        const std::string strTitle = nSlash == std::string::npos ? strName : strName.substr(nSlash + 1);
        if (strTitle.size() >= 4 && strncasecmp(strTitle.c_str(), "cube", 4) == 0)
            m_arrCubes[i] = pInterface->LoadCubeMap(strName.c_str());
        else
            m_arrTextures[i] = pInterface->LoadTexture(strName.c_str(), 1, 1, 0, 1, 0, m_nKey);
    }
}

// Grows by 16 entries at a time. Growth moves the entries, so pointers and references into the
// queue do not survive an append, and the argument must not be an element of this queue. The flag
// bits tell the shader about the whole queue without walking it.
void c_MATERIAL::AppendEntry(const SQueueEntry& entry)
{
    if (m_arrEntries.size() == m_arrEntries.capacity())
        m_arrEntries.reserve(m_arrEntries.size() + QUEUE_GROWTH);
    m_arrEntries.push_back(entry);
    if (entry.nFlags & ENTRY_STUDIO_LIT)
        m_nFlags |= QUEUE_STUDIO_LIT;
    if (entry.nFlags & ENTRY_TRANSLUCENT) {
        m_nFlags |= QUEUE_TRANSLUCENT;
        // The lights go into the stored copy, which is the one that gets drawn.
        AssignEntryLights(m_arrEntries.back());
    }
}

void c_MATERIAL::AssignLights(int bOnlyFlagged)
{
    for (SQueueEntry& entry : m_arrEntries) {
        if (!bOnlyFlagged || (entry.nFlags & ENTRY_RELIGHT))
            AssignEntryLights(entry);
    }
}

void AssignEntryLights(SQueueEntry& entry)
{
    // Without a renderer (tools, tests of the queues alone) there are no lights to choose from.
    if (c_RENDERER* pRenderer = GetRenderer())
        pRenderer->FindAffectingLights(SBoundingBox{entry.vBoxMin, entry.vBoxMax}, entry.arrLights,
                                       (entry.nFlags & ENTRY_STUDIO_LIT) ? 1 : 0);
}

c_ENTITY_LIGHT* const* EntryLights(const SQueueEntry& entry)
{
    if (EngineVars().ObjectLightLists && entry.pOwner && !(entry.nFlags & (ENTRY_RELIGHT | ENTRY_TRANSLUCENT)))
        return entry.pOwner->m_arrLightSlots;
    return entry.arrLights;
}

// ApplyMaterial calls this at every use, but the work is done once until ResetQueue clears
// QUEUE_BITS_COMPUTED. The lights must be assigned before the first call, since later changes are
// not seen. The loop ends as soon as both bits are found.
void c_MATERIAL::UpdateFrameFlags()
{
    if (m_nFlags & QUEUE_BITS_COMPUTED)
        return;
    m_nFlags |= QUEUE_BITS_COMPUTED;
    m_nFlags &= ~(QUEUE_DYNAMIC_LIGHTING | QUEUE_LOCAL_FOG);
    const c_RENDERER* pRenderer = GetRenderer();
    constexpr uint32_t BOTH = QUEUE_DYNAMIC_LIGHTING | QUEUE_LOCAL_FOG;
    for (size_t i = 0; i < m_arrEntries.size() && (m_nFlags & BOTH) != BOTH; ++i) {
        const SQueueEntry& entry = m_arrEntries[i];
        c_ENTITY_LIGHT* const* arrLights = EntryLights(entry);
        if (arrLights[0] || arrLights[1] || arrLights[2])
            m_nFlags |= QUEUE_DYNAMIC_LIGHTING;
        if ((m_nFlags & QUEUE_LOCAL_FOG) || !pRenderer)
            continue;
        const c_VECTOR vFog = GetEntryLocalFog(*pRenderer, entry);
        if (vFog.z != 0.0f || vFog.w != 0.0f)
            m_nFlags |= QUEUE_LOCAL_FOG;
    }
}

// The address order has no meaning of its own. It puts the entries of one mesh side by side, which
// the instanced paths need to gather them into one batch and which lets a comparison of neighbours
// find a repeat.
void c_MATERIAL::SortEntries()
{
    m_nFlags &= ~QUEUE_REPEATED_MESH;
    if (m_arrEntries.size() < 2)
        return;
    std::sort(m_arrEntries.begin(), m_arrEntries.end(), [](const SQueueEntry& a, const SQueueEntry& b) {
        return uintptr_t(a.pMesh) < uintptr_t(b.pMesh);
    });
    for (size_t i = 1; i < m_arrEntries.size(); ++i) {
        if (m_arrEntries[i].pMesh == m_arrEntries[i - 1].pMesh) {
            m_nFlags |= QUEUE_REPEATED_MESH;
            break;
        }
    }
}

void c_MATERIAL::ResetQueue()
{
    // Tested before the clear, while the size still tells what the frame needed: with 500 entries
    // a capacity of 2000 exceeds 1524 and is given back, one of 1500 is kept. The swap frees the
    // memory, which clear alone does not.
    if (m_arrEntries.capacity() > m_arrEntries.size() + QUEUE_SHRINK_SLACK)
        std::vector<SQueueEntry>().swap(m_arrEntries);
    m_arrEntries.clear();
    m_nFlags &= ~QUEUE_FRAME_BITS;
}
