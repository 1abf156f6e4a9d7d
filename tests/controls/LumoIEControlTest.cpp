/*
 * Tests the web-view pane CLumoIEControl inside a recording parent window. A page whose link
 * targets a new window is written to a temporary folder and loaded, then the mouse hovers and
 * clicks over it. The tests check the status text the view keeps, the WM_WEBVIEW_LINK message and
 * the parent's answer, calls to the external opener, printing, and how addresses become URLs.
 * Loads, hovers and print jobs finish asynchronously, so every helper waits with a time limit and
 * needs the window SetUp has shown and exposed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTest>
#include <QWebEngineView>

#include "RecordingParent.h"
#include "controls/CLumoIEControl.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

// Upper bound in milliseconds for page loads and print jobs, which finish asynchronously.
constexpr int kLoadTimeoutMs = 30000;

// A page whose link opens a new window and covers a known area, so a click
// at (60, 60) lands on it; below it a plain area without a link.
const char* kLinkPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head>
<body style="margin:0">
<a href="Rechnung März 1.xml" target="_blank"
   style="position:absolute;left:0;top:0;width:300px;height:150px;display:block;background:#cde">Rechnung</a>
<p style="position:absolute;left:0;top:300px">kein Link</p>
</body></html>)";

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteFile(folder.Path() + "page.htm", kLinkPage);
        parent.resize(640, 480);
        view = new CLumoIEControl(&parent);
        view->setGeometry(0, 0, 640, 480);
        // Replaces starting the default browser: each address the view hands on is recorded here
        // for the tests to check.
        view->SetExternalOpener([this](const QUrl& url) { opened.push_back(url); });
        parent.show();
        // Mouse events sent to a window that is not yet exposed would not reach the page.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    void Load(const std::string& path)
    {
        bool finished = false;
        // Connected before Navigate so a quick load cannot finish unseen, and disconnected
        // afterwards so later loads do not write to the local flag once it is gone.
        auto connection = QObject::connect(
            view->Browser(), &QWebEngineView::loadFinished, [&finished](bool) { finished = true; });
        view->Navigate(QString::fromStdString(path));
        const bool loaded = QTest::qWaitFor([&] { return finished; }, kLoadTimeoutMs);
        QObject::disconnect(connection);
        ASSERT_TRUE(loaded) << path;
    }

    // The widget that receives the view's input events.
    QWidget* Input() const { return view->Browser()->focusProxy(); }

    void Hover(QPoint point)
    {
        QTest::mouseMove(Input(), point);
        QCoreApplication::processEvents();
    }

    bool HoverLink()
    {
        Hover(QPoint(60, 60));
        // The view reports a hover asynchronously; a non-empty status text shows the link under
        // (60, 60) has been seen.
        return QTest::qWaitFor([&] { return !view->LastStatusText().empty(); }, 10000);
    }

    bool ClickLink()
    {
        // Counting earlier link messages first means only a message caused by this click ends the
        // wait.
        const std::size_t before = parent.Received(WM_WEBVIEW_LINK).size();
        QTest::mouseClick(Input(), Qt::LeftButton, {}, QPoint(60, 60));
        return QTest::qWaitFor([&] { return parent.Received(WM_WEBVIEW_LINK).size() > before; }, 10000);
    }

    // Where the link points, as the view reports it.
    std::string LinkAddress() const
    {
        // The folder path is percent-encoded with slashes kept, so "/tmp/a b/" becomes
        // "/tmp/a%20b/", and the file name is given already encoded, space as %20 and "ä" as
        // %C3%A4.
        return "file://" + QUrl::toPercentEncoding(QString::fromStdString(folder.Path()), "/").toStdString()
            + "Rechnung%20M%C3%A4rz%201.xml";
    }

    test::TempFolder folder;
    test::RecordingParent parent;
    CLumoIEControl* view = nullptr;
    std::vector<QUrl> opened;
};

TEST_F(WebViewTest, ClickOnNewWindowLinkReachesTheParentAndCancelKeepsThePage)
{
    EXPECT_TRUE(view->LastStatusText().empty());
    Load(folder.Path() + "page.htm");
    const QUrl page = view->Browser()->url();

    ASSERT_TRUE(HoverLink());
    EXPECT_EQ(view->LastStatusText(), LinkAddress());
    // Leaving the link reports an empty status text, which keeps the address.
    Hover(QPoint(60, 400));
    // Time for the view to report the empty status text; the stored address must still be the
    // link's.
    QTest::qWait(300);
    EXPECT_EQ(view->LastStatusText(), LinkAddress());

    // This answer cancels the new window, so neither the opener nor a navigation of the view may
    // follow the click.
    parent.answers[WM_WEBVIEW_LINK] = kCancelNewWindow;
    Hover(QPoint(60, 60));
    ASSERT_TRUE(ClickLink());
    QTest::qWait(300); // give a wrongly opened window or navigation time to show
    const auto links = parent.Received(WM_WEBVIEW_LINK);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].address, LinkAddress());
    EXPECT_EQ(links[0].wParam, 0u);
    EXPECT_TRUE(opened.empty());
    // An unchanged page URL shows the cancelled link did not navigate the view itself either.
    EXPECT_EQ(view->Browser()->url(), page);
}

TEST_F(WebViewTest, AnswerZeroOpensTheAddressInTheDefaultBrowser)
{
    Load(folder.Path() + "page.htm");
    Hover(QPoint(60, 60));
    ASSERT_TRUE(ClickLink());
    // No answer is set here, so the parent answers 0 and the view passes the link address to the
    // opener exactly once.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(), LinkAddress());
    // The URL must turn back into the exact local path, space and umlaut included.
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), folder.Path() + "Rechnung März 1.xml");
}

TEST_F(WebViewTest, ParentMayNavigateTheViewFromInsideTheMessage)
{
    test::WriteFile(folder.Path() + "Rechnung März 1.xml", "<p>ok</p>");
    Load(folder.Path() + "page.htm");
    parent.answers[WM_WEBVIEW_LINK] = kCancelNewWindow;
    // Navigating from inside the link message re-enters the view while it is still handling the
    // click; the view must end up on other.htm.
    parent.onMessage = [this](const test::ReceivedMessage&) {
        view->Navigate(QString::fromStdString(folder.Path() + "other.htm"));
    };
    // Written before the click because the navigation starts from inside the message handler.
    test::WriteFile(folder.Path() + "other.htm", "<p>other</p>");
    ASSERT_TRUE(ClickLink());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return view->Browser()->url().fileName() == "other.htm"; }, kLoadTimeoutMs));
}

TEST_F(WebViewTest, BrowserCoversTheWholePane)
{
    view->resize(333, 222);
    EXPECT_EQ(view->Browser()->geometry(), QRect(0, 0, 333, 222));
}

TEST_F(WebViewTest, PrintsOnlyWhenAPageIsShown)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder.Path() + "page.pdf"));
    // Nothing navigated: no dialog, no job.
    EXPECT_FALSE(view->Print());
    // With no page loaded, both print paths return false at once, without a dialog or a job.
    EXPECT_FALSE(view->PrintTo(&printer));

    Load(folder.Path() + "page.htm");
    bool finished = false;
    bool success = false;
    QObject::connect(view, &CLumoIEControl::printFinished, [&](bool ok) {
        finished = true;
        success = ok;
    });
    ASSERT_TRUE(view->PrintTo(&printer));
    // While the first job runs, a second request is refused.
    EXPECT_FALSE(view->PrintTo(&printer)); // one job at a time
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kLoadTimeoutMs));
    EXPECT_TRUE(success);
    // The output file must start with the PDF header.
    EXPECT_EQ(test::ReadFile(folder.Path() + "page.pdf").substr(0, 5), "%PDF-");
}

TEST(WebViewAddress, LocalPathsBecomeFileUrls)
{
    struct Row {
        QString address;
        QString url;
    };
    const Row rows[] = {
        {QStringLiteral("/tmp/In/Index.htm"), QStringLiteral("file:///tmp/In/Index.htm")},
        {QStringLiteral("/tmp/a b/März.mht"), QStringLiteral("file:///tmp/a%20b/M%C3%A4rz.mht")},
        {QStringLiteral("https://kivo.invalid/info?x=1"), QStringLiteral("https://kivo.invalid/info?x=1")},
        {QStringLiteral("file:///tmp/x.htm"), QStringLiteral("file:///tmp/x.htm")},
        {QStringLiteral("about:blank"), QStringLiteral("about:blank")},
        {QStringLiteral("welcome.mht"),
            QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("welcome.mht"))).toString()},
    };
    // Absolute paths become percent-encoded file URLs, addresses that already carry a scheme pass
    // unchanged, and a bare file name resolves against the current directory.
    for (const Row& row : rows)
        EXPECT_EQ(CLumoIEControl::AddressToUrl(row.address).toString(QUrl::FullyEncoded), row.url)
            << row.address.toStdString();
}

} // namespace
} // namespace kivo
