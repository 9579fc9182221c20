#pragma once
// Builds dialogs from the parsed dialog templates: the dialog's rectangle and style, its background
// picture, the message-box frame or the full-screen backdrop when asked (or forced by the interface
// set's template defines), one control per template line, and a new IME context. Main thread only.
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

class CSDialog;
class CItemTemplate;
struct CDialogItemResource;

// Non-zero (the created bit) on success; 0 for a missing template or a dialog that is already created,
// which then keeps no style, so a later creation of the same object still works.
uint32_t CreateDialogFromResource(CSDialog& dialog, int nDialogId, CItemTemplate* pTemplate, int bFrame,
                                  const char* szBackground);
// One control of a template line; 1 when the class code is known (whether or not the control could be
// made), else 0.
int CreateItemFromResource(CSDialog& dialog, int nDialogId, const CDialogItemResource& line);

// A new control adopted by its dialog when create made it; a control whose creation failed is dropped.
template <class TControl, class TCreate>
void MakeDialogControl(TCreate create)
{
    auto* pControl = new TControl;
    if (!create(*pControl) && !pControl->GetParentDialog())
        pControl->Release();
}

// Makes the film item of a template's video line in the dialog: films are played by a widget above the
// toolkit, which never reaches the video decoder itself.
using FTemplateVideoMaker = void (*)(CSDialog& dialog, const char* szVideo, uint32_t nStyle, const SInterfaceRect& rect,
                                     int nId);
// Installs the maker (null: video lines make nothing); returns the one installed before.
FTemplateVideoMaker SetTemplateVideoMaker(FTemplateVideoMaker pfnMaker);
