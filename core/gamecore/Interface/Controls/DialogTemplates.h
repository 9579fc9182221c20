#pragma once
// The dialog templates: "Interface\Dialogs.rc" describes each dialog and its controls in a small subset of
// the resource-script language, "Interface\DialogsResource.h" names their numbers. The reader parses both
// into templates kept until the next load. Lines are read with a bounded line reader and every field is
// scanned within its line: a damaged dialog (unknown keyword or class, bad style expression, unresolved
// symbol, malformed field, no END) is refused as a whole and reported with the file and line, while the
// other dialogs load. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>
#include <string_view>

class CSStream;

constexpr const char* DIALOG_SCRIPT_FILE = "Interface\\Dialogs.rc";
constexpr const char* DIALOG_HEADER_FILE = "Interface\\DialogsResource.h";

// Class codes of template control lines.
enum EDialogControlClass {
    DLGCLASS_SLIDER = 0,
    DLGCLASS_PROGRESS = 1,
    DLGCLASS_TAB = 2,
    DLGCLASS_TEXTURE = 3,
    DLGCLASS_VIDEO = 4,
    DLGCLASS_ANIM_BUTTON = 5,
    DLGCLASS_BUTTON = 0x80,
    DLGCLASS_EDIT = 0x81,
    DLGCLASS_STATIC = 0x82,
    DLGCLASS_LISTBOX = 0x83,
    DLGCLASS_SCROLLBAR = 0x84,
    DLGCLASS_COMBOBOX = 0x85,
};

// One control line.
struct CDialogItemResource {
    int nClass = 0;
    SInterfaceRect rect;
    uint32_t nStyle = 0;
    uint32_t nExStyle = 0;
    int nId = 0;
    CSStringA strText;
};

// One parsed dialog.
class CDialogResource : public CSRefBase {
public:
    int nId = 0;
    uint32_t nStyle = 0;
    SInterfaceRect rect;
    CSArray<CDialogItemResource> arrControls;
};

// Empties the list and reads both files through the file system.
void LoadDialogTemplates();
// Empties the list and reads the templates from two open streams (names for the reports).
void LoadDialogTemplatesFrom(CSStream& script, const char* szScriptName, CSStream& header);
// The first template with that id, or null; the list keeps the reference.
CDialogResource* FindDialogTemplate(int nId);
int GetDialogTemplateCount();
void UnloadDialogTemplates();

// A style expression: names, numbers and "NOT name" terms joined with "|"; false when a term is empty
// or unknown.
bool ParseStyleExpression(std::string_view text, uint32_t& nValue, uint32_t& nNotBits);
