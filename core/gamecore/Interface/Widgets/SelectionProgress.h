#pragma once
// A bar that shows only a horizontal stretch of its normal look: the part between a start and an end
// fraction of its width, the texture of its first panel quad cut to the same stretch. Every rebuilt look
// (state change, move, resize) is cut again, always from the normal look's texture area. The in-game screen
// display puts it in place of placeholder controls and sets the ranges from the selected object.
#include "gamecore/Interface/Controls/DialogItem.h"

class CSelectionProgress : public CSDialogItem {
public:
    // With bExtraPixel set and an end above 0 the stretch reaches one pixel (and texel) further right.
    void SetRange(int bExtraPixel, float fStart, float fEnd);
    // Cuts the current look's first panel quad.
    void UpdateCrop();
    // The text drawn over the whole bar (its numbers), uncut; only a change builds the look again.
    void SetBarText(const CSStringW& strText);
    const CSStringW& GetText() override { return m_strText; }

    void BuildLook(CInterfaceState& look, const CInterfaceState* pReuse) override;

    float GetStart() const { return m_fStart; }
    float GetEnd() const { return m_fEnd; }

private:
    void CropLook(CInterfaceState& look);

    CSStringW m_strText;
    float m_fStart = 0.0f;
    float m_fEnd = 1.0f;
    int m_bExtraPixel = 0;
};
