#pragma once
// What a control of the trade screen tells the game pad: which of its items the stick may select, and the
// entries of the pad's context line while one of them is selected. Main thread only.
#include <vector>

struct STradeState;

class ITradePadContext {
public:
    virtual ~ITradePadContext() = default;
    virtual bool CanPadFocus(int nItemId) const = 0;
    // Appends the line's entries for the item; false when the item is none the control describes.
    virtual bool AddPadContext(int nItemId, const STradeState& state, std::vector<const char*>& arrEntries) const = 0;
};

// A shown cell of the list control in its visible columns.
class CItemsListControl;
bool IsPadCellInView(const CItemsListControl& control, int nItemId);
