/*
 * Answers the interface's questions and password prompts from the test's queues, front entry
 * first, after recording the question text or the prompt's form; an empty queue gives No or a
 * cancelled prompt.
 */
#include "support/RecordingUserInterface.h"

namespace kivo::test {

bool RecordingUserInterface::AskYesNo(std::string_view text, std::string_view)
{
    questions.emplace_back(text);
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> RecordingUserInterface::PromptPassword(std::string_view, std::string_view,
                                                                  PasswordForm form)
{
    // The form is recorded even when the queue is empty and the prompt counts as cancelled.
    passwordPrompts.push_back(form);
    if (passwords.empty())
        return std::nullopt;
    auto password = passwords.front();
    passwords.pop_front();
    return password;
}

} // namespace kivo::test
