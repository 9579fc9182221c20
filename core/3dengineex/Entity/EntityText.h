#pragma once
// The text entity: a line of text shown in the scene as screen-facing glyph quads ("fontmark.efx").
// Its glyphs are built once, from the text and the default font; each frame it follows its parent,
// offers itself to the renderer's effect pass and, when a box of 10 units around its position is in
// view, queues itself for the font manager, which draws every queued text of the frame together.
//
// All text entities share one effect: loaded for the first, let go with the last; a device loss reaches
// the effect once however many texts there are. Main thread only.
#include "3dengineex/D3DInterface/FontManager.h"
#include "3dengineex/Entity/Entity.h"

#include <string>

struct SEffectHolder;

// Half the edge of the box a text is culled with.
constexpr float TEXT_CULL_EXTENT = 10.0f;

class c_ENTITY_TEXT : public c_ENTITY {
public:
    // dwColor is ARGB (alpha in the top byte).
    c_ENTITY_TEXT(const char* szText, uint32_t dwColor);
    ~c_ENTITY_TEXT() override;

    // World = local, carried by the parent's locator when there is a parent.
    void UpdateWorldMatrix(int bExplicit) override;
    // Offers the entity to the renderer's effect pass; the culling waits for RenderEffect.
    void UpdateVisibility(int bExplicit) override;
    // A text has no locators: reported, and the identity.
    c_MATRIX& GetLocatorMatrix(c_MATRIX& out, int nLocator, int nFlag) override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    // Queues the text for the font manager when its box is in the frame's view.
    void RenderEffect() override;

    const std::string& GetText() const { return m_Text; }
    uint32_t GetColor() const { return m_Draw.nColour; }
    // What the font manager draws: font, colour, world matrix, position, scale and glyph vertices.
    const SFontText3D& GetDrawRecord() const { return m_Draw; }

    // The shared effect (null while no text lives or when it could not be loaded) and its users.
    static SEffectHolder* GetSharedEffect();
    static int GetSharedEffectUsers();
    // Loads the shared effect again while texts use it (effect reload), keeping the user count.
    static void ReloadSharedEffect();

private:
    std::string m_Text;
    SFontText3D m_Draw;
};
