#pragma once

#include <string>

#include "app/AppSettings.h"
#include "util/InstallationSettings.h"

namespace kivo {

class UserInterface;

/// The start-up routine: derives the working folders from `currentDirectory`
/// (the base folder, without a final "/"), completes an update installed by
/// the previous run, loads or creates "kivo.dnd", reads "kivo.ini" and writes
/// every value straight back, creates the working folders and writes the
/// welcome and about pages where they are missing. No failure is reported;
/// every step falls back to a default.
void PrepareWorkspace(Workspace& workspace, const std::string& currentDirectory,
                      const InstallationSettings& installation, UserInterface& ui);

/// Writes "welcome.mht" and "about.mht" into the base folder from the copies
/// compiled into the program, each only where it is missing. False when a
/// page could not be created (the about page is then not looked at).
bool WriteEmbeddedPages(const WorkFolders& folders);

/// The pages compiled into the program.
std::string_view EmbeddedWelcomePage();
std::string_view EmbeddedAboutPage();

} // namespace kivo
