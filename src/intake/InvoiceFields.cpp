/*
 * Reads the invoice fields the check keeps from a parsed libxml2 tree, using xmlsec1's tree
 * search. It also records every element and text node each value came from in
 * InvoiceFields::nodes, so the signature check can test that all of them are covered.
 * ReadInvoiceFields calls ReadPath once per field, and ReadPath uses FindFirstElement for the
 * first step and ElementText for the value.
 */
#include "intake/InvoiceFields.h"

#include <xmlsec/xmltree.h>

#include <initializer_list>

namespace kivo {

namespace {

const xmlChar* Xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool IsText(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

/// Follows `path` (the first element of path[0], then child by child) and
/// returns the text of the last element, noting every node on the way.
std::string ReadPath(
    xmlNode* root, const char* ns, std::initializer_list<const char*> path, std::vector<xmlNode*>& nodes)
{
    xmlNode* element = nullptr;
    for (const char* name : path) {
        // Only the first name is searched through the whole tree from root; each later name must
        // be a direct child of the element found before it.
        element = element == nullptr ? FindFirstElement(root, name, ns)
                                     : xmlSecFindChild(element, Xml(name), Xml(ns));
        // A missing step gives an empty text, but the nodes found before it stay in `nodes`.
        if (element == nullptr)
            return {};
        nodes.push_back(element);
    }
    for (xmlNode* child = element->children; child != nullptr; child = child->next) {
        // Comments are not noted, matching what ElementText reads.
        if (IsText(child))
            nodes.push_back(child);
    }
    return ElementText(element);
}

} // namespace

xmlNode* FindFirstElement(xmlNode* root, const char* name, const char* ns)
{
    return root != nullptr ? xmlSecFindNode(root, Xml(name), Xml(ns)) : nullptr;
}

std::string ElementText(const xmlNode* element)
{
    std::string text;
    if (element == nullptr)
        return text;
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (IsText(child) && child->content != nullptr)
            text += reinterpret_cast<const char*>(child->content);
    }
    return text;
}

InvoiceFields ReadInvoiceFields(xmlNode* root, const char* ns)
{
    InvoiceFields fields;
    fields.InvoiceDate = ReadPath(root, ns, {"InvoiceDate"}, fields.nodes);
    fields.InvoiceNumber = ReadPath(root, ns, {"InvoiceNumber"}, fields.nodes);
    fields.BillerName = ReadPath(root, ns, {"Biller", "Address", "Name"}, fields.nodes);
    fields.TotalGrossAmount = ReadPath(root, ns, {"TotalGrossAmount"}, fields.nodes);
    fields.VatAmount = ReadPath(root, ns, {"Tax", "VAT", "Item", "Amount"}, fields.nodes);
    return fields;
}

} // namespace kivo
