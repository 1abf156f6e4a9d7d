#include "controls/PasswordPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

namespace kivo {
namespace {

// Entries are compared over this many characters.
constexpr int kComparedCharacters = 99;

// Layout of the prompt in dialog units: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        m_baseX = (metrics.horizontalAdvance(sample) / 26 + 1) / 2;
        m_baseY = metrics.height();
    }
    int X(int units) const { return units * m_baseX / 4; }
    int Y(int units) const { return units * m_baseY / 8; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }

private:
    int m_baseX = 6;
    int m_baseY = 13;
};

// UTF-8 of `text`, cut to at most `limit` bytes at a character boundary.
QByteArray CutUtf8(const QString& text, std::size_t limit)
{
    QByteArray bytes = text.toUtf8();
    if (static_cast<std::size_t>(bytes.size()) <= limit)
        return bytes;
    qsizetype length = static_cast<qsizetype>(limit);
    // Step back over continuation bytes to the start of the cut character.
    while (length > 0 && (static_cast<unsigned char>(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    bytes.truncate(length);
    return bytes;
}

class PasswordDialog : public QDialog {
public:
    PasswordDialog(QWidget* owner, const QString& prompt, const QString& caption, char* buffer,
        std::size_t bufferSize, PasswordForm form)
        : QDialog(owner)
        , m_buffer(buffer)
        , m_bufferSize(bufferSize)
        , m_form(form)
    {
        setWindowTitle(caption);
        setWindowFlags(
            Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        const DialogUnits units(font());
        setFixedSize(units.X(319), units.Y(47));

        // Created in tab order; the labels run on beneath the entries, which
        // are created later and so lie on top of them.
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setGeometry(units.Rect(264, 7, 48, 15));
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        cancel->setGeometry(units.Rect(264, 26, 48, 15));

        auto* label = new QLabel(prompt, this);
        label->setGeometry(units.Rect(10, 11, 129, 16));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (form == PasswordForm::ConfirmEntry) {
            auto* check = new QLabel(QStringLiteral("Prüfung:"), this);
            check->setGeometry(units.Rect(10, 25, 129, 16));
            check->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        m_first = MakeEntry(QStringLiteral("password"), units.Rect(50, 10, 200, 13));
        if (form == PasswordForm::ConfirmEntry)
            m_second = MakeEntry(QStringLiteral("confirmation"), units.Rect(50, 24, 200, 13));

        connect(ok, &QPushButton::clicked, this, &PasswordDialog::OnOk);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_first->setFocus();
    }

private:
    QLineEdit* MakeEntry(const QString& name, const QRect& geometry)
    {
        auto* entry = new QLineEdit(this);
        entry->setObjectName(name);
        entry->setEchoMode(QLineEdit::Password);
        entry->setGeometry(geometry);
        return entry;
    }

    void OnOk()
    {
        const QByteArray password = CutUtf8(m_first->text(), m_bufferSize - 1);
        std::memcpy(m_buffer, password.constData(), static_cast<std::size_t>(password.size()));
        m_buffer[password.size()] = '\0';

        if (m_form == PasswordForm::ConfirmEntry) {
            const auto first = m_first->text().toUcs4().mid(0, kComparedCharacters);
            const auto second = m_second->text().toUcs4().mid(0, kComparedCharacters);
            if (first != second) {
                QMessageBox message(QMessageBox::NoIcon, windowTitle(),
                    QStringLiteral("Die Passwörter stimmen nicht überein!"), QMessageBox::Ok, this);
                message.exec();
                m_first->setFocus();
                return;
            }
        }
        accept();
    }

    char* m_buffer;
    std::size_t m_bufferSize;
    PasswordForm m_form;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};

} // namespace

int PasswordPrompt(QWidget* owner, const QString& prompt, const QString& caption, char* buffer,
    std::size_t bufferSize, PasswordForm form)
{
    // Widgets need a QApplication; a bare QCoreApplication cannot show the dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || buffer == nullptr
        || bufferSize == 0)
        return 0;
    PasswordDialog dialog(owner, prompt, caption, buffer, bufferSize, form);
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace kivo
