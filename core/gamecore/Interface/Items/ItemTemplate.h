#pragma once
// How one kind of interface element looks: per look state a nine-piece panel (texture indexes, source
// rectangles in texels, sizes on screen), a colour, an optional particle effect and a value list (font,
// sound and keyed integer lists the controls read). Templates are read from the interface set file and
// live in the set's template list (InterfaceSetData.h) until the set is unloaded; items keep raw
// pointers to them. Every accessor but HasState falls back to state 0 when the asked state is missing.
// Main thread only.
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>
#include <vector>

class CInterfaceFont;
class CSStream;
class c_D3DTEXTURE;

// Template flags.
constexpr uint32_t TEMPLATE_FIXED_WIDTH = 0x1;
constexpr uint32_t TEMPLATE_FIXED_HEIGHT = 0x2;
constexpr uint32_t TEMPLATE_STRETCH_X = 0x4;
constexpr uint32_t TEMPLATE_STRETCH_Y = 0x8;
constexpr uint32_t TEMPLATE_SCALE_EDGES = 0x100;
constexpr uint32_t TEMPLATE_SCALE_CENTRE = 0x200;

// Pieces of a nine-piece panel.
enum EPanelPiece {
    PIECE_CENTRE,
    PIECE_TOP,
    PIECE_BOTTOM,
    PIECE_LEFT,
    PIECE_RIGHT,
    PIECE_TOP_LEFT,
    PIECE_TOP_RIGHT,
    PIECE_BOTTOM_LEFT,
    PIECE_BOTTOM_RIGHT,
    PANEL_PIECES
};

// Look state ids with a meaning of their own.
constexpr uint16_t LOOK_STATE_DISABLED = 0x1;
constexpr uint16_t LOOK_STATE_HOVER = 0x10;

// Keys of a look's value list.
constexpr int VALUES_TEXT_COLOUR = 0;
constexpr int VALUES_HIGHLIGHT_TEMPLATE = 1;
constexpr int VALUES_PART_TEMPLATE = 2;
constexpr int VALUES_SLIDE_CURVE = 3;
constexpr int VALUES_MESH_BUTTON = 4;

// A look's value list: word 0 the font index, word 1 the sound index, then keyed entries in ascending
// key order (a header word with the key in its high and the count in its low 16 bits, then the values),
// closed by -1.
class CEffects {
public:
    virtual ~CEffects() = default;
    // Takes the words read from a set file and appends the terminator; an empty list stays empty.
    void SetWords(const int32_t* pWords, int nCount);
    bool IsEmpty() const { return m_arrWords.empty(); }
    int GetFontIndex() const { return m_arrWords.empty() ? -1 : m_arrWords[0]; }
    int GetSoundIndex() const { return m_arrWords.size() < 2 ? -1 : m_arrWords[1]; }
    // The first value of the entry with that key and its count, or null.
    const int32_t* FindValues(int nKey, int* pCount = nullptr) const;

private:
    std::vector<int32_t> m_arrWords;
};

class CItemTemplate {
public:
    // One look of the template.
    class CItemState : public CSRefBase {
    public:
        CItemState();
        CEffects m_values;
        SInterfaceRect m_arrAreas[PANEL_PIECES];  // source rectangles in texels
        SInterfaceRect m_arrRects[PANEL_PIECES];  // the same scaled to the screen
        int m_arrTextures[PANEL_PIECES];          // indexes into the set's texture list; -1 none
        uint32_t m_nColour = 0xFFFFFFFF;
        CSStringA m_strEffectName;
    };

    CItemTemplate();
    virtual ~CItemTemplate() = default;

    // True only when the template defines exactly this look (no fallback).
    bool HasState(uint16_t nState) const;
    // The look of that id, else state 0, else null.
    const CItemState* GetState(uint16_t nState) const;
    SInterfaceRect GetStateRect(uint16_t nState, int nPiece) const;
    SInterfaceRect GetStateArea(uint16_t nState, int nPiece) const;
    // The piece's texture (its index taken modulo 256), null when none.
    c_D3DTEXTURE* GetStateTexture(uint16_t nState, int nPiece) const;
    // The file name of the look's picture (its centre piece's texture), else state 0's; empty for none.
    CSStringA GetStatePictureName(uint16_t nState) const;
    // The look's colour; -1 (opaque white) without any look.
    uint32_t GetStateColor(uint16_t nState) const;
    const CSStringA& GetStateEffectName(uint16_t nState) const;
    const int32_t* FindStateValues(uint16_t nState, int nKey, int* pCount = nullptr) const;

    // Stores a look under its id (a repeated id replaces the earlier look); takes the creator's reference.
    void SetState(uint16_t nState, CItemState* pState);
    // Reads one template record (the set file's form), ORs the set's global flags into its own and
    // derives the sizes; false when the stream failed or the record was cut short or damaged (reported).
    bool Load(CSStream& stream, uint32_t nGlobalFlags = 0);
    // Derives the fixed sizes and their flags from state 0 (after the last state was stored).
    void ComputeSizes();
    // Ids of every look, in the state map's order.
    std::vector<int> GetStateIds() const;

    uint32_t m_nFlags = 0;
    int32_t m_nEffectLength = 0;   // interface ticks; -1 until the effect ends
    int32_t m_nFixedWidth = 0;     // positive: required width; negative: minus the smallest width
    int32_t m_nFixedHeight = 0;
    bool m_bEffectSized = false;

private:
    bool LoadState(CSStream& stream, int16_t nState);
    void ScalePieces(CItemState& state, uint16_t nState, bool bForceEdges) const;
    void SizeFromEffect(CItemState& state, int nWidth, int nHeight);

    CSMap<uint16_t, uint16_t, CRef<CItemState>, const CRef<CItemState>&> m_mapStates;
};

// The template of that index in the loaded set, or null.
CItemTemplate* GetInterfaceTemplate(int nIndex);
// The font a look's value list names, or null.
CInterfaceFont* GetItemFont(const CItemTemplate* pTemplate, uint16_t nState);
