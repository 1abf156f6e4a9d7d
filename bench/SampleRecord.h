#pragma once

// A typical record of a checked invoice, as the benchmarks write and read it.
#include <string>

#include "intake/InvoiceRecord.h"

namespace kivo::bench {

inline InvoiceRecord SampleRecord()
{
    InvoiceRecord r;
    r.CertificateBase64 = std::string(1400, 'M');
    r.SubjectName = "CN=Max Müller, O=Müller GmbH, C=AT";
    r.IssuerName = "CN=a-sign-Premium-Sig-02, O=A-Trust, C=AT";
    r.StatusText = "gültige Signatur";
    r.InvoiceDate = "2007-03-01";
    r.BillerName = "Müller GmbH";
    r.TotalGrossAmount = "120.00";
    r.VatAmount = "20.00";
    r.NetAmount = 100;
    r.CheckTime = "2007.03.05 14:02:09";
    return r;
}

} // namespace kivo::bench
