/*
 * Builds the pictures behind a dialog: a background image, the nine-piece message box frame and a
 * backdrop over the whole screen. LoadDialogBackgroundData reads the frame layout and a table of
 * name links into one shared store, which the building functions read later, so it has to run
 * before them. Frame geometry is computed from the dialog's rectangle and the scaled layout, and
 * each piece becomes a child with a fixed id. Those ids are how the pieces are found again to be
 * shown, hidden or destroyed, and how Draw in the dialog knows to paint them first.
 */
#include "gamecore/Interface/Controls/DialogBackgrounds.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Map.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Leaves room for the terminator after the 259 characters that the scan formats below allow; the
// two must change together.
constexpr int NAME_CHARS = 260;

// The layout and the map from a background name to the name that replaces it.
struct SBackgroundData {
    SMessageBoxLayout layout;
    CSMap<CSStringA, const char*, CSStringA, const CSStringA&> mapLinks;
};

// Built on first use and shared by all dialogs.
SBackgroundData& Data()
{
    static SBackgroundData s_data;
    return s_data;
}

// Halves go away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
int RoundHalfAway(double fValue)
{
    return int(fValue < 0 ? std::ceil(fValue - 0.5) : std::floor(fValue + 0.5));
}

// "%s = %s" within 259 characters a word; false without two words.
bool ReadKeyValue(const char* szLine, CSStringA& strValue)
{
    char szKey[NAME_CHARS] = {}, szValue[NAME_CHARS] = {};
    if (std::sscanf(szLine, "%259s = %259s", szKey, szValue) != 2)
        return false;
    strValue = szValue;
    return true;
}

// The 11 groups "l,t,r,b" that follow the frame's texture name.
bool ReadFrameRects(const char* szLine, SInterfaceRect* pRects)
{
    // The groups start after the first space that follows the first dot in the line, so the
    // texture name needs its extension. In "messagebox = box.tga 0,0,64,64 ..." reading begins at
    // "0,0".
    const char* pDot = std::strchr(szLine, '.');
    const char* p = pDot ? std::strchr(pDot, ' ') : nullptr;
    if (!p)
        return false;
    ++p;
    for (int i = 0; i < MESSAGE_BOX_RECTS; ++i) {
        SInterfaceRect& rect = pRects[i];
        if (std::sscanf(p, "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom) != 4)
            return false;
        if (i + 1 == MESSAGE_BOX_RECTS)
            break;
        // Steps over three commas to reach the group's fourth number, then to the space behind it.
        // The last group has left the loop already and needs no space after it.
        const char* pComma = p;
        for (int nComma = 0; nComma < 3 && pComma; ++nComma)
            pComma = std::strchr(pComma + (nComma ? 1 : 0), ',');
        const char* pSpace = pComma ? std::strchr(pComma, ' ') : nullptr;
        if (!pSpace)
            return false;
        p = pSpace + 1;
    }
    return true;
}

// Edges are rounded one by one, so rectangles that share an edge still share it after scaling,
// while a width may differ from the scaled width. At scale 1.5, edges 1 and 4 become 2 and 6: a
// width of 4, though 3 * 1.5 would round to 5.
SInterfaceRect ScaleLayoutRect(const SInterfaceRect& rect)
{
    const float sx = GetInterfaceScaleX(), sy = GetInterfaceScaleY();
    return {RoundHalfAway(double(rect.left) * sx), RoundHalfAway(double(rect.top) * sy),
            RoundHalfAway(double(rect.right) * sx), RoundHalfAway(double(rect.bottom) * sy)};
}

// Puts the piece right after the reference (first when there is none) and answers it as the next one.
CInterfaceItem* PlaceAfter(CSDialog& dialog, CInterfaceItem* pPiece, CInterfaceItem* pReference)
{
    if (pReference)
        dialog.MoveItemAbove(pPiece, pReference);
    else
        dialog.AddItemAtBack(pPiece);
    return pPiece;
}

// The qualified call runs CSDialogItem's own Create even if TItem overrides it. The rectangle is
// already in screen pixels.
template <class TItem>
TItem* CreateTexturePiece(CSDialog& dialog, const SInterfaceRect& rect, int nId, c_D3DTEXTURE* pTexture,
                          const SInterfaceRectF& source)
{
    auto* pPiece = new TItem;
    pPiece->CSDialogItem::Create(rect, nId, 0, nullptr, &dialog, PLACE_ABSOLUTE);
    pPiece->SetTexture(pTexture, 1, source.left, source.top, source.right, source.bottom);
    return pPiece;
}

SInterfaceRectF Whole(const SInterfaceRect& rect)
{
    return {float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)};
}

// Moves a piece whose inner side ends within one pixel of the filled area onto it.
void Snap(SInterfaceRect& piece, int& nInner, int nEdge)
{
    // The second argument has to be one of the piece's own edges, as its address decides the axis.
    // The whole piece shifts and keeps its size: a bottom of 101 against an edge of 100 moves it
    // up by 1. Larger differences are left as they are.
    const int d = nEdge - nInner;
    if (d != 0 && std::abs(d) <= 1) {
        if (&nInner == &piece.left || &nInner == &piece.right)
            piece.Offset(d, 0);
        else
            piece.Offset(0, d);
    }
}

// The place on the screen and the part of the texture, in texture pixels, that fills it.
struct SFramePiece {
    SInterfaceRect rect;
    SInterfaceRectF source;
};

// The nine pieces in id order (fill, top, bottom, left, right edges, four corners).
void ComputeFramePieces(const SInterfaceRect& dialogRect, SFramePiece* pPieces)
{
    // Entries of the layout: 0 is the fill, 1 to 4 the corners (top left, top right, bottom left,
    // bottom right), 5 to 8 the edges (top, bottom, left, right). Entry 9 holds four margins
    // rather than a rectangle, and the left and top of entry 10 shift the whole frame.
    const SMessageBoxLayout& layout = Data().layout;
    const SInterfaceRect* S = layout.arrSource;
    const SInterfaceRect* D = layout.arrScaled;
    const float sx = GetInterfaceScaleX(), sy = GetInterfaceScaleY();
    SInterfaceRect R = dialogRect;
    R.Offset(D[10].left, D[10].top);
    // A is the filled area, and the outer bounds below lie the margins of entry 9 outside it. With
    // R.left 200, a margin of 32 and a corner 32 wide, A.left is 200 + 32 - 32 = 200 and oL is
    // 168, so the corner covers 168 to 200 and meets the fill.
    SInterfaceRect A;
    A.left = R.left + D[9].left - D[1].Width();
    A.top = R.top + D[9].top - D[1].Height();
    A.right = R.right - D[9].right + D[2].Width();
    A.bottom = R.bottom - D[9].bottom + D[3].Height();
    const int oL = A.left - D[9].left, oT = A.top - D[9].top, oR = A.right + D[9].right, oB = A.bottom + D[9].bottom;
    // Turns a length on the screen back into texture pixels and stops at the end of the source. At
    // scale 1.5, 300 pixels take 200 from a source 256 wide, while 600 would need 400 and get the
    // whole 256.
    auto spanX = [&](const SInterfaceRect& s, int w) {
        return float(std::min(s.left + RoundHalfAway(w / double(sx)), s.right));
    };
    auto spanY = [&](const SInterfaceRect& s, int h) {
        return float(std::min(s.top + RoundHalfAway(h / double(sy)), s.bottom));
    };
    SFramePiece& fill = pPieces[0];
    fill.rect = A;
    fill.source = {float(S[0].left), float(S[0].top), spanX(S[0], A.Width()), spanY(S[0], A.Height())};
    // The edge strips run along the filled area only and leave the ends to the corners. Across
    // their thickness the full source is used.
    SFramePiece& top = pPieces[1];
    top.rect = {A.left, oT, A.right, oT + D[5].Height()};
    // Separate rounding of the layout entries can leave a strip one pixel off the fill, which
    // would show as a gap or an overlap.
    Snap(top.rect, top.rect.bottom, A.top);
    top.source = {float(S[5].left), float(S[5].top), spanX(S[5], top.rect.Width()), float(S[5].bottom)};
    SFramePiece& bottom = pPieces[2];
    bottom.rect = {A.left, oB - D[6].Height(), A.right, oB};
    Snap(bottom.rect, bottom.rect.top, A.bottom);
    bottom.source = {float(S[6].left), float(S[6].top), spanX(S[6], bottom.rect.Width()), float(S[6].bottom)};
    SFramePiece& left = pPieces[3];
    left.rect = {oL, A.top, oL + D[7].Width(), A.bottom};
    Snap(left.rect, left.rect.right, A.left);
    left.source = {float(S[7].left), float(S[7].top), float(S[7].right), spanY(S[7], left.rect.Height())};
    SFramePiece& right = pPieces[4];
    right.rect = {oR - D[8].Width(), A.top, oR, A.bottom};
    Snap(right.rect, right.rect.left, A.right);
    right.source = {float(S[8].left), float(S[8].top), float(S[8].right), spanY(S[8], right.rect.Height())};
    // Corners take their whole source and are aligned on both axes, first vertically and then
    // horizontally.
    SFramePiece& tl = pPieces[5];
    tl.rect = {oL, oT, oL + D[1].Width(), oT + D[1].Height()};
    Snap(tl.rect, tl.rect.bottom, A.top);
    Snap(tl.rect, tl.rect.right, A.left);
    tl.source = Whole(S[1]);
    SFramePiece& tr = pPieces[6];
    tr.rect = {oR - D[2].Width(), oT, oR, oT + D[2].Height()};
    Snap(tr.rect, tr.rect.bottom, A.top);
    Snap(tr.rect, tr.rect.left, A.right);
    tr.source = Whole(S[2]);
    SFramePiece& bl = pPieces[7];
    bl.rect = {oL, oB - D[3].Height(), oL + D[3].Width(), oB};
    Snap(bl.rect, bl.rect.top, A.bottom);
    Snap(bl.rect, bl.rect.right, A.left);
    bl.source = Whole(S[3]);
    SFramePiece& br = pPieces[8];
    br.rect = {oR - D[4].Width(), oB - D[4].Height(), oR, oB};
    Snap(br.rect, br.rect.top, A.bottom);
    Snap(br.rect, br.rect.left, A.right);
    br.source = Whole(S[4]);
}

// Repeats the outer bounds from the fill rectangle, because the edge pieces may have been shifted
// by a pixel.
SInterfaceRect OuterFrame(const SFramePiece* pPieces)
{
    const SMessageBoxLayout& layout = Data().layout;
    const SInterfaceRect& A = pPieces[0].rect;
    const SInterfaceRect& D9 = layout.arrScaled[9];
    return {A.left - D9.left, A.top - D9.top, A.right + D9.right, A.bottom + D9.bottom};
}

} // namespace

const SMessageBoxLayout& GetMessageBoxLayout()
{
    return Data().layout;
}

int ParseMessageBoxLayout(const CSArray<CSStringA>& arrLines, SMessageBoxLayout& layout)
{
    // Starts from an empty layout, so nothing of an earlier one remains, not even when parsing
    // fails.
    layout = SMessageBoxLayout();
    bool bFrame = false;
    for (const CSStringA& strLine : arrLines) {
        char szWord[NAME_CHARS] = {};
        // Blank lines have no first word and are skipped, as are lines that begin with another
        // word.
        if (std::sscanf(strLine.GetText(), "%259s", szWord) != 1)
            continue;
        const CSStringA strWord(szWord);
        if (strWord.CompareNoCase("background") == 0) {
            if (!ReadKeyValue(strLine.GetText(), layout.strBackground))
                return 0;
        } else if (strWord.CompareNoCase("messagebox") == 0) {
            if (!ReadKeyValue(strLine.GetText(), layout.strFrame) || !ReadFrameRects(strLine.GetText(), layout.arrSource))
                return 0;
            bFrame = true;
        }
    }
    // The frame line is required, the background line is optional.
    if (!bFrame)
        return 0;
    // The scaled copies keep the scale in force at this moment; a change of scale calls for
    // another load.
    for (int i = 0; i < MESSAGE_BOX_RECTS; ++i)
        layout.arrScaled[i] = ScaleLayoutRect(layout.arrSource[i]);
    return 1;
}

int LoadMessageBoxLayout()
{
    CSArray<CSStringA> arrLines;
    // When the list is missing the layout loaded before stays as it was.
    if (!GetCustomDataStrings("messageBox", arrLines))
        return 0;
    return ParseMessageBoxLayout(arrLines, Data().layout);
}

void LoadBackgroundLinks()
{
    auto& mapLinks = Data().mapLinks;
    // Emptied before the list is fetched, so a missing list leaves no links behind.
    mapLinks.RemoveAll();
    CSArray<CSStringA> arrLines;
    if (!GetCustomDataStrings("BkgLinks", arrLines))
        return;
    for (const CSStringA& strLine : arrLines) {
        char szName[NAME_CHARS] = {}, szTarget[NAME_CHARS] = {};
        if (std::sscanf(strLine.GetText(), "%259s %259s", szName, szTarget) == 2)
            mapLinks.SetAt(szName, CSStringA(szTarget));
    }
}

// Follows one link and does not look up the result again. Without a link the name stays unchanged
// and the answer is 0.
int ResolveBackgroundLink(CSStringA& strName)
{
    CSStringA strTarget;
    if (!Data().mapLinks.Lookup(strName.GetText(), strTarget))
        return 0;
    strName = strTarget;
    return 1;
}

void LoadDialogBackgroundData()
{
    // The two loads do not depend on each other, so the result of the first is not needed for the
    // second.
    LoadMessageBoxLayout();
    LoadBackgroundLinks();
}

void FreeDialogBackgroundData()
{
    Data().layout = SMessageBoxLayout();
    Data().mapLinks.RemoveAll();
}

int SetDialogBackground(CSDialog& dialog, const char* szName)
{
    CSStringA strName(szName ? szName : "");
    ResolveBackgroundLink(strName);
    // A file time of 0 counts as a missing file. The check comes before the old picture is
    // destroyed, so an unknown name leaves the present background in place.
    if (strName.IsEmpty() || CFileManager::GetFileTime(("Textures\\" + strName).GetText()) == 0)
        return 0;
    if (auto* pOld = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(ID_DIALOG_BACKGROUND)))
        pOld->DestroyWindow();
    c_D3DTEXTURE* pTexture = LoadInterfaceTexture(strName.GetText());
    if (!pTexture)
        return 0;
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const int nHeight = screen.Height();
    // The picture fills the screen's height and keeps its proportions, centred across. A 1024 x
    // 768 texture on a 1920 x 1080 screen becomes 1440 wide and runs from 240 to 1680. The 64-bit
    // product cannot overflow, and the lower bound of 1 avoids a division by zero.
    const int nWidth = int(int64_t(nHeight) * pTexture->m_nWidth / std::max(pTexture->m_nHeight, 1));
    const int nLeft = (screen.left + screen.right) / 2 - nWidth / 2;
    const SInterfaceRect rect = {nLeft, screen.top, nLeft + nWidth, screen.bottom};
    auto* pPicture = CreateTexturePiece<CSTexItem>(
        dialog, rect, ID_DIALOG_BACKGROUND, pTexture,
        {0.0f, 0.0f, float(pTexture->m_nWidth), float(pTexture->m_nHeight)});
    dialog.AddItemAtBack(pPicture);
    return 1;
}

void BuildMessageBoxFrame(CSDialog& dialog, int bBackdrop)
{
    SFramePiece arrPieces[ID_FRAME_LAST - ID_FRAME_FIRST + 1];
    ComputeFramePieces(dialog.GetRect(), arrPieces);
    // Null without a background picture; the first piece then goes to the very back. Each piece
    // becomes the reference of the next, so they are drawn in id order, with the corners last and
    // over the edges.
    CInterfaceItem* pReference = dialog.GetDlgItem(ID_DIALOG_BACKGROUND);
    for (int i = 0; i <= ID_FRAME_LAST - ID_FRAME_FIRST; ++i) {
        c_D3DTEXTURE* pTexture = LoadInterfaceTexture(Data().layout.strFrame.GetText());
        auto* pPiece = CreateTexturePiece<CDlgSolidTexItem>(dialog, arrPieces[i].rect, ID_FRAME_FIRST + i, pTexture,
                                                            arrPieces[i].source);
        pReference = PlaceAfter(dialog, pPiece, pReference);
    }
    // The frame reaches beyond the dialog's own rectangle, and without this the mouse would not
    // hit it there.
    dialog.ExtendHitRect(OuterFrame(arrPieces));
    if (bBackdrop)
        AddScreenBackground(dialog);
}

void AddScreenBackground(CSDialog& dialog)
{
    const CSStringA& strBackdrop = Data().layout.strBackground;
    if (strBackdrop.IsEmpty())
        return;
    c_D3DTEXTURE* pTexture = LoadInterfaceTexture(strBackdrop.GetText());
    if (!pTexture)
        return;
    const SInterfaceRootState& root = InterfaceRoot();
    const SInterfaceRect screen = {0, 0, root.nScreenWidth, root.nScreenHeight};
    auto* pBackdrop = CreateTexturePiece<CDlgBackgroundTexItem>(dialog, screen, ID_MESSAGE_BOX_BACKDROP, pTexture,
                                                                Whole(screen));
    // Goes right after the background picture, or first without one, and so ends up beneath the
    // frame pieces although it is created after them.
    PlaceAfter(dialog, pBackdrop, dialog.GetDlgItem(ID_DIALOG_BACKGROUND));
    // Covers the screen, so the dialog is hit at every point of it, and CSDialog::Move leaves such
    // a rectangle in place.
    dialog.ExtendHitRect(screen);
}

// Removes the frame and the backdrop; the picture with ID_DIALOG_BACKGROUND stays. Ids without a
// child are skipped.
void DestroyBackgroundItems(CSDialog& dialog)
{
    auto destroy = [&](int nId) {
        if (auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)))
            pItem->DestroyWindow();
    };
    for (int nId = ID_FRAME_FIRST; nId <= ID_FRAME_LAST; ++nId)
        destroy(nId);
    destroy(ID_MESSAGE_BOX_BACKDROP);
}

// The frame and the backdrop are switched independently, and pieces that were not built are passed
// over.
void ShowBackgroundItems(CSDialog& dialog, int bShowFrame, int bShowBackdrop)
{
    auto show = [&](int nId, int bShow) {
        if (auto* pItem = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)))
            pItem->ShowWindow(bShow);
    };
    for (int nId = ID_FRAME_FIRST; nId <= ID_FRAME_LAST; ++nId)
        show(nId, bShowFrame);
    show(ID_MESSAGE_BOX_BACKDROP, bShowBackdrop);
}
