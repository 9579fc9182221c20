/*
 * Manages the storage and the screen quads of an interface state: memory comes from a pool, the
 * destructor frees what the state owns, and Move shifts what is already built instead of building
 * it again.
 */
#include "gamecore/Interface/Items/InterfaceState.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "gamecore/Interface/Items/InterfacePools.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"

// Being noexcept, a null slot makes the new expression yield null without running the constructor.
void* CInterfaceState::operator new(size_t) noexcept
{
    return AllocInterfaceState();
}

void CInterfaceState::operator delete(void* pSlot)
{
    FreeInterfaceState(pSlot);
}

CInterfaceState::~CInterfaceState()
{
    DeletePanelQuads(m_arrPanelQuads);
    DeletePanelQuads(m_arrSelectionQuads);
    DeletePanelQuads(m_arrTextQuads);
    delete m_pCaretQuad;
    ReleaseTextureList(m_arrTextTextures);
    DeleteEffect();
}

void CInterfaceState::DeletePanel()
{
    DeletePanelQuads(m_arrPanelQuads);
}

void CInterfaceState::DeleteEffect()
{
    if (m_pEffect)
        m_pEffect->Destroy();
    // Cleared so that a repeated call, or the destructor after it, does not destroy the effect
    // twice.
    m_pEffect = nullptr;
}

void CInterfaceState::Move(int dx, int dy)
{
    for (CPanelQuadArray* pQuads : {&m_arrPanelQuads, &m_arrSelectionQuads, &m_arrTextQuads})
        for (CPanelQuad* pQuad : *pQuads)
            if (pQuad)
                pQuad->Move(dx, dy);
    if (m_pCaretQuad)
        m_pCaretQuad->Move(dx, dy);
    // The text top is a stored vertical position, so it follows dy alone.
    m_nTextTop += dy;
    if (m_pEffect) {
        m_pEffect->m_anPosition[0] += dx;
        m_pEffect->m_anPosition[1] += dy;
    }
}
