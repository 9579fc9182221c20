#pragma once
// The base of every element of the interface: every dialog and control derives from it. An item owns a
// rectangle in interface pixels, a template that says how it looks in each state, and a cache of at
// most four built looks (most recently used first; entry 0 is drawn). The base chooses, builds, caches,
// draws, hit-tests and moves looks and plays their effects; derived classes supply state, text and text
// format through the virtual operations and receive the input the interface root routes to them.
// Reference counted (count 1 at construction); items must not outlive the set their template came from.
// Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <cstdint>
#include <vector>

class CItemTemplate;
class c_D3DTEXTURE;

// Look flags.
constexpr uint32_t LOOK_CREATED = 0x01;
constexpr uint32_t LOOK_OUT_OF_DATE = 0x40;
constexpr uint32_t LOOK_NONE = 0x80;
// Looks kept per item.
constexpr int MAX_CACHED_LOOKS = 4;

class CInterfaceItem : public CSRefBase {
public:
    using CInterfaceState = ::CInterfaceState;
    // Called with (frames since the text animation started, address of the text offset).
    using TextAnimationStep = void (*)(int nFrames, int* pTextOffset);

    CInterfaceItem();
    ~CInterfaceItem() override;

    // ---- virtual operations ----
    // Stores rect and template unless the rect does not fit the template's margins or fixed size (0).
    virtual int Create(const SInterfaceRect& rect, CItemTemplate* pTemplate);
    virtual int Destroy() { return 1; }
    virtual int IsCreated() { return 1; }
    // Chooses or builds the current look, then updates the children.
    virtual void UpdateLook();
    virtual CInterfaceItem* GetParent() { return nullptr; }
    virtual CInterfaceItem* GetChild(int) { return nullptr; }
    virtual int GetDrawLayer() { return 0; }
    virtual int IsOpaque() { return 0; }
    // Negative: no look is shown.
    virtual int GetLookState() { return 0; }
    virtual const CSStringW& GetText();
    virtual uint32_t GetTextFormat() { return 0; }
    virtual int GetTextScrollX() { return 0; }
    virtual int GetTextScrollY() { return 0; }
    virtual uint32_t GetCaretState() { return 0; }
    virtual int HitTest(int x, int y, int nFlag);
    virtual CInterfaceItem* ChildFromPoint(int x, int y, int nFlag);
    virtual void ClipTextLines();
    virtual void Draw();
    virtual void DrawOverlay() {}
    virtual void NotifyChildren(int nRestored);
    virtual void BuildLook(CInterfaceState& look, const CInterfaceState* pReuse);
    virtual void BuildText(CInterfaceState& look, const CInterfaceState* pReuse);
    virtual int OnTextScrolled() { return 0; }
    virtual int IsTextClipped() { return m_bTextClipped; }
    virtual int OnMouseMove(int, int, uint32_t) { return 1; }
    virtual int OnMouseWheel(int, int, int, uint32_t) { return 0; }
    virtual int OnLButtonDown(int, int, uint32_t) { return 0; }
    virtual int OnLButtonUp(int, int, uint32_t) { return 0; }
    virtual int OnRButtonDown(int, int, uint32_t) { return 0; }
    virtual int OnRButtonUp(int, int, uint32_t) { return 0; }
    virtual int OnMButtonDown(int, int, uint32_t) { return 0; }
    virtual int OnMButtonUp(int, int, uint32_t) { return 0; }
    virtual int OnLButtonClick(int, int, uint32_t) { return 0; }
    virtual int OnLButtonDblClk(int, int, uint32_t) { return 0; }
    virtual int OnRButtonClick(int, int, uint32_t) { return 0; }
    virtual int OnRButtonDblClk(int, int, uint32_t) { return 0; }
    virtual int OnMButtonClick(int, int, uint32_t) { return 0; }
    virtual int OnMButtonDblClk(int, int, uint32_t) { return 0; }
    virtual int OnKeyDown(int, uint32_t) { return 0; }
    virtual int OnKeyUp(int, uint32_t) { return 0; }
    virtual int OnXPadButtonDown(int) { return 0; }
    virtual int OnXPadButtonRepeat(int) { return 0; }
    virtual int OnXPadButtonUp(int) { return 0; }
    virtual int Move(int dx, int dy);
    virtual int OnMove(int, int) { return 0; }
    virtual int OnFocus(int) { return 0; }
    virtual int OnTimer(uint32_t) { return 0; }
    virtual void PlayEffect(int nTicks);
    virtual CInterfaceItem* GetFocus(int* pbCaptured);
    virtual void SetFocus(CInterfaceItem*, int) {}
    // The rectangle less the margins of state 0.
    virtual SInterfaceRect GetClientRect();
    virtual SInterfaceRect GetTextRect() { return GetClientRect(); }
    virtual int IsDialog() { return 0; }
    virtual int IsDialogItem() { return 0; }
    virtual int IsStatic() { return 0; }
    virtual int IsButton() { return 0; }
    virtual int IsListBox() { return 0; }
    virtual int IsComboBox() { return 0; }
    virtual int IsTabCtrl() { return 0; }
    virtual int IsMeshButton() { return 0; }
    virtual int IsInventoryItemButton() { return 0; }
    virtual int IsEdit() { return 0; }
    virtual int IsToolTip() { return 0; }
    virtual int IsSlider() { return 0; }
    virtual int IsVisible() { return 1; }
    virtual void OnItemsChanged(int) {}
    virtual int IsEffectPlaying();
    virtual void FinishEffect();

    // ---- non-virtual operations ----
    // Stores the rect, marks the look out of date, empties the cache and updates when visible and bUpdate.
    int SetRect(const SInterfaceRect& rect, int bUpdate);
    // Stores the rect and rebuilds the panel of every cached look, keeping the text layouts.
    void ResizeLooks(const SInterfaceRect& rect);
    void DrawLook();
    void DrawEffect();
    void DrawChildren();
    // The effect name a look state uses: the item's override, the template's, then those of state 0.
    const CSStringA& GetLookEffectName(int nState) const;
    // An empty name removes the override.
    void SetEffectName(const char* szName, int nState, int bUpdate);
    // A picture file of the item's own for a look state: the pieces that show the template's picture show
    // it instead (a numbered button, a skill's level). An empty name removes it. With bApply the looks
    // are built again (RebuildLooks).
    void SetStatePicture(const char* szName, int nState, int bApply);
    // The look state's own picture file; empty for none.
    CSStringA GetStatePicture(int nState) const;
    // Takes another item's own look states (its effect names and pictures) in place of this one's, so
    // that a copy of an item, such as a dragged item's image, looks like it in every state.
    void CopyStateProperties(const CInterfaceItem& source);
    // Drops the built looks and, when the item shows, builds the current one at once.
    void RebuildLooks();
    // Drops every cached look.
    void EmptyLooks();

    const SInterfaceRect& GetRect() const { return m_rect; }
    CItemTemplate* GetTemplate() const { return m_pTemplate; }
    uint32_t GetLookFlags() const { return m_nLookFlags; }
    void SetLookFlags(uint32_t nFlags) { m_nLookFlags = nFlags; }
    // The drawn look (entry 0), or null.
    CInterfaceState* GetCurrentLook() const { return m_arrLooks.IsEmpty() ? nullptr : m_arrLooks[0].Get(); }
    int GetLookCount() const { return m_arrLooks.GetSize(); }
    CInterfaceState* GetLook(int nIndex) const { return m_arrLooks[nIndex].Get(); }
    int GetEffectTicksPlayed() const { return m_nEffectTicksPlayed; }

    // Text placement fields the derived classes and the text layout write.
    int m_bTextClipped = 0;
    int m_bClipOutOfDate = 0;
    int m_nTextAnimationState = 0;  // 0 none, 1 requested, 2 running
    int m_nFirstVisibleLine = -1;
    int m_nEndVisibleLine = -1;
    int m_nTextOffset = 0;
    int m_nTextAnimationStart = 0;
    uint32_t m_nTextAnimationTime = 0;
    TextAnimationStep m_pfnTextAnimationStep = nullptr;
    int m_nTextShiftX = 0;
    int m_nTextShiftY = 0;

protected:
    // Marks the text lines of the current look that show within the rectangle (text moved by nOffset) and
    // cuts the first and last of them to it.
    void ClipTextLinesTo(const SInterfaceRect& rect, int nOffset);
    // Looks up or builds the look of a state; null when the look pool gave nothing.
    bool FindOrBuildLook(int nState);
    void RunTextAnimation(CInterfaceState& look);
    void DrawTextQuads(CInterfaceState& look);
    // Whether another state's look may lend its text layout to nState.
    bool CanLendText(const CInterfaceState& look, int nState, const CSStringW& strText, uint32_t nFormat,
                     int nScrollX, int nScrollY) const;
    void UpdateChildren();

    CSArray<CRef<CInterfaceState>> m_arrLooks;
    CItemTemplate* m_pTemplate = nullptr;
    SInterfaceRect m_rect;
    uint32_t m_nLookFlags = 0;
    int m_nEffectTicksPlayed = 0;
    CSMap<int, int, CSStringA, const CSStringA&> m_mapEffectNames;
    // The look states' own pictures and their loaded textures (null without the device).
    struct SStatePicture {
        int nState = 0;
        CSStringA strName;
        c_D3DTEXTURE* pTexture = nullptr;
    };
    std::vector<SStatePicture> m_arrStatePictures;
};

// Follows GetParent to the top.
CInterfaceItem* GetRootInterfaceItem(CInterfaceItem* pItem);
// A positive fixed size replaces the size, a negative one is a minimum.
void ApplyTemplateSize(int& nWidth, int& nHeight, const CItemTemplate* pTemplate);
// Sizes the rect by the template and places it by the alignment flags (4 left, 8 right, 1 top,
// 2 bottom; neither: centred); true when the rect did not change.
bool FitRectToTemplate(SInterfaceRect& rect, const CItemTemplate* pTemplate, uint32_t nAlignment);
