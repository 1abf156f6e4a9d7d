#pragma once

#include "app/AppSettings.h"

namespace kivo {

/// The clean-up when the program ends ("Beenden", closing the window, and
/// after an update has been started), in this order: the page preview folder
/// (copies of opened invoices), the archive preview folder, and the CRL
/// folder, so revocation lists are downloaded anew in every run. Files are
/// deleted and the folders removed; nothing is reported.
void CleanUpAtExit(const WorkFolders& folders);

} // namespace kivo
