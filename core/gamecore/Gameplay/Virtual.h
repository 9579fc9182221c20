#pragma once
// Footprint parts: stand-ins of a large object in the object cells its footprint reaches beyond its
// own, so that cell walks meet the object there (a walk replaces a part by its owner). A part has no
// behaviour and no fields of its own; it stands at the corner of its cell. CVirtualTail is the part
// of an object that sits at the back of its cell lists (plain simple passives).
#include "gamecore/Gameplay/Storeable.h"

class CVirtual : public CStoreable {
public:
    unsigned GetClassId() const override;
    int DumpToText(CSStringA& strOut) override;
    bool IsVirtualPart() const override;
    void BuildVirtualParts() override;

protected:
    ~CVirtual() override = default;
};

class CVirtualTail : public CVirtual {
public:
    unsigned GetClassId() const override;
    bool InsertAtCellFront() const override;

protected:
    ~CVirtualTail() override = default;
};
