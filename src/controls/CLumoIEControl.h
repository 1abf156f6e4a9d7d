#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWebEngineNewWindowRequest;
class QWebEngineView;

namespace kivo {

/// The browser pane: hosts a web view (Qt WebEngine) that always covers the
/// whole control, and gives its owner three things: show a file or address,
/// print what is shown, and learn about links that ask for a new window.
///
/// A link with a target that opens a new window (such as "_blank") is not
/// opened by the view. Instead the control sends WM_WEBVIEW_LINK to its
/// parent with the link's address; an answer of -1 (kCancelNewWindow) drops
/// it and the pane keeps its page, any other answer hands the address to the
/// user's default browser (the external opener).
///
/// Addresses are delivered as fully percent-encoded URLs
/// (QUrl::toString(QUrl::FullyEncoded)), so they are plain ASCII: a local
/// page arrives as "file://" followed by the absolute path, with blanks as
/// "%20" and non-ASCII characters as their UTF-8 bytes in "%XX" form.
///
/// JavaScript is off; local pages may load and link other local files.
class CLumoIEControl : public QWidget {
    Q_OBJECT

public:
    /// Opens an address in the user's default browser.
    using ExternalOpener = std::function<void(const QUrl&)>;

    explicit CLumoIEControl(QWidget* parent = nullptr);
    ~CLumoIEControl() override;

    /// Shows `address`: a local file path (absolute, or relative to the
    /// current directory) or an address with a scheme ("https://...",
    /// "file://...", "about:blank"). Reports nothing; a missing file shows
    /// whatever the browser shows for one.
    void Navigate(const QString& address);

    /// Opens the system print dialog for the page shown and prints it.
    /// Does nothing and returns false while no page has been opened or a
    /// print job is still running; true once the dialog was shown.
    bool Print();

    /// Prints the page shown on `printer` without asking. Printing runs in
    /// the background; `printer` must live until printFinished. False when
    /// there is no page or a print job is still running.
    bool PrintTo(QPrinter* printer);

    /// The last non-empty link address the pointer rested on, in the form
    /// WM_WEBVIEW_LINK delivers; empty until the first one.
    const std::string& LastStatusText() const { return m_lastStatusText; }

    /// Replaces how addresses answered with 0 are opened (default:
    /// QDesktopServices::openUrl). Tests record them instead.
    void SetExternalOpener(ExternalOpener opener);

    /// The hosted view, for layout and tests.
    QWebEngineView* Browser() const { return m_browser; }

    /// The URL Navigate opens for `address`.
    static QUrl AddressToUrl(const QString& address);

signals:
    /// A print job started by Print or PrintTo has ended.
    void printFinished(bool success);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool HasPage() const;
    void OnLinkHovered(const QString& url);
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
    void OnPrintFinished(bool success);

    QWebEngineView* m_browser = nullptr;
    std::string m_lastStatusText;
    ExternalOpener m_opener;
    bool m_printing = false;
    // The printer of a job started by Print(); kept until the job ends.
    std::unique_ptr<QPrinter> m_dialogPrinter;
};

} // namespace kivo
