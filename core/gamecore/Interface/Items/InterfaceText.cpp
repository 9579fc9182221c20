/*
 * Connects the text engine interface to the free layout and measuring functions, adding null and
 * empty guards where it measures.
 */
#include "gamecore/Interface/Items/InterfaceText.h"

#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/RichTextBuilder.h"
#include "gamecore/Interface/Items/TextLayout.h"

int CInterfaceText::BuildText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor)
{
    // The leading :: reaches the free function; without it the member would call itself.
    return ::BuildText(item, look, pDonor);
}

void CInterfaceText::BuildEditQuads(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor)
{
    BuildTextQuads(item, look, pDonor);
}

STextExtent CInterfaceText::MeasureText(const char16_t* szText, int nLength, CInterfaceFont* pFont, int nMaxWidth,
                                        uint32_t nFormat)
{
    // Empty or fontless text measures zero by zero without reaching the measurer.
    if (!pFont || !szText || nLength <= 0)
        return {};
    const STextSize size = ::MeasureText(nMaxWidth, std::u16string_view(szText, size_t(nLength)), nFormat, pFont);
    return {size.nWidth, size.nHeight};
}

int CInterfaceText::GetCharWidth(CInterfaceFont* pFont, char16_t ch)
{
    return pFont ? pFont->GetCharWidth(ch) : 0;
}

void CInterfaceText::DeleteFont(CInterfaceFont* pFont)
{
    delete pFont;
}

IInterfaceTextEngine* InstallInterfaceText()
{
    // The static engine outlives this call, so the installed pointer stays usable.
    static CInterfaceText s_engine;
    return SetInterfaceTextEngine(&s_engine);
}
