#pragma once

// A top-most question with Yes and No buttons and no owner window. The routine behind it is replaceable:
// the window layer installs a real box once a display exists, tests install one that answers.

// Shows szText under szCaption and returns true for Yes, false for No.
using YesNoBoxFn = bool (*)(const char* szCaption, const char* szText);

// The routine ShowYesNoBox calls; HeadlessYesNoBox until replaced.
extern YesNoBoxFn s_pYesNoBox;

// Asks through s_pYesNoBox (HeadlessYesNoBox when it is null).
bool ShowYesNoBox(const char* szCaption, const char* szText);

// Prints the question to stderr; asks on the terminal when stdin is one, otherwise answers Yes.
bool HeadlessYesNoBox(const char* szCaption, const char* szText);
