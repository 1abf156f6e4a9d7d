#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "update/PatchScript.h"

namespace kivo {

class Downloader;

/// Starts a program detached, as StartDetached does: program, arguments,
/// working folder; true when it was started.
using ProcessStarter = std::function<bool(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& workingFolder)>;

/// What an update installation needs from outside.
struct UpdateInstallEnvironment {
    Downloader& downloader;
    /// The installation setting UpdatePublisher: path of the publisher's
    /// Ed25519 public key (PEM); empty for the key built into the program.
    std::string publisherKey;
    /// The program that the new program file replaces.
    RunningProgram program;
    /// Starts the update script (the program: StartDetached).
    ProcessStarter startProcess;
    /// Ends the program the way "Beenden" does, clean-up included.
    std::function<void()> endProgram;
};

/// The environment of the running program: this process, StartDetached, and
/// `endProgram` for the end.
UpdateInstallEnvironment ProgramInstallEnvironment(
    Downloader& downloader, const std::string& publisherKey, std::function<void()> endProgram);

/// True when a package item named `storedName` is a new program file: its
/// last four characters are ".exe" in any case.
bool IsProgramFileName(std::string_view storedName);

/// Installs the update package at `address`: downloads it to the info folder
/// as "update.zip", extracts every item into the base folder at its stored
/// name (an absolute name or one that climbs out is not extracted), a
/// program file (IsProgramFileName) as "kivo.upd". When a "kivo.upd" is
/// there afterwards and it verifies against the publisher's key with the
/// signature "kivo.sig" beside it, writes "patch.sh", starts it with
/// `/bin/sh` and ends the program; the script puts the new program in place
/// once this one has ended. A "kivo.upd" that does not verify is deleted.
///
/// True when the package was installed: with a program file, the program is
/// ending now; without one, its other files are in place and the program
/// goes on. False when the package could not be downloaded, the program file
/// did not verify, or the script could not be written or started; the
/// program goes on. Nothing is shown to the user in any case.
bool InstallUpdate(
    const std::string& address, const WorkFolders& folders, const UpdateInstallEnvironment& environment);

} // namespace kivo
