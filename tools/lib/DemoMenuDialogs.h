#pragma once
// The demo data's front-end screens: the templates of the player selection and the main screen (in
// both the usual and the user-folder form), written beside the HUD's into "Interface\Dialogs.rc".
class CDialogTemplateWriter;

void AddDemoMenuDialogs(CDialogTemplateWriter& dialogs);
