#pragma once
// The dialog templates of the front end's remaining screens, for tests and the demo data: the level load
// progress (full screen and corner forms), the update check with its connection settings and
// information, the controller choice, the pad help (front end and in game), the main screen's pad form,
// the network entry (mouse and pad), the campaign choice, the network character creation and the pad
// forms of the customisation, and the notice that the service runs another game version; each with every
// item id its screen looks for.
class CDialogTemplateWriter;

void AddFrontEndScreenTemplates(CDialogTemplateWriter& writer);
