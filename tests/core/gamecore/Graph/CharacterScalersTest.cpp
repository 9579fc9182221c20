/*
 * Follows character scalers from file to finished bone list. Text files are parsed into templates,
 * each with its ranges and bone lines; one slider value for each template, or its default
 * position, then turns them into one combined record per bone. Binary files hold such combined
 * records directly. GetCharacterScalers sits on top and caches sets by name, so teardown has to
 * free the cache. PickNameVariant stands apart: it replaces a number range in a file name with one
 * number picked by a seed.
 */
#include "gamecore/Graph/CharacterScalers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/ErrorCapture.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"

namespace {

std::string BinaryScalers()
{
    std::string strBytes;
    // Copies raw bytes, so numbers keep the machine's byte order and the name goes in without a
    // terminating zero; its length field alone tells where it ends.
    auto put = [&strBytes](const void* p, size_t n) { strBytes.append(static_cast<const char*>(p), n); };
    const uint32_t nMagic = 0x0FF666FF;
    const int32_t nCount = 1, nLength = 4, nFlag = 1;
    // Three scale, three rotation and three offset values in this order, so the 10 lands in
    // rotation[1] and the 2 in offset[2].
    const float afValues[9] = {1.5f, 1, 1, 0, 10, 0, 0, 0, 2};
    put(&nMagic, 4);
    put(&nCount, 4);
    put(&nLength, 4);
    put("Head", 4);
    put(afValues, sizeof(afValues));
    put(&nFlag, 4);
    return strBytes;
}

} // namespace

class CharacterScalersTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        WriteHostFile("data/Body.txt", "// body\n"
                                       "[Height]\n"
                                       "Spine 1 1.2 1\n"
                                       "\n"
                                       "[Arms] [0.5 2 0 0 0 0]\n"
                                       "Arm 1 0 0\n"
                                       "Hand 1 0 0 L\n"
                                       "Leg 1 x 0\n"
                                       "[Turn] [1 1 -90 90 0 0]\n"
                                       "Neck 0 0 0 0 0 1\n"
                                       "[Empty]\r\n");
        // Leads to four reports: a bone line before any header, a scale range running from 3 down
        // to 1, stray text after [Broken], and [Broken] having no bone lines.
        WriteHostFile("data/Bad.txt", "Orphan 1 1 1\n[Range] [3 1 0 1 0 1]\nBone 1 1 1\n[Broken] x\n");
        WriteHostFile("data/Head.bsc", BinaryScalers());
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        FreeAllCharacterScalers();
        CVfsTest::TearDown();
    }
};

TEST_F(CharacterScalersTest, TemplatesParseWithTheirRangesAndReports)
{
    CSArray<SScalerTemplate*> arrTemplates;
    CErrorCapture errors;
    ASSERT_EQ(ParseScalerTemplateFile("Body.txt", arrTemplates), 1);
    // [Empty] is reported but still kept as a template, so it also takes up a place in a list of
    // slider values.
    ASSERT_EQ(arrTemplates.GetSize(), 4);
    const SScalerTemplate& height = *arrTemplates[0];
    EXPECT_STREQ(height.name, "Height");
    // [Height] gives no range of its own, so these are the defaults.
    EXPECT_FLOAT_EQ(height.scaleMin, 0.33f);
    EXPECT_FLOAT_EQ(height.offsetMin, -100.0f);
    ASSERT_EQ(height.lines.GetSize(), 1);
    EXPECT_FLOAT_EQ(height.lines[0].scale[1], 1.2f);
    EXPECT_EQ(height.lines[0].flag, 0);
    const SScalerTemplate& arms = *arrTemplates[1];
    EXPECT_FLOAT_EQ(arms.scaleMax, 2.0f);
    ASSERT_EQ(arms.lines.GetSize(), 2);
    EXPECT_EQ(arms.lines[1].flag, 1);
    // The comment and the blank line are left out of the count: the Leg line is the eighth in the
    // file but is reported as 6, and [Empty], the eleventh, as 9.
    EXPECT_TRUE(errors.Contains("Syntax error at line Body.txt:6"));
    EXPECT_TRUE(errors.Contains("Empty template [Empty] found ! (Near line Body.txt:9)"));
    FreeScalerTemplates(arrTemplates);

    errors.Clear();
    ASSERT_EQ(ParseScalerTemplateFile("Bad.txt", arrTemplates), 1);
    EXPECT_TRUE(errors.Contains("Syntax error at line Bad.txt:1"));
    EXPECT_TRUE(errors.Contains("Syntax error at line Bad.txt:4"));
    EXPECT_EQ(errors.Count(), 4u) << "the reversed scale range is reported too, and the empty [Broken]";
    FreeScalerTemplates(arrTemplates);
    EXPECT_EQ(ParseScalerTemplateFile("Missing.txt", arrTemplates), 0);
}

TEST_F(CharacterScalersTest, TemplatesCombineAtTheirSliderPositions)
{
    CSArray<SScalerTemplate*> arrTemplates;
    ASSERT_EQ(ParseScalerTemplateFile("Body.txt", arrTemplates), 1);
    // The default is the position at which the scale is neutral. In a range from 0.5 to 2, the
    // value 1 lies (1 - 0.5) / (2 - 0.5) = 1/3 of the way.
    EXPECT_NEAR(GetScalerDefaultPosition(*arrTemplates[1]), 1.0f / 3.0f, 1e-6);

    // No values: every template at its default position, every bone neutral.
    CSArray<SBoneScaler> arrBones;
    CombineScalerTemplates(arrBones, arrTemplates, nullptr);
    // Spine, Arm, Hand and Neck; the Leg line was rejected while parsing.
    ASSERT_EQ(arrBones.GetSize(), 4);
    for (const SBoneScaler& bone : arrBones) {
        EXPECT_NEAR(bone.scale[0], 1.0f, 1e-5) << bone.boneName.GetText();
        EXPECT_NEAR(bone.rotation[2], 0.0f, 1e-4) << bone.boneName.GetText();
        // Combined records have the flag set even for Spine, whose template line has 0, so the
        // flag of a line does not simply carry over.
        EXPECT_EQ(bone.flag, 1);
    }

    CScalerValues arrValues;
    // One value for each template in file order, the last for [Empty]. Arms at 1 reaches its upper
    // limit 2, and Turn at 0.75 gives -90 + 0.75 x 180 = 45.
    for (float f : {0.0f, 1.0f, 0.75f, 0.0f})
        arrValues.Add(f);
    CombineScalerTemplates(arrBones, arrTemplates, &arrValues);
    auto find = [&arrBones](const char* szName) -> const SBoneScaler& {
        for (const SBoneScaler& bone : arrBones)
            if (std::strcmp(bone.boneName, szName) == 0)
                return bone;
        return arrBones[0];
    };
    EXPECT_NEAR(find("Arm").scale[0], 2.0f, 1e-5);
    // Arm's line has 0 for this axis, so the slider leaves it neutral.
    EXPECT_NEAR(find("Arm").scale[1], 1.0f, 1e-5);
    // Hand's line ends in L, and the slider that stretches Arm to 2 shrinks Hand to 0.5.
    EXPECT_NEAR(find("Hand").scale[0], 0.5f, 1e-5);
    EXPECT_NEAR(find("Neck").rotation[2], 45.0f, 1e-3);
    FreeScalerTemplates(arrTemplates);
}

TEST(CombineScalerTemplatesTest, ManyBonesGetOneRecordEachInTheOrderFirstMet)
{
    // Two templates over 20,000 bones each, the second naming every bone of the first again and as
    // many new ones: each bone name gets one record, in the order the names are first met.
    constexpr int BONES = 20000;
    CSArray<SScalerTemplate*> arrTemplates;
    for (int t = 0; t < 2; ++t) {
        // Only the offset range is open: a slider at 1 moves each line's offset by 100.
        auto* pTemplate = new SScalerTemplate;
        pTemplate->scaleMin = pTemplate->scaleMax = 1.0f;
        pTemplate->rotationMin = pTemplate->rotationMax = 0.0f;
        for (int i = 0; i < BONES; ++i) {
            SBoneScaler line;
            // The first template names Bone0 to Bone19999 and the second Bone10000 to Bone29999.
            // That makes 30,000 different names, and the 10,000 shared ones collect 100 from each
            // template.
            line.boneName = ("Bone" + std::to_string(t * BONES / 2 + i)).c_str();
            line.offset[0] = 1.0f;
            pTemplate->lines.Add(line);
        }
        arrTemplates.Add(pTemplate);
    }
    CScalerValues arrValues;
    arrValues.Add(1.0f);
    arrValues.Add(1.0f);
    CSArray<SBoneScaler> arrBones;
    CombineScalerTemplates(arrBones, arrTemplates, &arrValues);
    ASSERT_EQ(arrBones.GetSize(), BONES * 3 / 2);
    for (int i = 0; i < arrBones.GetSize(); ++i) {
        ASSERT_STREQ(arrBones[i].boneName, ("Bone" + std::to_string(i)).c_str());
        const bool bShared = i >= BONES / 2 && i < BONES;
        ASSERT_NEAR(arrBones[i].offset[0], bShared ? 200.0f : 100.0f, 1e-3) << i;
    }
    FreeScalerTemplates(arrTemplates);
}

TEST_F(CharacterScalersTest, SetsAreCachedByNameAndBinaryFilesHoldCombinedLists)
{
    CCharacterScalers* pBody = GetCharacterScalers("Body.txt", nullptr, true);
    EXPECT_EQ(pBody->templates.GetSize(), 4);
    CScalerValues arrValues;
    arrValues.Add(0.5f);
    // Names match without regard to case, and a set already in the cache is handed out even when
    // values are passed.
    EXPECT_EQ(GetCharacterScalers("body.TXT", &arrValues, false), pBody);
    EXPECT_EQ(pBody->useCount, 2);
    pBody->Recombine(&arrValues);

    CCharacterScalers* pPrivate = GetCharacterScalers("Bad.txt", &arrValues, false);
    // Bad.txt was not in the cache when it was asked for with values, so that set belongs to the
    // caller, who deletes it. This second request makes a set that is freed by teardown.
    EXPECT_NE(GetCharacterScalers("Bad.txt", nullptr, false), pPrivate) << "a set made with values is private";
    delete pPrivate;

    CCharacterScalers* pHead = GetCharacterScalers("Head.bsc", nullptr, false);
    ASSERT_EQ(pHead->bones.GetSize(), 1);
    EXPECT_STREQ(pHead->bones[0].boneName, "Head");
    EXPECT_FLOAT_EQ(pHead->bones[0].scale[0], 1.5f);
    EXPECT_FLOAT_EQ(pHead->bones[0].rotation[1], 10.0f);
    EXPECT_FLOAT_EQ(pHead->bones[0].offset[2], 2.0f);
    // A missing file still yields a set, one without bones, and not a null pointer.
    EXPECT_EQ(GetCharacterScalers("Nothing.bsc", nullptr, false)->bones.GetSize(), 0);

    CScalerValues arrDefaults;
    CSArray<CSStringA> arrNames;
    ASSERT_EQ(ReadScalerTemplateList("Body.txt", arrDefaults, arrNames), 1);
    ASSERT_EQ(arrNames.GetSize(), 4);
    EXPECT_STREQ(arrNames[2], "Turn");
    EXPECT_NEAR(arrDefaults[2], 0.5f, 1e-6);
    // A binary file holds finished records and no templates, so there is nothing to list.
    EXPECT_EQ(ReadScalerTemplateList("Head.bsc", arrDefaults, arrNames), 0);
}

TEST(PickNameVariantTest, FillsTheLastVariantGroup)
{
    // The pick is the first number plus the seed modulo the width: 1 + 7 mod 3 = 2. A reversed
    // range gives its first number, and so does the seed -4, where wrapping around into the range
    // would give 3.
    EXPECT_STREQ(PickNameVariant("Hair[1-3].vdf", 7), "Hair2.vdf");
    EXPECT_STREQ(PickNameVariant("Hair[3-1].vdf", 7), "Hair3.vdf");
    EXPECT_STREQ(PickNameVariant("Hair[1-3].vdf", -4), "Hair1.vdf");
    EXPECT_STREQ(PickNameVariant("Hair.vdf", 7), "Hair.vdf");
    EXPECT_STREQ(PickNameVariant("Hair[x].vdf", 7), "Hair[x].vdf");
}

TEST(PickNameVariantTest, RangesAtTheEdgesOf32BitsAreCountedWithoutOverflow)
{
    // The whole 32-bit range holds 2^32 variants: its width overflows 32 bits.
    EXPECT_STREQ(PickNameVariant("Hair[-2147483648-2147483647].vdf", 7), "Hair-2147483641.vdf");
    // The range holds two numbers and 3 mod 2 = 1, so the pick is exactly the largest signed
    // 32-bit value.
    EXPECT_STREQ(PickNameVariant("Hair[2147483646-2147483647].vdf", 3), "Hair2147483647.vdf");
    CErrorCapture errors;
    // A bound that does not fit into 32 bits leaves the name as it was and gives one report, so
    // the pair gives two.
    EXPECT_STREQ(PickNameVariant("Hair[0-4294967296].vdf", 7), "Hair[0-4294967296].vdf");
    EXPECT_STREQ(PickNameVariant("Hair[-99999999999999999999-1].vdf", 7), "Hair[-99999999999999999999-1].vdf");
    EXPECT_EQ(errors.Count(), 2u);
}
