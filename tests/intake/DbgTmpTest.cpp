/*
 * Writes an enveloping-signed test invoice to /tmp, then an unsigned invoice with that signature
 * inserted before its closing tag, and copies the test root and A-Trust CA certificate files
 * there.
 */
#include <gtest/gtest.h>
#include "support/VerificationSandbox.h"
#include "support/TempFolder.h"
using namespace kivo::test;
TEST(Dbg, Dump) {
  const auto& pki = TestPki::Get();
  std::string env = pki.SignInvoice(UnsignedInvoice(), Signer::ATrust, SignatureKind::Enveloping);
  WriteFile("/tmp/enveloping.xml", env);
  std::string sig = env.substr(env.find("<Signature"));
  std::string w = UnsignedInvoice(); w.insert(w.rfind("</eb:Invoice>"), sig);
  WriteFile("/tmp/wrapped.xml", w);
  system(("cp " + pki.CertificateFile(Authority::Root) + " /tmp/root.cer; cp " + pki.CertificateFile(Authority::ATrust) + " /tmp/ca.cer").c_str());
}
