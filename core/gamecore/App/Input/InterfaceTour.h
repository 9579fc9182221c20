#pragma once
// The tour of a headless run without "-demo": nobody is there to play, so the game replays the captured
// input of the data's "Tour\Tour.txt" (input capture records, CaptureRecords.h, whose turns count the
// frames from the tour's start) through the interface as live input, saves a screenshot of each screen
// of its table when that screen's turn has come, prints where, and ends the program after the last one.
// A tour file that cannot be read or holds a damaged line is refused with a report, and the run ends at
// once.

// One screen of the tour.
struct SInterfaceTourStop {
    // Names the screenshot: "<output folder>\Tour\<screen>.BMP".
    const char* m_szScreen;
    // The tour turn at whose end the screen is saved (the input of that turn and before has been applied).
    int m_nTurn;
    // What the screen shows that arrives in its own time (a chat line the online service relays back):
    // from its turn on, the tour's turns stand still until this holds. Null: nothing to wait for.
    bool (*m_pfnShows)() = nullptr;
};

// The table of screens, in turn order.
const SInterfaceTourStop* GetInterfaceTourStops(int& nCount);
// True when a run with this command line plays the tour: headless, and neither the scripted demo, a
// benchmark, a network game nor an online login (a login pins the server in the settings, so the next
// run would take another path).
bool IsTourRun(const char* szCommandLine, bool bHeadless);
// Reads the tour file and starts the tour; false, after a report, when the file is refused.
bool StartInterfaceTour();
// The frame update's step while the tour runs: one tour turn a frame, since the screens answer their
// input frame by frame, except while the front end waits for the online service, whose answers take
// their own time, while the local hero walks or interacts with a storage (both take world turns),
// while a film plays (by the clock), and while a due screen waits for what it shows.
// Applies the records of the turn and saves the turn's screen.
void TickInterfaceTour();
