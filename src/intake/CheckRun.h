#pragma once

#include <string>

#include "app/AppSettings.h"
#include "intake/VerifyInvoice.h"

namespace kivo {

class HtmlPage;
class UserInterface;

/// What one check run did, for the summary of its caller.
struct CheckRunSummary {
    int files = 0;      ///< invoice files found in the input folder
    int valid = 0;      ///< moved to the Ok folder
    int fehler = 0;     ///< moved to the Fehler folder
    int leftInInput = 0; ///< left for the next run: offline, not ebInterface, or not movable
    int notMoved = 0;   ///< of those, files whose move failed
};

/// Checks every "*.xml" file of the input folder: each is verified, moved with
/// its certificate file into the Ok or the Fehler folder under a name that
/// begins with its check time, gets a row on that folder's index page and a
/// record file. Offline and non-ebInterface files only show their message and
/// stay. An invoice that cannot be moved (the stored name is taken, the folder
/// is not writable) gets no row and no record: it stays for the next run, and
/// a message at the end says so. No invoice file is ever overwritten.
CheckRunSummary CheckRun(const Workspace& workspace, HtmlPage& okPage, HtmlPage& fehlerPage,
                         UserInterface& ui, const VerificationEnvironment& environment);

/// The namespace URI the file declares for the prefix "eb", read from its raw
/// text: after the first "xmlns:eb", "=" skipped, up to the second double
/// quote. Empty when the file cannot be read or has no such declaration.
std::string ReadInvoiceNamespace(const std::string& path);

/// The name a checked invoice is stored under: its check time without ".", ":"
/// and " ", then "_", then its name in the input folder.
std::string StoredName(const std::string& checkTime, const std::string& inputName);

} // namespace kivo
