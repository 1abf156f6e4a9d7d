/*
 * Carries out the main window's commands on one Workspace that Start must fill first, since every
 * other method reads it. Start does this through PrepareWorkspace, gives both page writers the
 * loaded style, fills the tree and runs the update check only if it is due. Most commands call one
 * core operation (CheckRun, BuildInvoiceTable, ArchiveCheckedInvoices, RunUpdateCheck,
 * CleanUpAtExit) and then rebuild the tree, which also rewrites the folder index pages and their
 * counts. Each tree item's data picks the page ShowCategory shows, and m_selectedCategory
 * remembers it so RefreshView can select it again.
 */
#include "app/ApplicationShell.h"

#include "app/CategoryTree.h"
#include "app/PrepareWorkspace.h"
#include "app/UserInterface.h"
#include "archive/ArchiveCheckedInvoices.h"
#include "archive/EndOfProgram.h"
#include "intake/CheckRun.h"
#include "pages/FolderIndex.h"
#include "pages/InvoiceTable.h"
#include "platform/DocumentOpener.h"
#include "platform/FileSystem.h"
#include "update/RunUpdateCheck.h"

namespace kivo {

namespace {

// For example, "Ok" with 5 gives "Ok (5)".
std::string Counted(const char* label, int count)
{
    return std::string(label) + " (" + std::to_string(count) + ")";
}

} // namespace

ApplicationShell::ApplicationShell(ShellServices services) : m_services(std::move(services)) {}

void ApplicationShell::Start(const std::string& currentDirectory)
{
    PrepareWorkspace(m_workspace, currentDirectory, m_services.verification.installation, m_services.ui);
    m_page.SetStyle(m_workspace.Settings.Style);
    m_fehlerPage.SetStyle(m_workspace.Settings.Style);
    FillCategoryTree();
    CheckForUpdates(false);
}

void ApplicationShell::FillCategoryTree()
{
    CategoryTree& tree = m_services.tree;
    const WorkFolders& folders = m_workspace.Folders;
    // Items are appended relative to the current one. Ok is added as a child of Geprüft, Fehler as
    // Ok's sibling, and MoveToParent steps back so Archiv is top-level again.
    tree.DeleteAll();
    tree.AddItem("Herzlich Willkommen", TreeAfterCurrent, CategoryWelcome, ImagePage);
    // Writes the folder index pages and returns the counts for the labels; ok 12 and fehler 3 give
    // "Geprüft (12/3)".
    const FolderCounts counts = BuildFolderIndexes(folders, m_page);
    tree.AddItem(Counted("Zu prüfen", counts.input), TreeAfterCurrent, CategoryInput, ImageInputFolder);
    tree.AddItem("Geprüft (" + std::to_string(counts.ok) + "/" + std::to_string(counts.fehler) + ")",
                 TreeAfterCurrent, CategoryChecked, ImageFolder);
    tree.AddItem(Counted("Ok", counts.ok), TreeChild, CategoryOk, ImageTick);
    tree.AddItem(Counted("Fehler", counts.fehler), TreeAfterCurrent, CategoryFehler, ImageCross);
    tree.MoveToParent();
    tree.AddItem(Counted("Archiv", counts.archives), TreeAfterCurrent, CategoryArchive, ImagePadlock);
    tree.AddItem("Über ...", TreeAfterCurrent, CategoryAbout, ImagePage);
    tree.AddItem("Info", TreeAfterCurrent, CategoryInfo, ImagePage);

    int infoPages = 0;
    // Each .mht file that is not a directory becomes an item under Info. The first is added as a
    // child and the rest as siblings, with data CategoryFirstInfoPage, +1, +2 and so on. The label
    // drops the 4-character ending, so "Preise.mht" becomes "Preise".
    for (const FolderEntry& entry : ListFolder(folders.InfoFolder, "*.mht")) {
        if (entry.isDirectory)
            continue;
        ++infoPages;
        tree.AddItem(entry.name.substr(0, entry.name.size() - 4), infoPages == 1 ? TreeChild : TreeAfterCurrent,
                     CategoryFirstInfoPage - 1 + static_cast<std::uint32_t>(infoPages), ImagePage);
    }
    // After the loop the current item is the last info page, so Info is selected again before its
    // label is updated, for example to "Info (3)".
    tree.SelectByData(CategoryInfo);
    tree.SetCurrentText(Counted("Info", infoPages));
    tree.MoveToFirstSibling(true);
    tree.ExpandCurrent(true);
}

long ApplicationShell::ShowCategory()
{
    CategoryTree& tree = m_services.tree;
    const WorkFolders& folders = m_workspace.Folders;
    // Stored before the switch so RefreshView can reselect this category even when no page is
    // shown.
    m_selectedCategory = tree.GetData();
    std::string page;
    switch (m_selectedCategory) {
    case CategoryWelcome: page = folders.BaseFolder + "welcome.mht"; break;
    case CategoryAbout: page = folders.BaseFolder + "about.mht"; break;
    case CategoryInput: page = folders.InputFolder + "index.htm"; break;
    case CategoryArchive: page = folders.ArchiveFolder + "index.htm"; break;
    case CategoryChecked:
    case CategoryOk:
    case CategoryFehler: {
        // This cast relies on the Checked, Ok and Fehler category values equalling the matching
        // TableTarget values.
        const auto target = static_cast<TableTarget>(m_selectedCategory);
        BuildInvoiceTable(target, m_workspace, m_page, m_services.ui);
        page = TablePagePath(folders, target);
        break;
    }
    default:
        if (m_selectedCategory < 100)
            return 0; // "Info" and no item: the page stays
        // Data of 100 and above belongs to an info page, whose item text is the file name without
        // ".mht".
        page = folders.InfoFolder + tree.GetCurrentText() + ".mht";
        break;
    }
    m_services.ui.Navigate(page);
    return 0;
}

long ApplicationShell::DeleteInfoPage()
{
    CategoryTree& tree = m_services.tree;
    m_selectedCategory = tree.GetData();
    // Only info-page items, with data of 100 or more, can be deleted.
    if (m_selectedCategory < 100)
        return 0;
    const std::string name = tree.GetCurrentText() + ".mht";
    if (!m_services.ui.AskYesNo("Soll die Infoseite <" + name + "> wirklich gelöscht werden?",
                                "Infoseite löschen"))
        return 0;
    // Only a name that IsPlainFileName accepts is deleted; the tree is refilled either way.
    if (IsPlainFileName(name))
        DeleteFile(m_workspace.Folders.InfoFolder + name);
    FillCategoryTree();
    // Info is selected again because the refill ends by moving the current item to its first
    // sibling.
    tree.SelectByData(CategoryInfo);
    return 0;
}

void ApplicationShell::Check()
{
    CheckRun(m_workspace, m_page, m_fehlerPage, m_services.ui, m_services.verification);
    FillCategoryTree();
    m_services.tree.SelectByData(CategoryChecked);
}

void ApplicationShell::RefreshView()
{
    // Copied before the refill so the category shown beforehand is the one selected afterwards.
    const std::uint32_t selected = m_selectedCategory;
    FillCategoryTree();
    m_services.tree.SelectByData(selected);
}

void ApplicationShell::Report()
{
    BuildInvoiceTable(TableTarget::ReportPage, m_workspace, m_page, m_services.ui);
}

void ApplicationShell::Help()
{
    const std::string helpFile = m_workspace.Folders.BaseFolder + "kivo.chm";
    // Falls back to the handbook path from ShellServices when the base folder has no "kivo.chm".
    m_services.opener.Open(FileExists(helpFile) ? helpFile : m_services.handbookPath);
}

void ApplicationShell::Archive()
{
    const ArchiveRun run = ArchiveCheckedInvoices(m_workspace, m_services.ui, m_services.verification.clock);
    // Only these two outcomes restyle the page and refill the tree; any other outcome leaves the
    // view as it is.
    if (run.outcome == ArchiveOutcome::Archived || run.outcome == ArchiveOutcome::Failed) {
        m_page.SetStyle(m_workspace.Settings.Style);
        FillCategoryTree();
    }
}

void ApplicationShell::UpdateCheck()
{
    CheckForUpdates(true);
}

void ApplicationShell::CheckForUpdates(bool forced)
{
    const VerificationEnvironment& outside = m_services.verification;
    // The update check gets a callback so it can refill the tree itself.
    RunUpdateCheck(forced, m_workspace,
                   {outside.installation.UpdateServer, outside.downloader, outside.clock, [this] { FillCategoryTree(); }});
}

void ApplicationShell::EndOfProgram()
{
    CleanUpAtExit(m_workspace.Folders);
}

} // namespace kivo
