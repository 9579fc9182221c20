/*
 * Shows an inventory item as a button, with its picture fitted to the cells the item covers, and
 * lets the button and its static counterpart be cut off at a clip rectangle. SetItem stores type,
 * block and cell size, works out the picture's place and requests the texture, first under the
 * item's own picture name and then, for some items, from its particle effect. The texture loads
 * asynchronously, so DrawPicture draws nothing until it is there. Hit tests and drawing use the
 * same clip, so a part that is not shown does not react to the mouse.
 */
#include "gamecore/Interface/Widgets/InventoryItemButton.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/StrUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Graph/AsyncTexLoader.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ToolTipCtrl.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Interface/Widgets/WidgetPicture.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr int VARIANT_OFFSET = 12;
// This is a mask, and both bits must be set. EFFECT_PICTURE_ITEM contains the same two bits, so an
// item that passes that test also has a numbered texture.
constexpr uint32_t NUMBERED_TEXTURE_EQUIPMENT = 0x22;
// Flags of an item whose picture may be the texture of its particle effect when it has no picture.
constexpr uint32_t EFFECT_PICTURE_ITEM = 0x422;

int16_t VariantOf(const uint8_t* pBlock)
{
    int16_t nVariant = 0;
    // Copying bytes avoids an unaligned read. The block must hold at least 14 bytes, since the
    // variant takes bytes 12 and 13.
    std::memcpy(&nVariant, pBlock + VARIANT_OFFSET, sizeof(nVariant));
    return nVariant;
}

// The look's panel quads, each clipped.
void DrawClippedPanels(CInterfaceItem& item, const SInterfaceRect& clip)
{
    CInterfaceState* pLook = item.GetCurrentLook();
    if (!pLook)
        return;
    for (int i = 0; i < pLook->m_arrPanelQuads.GetSize(); ++i)
        if (CPanelQuad* pQuad = pLook->m_arrPanelQuads[i])
            pQuad->Draw(clip);
}

} // namespace

bool RectsIntersect(const SInterfaceRect& a, const SInterfaceRect& b)
{
    // The comparisons are strict, so rectangles that merely touch do not intersect: a right edge
    // of 10 against a left edge of 10 gives false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::vector<uint8_t> InventoryButtonBlock(const CInventoryItem& item)
{
    // The block starts zeroed and has a fixed size. A shorter source leaves zeros behind it, a
    // longer one is cut, and a null source gives a block of zeros.
    std::vector<uint8_t> arrBlock(INVENTORY_BLOCK_SIZE, 0);
    const uint8_t* pSource = item.m_nKind == ITEM_KIND_EQUIPMENT ? item.GetEquipmentBlock() : item.GetSlotObject();
    const size_t nSize = item.m_nKind == ITEM_KIND_EQUIPMENT ? ITEM_EQUIPMENT_BLOCK_SIZE : item.m_arrParams.size();
    if (pSource)
        std::memcpy(arrBlock.data(), pSource, std::min<size_t>(nSize, arrBlock.size()));
    return arrBlock;
}

// Finds the largest centred rectangle with the item's cell proportions, relative to the client
// area's corner. Both cell counts must be at least 1, as they are divided by. With a 100 by 100
// area and aspect 1, an item of 1 by 2 cells gets {25, 0, 75, 100}, and one of 2 by 1 gets {0, 25,
// 100, 75}.
SInterfaceRect FitItemPicture(int nWidth, int nHeight, int nCellsWide, int nCellsHigh, float fAspect)
{
    const float fCellsWide = float(nCellsWide) * fAspect;
    // Compares the pixels per cell in each direction; the smaller one limits the picture, and the
    // other direction is centred.
    if (float(nHeight) / float(nCellsHigh) <= float(nWidth) / fCellsWide) {
        const int p = int(std::lround(double(nHeight) * fCellsWide / nCellsHigh));
        const int nLeft = (nWidth - p) / 2;
        return {nLeft, 0, nLeft + p, nHeight};
    }
    const int p = int(std::lround(double(nWidth) * nCellsHigh / fCellsWide));
    const int nTop = (nHeight - p) / 2;
    return {0, nTop, nWidth, nTop + p};
}

std::string InventoryEffectPictureTexture(const char* szPictureName, float (&afRect)[4])
{
    int nVariant = -1;
    SResolvedModelName resolved;
    std::string strTexture;
    // The order matters: the file is read for its texture only once the name has resolved to a
    // particle effect. Any failure gives an empty path, which RequestPicture refuses.
    if (!ResolveEntityMeshName(szPictureName, nVariant, resolved) || !resolved.bParticle ||
        !ReadParticleFileTexture(resolved.strPath.GetText(), strTexture, afRect))
        return {};
    constexpr char TEXTURES_FOLDER[] = "Textures\\";
    // The terminating zero is not counted, which leaves 9 characters. The folder is removed
    // because RequestPicture puts it in front again for its file check.
    constexpr size_t FOLDER_LENGTH = sizeof(TEXTURES_FOLDER) - 1;
    if (StrCmpNoCaseA(strTexture.substr(0, FOLDER_LENGTH).c_str(), TEXTURES_FOLDER) == 0)
        strTexture.erase(0, FOLDER_LENGTH);
    return strTexture;
}

std::string InventoryPicturePath(const char* szPictureName)
{
    std::string strName = szPictureName ? szPictureName : "";
    // Model options ("?animation", "@scale") are no part of the file.
    strName = strName.substr(0, strName.find_first_of("?@"));
    // The options are already cut off here, so a backslash or dot inside them cannot be mistaken
    // for part of the name. "Items\Sword.abc?idle" has become "Items\Sword.abc" and now loses its
    // folder.
    const size_t nSlash = strName.find_last_of('\\');
    if (nSlash != std::string::npos)
        strName.erase(0, nSlash + 1);
    if (strName.empty())
        return {};
    const size_t nDot = strName.find_last_of('.');
    // The dot is kept, or added when there is none, so that "dds" can simply follow: "Sword.abc"
    // and "Sword" both end as "Sword.dds".
    strName = nDot == std::string::npos ? strName + "." : strName.substr(0, nDot + 1);
    return "Interface\\InventoryTextures\\" + strName + "dds";
}

void ClipPicture(SInterfaceRect& screen, SInterfaceRect& texels, const SInterfaceRect& clip)
{
    // The spans are taken before any edge moves, so all four cuts use the original scale. With a
    // screen span of 100 and 200 texels, cutting 25 pixels at the left moves the left texel edge
    // by 50. The minimum of 1 prevents a division by zero for an empty picture.
    const int nSpanX = std::max(screen.Width(), 1), nSpanY = std::max(screen.Height(), 1);
    const int nTexelsX = texels.Width(), nTexelsY = texels.Height();
    if (screen.left < clip.left) {
        texels.left += (clip.left - screen.left) * nTexelsX / nSpanX;
        screen.left = clip.left;
    }
    if (screen.right > clip.right) {
        texels.right -= (screen.right - clip.right) * nTexelsX / nSpanX;
        screen.right = clip.right;
    }
    if (screen.top < clip.top) {
        texels.top += (clip.top - screen.top) * nTexelsY / nSpanY;
        screen.top = clip.top;
    }
    if (screen.bottom > clip.bottom) {
        texels.bottom -= (screen.bottom - clip.bottom) * nTexelsY / nSpanY;
        screen.bottom = clip.bottom;
    }
}

CInventoryItemButton::CInventoryItemButton()
{
    ResetBlock();
}

CInventoryItemButton::~CInventoryItemButton() = default;

void CInventoryItemButton::ResetBlock()
{
    // The default block is zero except for its first byte, so its variant reads as 0. The
    // constructor, ClearItem and a SetItem without a block all bring the button to this state.
    std::memset(m_arrBlock, 0, sizeof(m_arrBlock));
    m_arrBlock[0] = 1;
}

int CInventoryItemButton::Create(uint32_t nStyle, const SInterfaceRect& rect, const SInterfaceRect& clip,
                                 CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    m_clip = clip;
    return CSButton::Create(CSStringW(), nStyle, 0, rect, pParent, nId,
                            pTemplate ? pTemplate : GetInterfaceTemplate(TEMPLATE_INVENTORY_BUTTON));
}

// Builds a second button from the state of an existing one. The clip is not taken over; the
// picture is requested again through SetItem rather than shared.
int CInventoryItemButton::CreateLike(CInventoryItemButton& existing, int nWidth, int nHeight, CSDialog* pParent,
                                     int nId, CItemTemplate* pTemplate)
{
    const uint32_t nState = existing.GetStateWord();
    // The style is rebuilt from kind and state: a default push button stays one, an automatic
    // button becomes an automatic check box or radio button, and the rest become plain push
    // buttons.
    uint32_t nStyle = WS_POPUP | BS_PUSHBUTTON;
    if (existing.GetKind() == BUTTON_DEFAULT_PUSH)
        nStyle = WS_POPUP | BS_DEFPUSHBUTTON;
    else if (nState & BUTTON_AUTOMATIC)
        nStyle = WS_POPUP | (existing.GetKind() == BUTTON_CHECK_BOX ? BS_AUTOCHECKBOX : BS_AUTORADIOBUTTON);
    if (existing.IsVisible())
        nStyle |= WS_VISIBLE;
    if (nState & CTRL_DISABLED)
        nStyle |= WS_DISABLED;
    SInterfaceRect rect = existing.GetRect();
    // A new size counts only when both measures are positive; the top left corner stays where it
    // was.
    if (nWidth > 0 && nHeight > 0)
        rect = {rect.left, rect.top, rect.left + nWidth, rect.top + nHeight};
    if (!Create(nStyle, rect, {}, pParent, nId, pTemplate ? pTemplate : existing.GetTemplate()))
        return 0;
    // Reordering makes sense only inside one dialog, so it is done when the existing button's root
    // is the new parent.
    if (pParent && GetRootInterfaceItem(&existing) == pParent)
        pParent->MoveItemAbove(this, &existing);
    // The style has no bit for the mark, so it is copied once the button exists.
    SetStateBits(CTRL_MARKED, (nState & CTRL_MARKED) ? 1 : 0);
    // The block is passed only when the picture depends on it. Otherwise null makes SetItem use
    // the default block and compare by cell size.
    if (existing.m_nType)
        SetItem(existing.m_nType, existing.HasNumberedTexture() ? existing.m_arrBlock : nullptr, existing.m_nCellsWide,
                existing.m_nCellsHigh);
    return 1;
}

uint32_t CInventoryItemButton::ItemFlags() const
{
    const CUpdateInfo* pInfo = GetUpdateInfo(m_nType);
    // A type without parameters has no flags, so the mask tests on it fail.
    return pInfo ? uint32_t(pInfo->GetWord(0)) : 0;
}

bool CInventoryItemButton::HasNumberedTexture() const
{
    return (ItemFlags() & NUMBERED_TEXTURE_EQUIPMENT) == NUMBERED_TEXTURE_EQUIPMENT;
}

void CInventoryItemButton::SetItem(uint32_t nType, const uint8_t* pBlock, int nCellsWide, int nCellsHigh)
{
    // FitItemPicture divides by both counts, so 0 or less is raised to 1.
    nCellsWide = std::max(nCellsWide, 1);
    nCellsHigh = std::max(nCellsHigh, 1);
    if (nType == m_nType) {
        // For an unchanged type, a given block is compared by its variant alone, and without a
        // block the cell size decides. This spares a new texture request when the same item is set
        // again.
        if (pBlock ? VariantOf(pBlock) == VariantOf(m_arrBlock)
                   : nCellsWide == m_nCellsWide && nCellsHigh == m_nCellsHigh)
            return;
    }
    m_pPicture.Release();
    m_nCellsWide = nCellsWide;
    m_nCellsHigh = nCellsHigh;
    if (!nType)
        return;
    m_nType = nType;
    // Copies the full size of m_arrBlock, so a caller must pass a block at least that long;
    // InventoryButtonBlock pads shorter data with zeros.
    if (pBlock)
        std::memcpy(m_arrBlock, pBlock, sizeof(m_arrBlock));
    else
        ResetBlock();
    const SInterfaceRect client = GetClientRect();
    // The ratio of the interface scales corrects the width of a cell, so the picture keeps its
    // proportions when the two scales differ.
    m_picture = FitItemPicture(client.Width(), client.Height(), nCellsWide, nCellsHigh,
                               GetInterfaceScaleX() / GetInterfaceScaleY());
    // The effect texture is tried only when no request could be made for the item's own picture.
    // LoadPicture reports that a request was started, not that the texture has arrived.
    if (!LoadPicture() && (ItemFlags() & EFFECT_PICTURE_ITEM) == EFFECT_PICTURE_ITEM)
        LoadEffectPicture();
}

void CInventoryItemButton::SetInventoryItem(uint32_t nType, const uint8_t* pBlock)
{
    SItemExtents extents;
    // Takes the cell size from the item's own measures, for callers that have only type and block.
    GetItemExtents(pBlock, nType, extents);
    SetItem(nType, pBlock, extents.m_nWidth, extents.m_nHeight);
}

void CInventoryItemButton::ClearItem()
{
    m_pPicture.Release();
    // With type 0 stored, setting the same item again is not taken for a repeat and loads its
    // picture anew.
    m_nType = 0;
    ResetBlock();
}

bool CInventoryItemButton::LoadPicture()
{
    const CUpdateInfo* pInfo = GetUpdateInfo(m_nType);
    if (!pInfo)
        return false;
    std::string strName;
    if (HasNumberedTexture()) {
        SEquipmentBlock block;
        // Copies as many bytes as both arrays can hold, whichever is smaller.
        std::copy_n(m_arrBlock, std::min<size_t>(block.m_abBytes.size(), sizeof(m_arrBlock)), block.m_abBytes.begin());
        strName = CEquipment::GetTextureName(m_nType, block, 0, false);
        if (strName.empty())
            return false;
    } else {
        const char* szName = pInfo->GetString(PARAMS_WORD_MODEL_NAME);
        strName = szName ? szName : "";
    }
    // The four numbers are left, right, top and bottom as fractions of the texture, here the whole
    // of it.
    return RequestPicture(InventoryPicturePath(strName.c_str()), {0.0f, 1.0f, 0.0f, 1.0f});
}

bool CInventoryItemButton::LoadEffectPicture()
{
    const CUpdateInfo* pInfo = GetUpdateInfo(m_nType);
    float afRect[4] = {};
    const std::string strTexture = pInfo ? InventoryEffectPictureTexture(pInfo->GetString(PARAMS_WORD_MODEL_NAME), afRect)
                                         : std::string();
    // The texture's rectangle comes left, top, right, bottom; the picture keeps left, right, top, bottom.
    return RequestPicture(strTexture, {afRect[0], afRect[2], afRect[1], afRect[3]});
}

bool CInventoryItemButton::RequestPicture(const std::string& strPath, const std::array<float, 4>& arrTexture)
{
    // Checking the file first lets SetItem fall back to the effect texture when the picture does
    // not exist.
    if (strPath.empty() || !CFileManager::GetFileTime(("Textures\\" + strPath).c_str()))
        return false;
    // The conditional covers the whole condition: the loader gets 1 when there is no clip or the
    // button overlaps it, and 0 when the button lies wholly outside.
    const int bVisible = !HasClip() || RectsIntersect(m_rect, m_clip) ? 1 : 0;
    m_pPicture = CRef<CAsyncTextureItem>(new CAsyncTextureItem(strPath.c_str(), bVisible));
    std::copy(arrTexture.begin(), arrTexture.end(), m_arrTexture);
    return true;
}

void CInventoryItemButton::SetScrolling(int bScrolling)
{
    m_bScrolling = bScrolling ? 1 : 0;
    // Tips are switched off while scrolling and on again afterwards. This reaches the tip the item
    // has at this moment; a button without one just keeps the flag.
    if (auto* pTip = dynamic_cast<CSToolTipCtrl*>(GetToolTip()))
        pTip->EnableToolTip(m_bScrolling ? 0 : 1);
}

int CInventoryItemButton::HitTest(int x, int y, int nFlag)
{
    // The point is tested against the clip before the base class sees it, because the base knows
    // only the button's full rectangle.
    if (m_bInputTransparent || (HasClip() && !m_clip.Contains(x, y)))
        return 0;
    return CSButton::HitTest(x, y, nFlag);
}

CInterfaceItem* CInventoryItemButton::ChildFromPoint(int x, int y, int nFlag)
{
    // Repeats the test of HitTest, since a search for the child under a point enters here.
    if (m_bInputTransparent || (HasClip() && !m_clip.Contains(x, y)))
        return nullptr;
    return CSButton::ChildFromPoint(x, y, nFlag);
}

void CInventoryItemButton::DrawPicture()
{
    c_D3DTEXTURE* pTexture = m_pPicture ? m_pPicture->m_pTexture : nullptr;
    const SInterfaceRect client = GetClientRect();
    if (!pTexture || (HasClip() && !RectsIntersect(client, m_clip)))
        return;
    SInterfaceRect screen = m_picture;
    // m_picture is relative to the client area, so it is moved to the button's present place at
    // each draw.
    screen.Offset(client.left, client.top);
    const float w = float(pTexture->m_nWidth), h = float(pTexture->m_nHeight);
    // The indexes run 0, 2, 1, 3 because the array keeps left, right, top, bottom while the
    // rectangle wants left, top, right, bottom. A right edge of 0.5 on a texture 256 wide gives
    // texel 128.
    SInterfaceRect texels = {int(std::lround(m_arrTexture[0] * w)), int(std::lround(m_arrTexture[2] * h)),
                             int(std::lround(m_arrTexture[1] * w)), int(std::lround(m_arrTexture[3] * h))};
    if (HasClip())
        ClipPicture(screen, texels, m_clip);
    // The picture is tinted with the template's colour for the current look state, or left
    // untinted without a template.
    DrawWidgetPicture(pTexture, screen, texels,
                      m_pTemplate ? m_pTemplate->GetStateColor(uint16_t(GetLookState())) : 0xFFFFFFFFu);
}

void CInventoryItemButton::Draw()
{
    if (m_dwState & CTRL_HIDDEN)
        return;
    if (HasClip()) {
        if (!RectsIntersect(m_rect, m_clip))
            return;
        DrawClippedPanels(*this, m_clip);
    } else {
        DrawLook();
    }
    // A playing effect takes the place of picture and children, while the panels behind it are
    // still drawn. DrawEffect comes last so that it lies on top.
    if (!IsEffectPlaying()) {
        DrawPicture();
        DrawChildren();
    }
    DrawEffect();
}

int CInventoryItemStatic::Create(const SInterfaceRect& clip, const CSStringW& strText, uint32_t nStyle,
                                 const SInterfaceRect& rect, CSDialog* pParent, int nId, CItemTemplate* pTemplate)
{
    m_clip = clip;
    return CSStatic::Create(nStyle, strText, rect, pParent, nId, pTemplate);
}

int CInventoryItemStatic::HitTest(int x, int y, int nFlag)
{
    // Without a clip the static behaves like its base class; with one, points outside it miss.
    if (HasClip() && !m_clip.Contains(x, y))
        return 0;
    return CSStatic::HitTest(x, y, nFlag);
}

CInterfaceItem* CInventoryItemStatic::ChildFromPoint(int x, int y, int nFlag)
{
    if (HasClip() && !m_clip.Contains(x, y))
        return nullptr;
    return CSStatic::ChildFromPoint(x, y, nFlag);
}

void CInventoryItemStatic::Draw()
{
    // The base class draws without regard to the clip, so it is used only when there is none.
    // Otherwise the panels and texts are drawn here one by one, each cut to the clip.
    if (!HasClip()) {
        CSStatic::Draw();
        return;
    }
    CInterfaceState* pLook = GetCurrentLook();
    if (GetLookState() < 0 || !pLook || !RectsIntersect(m_rect, m_clip))
        return;
    // Panels go first so that the text lies over them.
    DrawClippedPanels(*this, m_clip);
    for (int i = 0; i < pLook->m_arrTextQuads.GetSize(); ++i)
        if (CPanelQuad* pQuad = pLook->m_arrTextQuads[i])
            pQuad->Draw(m_clip);
}
