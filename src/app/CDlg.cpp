/*
 * Builds the main window from Qt widgets and forwards its work to an ApplicationShell, with this
 * dialog as the shell's user interface and LumoTreeCategories wrapping the tree. The constructor
 * creates the tree, a hidden placeholder, the progress bar and the shell. OnInitDialog must
 * follow: it starts the shell, writes two images into the base folder, builds the toolbar and puts
 * the browser control where the placeholder is. Toolbar actions arrive through OnCommand and tree
 * or browser messages through SendMessage. Both closing routes end in reject, which runs the
 * end-of-program clean-up once.
 */
#include "app/CDlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>

#include "controls/CLumoIEControl.h"
#include "controls/CLumoTree.h"
#include "controls/ImageStrip.h"
#include "controls/PasswordPrompt.h"
#include "platform/DocumentOpener.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

// The window's layout in pixels: the classic dialog's 556 by 290 dialog
// units at the usual 1.5 by 1.625 pixels per unit.
constexpr QRect kTreeRect(8, 33, 188, 427);
// Marks the browser control's place; OnInitDialog copies this geometry onto the control it
// creates.
constexpr QRect kPlaceholderRect(203, 33, 622, 429);
constexpr QRect kProgressRect(8, 462, 818, 10);
// 556 × 1.5 = 834, and 290 × 1.625 ≈ 471, rounded up to 472.
constexpr QSize kDialogSize(834, 472);

// The anchors of the layout: top left, bottom left, bottom right.
constexpr int kTopLeft = 1;
constexpr int kBottomLeft = 7;
constexpr int kBottomRight = 9;

// Each entry holds a button label, the command it passes to OnCommand, and its index in the
// toolbar image strip.
struct ToolButton {
    const char* text;
    int command;
    int image;
};

// Array order is toolbar order; the image indices are not in that order, since Drucken uses 3 and
// Rechnungsbuch 4.
constexpr ToolButton kToolButtons[] = {
    {"Prüfen", CDlg::CommandCheck, 0},       {"Beenden", CDlg::CommandEnd, 1},
    {"Aktualisieren", CDlg::CommandRefresh, 2}, {"Rechnungsbuch", CDlg::CommandReport, 4},
    {"Archiv", CDlg::CommandArchive, 5},     {"Drucken", CDlg::CommandPrint, 3},
    {"Hilfe", CDlg::CommandHelp, 6},
};

/// The handbook installed with the program, else the one of the source tree.
std::string HandbookPath()
{
    // The path is taken relative to the executable's folder; canonicalFilePath resolves the "..".
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/doc/kivo/handbuch.html";
    if (QFileInfo::exists(installed))
        return QFileInfo(installed).canonicalFilePath().toStdString();
    return KIVO_SOURCE_HANDBOOK;
}

QString Text(std::string_view text)
{
    // The explicit size lets a string_view without a terminating zero convert correctly.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CDlg::CDlg(ProgramServices& services, DocumentOpener* opener, QWidget* parent)
    : CResizableDialog(parent), m_services(services)
{
    setWindowTitle("Kivo");
    setWindowIcon(ProgramIcon());
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(kDialogSize);

    m_tree = new CLumoTree(this);
    m_tree->setGeometry(kTreeRect);
    m_placeholder = new QLabel(this);
    m_placeholder->setGeometry(kPlaceholderRect);
    m_placeholder->hide();
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(kProgressRect);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    // Created before the shell because ShellServices keeps a reference to it.
    m_categories = std::make_unique<LumoTreeCategories>(*m_tree);
    m_shell = std::make_unique<ApplicationShell>(ShellServices{
        *this, *m_categories, m_services.Verification(), opener != nullptr ? *opener : DesktopOpener(),
        HandbookPath()});
}

CDlg::~CDlg() = default;

bool CDlg::OnInitDialog()
{
    CResizableDialog::OnInitDialog();
    // The image list is set before Start, whose first tree fill adds items with images.
    m_tree->SetImageList(LoadImageStrip(kTreeStrip, kTreeImageCount));

    // Start comes first because the base folder used by WriteBaseFolderImages is known only once
    // the workspace is prepared.
    m_shell->Start(CurrentDirectory());
    WriteBaseFolderImages();
    CreateToolBar();

    // The browser exists only from here on, which is why Navigate and OnCommand check m_webView
    // for null.
    m_webView = new CLumoIEControl(this);
    m_webView->setGeometry(m_placeholder->geometry());
    m_webView->show();
    m_webView->Navigate(QString::fromStdString(m_shell->GetWorkspace().Folders.InputFolder + "index.htm"));

    AnchorControl(m_tree, kTopLeft, kBottomLeft);
    AnchorControl(m_webView, kTopLeft, kBottomRight);
    AnchorControl(m_progress, kBottomLeft, kBottomRight);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_tree->SelectByData(CategoryWelcome);
    return true;
}

void CDlg::CreateToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    const std::vector<QPixmap> images = LoadImageStrip(kToolbarStrip, kToolbarImageCount);
    for (const ToolButton& button : kToolButtons) {
        QAction* action = m_toolBar->addAction(QString::fromUtf8(button.text));
        // A button whose image index lies outside the loaded strip gets no icon.
        if (static_cast<std::size_t>(button.image) < images.size())
            action->setIcon(QIcon(images[static_cast<std::size_t>(button.image)]));
        action->setToolTip(QString::fromUtf8(button.text));
        // The command is copied into the lambda by value, so each action keeps its own number.
        const int command = button.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    // The toolbar's height is the tree's top minus 4: 33 − 4 = 29 pixels.
    m_toolBar->setGeometry(0, 0, width(), kTreeRect.top() - 4);
    m_toolBar->show();
}

void CDlg::resizeEvent(QResizeEvent* event)
{
    CResizableDialog::resizeEvent(event);
    // The toolbar is no anchored control: like a window's top bar it spans the
    // whole width whatever the size.
    if (m_toolBar != nullptr)
        m_toolBar->resize(width(), m_toolBar->height());
}

void CDlg::WriteBaseFolderImages()
{
    const std::string& base = m_shell->GetWorkspace().Folders.BaseFolder;
    for (const auto& [resource, name] : {std::pair{kTrashImage, "trash.png"}, std::pair{kBackImage, "back.png"}}) {
        const QString target = QString::fromStdString(base + name);
        // An image is copied from the resources only when the file is missing, so existing files
        // stay untouched; the new copy gets owner read/write and read for others.
        if (!QFileInfo::exists(target) && QFile::copy(resource, target))
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

void CDlg::OnCommand(int command)
{
    switch (command) {
    case CommandCheck: m_shell->Check(); break;
    case CommandEnd: reject(); break;
    case CommandRefresh: m_shell->RefreshView(); break;
    case CommandReport: m_shell->Report(); break;
    case CommandPrint:
        if (m_webView != nullptr)
            m_webView->Print();
        break;
    case CommandHelp: m_shell->Help(); break;
    case CommandArchive: m_shell->Archive(); break;
    case CommandUpdateCheck: m_shell->UpdateCheck(); break;
    default: break;
    }
}

void CDlg::reject()
{
    // reject can be reached by Beenden, EndProgram and closing the window; the flag makes the
    // shell's clean-up run only once.
    if (m_ending)
        return;
    m_ending = true;
    m_shell->EndOfProgram();
    CResizableDialog::reject();
}

void CDlg::EndProgram()
{
    // The same path as "Beenden": clean-up, then the dialog closes.
    reject();
}

// The wParam argument is unused, and unknown messages answer 0.
long CDlg::SendMessage(unsigned message, std::uintptr_t, std::intptr_t lParam)
{
    switch (message) {
    case WM_TREE_SELCHANGED: return m_shell->ShowCategory();
    case WM_TREE_DELETE: return m_shell->DeleteInfoPage();
    case WM_WEBVIEW_LINK: return m_shell->HandleLinkCommand(LinkAddressOf(lParam));
    default: return 0;
    }
}

void CDlg::ShowMessage(std::string_view text)
{
    QMessageBox::information(this, "Kivo", Text(text));
}

bool CDlg::AskYesNo(std::string_view text, std::string_view caption)
{
    return QMessageBox::question(nullptr, Text(caption), Text(text), QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void CDlg::SetProgressRange(int count)
{
    m_progress->setRange(0, count);
    m_progress->setValue(0);
}

void CDlg::StepProgress()
{
    // Clamped to the maximum so extra steps beyond the range set by SetProgressRange leave the bar
    // full.
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
    // The long operations run on this thread; let the bar repaint between files.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CDlg::ResetProgress()
{
    m_progress->setValue(0);
}

void CDlg::SelectByData(std::uint32_t data)
{
    m_tree->SelectByData(data);
}

void CDlg::Navigate(const std::string& path)
{
    if (m_webView != nullptr)
        m_webView->Navigate(QString::fromStdString(path));
}

std::optional<std::string> CDlg::PromptPassword(std::string_view prompt, std::string_view caption,
                                                PasswordForm form)
{
    // The 50-byte buffer starts zero-filled. Any result other than 1 gives no password. On success
    // the text is copied out and the buffer is zeroed, so the password does not stay in it.
    char buffer[50] = {};
    if (PasswordPrompt(nullptr, Text(prompt), Text(caption), buffer, sizeof buffer, form) != 1)
        return std::nullopt;
    std::string password(buffer);
    std::fill(std::begin(buffer), std::end(buffer), '\0');
    return password;
}

} // namespace kivo
