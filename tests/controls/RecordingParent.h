#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/WindowMessages.h"

namespace kivo::test {

/// One message as the parent received it.
struct ReceivedMessage {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::string address; // WM_WEBVIEW_LINK: the text lParam pointed to during the call
};

/// A parent widget that records the messages its controls send and answers
/// them from a table (0 for messages not in it).
class RecordingParent : public QWidget, public MessageTarget {
public:
    long SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        ReceivedMessage received {message, wParam, lParam, {}};
        if (message == WM_WEBVIEW_LINK)
            received.address = LinkAddressOf(lParam);
        messages.push_back(received);
        if (onMessage)
            onMessage(received);
        const auto answer = answers.find(message);
        return answer != answers.end() ? answer->second : 0;
    }

    /// Messages received with this number.
    std::vector<ReceivedMessage> Received(unsigned message) const
    {
        std::vector<ReceivedMessage> found;
        for (const auto& received : messages) {
            if (received.message == message)
                found.push_back(received);
        }
        return found;
    }

    std::vector<ReceivedMessage> messages;
    std::map<unsigned, long> answers;
    /// Runs inside the message, before the answer is returned.
    std::function<void(const ReceivedMessage&)> onMessage;
};

} // namespace kivo::test
