/*
 * Implements the console user interface. Messages and questions are written to standard error, and
 * every yes/no question is answered No. A 40-column progress bar is redrawn in place on standard
 * error, but only when standard error is a terminal. SetProgressRange starts a bar, StepProgress
 * advances it and ResetProgress erases its line. While a bar is active, ShowMessage first ends the
 * bar's line. Every password prompt returns whatever SetPassword stored, or no value if nothing
 * was stored.
 */
#include "batch/ConsoleUserInterface.h"

#include <unistd.h>

#include <cstdio>

namespace kivo {

ConsoleUserInterface::ConsoleUserInterface() : m_isTerminal(isatty(STDERR_FILENO) == 1) {}

void ConsoleUserInterface::ShowMessage(std::string_view text)
{
    // The bar is drawn with a carriage return and no newline, so a message would overwrite it;
    // breaking the line first keeps the bar's last state visible above the message.
    if (m_isTerminal && m_progressMax > 0)
        std::fputs("\n", stderr);
    std::fprintf(stderr, "Kivo: %.*s\n", static_cast<int>(text.size()), text.data());
}

bool ConsoleUserInterface::AskYesNo(std::string_view text, std::string_view caption)
{
    std::fprintf(stderr, "Kivo: %.*s: %.*s (Nein)\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
    // The question and caption are still logged, with "(Nein)" appended, so the refusal shows in
    // the output.
    return false;
}

void ConsoleUserInterface::SetProgressRange(int count)
{
    m_progressMax = count;
    m_progressPos = 0;
    DrawProgress();
}

void ConsoleUserInterface::StepProgress()
{
    // Clamped, so extra steps leave the bar full instead of drawing a position beyond the count.
    if (m_progressPos < m_progressMax)
        ++m_progressPos;
    DrawProgress();
}

void ConsoleUserInterface::ResetProgress()
{
    if (m_isTerminal && m_progressMax > 0)
        std::fputs("\r\033[K", stderr);
    m_progressMax = 0;
    m_progressPos = 0;
}

void ConsoleUserInterface::DrawProgress()
{
    if (!m_isTerminal || m_progressMax <= 0)
        return;
    constexpr int kWidth = 40;
    // The guard above rules out division by zero. Integer division rounds down: 3 of 7 gives
    // 3*40/7 = 17 '#' followed by 23 '.'.
    const int filled = m_progressPos * kWidth / m_progressMax;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r[%s] %d/%d", bar.c_str(), m_progressPos, m_progressMax);
    std::fflush(stderr);
}

void ConsoleUserInterface::SelectByData(std::uint32_t) {}

void ConsoleUserInterface::Navigate(const std::string&)
{
    // No browser pane: the commands print the paths of the pages they wrote.
}

std::optional<std::string> ConsoleUserInterface::PromptPassword(std::string_view, std::string_view,
                                                                PasswordForm)
{
    // The prompt text, caption and form are ignored, so every prompt gets the same answer.
    return m_password;
}

} // namespace kivo
