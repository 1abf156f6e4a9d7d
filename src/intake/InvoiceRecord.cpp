#include "intake/InvoiceRecord.h"

#include "platform/FileSystem.h"
#include "util/CCrypt.h"
#include "util/Cp1252.h"
#include "util/Numbers.h"

namespace kivo {

namespace {

// Escape of the record file: the format ends every field with ";" and drops
// line breaks on reading, so these characters in a value are written as the
// escape byte and a letter. XML text never holds the control byte 0x1F, so
// real values stay byte for byte as the format always had them.
constexpr char kEscape = '\x1F';

std::string EscapeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case ';': out += kEscape; out += 's'; break;
        case '\r': out += kEscape; out += 'r'; break;
        case '\n': out += kEscape; out += 'n'; break;
        case kEscape: out += kEscape; out += 'u'; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string UnescapeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != kEscape || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's': out += ';'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'u': out += kEscape; break;
        default: out += kEscape; continue; // not an escape: keep both bytes
        }
        ++i;
    }
    return out;
}

/// Number of UTF-8 lead bytes = number of characters.
std::size_t CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

std::string FitField(std::string_view value, std::size_t capacity)
{
    const std::size_t limit = capacity - 1;
    if (value.size() <= limit || CountCharacters(value) <= limit)
        return std::string(value);
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < value.size(); ++end) {
        if ((static_cast<unsigned char>(value[end]) & 0xC0) != 0x80 && characters++ == limit)
            break;
    }
    return std::string(value.substr(0, end));
}

std::string FormatInvoiceRecord(const std::string& certificatePath, const std::string& inputFileName,
                                const InvoiceRecord& record)
{
    const std::string* values[] = {
        &certificatePath,        &record.StatusText,  &record.CertificateBase64,
        &record.InputCertificatePath, &record.IssuerName, &record.ValidTo,
        &record.ValidFrom,       &record.SubjectName, &record.InvoiceNamespace,
        &record.FileDate,        &record.InvoiceDate, &record.InvoiceNumber,
        &record.BillerName,      &record.TotalGrossAmount, &record.VatAmount,
        &record.CheckTime,       &inputFileName,
    };
    std::string text;
    for (const std::string* value : values) {
        text += Utf8ToCp1252(EscapeValue(*value));
        text += ";\r\n";
    }
    text += FormatFixed(record.NetAmount);
    text += ';';
    return text;
}

void ParseInvoiceRecord(std::string_view plain, InvoiceRecord& record)
{
    std::string* slots[] = {
        nullptr, // the certificate path is derived from the record's own name
        &record.StatusText,  &record.CertificateBase64, &record.InputCertificatePath,
        &record.IssuerName,  &record.ValidTo,           &record.ValidFrom,
        &record.SubjectName, &record.InvoiceNamespace,  &record.FileDate,
        &record.InvoiceDate, &record.InvoiceNumber,     &record.BillerName,
        &record.TotalGrossAmount, &record.VatAmount,    &record.CheckTime,
        &record.InputFileName,
    };
    constexpr std::size_t kTextFields = sizeof slots / sizeof slots[0];

    std::size_t field = 0;
    std::string text;
    for (char c : plain) {
        if (c == '\r' || c == '\n')
            continue;
        if (c != ';') {
            text += c;
            continue;
        }
        if (field < kTextFields) {
            if (slots[field] != nullptr)
                *slots[field] = Cp1252ToUtf8(UnescapeValue(text));
        } else if (field == kTextFields) {
            record.NetAmount = ParseLeadingNumber(text);
        }
        ++field;
        text.clear();
    }
}

void WriteInvoiceRecord(const std::string& path, const std::string& key,
                        const std::string& certificatePath, const std::string& inputFileName,
                        const InvoiceRecord& record, Durability durability)
{
    WriteFileAtomic(path, Scramble(key, FormatInvoiceRecord(certificatePath, inputFileName, record)), durability);
}

void ReadInvoiceRecord(const std::string& path, const std::string& key, InvoiceRecord& record)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return;
    // A record file holds no zero byte; anything after one is not record text.
    content.resize(content.find('\0') == std::string::npos ? content.size() : content.find('\0'));
    ParseInvoiceRecord(Scramble(key, std::move(content)), record);
}

} // namespace kivo
