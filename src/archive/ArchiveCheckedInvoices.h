#pragma once

#include <string>

#include "app/AppSettings.h"
#include "util/Clock.h"

namespace kivo {

class UserInterface;

/// How a run of "Archiv" ended.
enum class ArchiveOutcome {
    Archived,         ///< the archive is complete and the Ok folder's files are gone
    NothingToArchive, ///< no ".xml" file in the Ok folder; the message was shown
    Cancelled,        ///< the password prompt was cancelled; nothing changed
    Failed,           ///< no archive was made, every file stays; the message was shown
};

struct ArchiveRun {
    ArchiveOutcome outcome = ArchiveOutcome::NothingToArchive;
    /// The archive written (Archived) or attempted (Failed).
    std::string archivePath;
};

/// The time stamp of an archive name: "03-27-07_16.32.44" for 27 March 2007,
/// 16:32:44 (month, day, two-digit year, hour, minute, second).
std::string ArchiveTimeStamp(const DateTime& local);

/// "<archive folder>archiv<stamp>.zip"; when that name is taken,
/// "archiv<stamp>_2.zip", "_3" and so on, so an earlier archive is never
/// replaced and the name still ends in ".zip" for the archive page.
std::string FreeArchivePath(const std::string& archiveFolder, const std::string& stamp);

/// "Archiv": moves every file of the Ok folder (not its "index.htm", not its
/// subfolders) into a new archive in the archive folder, named after the
/// clock's local time. The Ok folder's "index.htm" goes in as
/// "Prüfprotokoll.htm". With `UsePassword` 1 the password is asked for
/// (`ConfirmEntry`) and every item is encrypted; an empty password gives an
/// archive without one.
///
/// The files are deleted only after the archive has been completed and read
/// back; on any failure no archive is left, every file stays where it was
/// (the check log gets its name back) and a message box says so. Progress:
/// one step per file added. The caller refills the category tree afterwards
/// (Archived and Failed change the folders).
ArchiveRun ArchiveCheckedInvoices(const Workspace& workspace, UserInterface& ui,
                                  const Clock& clock = SystemClock());

} // namespace kivo
