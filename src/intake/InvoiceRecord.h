#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace kivo {

/// What the check found out about one invoice; kept beside the stored invoice
/// as its record file so that the invoice book can be built without checking
/// again. Texts are UTF-8 in memory; each field holds at most its capacity
/// minus one characters (the capacities of the record's 8-bit form).
struct InvoiceRecord {
    std::string CertificateBase64;
    std::string SubjectName;
    std::string IssuerName;
    std::string ValidFrom;
    std::string ValidTo;
    std::string InputCertificatePath;
    std::string StatusText;
    std::string InvoiceNamespace;
    std::string FileDate;
    std::string CheckTime;
    std::string InvoiceDate;
    std::string InvoiceNumber;
    std::string BillerName;
    std::string TotalGrossAmount;
    std::string VatAmount;
    /// The file name as the invoice arrived; filled only by the reader.
    std::string InputFileName;
    double NetAmount = 0;

    /// Capacities in bytes, terminator included.
    struct Capacity {
        static constexpr std::size_t CertificateBase64 = 2500;
        static constexpr std::size_t SubjectName = 1000;
        static constexpr std::size_t IssuerName = 1000;
        static constexpr std::size_t ValidFrom = 11;
        static constexpr std::size_t ValidTo = 11;
        static constexpr std::size_t Text = 255;
        static constexpr std::size_t InvoiceDate = 20;
        static constexpr std::size_t InvoiceNumber = 35;
        static constexpr std::size_t Amount = 50;
    };
};

/// `value` cut to the characters that fit a field of `capacity` bytes
/// (capacity - 1 characters; every character is one byte in the record file).
std::string FitField(std::string_view value, std::size_t capacity);

/// The record file's text before scrambling: eighteen ";"-terminated fields,
/// the first seventeen followed by CR LF, in code page 1252. A value holding
/// ";", CR, LF or the escape byte 0x1F is escaped as 0x1F followed by "s",
/// "r", "n" or "u"; every other value is written exactly as it is.
std::string FormatInvoiceRecord(const std::string& certificatePath, const std::string& inputFileName,
                                const InvoiceRecord& record);

/// Fills `record` from a record text (unscrambled); fields the text does not
/// supply keep their values.
void ParseInvoiceRecord(std::string_view plain, InvoiceRecord& record);

/// Formats, scrambles under `key` and writes the record file (replacing it
/// atomically). Reports nothing; a file that cannot be written is skipped.
/// The check run writes thousands of them and makes them durable together at
/// its end (SyncFileSystemInBackground), so `durability` defaults to Deferred.
void WriteInvoiceRecord(const std::string& path, const std::string& key,
                        const std::string& certificatePath, const std::string& inputFileName,
                        const InvoiceRecord& record, Durability durability = Durability::Deferred);

/// Reads a record file; a missing or unreadable file leaves `record` as it was.
void ReadInvoiceRecord(const std::string& path, const std::string& key, InvoiceRecord& record);

} // namespace kivo
