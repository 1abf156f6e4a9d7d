// kivo-batch verify: the check of one invoice, as "Prüfen" runs it per file.
#include <cstdio>
#include <string>

#include "app/ProgramServices.h"
#include "batch/BatchContext.h"
#include "intake/InvoiceRecord.h"
#include "intake/VerifyInvoice.h"
#include "platform/FileSystem.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

void PrintField(const char* name, const std::string& value)
{
    // The Base64 text keeps its line breaks in the record; one line per field here.
    const std::string line = ReplaceAll(ReplaceAll(value, "\r", ""), "\n", "");
    std::printf("%s: %s\n", name, line.c_str());
}

} // namespace

int CommandVerify(BatchContext& context)
{
    if (context.args.size() != 1 || context.args[0].empty())
        return UsageError();
    const std::string base = CurrentDirectory();
    std::string invoice = context.args[0];
    if (invoice.front() != '/')
        invoice = base + "/" + invoice;

    // The CRL folder of the base folder; one made for this run goes with it,
    // as the program removes its CRL folder when it ends.
    const std::string crlFolder = base + "/crl/";
    const bool madeCrlFolder = CreateFolder(crlFolder);
    ProgramServices services;
    InvoiceRecord record;
    const VerificationResult result = VerifyInvoice(invoice, crlFolder, record, services.Verification());
    if (madeCrlFolder)
        RemoveFolderTree(crlFolder);

    std::printf("Ergebnis: %d %s\n", static_cast<int>(result), std::string(NameOf(result)).c_str());
    PrintField("StatusText", record.StatusText);
    PrintField("CheckTime", record.CheckTime);
    PrintField("InvoiceDate", record.InvoiceDate);
    PrintField("InvoiceNumber", record.InvoiceNumber);
    PrintField("BillerName", record.BillerName);
    PrintField("TotalGrossAmount", record.TotalGrossAmount);
    PrintField("VatAmount", record.VatAmount);
    PrintField("NetAmount", FormatFixed(record.NetAmount));
    PrintField("InputCertificatePath", record.InputCertificatePath);
    PrintField("SubjectName", record.SubjectName);
    PrintField("IssuerName", record.IssuerName);
    PrintField("ValidFrom", record.ValidFrom);
    PrintField("ValidTo", record.ValidTo);
    PrintField("CertificateBase64", record.CertificateBase64);
    return result == VerificationResult::Valid ? ExitOk : ExitFailed;
}

} // namespace kivo
