#include "archive/ViewArchive.h"

#include <optional>
#include <set>

#include "app/UserInterface.h"
#include "archive/ZipArchive.h"
#include "pages/HtmlPage.h"
#include "platform/FileSystem.h"
#include "util/LinkAddress.h"
#include "util/Cp1252.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

// The one page of an archive preview. Check logs are extracted under this name.
constexpr std::string_view kIndexPage = "index.htm";

// "Zurück" in code page 1252, the encoding of every page.
constexpr std::string_view kBackLink = "</font></table>\n<hr>\n\r\n<a href=\"ARCHIV\" target=\"_blank\">"
                                       "<font face=\"Verdana\"size=\"2\"color=\"#0000ff\">"
                                       "<img src='../../back.png' border=0>Zur\xFC"
                                       "ck zur Archiv\xFC"
                                       "bersicht<BR>\r\n";

bool EndsWithNoCase(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    text = text.substr(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(text[i]) != lower(end[i]))
            return false;
    }
    return true;
}

/// A path as it stands in a page's links (HTML-escaped, code page 1252).
std::string AsInPage(const std::string& path)
{
    return Utf8ToCp1252Html(EscapeHtml(path));
}

/// Extracts one item; when it needs a password, asks until it extracts or the
/// user cancels. `archive` is reopened with each password entered and keeps
/// the right one for the items that follow, so the prompt comes once. A
/// password that already failed for this item is not asked again: the item
/// is damaged, not locked, and is skipped. False when the user cancelled.
bool ExtractAsking(ZipArchive& archive, const std::string& archivePath, int index, const std::string& target,
                   UserInterface& ui)
{
    std::set<std::string> failed;
    while (ExtractItem(archive, index, target) == ZipNeedsPassword) {
        const std::optional<std::string> typed
            = ui.PromptPassword("Passwort:", "Archiv Passwort", PasswordForm::SingleEntry);
        if (!typed)
            return false;
        const std::string password = ArchivePassword(*typed);
        if (!failed.insert(password).second)
            return true;
        CloseArchive(archive);
        archive = OpenArchive(archivePath, password);
    }
    return true;
}

} // namespace

std::string ArchivePreviewFolder(const WorkFolders& folders)
{
    return folders.ArchiveFolder + "preview/";
}

void ClearArchivePreview(const WorkFolders& folders)
{
    if (folders.ArchiveFolder.empty())
        return;
    // Whole tree: items stored with folder names are extracted into subfolders.
    RemoveFolderTree(ArchivePreviewFolder(folders));
}

std::string_view BackLinkText()
{
    return kBackLink;
}

bool ViewArchive(const std::string& linkTarget, const Workspace& workspace, UserInterface& ui)
{
    const WorkFolders& folders = workspace.Folders;
    if (folders.ArchiveFolder.empty())
        return false;
    ClearArchivePreview(folders);
    const std::string preview = ArchivePreviewFolder(folders);
    CreateFolder(preview);

    const std::string archivePath = LocalPathOfAddress(linkTarget);
    ZipArchive archive = OpenArchive(archivePath);
    const int count = ItemCount(archive);
    for (int index = 0; index < count; ++index) {
        std::string name = GetItem(archive, index);
        // Record files stay in the archive: the preview shows the check log,
        // the invoices and their certificates.
        if (EndsWithNoCase(name, ".bin"))
            continue;
        if (EndsWithNoCase(name, ".htm"))
            name = kIndexPage;
        const std::optional<std::string> target = ItemTargetPath(preview, name);
        if (!target)
            continue;
        if (!ExtractAsking(archive, archivePath, index, *target, ui)) {
            CloseArchive(archive);
            return false;
        }
    }
    CloseArchive(archive);

    const std::string page = preview + std::string(kIndexPage);
    std::string text;
    if (!ReadWholeFile(page, text))
        return false;
    DeleteFile(page);
    // The check log's links pointed into the Ok folder when it was written;
    // the extracted copies are here now.
    if (!folders.OkFolder.empty())
        text = ReplaceAll(text, AsInPage(folders.OkFolder), AsInPage(preview));
    // The page header holds this once, at the end of its title block.
    text = ReplaceAll(text, "</font></table>", kBackLink);
    if (!WriteFileAtomic(page, text))
        return false;
    ui.Navigate(page);
    return true;
}

} // namespace kivo
