#pragma once
// Video cut-scenes that scripts ask for: one asked for while another plays waits until that one has
// ended and then plays. Main thread only.

// Plays the film at once when no video plays, else keeps it as the waiting request (replacing an older
// one). 0, and nothing else, when the file does not exist and no game end was asked for with it.
int RequestVideoCutscene(const char* szName, int nOption, int bNotify);
// Per frame: starts the waiting request once no video plays.
void UpdateVideoCutsceneRequest();
