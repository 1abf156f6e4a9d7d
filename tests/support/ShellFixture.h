/*
 * Builds a complete ApplicationShell for tests. The members are declared in the order their
 * construction needs: the temporary folders first, then the settings, store, downloader and
 * environment, then the recording doubles, and the shell last, since it is built from all of them.
 * The tree's selection callback forwards to ShowCategory, and Start hands over the base folder
 * without its final "/".
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/ApplicationShell.h"
#include "platform/CertificateStore.h"
#include "platform/CurlDownloader.h"
#include "support/FakeCategoryTree.h"
#include "support/RecordingOpener.h"
#include "support/RecordingUserInterface.h"
#include "support/TempFolder.h"
#include "util/Clock.h"

namespace kivo::test {

/// An application shell on a fresh base folder, with a recording user
/// interface, an in-memory tree whose selection changes reach ShowCategory,
/// an empty certificate store and a recording document opener.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture()
        : installation(MakeInstallation(stores.Path())), store(installation.CertStore),
          environment{installation, store, downloader, SystemClock()},
          shell(std::make_unique<ApplicationShell>(ShellServices{ui, tree, environment, opener, handbook}))
    {
        // Set only after shell exists, because the lambda dereferences it; selection changes made
        // before this line reach no one.
        tree.onSelectionChanged = [this] { shell->ShowCategory(); };
    }

    void Start() { shell->Start(base.Directory()); }

    static InstallationSettings MakeInstallation(const std::string& storeFolder)
    {
        InstallationSettings settings;
        settings.ScrambleKey = "5817#4kq6";
        // Both revocation-list servers default to a fixed loopback address; tests that need
        // downloads set them to a LoopbackServer's BaseUrl.
        settings.ATrustCrlServer = "http://127.0.0.1:9";
        settings.ACertCrlServer = "http://127.0.0.1:9";
        settings.CertStore = storeFolder;
        return settings;
    }

    TempFolder base;
    TempFolder stores;
    InstallationSettings installation;
    CertificateStore store;
    CurlDownloader downloader;
    VerificationEnvironment environment;
    RecordingUserInterface ui;
    FakeCategoryTree tree;
    RecordingOpener opener;
    std::string handbook = "/usr/share/doc/kivo/handbuch.html";
    std::unique_ptr<ApplicationShell> shell;
};

} // namespace kivo::test
