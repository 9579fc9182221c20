#pragma once
// Sizes the controls read from item templates: the left and right margins of state 0, the fixed width
// and height values, and the templates of a control's parts named by the key-2 integer list. A missing
// template measures 0 and names no parts.
#include "gamecore/Interface/Items/ItemTemplate.h"

inline int TemplateMarginWidths(const CItemTemplate* pTemplate)
{
    return pTemplate ? pTemplate->GetStateRect(0, PIECE_LEFT).Width() + pTemplate->GetStateRect(0, PIECE_RIGHT).Width()
                     : 0;
}

inline int TemplateFixedWidth(const CItemTemplate* pTemplate)
{
    return pTemplate ? pTemplate->m_nFixedWidth : 0;
}

inline int TemplateFixedHeight(const CItemTemplate* pTemplate)
{
    return pTemplate ? pTemplate->m_nFixedHeight : 0;
}

inline int TemplateMarginHeights(const CItemTemplate* pTemplate)
{
    return pTemplate ? pTemplate->GetStateRect(0, PIECE_TOP).Height() + pTemplate->GetStateRect(0, PIECE_BOTTOM).Height()
                     : 0;
}

// The template at a position of the template's key-2 list, or null.
inline CItemTemplate* TemplatePart(const CItemTemplate* pTemplate, int nPosition)
{
    constexpr int PARTS_LIST_KEY = 2;
    int nCount = 0;
    const int32_t* pList = pTemplate ? pTemplate->FindStateValues(0, PARTS_LIST_KEY, &nCount) : nullptr;
    return pList && nCount > nPosition ? GetInterfaceTemplate(pList[nPosition]) : nullptr;
}
