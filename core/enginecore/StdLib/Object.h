#pragma once

class CSArchive;

// Root of nearly every class of the program. An object restores and writes itself through the object
// archive; the class id tells the archive which factory recreates it (0: not storeable by id).
class CSObject {
public:
    CSObject() = default;

    // Declared in the order of the program's virtual tables: Load, Store, destructor, class id.
    // Restores the object from an archive; nothing to restore here.
    virtual void Load(CSArchive& archive);
    // Writes the object to an archive; nothing to write here.
    virtual void Store(CSArchive& archive);
    virtual ~CSObject() = default;
    // Class id used by the object archive; 0 for classes the archive does not create.
    virtual unsigned GetClassId() const { return 0; }
};
