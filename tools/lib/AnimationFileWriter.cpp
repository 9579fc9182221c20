/*
 * Writes a tree of animation nodes as nested sections of a binary parser file, and builds single
 * keys for it. The frame range comes first, then the root node; each node writes its key chunk,
 * its own values and its children, depth first. Motion files use the same layout without node
 * names.
 */
#include "tools/lib/AnimationFileWriter.h"

#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/ParserWriteBinary.h"

#include <cmath>
#include <cstring>

namespace {

// As a signed number this is -255, so it cannot collide with the child sections, which are
// numbered from 0.
constexpr int32_t CHUNK_SECTION_ID = int32_t(0xFFFFFF01);

void WriteNode(c_PARSER& parser, int nSection, const SAnimationNodeDesc& node, bool bMotion)
{
    parser.BeginSection(nSection);
    WriteAnimationChunk(parser, node.chunk);
    if (!bMotion)
        parser.PutString("Name", node.strName.c_str());
    parser.PutBool("Barrel", node.bBarrel ? 1 : 0);
    parser.PutInt("ParentID", node.nParentID);
    parser.PutInt("SelfID", node.nSelfID);
    const float* p = node.arrRotPivot;
    parser.PutVector("RotPivot", c_VECTOR{p[0], p[1], p[2], p[3]});
    if (node.nBarrelBase)
        parser.PutInt("BarrelBase", node.nBarrelBase);
    if (node.bLocator) {
        parser.PutInt("IsLocator", 1);
        parser.PutString("GameName", node.strGameName.c_str());
        const float* l = node.arrLocatorPos;
        parser.PutVector("LPos", c_VECTOR{l[0], l[1], l[2], l[3]});
        // Each axis takes five consecutive values, 20 bytes, out of the one array.
        parser.PutData("LocLimX", node.arrLimits, 20);
        parser.PutData("LocLimY", node.arrLimits + 5, 20);
        parser.PutData("LocLimZ", node.arrLimits + 10, 20);
    }
    parser.PutInt("ChildCount", int(node.arrChildren.size()));
    for (size_t i = 0; i < node.arrChildren.size(); ++i)
        WriteNode(parser, int(i), node.arrChildren[i], bMotion);
    parser.EndSection();
}

}  // namespace

void WriteAnimationChunk(c_PARSER& parser, const SAnimationChunkDesc& chunk)
{
    parser.BeginSection(CHUNK_SECTION_ID);
    parser.PutInt("SelfID", chunk.nVersion);
    // A declared count replaces the real one when set, so a file can announce more or fewer frames
    // than its data holds.
    parser.PutInt("NumFrames", chunk.nDeclaredFrames.value_or(int(chunk.arrKeys.size())));
    std::vector<uint8_t> arrData;
    for (const SAnimationKeyDesc& key : chunk.arrKeys) {
        const size_t nAt = arrData.size();
        // A key is a 4-byte time and four matrix rows: 4 + 4 * 16 = 68 bytes in version 0, 4 + 4 *
        // 12 = 52 otherwise, where each row's fourth value is dropped.
        arrData.resize(nAt + (chunk.nVersion == 0 ? 68 : 52));
        std::memcpy(&arrData[nAt], &key.nTime, 4);
        for (int nRow = 0; nRow < 4; ++nRow) {
            if (chunk.nVersion == 0)
                std::memcpy(&arrData[nAt + 4 + size_t(nRow) * 16], key.arrMatrix + nRow * 4, 16);
            else
                std::memcpy(&arrData[nAt + 4 + size_t(nRow) * 12], key.arrMatrix + nRow * 4, 12);
        }
    }
    // Cuts the data short, even inside a key: two version 0 keys make 136 bytes, and a limit of
    // 100 ends within the second. A negative or larger limit changes nothing.
    if (chunk.nDataBytes >= 0 && size_t(chunk.nDataBytes) < arrData.size())
        arrData.resize(size_t(chunk.nDataBytes));
    if (!arrData.empty())
        parser.PutData("FrameData", arrData.data(), int(arrData.size()));
    parser.EndSection();
}

bool WriteAnimationTreeFile(const std::string& strPath, int32_t nFirstFrame, int32_t nLastFrame,
                            const SAnimationNodeDesc& root, bool bMotion)
{
    c_PARSER_WRITE_BINARY parser(strPath.c_str());
    if (!parser.IsOpen())
        return false;
    parser.PutInt("FirstFrame", nFirstFrame);
    parser.PutInt("LastFrame", nLastFrame);
    WriteNode(parser, 0, root, bMotion);
    return true;
}

// Expects nAxis from 0 to 2 and the angle in radians. Matrix elements not set here keep their
// defaults from SAnimationKeyDesc.
SAnimationKeyDesc AnimationKey(int32_t nTime, float x, float y, float z, float fAngle, int nAxis)
{
    SAnimationKeyDesc key;
    key.nTime = nTime;
    // The plane the turn happens in; rows are for row vectors (a turns towards b).
    const int a = (nAxis + 1) % 3, b = (nAxis + 2) % 3;
    // With nAxis 0, a is 1 and b is 2, so a quarter turn takes y to z.
    const float c = std::cos(fAngle), s = std::sin(fAngle);
    key.arrMatrix[a * 4 + a] = c;
    key.arrMatrix[a * 4 + b] = s;
    key.arrMatrix[b * 4 + a] = -s;
    key.arrMatrix[b * 4 + b] = c;
    key.arrMatrix[12] = x;
    key.arrMatrix[13] = y;
    key.arrMatrix[14] = z;
    return key;
}
