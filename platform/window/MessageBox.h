#pragma once

// A top-most question with Yes and No buttons and no owner window, and an error box with one button. The routine behind it is replaceable:
// the window layer installs a real box once a display exists, tests install one that answers.

// Shows szText under szCaption and returns true for Yes, false for No.
using YesNoBoxFn = bool (*)(const char* szCaption, const char* szText);

// The routine ShowYesNoBox calls; HeadlessYesNoBox until replaced.
extern YesNoBoxFn s_pYesNoBox;

// Asks through s_pYesNoBox (HeadlessYesNoBox when it is null).
bool ShowYesNoBox(const char* szCaption, const char* szText);

// Prints the question to stderr; asks on the terminal when stdin is one, otherwise answers Yes.
bool HeadlessYesNoBox(const char* szCaption, const char* szText);

// Shows an error text under a caption with one button.
using ErrorBoxFn = void (*)(const char* szCaption, const char* szText);

// The routine ShowErrorBox calls; HeadlessErrorBox until the window layer finds a display.
extern ErrorBoxFn s_pErrorBox;

void ShowErrorBox(const char* szCaption, const char* szText);

// Prints caption and text to stderr.
void HeadlessErrorBox(const char* szCaption, const char* szText);
