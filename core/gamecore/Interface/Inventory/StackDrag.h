#pragma once
// How an item cell with a count label is dragged: the whole stack (with either Ctrl key, or when it holds
// fewer than two pieces) takes the cell and, for two or more, its label along; otherwise one piece leaves
// the stack, the cell stays and its label shows what is left ("translateInventoryCountFormat" for two or
// more, nothing for one).
#include "gamecore/Interface/Widgets/ItemsControl.h"

// bHideSource: the source cell is hidden while its whole stack is dragged (else it stays and loses its
// picture, disabled).
void GetStackDragInfo(int nCount, int nLabelId, bool bWholeStack, bool bHideSource, SDragInfo& info);
// The whole-stack test of a drag's modifiers.
bool IsWholeStackDrag(int nModifiers, int nCount);
