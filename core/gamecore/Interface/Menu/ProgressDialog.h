#pragma once
// The dialog a load shows its progress in, built from a progress template by the game's load progress.
// The step accounting every loader reports to is the session's load progress (Session/GameLoadProgress.h);
// this is only the dialog it draws into. Not a main-menu dialog. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"

constexpr int DIALOG_TYPE_PROGRESS = 8;

class CProgressDialog : public CSDialog {
public:
    int GetDialogType() override { return DIALOG_TYPE_PROGRESS; }
};
