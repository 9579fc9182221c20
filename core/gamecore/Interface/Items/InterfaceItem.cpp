/*
 * Keeps, builds and draws the cached looks of an interface item. A look holds the quads or the
 * effect for one combination of state, text, format, scroll and caret, and the look in use stands
 * first in m_arrLooks. UpdateLook asks FindOrBuildLook for it, which reuses a cached look or has
 * BuildLook and BuildText make one; Draw, HitTest and PlayEffect do nothing useful until that has
 * happened. Changes of rectangle, picture or effect empty the cache, while Move shifts the looks
 * along with the item. Text clipping is put off through m_bClipOutOfDate until the next drawing of
 * clipped text.
 */
#include "gamecore/Interface/Items/InterfaceItem.h"

#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticleImages.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PiecePanel.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>

namespace {

// Emitter flag: a rebuilt look shows the effect in its final form once the root has played it.
constexpr uint8_t EMITER_SHOW_FINISHED = 0x10;
// These limits end the stepping loops for an effect that never reports itself finished.
constexpr int MAX_REBUILD_STEPS = 1000;
constexpr int MAX_FINISH_STEPS = 100;

const CSStringA& EmptyEffectName()
{
    static const CSStringA s_strEmpty;
    return s_strEmpty;
}

// Templates know only the low 16 bits of a state: 0x10002 is looked up as 2. The looks, pictures
// and effect names of the item are still kept under the full number.
uint16_t TemplateState(int nState)
{
    return static_cast<uint16_t>(nState & 0xFFFF);
}

bool SameText(const CSStringW& a, const CSStringW& b)
{
    const int nLength = a.GetLength();
    if (nLength != b.GetLength())
        return false;
    const char16_t* pa = a.GetText();
    const char16_t* pb = b.GetText();
    for (int i = 0; i < nLength; ++i)
        if (pa[i] != pb[i])
            return false;
    return true;
}

// The first glyph of a text line, or null for an empty line.
CPanelQuad* FirstGlyph(const CInterfaceState& look, int nLine)
{
    // Lines hold indices into m_arrTextQuads, so an index out of range is treated as no glyph.
    const CSArray<int>& arrLine = look.m_arrLineQuads[nLine];
    if (arrLine.IsEmpty())
        return nullptr;
    const int nQuad = arrLine[0];
    return nQuad >= 0 && nQuad < look.m_arrTextQuads.GetSize() ? look.m_arrTextQuads[nQuad] : nullptr;
}

// The glyph after (line, index): the next on its line, else the first of the next line.
CPanelQuad* NextGlyph(const CInterfaceState& look, int nLine, int nIndex)
{
    const CSArray<int>& arrLine = look.m_arrLineQuads[nLine];
    int nQuad = -1;
    // Only the directly following line is tried; if that one is empty the result is null.
    if (nIndex + 1 < arrLine.GetSize())
        nQuad = arrLine[nIndex + 1];
    else if (nLine + 1 < look.m_arrLineQuads.GetSize() && !look.m_arrLineQuads[nLine + 1].IsEmpty())
        nQuad = look.m_arrLineQuads[nLine + 1][0];
    return nQuad >= 0 && nQuad < look.m_arrTextQuads.GetSize() ? look.m_arrTextQuads[nQuad] : nullptr;
}

} // namespace

CInterfaceItem::CInterfaceItem() = default;

// Each picture entry carries its own texture reference from LoadInterfaceTexture, given back here
// once per entry.
CInterfaceItem::~CInterfaceItem()
{
    for (SStatePicture& picture : m_arrStatePictures)
        ReleaseInterfaceTexture(picture.pTexture);
}

// Refuses, with 0 and the item unchanged, a rectangle too small for the borders of state 0
// (borders of 4 and 4 need a width of at least 8) or different from a positive fixed size.
// Negative fixed sizes are not checked here. No look is built yet: UpdateLook must follow.
int CInterfaceItem::Create(const SInterfaceRect& rect, CItemTemplate* pTemplate)
{
    if (pTemplate) {
        const int nMarginX = pTemplate->GetStateRect(0, PIECE_LEFT).Width() + pTemplate->GetStateRect(0, PIECE_RIGHT).Width();
        const int nMarginY = pTemplate->GetStateRect(0, PIECE_TOP).Height() + pTemplate->GetStateRect(0, PIECE_BOTTOM).Height();
        if (rect.Width() < nMarginX || rect.Height() < nMarginY)
            return 0;
        if (pTemplate->m_nFixedWidth > 0 && pTemplate->m_nFixedWidth != rect.Width())
            return 0;
        if (pTemplate->m_nFixedHeight > 0 && pTemplate->m_nFixedHeight != rect.Height())
            return 0;
    }
    m_pTemplate = pTemplate;
    m_rect = rect;
    // Without a template there is nothing to build, so the item does not start as out of date.
    m_nLookFlags = pTemplate ? LOOK_CREATED | LOOK_OUT_OF_DATE : LOOK_CREATED;
    EmptyLooks();
    return 1;
}

const CSStringW& CInterfaceItem::GetText()
{
    static const CSStringW s_strEmpty;
    return s_strEmpty;
}

void CInterfaceItem::EmptyLooks()
{
    m_arrLooks.RemoveAll();
}

// Tells whether the text laid out for another state can serve nState. Besides equal text, format
// and scroll this needs the same font and a centre piece of the same size, since a centre of 100
// by 20 may break lines differently from one of 90 by 20. The caller must make sure that
// m_pTemplate is set.
bool CInterfaceItem::CanLendText(const CInterfaceState& look, int nState, const CSStringW& strText, uint32_t nFormat,
                                 int nScrollX, int nScrollY) const
{
    if (look.m_nStateId == nState || look.m_nTextFormat != nFormat || look.m_nTextScrollX != nScrollX ||
        look.m_nTextScrollY != nScrollY || !SameText(look.m_strText, strText))
        return false;
    const uint16_t nOther = TemplateState(look.m_nStateId), nWanted = TemplateState(nState);
    if (GetItemFont(m_pTemplate, nOther) != GetItemFont(m_pTemplate, nWanted))
        return false;
    const SInterfaceRect a = m_pTemplate->GetStateArea(nOther, PIECE_CENTRE);
    const SInterfaceRect b = m_pTemplate->GetStateArea(nWanted, PIECE_CENTRE);
    return a.Width() == b.Width() && a.Height() == b.Height();
}

// Puts the look for nState at the front of the cache, reusing or building it. While searching it
// also notes two donors: a look of the same state with other text can lend its panel, and a look
// of another state with the same text can lend its glyphs. Returns false only when no look could
// be allocated.
bool CInterfaceItem::FindOrBuildLook(int nState)
{
    const CSStringW strText = GetText();
    const uint32_t nFormat = GetTextFormat();
    const int nScrollX = GetTextScrollX(), nScrollY = GetTextScrollY();
    const uint32_t nCaret = GetCaretState();

    int nHit = -1;
    CRef<CInterfaceState> pPanelDonor, pTextDonor;
    for (int i = 0; i < m_arrLooks.GetSize(); ++i) {
        CInterfaceState& look = *m_arrLooks[i];
        if (look.m_nStateId == nState) {
            const bool bSame = SameText(look.m_strText, strText) && look.m_nTextFormat == nFormat &&
                               look.m_nTextScrollX == nScrollX && look.m_nTextScrollY == nScrollY &&
                               look.m_nCaretState == nCaret;
            if (bSame && nHit < 0)
                nHit = i;
            else if (!bSame && !pPanelDonor)
                pPanelDonor = m_arrLooks[i];
        } else if (!pTextDonor && CanLendText(look, nState, strText, nFormat, nScrollX, nScrollY)) {
            pTextDonor = m_arrLooks[i];
        }
    }
    // A look with an effect is always built anew, so that its effect starts again.
    if (nHit >= 0 && m_arrLooks[nHit]->m_pEffect) {
        m_arrLooks.RemoveAt(nHit);
        nHit = -1;
    }
    if (nHit >= 0) {
        if (nHit != 0) {
            // The local reference keeps the look alive between its removal and its insertion at
            // the front.
            CRef<CInterfaceState> pLook = m_arrLooks[nHit];
            m_arrLooks.RemoveAt(nHit);
            m_arrLooks.InsertAt(0, pLook);
        }
        // The visible line range was computed for the look that stood first before, so it must be
        // worked out again.
        m_bClipOutOfDate = 1;
        return true;
    }

    CRef<CInterfaceState> pLook(new CInterfaceState);
    if (!pLook.Get())
        return false;
    pLook->m_strText = strText;
    pLook->m_nTextFormat = nFormat;
    pLook->m_nTextScrollX = nScrollX;
    pLook->m_nTextScrollY = nScrollY;
    pLook->m_nCaretState = nCaret;
    BuildLook(*pLook, pPanelDonor.Get());
    // Empty text that cannot be edited gets no glyphs and an empty line range. Empty editable text
    // still goes through the text engine for its edit quads.
    if (strText.IsEmpty() && !(nFormat & TEXT_FORMAT_EDITABLE)) {
        m_nFirstVisibleLine = -1;
        m_nEndVisibleLine = -1;
    } else {
        BuildText(*pLook, pTextDonor.Get());
        IInterfaceTextEngine* pText = GetInterfaceTextEngine();
        if ((nFormat & TEXT_FORMAT_EDITABLE) && pText)
            pText->BuildEditQuads(*this, *pLook, pTextDonor.Get());
    }
    // New and reused looks both go to the front, so the tail holds those unused for longest, and
    // these are dropped when the cache is over its limit.
    m_arrLooks.InsertAt(0, pLook);
    if (m_arrLooks.GetSize() > MAX_CACHED_LOOKS)
        m_arrLooks.RemoveAt(MAX_CACHED_LOOKS, m_arrLooks.GetSize() - MAX_CACHED_LOOKS);
    return true;
}

// Brings the first look in line with the present state. If no look can be made, LOOK_OUT_OF_DATE
// stays set.
void CInterfaceItem::UpdateLook()
{
    if (!(m_nLookFlags & LOOK_CREATED))
        return;
    const int nState = GetLookState();
    if (nState < 0) {
        // A negative state means no look at all. Cached looks stay, but LOOK_NONE keeps Draw,
        // HitTest and PlayEffect from using them.
        m_nLookFlags = (m_nLookFlags | LOOK_NONE) & ~LOOK_OUT_OF_DATE;
        return;
    }
    if (!m_pTemplate) {
        m_nLookFlags &= ~(LOOK_OUT_OF_DATE | LOOK_NONE);
        return;
    }
    if (!FindOrBuildLook(nState))
        return;
    m_nLookFlags &= ~(LOOK_OUT_OF_DATE | LOOK_NONE);
    UpdateChildren();
}

void CInterfaceItem::UpdateChildren()
{
    // The first null from GetChild ends the list, so child indices must have no gaps.
    for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
        pChild->UpdateLook();
}

// Looks in order at the item's own name for the state, the template's name if it has the state,
// the item's name for state 0 and the template's for state 0. A state the template has with an
// empty name therefore yields no effect and does not fall back to state 0. The result refers to
// stored data, so copy it before changing the names.
const CSStringA& CInterfaceItem::GetLookEffectName(int nState) const
{
    if (!m_pTemplate)
        return EmptyEffectName();
    if (const CSStringA* pName = m_mapEffectNames.FindValue(nState))
        return *pName;
    if (m_pTemplate->HasState(TemplateState(nState)))
        return m_pTemplate->GetStateEffectName(TemplateState(nState));
    if (const CSStringA* pName = m_mapEffectNames.FindValue(0))
        return *pName;
    return m_pTemplate->GetStateEffectName(0);
}

// Keeps at most one picture per state. A null or empty name removes the entry, and the name
// already set does not load the texture again. With bApply the looks are rebuilt even if nothing
// changed.
void CInterfaceItem::SetStatePicture(const char* szName, int nState, int bApply)
{
    auto it = std::find_if(m_arrStatePictures.begin(), m_arrStatePictures.end(),
                           [&](const SStatePicture& picture) { return picture.nState == nState; });
    const bool bUnchanged = it != m_arrStatePictures.end() && szName && it->strName == szName;
    if (!bUnchanged) {
        if (it != m_arrStatePictures.end()) {
            ReleaseInterfaceTexture(it->pTexture);
            m_arrStatePictures.erase(it);
        }
        if (szName && *szName)
            m_arrStatePictures.push_back({nState, CSStringA(szName), LoadInterfaceTexture(szName)});
    }
    if (bApply)
        RebuildLooks();
}

CSStringA CInterfaceItem::GetStatePicture(int nState) const
{
    for (const SStatePicture& picture : m_arrStatePictures)
        if (picture.nState == nState)
            return picture.strName;
    return CSStringA();
}

void CInterfaceItem::CopyStateProperties(const CInterfaceItem& source)
{
    // Copying onto itself would clear the very list that is about to be read.
    if (&source == this)
        return;
    m_mapEffectNames = source.m_mapEffectNames;
    for (SStatePicture& picture : m_arrStatePictures)
        ReleaseInterfaceTexture(picture.pTexture);
    m_arrStatePictures.clear();
    // The texture is loaded again by name, so that each item has a reference of its own to
    // release.
    for (const SStatePicture& picture : source.m_arrStatePictures)
        m_arrStatePictures.push_back({picture.nState, picture.strName, LoadInterfaceTexture(picture.strName.GetText())});
    RebuildLooks();
}

// A hidden item only loses its looks; they are built by a later UpdateLook.
void CInterfaceItem::RebuildLooks()
{
    EmptyLooks();
    if (IsVisible())
        UpdateLook();
}

void CInterfaceItem::SetEffectName(const char* szName, int nState, int bUpdate)
{
    // This must be a copy: the reference returned may point into the map that is changed next.
    const CSStringA strBefore = GetLookEffectName(nState);
    if (!szName || !*szName)
        m_mapEffectNames.RemoveKey(nState);
    else
        m_mapEffectNames[nState] = szName;
    // What counts is the name in effect, not the map entry. Setting the name the template already
    // gives changes nothing visible, so the looks are kept.
    if (!bUpdate || strBefore == GetLookEffectName(nState))
        return;
    EmptyLooks();
    if (IsVisible())
        UpdateLook();
}

// Fills a look with either an effect or panel quads, never both. pReuse, if given, is a look of
// the same state whose effect or quads are copied.
void CInterfaceItem::BuildLook(CInterfaceState& look, const CInterfaceState* pReuse)
{
    look.m_nStateId = GetLookState();
    const CSStringA& strEffect = GetLookEffectName(look.m_nStateId);
    if (!strEffect.IsEmpty()) {
        CParticlesEmiter* pEffect = CParticlesEmiter::Create();
        if (!pEffect)
            return;
        look.m_pEffect = pEffect;
        if (pReuse && pReuse->m_pEffect) {
            pEffect->CopyFrom(*pReuse->m_pEffect);
        } else if (CParticlesMesh* pMesh = LoadParticlesMesh(strEffect.GetText(), 0)) {
            pEffect->Init(nullptr, pMesh, 0);
            // The reference from LoadParticlesMesh is given up only after Init has received the
            // mesh.
            pMesh->Release();
        }
        const SInterfaceRect centre = m_pTemplate->GetStateRect(TemplateState(look.m_nStateId), PIECE_CENTRE);
        // The effect sits half a centre piece in from the top left corner: left 100 and a centre
        // width of 64 put it at 132.
        pEffect->m_anPosition[0] = m_rect.left + centre.Width() / 2;
        pEffect->m_anPosition[1] = m_rect.top + centre.Height() / 2;
        pEffect->m_anPosition[2] = 0;
        pEffect->m_anAngles[0] = pEffect->m_anAngles[1] = pEffect->m_anAngles[2] = 0;
        const bool bOwnEffect = look.m_nStateId != 0 && strEffect != GetLookEffectName(0);
        CInterfaceItem* pRoot = GetRootInterfaceItem(this);
        // One step is enough for a state with its own effect, before the root has played, without
        // the flag, or when the effect is already finished. Otherwise, for example when a flagged
        // state 0 look is rebuilt after the root has played 40 ticks, the effect is stepped on to
        // its end, so that it does not run a second time.
        if (bOwnEffect || pRoot->m_nEffectTicksPlayed == 0 || !(pEffect->m_nFlags & EMITER_SHOW_FINISHED) ||
            pEffect->IsFinished()) {
            pEffect->Update(1);
        } else {
            for (int i = 0; i < MAX_REBUILD_STEPS && !pEffect->IsFinished(); ++i)
                pEffect->Update(1);
        }
        return;
    }
    if (pReuse) {
        // The quads are copied, since looks delete and move their own. They need no shifting,
        // because Move, SetRect and ResizeLooks keep the cached looks in step with m_rect.
        for (const CPanelQuad* pSource : pReuse->m_arrPanelQuads)
            if (pSource)
                if (CPanelQuad* pQuad = new CPanelQuad(*pSource))
                    look.m_arrPanelQuads.Add(pQuad);
        return;
    }
    if (m_pTemplate) {
        const uint16_t nState = TemplateState(look.m_nStateId);
        // A state the template lacks draws state 0's look, and so state 0's own picture.
        const int nPictureState = m_pTemplate->HasState(nState) ? look.m_nStateId : 0;
        c_D3DTEXTURE* pOwnPicture = nullptr;
        for (const SStatePicture& picture : m_arrStatePictures)
            if (picture.nState == nPictureState)
                pOwnPicture = picture.pTexture;
        BuildPanelQuads(*m_pTemplate, nState, m_rect, m_pTemplate->GetStateColor(nState), look.m_arrPanelQuads,
                        pOwnPicture);
    }
}

void CInterfaceItem::BuildText(CInterfaceState& look, const CInterfaceState* pReuse)
{
    // New text starts without a scroll offset, even if there is no text engine to lay it out.
    m_nTextOffset = 0;
    if (IInterfaceTextEngine* pText = GetInterfaceTextEngine())
        pText->BuildText(*this, look, pReuse);
}

// The borders of state 0 count whatever state is shown, so the area stays the same between states.
// Borders of 4 turn 10, 10, 110, 60 into 14, 14, 106, 56.
SInterfaceRect CInterfaceItem::GetClientRect()
{
    SInterfaceRect rect = m_rect;
    if (!m_pTemplate)
        return rect;
    rect.left += m_pTemplate->GetStateRect(0, PIECE_LEFT).Width();
    rect.top += m_pTemplate->GetStateRect(0, PIECE_TOP).Height();
    rect.right -= m_pTemplate->GetStateRect(0, PIECE_RIGHT).Width();
    rect.bottom -= m_pTemplate->GetStateRect(0, PIECE_BOTTOM).Height();
    return rect;
}

// Unlike Create, this does not check the size against the template. The looks are dropped because
// their quads lie at the old place, and a new one is built at once only for a visible item with
// bUpdate set. Children are not moved.
int CInterfaceItem::SetRect(const SInterfaceRect& rect, int bUpdate)
{
    m_rect = rect;
    m_nLookFlags = LOOK_CREATED | LOOK_OUT_OF_DATE;
    EmptyLooks();
    if (IsVisible() && bUpdate)
        UpdateLook();
    return 1;
}

// Rebuilds the panel and effect of the cached looks but keeps their text quads. No donor is
// passed, as its panel would have the old size.
void CInterfaceItem::ResizeLooks(const SInterfaceRect& rect)
{
    m_rect = rect;
    for (CRef<CInterfaceState>& pLook : m_arrLooks) {
        pLook->DeletePanel();
        // The rebuilt look makes its effect anew: the old one must not be left running unowned.
        pLook->DeleteEffect();
        BuildLook(*pLook, nullptr);
    }
    m_bClipOutOfDate = 1;
}

int CInterfaceItem::HitTest(int x, int y, int)
{
    // Without a usable look the item cannot be hit, even inside its rectangle.
    if (m_arrLooks.IsEmpty() || (m_nLookFlags & LOOK_NONE))
        return 0;
    // An effect look is hit by the effect's own shape, centred on the item.
    const CParticlesEmiter* pEffect = m_arrLooks[0]->m_pEffect;
    if (const CParticlesMesh* pMesh = pEffect ? pEffect->GetMesh() : nullptr) {
        const int nCentreX = m_rect.left + m_rect.Width() / 2, nCentreY = m_rect.top + m_rect.Height() / 2;
        return HitTestInterfaceEffect(x, nCentreY, *pMesh, nCentreX, y) ? 1 : 0;
    }
    return m_rect.Contains(x, y) ? 1 : 0;
}

CInterfaceItem* CInterfaceItem::ChildFromPoint(int x, int y, int nFlag)
{
    return IsVisible() && HitTest(x, y, nFlag) ? this : nullptr;
}

void CInterfaceItem::NotifyChildren(int nRestored)
{
    for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
        pChild->NotifyChildren(nRestored);
}

// Shifts the quads instead of rebuilding them. All cached looks must move, or one reused later
// would appear at the old place. OnMove runs after the item's own rectangle has moved and before
// its children do.
int CInterfaceItem::Move(int dx, int dy)
{
    for (CRef<CInterfaceState>& pLook : m_arrLooks)
        pLook->Move(dx, dy);
    m_rect.Offset(dx, dy);
    OnMove(dx, dy);
    for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
        pChild->Move(dx, dy);
    return 1;
}

CInterfaceItem* CInterfaceItem::GetFocus(int* pbCaptured)
{
    if (pbCaptured)
        *pbCaptured = 0;
    return nullptr;
}

// ---- effects ----

void CInterfaceItem::PlayEffect(int nTicks)
{
    if ((m_nLookFlags & LOOK_NONE) || m_arrLooks.IsEmpty())
        return;
    // The first call plays a single tick whatever was asked for, so the effect starts from its
    // beginning even after a long frame.
    if (m_nEffectTicksPlayed == 0)
        nTicks = 1;
    if (CParticlesEmiter* pEffect = m_arrLooks[0]->m_pEffect)
        for (int i = 0; i < nTicks; ++i)
            pEffect->Update(1);
    // Ticks are counted even when the look has no effect; BuildLook reads the root's count to see
    // whether it has played.
    m_nEffectTicksPlayed += nTicks;
}

// A negative effect length means until the emitter is finished; otherwise the ticks played decide.
// Length 30 gives 1 for counts 0 to 29, and length 0 never plays. While this is 1, text and
// children are not drawn.
int CInterfaceItem::IsEffectPlaying()
{
    const CInterfaceState* pLook = GetCurrentLook();
    if (!pLook || !pLook->m_pEffect || !m_pTemplate)
        return 0;
    if (m_pTemplate->m_nEffectLength < 0)
        return pLook->m_pEffect->IsFinished() ? 0 : 1;
    return m_nEffectTicksPlayed < m_pTemplate->m_nEffectLength ? 1 : 0;
}

// Steps the effect towards its end at once. These steps are not added to m_nEffectTicksPlayed, so
// a template with a fixed effect length still goes by that count.
void CInterfaceItem::FinishEffect()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (!pLook || !pLook->m_pEffect)
        return;
    for (int i = 0; i < MAX_FINISH_STEPS && !pLook->m_pEffect->IsFinished(); ++i)
        pLook->m_pEffect->Update(1);
}

// ---- drawing ----

void CInterfaceItem::Draw()
{
    if ((m_nLookFlags & LOOK_NONE) || m_arrLooks.IsEmpty())
        return;
    DrawLook();
    if (!IsEffectPlaying())
        DrawChildren();
    // Comes last so that the highest particle layer lies over the text and the children.
    DrawEffect();
}

// State 1 sets the start offset and start time and then becomes 2; from then on only the step
// function moves the text.
void CInterfaceItem::RunTextAnimation(CInterfaceState& look)
{
    if (m_nTextAnimationState == 1) {
        const SInterfaceRect client = GetClientRect();
        CPanelQuad* pFirst = nullptr;
        CPanelQuad* pLast = nullptr;
        for (int i = 0; i < look.m_arrLineQuads.GetSize(); ++i)
            if (CPanelQuad* pGlyph = FirstGlyph(look, i)) {
                if (!pFirst)
                    pFirst = pGlyph;
                pLast = pGlyph;
            }
        if (pFirst) {
            // With a client area from 100 to 200, a first line top at 120 and a last line bottom
            // at 180, the offsets are -20 (first line at the top), -80 (text just above the area),
            // 20 (last line at the bottom) and 80 (text just below).
            switch (m_nTextAnimationStart) {
            case 0: m_nTextOffset = client.top - pFirst->m_rect.top; break;
            case 1: m_nTextOffset = client.top - pLast->m_rect.bottom; break;
            case 2: m_nTextOffset = client.bottom - pLast->m_rect.bottom; break;
            default: m_nTextOffset = client.bottom - pFirst->m_rect.top; break;
            }
        }
        m_nTextAnimationTime = GetInterfaceFrameCount();
        m_nTextAnimationState = 2;
        m_bClipOutOfDate = 1;
    }
    if (m_pfnTextAnimationStep) {
        const int nBefore = m_nTextOffset;
        // The step function gets the frames since the start, 0 in the first one, and changes the
        // offset in place.
        m_pfnTextAnimationStep(static_cast<int>(GetInterfaceFrameCount() - m_nTextAnimationTime), &m_nTextOffset);
        if (m_nTextOffset != nBefore)
            m_bClipOutOfDate = 1;
    }
}

// Unclipped text is drawn whole and without the offset. Clipped text goes line by line through the
// visible range and stops for this frame at the first glyph whose DrawSlice returns 0.
void CInterfaceItem::DrawTextQuads(CInterfaceState& look)
{
    if (!m_bTextClipped) {
        for (CPanelQuad* pQuad : look.m_arrTextQuads)
            if (pQuad)
                pQuad->Draw();
        return;
    }
    if (m_bClipOutOfDate)
        ClipTextLines();
    // The bounds are clamped because the range may be -1 or stem from a look with more lines.
    const int nEnd = std::min(m_nEndVisibleLine, look.m_arrLineQuads.GetSize());
    for (int nLine = std::max(0, m_nFirstVisibleLine); nLine < nEnd; ++nLine) {
        const CSArray<int>& arrLine = look.m_arrLineQuads[nLine];
        for (int i = 0; i < arrLine.GetSize(); ++i) {
            const int nQuad = arrLine[i];
            if (nQuad < 0 || nQuad >= look.m_arrTextQuads.GetSize() || !look.m_arrTextQuads[nQuad])
                continue;
            if (look.m_arrTextQuads[nQuad]->DrawSlice(m_nTextOffset))
                continue;
            // Typed text: the next glyph is not due yet; keep it in view when it will appear.
            CPanelQuad* pNext = NextGlyph(look, nLine, i);
            const int nClientBottom = GetClientRect().bottom;
            if (pNext && pNext->m_rect.bottom + m_nTextOffset > nClientBottom) {
                // With a client bottom of 200, a glyph bottom of 230 and an offset of -10, the
                // glyph would end at 220, so the offset becomes -30.
                m_nTextOffset = nClientBottom - pNext->m_rect.bottom;
                OnTextScrolled();
            }
            // The range is worked out again at the next drawing, so that the glyphs due by then
            // are included.
            m_bClipOutOfDate = 1;
            return;
        }
    }
}

// Draws from back to front: the lower particle layers, the panel, the selection, the text and the
// caret. The highest particle layer is left to DrawEffect.
void CInterfaceItem::DrawLook()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (!pLook)
        return;
    if (m_nTextAnimationState != 0)
        RunTextAnimation(*pLook);
    const uint32_t nColour = m_pTemplate ? m_pTemplate->GetStateColor(TemplateState(pLook->m_nStateId)) : 0xFFFFFFFF;
    if (pLook->m_pEffect) {
        // The particles draw themselves: what was batched before them goes first.
        FlushUserInterfaceQuads();
        RenderInterfaceParticles(static_cast<float>(pLook->m_pEffect->m_anPosition[0]),
                                 static_cast<float>(pLook->m_pEffect->m_anPosition[1]), *pLook->m_pEffect, 0,
                                 GetHighestParticleLayer() - 1, nColour);
    }
    for (CPanelQuad* pQuad : pLook->m_arrPanelQuads)
        if (pQuad)
            pQuad->Draw();
    if (IsEffectPlaying())
        return;
    for (CPanelQuad* pQuad : pLook->m_arrSelectionQuads)
        if (pQuad)
            pQuad->Draw();
    DrawTextQuads(*pLook);
    if (pLook->m_pCaretQuad)
        pLook->m_pCaretQuad->Draw();
}

void CInterfaceItem::DrawEffect()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (!pLook || !pLook->m_pEffect)
        return;
    const uint32_t nColour = m_pTemplate ? m_pTemplate->GetStateColor(TemplateState(pLook->m_nStateId)) : 0xFFFFFFFF;
    // Text and children are still batched at this point; without the flush they would be drawn
    // over these particles.
    FlushUserInterfaceQuads();
    const int nTop = GetHighestParticleLayer();
    RenderInterfaceParticles(static_cast<float>(pLook->m_pEffect->m_anPosition[0]),
                             static_cast<float>(pLook->m_pEffect->m_anPosition[1]), *pLook->m_pEffect, nTop, nTop,
                             nColour);
}

void CInterfaceItem::DrawChildren()
{
    for (int i = 0; CInterfaceItem* pChild = GetChild(i); ++i)
        pChild->Draw();
}

void CInterfaceItem::ClipTextLines()
{
    ClipTextLinesTo(GetClientRect(), m_nTextOffset);
}

void CInterfaceItem::ClipTextLinesTo(const SInterfaceRect& client, int o)
{
    CInterfaceState* pLook = GetCurrentLook();
    const int nLines = pLook ? pLook->m_arrLineQuads.GetSize() : 0;
    if (nLines == 0) {
        // With no lines the range is empty and m_bClipOutOfDate stays as it was, so a pending clip
        // is not lost.
        m_nFirstVisibleLine = -1;
        m_nEndVisibleLine = -1;
        return;
    }
    m_nFirstVisibleLine = 0;
    m_nEndVisibleLine = nLines;
    for (int nLine = 0; nLine < nLines; ++nLine) {
        CPanelQuad* pFirst = FirstGlyph(*pLook, nLine);
        // The first glyph stands for its whole line. An empty line counts as ending exactly at the
        // client top, so it is not taken as lying above the area.
        const int b = pFirst ? pFirst->m_rect.bottom : client.top - o;
        if (b + o < client.top) {
            m_nFirstVisibleLine = nLine + 1;
            continue;
        }
        // Cuts from an earlier clip must be undone before the edges are trimmed below, or a line
        // that is now fully visible would stay cut.
        for (int nQuad : pLook->m_arrLineQuads[nLine])
            if (nQuad >= 0 && nQuad < pLook->m_arrTextQuads.GetSize() && pLook->m_arrTextQuads[nQuad])
                pLook->m_arrTextQuads[nQuad]->ResetVisibleRange();
        if (b + o >= client.bottom) {
            m_nEndVisibleLine = nLine + 1;
            break;
        }
    }
    // Passes over empty lines at the start, so that the top cut lands on a line that has glyphs.
    while (m_nFirstVisibleLine < m_nEndVisibleLine && pLook->m_arrLineQuads[m_nFirstVisibleLine].IsEmpty())
        ++m_nFirstVisibleLine;
    if (m_nFirstVisibleLine < m_nEndVisibleLine) {
        // Glyphs keep their unscrolled positions, so the edge is converted back: top 100 with o of
        // -20 cuts at 120. If one line is both first and last, it gets both cuts.
        for (int nQuad : pLook->m_arrLineQuads[m_nFirstVisibleLine])
            if (nQuad >= 0 && nQuad < pLook->m_arrTextQuads.GetSize() && pLook->m_arrTextQuads[nQuad])
                pLook->m_arrTextQuads[nQuad]->SetVisibleTop(client.top - o, 0);
        for (int nQuad : pLook->m_arrLineQuads[m_nEndVisibleLine - 1])
            if (nQuad >= 0 && nQuad < pLook->m_arrTextQuads.GetSize() && pLook->m_arrTextQuads[nQuad])
                pLook->m_arrTextQuads[nQuad]->SetVisibleBottom(client.bottom - o, 0);
    }
    m_bClipOutOfDate = 0;
}

// ---- helpers ----

CInterfaceItem* GetRootInterfaceItem(CInterfaceItem* pItem)
{
    while (pItem) {
        CInterfaceItem* pParent = pItem->GetParent();
        if (!pParent)
            return pItem;
        pItem = pParent;
    }
    return nullptr;
}

// A positive template size is exact, a negative one is a minimum. With -80 a width of 60 becomes
// 80 and 100 stays; with 80 both become 80. A size of 0 only raises negative values to 0.
void ApplyTemplateSize(int& nWidth, int& nHeight, const CItemTemplate* pTemplate)
{
    if (!pTemplate)
        return;
    if (pTemplate->m_nFixedWidth > 0)
        nWidth = pTemplate->m_nFixedWidth;
    else if (nWidth < -pTemplate->m_nFixedWidth)
        nWidth = -pTemplate->m_nFixedWidth;
    if (pTemplate->m_nFixedHeight > 0)
        nHeight = pTemplate->m_nFixedHeight;
    else if (nHeight < -pTemplate->m_nFixedHeight)
        nHeight = -pTemplate->m_nFixedHeight;
}

// Gives the rectangle the template's size and places it within its old bounds; returns true if
// nothing changed. Bits 8 and 4 keep the right or left edge, 2 and 1 the bottom or top, the larger
// bit winning; with neither it is centred. Fixing a width of 100 starting at 0 to 60 gives 40 to
// 100 with bit 8, 0 to 60 with bit 4 and 20 to 80 with neither.
bool FitRectToTemplate(SInterfaceRect& rect, const CItemTemplate* pTemplate, uint32_t nAlignment)
{
    const SInterfaceRect before = rect;
    int nWidth = rect.Width(), nHeight = rect.Height();
    ApplyTemplateSize(nWidth, nHeight, pTemplate);
    if (nAlignment & 8)
        rect.left = before.right - nWidth;
    else if (nAlignment & 4)
        rect.left = before.left;
    else
        rect.left = before.left + (before.Width() - nWidth) / 2;
    rect.right = rect.left + nWidth;
    if (nAlignment & 2)
        rect.top = before.bottom - nHeight;
    else if (nAlignment & 1)
        rect.top = before.top;
    else
        rect.top = before.top + (before.Height() - nHeight) / 2;
    rect.bottom = rect.top + nHeight;
    return rect == before;
}
