#pragma once
// The HUD's bars as spans of their width. A two-layer bar draws a primary value P (hit points) of a
// maximum M in its lower bar and a secondary value S (the part of P that is only borrowed) as the top
// end of P in its upper bar, so the two never overlap. Main thread only.

// The shown part of a bar, as fractions of its width; an extended span is drawn one pixel wider at its
// end so that it meets the bar drawn after it.
struct SBarSpan {
    bool m_bVisible = false;
    float m_fFrom = 0.0f;
    float m_fTo = 0.0f;
    bool m_bExtend = false;
};

struct SHudBar {
    SBarSpan m_lower;
    SBarSpan m_upper;
};

// A maximum of 0 or less counts as 1.
SHudBar ComputeTwoLayerBar(int nPrimary, int nSecondary, int nMaximum);
