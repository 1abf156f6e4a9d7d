/*
 * Ties the release of libxml2 and xmlsec1 objects to scope. One deleter, with an overload for each
 * pointer type, serves the four unique_ptr aliases, and XmlSecBuffer holds its buffer by value and
 * finalises it itself.
 */
#pragma once

#include <libxml/tree.h>
#include <xmlsec/buffer.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>

#include <memory>

namespace kivo {

// Owning handles of libxml2 and xmlsec1 objects.

struct XmlDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
    void operator()(xmlChar* text) const { xmlFree(text); }
    void operator()(xmlSecKeysMngr* manager) const { xmlSecKeysMngrDestroy(manager); }
    // Meant for a context made by xmlSecDSigCtxCreate.
    void operator()(xmlSecDSigCtx* context) const { xmlSecDSigCtxDestroy(context); }
};

using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDeleter>;
using XmlCharPtr = std::unique_ptr<xmlChar, XmlDeleter>;
using XmlSecKeysMngrPtr = std::unique_ptr<xmlSecKeysMngr, XmlDeleter>;
using XmlSecDSigCtxPtr = std::unique_ptr<xmlSecDSigCtx, XmlDeleter>;

/// An xmlsec1 buffer that is finalised with its scope.
class XmlSecBuffer {
public:
    // The buffer starts empty. m_ok tells whether initialisation worked, so callers test ok()
    // before using get().
    XmlSecBuffer() { m_ok = xmlSecBufferInitialize(&m_buffer, 0) == 0; }
    ~XmlSecBuffer() { xmlSecBufferFinalize(&m_buffer); }
    XmlSecBuffer(const XmlSecBuffer&) = delete;
    XmlSecBuffer& operator=(const XmlSecBuffer&) = delete;

    bool ok() const { return m_ok; }
    xmlSecBuffer* get() { return &m_buffer; }

private:
    xmlSecBuffer m_buffer {};
    bool m_ok = false;
};

} // namespace kivo
