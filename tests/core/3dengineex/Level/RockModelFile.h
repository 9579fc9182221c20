#pragma once
// The distant objects' test model: one box 10 units wide and high, written as an object file.
#include "tools/lib/ObjectFileWriter.h"

#include <string>

inline bool WriteRockModel(const std::string& strPath)
{
    SObjectMeshDesc box;
    box.strName = "Rock";
    const float arrMin[3] = {-5, 0, -5}, arrMax[3] = {5, 10, 5};
    AppendBoxGeometry(box, arrMin, arrMax);
    CObjectFileWriter writer;
    writer.Mesh(box);
    return writer.WriteFile(strPath);
}
