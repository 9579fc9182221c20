/*
 * Holds the one shared switch record, created on first use, and answers combined questions about
 * it.
 */
#include "gamecore/Session/InterfaceSwitches.h"

SInterfaceSwitches& InterfaceSwitches()
{
    static SInterfaceSwitches s_switches;
    return s_switches;
}

void ShowHudLayers(bool bShow)
{
    SInterfaceSwitches& switches = InterfaceSwitches();
    // The load and intro switches stay as they are, so showing the layers cannot override them.
    switches.m_bHud = bShow;
    switches.m_bCursor = bShow;
    switches.m_bMarkers = bShow;
}

bool IsCursorWanted()
{
    const SInterfaceSwitches& switches = InterfaceSwitches();
    return switches.m_bCursor && switches.m_bLoadCursor && switches.m_bIntroCursor &&
           switches.m_nCursorValue != CURSOR_NONE;
}

bool IsPointerOnInterface()
{
    const SInterfaceSwitches& switches = InterfaceSwitches();
    // An item of -1 also counts as set.
    return switches.m_bPointerOver && switches.m_nPointedItem;
}
