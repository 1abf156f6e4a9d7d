#pragma once

#include <string>
#include <string_view>

#include "app/AppSettings.h"

namespace kivo {

class UserInterface;

/// The folder an archive is extracted into for viewing: "preview/" inside
/// the archive folder (not the page preview folder of the base folder).
std::string ArchivePreviewFolder(const WorkFolders& folders);

/// Removes the archive preview folder with everything in it.
void ClearArchivePreview(const WorkFolders& folders);

/// The link inserted below the title of a viewed check log: back to the
/// archive page through the command "ARCHIV", with the picture "back.png" of
/// the base folder. Code page 1252, as the page; its link and font stay open.
std::string_view BackLinkText();

/// Opens an archive for viewing (a click on its line of the archive page):
/// empties the archive preview folder, extracts every item but the record
/// files (".bin") into it, each ".htm" item as "index.htm", asks for the
/// password (`SingleEntry`) when the first encrypted item needs it, then
/// points the check log's links from the Ok folder to the extracted copies,
/// adds the back link and shows the page. False when nothing was shown
/// (prompt cancelled, no check log in the archive, archive unreadable). Items
/// whose names would leave the preview folder are skipped.
bool ViewArchive(const std::string& linkTarget, const Workspace& workspace, UserInterface& ui);

} // namespace kivo
