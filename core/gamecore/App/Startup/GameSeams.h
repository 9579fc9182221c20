#pragma once
// The seams the shell installs: every interface that a game folder calls and the shell implements, one row
// each, in one table (GameSeams.cpp). A row names its seam, the start-up step that installs it and the
// installer that fills it; consecutive rows that share an installer are filled by one call of it (the menu
// hosts, the online side with its chat, missions and lobby). Start-up installs a stage's rows in table
// order, shutdown removes them in reverse. Seams whose default lives with their owner (the user interface,
// the sound, the rules) are not installed here; tests swap those with their setters. Main thread only.

// The start-up step that installs a seam, in start-up order.
enum ESeamStage {
    SEAM_STAGE_GAME_OBJECTS,      // "game interface objects"
    SEAM_STAGE_MENU_HOSTS,        // "menu and message-box hosts"
    SEAM_STAGE_SOUND,             // "sound", before the sound starts
    SEAM_STAGE_INTERFACE_ENGINE,  // "interface engine"
    SEAM_STAGE_COUNT
};

struct SSeamRow {
    // The seam's interface, as its setter takes it.
    const char* m_szInterface;
    ESeamStage m_eStage;
    // Installs the shell's implementation, or takes it out again (false).
    void (*m_pfnInstall)(bool bInstall);
    // True while an implementation of the shell's (or a test's) is installed; swaps the seam for a moment,
    // so only for checks on the main thread.
    bool (*m_pfnIsSet)();
};

// The table, in start-up order.
const SSeamRow* GetSeamRows(int& nCount);
// Installs the rows of a stage, in table order.
void InstallSeams(ESeamStage eStage);
// Takes the rows of a stage out, in reverse order; safe when they were never installed.
void RemoveSeams(ESeamStage eStage);
