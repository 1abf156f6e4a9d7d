// The commands that reach the main window as link addresses from its pages.
#include "app/ApplicationShell.h"
#include "app/CategoryTree.h"
#include "app/InvoiceView.h"
#include "app/PreviewCopy.h"
#include "app/UserInterface.h"
#include "archive/ViewArchive.h"
#include "platform/DocumentOpener.h"
#include "platform/FileSystem.h"
#include "util/LinkAddress.h"
#include "update/InstallUpdate.h"

#include <sys/stat.h>

namespace kivo {

namespace {

// Case-sensitive suffix test; the command words DELETE and ARCHIV must therefore arrive in upper
// case.
bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Compares byte by byte, folding only ASCII A to Z; every other byte must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

} // namespace

// Returns 0 only for addresses starting with http that no earlier test caught, leaving them to the
// caller; every other address is handled here and gives -1. The tests run in order, so an http
// address ending in DELETE, ARCHIV or .upd is still handled as that command, while an http address
// ending in zip returns 0.
long ApplicationShell::HandleLinkCommand(const std::string& address)
{
    const WorkFolders& folders = m_workspace.Folders;
    // The preview folder is created for every command, including those that never use it.
    CreateFolder(folders.PreviewFolder());

    if (EndsWith(address, "DELETE")) {
        // Only plain files directly in the Fehler folder are deleted; subfolders and their
        // contents stay.
        for (const FolderEntry& entry : ListFolder(folders.FehlerFolder, "*")) {
            if (!entry.isDirectory)
                DeleteFile(folders.FehlerFolder + entry.name);
        }
        RefreshView();
        return -1;
    }
    if (EndsWith(address, "ARCHIV")) {
        m_services.tree.SelectByData(CategoryArchive);
        m_services.ui.Navigate(folders.ArchiveFolder + "index.htm");
        return -1;
    }
    if (EndsWithNoCase(address, ".upd")) {
        // The digit before ".upd" is the package's version; this is version 2.
        const char version = address.size() > 4 ? address[address.size() - 5] : '0';
        // Example: "pack3.upd" gives '3', above 2, so the package is installed; "x.upd" gives 'x',
        // read as 0, so the current-version message is shown.
        const int number = (version >= '0' && version <= '9') ? version - '0' : 0;
        if (number <= 2) {
            m_services.ui.ShowMessage("Aktuelle Version ist bereits installiert.");
            return -1;
        }
        const VerificationEnvironment& outside = m_services.verification;
        InstallUpdate(address, folders,
                      ProgramInstallEnvironment(outside.downloader, outside.installation.UpdatePublisher,
                                                [this] { m_services.ui.EndProgram(); }));
        return -1;
    }
    if (StartsWithNoCase(address, "http"))
        return 0;
    // The test ignores case and needs no dot, so an address ending in "ZIP" also opens the archive
    // view.
    if (EndsWithNoCase(address, "zip")) {
        ViewArchive(address, m_workspace, m_services.ui);
        return -1;
    }
    // Any other address is taken as an invoice file to preview.
    ShowPreviewCopy(address);
    return -1;
}

// Does nothing, silently, when the address yields no path containing a '/', when its last part is
// not a plain file name, or when any file step fails.
void ApplicationShell::ShowPreviewCopy(const std::string& address)
{
    const WorkFolders& folders = m_workspace.Folders;
    const std::string source = LocalPathOfAddress(address);
    const std::size_t slash = source.rfind('/');
    if (slash == std::string::npos || !IsPlainFileName(source.substr(slash + 1)))
        return;
    const std::string copy = folders.PreviewFolder() + source.substr(slash + 1);

    // The copy, never the invoice itself, gets the stylesheet instruction; it
    // is made writable whatever the invoice's permissions.
    if (!CopyFileReplace(source, copy))
        return;
    chmod(copy.c_str(), 0644);
    std::string text;
    if (!ReadWholeFile(copy, text))
        return;
    // The copy is removed once its text is in memory; it is written again below with the
    // stylesheet instruction.
    DeleteFile(copy);

    // A default.xslt in the stylesheet folder is preferred over the program's own kivo.xslt.
    const std::string chosen = FileExists(folders.XsltFolder + "default.xslt") ? "default.xslt" : "kivo.xslt";
    // A stylesheet the invoice names itself is kept only if it is a plain file name present in the
    // stylesheet folder; otherwise the chosen default replaces it.
    const std::string stylesheet = PointToStylesheet(text, chosen, [&](const std::string& name) {
        return IsPlainFileName(name) && FileExists(folders.XsltFolder + name);
    });
    // Installing kivo.xslt at this point ensures the default exists before the transform reads it.
    if (!WriteFileAtomic(copy, text) || !InstallStylesheet(folders.XsltFolder))
        return;

    // Browsers no longer apply a stylesheet to a local XML file, so the
    // program renders the copy itself and opens the page beside it.
    if (!stylesheet.empty()) {
        // Example: the copy "a.xml" is rendered to "a.xml.html" in the same folder.
        const std::string page = copy + ".html";
        if (TransformToHtml(copy, folders.XsltFolder + stylesheet, page)) {
            m_services.opener.Open(page);
            return;
        }
    }
    // Reached when no instruction could be placed or the transform failed; the XML copy is then
    // opened as it is.
    m_services.opener.Open(copy);
}

} // namespace kivo
