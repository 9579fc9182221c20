#pragma once
// A hint panel for tests of the pad context line: while it lives, the interface's dialogs are test
// dialogs whose hint panel records the text it shows, and the pad information switch is restored after.
#include "../Items/InterfaceFixtures.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Widgets/PadContextMessage.h"

#include <vector>

class CPadHintPanel {
public:
    CPadHintPanel() : m_pHint(new CTestDialog), m_pPanel(new CTestControl(m_pHint.Get()))
    {
        InterfaceRoot().pHintDialog.Share(m_pHint.Get());
        m_dialogs.m_pPanel = m_pPanel.Get();
    }
    ~CPadHintPanel()
    {
        g_bPadInfoSwitch = m_bSavedSwitch;
        InterfaceRoot().pHintDialog.Release();
    }
    CPadHintPanel(const CPadHintPanel&) = delete;
    CPadHintPanel& operator=(const CPadHintPanel&) = delete;

    // The panel's text for the keys: their translations on separate lines.
    static CSStringW Lines(const std::vector<const char*>& arrKeys)
    {
        CSStringW strText;
        for (const char* szKey : arrKeys) {
            if (!strText.IsEmpty())
                strText += u"\n";
            CSStringW strLine;
            TranslateHook(strLine, szKey);
            strText += strLine.GetText();
        }
        return strText;
    }
    const CSStringW& Text() const { return m_dialogs.m_strPanelText; }
    // Whether the text shows in its highlighted form.
    int IsHighlighted() const { return m_dialogs.m_bShown; }
    // The panel disappears (or comes back): nothing can show.
    void SetPresent(bool bPresent) { m_dialogs.m_pPanel = bPresent ? m_pPanel.Get() : nullptr; }

private:
    CTestDialogs m_dialogs;
    CRef<CTestDialog> m_pHint;
    CRef<CTestControl> m_pPanel;
    int m_bSavedSwitch = g_bPadInfoSwitch;
};
