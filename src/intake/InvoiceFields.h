#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace kivo {

/// The ebInterface 2.1 namespace, in which the invoice's elements are looked up.
inline constexpr const char* kEbInterface21Namespace = "http://www.ebinterface.at/schema/2p1/";
/// The XML-Signature namespace.
inline constexpr const char* kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

/// The invoice fields the check keeps, and the nodes they were read from.
struct InvoiceFields {
    std::string InvoiceDate;
    std::string InvoiceNumber;
    std::string BillerName;
    std::string TotalGrossAmount;
    std::string VatAmount;
    /// Every node the fields depend on: each element on the path to a field
    /// and the text nodes read. The signature must cover all of them.
    std::vector<xmlNode*> nodes;
};

/// The first element of a name in a namespace, in document order from `root`
/// (the root included); nullptr when there is none.
xmlNode* FindFirstElement(xmlNode* root, const char* name, const char* ns);

/// The text of an element: its text and CDATA children joined. Comments are
/// left out: a signature over a document leaves them out too, so a comment
/// can be added to a signed invoice, and its text must not become data.
std::string ElementText(const xmlNode* element);

/// Reads InvoiceDate, InvoiceNumber, Biller/Address/Name, TotalGrossAmount and
/// Tax/VAT/Item/Amount (each the first of its name, the paths child by child)
/// in namespace `ns`. Missing elements give empty texts.
InvoiceFields ReadInvoiceFields(xmlNode* root, const char* ns);

} // namespace kivo
