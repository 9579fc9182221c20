/*
 * Packs known bytes with zlib and checks that bounded inflation gives them back, or refuses them
 * when they exceed the bound, are cut short or are no zlib stream.
 */
#include "zarnonet/ZnInflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

ZnBytes Deflate(const ZnBytes& plain)
{
    // compressBound gives the worst-case size; compress then lowers nSize to the bytes it wrote,
    // hence the resize.
    uLongf nSize = compressBound(plain.size());
    ZnBytes packed(nSize);
    compress(packed.data(), &nSize, plain.data(), plain.size());
    packed.resize(nSize);
    return packed;
}

} // namespace

TEST(ZnInflate, InflatesWithinTheBoundAndRefusesBeyondIt)
{
    ZnBytes plain(100000, 'z');
    ZnBytes packed = Deflate(plain);
    ZnBytes out;
    ASSERT_TRUE(ZnInflateBounded(packed.data(), packed.size(), out, 100000));
    EXPECT_EQ(out, plain);
    // The bound counts inflated bytes: 100000 fit a bound of 100000, not 99999, and a refusal
    // leaves the output empty.
    EXPECT_FALSE(ZnInflateBounded(packed.data(), packed.size(), out, 99999));
    EXPECT_TRUE(out.empty());
}

TEST(ZnInflate, DamagedOrCutStreamsAreRefused)
{
    ZnBytes packed = Deflate(ZnBytes(5000, 'q'));
    ZnBytes out;
    EXPECT_FALSE(ZnInflateBounded(packed.data(), packed.size() / 2, out));
    ZnBytes garbage{1, 2, 3, 4, 5};
    EXPECT_FALSE(ZnInflateBounded(garbage.data(), garbage.size(), out));
    EXPECT_FALSE(ZnInflateBounded(nullptr, 0, out));
}
