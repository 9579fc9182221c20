#pragma once
// The dialog templates of the options screen, for tests and the demo data: the frame (of the front end,
// with its back button, and of a running game) with its tab control, OK, Cancel and defaults buttons,
// and the six pages (graphics, game, keys, sound, network, credits), each control at its own place.
class CDialogTemplateWriter;

void AddOptionsScreenTemplates(CDialogTemplateWriter& writer);
