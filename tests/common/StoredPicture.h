#pragma once
// Rendered frames compared with pictures stored beside their tests, as plain-text PPM ("P3"), so that
// a change shows in review. A test writes its picture anew when QM_WRITE_REFERENCE is set.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Pixels as 0xRRGGBB, top row first.
inline void WriteStoredPicture(const std::string& strPath, const std::vector<uint32_t>& arrPixels, int nWidth, int nHeight)
{
    std::ofstream file(strPath);
    file << "P3\n" << nWidth << " " << nHeight << "\n255\n";
    for (size_t i = 0; i < arrPixels.size(); ++i)
        file << ((arrPixels[i] >> 16) & 255) << " " << ((arrPixels[i] >> 8) & 255) << " " << (arrPixels[i] & 255)
             << ((i + 1) % size_t(nWidth) ? " " : "\n");
}

inline std::vector<uint32_t> ReadStoredPicture(const std::string& strPath, int& nWidth, int& nHeight)
{
    std::ifstream file(strPath);
    std::string strMagic;
    int nMax = 0;
    file >> strMagic >> nWidth >> nHeight >> nMax;
    std::vector<uint32_t> arrPixels;
    int r = 0, g = 0, b = 0;
    while (file >> r >> g >> b)
        arrPixels.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    return arrPixels;
}

// Pixels of which some channel differs by more than nTolerance (pictures of equal size).
inline size_t CountPictureOutliers(const std::vector<uint32_t>& arrA, const std::vector<uint32_t>& arrB, int nTolerance)
{
    size_t nOutliers = 0;
    for (size_t i = 0; i < arrA.size() && i < arrB.size(); ++i) {
        for (int nShift : {0, 8, 16}) {
            if (std::abs(int((arrA[i] >> nShift) & 255) - int((arrB[i] >> nShift) & 255)) > nTolerance) {
                ++nOutliers;
                break;
            }
        }
    }
    return nOutliers;
}

// The stored picture at strPath, written from the frame first when QM_WRITE_REFERENCE is set.
inline std::vector<uint32_t> StoredPictureOf(const std::string& strPath, const std::vector<uint32_t>& arrFrame,
                                             int nWidth, int nHeight, int& nStoredWidth, int& nStoredHeight)
{
    if (std::getenv("QM_WRITE_REFERENCE"))
        WriteStoredPicture(strPath, arrFrame, nWidth, nHeight);
    return ReadStoredPicture(strPath, nStoredWidth, nStoredHeight);
}
