#pragma once
// Two statics the in-game screens build in code: one that fills its rectangle with one colour (the
// opaque black layer behind video cut-scenes) and one whose look pulses in brightness while blinking is
// on (a highlighted entry of the quest screens). Main thread only.
#include "gamecore/Interface/Controls/TextItem.h"

#include <cstdint>

// One untextured quad of the colour (ARGB) over the rectangle, drawn at once.
void DrawSolidColourQuad(const SInterfaceRect& rect, uint32_t nColour);

class CSolidColorStatic : public CSStatic {
public:
    void Draw() override;

    // ARGB; the owner may set it after creation.
    uint32_t m_nColour = 0xFF000000;
};

// Brightness (127..255) of a blinking look after nElapsed interface clock units: one pulse every 50.
int BlinkBrightness(int nElapsed);
// A quad colour's red, green and blue scaled by the brightness, which is also the alpha.
uint32_t BlinkColour(uint32_t nColour, int nBrightness);

class CStaticBlinkBkg : public CSStatic {
public:
    // Blinking restarts its clock at the current interface time.
    void StartBlinking();
    void StopBlinking() { m_bBlinking = 0; }
    int GetElapsed() const { return m_nElapsed; }

    void Draw() override;

private:
    uint32_t m_nLastClock = 0;
    int m_bBlinking = 0;
    int m_nElapsed = 0;
};
