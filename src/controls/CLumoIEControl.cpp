#include "controls/CLumoIEControl.h"

#include <QDesktopServices>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "controls/WindowMessages.h"

namespace kivo {

CLumoIEControl::CLumoIEControl(QWidget* parent)
    : QWidget(parent)
    , m_browser(new QWebEngineView(this))
    , m_opener([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    // The view paints the whole pane; the control itself draws nothing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_browser->setGeometry(rect());

    QWebEngineSettings* settings = m_browser->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // Index pages link invoices, images and other pages beside them.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);

    QWebEnginePage* page = m_browser->page();
    connect(page, &QWebEnginePage::linkHovered, this, &CLumoIEControl::OnLinkHovered);
    connect(page, &QWebEnginePage::newWindowRequested, this, &CLumoIEControl::OnNewWindowRequested);
    connect(m_browser, &QWebEngineView::printFinished, this, &CLumoIEControl::OnPrintFinished);
}

CLumoIEControl::~CLumoIEControl() = default;

QUrl CLumoIEControl::AddressToUrl(const QString& address)
{
    if (address.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(address);
    const QUrl url(address, QUrl::StrictMode);
    // A scheme of one letter would be a drive letter, never an address.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(address));
}

void CLumoIEControl::Navigate(const QString& address)
{
    m_browser->load(AddressToUrl(address));
}

bool CLumoIEControl::HasPage() const
{
    const QUrl url = m_browser->url();
    return !url.isEmpty() && url != QUrl(QStringLiteral("about:blank"));
}

bool CLumoIEControl::Print()
{
    if (!HasPage() || m_printing)
        return false;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    m_dialogPrinter = std::move(printer);
    if (!PrintTo(m_dialogPrinter.get()))
        m_dialogPrinter.reset();
    return true;
}

bool CLumoIEControl::PrintTo(QPrinter* printer)
{
    if (printer == nullptr || !HasPage() || m_printing)
        return false;
    m_printing = true;
    m_browser->print(printer);
    return true;
}

void CLumoIEControl::OnPrintFinished(bool success)
{
    m_printing = false;
    m_dialogPrinter.reset();
    emit printFinished(success);
}

void CLumoIEControl::SetExternalOpener(ExternalOpener opener)
{
    m_opener = std::move(opener);
}

void CLumoIEControl::OnLinkHovered(const QString& url)
{
    // Leaving a link reports an empty text, which keeps the last address.
    if (url.isEmpty())
        return;
    // The view reports hovered links in display form (blanks and umlauts
    // decoded); re-encode so the address has the same form as the one a
    // new-window request delivers.
    m_lastStatusText = QUrl(url).toString(QUrl::FullyEncoded).toStdString();
}

void CLumoIEControl::OnNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    // The request names its address, which also holds when the link was
    // followed from the keyboard with no pointer on it; without one the
    // address last hovered stands in.
    const QUrl requested = request.requestedUrl();
    if (!requested.isEmpty())
        m_lastStatusText = requested.toString(QUrl::FullyEncoded).toStdString();
    const std::string address = m_lastStatusText;

    // Not opening the request leaves the page as it is and opens no window.
    if (SendToParent(*this, WM_WEBVIEW_LINK, 0, PointerParam(address.c_str())) == kCancelNewWindow)
        return;
    if (m_opener)
        m_opener(QUrl::fromEncoded(QByteArray::fromStdString(address)));
}

void CLumoIEControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_browser->setGeometry(rect());
}

} // namespace kivo
