#pragma once

#include <optional>
#include <string>

#include "app/UserInterface.h"

namespace kivo {

/// The user-interface seam of kivo-batch: message boxes go to standard error
/// as "Kivo: <text>", questions are answered No (nobody is there to answer),
/// and the progress bar is drawn on standard error when it is a terminal.
class ConsoleUserInterface final : public UserInterface {
public:
    ConsoleUserInterface();

    void ShowMessage(std::string_view text) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;
    void SetProgressRange(int count) override;
    void StepProgress() override;
    void ResetProgress() override;
    void SelectByData(std::uint32_t data) override;
    void Navigate(const std::string& path) override;
    std::optional<std::string> PromptPassword(std::string_view prompt, std::string_view caption,
                                              PasswordForm form) override;

    /// The password every prompt answers with (read from a file by the caller).
    void SetPassword(std::string password) { m_password = std::move(password); }

private:
    void DrawProgress();

    bool m_isTerminal;
    int m_progressMax = 0;
    int m_progressPos = 0;
    std::optional<std::string> m_password;
};

} // namespace kivo
