// The graphics, interface, sound and network pages of the options dialog: each control, the field of the
// edited record it shows, its range and conversion, the previews, and the network page's values that live
// in the settings store instead of the record. A control a page template lacks is neither filled nor read,
// and its field keeps its value.
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Menu/DisplayModeTexts.h"
#include "gamecore/Interface/Menu/OptionsDialog.h"
#include "gamecore/Interface/Menu/OptionsValues.h"

#include "enginecore/Misc/Formatter.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// An int field shown by a checkbox (1 or 0) or a slider of a range.
struct SIntControl {
    int nPage;
    int nId;
    // The range applies to sliders only; checkbox rows leave both limits at 0.
    int nMinimum;
    int nMaximum;
    // Returns a reference, so one row serves both directions: FillControls reads the field through
    // it and ReadControls writes it.
    int& (*pfnField)(CSettings&);
};

// A float field shown by a slider of 0..100 steps through a scale.
struct SScaledControl {
    int nPage;
    int nId;
    // Points to a shared scale that has to outlive the table; rows may use the same one.
    const SOptionsSliderScale* pScale;
    float& (*pfnField)(CSettings&);
};

// A lambda without captures converts to the plain function pointer of the row. MEMBER is pasted
// after "r.", so an array element such as m_arrVolumes[SOUND_VOLUME_MUSIC] works as well as a
// simple field.
#define QM_INT_FIELD(MEMBER) [](CSettings& r) -> int& { return r.MEMBER; }
#define QM_FLOAT_FIELD(MEMBER) [](CSettings& r) -> float& { return r.MEMBER; }

// One row ties a control to its field for both filling and reading. The control found on the page
// decides whether it is treated as a checkbox or a slider, so a row for a slider needs a real
// range: 0 to 0 would leave it a single position.
const SIntControl INT_CONTROLS[] = {
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_DETAIL_PRESET, 0, 2, QM_INT_FIELD(m_nDetailsLevel)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR, 0, 10, QM_INT_FIELD(m_nRenderLevelWord)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_QUALITY, 0, 4, QM_INT_FIELD(m_nQualityLevel)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_SHADOWS, 0, 0, QM_INT_FIELD(m_nRenderSwitchA)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_HORIZON, 0, 0, QM_INT_FIELD(m_nHorizonObjects)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_RENDER_SWITCH_B, 0, 0, QM_INT_FIELD(m_nRenderSwitchB)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR_SWITCH, 0, 0, QM_INT_FIELD(m_nRenderSwitchC)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_REVERSE_MOUSE, 0, 0, QM_INT_FIELD(m_nReverseMouse)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_HARDWARE_CURSOR, 0, 0, QM_INT_FIELD(m_nHardwareCursor)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_DIALOG_TEXTS, 0, 0, QM_INT_FIELD(m_nShowDialogTexts)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_AUTO_JOIN, 0, 0, QM_INT_FIELD(m_nAutoJoinEquipment)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_INVERT_VERTICAL, 0, 0, QM_INT_FIELD(m_nInvertedVerticalLook)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_INVERT_HORIZONTAL, 0, 0, QM_INT_FIELD(m_nInvertedHorizontalLook)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_CONSOLE_SPEED, 5, 200, QM_INT_FIELD(m_nConsoleScrollSpeed)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_HIT_INFO, 0, 0, QM_INT_FIELD(m_nShowHitInfo)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_AUTO_AIM_SHOOT, 0, 0, QM_INT_FIELD(m_nAutoAimShoot)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_AUTO_AIM_MAGIC, 0, 0, QM_INT_FIELD(m_nAutoAimMagic)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_WHEEL_SCROLLS_COMMANDS, 0, 0, QM_INT_FIELD(m_nMouseWheelScrollCommands)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_AUTOSAVE, 0, 0, QM_INT_FIELD(m_nAutoSave)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_AUTOSAVE_MINUTES, 1, 30, QM_INT_FIELD(m_nAutoSaveMin)},
    {OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_GLOBAL, 0, 255, QM_INT_FIELD(m_arrVolumes[SOUND_VOLUME_GENERIC])},
    {OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_MUSIC, 0, 255, QM_INT_FIELD(m_arrVolumes[SOUND_VOLUME_MUSIC])},
    {OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_EFFECTS, 0, 255, QM_INT_FIELD(m_arrVolumes[SOUND_VOLUME_FX])},
    {OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_SPEECH, 0, 255, QM_INT_FIELD(m_arrVolumes[SOUND_VOLUME_UNITS])},
    {OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_ENVIRONMENT, 0, 255, QM_INT_FIELD(m_arrVolumes[SOUND_VOLUME_ENVIRONMENT])},
    {OPTIONS_PAGE_SOUND, ID_OPT_PLAY_MUSIC, 0, 0, QM_INT_FIELD(m_nPlayMusic)},
    {OPTIONS_PAGE_SOUND, ID_OPT_SWAP_CHANNELS, 0, 0, QM_INT_FIELD(m_nSwapChannels)},
    {OPTIONS_PAGE_SOUND, ID_OPT_ENVIRONMENT_EFFECTS, 0, 0, QM_INT_FIELD(m_nEAXEnvironment)},
    {OPTIONS_PAGE_NETWORK, ID_OPT_VOICE, 0, 0, QM_INT_FIELD(m_nUseNetVoice)},
    {OPTIONS_PAGE_NETWORK, ID_OPT_CHAT_LOGS, 0, 0, QM_INT_FIELD(m_nLogNetworkChat)},
    {OPTIONS_PAGE_NETWORK, ID_OPT_NETWORK_FLAG, 0, 0, QM_INT_FIELD(m_nShowNetPlayersNames)},
};

// Gamma is not listed here although it uses a scale too: its slider can be disabled, and it is
// filled and read separately with a check for that.
const SScaledControl SCALED_CONTROLS[] = {
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_VIEW_DISTANCE, &DISTANCE_SLIDER, QM_FLOAT_FIELD(m_fViewDistance)},
    {OPTIONS_PAGE_GRAPHICS, ID_OPT_DETAIL_DISTANCE, &DISTANCE_SLIDER, QM_FLOAT_FIELD(m_fDetailDistance)},
    {OPTIONS_PAGE_INTERFACE, ID_OPT_CAMERA_SENSITIVITY, &CAMERA_SENSITIVITY_SLIDER, QM_FLOAT_FIELD(m_fMouseScroll)},
};

#undef QM_INT_FIELD
#undef QM_FLOAT_FIELD

// Multisample types of the detail presets 0, 1 and 2.
constexpr int PRESET_MULTISAMPLE_TYPES[3] = {0, 0, 2};
// Upper limit of the types offered; FillMultisampleList skips supported types outside 0 to 16.
constexpr int HIGHEST_MULTISAMPLE_TYPE = 16;
// The edit state bit that keeps a horizontal scroll bar away.
constexpr uint32_t EDIT_NO_HORIZONTAL_BAR = 0x80000;

// A missing button counts as unchecked, so callers can pass the result of a lookup directly.
bool IsOptionChecked(const CSButton* pButton)
{
    return pButton && (pButton->GetStateWord() & CTRL_CHECKED) != 0;
}

// Requires the control to exist, be visible and be enabled. Null is accepted, which lets callers
// test a lookup and its state in one step.
bool IsOptionUsable(CSDialogItem* pItem)
{
    return pItem && pItem->IsVisible() && !(pItem->GetStateWord() & CTRL_DISABLED);
}

void EnableOptionControl(CSDialogItem* pItem, int bEnable)
{
    if (pItem)
        pItem->EnableWindow(bEnable);
}

bool IsSameCodec(const SGuid& a, const SGuid& b)
{
    // Compares the raw bytes, so two codecs are the same only when the whole identifier is equal.
    return std::memcmp(&a, &b, sizeof(SGuid)) == 0;
}


// A slider the player left where it was keeps its field's exact value: its range and its steps would
// otherwise change a value they cannot show (a full volume of 256, a gamma of 1.0 between two steps).
void ReadIntSlider(const CSSliderCtrl& slider, const SIntControl& row, CSettings& settings)
{
    int& nField = row.pfnField(settings);
    // The field is clamped the way the slider's range limits it. A volume of 256 in the range 0 to
    // 255 is shown as 255: a slider still at 255 leaves 256 in the field, one at 200 stores 200.
    if (slider.GetSliderValue() != std::clamp(nField, row.nMinimum, row.nMaximum))
        nField = slider.GetSliderValue();
}

void ReadScaledSlider(const CSSliderCtrl& slider, const SOptionsSliderScale& scale, float& fField)
{
    // Compares slider positions instead of float values, so a value lying between two steps counts
    // as unchanged while the slider stands on the step chosen for it.
    if (slider.GetSliderValue() != OptionsSliderPosition(scale, fField))
        fField = OptionsSliderValue(scale, slider.GetSliderValue());
}

std::string NarrowOptionText(const CSStringW& strText)
{
    // The narrow string is a temporary; the returned std::string copies its characters before it
    // is destroyed.
    return CSStringA::FromWide(strText.GetText()).GetText();
}

} // namespace

// ---- filling and reading ----

void COptionsDialog::FillControls(const CSettings& settings)
{
    // A working copy, needed because the rows' accessors take a non-const record; the caller's
    // record stays untouched.
    CSettings shown = settings;
    if (m_apPages[OPTIONS_PAGE_GRAPHICS])
        FillGraphicsPage(shown);
    for (const SIntControl& row : INT_CONTROLS) {
        // The button lookup comes first and the slider lookup is the fallback. A row whose control
        // is found as neither is passed over.
        if (auto* pButton = Control<CSButton>(row.nPage, row.nId)) {
            pButton->SetCheck(row.pfnField(shown) != 0);
        } else if (auto* pSlider = Control<CSSliderCtrl>(row.nPage, row.nId)) {
            // The range is set before the value, so the value is placed within this row's limits
            // and not within those the slider had before.
            pSlider->SetSliderRange(row.nMinimum, row.nMaximum);
            pSlider->SetSliderValue(row.pfnField(shown));
        }
    }
    for (const SScaledControl& row : SCALED_CONTROLS) {
        if (auto* pSlider = Control<CSSliderCtrl>(row.nPage, row.nId)) {
            pSlider->SetSliderRange(0, OPTIONS_SLIDER_STEPS);
            pSlider->SetSliderValue(OptionsSliderPosition(*row.pScale, row.pfnField(shown)));
        }
    }
    // Uses the record's own value, so the switch is enabled or greyed correctly before the player
    // has moved the HDR slider.
    SetHdrSwitchEnabled(shown.m_nRenderLevelWord);
    // Has to follow the loop over INT_CONTROLS, because the caption takes its minutes from the
    // slider filled there.
    UpdateAutosaveCaption();
    if (m_apPages[OPTIONS_PAGE_KEYBOARD])
        FillKeyPage();
    if (m_apPages[OPTIONS_PAGE_NETWORK])
        FillNetworkPage(shown);
    ReplaceCreditsPlaceholder();
}

// Copies the page controls into the record without applying anything. Fields without a control
// keep what the record already held, so the caller should pass a filled record and not an empty
// one.
void COptionsDialog::ReadControls(CSettings& settings)
{
    if (auto* pOnly4x3 = Control<CSButton>(OPTIONS_PAGE_GRAPHICS, ID_OPT_ONLY_4X3))
        settings.m_nOnly4x3 = IsOptionChecked(pOnly4x3) ? 1 : 0;
    // Written whenever the graphics page exists; GetSelectedMultisampleType supplies 0 when the
    // list has no usable selection.
    if (m_apPages[OPTIONS_PAGE_GRAPHICS])
        settings.m_nDetailWord = GetSelectedMultisampleType();
    // Where the host cannot set gamma the slider is disabled, and the stored gamma is then kept.
    if (auto* pGamma = Control<CSSliderCtrl>(OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA); IsOptionUsable(pGamma))
        ReadScaledSlider(*pGamma, GAMMA_SLIDER, settings.m_fGammaTotal);
    for (const SIntControl& row : INT_CONTROLS) {
        if (auto* pButton = Control<CSButton>(row.nPage, row.nId))
            row.pfnField(settings) = IsOptionChecked(pButton) ? 1 : 0;
        else if (auto* pSlider = Control<CSSliderCtrl>(row.nPage, row.nId))
            ReadIntSlider(*pSlider, row, settings);
    }
    for (const SScaledControl& row : SCALED_CONTROLS) {
        if (auto* pSlider = Control<CSSliderCtrl>(row.nPage, row.nId))
            ReadScaledSlider(*pSlider, *row.pScale, row.pfnField(settings));
    }
    // m_pBindings exists only once the keyboard page has been filled; until then the record keeps
    // its own bindings.
    if (m_pBindings)
        StoreBindingLines(m_pBindings->GetLines(), settings);
    if (m_apPages[OPTIONS_PAGE_NETWORK])
        ReadNetworkPage(settings);
}

// ---- graphics ----

bool COptionsDialog::IsWindowedChecked()
{
    // The checkbox is the source of the windowed choice while the dialog is open; both the
    // resolution and the multisample lists are built from it.
    return IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_GRAPHICS, ID_OPT_WINDOWED));
}

void COptionsDialog::FillGraphicsPage(const CSettings& settings)
{
    // Shows the mode the device runs in now, which is asked of the host and not taken from the
    // record.
    if (auto* pWindowed = Control<CSButton>(OPTIONS_PAGE_GRAPHICS, ID_OPT_WINDOWED))
        pWindowed->SetCheck(m_pHost->GetDeviceMode().bFullScreen ? 0 : 1);
    if (auto* pOnly4x3 = Control<CSButton>(OPTIONS_PAGE_GRAPHICS, ID_OPT_ONLY_4X3))
        pOnly4x3->SetCheck(settings.m_nOnly4x3 != 0);
    // The windowed and 4:3 checkboxes must be set before this point, since the two list fills read
    // them to decide which entries to offer.
    FillResolutionList();
    FillMultisampleList(settings.m_nDetailWord);
    EnableOptionControl(Control<CSDialogItem>(OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE), 1);
    EnableOptionControl(Control<CSDialogItem>(OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE_LABEL), 1);
    if (auto* pGamma = Control<CSSliderCtrl>(OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA)) {
        pGamma->SetSliderRange(0, OPTIONS_SLIDER_STEPS);
        pGamma->SetSliderValue(OptionsSliderPosition(GAMMA_SLIDER, settings.m_fGammaTotal));
        // Disabling the slider is also what makes ReadControls leave the gamma field alone.
        pGamma->EnableWindow(m_pHost->CanSetGamma());
        if (auto* pLabel = Control<CSDialogItem>(OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA_LABEL); pLabel && !m_pHost->CanSetGamma())
            pLabel->SetControlText(TranslateText("translateOptionsLabelGammaUnavailable"));
    }
}

// Translates the selected line into a size through m_arrDisplayModes, whose entries match the list
// line for line. On false the two outputs are left unchanged, so callers must test the result.
bool COptionsDialog::GetSelectedMode(int& nWidth, int& nHeight)
{
    auto* pList = Control<CSComboBox>(OPTIONS_PAGE_GRAPHICS, ID_OPT_RESOLUTION);
    const int nLine = pList ? pList->GetCurSel() : -1;
    if (!IsOptionUsable(pList) || nLine < 0 || nLine >= int(m_arrDisplayModes.size()))
        return false;
    nWidth = m_arrDisplayModes[size_t(nLine)].m_nWidth;
    nHeight = m_arrDisplayModes[size_t(nLine)].m_nHeight;
    return true;
}

void COptionsDialog::FillResolutionList()
{
    auto* pList = Control<CSComboBox>(OPTIONS_PAGE_GRAPHICS, ID_OPT_RESOLUTION);
    if (!pList)
        return;
    int nWanted = 0, nWantedHeight = 0;
    // The current choice is read before the list and m_arrDisplayModes are emptied, so refilling
    // after a change of the checkboxes keeps the same resolution where it is still offered.
    // Without a selection the device's present size is wanted instead.
    if (!GetSelectedMode(nWanted, nWantedHeight)) {
        const SOptionsDeviceMode device = m_pHost->GetDeviceMode();
        nWanted = device.nWidth;
        nWantedHeight = device.nHeight;
    }
    ResetComboBox(*pList);
    m_arrDisplayModes.clear();

    const SGraphicsSettings& graphics = GetGraphicsSettings();
    // Has to run before the loop below, which walks the filtered modes for the chosen windowed or
    // full-screen state.
    FilterDisplayModes(IsWindowedChecked() ? 0 : 1, graphics.m_nDesktopWidth, graphics.m_nDesktopHeight);
    const bool bOnly4x3 = IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_GRAPHICS, ID_OPT_ONLY_4X3));
    int nSelected = -1;
    for (const SDisplayMode& mode : graphics.m_arrFiltered) {
        // Cross-multiplied to stay in whole numbers: 1024x768 gives 3072 on both sides and stays,
        // while 1280x1024 gives 3840 against 4096 and is dropped.
        if (bOnly4x3 && mode.m_nWidth * 3 != mode.m_nHeight * 4)
            continue;
        // The line number is taken from the array and not from the filter's index, because skipped
        // modes would otherwise shift the list against m_arrDisplayModes.
        const int nLine = int(m_arrDisplayModes.size());
        m_arrDisplayModes.push_back(mode);
        pList->GetListPart()->InsertLine(nLine, ResolutionText(mode.m_nWidth, mode.m_nHeight));
        if (mode.m_nWidth == nWanted && mode.m_nHeight == nWantedHeight)
            nSelected = nLine;
    }
    // When the wanted size is not offered, the last line is chosen. For an empty list this gives
    // -1 and nothing is selected.
    if (nSelected < 0)
        nSelected = int(m_arrDisplayModes.size()) - 1;
    if (nSelected >= 0)
        pList->SetCurSel(nSelected, 1);
}

// Offers the types supported in the checked window state and selects the last one not above nType.
// The type asked for need not be supported itself.
void COptionsDialog::FillMultisampleList(int nType)
{
    auto* pList = Control<CSComboBox>(OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE);
    if (!pList)
        return;
    ResetComboBox(*pList);
    m_arrShownMultisampleTypes.clear();
    int nSelected = 0;
    for (const int nSupported : GetMultisampleTypes(IsWindowedChecked() ? 0 : 1)) {
        if (nSupported < 0 || nSupported > HIGHEST_MULTISAMPLE_TYPE)
            continue;
        const int nLine = int(m_arrShownMultisampleTypes.size());
        m_arrShownMultisampleTypes.push_back(nSupported);
        pList->GetListPart()->InsertLine(nLine, MultisampleName(nSupported));
        if (nSupported <= nType)
            nSelected = nLine;
    }
    if (!m_arrShownMultisampleTypes.empty())
        pList->SetCurSel(nSelected, 1);
}

// Returns the multisample type itself, not the line number. A missing, hidden or disabled list, or
// one without a valid selection, counts as type 0.
int COptionsDialog::GetSelectedMultisampleType()
{
    auto* pList = Control<CSComboBox>(OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE);
    const int nLine = pList ? pList->GetCurSel() : -1;
    if (!IsOptionUsable(pList) || nLine < 0 || nLine >= int(m_arrShownMultisampleTypes.size()))
        return 0;
    return m_arrShownMultisampleTypes[size_t(nLine)];
}

void COptionsDialog::OnDetailPresetChanged()
{
    auto* pPreset = Control<CSSliderCtrl>(OPTIONS_PAGE_GRAPHICS, ID_OPT_DETAIL_PRESET);
    // The clamp keeps the index inside the three-entry table. Preset 2 asks for type 2, and
    // presets 0 and 1 for type 0; the record changes only when ReadControls picks up the new
    // selection.
    if (pPreset)
        FillMultisampleList(PRESET_MULTISAMPLE_TYPES[std::clamp(pPreset->GetSliderValue(), 0, 2)]);
}

void COptionsDialog::SetHdrSwitchEnabled(int nHdrMode)
{
    // Strength 0 means HDR is off, so the switch belonging to it is greyed; any other strength
    // enables it.
    EnableOptionControl(Control<CSDialogItem>(OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR_SWITCH), nHdrMode != 0);
}

void COptionsDialog::OnSliderMoved(int nId)
{
    // The page is tested before the control is looked up, so these previews run only while the
    // graphics page is in front.
    if (IsCurrentPage(OPTIONS_PAGE_GRAPHICS)) {
        auto* pSlider = Control<CSSliderCtrl>(OPTIONS_PAGE_GRAPHICS, nId);
        const int nPosition = pSlider ? pSlider->GetSliderValue() : 0;
        if (nId == ID_OPT_GAMMA && pSlider)
            m_pHost->PreviewGamma(OptionsSliderValue(GAMMA_SLIDER, nPosition));
        else if (nId == ID_OPT_VIEW_DISTANCE && pSlider)
            m_pHost->PreviewViewDistance(OptionsSliderValue(DISTANCE_SLIDER, nPosition));
        else if (nId == ID_OPT_DETAIL_DISTANCE && pSlider)
            m_pHost->PreviewDetailDistance(OptionsSliderValue(DISTANCE_SLIDER, nPosition));
        else if (nId == ID_OPT_HDR && pSlider) {
            // The position is passed on unscaled: 7 of 10 reaches the host as 7, which it takes as
            // strength 0.7.
            m_pHost->PreviewHdrMode(nPosition);
            SetHdrSwitchEnabled(nPosition);
        }
    }
    // This and the volume branch need no page test, as each acts only on its own control ids and
    // looks the slider up on a fixed page.
    if (nId == ID_OPT_AUTOSAVE_MINUTES)
        UpdateAutosaveCaption();
    if (nId == ID_OPT_VOLUME_GLOBAL || nId == ID_OPT_VOLUME_MUSIC) {
        // Of the volume sliders only these two are previewed while moving, as category 0 for the
        // global volume and 1 for the music.
        if (auto* pSlider = Control<CSSliderCtrl>(OPTIONS_PAGE_SOUND, nId))
            m_pHost->PreviewVolume(nId == ID_OPT_VOLUME_GLOBAL ? 0 : 1, pSlider->GetSliderValue());
    }
}

// Writes the number of minutes into the checkbox's own text, so it must be called again whenever
// the slider's value changes.
void COptionsDialog::UpdateAutosaveCaption()
{
    auto* pAutosave = Control<CSButton>(OPTIONS_PAGE_INTERFACE, ID_OPT_AUTOSAVE);
    auto* pMinutes = Control<CSSliderCtrl>(OPTIONS_PAGE_INTERFACE, ID_OPT_AUTOSAVE_MINUTES);
    if (pAutosave && pMinutes)
        pAutosave->SetControlText(
            TranslateFormat("translateOptionsAutosaveFormat", SFormatArg::Int32(pMinutes->GetSliderValue())));
}

// ---- network ----

void COptionsDialog::FillNetworkPage(const CSettings& settings)
{
    if (auto* pCodecs = Control<CSComboBox>(OPTIONS_PAGE_NETWORK, ID_OPT_CODEC)) {
        ResetComboBox(*pCodecs);
        m_arrCodecGuids.clear();
        int nSelected = -1, nLowest = -1, nLowestRate = 0;
        for (const SOptionsVoiceCodec& codec : m_pHost->GetVoiceCodecs()) {
            // Codecs without a name are skipped before their identifier is stored, which keeps
            // m_arrCodecGuids in step with the visible lines.
            if (codec.strName.IsEmpty())
                continue;
            const int nLine = int(m_arrCodecGuids.size());
            m_arrCodecGuids.push_back(codec.guid);
            pCodecs->GetListPart()->InsertLine(nLine, codec.strName);
            if (IsSameCodec(codec.guid, settings.m_voiceDevice))
                nSelected = nLine;
            // Remembers the codec with the lowest maximum rate. The first one is always taken;
            // after that rates of 8000, 4800 and 4800 leave the second line, since an equal rate
            // does not replace it.
            if (nLowest < 0 || codec.nMaxBitRate < nLowestRate) {
                nLowest = nLine;
                nLowestRate = codec.nMaxBitRate;
            }
        }
        // The record's codec may not be among those offered; the one with the lowest rate is then
        // preselected. With no codecs at all nothing is selected.
        if (nSelected < 0)
            nSelected = nLowest;
        if (nSelected >= 0)
            pCodecs->SetCurSel(nSelected, 1);
    }

    // These values come from the settings store and not from the record passed in, so filling the
    // page discards edits to them that were not stored.
    const SNetworkOptions network = ReadNetworkOptions();
    if (auto* pOwnPort = Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_OWN_PORT))
        pOwnPort->SetCheck(network.bOwnGamePort);
    if (auto* pPort = Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_PORT)) {
        // A 32-bit unsigned number has at most 10 digits, which with the terminator fits into the
        // 16 characters.
        char szPort[16];
        std::snprintf(szPort, sizeof(szPort), "%u", network.nGamePort);
        pPort->SetControlText(CSStringW::FromAnsi(szPort));
    }
    if (auto* pNat = Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT))
        pNat->SetCheck(network.bUseNatResolver);
    if (auto* pAddress = Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT_ADDRESS)) {
        pAddress->SetStateBits(EDIT_NO_HORIZONTAL_BAR, 1);
        pAddress->SetControlText(CSStringW::FromAnsi(network.strNatResolverAddress.c_str()));
    }
    // Follows the filling of both checkboxes, because their checked state decides which of the two
    // text fields can be edited.
    SetPortControlsEnabled();
    // Hides the connection information while a game runs; nothing here shows it again, so that
    // state lasts for as long as the control does.
    if (auto* pInfo = Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_CONNECTION_INFO); pInfo && m_pHost->IsGameRunning())
        pInfo->ShowWindow(0);
}

// Ties each text field to its checkbox: the port to the own-port box and the address to the NAT
// box. It needs to run again after either one is toggled.
void COptionsDialog::SetPortControlsEnabled()
{
    EnableOptionControl(Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_PORT),
               IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_OWN_PORT)));
    EnableOptionControl(Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT_ADDRESS),
               IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT)));
}

// Takes over only the codec, because the page's simple checkboxes are read through INT_CONTROLS
// and its port and NAT values go through StoreNetworkValues.
void COptionsDialog::ReadNetworkPage(CSettings& settings)
{
    auto* pCodecs = Control<CSComboBox>(OPTIONS_PAGE_NETWORK, ID_OPT_CODEC);
    const int nLine = pCodecs ? pCodecs->GetCurSel() : -1;
    // Without a usable selection the record keeps the codec it had.
    if (IsOptionUsable(pCodecs) && nLine >= 0 && nLine < int(m_arrCodecGuids.size()))
        settings.m_voiceDevice = m_arrCodecGuids[size_t(nLine)];
}

// Writes the port and NAT values straight to the settings store, apart from the record. Calling
// ReadControls alone therefore does not save them.
void COptionsDialog::StoreNetworkValues()
{
    auto* pPort = Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_PORT);
    auto* pAddress = Control<CSDialogItem>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT_ADDRESS);
    StoreNetworkOptions(IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_OWN_PORT)),
                        pPort ? NarrowOptionText(pPort->GetControlText()) : std::string(),
                        IsOptionChecked(Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_NAT)),
                        pAddress ? NarrowOptionText(pAddress->GetControlText()) : std::string());
}

// ---- voice ----

void COptionsDialog::ShowOptionsMessage(const char* szKey, int nFlags, CMessageBoxAnswer* pAnswer)
{
    // The last argument tells the message box whether a game is running. pAnswer receives the
    // reply and is null for messages that merely inform.
    ShowMessageBox(TranslateText(szKey), nFlags, pAnswer, m_pHost->IsGameRunning());
}

void COptionsDialog::OnVoiceCheckbox()
{
    auto* pVoice = Control<CSButton>(OPTIONS_PAGE_NETWORK, ID_OPT_VOICE);
    // A missing checkbox counts as unchecked and returns here, so pVoice is not null below.
    if (!IsOptionChecked(pVoice) || m_pHost->WasVoiceTestRun())
        return;
    ShowOptionsMessage("translateOptionsMessageFirstTestNetVoice", MB_SET_OK, nullptr);
    // Takes the check back, so voice cannot stay switched on in the dialog before a voice test has
    // succeeded.
    pVoice->SetCheck(0);
}

void COptionsDialog::OnCodecChanged()
{
    auto* pCodecs = Control<CSComboBox>(OPTIONS_PAGE_NETWORK, ID_OPT_CODEC);
    const int nLine = pCodecs ? pCodecs->GetCurSel() : -1;
    // The notice matters only during a network game; outside one the new choice is simply read
    // later with the rest of the page.
    if (!m_pHost->IsNetworkGame() || nLine < 0 || nLine >= int(m_arrCodecGuids.size()))
        return;
    // Compared with the codec in m_settings and not with the previous selection, so going back to
    // that codec shows no message.
    if (!IsSameCodec(m_arrCodecGuids[size_t(nLine)], m_settings.m_voiceDevice))
        ShowOptionsMessage("translateOptionsMessageChangedCodec", MB_SET_OK, nullptr);
}

// Works in two steps: with bRun 0 it only shows a message, and with another value it runs the test
// itself.
void COptionsDialog::TestVoice(int bRun)
{
    if (!bRun) {
        // In a network game the player is told that the test is not possible; otherwise a yes/no
        // question is shown whose reply goes to m_pVoiceTestAnswer. No test has run when this
        // branch returns.
        if (m_pHost->IsNetworkGame())
            ShowOptionsMessage("translateOptionsMessageCantTestNetVoiceIngame", MB_SET_OK, nullptr);
        else
            ShowOptionsMessage("translateOptionsMessageStartTestNetVoiceInfo", MB_SET_YES_NO, m_pVoiceTestAnswer.Get());
        return;
    }
    // Without a capture device the page says so instead of leaving the player guessing.
    if (!m_pHost->RunVoiceTest())
        ShowOptionsMessage("translateOptionsMessageNoVoiceCapture", MB_SET_OK, nullptr);
}
