#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

/// Form of the password prompt: one entry, or two that must match.
enum class PasswordForm { SingleEntry, ConfirmEntry };

/// Everything the core asks of the user or shows to the user goes through
/// this one interface: the window implements it, kivo-batch writes to the
/// terminal, and tests record the calls. No core operation blocks otherwise.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    /// A modal message box with one OK button.
    virtual void ShowMessage(std::string_view text) = 0;
    /// A modal question with Yes and No; true for Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;

    /// The progress bar: range 0..count, advance by one, reset to empty.
    virtual void SetProgressRange(int count) = 0;
    virtual void StepProgress() = 0;
    virtual void ResetProgress() = 0;

    /// Selects the tree item with this data value (sends the selection change
    /// when the selection moves).
    virtual void SelectByData(std::uint32_t data) = 0;
    /// Shows the page at `path` in the browser pane.
    virtual void Navigate(const std::string& path) = 0;

    /// Asks for a password; no value when the user cancelled or no prompt
    /// could be shown.
    virtual std::optional<std::string> PromptPassword(std::string_view prompt,
                                                      std::string_view caption,
                                                      PasswordForm form) = 0;

    /// Ends the program the way "Beenden" does, clean-up included (after an
    /// update has been installed). Front ends without a window to close
    /// keep the default, which does nothing.
    virtual void EndProgram() {}
};

} // namespace kivo
