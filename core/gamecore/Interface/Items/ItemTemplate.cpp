/*
 * Reads the look templates of an interface set and answers questions about them. Load reads the
 * flags and the effect time, then calls LoadState for each look until a negative id, and
 * ComputeSizes last derives the fixed sizes from state 0. Within a look the values, pieces, colour
 * and effect name are read in stream order; the pieces are scaled to the screen, and an effect
 * with a known size then overrides them. Textures, names, fonts and effect sizes live in the
 * shared InterfaceSet, which the lookups reach by index or name.
 */
#include "gamecore/Interface/Items/ItemTemplate.h"

#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Session/InterfaceHost.h"

#include <limits>

namespace {

// The terminator of a value list; as a header it reads as key 0xFFFF, which ends every search.
constexpr int32_t VALUES_END = -1;
// A header word 0x00020003 holds key 2 in its high half and a count of 3 in its low half.
constexpr int KEY_SHIFT = 16;
constexpr uint32_t COUNT_MASK = 0xFFFF;
// Templates address at most the first 256 textures of a set.
constexpr int TEXTURE_INDEX_MASK = 0xFF;

// GetStateEffectName returns a reference, so its answer for a template without looks must outlive
// the call.
const CSStringA& EmptyName()
{
    static const CSStringA s_strEmpty;
    return s_strEmpty;
}

// The interface size an effect file's header gives (its interface flag set), through the set's cache.
bool LookupEffectSize(const CSStringA& strName, int& nWidth, int& nHeight)
{
    // Only usable sizes are cached; a missing file, a failed load or a cleared interface flag is
    // looked up again next time.
    auto& mapSizes = InterfaceSet().mapEffectSizes;
    SEffectSize size;
    if (!mapSizes.Lookup(strName.GetText(), size)) {
        if (CFileManager::GetFileTime(strName.GetText()) == 0)
            return false;
        CParticlesMesh* pMesh = LoadParticlesMesh(strName.GetText(), 0);
        if (!pMesh)
            return false;
        const int32_t* pWords = pMesh->m_header.anWords;
        const bool bEnabled = pWords[0] != 0;
        // The sizes are copied out before Release, since pWords points into the mesh.
        size = {uint16_t(pWords[1]), uint16_t(pWords[2])};
        pMesh->Release();
        if (!bEnabled)
            return false;
        mapSizes[strName.GetText()] = size;
    }
    nWidth = size.nWidth;
    nHeight = size.nHeight;
    return true;
}

SInterfaceRect ScaledRect(const SInterfaceRect& area)
{
    const int nLeft = ScaleToScreenX(area.left);
    const int nTop = ScaleToScreenY(area.top);
    // Sizes are scaled apart from positions, so equal source sizes give equal screen sizes.
    return {nLeft, nTop, nLeft + ScaleToScreenX(area.Width()), nTop + ScaleToScreenY(area.Height())};
}

// An effect time in interface ticks; negative: the effect runs until stopped. A time beyond what the
// tick count can hold (or no number at all) is held at the longest count.
int32_t EffectTicks(float fSeconds)
{
    if (fSeconds < 0.0f)
        return -1;
    // At 60 ticks a second, 2.5 seconds become 150 ticks; the cast drops any fraction. A double
    // holds the int32 limit exactly, so the comparison below is exact too.
    const double dTicks = static_cast<double>(fSeconds) * GetInterfaceTimeRate();
    constexpr int32_t nLongest = std::numeric_limits<int32_t>::max();
    if (dTicks < nLongest)
        return static_cast<int32_t>(dTicks);
    ReportInterfaceSetFault("template effect time of %g seconds is beyond %d ticks; held at that", double(fSeconds),
                            nLongest);
    return nLongest;
}

} // namespace

// ---- CEffects ----

void CEffects::SetWords(const int32_t* pWords, int nCount)
{
    m_arrWords.clear();
    if (nCount <= 0)
        return;
    m_arrWords.assign(pWords, pWords + nCount);
    // A list of one word, the font, is stored as font and -1, so GetSoundIndex reads the
    // terminator and answers no sound.
    m_arrWords.push_back(VALUES_END);
}

// Walks the entries from word 2, past the font and sound indexes. A header 0x00020003 at word 2
// owns words 3 to 5, so the next header is read at word 6. The result points into the list and
// holds only until SetWords runs again.
const int32_t* CEffects::FindValues(int nKey, int* pCount) const
{
    const size_t nSize = m_arrWords.size();
    size_t i = 2;
    // A count that runs past the list (damaged data) ends the search like the terminator.
    while (i < nSize) {
        const uint32_t nHeader = static_cast<uint32_t>(m_arrWords[i]);
        const int nHeaderKey = static_cast<int>(nHeader >> KEY_SHIFT);
        const size_t nCount = nHeader & COUNT_MASK;
        // Keys ascend, so a greater key means the asked one is absent.
        if (nHeaderKey > nKey || nHeaderKey == 0xFFFF)
            return nullptr;
        if (nHeaderKey == nKey) {
            // The caller may read as many values as the count says, so all must lie inside the
            // list: in a list of 8 words, a header at word 5 with count 3 would need 9 and is
            // refused.
            if (i + 1 + nCount > nSize)
                return nullptr;
            if (pCount)
                *pCount = static_cast<int>(nCount);
            return &m_arrWords[i + 1];
        }
        i += 1 + nCount;
    }
    return nullptr;
}

// ---- CItemTemplate ----

CItemTemplate::CItemState::CItemState()
{
    // A piece that is never filled in keeps right -1 and bottom 0, which SizeFromEffect takes as
    // absent.
    for (int i = 0; i < PANEL_PIECES; ++i) {
        m_arrAreas[i] = {0, 0, -1, 0};
        m_arrRects[i] = m_arrAreas[i];
        m_arrTextures[i] = -1;
    }
}

CItemTemplate::CItemTemplate() = default;

bool CItemTemplate::HasState(uint16_t nState) const
{
    return m_mapStates.HasKey(nState);
}

// The pointer is borrowed: the map's reference keeps the look, so storing another look under the
// same id can end its life.
const CItemTemplate::CItemState* CItemTemplate::GetState(uint16_t nState) const
{
    if (const CRef<CItemState>* pState = m_mapStates.FindValue(nState))
        return pState->Get();
    if (const CRef<CItemState>* pState = m_mapStates.FindValue(0))
        return pState->Get();
    return nullptr;
}

// A template without a usable look, or a piece outside 0 to 8, gives a default rectangle.
SInterfaceRect CItemTemplate::GetStateRect(uint16_t nState, int nPiece) const
{
    const CItemState* pState = GetState(nState);
    return pState && nPiece >= 0 && nPiece < PANEL_PIECES ? pState->m_arrRects[nPiece] : SInterfaceRect{};
}

SInterfaceRect CItemTemplate::GetStateArea(uint16_t nState, int nPiece) const
{
    const CItemState* pState = GetState(nState);
    return pState && nPiece >= 0 && nPiece < PANEL_PIECES ? pState->m_arrAreas[nPiece] : SInterfaceRect{};
}

c_D3DTEXTURE* CItemTemplate::GetStateTexture(uint16_t nState, int nPiece) const
{
    const CItemState* pState = GetState(nState);
    // The sign is tested before masking, since -1 masked with 0xFF would turn into texture 255.
    if (!pState || nPiece < 0 || nPiece >= PANEL_PIECES || pState->m_arrTextures[nPiece] < 0)
        return nullptr;
    const int nIndex = pState->m_arrTextures[nPiece] & TEXTURE_INDEX_MASK;
    const auto& arrTextures = InterfaceSet().arrTextures;
    return nIndex < arrTextures.GetSize() ? arrTextures[nIndex] : nullptr;
}

CSStringA CItemTemplate::GetStatePictureName(uint16_t nState) const
{
    const CItemState* pState = GetState(nState);
    if (!pState || pState->m_arrTextures[PIECE_CENTRE] < 0)
        return CSStringA();
    // The name list is read with the same masked index as the texture list, so index 300 means
    // entry 44 in both.
    const int nIndex = pState->m_arrTextures[PIECE_CENTRE] & TEXTURE_INDEX_MASK;
    const CSArray<CSStringA>& arrNames = InterfaceSet().arrTextureNames;
    return nIndex < arrNames.GetSize() ? arrNames[nIndex] : CSStringA();
}

uint32_t CItemTemplate::GetStateColor(uint16_t nState) const
{
    const CItemState* pState = GetState(nState);
    return pState ? pState->m_nColour : 0xFFFFFFFF;
}

const CSStringA& CItemTemplate::GetStateEffectName(uint16_t nState) const
{
    const CItemState* pState = GetState(nState);
    return pState ? pState->m_strEffectName : EmptyName();
}

// The fallback to state 0 works on whole looks: a look that exists but lacks the key gives null,
// even when state 0 has that key.
const int32_t* CItemTemplate::FindStateValues(uint16_t nState, int nKey, int* pCount) const
{
    const CItemState* pState = GetState(nState);
    return pState ? pState->m_values.FindValues(nKey, pCount) : nullptr;
}

void CItemTemplate::SetState(uint16_t nState, CItemState* pState)
{
    m_mapStates[nState].Attach(pState);
}

std::vector<int> CItemTemplate::GetStateIds() const
{
    std::vector<int> arrIds;
    for (const auto& assoc : m_mapStates)
        arrIds.push_back(assoc.key);
    return arrIds;
}

// Fills the screen rectangles from the source areas. The centre follows its own flag, the eight
// other pieces the edge flag or bForceEdges; an unscaled piece keeps its source rectangle.
// m_nFlags must be complete before this runs.
void CItemTemplate::ScalePieces(CItemState& state, uint16_t nState, bool bForceEdges) const
{
    // State 0 has no other look to match, and neither has a look read before state 0, so both are
    // simply scaled.
    const CItemState* pDefault = nState != 0 ? GetState(0) : nullptr;
    if (pDefault && !HasState(0))
        pDefault = nullptr;
    for (int i = 0; i < PANEL_PIECES; ++i) {
        const bool bScaled = i == PIECE_CENTRE ? (m_nFlags & TEMPLATE_SCALE_CENTRE) != 0
                                               : bForceEdges || (m_nFlags & TEMPLATE_SCALE_EDGES) != 0;
        SInterfaceRect& rect = state.m_arrRects[i];
        const SInterfaceRect& area = state.m_arrAreas[i];
        if (!bScaled) {
            rect = area;
            continue;
        }
        rect = ScaledRect(area);
        // Looks of one template keep equal screen sizes where their source sizes are equal.
        if (!pDefault)
            continue;
        // If both sources are 10 wide and state 0 came out 15 wide on screen, this piece becomes
        // 15 wide too, whatever its own scaling gave.
        if (area.Width() == pDefault->m_arrAreas[i].Width())
            rect.right = rect.left + pDefault->m_arrRects[i].Width();
        if (area.Height() == pDefault->m_arrAreas[i].Height())
            rect.bottom = rect.top + pDefault->m_arrRects[i].Height();
    }
}

// Gives the centre the effect's scaled size, starting at 0, 0. Area and rectangle both take it, so
// from here on the centre's area is in screen units instead of texels.
void CItemTemplate::SizeFromEffect(CItemState& state, int nWidth, int nHeight)
{
    const SInterfaceRect centre{0, 0, ScaleToScreenX(nWidth), ScaleToScreenY(nHeight)};
    state.m_arrAreas[PIECE_CENTRE] = centre;
    state.m_arrRects[PIECE_CENTRE] = centre;
    // Edges and corners are scaled here whatever the flags say, replacing what ScalePieces left.
    for (int i = PIECE_TOP; i < PANEL_PIECES; ++i)
        state.m_arrRects[i] = ScaledRect(state.m_arrAreas[i]);
    // Side pieces take the centre's height, and below top and bottom take its width, so the frame
    // fits the effect. Absent pieces, with a far edge of 0 or less, are left alone.
    for (int i : {PIECE_LEFT, PIECE_RIGHT}) {
        if (state.m_arrAreas[i].right <= 0)
            continue;
        state.m_arrAreas[i].bottom = centre.Height();
        state.m_arrRects[i].bottom = centre.Height();
    }
    for (int i : {PIECE_TOP, PIECE_BOTTOM}) {
        if (state.m_arrAreas[i].bottom <= 0)
            continue;
        state.m_arrAreas[i].right = centre.Width();
        state.m_arrRects[i].right = centre.Width();
    }
    // These belong to the whole template, not to this look: looks read later scale their centre,
    // and ComputeSizes leaves out the edges.
    m_nFlags |= TEMPLATE_FIXED_WIDTH | TEMPLATE_FIXED_HEIGHT | TEMPLATE_SCALE_CENTRE;
    m_bEffectSized = true;
}

bool CItemTemplate::LoadState(CSStream& stream, int16_t nStateId)
{
    const uint16_t nState = static_cast<uint16_t>(nStateId);
    CRef<CItemState> pState(new CItemState);
    uint8_t nCount = 0;
    if (!stream.ReadU8(nCount))
        return false;
    // The count is one byte, so 255 words hold the longest list.
    int32_t arrWords[255];
    for (int i = 0; i < nCount; ++i)
        if (!stream.ReadI32(arrWords[i]))
            return false;
    pState->m_values.SetWords(arrWords, nCount);
    for (int i = 0; i < PANEL_PIECES; ++i) {
        uint16_t arrFields[5];
        for (uint16_t& nField : arrFields)
            if (!stream.ReadU16(nField))
                return false;
        // The fields are signed: 0xFFFF becomes -1, no texture. The other four are left, top,
        // right and bottom.
        pState->m_arrTextures[i] = static_cast<int16_t>(arrFields[0]);
        pState->m_arrAreas[i] = {static_cast<int16_t>(arrFields[1]), static_cast<int16_t>(arrFields[2]),
                                 static_cast<int16_t>(arrFields[3]), static_cast<int16_t>(arrFields[4])};
    }
    // Runs before the effect is looked up, because SizeFromEffect overwrites these rectangles.
    ScalePieces(*pState, nState, false);
    uint8_t nNameLength = 0;
    if (!stream.ReadU32(pState->m_nColour) || !stream.ReadU8(nNameLength))
        return false;
    // A name has at most 255 bytes, so the zeroed last byte always ends the string.
    char szName[256] = {};
    if (nNameLength != 0 && stream.Read(szName, nNameLength) != nNameLength)
        return false;
    pState->m_strEffectName = szName;
    if (!pState->m_strEffectName.IsEmpty()) {
        int nWidth = 0, nHeight = 0;
        // An effect without a known size loses its name, and the look keeps its panel sizes.
        if (LookupEffectSize(pState->m_strEffectName, nWidth, nHeight))
            SizeFromEffect(*pState, nWidth, nHeight);
        else
            pState->m_strEffectName = "";
    }
    // Stored only once the whole record was read, so a cut record leaves the map as it was.
    m_mapStates[nState] = pState;
    return true;
}

// Works from state 0 alone and changes nothing when it is missing. With side pieces 8 wide each
// and a centre 100 wide on screen, a fixed width gives 116; otherwise the result is -16, the edges
// as a negated minimum. Heights work alike.
void CItemTemplate::ComputeSizes()
{
    const CItemState* pState = GetState(0);
    if (!pState || !HasState(0))
        return;
    const SInterfaceRect* pRects = pState->m_arrRects;
    const int nEdgeWidth = m_bEffectSized ? 0 : pRects[PIECE_LEFT].Width() + pRects[PIECE_RIGHT].Width();
    const int nEdgeHeight = m_bEffectSized ? 0 : pRects[PIECE_TOP].Height() + pRects[PIECE_BOTTOM].Height();
    const bool bScaledCentre = (m_nFlags & TEMPLATE_SCALE_CENTRE) != 0;
    if (m_nFlags & TEMPLATE_FIXED_WIDTH) {
        // An unscaled centre still has its source size in its rectangle, so the area is scaled
        // here to give a screen size.
        const int nCentre = bScaledCentre ? pRects[PIECE_CENTRE].Width()
                                          : ScaleToScreenX(pState->m_arrAreas[PIECE_CENTRE].Width());
        m_nFixedWidth = nEdgeWidth + nCentre;
        m_nFlags |= TEMPLATE_STRETCH_X;
    } else {
        m_nFixedWidth = -nEdgeWidth;
    }
    if (m_nFlags & TEMPLATE_FIXED_HEIGHT) {
        const int nCentre = bScaledCentre ? pRects[PIECE_CENTRE].Height()
                                          : ScaleToScreenY(pState->m_arrAreas[PIECE_CENTRE].Height());
        m_nFixedHeight = nEdgeHeight + nCentre;
        m_nFlags |= TEMPLATE_STRETCH_Y;
    } else {
        m_nFixedHeight = -nEdgeHeight;
    }
}

bool CItemTemplate::Load(CSStream& stream, uint32_t nGlobalFlags)
{
    float fSeconds = 0.0f;
    if (!stream.ReadU32(m_nFlags) || !stream.ReadF32(fSeconds))
        return false;
    // The set's flags must be in before the first look is read, because ScalePieces tests them.
    m_nFlags |= nGlobalFlags;
    m_nEffectLength = EffectTicks(fSeconds);
    for (;;) {
        uint16_t nId = 0;
        if (!stream.ReadU16(nId))
            return false;
        // Read as signed, 0xFFFF is -1 and ends the list, so ids loaded from a file lie between 0
        // and 32767.
        const int16_t nStateId = static_cast<int16_t>(nId);
        if (nStateId < 0)
            break;
        if (!LoadState(stream, nStateId)) {
            REPORT_ERROR("Interface template record is cut short in look state %d", nStateId);
            return false;
        }
    }
    // Waits for the last look, since a later record may replace state 0 and any effect may raise
    // the size flags.
    ComputeSizes();
    return stream.IsOk();
}

// ---- set-wide lookups ----

CItemTemplate* GetInterfaceTemplate(int nIndex)
{
    const auto& arrTemplates = InterfaceSet().arrTemplates;
    return nIndex >= 0 && nIndex < arrTemplates.GetSize() ? arrTemplates[nIndex] : nullptr;
}

CInterfaceFont* GetItemFont(const CItemTemplate* pTemplate, uint16_t nState)
{
    const CItemTemplate::CItemState* pState = pTemplate ? pTemplate->GetState(nState) : nullptr;
    if (!pState)
        return nullptr;
    // An empty value list gives index -1, which the range check below turns into null.
    const int nFont = pState->m_values.GetFontIndex();
    const auto& arrFonts = InterfaceSet().arrFonts;
    return nFont >= 0 && nFont < arrFonts.GetSize() ? arrFonts[nFont] : nullptr;
}
