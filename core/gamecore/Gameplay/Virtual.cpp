/*
 * Identifies footprint parts to code that handles ordinary objects: they dump no text and build no
 * parts of their own, and the tail variant also declines front insertion.
 */
#include "gamecore/Gameplay/Virtual.h"

#include "gamecore/Gameplay/ClassIds.h"

REGISTER_STOREABLE_CLASS(CVirtual, CLASS_ID_VIRTUAL);
REGISTER_STOREABLE_CLASS(CVirtualTail, CLASS_ID_VIRTUAL_TAIL);

unsigned CVirtual::GetClassId() const
{
    return CLASS_ID_VIRTUAL;
}

int CVirtual::DumpToText(CSStringA&)
{
    return 0;
}

bool CVirtual::IsVirtualPart() const
{
    return true;
}

void CVirtual::BuildVirtualParts() {}

unsigned CVirtualTail::GetClassId() const
{
    return CLASS_ID_VIRTUAL_TAIL;
}

bool CVirtualTail::InsertAtCellFront() const
{
    return false;
}
