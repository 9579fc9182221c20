#pragma once

// The desktop's requests to end the program (SIGTERM from a session's end or a service manager, SIGINT
// from the terminal). The first one only marks the request: start-up and the main loop look at it
// between their steps and end in order, so settings are saved and every resource is released. A
// second request while the first is still pending ends the process at once (the run is stuck).

// Installs the handlers; installing twice does nothing more.
void InstallStopSignalHandlers();
// The signal that asked the program to end; 0 while none did.
int GetStopSignal();
// Forgets a request (tests).
void ClearStopRequest();
