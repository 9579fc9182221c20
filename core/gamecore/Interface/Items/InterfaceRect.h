#pragma once
// A rectangle of the interface in pixels (or of a texture in texels): left and top inside, right and
// bottom one past the last column and row.
struct SInterfaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    void Offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const SInterfaceRect&) const = default;
};
