#pragma once
// A point of three 32-bit coordinates in an archive. CSPoint3D is packed, so inside an object it may
// sit at any offset: it is read through aligned values, never by binding a reference to a coordinate.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Stream.h"

// Reads x, y and z; false (the point unchanged) when the archive ends first.
inline bool ReadPoint3D(CSStream& stream, CSPoint3D& point)
{
    int32_t x = 0, y = 0, z = 0;
    if (!stream.ReadI32(x) || !stream.ReadI32(y) || !stream.ReadI32(z))
        return false;
    point = {x, y, z};
    return true;
}

// Writes x, y and z.
inline bool WritePoint3D(CSStream& stream, const CSPoint3D& point)
{
    return stream.WriteI32(point.x) && stream.WriteI32(point.y) && stream.WriteI32(point.z);
}
