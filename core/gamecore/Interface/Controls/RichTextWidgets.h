#pragma once
// Small animated widgets of the game screens. CStaticEx: a static whose rich-text caption is laid out at
// a paragraph width and re-centred when that width changes, whose glyphs can pulse and whose opacity can
// be set. CStaticBlink: a caption that flashes grey six times. CStaticFade: a caption that shows and fades
// out (the hint panel's). CBlinkButton: a button that blinks by toggling its checked look. CCreditsEdit:
// the read-only field that scrolls the credits upward endlessly. Animations run inside drawing from the
// interface clock (the credits from the millisecond tick count) and touch only colours, flags and
// positions of existing quads. Main thread only.
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/TextItem.h"

// Interface clock counts of one blink toggle, of the pulse period, and the toggles of one blink.
constexpr uint32_t BLINK_TOGGLE_TIME = 10;
constexpr int GLYPH_PULSE_PERIOD = 30;
constexpr int BLINK_TOGGLES = 6;
constexpr uint32_t BLINK_GREY = 0xFF808080;
// Credits scroll speed in pixels per millisecond.
constexpr double CREDITS_PIXELS_PER_MS = 0.05;

// Every glyph quad of the item's current look gets its own colour back (or the colour fn gives).
void RecolourGlyphs(CInterfaceItem& item, uint32_t (*pfnColour)(uint32_t nOwn, uint32_t nArg), uint32_t nArg);

class CStaticEx : public CSStatic {
public:
    int Create(CItemTemplate* pTemplate, int nId, uint32_t nStyle, const CSStringW& strCaption,
               const SInterfaceRect& rect, CSDialog* pParent);
    void SetAlpha(int nAlpha);
    int GetAlpha() const { return m_nAlpha; }
    void SetPulsing(int bPulsing) { m_bPulsing = bPulsing; }
    void SetMouseActive(int bActive, int nMoveAnswer)
    {
        m_bMouseActive = bActive;
        m_nMouseMoveAnswer = nMoveAnswer;
    }
    int GetTextWidth() const { return m_nTextWidth; }
    int GetTextHeight() const { return m_nTextHeight; }
    int GetLineCount() const { return m_nLineCount; }
    // The brightness (0-255) of the pulse at a clock phase.
    static int PulseBrightness(int nElapsed);

    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    void Draw() override;
    void BuildText(CInterfaceState& look, const CInterfaceState* pReuse) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int SetControlText(const CSStringW& strText) override;

private:
    int m_nTextHeight = 0;
    int m_nTextWidth = 0;
    int m_nLineCount = 0;
    SInterfaceRect m_rcDesignClient;
    int m_nBlinkElapsed = 0;
    uint32_t m_nBlinkLastClock = 0;
    int m_bPulsing = 0;
    int m_nAlpha = 255;
    int m_bMouseActive = 0;
    int m_nMouseMoveAnswer = -1;
};

class CStaticBlink : public CSStatic {
public:
    void StartBlink();
    int IsBlinking() const { return m_bBlinking; }
    int GetToggleCount() const { return m_nToggles; }
    void Draw() override;

private:
    int m_nElapsed = 0;
    uint32_t m_nLastClock = 0;
    int m_bBlinking = 0;
    int m_nToggles = 0;
    int m_nToggleLimit = -1;
};

class CStaticFade : public CSStatic {
public:
    void SetShown(int bShown);
    int IsShown();
    // The opacity t clock counts after showing, for a fade of nDuration.
    static int FadeAlpha(uint32_t t, uint32_t nDuration);
    void Draw() override;

private:
    int m_bShown = 0;
    uint32_t m_nStart = 0;
    uint32_t m_nDuration = 0;
};

class CBlinkButton : public CSButton {
public:
    CBlinkButton();
    void SetBlinking(int bBlinking) { m_bBlinking = bBlinking; }
    void Draw() override;

private:
    int m_bBlinking = 0;
    uint32_t m_nLastToggle = 0;
};

class CCreditsEdit : public CSEdit {
public:
    CCreditsEdit() { KeepGlyphPositions(); }
    // Advances the scroll by the time since the last call (50 pixels a second).
    void Update();
    void UpdateAt(uint32_t nNowMs);
    // Scrolls the text in from the top again.
    void Restart();
    int GetScrollPosition() const { return m_nScroll; }
    int GetScrollEnd() const { return m_nScrollEnd; }
    int GetPasses() const { return m_nPasses; }
    int SetControlText(const CSStringW& strText) override;

private:
    int m_nScroll = 0;
    int m_nScrollEnd = 0;
    uint32_t m_nLastTick = 0;
    double m_fFraction = 0.0;
    int m_nPasses = 0;
};
