#pragma once
// A HUD bar: an item whose look shows only a span of its width (fractions from the left), both on
// screen and in the texture window, so a bar's picture is cut, never squeezed. An extended span reaches
// one pixel further, so that it meets the bar drawn after it. Main thread only.
#include "gamecore/Interface/Controls/DialogItem.h"

class CSelectionProgress : public CSDialogItem {
public:
    // Stores the span and rebuilds the look.
    void SetRange(float fFrom, float fTo, bool bExtend);
    float GetFrom() const { return m_fFrom; }
    float GetTo() const { return m_fTo; }

    // The template's look of the current state, its first quad cut to the span.
    void BuildLook(CInterfaceState& look, const CInterfaceState* pReuse) override;

private:
    float m_fFrom = 0.0f;
    float m_fTo = 1.0f;
    bool m_bExtend = false;
};
