#pragma once

#include <cstdint>
#include <string>

#include "app/AppSettings.h"
#include "intake/VerifyInvoice.h"
#include "pages/HtmlPage.h"
#include "util/InstallationSettings.h"

namespace kivo {

class CategoryTree;
class DocumentOpener;
class UserInterface;

/// What the shell needs from outside: the user interface seam, the category
/// tree, the check's environment and the document opener.
struct ShellServices {
    UserInterface& ui;
    CategoryTree& tree;
    const VerificationEnvironment& verification;
    DocumentOpener& opener;
    /// The program's own German handbook, opened by "Hilfe" when the base
    /// folder holds no "kivo.chm".
    std::string handbookPath;
};

/// The command logic of the main window, without the window: start-up, the
/// category tree and the page each category shows, the toolbar commands and
/// the commands that arrive as links from the browser pane. The window owns
/// one and forwards its messages and commands to it.
class ApplicationShell {
public:
    explicit ApplicationShell(ShellServices services);

    /// Start-up in `currentDirectory`: the workspace, the page style of both
    /// page writers, the first tree fill, the info and update check if due.
    void Start(const std::string& currentDirectory);

    /// Rebuilds the tree and the folder index pages; afterwards "Info" is selected.
    void FillCategoryTree();
    /// WM_TREE_SELCHANGED: shows the page of the current item. Answers 0.
    long ShowCategory();
    /// WM_TREE_DELETE: asks, then deletes the current info page. Answers 0.
    long DeleteInfoPage();
    /// WM_WEBVIEW_LINK: carries out the command of a link address; -1 when
    /// handled (the browser opens no window), 0 to let the browser open it.
    long HandleLinkCommand(const std::string& address);

    /// "Prüfen": the check run, tree refill, and the invoice book shown.
    void Check();
    /// "Aktualisieren": tree refill, the selected category shown again.
    void RefreshView();
    /// "Rechnungsbuch".
    void Report();
    /// "Hilfe": "kivo.chm" of the base folder, else the program's handbook.
    void Help();
    /// "Archiv": the Ok folder's files into a new archive, then the tree refilled.
    void Archive();
    /// Command 906: the info and update check at once, due or not.
    void UpdateCheck();
    /// "Beenden" and closing the window: the preview folders and the CRL
    /// folder are cleared.
    void EndOfProgram();

    const Workspace& GetWorkspace() const { return m_workspace; }
    std::uint32_t SelectedCategory() const { return m_selectedCategory; }

private:
    void ShowPreviewCopy(const std::string& address);
    void CheckForUpdates(bool forced);

    ShellServices m_services;
    Workspace m_workspace;
    HtmlPage m_page;
    HtmlPage m_fehlerPage;
    std::uint32_t m_selectedCategory = 0;
};

} // namespace kivo
