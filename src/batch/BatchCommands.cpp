/*
 * Dispatches a kivo-batch command line. RunBatch handles the help words itself, looks up the first
 * argument in the command table, and runs the matching command with a fresh BatchContext holding
 * the remaining arguments. Commands that need the workspace call Prepare first. Any argument error
 * goes through UsageError, which prints the usage text, built from the same table, to standard
 * error.
 */
#include "batch/BatchCommands.h"

#include <cstdio>
#include <string_view>

#include "app/PrepareWorkspace.h"
#include "platform/FileSystem.h"

namespace kivo {

namespace {

struct Command {
    std::string_view name;
    int (*run)(BatchContext&);
    std::string_view usage; // one line of the usage text
};

// Every command, in the order of the usage text.
constexpr Command kCommands[] = {
    {"init", CommandInit, "init                 Arbeitsordner, kivo.ini, kivo.dnd und Begrüßungsseiten anlegen"},
    {"check", CommandCheck, "check                alle Rechnungen im Eingangsordner prüfen (wie \"Prüfen\")"},
    {"report", CommandReport, "report               Rechnungsbuch report.htm (und report.csv) erstellen"},
    {"archive", CommandArchive,
     "archive [--password-file DATEI]\n"
     "                       Dateien des Ok-Ordners in ein neues Archiv verschieben;\n"
     "                       Passwort (bei UsePassword=1): erste Zeile der DATEI"},
    {"verify", CommandVerify, "verify DATEI         eine Rechnung prüfen; Ergebnis, Status und Felder ausgeben"},
    {"update-check", CommandUpdateCheck,
     "update-check [--force]\n"
     "                       Infoseiten vom Update-Server laden (wöchentlich fällig, --force sofort)\n"
     "                       und die gespeicherten Seiten auflisten"},
    {"certs", CommandCerts,
     "certs import-root DATEI... | certs import-ca DATEI... | certs list\n"
     "                       Stamm- oder Zwischenzertifikate (DER oder PEM) aufnehmen, Speicher anzeigen"},
};

void PrintUsage(std::FILE* out)
{
    std::fputs("Aufruf: kivo-batch BEFEHL [ARGUMENTE]\n\n"
               "Arbeitet im aktuellen Verzeichnis als Basisordner, wie das Programm Kivo.\n\n"
               "Befehle:\n",
               out);
    // Each entry is printed with a length-limited %.*s because a string_view need not be
    // null-terminated; the continuation lines inside an entry carry their own indentation.
    for (const Command& command : kCommands)
        std::fprintf(out, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
    std::fputs("  help                 diese Hilfe anzeigen\n", out);
}

} // namespace

// Runs the start-up routine with the current directory as base folder, filling the workspace from
// it and the installation settings.
void BatchContext::Prepare()
{
    PrepareWorkspace(workspace, CurrentDirectory(), installation, ui);
}

int UsageError()
{
    PrintUsage(stderr);
    return ExitUsage;
}

int CommandInit(BatchContext& context)
{
    // init accepts no arguments, and since Prepare returns nothing, it always reports success once
    // Prepare has run.
    if (!context.args.empty())
        return UsageError();
    context.Prepare();
    return ExitOk;
}

int RunBatch(const std::vector<std::string>& args)
{
    if (args.empty())
        return UsageError();
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        PrintUsage(stdout);
        return ExitOk;
    }
    // The first exact, case-sensitive name match wins, so "Init" falls through to the
    // unknown-command message.
    for (const Command& command : kCommands) {
        if (command.name != args[0])
            continue;
        // BatchContext loads the installation settings when it is constructed, so they are read
        // only for a known command.
        BatchContext context;
        context.args.assign(args.begin() + 1, args.end());
        return command.run(context);
    }
    std::fprintf(stderr, "kivo-batch: unbekannter Befehl \"%s\"\n\n", args[0].c_str());
    return UsageError();
}

} // namespace kivo
