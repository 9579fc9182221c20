/*
 * Turns a parsed dialog template into a live dialog. CreateDialogFromResource settles the look,
 * frame and backdrop first, since the loaded interface set can override what the caller asked for,
 * then creates the dialog hidden, adds its backgrounds and hands each template line to
 * CreateItemFromResource. That function applies the set's override for the single control and
 * picks the class to make. The dialog is shown only after the last control is in place. The one
 * piece of shared state is the installed video maker, which has to be set before a template with
 * video lines is built.
 */
#include "gamecore/Interface/Controls/DialogFromTemplate.h"

#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogBackgrounds.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/TabCtrl.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

namespace {

// While this is null, a video line still counts as handled but makes no item.
FTemplateVideoMaker s_pfnVideoMaker = nullptr;

// The first look of a dialog carries a particle effect: such dialogs never get the frame.
bool HasLookEffect(CSDialog& dialog)
{
    // Reads the template the dialog holds, so it has to run after Create. Only the first state is
    // examined; an effect on a later state does not keep the frame away.
    const CItemTemplate* pTemplate = dialog.GetTemplate();
    if (!pTemplate)
        return false;
    const std::vector<int> arrStates = pTemplate->GetStateIds();
    return !arrStates.empty() && !pTemplate->GetStateEffectName(uint16_t(arrStates.front())).IsEmpty();
}

CSStringW Translated(const CSStringA& strKey)
{
    CSStringW strText;
    TranslateHook(strText, strKey.GetText());
    return strText;
}

} // namespace

uint32_t CreateDialogFromResource(CSDialog& dialog, int nDialogId, CItemTemplate* pTemplate, int bFrame,
                                  const char* szBackground)
{
    // A style or a child means the object is in use already. Leaving before anything is written
    // keeps that dialog as it was.
    if (dialog.GetStyle() != 0 || dialog.GetItemCount() != 0)
        return 0;
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(0);
    int bBackdrop = 0;
    // The set's own template replaces the caller's and switches the frame off, but the on and off
    // lists are asked afterwards and have the last word. A caller passing bFrame 1 for a dialog
    // with a defined template gets 0 here, and 1 again if the dialog is on the background-on list.
    // When a dialog is on both lists, on wins.
    const int nDefinedTemplate = GetDialogTemplateIndex(nDialogId);
    if (nDefinedTemplate >= 0 && GetInterfaceTemplate(nDefinedTemplate)) {
        pTemplate = GetInterfaceTemplate(nDefinedTemplate);
        bFrame = 0;
    }
    if (GetDialogBackgroundOn(nDialogId))
        bFrame = 1;
    else if (GetDialogBackgroundOff(nDialogId))
        bFrame = 0;
    if (GetDialogBackdropOn(nDialogId))
        bBackdrop = 1;
    else if (GetDialogBackdropOff(nDialogId))
        bBackdrop = 0;

    const CDialogResource* pResource = FindDialogTemplate(nDialogId);
    if (!pResource)
        return 0;
    // WS_VISIBLE is held back from Create and honoured by ShowWindow below, so the dialog does not
    // appear half filled.
    const uint32_t nStyle = pResource->nStyle & ~DS_OPENED;
    if (!dialog.Create(pResource->rect, nStyle & ~WS_VISIBLE, pTemplate))
        return 0;
    if (szBackground && *szBackground)
        SetDialogBackground(dialog, szBackground);
    // A look with an effect suppresses the frame only: a backdrop that was asked for is then added
    // on its own.
    if (bFrame && !HasLookEffect(dialog))
        BuildMessageBoxFrame(dialog, bBackdrop);
    else if (bBackdrop)
        AddScreenBackground(dialog);
    // The answer is ignored on purpose of the loop: a line with an unknown class code is skipped
    // and the remaining controls are still made.
    for (const CDialogItemResource& line : pResource->arrControls)
        CreateItemFromResource(dialog, nDialogId, line);
    if (nStyle & WS_VISIBLE)
        dialog.ShowWindow(1);
    CreateImeContext(dialog);
    // The created bit is read at the very end, so the answer reflects the state after the controls
    // were made and the dialog was shown.
    return dialog.GetStateWord() & DLG_CREATED;
}

FTemplateVideoMaker SetTemplateVideoMaker(FTemplateVideoMaker pfnMaker)
{
    // Handing back the previous maker lets a caller install its own for a while and restore the
    // old one.
    const FTemplateVideoMaker pfnPrevious = s_pfnVideoMaker;
    s_pfnVideoMaker = pfnMaker;
    return pfnPrevious;
}

int CreateItemFromResource(CSDialog& dialog, int nDialogId, const CDialogItemResource& line)
{
    CItemTemplate* pTemplate = nullptr;
    SInterfaceRect rect = line.rect;
    int nTemplate = 0, dx = 0, dy = 0;
    // An override carries both a template index and a shift. An index outside the loaded set
    // leaves the template null, yet the shift still applies: a rectangle starting at (10, 20) with
    // dx 5 and dy -3 starts at (15, 17).
    if (FindItemTemplateDefine(nDialogId, line.nId, nTemplate, dx, dy)) {
        pTemplate = nTemplate >= 0 && nTemplate < InterfaceSet().arrTemplates.GetSize() ? GetInterfaceTemplate(nTemplate)
                                                                                        : nullptr;
        rect.Offset(dx, dy);
    }
    CSDialog* pDialog = &dialog;
    const uint32_t nStyle = line.nStyle;
    const int nId = line.nId;
    switch (line.nClass) {
    case DLGCLASS_SLIDER:
        // The lambdas capture locals by reference, which holds because MakeDialogControl calls
        // them before it returns. The order of the Create arguments differs between the classes.
        MakeDialogControl<CSSliderCtrl>([&](CSSliderCtrl& c) { return c.Create(pTemplate, nStyle, rect, pDialog, nId); });
        return 1;
    case DLGCLASS_PROGRESS:
        MakeDialogControl<CSProgressCtrl>([&](CSProgressCtrl& c) { return c.Create(pTemplate, nStyle, rect, pDialog, nId); });
        return 1;
    case DLGCLASS_TAB:
        MakeDialogControl<CSTabCtrl>([&](CSTabCtrl& c) { return c.Create(rect, pTemplate, nStyle, pDialog, nId); });
        return 1;
    case DLGCLASS_TEXTURE:
        // The text of a texture line goes in untranslated, unlike the captions of buttons and
        // statics, which are looked up as translation keys.
        MakeDialogControl<CSTexItem>(
            [&](CSTexItem& c) { return c.Create(line.strText.GetText(), -1.0f, -1.0f, nStyle, rect, pDialog, nId); });
        return 1;
    case DLGCLASS_VIDEO:
        if (s_pfnVideoMaker)
            s_pfnVideoMaker(dialog, line.strText.GetText(), nStyle, rect, nId);
        return 1;
    case DLGCLASS_BUTTON:
        MakeDialogControl<CSButton>([&](CSButton& c) {
            return c.Create(Translated(line.strText), nStyle, line.nExStyle, rect, pDialog, nId, pTemplate);
        });
        return 1;
    case DLGCLASS_EDIT:
        MakeDialogControl<CSEdit>([&](CSEdit& c) { return c.Create(pTemplate, pDialog, nStyle, rect, nId); });
        return 1;
    case DLGCLASS_STATIC:
        MakeDialogControl<CSStatic>(
            [&](CSStatic& c) { return c.Create(nStyle, Translated(line.strText), rect, pDialog, nId, pTemplate); });
        return 1;
    case DLGCLASS_LISTBOX:
        MakeDialogControl<CSListBox>([&](CSListBox& c) { return c.Create(nStyle, rect, pDialog, nId, pTemplate); });
        return 1;
    case DLGCLASS_SCROLLBAR:
        MakeDialogControl<CSScrollBar>([&](CSScrollBar& c) { return c.Create(pTemplate, nStyle, rect, pDialog, nId); });
        return 1;
    case DLGCLASS_COMBOBOX:
        MakeDialogControl<CSComboBox>([&](CSComboBox& c) { return c.Create(nStyle, rect, pDialog, nId, pTemplate); });
        return 1;
    default:
        return 0;
    }
}
