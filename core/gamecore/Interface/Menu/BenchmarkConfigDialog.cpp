/*
 * Turns four lists, the compiled benchmark scripts, display modes, multisample types and detail
 * levels, into combo boxes, and on start turns the selected lines back into a script name and a
 * mode for the host. A selected line is used directly as an index into m_arrScripts, m_arrModes or
 * m_arrMultisampleTypes, so each of these is rebuilt together with its combo box. The windowed
 * choice in m_mode has to be settled before the modes and multisample types are filled, because
 * both depend on it. The other choices stay in the combo boxes until Start reads them.
 */
#include "gamecore/Interface/Menu/BenchmarkConfigDialog.h"

#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Menu/CampaignList.h"
#include "gamecore/Interface/Menu/DisplayModeTexts.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Session/TranslateFormat.h"

#include <algorithm>

namespace {

// The order is the meaning: the line's index is the detail level itself, 0 for low to 2 for high.
constexpr const char* DETAIL_LEVEL_KEYS[] = {"translateOptionsLevelLow", "translateOptionsLevelMedium",
                                             "translateOptionsLevelHigh"};

// The combo box's selected line, -1 without a selection or without the combo box.
int SelectedLine(CSDialog& dialog, int nId)
{
    auto* pCombo = dynamic_cast<CSComboBox*>(dialog.GetDlgItem(nId));
    return pCombo ? pCombo->GetCurSel() : -1;
}

// Refills the combo box with the texts and selects the line (the first when it lies outside).
template <class T, class F>
void FillCombo(CSDialog& dialog, int nId, const T& items, int nSelected, F&& textOf)
{
    auto* pCombo = dynamic_cast<CSComboBox*>(dialog.GetDlgItem(nId));
    if (!pCombo)
        return;
    // Old lines go first, because the insertion below counts from 0 and a refill would otherwise
    // mix both lists.
    ResetComboBox(*pCombo);
    int nLine = 0;
    for (const auto& item : items)
        pCombo->GetListPart()->InsertLine(nLine++, textOf(item));
    if (nLine > 0)
        pCombo->SetCurSel(nSelected >= 0 && nSelected < nLine ? nSelected : 0, 1);
}

} // namespace

CMainMenuDialog* CreateBenchmarkConfigDialog()
{
    return new CBenchmarkConfigDialog;
}

int CBenchmarkConfigDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    // Starting can close this dialog while Start is still running, so a reference is held until
    // the call returns.
    CRef<CSDialog> pKeep;
    pKeep.Share(this);
    // Creation still goes on to the base class after the controls are filled; the three commands
    // end here with 1.
    if (nMessage == DMSG_CREATE) {
        OnInitDialog();
    } else if (nMessage == DMSG_COMMAND && nWParam == ID_BENCHMARK_WINDOWED) {
        auto* pWindowed = dynamic_cast<CSButton*>(GetDlgItem(ID_BENCHMARK_WINDOWED));
        // Without the button the whole condition is false, which counts as full screen.
        m_mode.m_bFullScreen = pWindowed && (pWindowed->GetStateWord() & CTRL_CHECKED) ? 0 : 1;
        // Both lists differ between windowed and full screen. The refill selects from m_mode,
        // which Start alone updates from the combo boxes, so lines picked since then are not
        // carried over.
        FillDisplayModes();
        FillMultisampleTypes();
        return 1;
    } else if (nMessage == DMSG_COMMAND && nWParam == ID_BENCHMARK_START) {
        Start();
        return 1;
    } else if (nMessage == DMSG_COMMAND && nWParam == ID_BENCHMARK_CANCEL) {
        if (IMainMenuHost* pHost = GetMainMenuHost())
            pHost->SetQuitCode(QUIT_CODE);
        return 1;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CBenchmarkConfigDialog::OnInitDialog()
{
    const SInterfaceRect rect = GetRect();
    // Move gets the distance to go rather than the target: a dialog whose left edge is at 200 is
    // moved by -150 to reach 50.
    Move(BENCHMARK_CONFIG_X - rect.left, BENCHMARK_CONFIG_Y - rect.top);
    // The start mode must be known before the lists are filled, as they select their lines from
    // it. Without a host the defaults of SBenchmarkMode stay.
    if (IMainMenuHost* pHost = GetMainMenuHost())
        pHost->GetBenchmarkStartMode(m_mode);
    FillScripts();
    if (auto* pWindowed = dynamic_cast<CSButton*>(GetDlgItem(ID_BENCHMARK_WINDOWED)))
        pWindowed->SetCheck(m_mode.m_bFullScreen ? 0 : 1);
    FillDisplayModes();
    FillMultisampleTypes();
    FillDetailLevels();
}

void CBenchmarkConfigDialog::FillScripts()
{
    ListCompiledScripts(BENCHMARKS_FOLDER, m_arrScripts);
    CSArray<CSStringW> arrNames;
    GetCampaignNames(m_arrScripts, arrNames);
    // Names and files share their index, so a script without a display name shows its file name
    // instead of dropping out, which would shift the lines after it.
    for (int i = 0; i < arrNames.GetSize(); ++i)
        if (arrNames[i].IsEmpty())
            arrNames[i] = CSStringW::FromAnsi(m_arrScripts[i]);
    FillCombo(*this, ID_BENCHMARK_SCRIPTS, arrNames, 0, [](const CSStringW& strName) { return strName; });
}

void CBenchmarkConfigDialog::FillDisplayModes()
{
    const SGraphicsSettings& graphics = GetGraphicsSettings();
    FilterDisplayModes(m_mode.m_bFullScreen, graphics.m_nDesktopWidth, graphics.m_nDesktopHeight);
    // The dialog keeps its own copy, so the combo box lines still match it when the shared list is
    // filtered again.
    m_arrModes = graphics.m_arrFiltered;
    const auto it = std::find_if(m_arrModes.begin(), m_arrModes.end(), [this](const SDisplayMode& mode) {
        return mode.m_nWidth == m_mode.m_nWidth && mode.m_nHeight == m_mode.m_nHeight;
    });
    FillCombo(*this, ID_BENCHMARK_RESOLUTION, m_arrModes, int(it - m_arrModes.begin()),
              [](const SDisplayMode& mode) { return ResolutionText(mode.m_nWidth, mode.m_nHeight); });
}

void CBenchmarkConfigDialog::FillMultisampleTypes()
{
    m_arrMultisampleTypes = GetMultisampleTypes(m_mode.m_bFullScreen);
    const auto it = std::find(m_arrMultisampleTypes.begin(), m_arrMultisampleTypes.end(), m_mode.m_nMultisampleType);
    FillCombo(*this, ID_BENCHMARK_MULTISAMPLE, m_arrMultisampleTypes, int(it - m_arrMultisampleTypes.begin()),
              [](int nType) { return MultisampleName(nType); });
}

void CBenchmarkConfigDialog::FillDetailLevels()
{
    FillCombo(*this, ID_BENCHMARK_DETAIL, DETAIL_LEVEL_KEYS, std::clamp(m_mode.m_nDetailLevel, 0, 2),
              [](const char* szKey) { return TranslateText(szKey); });
}

void CBenchmarkConfigDialog::Start()
{
    const int nMode = SelectedLine(*this, ID_BENCHMARK_RESOLUTION);
    const int nScript = SelectedLine(*this, ID_BENCHMARK_SCRIPTS);
    const int nMultisample = SelectedLine(*this, ID_BENCHMARK_MULTISAMPLE);
    // All three indexes are checked before m_mode changes, so a refused start leaves it as it was.
    // A missing combo box reports -1 and is refused too.
    if (nMode < 0 || nMode >= int(m_arrModes.size()) || nScript < 0 || nScript >= m_arrScripts.GetSize() ||
        nMultisample < 0 || nMultisample >= int(m_arrMultisampleTypes.size()))
        return;
    m_mode.m_nWidth = m_arrModes[size_t(nMode)].m_nWidth;
    m_mode.m_nHeight = m_arrModes[size_t(nMode)].m_nHeight;
    m_mode.m_nMultisampleType = m_arrMultisampleTypes[size_t(nMultisample)];
    // The detail level cannot stop the start: without a selection the -1 is clamped to level 0.
    m_mode.m_nDetailLevel = std::clamp(SelectedLine(*this, ID_BENCHMARK_DETAIL), 0, 2);
    // Starting may switch the display mode, which closes this dialog: the choice must outlive it.
    const CSStringA strScript = m_arrScripts[nScript];
    const SBenchmarkMode mode = m_mode;
    if (IMainMenuHost* pHost = GetMainMenuHost())
        pHost->StartConfiguredBenchmark(strScript, mode);
}
