/*
 * Drives the modal password prompt from inside its own event loop: a ScriptedUser queues timer
 * ticks that find the active modal widget, type into its named entries, press its named buttons or
 * keys and confirm the mismatch box, while the test is blocked in PasswordPrompt. The table suite
 * checks the return code and what is left in a 50-byte buffer, including the cut to 49 bytes at
 * whole characters. The mismatch tests check that differing entries keep the dialog open, and the
 * form tests inspect the built widgets and the refusal of a missing or empty buffer. A
 * ScriptedUser must exist before PasswordPrompt is called, since its first tick only runs inside
 * the prompt's modal loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <deque>
#include <functional>

#include "controls/PasswordPrompt.h"

namespace kivo {
namespace {

// The prompt and its message box are reached through the active modal widget, because the test
// never holds pointers to them; this is null between dialogs.
QWidget* Modal()
{
    return QApplication::activeModalWidget();
}

// Searches only the modal on top, so while the mismatch box is open this finds nothing and the
// calling step waits.
QLineEdit* Entry(const char* name)
{
    return Modal() != nullptr ? Modal()->findChild<QLineEdit*>(QString::fromLatin1(name)) : nullptr;
}

// Looks up "ok" or "cancel" the same way, returning null while no modal or another modal is on
// top.
QPushButton* Button(const char* name)
{
    return Modal() != nullptr ? Modal()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
}

// Plays the user's part while the prompt runs modally: each step runs once
// the previous one is done; a step returns false to be tried again on the
// next tick. A step may open a nested modal loop (the mismatch message), so
// the next tick is always scheduled before a step runs. A prompt still open
// after the time limit is closed, and the test fails.
class ScriptedUser {
public:
    using Step = std::function<bool()>;

    // The first tick is queued here but fires only once an event loop runs, which is the prompt's
    // modal loop.
    explicit ScriptedUser(std::deque<Step> steps)
        : m_steps(std::move(steps))
    {
        Schedule();
    }
    ~ScriptedUser() { m_alive = false; }
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Also true after the time limit emptied the queue, but that path has already recorded a
    // failure.
    bool Finished() const { return m_steps.empty(); }

private:
    void Schedule()
    {
        // The timer is tied to m_context, so a tick still pending when the ScriptedUser is
        // destroyed is dropped with it.
        QTimer::singleShot(10, &m_context, [this] { Tick(); });
    }

    void Tick()
    {
        if (m_steps.empty() || !m_alive)
            return;
        Schedule();
        // With 10 ms per tick, the limit is about ten seconds or more; retried steps count too.
        if (++m_ticks > 1000) {
            ADD_FAILURE() << "prompt still open with " << m_steps.size() << " steps left";
            m_steps.clear();
            // Closes stacked modals from the top down, so the message box's loop and then the
            // prompt's loop return and the test goes on.
            while (QWidget* modal = Modal())
                modal->close();
            return;
        }
        // A step that returns false goes back to the front, keeping the order and retrying it next
        // tick.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (!step())
            m_steps.push_front(std::move(step));
    }

    std::deque<Step> m_steps;
    QObject m_context; // ends pending ticks with the object
    int m_ticks = 0;
    bool m_alive = true;
};

// Types like a keyboard does, also characters beyond ASCII.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        // ASCII goes through keyClick, which derives a key code; other characters are sent as text
        // with Qt::Key_unknown, so the line edit inserts the text itself.
        if (character.unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(character.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

// Captures text by value so the step outlives the caller's string; focus is set first so the key
// events reach this field.
ScriptedUser::Step Type(const char* entry, QString text)
{
    return [=] {
        QLineEdit* field = Entry(entry);
        if (field == nullptr)
            return false;
        field->setFocus();
        TypeText(field, text);
        return true;
    };
}

// Waits while the button is missing, e.g. while the mismatch box covers the prompt.
ScriptedUser::Step Press(const char* button)
{
    return [=] {
        QPushButton* target = Button(button);
        if (target == nullptr)
            return false;
        QTest::mouseClick(target, Qt::LeftButton);
        return true;
    };
}

// Waits until the prompt itself is on top, then sends the key to the dialog rather than an entry,
// so the dialog's own handling of Return and Escape decides the result.
ScriptedUser::Step Key(Qt::Key key)
{
    return [=] {
        if (Entry("password") == nullptr)
            return false;
        QTest::keyClick(Modal(), key);
        return true;
    };
}

// Confirms the mismatch message and records what it said.
ScriptedUser::Step ConfirmMismatch(QString* text)
{
    return [=] {
        // The cast fails while the prompt is on top, so the step waits for the box to appear.
        auto* box = qobject_cast<QMessageBox*>(Modal());
        if (box == nullptr)
            return false;
        *text = box->text();
        // Clicking Ok ends the box's nested loop; control returns to the prompt, which stays open.
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

// Runs once the prompt is on top again and expects focus back in the first entry.
ScriptedUser::Step ExpectFocusInFirstEntry()
{
    return [] {
        QLineEdit* first = Entry("password");
        if (first == nullptr)
            return false;
        EXPECT_EQ(Modal()->focusWidget(), first);
        return true;
    };
}

// One table row; the rows use 1 for accepted and 2 for cancelled.
struct PromptCase {
    const char* name;
    PasswordForm form;
    QString first;
    QString second;
    const char* finish; // "ok", "cancel", "enter" or "escape"
    int expectedResult;
    std::string expectedBuffer; // only checked for result 1
};

// 60 characters, more than the 49 that fit in the 50-byte buffer beside its terminator.
const QString kSixty(60, QLatin1Char('p'));
// 100 characters; the paired confirmation differs only in the 100th.
const QString kHundred = QString(99, QLatin1Char('q')) + QLatin1Char('1');

const PromptCase kPrompts[] = {
    {"SingleOk", PasswordForm::SingleEntry, "geheim", "", "ok", 1, "geheim"},
    {"SingleEnter", PasswordForm::SingleEntry, "geheim", "", "enter", 1, "geheim"},
    {"SingleCancel", PasswordForm::SingleEntry, "geheim", "", "cancel", 2, ""},
    {"SingleEscape", PasswordForm::SingleEntry, "geheim", "", "escape", 2, ""},
    {"SingleLongIsCut", PasswordForm::SingleEntry, kSixty, "", "ok", 1, std::string(49, 'p')},
    // 48 letters and a two-byte "ä" do not fit 49 bytes; the cut keeps whole characters.
    {"CutKeepsWholeCharacters", PasswordForm::SingleEntry,
        QString(48, QLatin1Char('a')) + QStringLiteral("ä"), "", "ok", 1, std::string(48, 'a')},
    {"ConfirmMatch", PasswordForm::ConfirmEntry, "Geheim1", "Geheim1", "ok", 1, "Geheim1"},
    {"ConfirmBothEmpty", PasswordForm::ConfirmEntry, "", "", "ok", 1, ""},
    {"ConfirmUmlauts", PasswordForm::ConfirmEntry, "Grüße", "Grüße", "enter", 1, "Grüße"},
    {"ConfirmLongIsCutButComparedWhole", PasswordForm::ConfirmEntry, kSixty, kSixty, "ok", 1,
        std::string(49, 'p')},
    // Only the first 99 characters are compared.
    {"ConfirmDifferenceAfter99Characters", PasswordForm::ConfirmEntry, kHundred,
        QString(99, QLatin1Char('q')) + QLatin1Char('2'), "ok", 1, std::string(49, 'q')},
    {"ConfirmCancel", PasswordForm::ConfirmEntry, "a", "a", "cancel", 2, ""},
};

class Prompt : public ::testing::TestWithParam<PromptCase> { };

TEST_P(Prompt, ReturnsTheEntry)
{
    const PromptCase& c = GetParam();
    // The confirmation is typed only for ConfirmEntry, then the case finishes by button or by key.
    std::deque<ScriptedUser::Step> steps {Type("password", c.first)};
    if (c.form == PasswordForm::ConfirmEntry)
        steps.push_back(Type("confirmation", c.second));
    const std::string finish = c.finish;
    if (finish == "ok" || finish == "cancel")
        steps.push_back(Press(c.finish));
    else
        steps.push_back(Key(finish == "enter" ? Qt::Key_Return : Qt::Key_Escape));
    ScriptedUser user(steps);

    char buffer[50];
    // Filled with 'X' so bytes not written differ from any expected text; the string comparison
    // relies on the prompt writing a terminator.
    std::memset(buffer, 'X', sizeof buffer);
    const int result = PasswordPrompt(nullptr, QStringLiteral("Passwort:"), QStringLiteral("Archiv Passwort"),
        buffer, sizeof buffer, c.form);
    // An empty queue here means the finishing step ran rather than the time limit.
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(result, c.expectedResult);
    // Cancelled rows carry an empty expectation that is never checked.
    if (result == 1) {
        EXPECT_EQ(std::string(buffer), c.expectedBuffer);
    }
}

// Names each instance after its row, e.g. Table/Prompt.SingleCancel.
INSTANTIATE_TEST_SUITE_P(Table, Prompt, ::testing::ValuesIn(kPrompts),
    [](const auto& info) { return std::string(info.param.name); });

// "Geheim" against "geheim" differs only in case, so the first OK must show the mismatch; after it
// is confirmed, the confirmation is cleared, retyped and accepted.
TEST(PromptMismatch, KeepsTheDialogOpenUntilTheEntriesMatch)
{
    QString message;
    ScriptedUser user({Type("password", "Geheim"), Type("confirmation", "geheim"), Press("ok"),
        ConfirmMismatch(&message), ExpectFocusInFirstEntry(),
        [] {
            // Clearing keeps the retyped text from being appended to the old one.
            Entry("confirmation")->clear();
            return true;
        },
        Type("confirmation", "Geheim"), Press("ok")});
    char buffer[50] = {};
    const int result = PasswordPrompt(nullptr, QStringLiteral("Passwort:"), QStringLiteral("Archiv Passwort"),
        buffer, sizeof buffer, PasswordForm::ConfirmEntry);
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(message, QStringLiteral("Die Passwörter stimmen nicht überein!"));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(buffer, "Geheim");
}

TEST(PromptMismatch, CancelAfterMismatchLeavesTheFirstEntryInTheBuffer)
{
    QString message;
    ScriptedUser user({Type("password", "eins"), Type("confirmation", "zwei"), Press("ok"),
        ConfirmMismatch(&message), Press("cancel")});
    char buffer[50] = {};
    const int result = PasswordPrompt(nullptr, QStringLiteral("Passwort:"), QStringLiteral("Archiv Passwort"),
        buffer, sizeof buffer, PasswordForm::ConfirmEntry);
    // The test expects the first entry in the buffer even though the prompt returns 2 here.
    EXPECT_EQ(result, 2);
    EXPECT_STREQ(buffer, "eins");
}

TEST(PromptForms, BuildHiddenEntriesLabelsAndButtons)
{
    struct Seen {
        int entries = 0;
        // Starts true and is ANDed per entry, so one entry not in Password echo mode makes it
        // false.
        bool hidden = true;
        QStringList labels;
        QStringList buttons;
        QString caption;
    };
    for (PasswordForm form : {PasswordForm::SingleEntry, PasswordForm::ConfirmEntry}) {
        const bool confirm = form == PasswordForm::ConfirmEntry;
        SCOPED_TRACE(confirm ? "ConfirmEntry" : "SingleEntry");
        Seen seen;
        ScriptedUser user({[&] {
                               if (Entry("password") == nullptr)
                                   return false;
                               for (auto* entry : Modal()->findChildren<QLineEdit*>()) {
                                   ++seen.entries;
                                   seen.hidden = seen.hidden && entry->echoMode() == QLineEdit::Password;
                               }
                               for (auto* label : Modal()->findChildren<QLabel*>())
                                   seen.labels << label->text();
                               for (auto* button : Modal()->findChildren<QPushButton*>())
                                   seen.buttons << button->text();
                               seen.caption = Modal()->windowTitle();
                               // Screenshots are taken only when KIVO_SHOT_DIR is set; text is
                               // typed first so the masked entry shows characters.
                               if (!qEnvironmentVariableIsEmpty("KIVO_SHOT_DIR")) {
                                   const QString dir = qEnvironmentVariable("KIVO_SHOT_DIR");
                                   QDir().mkpath(dir);
                                   // Builds a Type step and runs it at once instead of queuing it.
                                   Type("password", "geheim")();
                                   Modal()->grab().save(
                                       dir + (confirm ? "/password-confirm.png" : "/password-single.png"));
                               }
                               return true;
                           },
            Press("cancel")});
        // Left unset because the step cancels and the buffer is never read.
        char buffer[50];
        PasswordPrompt(nullptr, QStringLiteral("Passwort:"), QStringLiteral("Archiv Passwort"), buffer,
            sizeof buffer, form);
        EXPECT_EQ(seen.entries, confirm ? 2 : 1);
        EXPECT_TRUE(seen.hidden);
        EXPECT_EQ(seen.labels, confirm ? QStringList({"Passwort:", "Prüfung:"}) : QStringList({"Passwort:"}));
        EXPECT_EQ(seen.buttons, QStringList({"OK", "Abbrechen"}));
        EXPECT_EQ(seen.caption, QStringLiteral("Archiv Passwort"));
    }
}

TEST(PromptForms, NoBufferMeansNoDialog)
{
    // No ScriptedUser is set up here, so an opened dialog would block until closed by hand.
    EXPECT_EQ(
        PasswordPrompt(nullptr, "Passwort:", "Archiv Passwort", nullptr, 50, PasswordForm::SingleEntry), 0);
    char buffer[1];
    EXPECT_EQ(
        PasswordPrompt(nullptr, "Passwort:", "Archiv Passwort", buffer, 0, PasswordForm::SingleEntry), 0);
}

} // namespace
} // namespace kivo
