/*
 * Keeps the invoice stylesheet compiled into the program, installs it as kivo.xslt in the
 * stylesheet folder and renders an XML invoice to HTML with libxml2 and libxslt. TransformToHtml
 * parses the stylesheet, then the invoice, builds a transform context whose security preferences
 * block file writing, folder creation and network access, applies the stylesheet and serialises
 * the result. The deleter structs let std::unique_ptr free each libxml or libxslt object on every
 * early return.
 */
#include "app/InvoiceView.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

#include "platform/FileSystem.h"

namespace kivo::embedded {
extern const unsigned char InvoiceStylesheet[];
extern const std::size_t InvoiceStylesheetSize;
} // namespace kivo::embedded

namespace kivo {

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct StylesheetFree {
    void operator()(xsltStylesheet* sheet) const { xsltFreeStylesheet(sheet); }
};
struct SecurityPrefsFree {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct ContextFree {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

// The invoice comes from outside: no network, no DTD, no entity expansion.
constexpr int kSafeParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;

} // namespace

std::string_view EmbeddedInvoiceStylesheet()
{
    // The view spans exactly InvoiceStylesheetSize bytes rather than stopping at a terminator, and
    // it points into static data, so it stays valid for the whole run.
    return {reinterpret_cast<const char*>(embedded::InvoiceStylesheet), embedded::InvoiceStylesheetSize};
}

bool InstallStylesheet(const std::string& xsltFolder)
{
    // The folder name is joined without a separator, so it must end in one; DeriveFolders gives
    // "xslt/". An existing file is kept as it is.
    const std::string path = xsltFolder + "kivo.xslt";
    if (FileExists(path))
        return true;
    return WriteNewFile(path, EmbeddedInvoiceStylesheet());
}

bool TransformToHtml(const std::string& xmlPath, const std::string& stylesheetPath, const std::string& htmlPath)
{
    std::unique_ptr<xmlDoc, DocFree> stylesheetDoc(
        xmlReadFile(stylesheetPath.c_str(), nullptr, kSafeParseOptions));
    if (!stylesheetDoc)
        return false;
    std::unique_ptr<xsltStylesheet, StylesheetFree> stylesheet(xsltParseStylesheetDoc(stylesheetDoc.get()));
    if (!stylesheet)
        return false;
    // Once parsing succeeds the stylesheet frees this document itself, so the pointer is released
    // here; had parsing failed, the unique_ptr would still free it.
    stylesheetDoc.release(); // owned by the stylesheet now

    std::unique_ptr<xmlDoc, DocFree> invoice(xmlReadFile(xmlPath.c_str(), nullptr, kSafeParseOptions));
    if (!invoice)
        return false;

    std::unique_ptr<xsltSecurityPrefs, SecurityPrefsFree> prefs(xsltNewSecurityPrefs());
    std::unique_ptr<xsltTransformContext, ContextFree> context(
        xsltNewTransformContext(stylesheet.get(), invoice.get()));
    if (!prefs || !context)
        return false;
    // Reading local files is not in this list and stays allowed, so the stylesheet can still load
    // files from disk.
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0)
        return false;

    std::unique_ptr<xmlDoc, DocFree> result(
        xsltApplyStylesheetUser(stylesheet.get(), invoice.get(), nullptr, nullptr, nullptr, context.get()));
    // A transform stopped by an error or a forbidden action can still return a document, so the
    // context state is checked as well.
    if (!result || context->state != XSLT_STATE_OK)
        return false;
    xmlChar* bytes = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&bytes, &length, result.get(), stylesheet.get()) != 0)
        return false;
    // An empty result can leave bytes null; the string is then built from an empty literal with
    // length 0.
    const std::string html(bytes != nullptr ? reinterpret_cast<const char*>(bytes) : "",
                           static_cast<std::size_t>(length));
    xmlFree(bytes);
    // The HTML file is written only after every step above has succeeded, so a failed render
    // leaves no new page.
    return WriteFileAtomic(htmlPath, html);
}

} // namespace kivo
