#pragma once

#include <cstddef>

#include "app/UserInterface.h"

class QString;
class QWidget;

namespace kivo {

/// Asks for a password in a small modal dialog built on the spot: the prompt
/// text and one hidden-text entry (SingleEntry), or two that must match, the
/// second labelled "Prüfung:" (ConfirmEntry), with the buttons "OK" and
/// "Abbrechen".
///
/// On "OK" (or Enter) the first entry is copied into `buffer` as UTF-8, cut
/// to at most `bufferSize` - 1 bytes without splitting a character, and
/// zero-terminated. In the ConfirmEntry form the first 99 characters of both
/// entries must be equal (case-sensitive); otherwise the message "Die
/// Passwörter stimmen nicht überein!" is shown and the dialog stays open
/// with the focus back in the first entry (the buffer already holds the
/// first entry then).
///
/// Returns 1 for "OK", 2 for "Abbrechen", Escape or the close box, and 0
/// when the dialog could not be shown (no application object, no buffer).
/// Callers use the buffer only when the result is 1.
int PasswordPrompt(QWidget* owner, const QString& prompt, const QString& caption, char* buffer,
    std::size_t bufferSize, PasswordForm form);

} // namespace kivo
