#pragma once
// Session-unique numbers of world objects. Every object that needs one gets the next number (from 1
// after every game start, end and load); in a network game the number also enters a registry holding a
// reference of the object, so that peers can name objects to each other by number. Main thread only.
#include <cstdint>

class CSArchive;
class CStoreable;

// Gives an object without a number the next one (and, in a network game, registers it).
void AssignObjectNumber(CStoreable* pObject);
// In a network game, drops a numbered object from the registry (releasing its reference).
void ReleaseObjectNumber(CStoreable* pObject);
// The registered object of a number, or null (always null outside network games).
CStoreable* FindNumberedObject(int32_t nNumber);
// Empties the registry (releasing every reference) and starts numbering at 1 again.
void ClearObjectNumbers();
int32_t GetNextObjectNumber();
// A loaded game goes on numbering where the saved one stopped.
void SetNextObjectNumber(int32_t nNumber);
int GetRegisteredObjectCount();
// The registry in a map's stored form: the count, then each number and its object. The reader replaces
// the registry with the stored one; false when the archive failed on the way.
void StoreObjectNumbers(CSArchive& archive);
bool LoadObjectNumbers(CSArchive& archive);
