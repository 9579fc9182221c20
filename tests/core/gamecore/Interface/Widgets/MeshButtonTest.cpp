#include "WidgetsFixture.h"
#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "gamecore/Interface/Widgets/MeshButtonTuning.h"
#include "gamecore/Interface/Widgets/MeshButtonView.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float DEGREE = 3.14159265f / 180.0f;

TEST(MeshButtonView, FramingShowsTheMiddleBandOfTheSquarePictureAlongTheLongerSide)
{
    const struct {
        int w, h, cw, ch;
        float u0, v0, u1, v1;
        SInterfaceRect dest;
    } cases[] = {
        {64, 64, 64, 64, 0.0f, 0.0f, 1.0f, 1.0f, {0, 0, 64, 64}},
        {200, 100, 200, 100, 0.0f, 0.25f, 1.0f, 0.75f, {0, 0, 200, 100}},
        {100, 200, 100, 200, 0.25f, 0.0f, 0.75f, 1.0f, {0, 0, 100, 200}},
        // A square picture in a wide area fills the height, centred; in a tall one the width.
        {50, 50, 100, 50, 0.0f, 0.0f, 1.0f, 1.0f, {25, 0, 75, 50}},
        {50, 50, 50, 101, 0.0f, 0.0f, 1.0f, 1.0f, {0, 25, 50, 75}},
    };
    for (const auto& c : cases) {
        const SMeshFraming f = ComputeMeshFraming(c.w, c.h, c.cw, c.ch, 1.0f);
        EXPECT_FLOAT_EQ(f.u0, c.u0) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.v0, c.v0) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.u1, c.u1) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(f.v1, c.v1) << c.w << "x" << c.h;
        EXPECT_EQ(f.dest, c.dest) << c.w << "x" << c.h;
    }
    // Pixels twice as wide as high halve the drawn width.
    EXPECT_EQ(ComputeMeshFraming(64, 64, 100, 100, 2.0f).dest, (SInterfaceRect{0, 25, 100, 75}));
}

TEST(MeshButtonView, EasedZoomRunsFromZeroToOneAndRisesThroughout)
{
    EXPECT_FLOAT_EQ(EaseZoom(0.0f), 0.0f);
    EXPECT_NEAR(EaseZoom(1.0f), 1.0f, 1e-6f);
    float fLast = -1.0f;
    for (int i = 0; i <= 100; ++i) {
        const float p = EaseZoom(float(i) / 100.0f);
        EXPECT_GT(p, fLast) << i;
        fLast = p;
    }
    EXPECT_LT(EaseZoom(0.05f), 0.05f) << "slow near the start";
}

TEST(MeshButtonView, RoundsToThousandthsWithHalvesAwayFromZero)
{
    const struct {
        float x, r;
    } cases[] = {{0.0125f, 0.013f}, {-0.0125f, -0.013f}, {0.0124f, 0.012f}, {0.0f, 0.0f}, {1.9996f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToThousandth(c.x), c.r, 1e-6f) << c.x;
}

TEST(MeshButtonView, ViewTextUsesDecimalCommasAndTabsAndPastesBack)
{
    const float arrView[MESH_VIEW_VALUES] = {0.1f, 2.0f, -0.25f, 0, 0, 0, 0, 0, 0};
    const std::string strText = FormatViewText(arrView);
    EXPECT_EQ(strText, "0,100000\t2,000000\t-0,250000\t0,000000\t0,000000\t0,000000\t0,000000\t0,000000\t0,000000");
    CopyViewToClipboard(arrView);
    float arrBack[MESH_VIEW_VALUES] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    float* const arrTargets[MESH_VIEW_VALUES] = {&arrBack[0], &arrBack[1], &arrBack[2], &arrBack[3], &arrBack[4],
                                                 &arrBack[5], &arrBack[6], &arrBack[7], &arrBack[8]};
    PasteViewFromClipboard(arrTargets);
    for (int i = 0; i < MESH_VIEW_VALUES; ++i)
        EXPECT_FLOAT_EQ(arrBack[i], arrView[i]) << i;

    // Fields as far as they go; white space of any kind separates them; the rest keep their values.
    float arrPart[MESH_VIEW_VALUES] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
    float* const arrPartTargets[MESH_VIEW_VALUES] = {&arrPart[0], &arrPart[1], &arrPart[2], &arrPart[3], &arrPart[4],
                                                     &arrPart[5], &arrPart[6], &arrPart[7], &arrPart[8]};
    EXPECT_EQ(ParseViewText("1,5 2,5", arrPartTargets), 2);
    EXPECT_FLOAT_EQ(arrPart[0], 1.5f);
    EXPECT_FLOAT_EQ(arrPart[1], 2.5f);
    EXPECT_FLOAT_EQ(arrPart[2], 9.0f);
    EXPECT_EQ(ParseViewText("garbage", arrPartTargets), 0);
    EXPECT_FLOAT_EQ(arrPart[0], 1.5f);
}

class MeshButtonTest : public CWidgetsTest {
protected:
    static void SetPresets(CSMeshButton& button, float fPitch0, float fPitch1)
    {
        float arrView[MESH_VIEW_VALUES] = {0, 0, 0, 0, 0, 0, 2.0f, 0.0f, fPitch0};
        button.SetZoomPreset(0, arrView);
        arrView[VIEW_DISTANCE] = 1.0f;
        arrView[VIEW_PITCH] = fPitch1;
        button.SetZoomPreset(1, arrView);
    }
};

TEST_F(MeshButtonTest, SetModelTakesSizesOfAtLeastOneAndIgnoresARepeat)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pButton = new CRecordingMeshButton;
    ASSERT_EQ(pButton->Create({0, 0, 80, 40}, pDialog.Get(), nullptr), 1);
    EXPECT_EQ(pButton->GetId(), MESHBUTTON_ID);
    EXPECT_TRUE(pButton->GetStateWord() & BUTTON_SUBCLASS_FLAG);
    pButton->SetModel(0, 7, -3);
    EXPECT_EQ(pButton->GetClientWidth(), 1);
    EXPECT_EQ(pButton->GetClientHeight(), 1);
    const float arrView[MESH_VIEW_VALUES] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    pButton->ApplyView(arrView);
    pButton->SetModel(1, 7, 1);
    EXPECT_EQ(pButton->GetView()[VIEW_PITCH], 9.0f) << "the same template at the same size changes nothing";
    pButton->SetModel(1, 0, 1);
    EXPECT_EQ(pButton->GetModel(), nullptr);
    EXPECT_EQ(pButton->GetHandle(), 0u);
}

TEST_F(MeshButtonTest, DraggingTurnsBothPresetsAndKeepsThePitchInItsRange)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    pButton->SetInteractive(1);
    SetPresets(*pButton, 1.0f, 1.2f);
    EXPECT_EQ(pButton->OnLButtonDown(20, 20, 1), 1);
    EXPECT_EQ(pButton->OnMouseMove(30, 20, 1), 1);
    EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_YAW], 10.0f * DEGREE, 1e-5f);
    EXPECT_NEAR(pButton->GetZoomPreset(1)[VIEW_YAW], 10.0f * DEGREE, 1e-5f);
    EXPECT_NEAR(pButton->GetView()[VIEW_YAW], 10.0f * DEGREE, 1e-5f) << "the preset shown follows";
    // 10 degrees up is inside 0.6..1.8: both pitches move by it.
    pButton->OnMouseMove(30, 10, 1);
    EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_PITCH], 1.0f + 10.0f * DEGREE, 1e-5f);
    EXPECT_NEAR(pButton->GetZoomPreset(1)[VIEW_PITCH], 1.2f + 10.0f * DEGREE, 1e-5f);
    // 60 degrees more would leave the range: the pitch stays rather than being clamped.
    pButton->OnMouseMove(30, -50, 1);
    EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_PITCH], 1.0f + 10.0f * DEGREE, 1e-5f);
    // Without the left button held nothing turns.
    pButton->OnMouseMove(90, -50, 0);
    EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_YAW], 10.0f * DEGREE, 1e-5f);
}

// The character screen tells its preview the pointer moved on every timer tick while the pad is in use.
TEST_F(MeshButtonTest, TheRightStickTurnsTheModelByItsRatesOverTheTimeBetweenSteps)
{
    CFakeClock clock;
    CScopedHostClock scopedClock{clock};
    clock.AdvanceMs(5000);
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    pButton->SetInteractive(1);
    SetPresets(*pButton, 1.0f, 1.2f);
    m_host.m_bPad = 1;
    m_host.m_fRightStickX = 0.5f;
    m_host.m_fRightStickY = 0.25f;
    const struct {
        uint32_t nAdvanceMs;
        float fYaw, fPitch;
    } steps[] = {
        {0, 0.0f, 1.0f},        // the first step only starts the clock
        {100, 0.1f, 1.05f},     // -2.0 x 0.1 s x 0.5 turns the yaw, 2.0 x 0.1 s x 0.25 the pitch
        {1500, 0.1f, 1.05f},    // after a rest of more than a second nothing turns
        {200, 0.3f, 1.15f},
    };
    for (const auto& step : steps) {
        clock.AdvanceMs(step.nAdvanceMs);
        EXPECT_EQ(pButton->OnMouseMove(0, 0, 0), 1);
        EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_YAW], step.fYaw, 1e-4f) << step.nAdvanceMs;
        EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_PITCH], step.fPitch, 1e-4f) << step.nAdvanceMs;
    }
    // A centred stick turns nothing and the next deflection starts the clock again.
    m_host.m_fRightStickX = m_host.m_fRightStickY = 0.0f;
    clock.AdvanceMs(100);
    pButton->OnMouseMove(0, 0, 0);
    m_host.m_fRightStickX = 1.0f;
    clock.AdvanceMs(100);
    pButton->OnMouseMove(0, 0, 0);
    EXPECT_NEAR(pButton->GetZoomPreset(0)[VIEW_YAW], 0.3f, 1e-4f);
    m_host.m_bPad = 0;
}

TEST_F(MeshButtonTest, ZoomAnimatesToTheCloseUpWhereThePitchDriftsLevel)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    pButton->SetInteractive(1);
    SetPresets(*pButton, 1.0f, 1.0f);
    m_clock.AdvanceMs(5000);
    m_host.m_nTime = 77;
    EXPECT_EQ(pButton->OnMouseWheel(0, 0, 120, 0), 1);
    EXPECT_EQ(pButton->GetZoomState(), 1);
    EXPECT_EQ(pButton->GetLastInteraction(), 77u);
    EXPECT_EQ(pButton->OnXPadButtonDown(7), 1);
    EXPECT_EQ(pButton->GetZoomState(), 1) << "the pad's zoom is ignored while an animation runs";
    pButton->UpdateZoom();  // the first step only starts the clock
    EXPECT_EQ(pButton->GetZoomPosition(), 0.0f);
    m_clock.AdvanceMs(300);
    pButton->UpdateZoom();
    const float p = pButton->GetZoomPosition();
    EXPECT_GT(p, 0.0f);
    EXPECT_LT(p, 1.0f);
    EXPECT_NEAR(pButton->GetView()[VIEW_DISTANCE], 2.0f - p, 1e-5f) << "the view blends the presets";
    for (int i = 0; i < 10 && pButton->GetZoomState(); ++i) {
        m_clock.AdvanceMs(300);
        pButton->UpdateZoom();
    }
    EXPECT_EQ(pButton->GetZoomState(), 0);
    EXPECT_EQ(pButton->GetZoomPosition(), 1.0f);
    EXPECT_EQ(pButton->GetView()[VIEW_DISTANCE], 1.0f);

    // In the close-up a mouse move eases the pitch towards level and vertical drags never change it.
    pButton->OnMouseMove(20, 20, 0);
    SetPresets(*pButton, 1.0f, 1.0f);
    m_clock.AdvanceMs(100);
    pButton->OnLButtonDown(20, 20, 1);
    pButton->OnMouseMove(20, 10, 1);
    const float fPitch = pButton->GetZoomPreset(0)[VIEW_PITCH];
    EXPECT_NEAR(fPitch, 1.0f + (1.57f - 1.0f) * 0.5f, 1e-4f);
    EXPECT_EQ(pButton->GetView()[VIEW_PITCH], pButton->GetZoomPreset(1)[VIEW_PITCH]);

    // A wheel step forward while zoomed in ends at once with no movement.
    pButton->OnMouseWheel(0, 0, 120, 0);
    pButton->UpdateZoom();
    m_clock.AdvanceMs(16);
    pButton->UpdateZoom();
    EXPECT_EQ(pButton->GetZoomState(), 0);
    EXPECT_EQ(pButton->GetZoomPosition(), 1.0f);
    // The pad zooms out from an end position.
    pButton->OnXPadButtonDown(7);
    EXPECT_EQ(pButton->GetZoomState(), 2);
}

TEST_F(MeshButtonTest, ANonInteractiveButtonIsAButtonAndThePadPressesItAtItsCentre)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7, {10, 10, 90, 50});
    EXPECT_EQ(pButton->OnMouseWheel(0, 0, 120, 0), 0);
    EXPECT_EQ(pButton->GetZoomState(), 0);
    EXPECT_EQ(pButton->OnXPadButtonDown(10), 1);
    EXPECT_TRUE(pButton->GetStateWord() & CTRL_PRESSED) << "pressed as a button";
    EXPECT_EQ(pButton->OnXPadButtonDown(3), 0);
}

} // namespace

namespace {

class MeshButtonHeroTest : public CCharacterTest {
protected:
    // A texture-mode button showing the template with no appearance choices, its model built and loaded.
    static CRef<CSMeshButton> BuiltButton(const char* szTemplate)
    {
        const int32_t anAppearance[MESHBUTTON_APPEARANCE_VALUES] = {};
        const int32_t anColours[MESHBUTTON_COLOUR_VALUES] = {};
        CRef<CSMeshButton> pButton;
        pButton.Attach(new CSMeshButton);
        pButton->SetUnitModel(GetUpdateIdByName(szTemplate), 0, anAppearance, anColours, {}, {});
        pButton->BuildModel();
        if (pButton->GetModel())
            pButton->GetModel()->EnsurePartsLoaded();
        return pButton;
    }
};

// A hero template shows as a figure of its look with the appearance choices given; a change of choices
// makes the changed parts again. Any other unit is its single model, and appearance changes pass it by.
TEST_F(MeshButtonHeroTest, AHeroTemplateIsAFigureOfItsLookAndOnlyAHeroTakesAppearanceChanges)
{
    CRef<CSMeshButton> pHero = BuiltButton("Hero");
    ASSERT_NE(pHero->GetModel(), nullptr);
    EXPECT_TRUE(pHero->IsBuilt());
    EXPECT_EQ(PartModelName(*pHero->GetModel(), 1), "Character\\Hair.vdf") << "the look's hair";
    int32_t anChanged[MESHBUTTON_APPEARANCE_VALUES] = {};
    anChanged[1] = 3;
    pHero->SetAppearance(anChanged);
    EXPECT_EQ(pHero->GetAppearance()[1], 3);
    EXPECT_EQ(pHero->GetStateMark(), -1) << "the picture is stale";

    CRef<CSMeshButton> pKnight = BuiltButton("Knight");
    ASSERT_NE(pKnight->GetModel(), nullptr);
    EXPECT_EQ(PartModelName(*pKnight->GetModel(), CHARACTER_MAIN_PART), "Knight.vdf");
    EXPECT_EQ(PartModelName(*pKnight->GetModel(), 1), "") << "no figure";
    pKnight->SetAppearance(anChanged);
    EXPECT_EQ(pKnight->GetAppearance()[1], 0) << "not a hero: nothing stored";
    pHero->ReleaseModel();
    pKnight->ReleaseModel();
}

// In the close-up a figure whose head stands above its hips is shifted below the framing base; the
// full figure is not shifted, nor is a model without those locators.
TEST_F(MeshButtonHeroTest, TheCloseUpShiftsAFigureByItsHeadAboveItsHips)
{
    CRef<CSMeshButton> pHero = BuiltButton("Hero");
    ASSERT_NE(pHero->GetModel(), nullptr);
    SCharacterMesh& figure = *pHero->GetModel();
    const float fBase = MeshButtonSettings().HeadFramingHeight;
    EXPECT_EQ(MeshCloseUpHeightShift(figure, 0.5f), 0.0f) << "the full figure";
    const float fShift = MeshCloseUpHeightShift(figure, 1.0f);
    EXPECT_LT(fShift, fBase);
    EXPECT_GT(fShift, fBase - 8.0f) << "a head some squares above the hips at most";
    CRef<CSMeshButton> pCrate = BuiltButton("Crate");
    ASSERT_NE(pCrate->GetModel(), nullptr);
    EXPECT_EQ(MeshCloseUpHeightShift(*pCrate->GetModel(), 1.0f), 0.0f) << "no head, no hips";
    pHero->ReleaseModel();
    pCrate->ReleaseModel();
}

} // namespace

namespace {

constexpr int KEY_X = 0x2D, KEY_B = 0x30, KEY_C = 0x2E, KEY_NUMPAD_MULTIPLY = 0x37, KEY_NUMPAD_DIVIDE = 0xB5;

// Held keys change the tuned view: the value key with numeric-pad * grows by its step, with / shrinks;
// nothing without either, and nothing while the pad drives the interface.
TEST_F(MeshButtonTest, HeldTuningKeysChangeTheViewValuesByTheirSteps)
{
    const struct {
        std::vector<int> arrKeys;
        bool bPad;
        int nView;
        float fExpected;
    } cases[] = {
        {{KEY_X, KEY_NUMPAD_MULTIPLY}, false, VIEW_OFFSET_X, 0.51f},
        {{KEY_X, KEY_NUMPAD_DIVIDE}, false, VIEW_OFFSET_X, 0.49f},
        {{KEY_B, KEY_NUMPAD_DIVIDE}, false, VIEW_PITCH, 0.49f},
        {{KEY_C, KEY_NUMPAD_MULTIPLY}, false, VIEW_DISTANCE, 0.52f},
        {{KEY_X}, false, VIEW_OFFSET_X, 0.5f},
        {{KEY_X, KEY_NUMPAD_MULTIPLY}, true, VIEW_OFFSET_X, 0.5f},
    };
    for (const auto& c : cases) {
        float arrView[MESH_VIEW_VALUES] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        float* const arrTargets[MESH_VIEW_VALUES] = {&arrView[0], &arrView[1], &arrView[2], &arrView[3], &arrView[4],
                                                     &arrView[5], &arrView[6], &arrView[7], &arrView[8]};
        m_host.m_arrHeldKeys = c.arrKeys;
        m_host.m_bPad = c.bPad ? 1 : 0;
        StepTunedView(arrTargets);
        EXPECT_FLOAT_EQ(arrView[c.nView], c.fExpected) << &c - cases;
        for (int i = 0; i < MESH_VIEW_VALUES; ++i) {
            if (i != c.nView) {
                EXPECT_FLOAT_EQ(arrView[i], 0.5f) << &c - cases << " value " << i;
            }
        }
    }
    m_host.m_arrHeldKeys.clear();
    m_host.m_bPad = 0;
}

// The global override: every button draws with the override view and lighting, the keys change the
// override, and pictures are rendered every frame and never shared while tuning is on.
TEST_F(MeshButtonTest, TheGlobalOverrideDrawsEveryButtonWithTheTunedViewEveryFrame)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    MeshButtonSettings().TuneOverrideView = 1;
    MeshButtonSettings().OverrideLighting = 1;
    m_host.m_arrHeldKeys = {KEY_C, KEY_NUMPAD_MULTIPLY};
    UpdateMeshButtonTuning();
    EXPECT_FLOAT_EQ(MeshButtonSettings().OverrideView[OVERRIDE_DISTANCE], 2.02f);
    m_host.m_arrHeldKeys.clear();
    pButton->RenderToTexture();
    pButton->RenderToTexture();
    ASSERT_EQ(pButton->m_arrPreviews.size(), 2u) << "a picture every frame";
    EXPECT_FLOAT_EQ(pButton->m_arrPreviews[1].fDistance, 2.02f);
    EXPECT_FLOAT_EQ(pButton->m_arrPreviews[1].fPitch, 0.3f);
    EXPECT_EQ(pButton->m_arrPreviews[1].nPost1, int32_t(0xFF000000u)) << "the override lighting";
    EXPECT_EQ(pButton->m_arrPreviews[1].nSunAzimuth, 0);
    EXPECT_EQ(GetMeshPictureCount(), 0) << "nothing shared while tuning";
    EXPECT_FLOAT_EQ(pButton->GetView()[VIEW_DISTANCE], 1.0f) << "the button's own view stays";
}

// Per-button tuning changes the view of the mesh button under the cursor only.
TEST_F(MeshButtonTest, PerButtonTuningChangesTheButtonUnderTheCursor)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pLeft = MakeButton(*pDialog, 7);
    CRecordingMeshButton* pRight = MakeButton(*pDialog, 8, {100, 0, 180, 40});
    MeshButtonSettings().TuneButtonView = 1;
    const SInterfaceRect rc = pRight->GetRect();
    m_host.m_nCursorX = (rc.left + rc.right) / 2;
    m_host.m_nCursorY = (rc.top + rc.bottom) / 2;
    m_host.m_arrHeldKeys = {KEY_X, KEY_NUMPAD_MULTIPLY};
    const float fLeftBefore = pLeft->GetView()[VIEW_OFFSET_X];
    const float fRightBefore = pRight->GetView()[VIEW_OFFSET_X];
    UpdateMeshButtonTuning();
    m_host.m_arrHeldKeys.clear();
    EXPECT_FLOAT_EQ(pRight->GetView()[VIEW_OFFSET_X], RoundToThousandth(fRightBefore + 0.01f));
    EXPECT_FLOAT_EQ(pLeft->GetView()[VIEW_OFFSET_X], fLeftBefore);
}

} // namespace
