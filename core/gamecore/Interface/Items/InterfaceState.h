#pragma once
// One built look of an interface item (CInterfaceItem::CInterfaceState): the panel quads of its
// state, its particle effect, and the laid-out text with its selection and caret. Looks come from their
// block pool and are shared by reference; the last release gives the slot back. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <cstdint>

class CParticlesEmiter;
class c_D3DTEXTURE;

class CInterfaceState : public CSRefBase {
public:
    CInterfaceState() = default;
    ~CInterfaceState() override;
    // Looks live in pool slots: new answers null when the pool is full.
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* pSlot);

    // Moves every quad (rectangles and visible ranges), the text top and the effect.
    void Move(int dx, int dy);
    // Deletes the panel quads (the text stays).
    void DeletePanel();
    // Destroys the particle effect, when there is one.
    void DeleteEffect();

    int32_t m_nStateId = 0;
    CPanelQuadArray m_arrPanelQuads;
    CParticlesEmiter* m_pEffect = nullptr;
    uint32_t m_nTextFormat = 0;
    int32_t m_nTextScrollX = 0;
    int32_t m_nTextScrollY = 0;
    CSStringW m_strText;
    int32_t m_nTextTop = 0;
    CSArray<uint32_t> m_arrLinePositions;
    uint32_t m_nCaretState = 0;
    CPanelQuadArray m_arrSelectionQuads;
    CPanelQuad* m_pCaretQuad = nullptr;
    CSArray<CSArray<int>> m_arrLineQuads;
    CPanelQuadArray m_arrTextQuads;
    CSArray<c_D3DTEXTURE*> m_arrTextTextures;
    // The text block as built, paragraphs wrapped: widest line, height and line count.
    int32_t m_nBlockWidth = 0;
    int32_t m_nBlockHeight = 0;
    int32_t m_nBlockLines = 0;
};
