// The browser page under /play/ (`--web DIR`) against a real server on loopback: each file
// with its MIME type and caching headers, the index for a folder, a revalidation that
// costs no body, and no request that reaches a file outside the folder.
#include "ServicesFixture.h"

#include <fstream>

namespace velmora::testing {
namespace {

// Builds a small page folder on disk and serves it, afresh for each test. The page is a subfolder
// of folder(), so the parent can hold a file that no request may reach.
class WebPageTest : public ServicesFixture {
protected:
    void SetUp() override {
        // The folders come first because an ofstream does not create missing ones.
        std::filesystem::create_directories(page() / "assets");
        std::filesystem::create_directories(page() / "empty");
        write(page() / "index.html", "<!doctype html><title>Velmora</title>");
        write(page() / "velmora.js", "console.log('velmora')");
        // The explicit length keeps the NUL bytes; built from the bare literal, the string would
        // end at the first one and be empty.
        write(page() / "velmora.wasm", std::string("\0asm\1\0\0\0", 8));
        write(page() / "assets" / "index.html", "assets");
        write(page() / "assets" / "Cards.PNG", "png bytes");
        write(page() / ".env", "hidden");
        write(folder() / "secret.txt", "outside the page");
        // Two ways out through links: one to the file itself, one to the parent folder, through
        // which up/secret.txt names the same file.
        std::filesystem::create_symlink(folder() / "secret.txt", page() / "leak.txt");
        std::filesystem::create_directory_symlink(folder(), page() / "up");
        auto options = defaultOptions();
        options.mWebFolder = page();
        startServer(options);
    }

    std::filesystem::path page() const { return folder() / "page"; }

    // Replaces an existing file, which the revalidation test uses while the server runs. Binary
    // mode keeps the bytes as given.
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(WebPageTest, ServesEachFileWithItsTypeAndCachingHeaders) {
    struct Case {
        const char* mTarget;
        const char* mType;
        // A std::string rather than a const char*, so the wasm body is compared past its NUL
        // bytes.
        std::string mBody;
    };
    // Besides plain files, these cover a folder answered by its index, an extension in capitals, a
    // query that does not affect the lookup, and %2E decoded to a dot.
    const Case cases[] = {
        {"/play/", "text/html; charset=utf-8", "<!doctype html><title>Velmora</title>"},
        {"/play/index.html", "text/html; charset=utf-8", "<!doctype html><title>Velmora</title>"},
        {"/play/velmora.js", "text/javascript; charset=utf-8", "console.log('velmora')"},
        {"/play/velmora.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/play/assets/", "text/html; charset=utf-8", "assets"},
        {"/play/assets/Cards.PNG", "image/png", "png bytes"},
        {"/play/assets/Cards.PNG?v=2", "image/png", "png bytes"},
        {"/play/velmora%2Ejs", "text/javascript; charset=utf-8", "console.log('velmora')"},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.mTarget);
        const Answer answer = get(expected.mTarget);
        EXPECT_EQ(answer.mStatus, 200);
        EXPECT_EQ(answer.mContentType, expected.mType);
        EXPECT_EQ(answer.mBody, expected.mBody);
        // no-cache lets a browser store the file but makes it ask again before each use, which is
        // what the ETag is for.
        EXPECT_EQ(answer.header("Cache-Control"), "no-cache");
        EXPECT_EQ(answer.header("X-Content-Type-Options"), "nosniff");
        EXPECT_FALSE(answer.header("ETag").empty());
    }
}

TEST_F(WebPageTest, AnUnchangedFileIsRevalidatedWithoutItsBodyAndAChangedOneIsSentAgain) {
    const Answer first = get("/play/velmora.wasm");
    const std::string tag = first.header("ETag");
    ASSERT_FALSE(tag.empty());
    // Sending the tag back asks for the file only if it has changed.
    const Answer again = get("/play/velmora.wasm", {{"If-None-Match", tag}});
    EXPECT_EQ(again.mStatus, 304);
    EXPECT_TRUE(again.mBody.empty());

    // 8 bytes become 20, so the new file differs in size and content, not just in its write time.
    write(page() / "velmora.wasm", std::string("\0asm\1\0\0\0 a new build", 20));
    const Answer rebuilt = get("/play/velmora.wasm", {{"If-None-Match", tag}});
    EXPECT_EQ(rebuilt.mStatus, 200);
    EXPECT_EQ(rebuilt.mBody.size(), 20u);
    EXPECT_NE(rebuilt.header("ETag"), tag);
}

TEST_F(WebPageTest, ThePlayPathWithoutItsSlashLeadsToTheIndex) {
    // The client does not follow redirects by default, so the 301 itself is seen here.
    const Answer answer = get("/play");
    EXPECT_EQ(answer.mStatus, 301);
    EXPECT_EQ(answer.header("Location"), "/play/");
}

TEST_F(WebPageTest, NoRequestReachesAFileOutsideTheFolderOrAHiddenOne) {
    // Parent steps written plainly, percent-encoded and with an encoded slash or backslash, then a
    // dot file, an empty path segment, and an encoded NUL that would let a name end in .png while
    // a C string stops at .js.
    const char* refused[] = {
        "/play/../secret.txt", "/play/%2e%2e/secret.txt", "/play/assets/%2E%2E/%2E%2E/secret.txt",
        "/play/..%2Fsecret.txt", "/play/.env", "/play/assets//Cards.PNG", "/play/assets%5C..%5C..%5Csecret.txt",
        "/play/velmora.js%00.png",
    };
    for (const char* target : refused) {
        SCOPED_TRACE(target);
        const Answer answer = get(target);
        // Either refusal will do; what counts is that the text of the outside file never appears
        // in the body.
        EXPECT_TRUE(answer.mStatus == 400 || answer.mStatus == 404) << answer.mStatus;
        EXPECT_EQ(answer.mBody.find("outside the page"), std::string::npos);
    }
    // Links that lead out of the folder, a folder without an index, a missing file.
    for (const char* target : {"/play/leak.txt", "/play/up/secret.txt", "/play/empty/", "/play/nothing.js"}) {
        SCOPED_TRACE(target);
        expectJsonError(get(target), 404);
    }
    // An ordinary file is still served, so the refusals above do not come from a server that
    // refuses everything.
    EXPECT_EQ(get("/play/velmora.js").mStatus, 200);
}

// Needs no server: the type lookup and the opening of a folder are called directly.
TEST(WebFolder, KnowsTheTypesABrowserNeedsAndDefaultsToOctetStream) {
    EXPECT_EQ(profilesvc::webMimeType("a/velmora.wasm"), "application/wasm");
    EXPECT_EQ(profilesvc::webMimeType("Font.WOFF2"), "font/woff2");
    EXPECT_EQ(profilesvc::webMimeType("velmora.data"), "application/octet-stream");
    // A name without an extension gets the same default as an unknown extension.
    EXPECT_EQ(profilesvc::webMimeType("README"), "application/octet-stream");
    std::string problem;
    // A folder that does not exist is refused on opening, and the problem text names it.
    EXPECT_FALSE(profilesvc::WebFolder::open("/no/such/folder", problem));
    EXPECT_NE(problem.find("/no/such/folder"), std::string::npos);
}

} // namespace
} // namespace velmora::testing
