#pragma once
// A control that shows one rectangle of a texture stretched over its own rectangle, without an item
// template: its single look is built directly from the texture. Templates make it from "Tex" lines whose
// text names a bitmap; game code sets textures directly (pictures, fades, the dialog background pieces).
// Texture items never take the mouse. Main thread only.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/PiecePanel.h"

class c_D3DTEXTURE;

// State bit: the other texel inset when texture coordinates are computed (from WS_SYSMENU).
constexpr uint32_t TEXITEM_OTHER_INSET = 0x10000;
constexpr uint32_t WS_SYSMENU = 0x80000;

class CSTexItem : public CSDialogItem {
public:
    ~CSTexItem() override;

    // A bitmap name without "\" or "." stands for "Interface\<name>.bmp"; a negative source size means the
    // whole texture. 0 when the control cannot be created.
    int Create(const char* szBitmap, float fSourceWidth, float fSourceHeight, uint32_t nStyle,
               const SInterfaceRect& rect, CSDialog* pParent, int nId);
    // Replaces the texture (releasing an owned one) and builds the one look; a negative left or top is
    // 0, a negative right or bottom the texture's width or height.
    void SetTexture(c_D3DTEXTURE* pTexture, int bOwns, float fLeft, float fTop, float fRight, float fBottom);
    // Rebuilds the look from the stored texture and source (after the rectangle changed).
    void ReloadTexture();
    // White with the value as alpha for formats with alpha, else the value as grey in every channel.
    void SetAlpha(int nAlpha);

    c_D3DTEXTURE* GetTexture() const { return m_pTexture; }
    const SInterfaceRectF& GetSource() const { return m_source; }

    CInterfaceItem* ChildFromPoint(int, int, int) override { return nullptr; }

protected:
    void ReleaseTexture();

    c_D3DTEXTURE* m_pTexture = nullptr;
    int m_bOwnsTexture = 0;
    SInterfaceRectF m_source;
};

// The texture name a template's bitmap text stands for.
CSStringA TexItemBitmapName(const char* szBitmap);
