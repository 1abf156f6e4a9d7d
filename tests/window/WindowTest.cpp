/*
 * Drives the program's main window end to end under Qt. Each test gets a fresh base folder as the
 * current directory and a certificate store filled from the test PKI, named through
 * KIVO_CERT_STORE. It also gets a CDlg that is shown and left on the welcome page. Tests write
 * files into the base folder, send commands, keys, mouse moves or link messages, and then check
 * the tree labels, the selected item's data, the files on disk and the page in the browser pane.
 * Modal prompts are answered from single-shot timers set just before the call that opens them, so
 * the timers fire inside the prompt's own event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEngineView>

#include <cstdlib>

#include "app/CDlg.h"
#include "app/ProgramServices.h"
#include "controls/CLumoIEControl.h"
#include "controls/CLumoTree.h"
#include "platform/CertificateStore.h"
#include "platform/FileSystem.h"
#include "support/RecordingOpener.h"
#include "support/TempFolder.h"
#include "support/TestPki.h"

namespace kivo {
namespace {

// Page loads in the browser pane are asynchronous; WaitForPage gives up after this many
// milliseconds.
constexpr int kLoadTimeoutMs = 30000;

/// The window on a fresh base folder (the current directory) with a
/// certificate store of the test PKI and its current revocation lists.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before OpenWindow, so the store exists and is named when the window and its services
        // are created.
        setenv("KIVO_CERT_STORE", stores.Path().c_str(), 1);
        test::TestPki::Get().FillStoreFolder(stores.Path(), true);
        OpenWindow();
    }

    /// Starts the program's window on the base folder, as a new start does.
    void OpenWindow()
    {
        // The old dialog goes first because it is built on *services, and the next line replaces
        // that object.
        dialog.reset();
        services = std::make_unique<ProgramServices>();
        dialog = std::make_unique<CDlg>(*services, &opener);
        dialog->show();
        // In a void helper a failed ASSERT returns only from the helper, not from the test that
        // called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Offscreen there is no window manager to maximise it; the anchored
        // controls follow a resize all the same.
        dialog->resize(1200, 760);
        // A first start writes welcome.mht into the base folder and shows it.
        WaitForPage("welcome.mht");
    }

    void TearDown() override
    {
        // Closes the window while the variable is still set and before the temporary folders are
        // removed.
        dialog.reset();
        unsetenv("KIVO_CERT_STORE");
    }

    CLumoTree& Tree() { return dialog->Tree(); }
    QWebEngineView& Browser() { return *dialog->WebView()->Browser(); }

    /// Waits until the browser pane has loaded a page whose file name is `name`.
    void WaitForPage(const QString& name)
    {
        // Both conditions are needed because the URL changes as soon as navigation starts, before
        // loading ends.
        const bool shown = QTest::qWaitFor(
            [&] { return Browser().url().fileName() == name && !Browser().page()->isLoading(); }, kLoadTimeoutMs);
        ASSERT_TRUE(shown) << name.toStdString() << ", shown: " << Browser().url().toString().toStdString();
        // A short pause after loading, before tests inspect or click the page.
        QTest::qWait(200);
    }

    std::vector<std::string> TopLevelLabels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < Tree().topLevelItemCount(); ++i)
            labels.push_back(Tree().topLevelItem(i)->text(0).toStdString());
        return labels;
    }

    /// Answers the next message box with `button` as soon as it shows.
    static void AnswerNextMessageBox(QMessageBox::StandardButton button)
    {
        // If no message box is modal when the timer fires, or the box lacks the button, nothing is
        // clicked.
        QTimer::singleShot(100, [button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->button(button) != nullptr)
                box->button(button)->click();
        });
    }

    /// Saves what the window shows, when KIVO_SCREENSHOT_DIR names a folder.
    void Screenshot(QWidget& widget, const char* name)
    {
        // Without the variable, nothing is saved.
        if (const char* folder = std::getenv("KIVO_SCREENSHOT_DIR"))
            widget.grab().save(QString(folder) + "/" + name + ".png");
    }

    test::TempFolder base;
    // Declared after base, so the current directory is the base folder before services and dialog
    // are built. It is restored only after they are destroyed.
    test::ScopedCurrentDirectory cd{base.Path()};
    test::TempFolder stores;
    // Collects in opened the paths the window hands over to be opened.
    test::RecordingOpener opener;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<CDlg> dialog;
};

TEST_F(WindowTest, FirstStartShowsTheWelcomePageAndTheFixedItems)
{
    // Six fixed top-level items, each with its count in parentheses.
    EXPECT_EQ(TopLevelLabels(), (std::vector<std::string>{"Herzlich Willkommen", "Zu prüfen (0)", "Geprüft (0/0)",
                                                          "Archiv (0)", "Über ...", "Info (0)"}));
    QTreeWidgetItem* checked = Tree().topLevelItem(2);
    ASSERT_EQ(checked->childCount(), 2);
    EXPECT_EQ(checked->child(0)->text(0).toStdString(), "Ok (0)");
    EXPECT_EQ(checked->child(1)->text(0).toStdString(), "Fehler (0)");
    EXPECT_TRUE(checked->isExpanded());
    EXPECT_EQ(Tree().GetData(Tree().currentItem()), 98u);
    EXPECT_EQ(dialog->ToolBar().actions().size(), 7);
    // A first start writes these files into the base folder.
    for (const char* file : {"trash.png", "back.png", "welcome.mht", "kivo.ini"})
        EXPECT_TRUE(FileExists(base.Path() + file)) << file;
    Screenshot(*dialog, "first-start");
}

TEST_F(WindowTest, InfoPagesAreCountedAndDeletedWithTheDeleteKey)
{
    test::WriteFile(base.Path() + "info/a.mht", "a");
    test::WriteFile(base.Path() + "info/b.mht", "b");
    // Pages written after start appear only once the tree is refreshed.
    dialog->OnCommand(CDlg::CommandRefresh);
    QTreeWidgetItem* info = Tree().topLevelItem(5);
    EXPECT_EQ(info->text(0).toStdString(), "Info (2)");
    ASSERT_EQ(info->childCount(), 2);
    EXPECT_EQ(info->child(0)->text(0).toStdString(), "a");

    // The item with data 101 is a's page, as the deleted file below shows.
    ASSERT_TRUE(Tree().SelectByData(101));
    Tree().setFocus();
    AnswerNextMessageBox(QMessageBox::Yes);
    // The confirmation is answered Yes by the timer, so the key deletes the file, drops the count
    // to 1 and moves the selection.
    QTest::keyClick(&Tree(), Qt::Key_Delete);
    EXPECT_FALSE(FileExists(base.Path() + "info/a.mht"));
    info = Tree().topLevelItem(5);
    EXPECT_EQ(info->text(0).toStdString(), "Info (1)");
    EXPECT_EQ(Tree().GetData(Tree().currentItem()), 97u);
}

TEST_F(WindowTest, CheckShowsTheInvoiceBookAndAClickedInvoiceOpensRendered)
{
    const test::TestPki& pki = test::TestPki::Get();
    const std::string in = base.Path() + "In/";
    test::WriteFile(in + "Rechnung_gueltig.xml", pki.ValidInvoice(test::Signer::ATrust));
    test::WriteFile(in + "Rechnung_veraendert.xml", pki.ModifiedInvoice(test::Signer::ATrust));
    test::WriteFile(in + "Rechnung_widerrufen.xml", pki.ValidInvoice(test::Signer::ATrustRevoked));
    test::WriteFile(in + "Rechnung_unsigniert.xml", test::UnsignedInvoice());

    // The check reads the files in In/ and ends on report.htm.
    dialog->OnCommand(CDlg::CommandCheck);
    WaitForPage("report.htm");
    EXPECT_EQ(TopLevelLabels()[2], "Geprüft (1/3)");
    EXPECT_EQ(Tree().GetData(Tree().currentItem()), 2u);
    Screenshot(*dialog, "after-check-report");

    ASSERT_TRUE(Tree().SelectByData(4));
    WaitForPage("index.htm");
    Screenshot(*dialog, "fehler-page");

    // A real click on the first invoice link of the report reaches the link
    // handler, which renders a copy of the invoice and opens it.
    ASSERT_TRUE(Tree().SelectByData(2));
    WaitForPage("report.htm");
    // Mouse events must go to the focus proxy, the widget that takes input for the web view.
    QWidget* input = Browser().focusProxy();
    ASSERT_NE(input, nullptr);
    QPoint link;
    // Scans a grid in the top-left of the page, 10 px across and 4 px down, hovering 15 ms at each
    // point. The hovered link's URL appears in the status text, so the first point naming the
    // valid invoice lies on its link. x starts at 5, so a hit is never (0,0), which isNull would
    // take as not found.
    for (int y = 40; y < 300 && link.isNull(); y += 4) {
        for (int x = 5; x < 120 && link.isNull(); x += 10) {
            QTest::mouseMove(input, QPoint(x, y));
            QTest::qWait(15);
            if (dialog->WebView()->LastStatusText().find("Rechnung_gueltig.xml") != std::string::npos)
                link = QPoint(x, y);
        }
    }
    ASSERT_FALSE(link.isNull()) << "no link to the valid invoice found under the pointer";
    QTest::mouseClick(input, Qt::LeftButton, {}, link);
    // The click is handled asynchronously; wait up to 10 s for the opener to receive a path.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.opened.empty(); }, 10000));
    const std::string page = opener.opened.back();
    const std::string ending = "_Rechnung_gueltig.xml.html";
    EXPECT_EQ(page.substr(page.size() - ending.size()), ending) << page;
    // 8 is the length of "preview/".
    EXPECT_EQ(page.substr(0, base.Path().size() + 8), base.Path() + "preview/");

    // The rendered invoice as the user's viewer shows it.
    dialog->WebView()->Navigate(QString::fromStdString(page));
    // WaitForPage compares file names only, hence the part after the last '/'.
    WaitForPage(QString::fromStdString(page.substr(page.rfind('/') + 1)));
    Screenshot(*dialog, "invoice-rendered");
}

TEST_F(WindowTest, ArchiveIsCreatedWithAPasswordAndViewed)
{
    const test::TestPki& pki = test::TestPki::Get();
    test::WriteFile(base.Path() + "In/Rechnung_gueltig.xml", pki.ValidInvoice(test::Signer::ATrust));
    dialog->OnCommand(CDlg::CommandCheck);
    WaitForPage("report.htm");

    // "Archiv" with UsePassword 1: the password is typed twice.
    test::WriteFile(base.Path() + "kivo.ini", "[ARCHIV]\nUsePassword=1\n");
    OpenWindow();
    // After 300 ms the prompt is open. The same password goes into every line edit, covering both
    // entries, and Return confirms it.
    QTimer::singleShot(300, [this] {
        QWidget* prompt = QApplication::activeModalWidget();
        if (prompt == nullptr)
            return;
        Screenshot(*prompt, "password-prompt");
        for (QLineEdit* field : prompt->findChildren<QLineEdit*>())
            QTest::keyClicks(field, "geheim");
        QTest::keyClick(prompt, Qt::Key_Return);
    });
    dialog->OnCommand(CDlg::CommandArchive);
    // Archiving moves the checked invoice into one archive, which leaves the checked count at 0/0.
    EXPECT_EQ(TopLevelLabels()[3], "Archiv (1)");
    EXPECT_EQ(TopLevelLabels()[2], "Geprüft (0/0)");

    // A click on the archive's line asks for its password and shows its check log.
    const auto archives = ListFolder(base.Path() + "Archiv/", "*.zip");
    ASSERT_EQ(archives.size(), 1u);
    QTimer::singleShot(300, [] {
        if (QWidget* prompt = QApplication::activeModalWidget()) {
            for (QLineEdit* field : prompt->findChildren<QLineEdit*>())
                QTest::keyClicks(field, "geheim");
            QTest::keyClick(prompt, Qt::Key_Return);
        }
    });
    // Sends the message a clicked archive link produces, with a file URL of the archive; -1 is the
    // expected result.
    EXPECT_EQ(dialog->SendMessage(WM_WEBVIEW_LINK, 0,
                                  PointerParam(("file://" + base.Path() + "Archiv/" + archives[0].name).c_str())),
              -1);
    WaitForPage("index.htm");
    // The archive's contents are shown from the preview folder inside Archiv.
    EXPECT_EQ(Browser().url().toLocalFile().toStdString(), base.Path() + "Archiv/preview/index.htm");
    // The literal is split after each \xfc because "c" and "b" are hex digits and would otherwise
    // be read into the escape.
    EXPECT_NE(test::ReadFile(base.Path() + "Archiv/preview/index.htm").find("Zur\xfc" "ck zur Archiv\xfc" "bersicht"),
              std::string::npos);
    Screenshot(*dialog, "archive-view");
}

} // namespace
} // namespace kivo
