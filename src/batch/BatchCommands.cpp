#include "batch/BatchCommands.h"

#include <cstdio>
#include <functional>
#include <map>

#include "app/PrepareWorkspace.h"
#include "batch/ConsoleUserInterface.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

constexpr const char* kUsage =
    "Aufruf: kivo-batch BEFEHL [ARGUMENTE]\n"
    "\n"
    "Arbeitet im aktuellen Verzeichnis als Basisordner, wie das Programm Kivo.\n"
    "\n"
    "Befehle:\n"
    "  init      Arbeitsordner, kivo.ini, kivo.dnd und Begrüßungsseiten anlegen\n"
    "  help      diese Hilfe anzeigen\n";

struct BatchContext {
    std::vector<std::string> args;
    ConsoleUserInterface ui;
    InstallationSettings installation = LoadInstallationSettings();
    Workspace workspace;

    void Prepare() { PrepareWorkspace(workspace, CurrentDirectory(), installation, ui); }
};

int Usage(FILE* out, int code)
{
    std::fputs(kUsage, out);
    return code;
}

int CommandInit(BatchContext& context)
{
    if (!context.args.empty())
        return Usage(stderr, ExitUsage);
    context.Prepare();
    return ExitOk;
}

} // namespace

int RunBatch(const std::vector<std::string>& args)
{
    if (args.empty())
        return Usage(stderr, ExitUsage);
    const std::map<std::string, std::function<int(BatchContext&)>> commands = {
        {"init", CommandInit},
    };
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h")
        return Usage(stdout, ExitOk);
    const auto command = commands.find(args[0]);
    if (command == commands.end()) {
        std::fprintf(stderr, "kivo-batch: unbekannter Befehl \"%s\"\n\n", args[0].c_str());
        return Usage(stderr, ExitUsage);
    }
    BatchContext context;
    context.args.assign(args.begin() + 1, args.end());
    return command->second(context);
}

} // namespace kivo
