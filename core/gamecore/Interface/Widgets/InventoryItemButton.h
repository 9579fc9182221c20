#pragma once
// The item pictures of the hero and item screens and of the command bar: a push button that shows the
// picture of one item, fitted to the cells the item occupies and loaded in the background, and a static;
// both can be clipped to a rectangle (the visible part of a scrolled list) so that only their visible
// part is drawn and hit. Pictures are "Interface\InventoryTextures\<base name>.dds" below the textures
// folder. Main thread only.
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/TextItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CAsyncTextureItem;
class CInventoryItem;

constexpr int INVENTORY_BLOCK_SIZE = 154;
constexpr int TEMPLATE_INVENTORY_BUTTON = 20;

// Where a picture of cw x ch cells goes inside a W x H client area whose pixels are fAspect times as
// wide as high: full height and centred, or full width and centred.
SInterfaceRect FitItemPicture(int nWidth, int nHeight, int nCellsWide, int nCellsHigh, float fAspect);
// The picture path of an item's picture (model) name, empty when the name has no file part.
std::string InventoryPicturePath(const char* szPictureName);
// The texture (below the textures folder) of the first emitter of the particle file an item's picture
// name names, with its rectangle (left, top, right, bottom as fractions); empty when the name is no
// ".prt" file or the file cannot be read.
std::string InventoryEffectPictureTexture(const char* szPictureName, float (&afRect)[4]);
// Cuts a screen rectangle to a clip rectangle, moving the matching texel sides in proportion.
void ClipPicture(SInterfaceRect& screen, SInterfaceRect& texels, const SInterfaceRect& clip);
bool RectsIntersect(const SInterfaceRect& a, const SInterfaceRect& b);
// The item's block as a button takes it: its equipment block or its own params, cut or filled with zeros
// to the button's size (a button reads a whole block, and an item's own params can be shorter).
std::vector<uint8_t> InventoryButtonBlock(const CInventoryItem& item);

class CInventoryItemButton : public CSButton {
public:
    CInventoryItemButton();
    ~CInventoryItemButton() override;

    // Template 20 of the interface set when none is given; an empty clip rectangle clips nothing.
    int Create(uint32_t nStyle, const SInterfaceRect& rect, const SInterfaceRect& clip, CSDialog* pParent, int nId,
               CItemTemplate* pTemplate);
    // A new button in place of an existing one: its kind, visibility, enabling, rectangle (the size
    // replaced unless nWidth or nHeight is 0), template (unless one is given), marked bit and item; no clip.
    // Put right after it when the parent is its root dialog.
    int CreateLike(CInventoryItemButton& existing, int nWidth, int nHeight, CSDialog* pParent, int nId,
                   CItemTemplate* pTemplate);
    // Shows an item (type 0: the picture goes, the rest stays); the same item and variant, or without a
    // block the same item at the same size, changes nothing.
    void SetItem(uint32_t nType, const uint8_t* pBlock, int nCellsWide, int nCellsHigh);
    // SetItem with the item's extents in cells.
    void SetInventoryItem(uint32_t nType, const uint8_t* pBlock);
    void ClearItem();
    void SetClipRect(const SInterfaceRect& clip) { m_clip = clip; }
    void SetInputTransparent(int bTransparent) { m_bInputTransparent = bTransparent; }
    // While its list scrolls the button's tool-tip stays shut: the cell slides away under the pointer.
    void SetScrolling(int bScrolling);
    int IsScrolling() const { return m_bScrolling; }

    uint32_t GetItemType() const { return m_nType; }
    const uint8_t* GetBlock() const { return m_arrBlock; }
    const SInterfaceRect& GetPictureRect() const { return m_picture; }
    CAsyncTextureItem* GetPicture() const { return m_pPicture.Get(); }
    // The part of the picture's texture shown: left, right, top, bottom as fractions.
    const float* GetPictureTextureRect() const { return m_arrTexture; }

    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    void Draw() override;
    int IsInventoryItemButton() override { return 1; }

private:
    bool HasClip() const { return m_clip.right > m_clip.left; }
    bool HasNumberedTexture() const;
    void ResetBlock();
    bool LoadPicture();
    // The texture of the item's particle effect, for items that have no picture of their own.
    bool LoadEffectPicture();
    // Asks for a picture below the textures folder, shown at a texture rectangle (left, right, top,
    // bottom); false when the file system does not know it.
    bool RequestPicture(const std::string& strPath, const std::array<float, 4>& arrTexture);
    uint32_t ItemFlags() const;
    void DrawPicture();

    uint32_t m_nType = 0;
    uint8_t m_arrBlock[INVENTORY_BLOCK_SIZE] = {};
    int m_nCellsWide = 0;
    int m_nCellsHigh = 0;
    CRef<CAsyncTextureItem> m_pPicture;
    float m_arrTexture[4] = {0.0f, 1.0f, 0.0f, 1.0f};  // left, right, top, bottom
    SInterfaceRect m_picture;
    SInterfaceRect m_clip;
    int m_bInputTransparent = 0;
    int m_bScrolling = 0;
};

class CInventoryItemStatic : public CSStatic {
public:
    int Create(const SInterfaceRect& clip, const CSStringW& strText, uint32_t nStyle, const SInterfaceRect& rect,
               CSDialog* pParent, int nId, CItemTemplate* pTemplate);

    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    void Draw() override;

private:
    bool HasClip() const { return m_clip.right > m_clip.left; }

    SInterfaceRect m_clip;
};
