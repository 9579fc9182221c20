#pragma once
// The interface text engine behind the item engine's seam (InterfaceTextEngine.h): items lay their texts
// out with the rich-text builder, and controls measure with the same line measurer, so what is drawn
// and what is measured agree. The shell installs it at start-up. Main thread only.
#include "gamecore/Interface/Items/InterfaceTextEngine.h"

class CInterfaceText final : public IInterfaceTextEngine {
public:
    int BuildText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor) override;
    void BuildEditQuads(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor) override;
    STextExtent MeasureText(const char16_t* szText, int nLength, CInterfaceFont* pFont, int nMaxWidth,
                            uint32_t nFormat) override;
    int GetCharWidth(CInterfaceFont* pFont, char16_t ch) override;
    void DeleteFont(CInterfaceFont* pFont) override;
};

// Installs the one text engine; returns the one installed before.
IInterfaceTextEngine* InstallInterfaceText();
