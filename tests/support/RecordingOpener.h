#pragma once

#include <string>
#include <vector>

#include "platform/DocumentOpener.h"

namespace kivo::test {

/// Records the documents the program asks the desktop to open.
class RecordingOpener : public DocumentOpener {
public:
    bool Open(const std::string& path) override
    {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

} // namespace kivo::test
