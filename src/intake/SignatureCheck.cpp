#include "intake/SignatureCheck.h"

#include <openssl/err.h>
#include <xmlsec/keyinfo.h>
#include <xmlsec/list.h>
#include <xmlsec/nodeset.h>
#include <xmlsec/openssl/x509.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>

#include <algorithm>
#include <string_view>

#include "intake/KeysManager.h"

namespace kivo {

namespace {

constexpr int kMaxChainDepth = 9;

// ---------------------------------------------------------------------------
// Coverage probe. A signature proves only the data its references digested,
// and a reference may digest a fragment (an element picked by Id or by an
// XPath filter) instead of the whole document. To learn what a reference
// really digested, a pass-through transform is put into its transform chain
// right before the canonicalisation that turns the node set into the bytes of
// the digest; it notes which of the nodes the check reads are in that set.

struct CoverageProbe {
    const std::vector<xmlNode*>* nodes = nullptr;
    std::vector<bool> covered;
};

// The probe of the verification under way on this thread.
thread_local CoverageProbe* t_probe = nullptr;

class ActiveProbe {
public:
    explicit ActiveProbe(CoverageProbe& probe) { t_probe = &probe; }
    ~ActiveProbe() { t_probe = nullptr; }
    ActiveProbe(const ActiveProbe&) = delete;
    ActiveProbe& operator=(const ActiveProbe&) = delete;
};

xmlSecTransformDataType ProbeDataType(xmlSecTransformPtr, xmlSecTransformMode, xmlSecTransformCtxPtr)
{
    return xmlSecTransformDataTypeXml;
}

int ProbePushXml(xmlSecTransformPtr transform, xmlSecNodeSetPtr nodes, xmlSecTransformCtxPtr transformCtx)
{
    if (t_probe != nullptr && t_probe->nodes != nullptr) {
        const std::vector<xmlNode*>& wanted = *t_probe->nodes;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            // A missing node set stands for the whole document.
            if (!t_probe->covered[i]
                && (nodes == nullptr || xmlSecNodeSetContains(nodes, wanted[i], wanted[i]->parent) == 1))
                t_probe->covered[i] = true;
        }
    }
    transform->status = xmlSecTransformStatusFinished;
    return xmlSecTransformPushXml(transform->next, nodes, transformCtx);
}

// xmlSecTransformKlass is a const type; the klass is filled as its struct.
_xmlSecTransformKlass MakeProbeKlass()
{
    _xmlSecTransformKlass klass {};
    klass.klassSize = sizeof(xmlSecTransformKlass);
    klass.objSize = sizeof(xmlSecTransform);
    klass.name = reinterpret_cast<const xmlChar*>("kivo-coverage-probe");
    klass.usage = xmlSecTransformUsageDSigTransform;
    klass.getDataType = ProbeDataType;
    klass.pushXml = ProbePushXml;
    return klass;
}

const xmlSecTransformKlass kProbeKlass = MakeProbeKlass();

bool IsCanonicalisation(xmlSecTransformPtr transform)
{
    return (transform->id->usage & xmlSecTransformUsageC14NMethod) != 0;
}

bool TakesXml(xmlSecTransformPtr transform, xmlSecTransformCtxPtr ctx)
{
    return (xmlSecTransformGetDataType(transform, xmlSecTransformModePush, ctx) & xmlSecTransformDataTypeXml)
        != 0;
}

// Called for every reference once its transform chain is complete.
int InsertProbe(xmlSecTransformCtxPtr ctx)
{
    if (t_probe == nullptr)
        return 0;
    xmlSecTransformPtr c14n = ctx->first;
    while (c14n != nullptr && !IsCanonicalisation(c14n) && TakesXml(c14n, ctx))
        c14n = c14n->next;
    if (c14n == nullptr || !IsCanonicalisation(c14n))
        return 0;
    // After the canonicalisation only bytes may flow (digest, buffer). A later
    // XML step would parse the bytes again and filter them; what it digests is
    // not known here, so such a reference covers nothing.
    for (xmlSecTransformPtr later = c14n->next; later != nullptr; later = later->next) {
        if (TakesXml(later, ctx))
            return 0;
    }
    xmlSecTransformPtr probe = xmlSecTransformCreate(&kProbeKlass);
    if (probe == nullptr)
        return -1;
    if (c14n == ctx->first) {
        if (xmlSecTransformCtxPrepend(ctx, probe) < 0) {
            xmlSecTransformDestroy(probe);
            return -1;
        }
        return 0;
    }
    probe->prev = c14n->prev;
    probe->next = c14n;
    c14n->prev->next = probe;
    c14n->prev = probe;
    return 0;
}

// ---------------------------------------------------------------------------

/// The transforms a reference may use (its digest method included); made
/// once, after the libraries are up.
xmlSecPtrListPtr AllowedReferenceTransforms()
{
    static xmlSecPtrListPtr list = [] {
        xmlSecPtrListPtr ids = xmlSecPtrListCreate(xmlSecTransformIdListId);
        if (ids == nullptr)
            return ids;
        // Every digest the crypto library offers, but MD5: its collisions let
        // one signed text stand for another.
        xmlSecPtrListPtr registered = xmlSecTransformIdsGet();
        for (xmlSecSize i = 0; i < xmlSecPtrListGetSize(registered); ++i) {
            const auto id = static_cast<xmlSecTransformId>(xmlSecPtrListGetItem(registered, i));
            const std::string_view href
                = id != nullptr && id->href != nullptr ? reinterpret_cast<const char*>(id->href) : "";
            if (id != nullptr && (id->usage & xmlSecTransformUsageDigestMethod) != 0
                && !href.ends_with("#md5"))
                xmlSecPtrListAdd(ids, const_cast<void*>(static_cast<const void*>(id)));
        }
        for (xmlSecTransformId id :
            {xmlSecTransformEnvelopedId, xmlSecTransformXPathId, xmlSecTransformXPath2Id,
                xmlSecTransformXPointerId, xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                xmlSecTransformInclC14N11Id, xmlSecTransformInclC14N11WithCommentsId,
                xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId}) {
            xmlSecPtrListAdd(ids, const_cast<void*>(static_cast<const void*>(id)));
        }
        return ids;
    }();
    return list;
}

class DSigContext {
public:
    explicit DSigContext(xmlSecKeysMngrPtr manager) { m_ok = xmlSecDSigCtxInitialize(&m_ctx, manager) == 0; }
    ~DSigContext()
    {
        if (m_ok)
            xmlSecDSigCtxFinalize(&m_ctx);
    }
    DSigContext(const DSigContext&) = delete;
    DSigContext& operator=(const DSigContext&) = delete;

    bool ok() const { return m_ok; }
    xmlSecDSigCtx* get() { return &m_ctx; }

private:
    xmlSecDSigCtx m_ctx {};
    bool m_ok = false;
};

bool ApplyPolicy(xmlSecDSigCtx& ctx)
{
    // The context destroys its list when it is finalised: it gets a copy.
    xmlSecPtrListPtr allowed = AllowedReferenceTransforms();
    xmlSecPtrListPtr transforms = allowed != nullptr ? xmlSecPtrListDuplicate(allowed) : nullptr;
    if (transforms == nullptr)
        return false;
    ctx.enabledReferenceUris = static_cast<xmlSecTransformUriType>(
        xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument);
    ctx.enabledReferenceTransforms = transforms;
    ctx.referencePreExecuteCallback = InsertProbe;

    xmlSecKeyInfoCtx& keyInfo = ctx.keyInfoReadCtx;
    if (xmlSecPtrListAdd(
            &keyInfo.enabledKeyData, const_cast<void*>(static_cast<const void*>(xmlSecOpenSSLKeyDataX509Id)))
        < 0)
        return false;
    keyInfo.retrievalMethodCtx.enabledUris = static_cast<xmlSecTransformUriType>(
        xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument);
    // xmlsec1 only picks the certificate here; whether it is trusted is
    // decided by VerifyChain against this check's keys manager alone.
    keyInfo.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    return true;
}

/// Verifies `cert` against the trusted certificates of `keys`, with the
/// certificates of the signature as untrusted intermediates.
void VerifyChain(
    X509* cert, xmlSecKeyDataPtr x509Data, KeysManager& keys, std::time_t now, SignatureOutcome& outcome)
{
    X509StackPtr untrusted(sk_X509_new_null());
    X509StoreCtxPtr ctx(X509_STORE_CTX_new());
    if (!untrusted || !ctx)
        return;
    const xmlSecSize count = xmlSecOpenSSLKeyDataX509GetCertsSize(x509Data);
    for (xmlSecSize i = 0; i < count; ++i) {
        X509* sent = xmlSecOpenSSLKeyDataX509GetCert(x509Data, i);
        if (sent != nullptr && X509_up_ref(sent) == 1 && sk_X509_push(untrusted.get(), sent) <= 0)
            X509_free(sent);
    }
    if (X509_STORE_CTX_init(ctx.get(), keys.TrustedStore(), cert, untrusted.get()) != 1)
        return;
    X509_STORE_CTX_set_time(ctx.get(), 0, now);
    X509_STORE_CTX_set_depth(ctx.get(), kMaxChainDepth);
    if (X509_verify_cert(ctx.get()) != 1) {
        outcome.chainError = X509_STORE_CTX_get_error(ctx.get());
        if (outcome.chainError == X509_V_OK)
            outcome.chainError = X509_V_ERR_UNSPECIFIED;
        return;
    }
    STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(ctx.get());
    if (chain == nullptr || sk_X509_num(chain) < 1)
        return;
    outcome.chainError = X509_V_OK;
    outcome.issuerCert = ShareCertificate(sk_X509_value(chain, sk_X509_num(chain) > 1 ? 1 : 0));
}

} // namespace

SignatureOutcome CheckSignature(
    xmlNode* signature, const std::vector<xmlNode*>& readNodes, KeysManager& keys, std::time_t now)
{
    SignatureOutcome outcome;
    if (signature == nullptr)
        return outcome;
    DSigContext context(keys.KeyFinder());
    if (!context.ok() || !ApplyPolicy(*context.get()))
        return outcome;
    outcome.contextReady = true;
    xmlSecDSigCtx& ctx = *context.get();

    CoverageProbe probe;
    probe.nodes = &readNodes;
    probe.covered.assign(readNodes.size(), false);
    int verified = 0;
    {
        ActiveProbe active(probe);
        verified = xmlSecDSigCtxVerify(&ctx, signature);
    }
    ERR_clear_error();

    outcome.succeeded = verified == 0 && ctx.status == xmlSecDSigStatusSucceeded;
    outcome.coversData = std::all_of(probe.covered.begin(), probe.covered.end(), [](bool b) { return b; });
    if (verified != 0 || ctx.signKey == nullptr)
        return outcome;
    xmlSecKeyDataPtr x509Data = xmlSecKeyGetData(ctx.signKey, xmlSecOpenSSLKeyDataX509Id);
    X509* keyCert = x509Data != nullptr ? xmlSecOpenSSLKeyDataX509GetKeyCert(x509Data) : nullptr;
    if (keyCert == nullptr)
        return outcome;
    outcome.keyFound = true;
    outcome.signingCert = ShareCertificate(keyCert);
    VerifyChain(keyCert, x509Data, keys, now, outcome);
    ERR_clear_error();
    return outcome;
}

} // namespace kivo
