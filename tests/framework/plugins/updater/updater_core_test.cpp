#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/plugins/updater/executable_replacement.h"
#include "framework/plugins/updater/minisign.h"
#include "framework/plugins/updater/release_manifest.h"
#include "framework/plugins/updater/semantic_version.h"
#include "tests/framework/plugins/updater/test_signer.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::framework::updater {
namespace {

SemanticVersion version(std::string_view text) {
  auto parsed = SemanticVersion::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemanticVersion{});
}

TEST(SemanticVersionTest, OrdersByPrecedence) {
  // Each is lower than the next.
  const char* ascending[] = {"0.9.9",        "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta",
                             "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",    "1.0.0",
                             "1.0.1",        "1.2.0",         "1.10.0",        "10.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
    EXPECT_LT(version(ascending[i]), version(ascending[i + 1])) << ascending[i] << " < " << ascending[i + 1];
  EXPECT_EQ(version("1.2.3+build.5"), version("1.2.3"));
}

TEST(SemanticVersionTest, RejectsWhatIsNotAVersion) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "v1.2.3", "1.2.3+",
                           "1.2.3-a..b", "99999999999999999999.0.0", " 1.2.3"})
    EXPECT_FALSE(SemanticVersion::parse(text)) << text;
}

std::string manifest_with(std::string url, std::string version = "2.0.0") {
  return R"({"version":")" + version +
         R"(","notes":"n","pub_date":"2026-12-01T10:00:00Z",)"
         R"("platforms":{"linux-x86_64":{"url":")" +
         url + R"(","signature":"c2ln"}}})";
}

TEST(ReleaseManifestTest, ReadsThisPlatformsPackage) {
  auto manifest = parse_release_manifest(manifest_with("https://host/p"), "https://host/latest.json");
  ASSERT_TRUE(manifest) << manifest.error().message;
  EXPECT_EQ(manifest->version, "2.0.0");
  EXPECT_EQ(manifest->notes, "n");
  EXPECT_EQ(manifest->pub_date, "2026-12-01T10:00:00Z");
  EXPECT_EQ(manifest->package_url, "https://host/p");
  EXPECT_EQ(manifest->signature, "c2ln");
  // A plain-http endpoint (the loopback development server) may name a plain-http package.
  EXPECT_TRUE(parse_release_manifest(manifest_with("http://127.0.0.1/p"), "http://127.0.0.1/latest.json"));
}

TEST(ReleaseManifestTest, RejectsBadManifests) {
  const std::string endpoint = "https://host/latest.json";
  struct Case {
    const char* what;
    std::string body;
  } cases[] = {
      {"not JSON", "{\"version\":"},
      {"not an object", "[]"},
      {"no version", R"({"platforms":{"linux-x86_64":{"url":"https://h/p","signature":"s"}}})"},
      {"bad version", manifest_with("https://host/p", "two")},
      {"other platform only",
       R"({"version":"2.0.0","platforms":{"darwin-aarch64":{"url":"https://h/p","signature":"s"}}})"},
      {"no signature", R"({"version":"2.0.0","platforms":{"linux-x86_64":{"url":"https://h/p"}}})"},
      {"http package from an https endpoint", manifest_with("http://host/p")},
      {"not a web address", manifest_with("file:///tmp/p")},
      {"too large",
       manifest_with("https://host/p").insert(1, "\"pad\":\"" + std::string(max_manifest_bytes, 'x') + "\",")},
  };
  for (const auto& c : cases) {
    auto manifest = parse_release_manifest(c.body, endpoint);
    ASSERT_FALSE(manifest) << c.what;
    EXPECT_FALSE(manifest.error().message.empty()) << c.what;
  }
}

// Plain http only from this machine: a package from anywhere else comes over https, whatever the
// endpoint.
TEST(ReleaseManifestTest, PlainHttpPackageOnlyFromLoopback) {
  struct Case {
    const char* endpoint;
    const char* package;
    bool accepted;
  } cases[] = {
      {"http://127.0.0.1:9/latest.json", "http://127.0.0.1:9/p", true},
      {"http://127.0.0.1:9/latest.json", "http://localhost/p", true},
      {"http://127.0.0.1:9/latest.json", "https://downloads.example/p", true},
      {"https://host/latest.json", "https://downloads.example/p", true},
      {"http://127.0.0.1:9/latest.json", "http://downloads.example/p", false},
      {"http://127.0.0.1:9/latest.json", "http://127.0.0.1.downloads.example/p", false},
      {"https://host/latest.json", "http://127.0.0.1:9/p", false},
      {"https://host/latest.json", "http://downloads.example/p", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.endpoint) + " -> " + c.package);
    EXPECT_EQ(static_cast<bool>(parse_release_manifest(manifest_with(c.package), c.endpoint)), c.accepted);
  }
}

TEST(ReleaseManifestTest, ReadsTheVersionTheTrustedCommentNames) {
  struct Case {
    const char* comment;
    const char* version;  // none: refused
  } cases[] = {
      {"timestamp:1765886400\tfile:tarnwick-2.0.0\tversion:2.0.0", "2.0.0"},
      {"version:2.0.0-rc.1", "2.0.0-rc.1"},
      {"release version:3.1.0 hashed", "3.1.0"},
      {"timestamp:1\tfile:package\thashed", nullptr},
      {"version: 2.0.0", nullptr},
      {"version:2.0.0\tversion:2.0.0", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    auto version = version_named_in(c.comment);
    if (c.version) {
      ASSERT_TRUE(version) << version.error().message;
      EXPECT_EQ(*version, c.version);
    } else {
      EXPECT_FALSE(version);
    }
  }
}

TEST(MinisignTest, AcceptsBothFormsByTheTrustedKey) {
  test::TestSigner signer;
  auto key = parse_minisign_public_key(signer.public_key_base64());
  ASSERT_TRUE(key) << key.error().message;
  EXPECT_EQ(signer.public_key_base64().size(), 152u);
  for (bool prehashed : {true, false}) {
    auto verdict = verify_minisign("package bytes", signer.sign_base64("package bytes", prehashed), *key);
    EXPECT_TRUE(verdict) << (prehashed ? "pre-hashed: " : "legacy: ") << verdict.error().message;
  }
}

TEST(MinisignTest, RejectsForgeriesAndDamage) {
  test::TestSigner signer, stranger;
  auto key = parse_minisign_public_key(signer.public_key_base64()).value();
  const std::string data = "package bytes";
  std::string good = signer.sign_base64(data);

  std::string decoded_good;
  {
    // Swap the trusted comment but keep both signatures: the comment's own signature must catch it.
    std::string text(good.size(), '\0');
    std::size_t length = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), good.data(), good.size(), nullptr,
                      &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
    text.resize(length);
    decoded_good = text;
  }
  std::string altered_comment = decoded_good;
  altered_comment.replace(altered_comment.find("file:package"), 12, "file:other!!");

  struct Case {
    const char* what;
    std::string data;
    std::string signature;
  } cases[] = {
      {"tampered package", "package bytez", good},
      {"truncated package", data.substr(0, 7), good},
      {"signed by another key", data, stranger.sign_base64(data)},
      {"altered trusted comment", data, test::TestSigner::base64(altered_comment)},
      {"garbage signature", data, "bm90IGEgc2lnbmF0dXJl"},
      {"empty signature", data, ""},
  };
  for (const auto& c : cases) {
    auto verdict = verify_minisign(c.data, c.signature, key);
    ASSERT_FALSE(verdict) << c.what;
    EXPECT_FALSE(verdict.error().message.empty()) << c.what;
    // A damaged signature file gives no comment to trust either.
    if (c.data == data) {
      EXPECT_FALSE(verified_trusted_comment(c.signature, key)) << c.what;
    }
  }
  // The trusted-comment alteration is also fine as file text (not base64).
  EXPECT_TRUE(verify_minisign(data, decoded_good, key));
}

// Keys and signatures made by the minisign tool itself, in both forms, as file text and as base64.
TEST(MinisignTest, AcceptsSignaturesMadeByTheMinisignTool) {
  test::TempFolder folder;
  const std::string dir = folder.path().string();
  std::ofstream(folder / "package") << "package bytes";
  const std::string make_key = "minisign -G -W -p '" + dir + "/key.pub' -s '" + dir + "/key.sec' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make_key.c_str()), 0) << "minisign is missing (scripts/setup installs it)";
  auto key = parse_minisign_public_key(test::TestSigner::base64(test::read_file(folder / "key.pub")));
  ASSERT_TRUE(key) << key.error().message;
  for (const char* form : {"", "-l"}) {
    const std::string sign = "minisign -S " + std::string(form) + " -s '" + dir + "/key.sec' -m '" + dir +
                             "/package' -x '" + dir + "/package.sig' -t 'release 2.0.0' >/dev/null 2>&1";
    ASSERT_EQ(std::system(sign.c_str()), 0) << form;
    std::string signature = test::read_file(folder / "package.sig");
    EXPECT_TRUE(verify_minisign("package bytes", test::TestSigner::base64(signature), *key)) << form;
    EXPECT_TRUE(verify_minisign("package bytes", signature, *key)) << form;
    EXPECT_FALSE(verify_minisign("package bytez", signature, *key)) << form;
    EXPECT_EQ(verified_trusted_comment(signature, *key).value_or(""), "release 2.0.0") << form;
  }
}

TEST(MinisignTest, RejectsMalformedKeys) {
  for (const char* text : {"", "abc", "dW50cnVzdGVkIGNvbW1lbnQ6IHgKYWJj"})
    EXPECT_FALSE(parse_minisign_public_key(text));
}

TEST(ExecutableReplacementTest, ReplacesTheFileAndKeepsItExecutable) {
  test::TempFolder folder;
  auto target = folder / "tarnwick";
  std::ofstream(target) << "old";
  std::filesystem::permissions(target, std::filesystem::perms(0755));
  auto replaced = replace_executable(target, "new program");
  ASSERT_TRUE(replaced) << replaced.error().message;
  EXPECT_EQ(test::read_file(target), "new program");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms(0777), std::filesystem::perms(0755));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Answers the replacement's error text, run as an unprivileged user: root may write to any folder, so
// under root the attempt runs in a child that gives up its rights first.
std::string replacement_error_as_ordinary_user(const std::filesystem::path& target) {
  if (::geteuid() != 0) {
    auto replaced = replace_executable(target, "new program");
    return replaced ? std::string() : replaced.error().message;
  }
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    auto replaced = replace_executable(target, "new program");
    std::string message = replaced ? std::string() : replaced.error().message;
    ssize_t written = ::write(pipe_ends[1], message.data(), message.size());
    ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string message;
  char buffer[256];
  for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) message.append(buffer, count);
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return message;
}

TEST(ExecutableReplacementTest, UnwritableFolderRejectsWithoutAPartialFile) {
  test::TempFolder folder;
  auto target = folder / "tarnwick";
  std::ofstream(target) << "old";
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0555));
  std::string message = replacement_error_as_ordinary_user(target);
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  EXPECT_EQ(message, not_writable_message);
  EXPECT_EQ(test::read_file(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

}  // namespace
}  // namespace tarnwick::framework::updater
