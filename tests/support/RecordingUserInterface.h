/*
 * Declares the test double for the user interface. Each notification appends to a public vector or
 * increments a counter that the test inspects afterwards, while AskYesNo and PromptPassword take
 * their replies from the answers and passwords deques, which the test fills before the code under
 * test asks.
 */
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/UserInterface.h"

namespace kivo::test {

/// The user-interface seam for tests: records every call and answers
/// questions and password prompts from queues the test fills.
class RecordingUserInterface : public UserInterface {
public:
    void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
    bool AskYesNo(std::string_view text, std::string_view caption) override;
    void SetProgressRange(int count) override { progressRanges.push_back(count); }
    void StepProgress() override { ++progressSteps; }
    void ResetProgress() override { ++progressResets; }
    void SelectByData(std::uint32_t data) override { selections.push_back(data); }
    void Navigate(const std::string& path) override { pages.push_back(path); }
    std::optional<std::string> PromptPassword(std::string_view prompt, std::string_view caption,
                                              PasswordForm form) override;
    void EndProgram() override { ++endProgramCalls; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;                          // default: No
    std::vector<int> progressRanges;
    int progressSteps = 0;
    int progressResets = 0;
    std::vector<std::uint32_t> selections;
    std::vector<std::string> pages;
    std::vector<PasswordForm> passwordPrompts;
    // A nullopt entry in the queue also cancels, so a test can cancel one prompt and still supply
    // passwords for the prompts after it.
    std::deque<std::optional<std::string>> passwords;  // default: cancelled
    int endProgramCalls = 0;
};

} // namespace kivo::test
