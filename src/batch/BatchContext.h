#pragma once

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "batch/ConsoleUserInterface.h"
#include "util/InstallationSettings.h"

namespace kivo {

/// Exit codes of kivo-batch.
enum BatchExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

/// What every kivo-batch command gets: its arguments (without the command
/// name), the terminal's user interface, the installation settings and the
/// workspace that Prepare() fills by the program's start-up routine.
struct BatchContext {
    std::vector<std::string> args;
    ConsoleUserInterface ui;
    InstallationSettings installation = LoadInstallationSettings();
    Workspace workspace;

    /// Runs the start-up routine in the current directory.
    void Prepare();
};

/// Prints the usage text to standard error and returns ExitUsage.
int UsageError();

// The commands, one group per source file.
int CommandInit(BatchContext& context);
int CommandCheck(BatchContext& context);
int CommandReport(BatchContext& context);
int CommandArchive(BatchContext& context);
int CommandVerify(BatchContext& context);
int CommandCerts(BatchContext& context);
int CommandUpdateCheck(BatchContext& context);

} // namespace kivo
