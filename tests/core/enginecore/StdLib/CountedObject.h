#pragma once
// A reference-counted test object that counts its deletions.
#include "enginecore/StdLib/Ref.h"

class CCountedObject : public CSRefBase {
public:
    explicit CCountedObject(int* pnDeleted) : m_pnDeleted(pnDeleted) {}
    ~CCountedObject() override { ++*m_pnDeleted; }

private:
    int* m_pnDeleted;
};
