#pragma once

#include <cstdint>
#include <string>

#include "util/CalendarDate.h"

namespace kivo {

/// The look of generated pages; the field names are the keys of section HTML
/// of "kivo.ini".
struct PageStyle {
    std::string BgColor;
    std::string LinkColor;
    std::string LinkFont;
    int LinkSize = 0;
    std::string TextColor;
    std::string TextFont;
    int TextSize = 0;
    std::string HeaderColor;
    std::string HeaderFont;
    std::string HeaderFontColor;
    int HeaderSize = 0;
    int BorderSize = 0;

    /// The style a new "kivo.ini" gets.
    static PageStyle Defaults();
};

/// Settings and update state loaded at start-up.
struct AppSettings {
    int UsePassword = 0;
    int UseCSV = 0;
    PageStyle Style;
    std::string ScrambleKey;
    /// Day from which the info and update check is due.
    CalendarDate NextCheckDate;
    std::int32_t Counter = 0;
};

/// The working folders; every path ends with "/" (except a configured input
/// folder, which is taken as written) and file names are appended directly.
struct WorkFolders {
    std::string BaseFolder;
    std::string InputFolder;
    std::string OkFolder;
    std::string FehlerFolder;
    std::string ArchiveFolder;
    std::string XsltFolder;
    std::string InfoFolder;

    std::string CrlFolder() const { return BaseFolder + "crl/"; }
    std::string PreviewFolder() const { return BaseFolder + "preview/"; }
};

/// The state that the main window owns for the whole run and that every
/// operation of the core reads.
struct Workspace {
    WorkFolders Folders;
    AppSettings Settings;
};

} // namespace kivo
