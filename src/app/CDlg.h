#pragma once

#include <memory>

#include "app/ApplicationShell.h"
#include "app/LumoTreeCategories.h"
#include "app/ProgramServices.h"
#include "app/UserInterface.h"
#include "controls/CResizableDialog.h"
#include "controls/WindowMessages.h"

class QProgressBar;
class QToolBar;
class QLabel;

namespace kivo {

class CLumoIEControl;
class CLumoTree;
class DocumentOpener;

/// The main window: toolbar, category tree, browser pane and progress bar.
/// It is the user interface of the application shell and the receiver of the
/// tree's and the web view's messages; every command goes to the shell.
class CDlg final : public CResizableDialog, public MessageTarget, public UserInterface {
    Q_OBJECT

public:
    /// Toolbar commands.
    enum Command : int {
        CommandCheck = 1,
        CommandEnd = 2,
        CommandArchive = 901,
        CommandRefresh = 902,
        CommandReport = 903,
        CommandPrint = 904,
        CommandHelp = 905,
        CommandUpdateCheck = 906,
    };

    /// `opener` shows documents outside the program (default: the desktop's).
    explicit CDlg(ProgramServices& services, DocumentOpener* opener = nullptr, QWidget* parent = nullptr);
    ~CDlg() override;

    /// Runs a command as its toolbar button does.
    void OnCommand(int command);

    long SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

    // UserInterface
    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;
    void SetProgressRange(int count) override;
    void StepProgress() override;
    void ResetProgress() override;
    void SelectByData(std::uint32_t data) override;
    void Navigate(const std::string& path) override;
    std::optional<std::string> PromptPassword(std::string_view prompt, std::string_view caption,
                                              PasswordForm form) override;
    void EndProgram() override;

    ApplicationShell& Shell() { return *m_shell; }
    CLumoTree& Tree() { return *m_tree; }
    CLumoIEControl* WebView() { return m_webView; }
    QToolBar& ToolBar() { return *m_toolBar; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void CreateToolBar();
    void WriteBaseFolderImages();

    ProgramServices& m_services;
    CLumoTree* m_tree = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_placeholder = nullptr;
    CLumoIEControl* m_webView = nullptr;
    std::unique_ptr<LumoTreeCategories> m_categories;
    std::unique_ptr<ApplicationShell> m_shell;
    bool m_ending = false;
};

} // namespace kivo
