#pragma once
// The interface's part of every rendered frame: the dialogs get the interface clock, the looks' effects
// advance by the ticks that passed (at most 3 a frame), and the stack is drawn layer by layer around the
// cursors, batched through the engine's interface quad layer. Also the hint panel, a small text panel at
// the bottom left that shows the game pad's context messages. Main thread only.
class CSStringW;

// Once per rendered frame; returns 0.
int UpdateInterface();
// Pass 0 after the scene commit (every layer but the one above the cursors), pass 1 after the cursors.
void DrawDialogs(int nPass);
void DrawSafeFrame();

void CreateHintPanelDialog();
void DestroyHintPanelDialog();
// Shows the translations of the keys on separate lines (null keys skipped); no text hides the panel
// (result 0).
int ShowInterfaceHint(const char* const* pKeys, int nCount, int bFade);
// The same with the panel's text as it stands (rich text; lines split at "\n").
int ShowInterfaceHintText(const CSStringW& strText, int bFade);
int RefreshInterfaceHint();
int IsInterfaceHintShown(const CSStringW& strText);
