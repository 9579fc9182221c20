#pragma once
// c_MATRIX_INTERPOLATOR: the key frames of one animation-tree node, 4x3 matrices at integer frame times,
// turned into the node's 4x4 local matrix by piecewise-linear interpolation. The last four interpolated
// results are cached, so nodes evaluated again at one frame (entities sharing an animation, re-evaluation
// after a blend) need neither a search nor an interpolation.
//
// Keys come from an animation chunk, section ANIMATION_CHUNK_SECTION inside a node section: "SelfID"
// (version 0 or 1), "NumFrames" and "FrameData" (52-byte keys in version 1, 68-byte full matrices in
// version 0). A chunk that does not hold together (no frames, data shorter than the count) is refused
// with a report and leaves an empty interpolator, which yields the identity at every time.
//
// Threads: loaded once on the mesh loader thread before its tree is published; evaluation writes the
// cache, so one interpolator is evaluated by one thread at a time.
#include "enginecore/Misc/Math3D.h"
#include "enginecore/Misc/TemporaryBuffer.h"

#include <cstddef>
#include <cstdint>

class c_PARSER;

constexpr int32_t ANIMATION_CHUNK_SECTION = int32_t(0xFFFFFF01);
// Most keys one chunk may hold; a larger count is refused rather than reserved.
constexpr int32_t ANIMATION_MAX_FRAMES = 1 << 20;

#pragma pack(push, 1)
// One key: frame time and the matrix without its fourth column (always 0, 0, 0, 1).
struct SFrameKey {
    int32_t nTime;
    float arrRows[4][3];
};
#pragma pack(pop)
static_assert(sizeof(SFrameKey) == 52 && offsetof(SFrameKey, arrRows) == 4);

// Size of one version-0 record: time and sixteen floats.
constexpr int FRAME_KEY_V0_SIZE = 68;

class c_MATRIX_INTERPOLATOR {
public:
    c_MATRIX_INTERPOLATOR();
    c_MATRIX_INTERPOLATOR(const c_MATRIX_INTERPOLATOR&) = delete;
    c_MATRIX_INTERPOLATOR& operator=(const c_MATRIX_INTERPOLATOR&) = delete;

    // Reads the animation chunk of the reader's current (node) section; enters and leaves the chunk
    // itself. False (reported) when the chunk is missing or refused; the interpolator is empty then.
    bool Load(c_PARSER& parser);
    // The local matrix at frame nTime (reduced modulo the duration), also kept as the current one.
    void Evaluate(int32_t nTime, c_MATRIX& out);

    int32_t GetDuration() const { return m_nDuration; }
    int32_t GetVersion() const { return m_nVersion; }
    // Keys read, without the extra copy of the last one.
    int GetKeyCount() const { return m_keys.GetCount() > 0 ? m_keys.GetCount() - 1 : 0; }
    const c_MATRIX& GetCurrent() const { return m_mCurrent; }

private:
    static constexpr int CACHE_ENTRIES = 4;
    struct SCacheEntry {
        int32_t nTime;
        c_MATRIX mMatrix;
    };

    // Reads the N keys into the key array; false when the data does not hold them.
    bool ReadKeys(c_PARSER& parser, int32_t nFrames);
    void Clear();
    // The result for a reduced time inside the key range: from the cache or by interpolation.
    void Interpolate(int32_t nTime, c_MATRIX& out);
    static void Expand(const SFrameKey& key, c_MATRIX& out);

    int32_t m_nDuration = 0;
    c_MATRIX m_mCurrent;
    int32_t m_nVersion = 0;
    SCacheEntry m_arrCache[CACHE_ENTRIES];
    uint8_t m_nCacheCursor = 0;
    CTemporaryBuffer<SFrameKey> m_keys{16};
};
