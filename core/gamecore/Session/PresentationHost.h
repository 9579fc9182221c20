#pragma once
// The game as the presentation (game frame, camera, cut-scenes) reaches it, in parts by who asks: the
// world the frame and the cameras draw (PresentationWorld.h), the pointer (PresentationPointer.h), what
// cut-scenes, conversations and films need (CutsceneHost.h), the local player's commands from the pad
// and the command bar (PlayerCommandHost.h), and what shows on the screens (ScreenNotices.h). Callers
// reach their part through its own pointer. The shell's object (App/GamePresentationHost.h) and the
// tests' doubles implement the whole; SetPresentationHost installs one such object as every part. Main
// thread only.
#include "gamecore/Session/CutsceneHost.h"
#include "gamecore/Session/PlayerCommandHost.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/PresentationWorld.h"
#include "gamecore/Session/ScreenNotices.h"

class IPresentationHost : public IPresentationWorld,
                          public IPresentationPointer,
                          public ICutsceneHost,
                          public IPlayerCommandHost,
                          public IScreenNotices {};

// Installs pHost as every part (null: none); returns the whole installed before.
IPresentationHost* SetPresentationHost(IPresentationHost* pHost);
