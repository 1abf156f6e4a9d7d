#include "platform/DocumentOpener.h"

#include "platform/ProcessStart.h"

namespace kivo {

namespace {

class XdgOpener final : public DocumentOpener {
public:
    bool Open(const std::string& path) override
    {
        if (path.empty())
            return false;
        // A path that begins with "-" must not be read as an option.
        const std::string argument = path.front() == '-' ? "./" + path : path;
        return StartDetached("xdg-open", {argument});
    }
};

} // namespace

DocumentOpener& DesktopOpener()
{
    static XdgOpener opener;
    return opener;
}

} // namespace kivo
