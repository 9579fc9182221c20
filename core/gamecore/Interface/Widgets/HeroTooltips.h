#pragma once
// The plain tool-tips of the hero screen's buttons and strips: a translated key whose ampersands are
// doubled, so that the tip shows them instead of taking them for mnemonics. Main thread only.
#include "enginecore/StdLib/Ref.h"

class CSDialogItem;
class CToolTipCtrlEx;

// The side a button's tip prefers: left of and above the button.
constexpr int BUTTON_TIP_SIDE = 4;

// A new tip with the key's text over the item, owned by it; null when it cannot be made.
CRef<CToolTipCtrlEx> CreateKeyTooltip(CSDialogItem& item, const char* szKey, int nSide);
// The item's tip says the key's text: an existing tip takes it, else a new one is made.
void SetKeyTooltip(CSDialogItem& item, const char* szKey, int nSide);
