// One certificate authority added to a client's: two local HTTPS servers, each with an authority
// of its own, are both trusted when the second's is added to the first's, and a file that is not
// there or holds no certificate says so.
#include <gtest/gtest.h>

#include "app/https_server.hpp"
#include "host/net/ca_bundle.hpp"
#include "host/net/curl_http_client.hpp"
#include "tests/host_probes.hpp"
#include "tests/net_fetch.hpp"

namespace {

using net_test::fetch;

class CaBundleTest : public ::testing::Test {
protected:
    // Each server gets a folder of its own, and so an authority of its own; sharing one would make
    // the trust checks prove nothing.
    CaBundleTest() : first(dir.path("")), second(other.path("")) {
        first.serve("/a.txt", "first");
        second.serve("/b.txt", "second");
    }
    /// A client trusting only what pem holds.
    static host::CurlHttpSettings trusting(std::string pem) {
        // The settings name no bundle file: the PEM text alone decides whom the client trusts.
        host::CurlHttpSettings s;
        s.time_limit_seconds = 10;
        s.ca_pem = std::move(pem);
        return s;
    }

    // Declared before the servers, so the folders exist when the servers start and go only after
    // they have stopped.
    host_test::TempDir dir, other;
    app::HttpsServer first, second;
};

TEST_F(CaBundleTest, TheAddedAuthorityIsTrustedBesideTheBundlesOwn) {
    std::string why;
    const auto pem = host::ca_bundle_with(first.ca_file(), second.ca_file(), why);
    ASSERT_TRUE(pem) << why;
    host::CurlHttpClient http(trusting(*pem));
    // One client fetches from both servers, so a single bundle must hold both authorities. The
    // differing bodies show that each answer came from its own server.
    for (const auto& [url, body] :
         {std::pair{first.url("/a.txt"), "first"}, std::pair{second.url("/b.txt"), "second"}}) {
        SCOPED_TRACE(url);
        const host::HttpResponse r = fetch(http, {url}, 30);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.body, body);
    }
}

TEST_F(CaBundleTest, WithoutABundleNamedTheAddedOneJoinsTheSystems) {
    std::string why;
    // An empty base stands for the system's bundle, which holds neither test authority, so trust
    // in the second server must come from the added file.
    const auto pem = host::ca_bundle_with("", second.ca_file(), why);
    ASSERT_TRUE(pem) << why;
    host::CurlHttpClient http(trusting(*pem));
    const host::HttpResponse added = fetch(http, {second.url("/b.txt")}, 30);
    EXPECT_TRUE(added.ok()) << added.error;
    // The first server's authority is in neither: it is not trusted.
    const host::HttpResponse unknown = fetch(http, {first.url("/a.txt")}, 30);
    // The failure is one of the connection and not an HTTP status: the certificate is refused
    // before any request is answered, hence the empty body.
    EXPECT_TRUE(unknown.network_error);
    EXPECT_EQ(unknown.body, "");
}

TEST_F(CaBundleTest, AddedToTheSystemsOwnOrToABundleNamedBothAreTrusted) {
    host::CurlHttpSettings systems;
    host::CurlHttpSettings named;
    named.ca_bundle_path = first.ca_file();
    // The loop goes over pointers because add_ca_file changes the settings in place, and named is
    // looked at again after the loop.
    for (host::CurlHttpSettings* s : {&systems, &named}) {
        SCOPED_TRACE(s == &named ? "a bundle named" : "the system's");
        std::string why;
        ASSERT_TRUE(host::add_ca_file(*s, second.ca_file(), why)) << why;
        s->time_limit_seconds = 10;
        host::CurlHttpClient http(*s);
        const host::HttpResponse added = fetch(http, {second.url("/b.txt")}, 30);
        EXPECT_TRUE(added.ok()) << added.error;
        const host::HttpResponse own = fetch(http, {first.url("/a.txt")}, 30);
        // The first server's authority is only in the named bundle, so the same fetch must succeed
        // for that one and fail for the system's.
        EXPECT_EQ(own.ok(), s == &named) << own.error;
    }
    EXPECT_FALSE(named.ca_pem.empty()) << "the bundle named and the file joined";
}

TEST_F(CaBundleTest, AFileThatCannotBeReadOrHoldsNoCertificateIsRefused) {
    // A file that reads well but holds no certificate must be told apart from one that cannot be
    // read; the two have different messages.
    const std::string not_pem = dir.write("notes.txt", "a shopping list, not a certificate\n");
    const std::string missing = dir.path("missing.pem");
    const struct {
        const char* what;
        // base is the bundle to start from, empty for the system's, and extra the file to add.
        // Either may be the one at fault, and the message must name that one.
        std::string base, extra;
        std::string says;
    } cases[] = {
        {"no added file", "", missing, "cannot read " + missing + ": no such file or directory"},
        {"a folder", "", dir.path(""), "cannot read " + dir.path("")},
        {"no certificate in it", "", not_pem, not_pem + " holds no certificate"},
        {"no bundle file", missing, second.ca_file(),
         "cannot read " + missing + ": no such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(host::ca_bundle_with(c.base, c.extra, why));
        // Only a part of the message is looked for, so the folder case can leave the reason after
        // the path open.
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        host::CurlHttpSettings s;
        s.ca_bundle_path = c.base;
        // Cleared so that the second check cannot pass on the message left by the first.
        why.clear();
        EXPECT_FALSE(host::add_ca_file(s, c.extra, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // A refusal must change nothing, so a caller can go on with the settings it had.
        EXPECT_EQ(s.ca_bundle_path, c.base) << "left as it was";
        EXPECT_EQ(s.ca_pem, "");
    }
}

}  // namespace
