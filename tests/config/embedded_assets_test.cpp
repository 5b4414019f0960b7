#include "config/embedded_assets.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/assets.h"

namespace tarnwick::config {
namespace {

TEST(EmbeddedAssets, LooksUpExactPathsAndDecompresses) {
  const EmbeddedAssets assets(fixture_asset_table());
  auto index = assets.lookup_asset("/index.html");
  ASSERT_TRUE(index);
  EXPECT_NE(index->find("<div id=\"root\">"), std::string::npos);
  EXPECT_TRUE(assets.lookup_asset("/assets/fixture.js"));
  for (const char* missing : {"index.html", "/index", "/assets/", "/assets/fixture.js/", "/nope.js", ""}) {
    EXPECT_FALSE(assets.lookup_asset(missing)) << missing;
  }
  const auto listing = assets.list_assets();
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing.front().first, "/assets/fixture.css");
  EXPECT_EQ(listing.back().first, "/index.html");
}

TEST(EmbeddedAssets, CarriesOneScriptHashPerScriptInPolicySourceForm) {
  const EmbeddedAssets assets(fixture_asset_table());
  const auto hashes = assets.asset_script_hashes("/index.html");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].size(), 53u);
  EXPECT_EQ(hashes[0].rfind("'sha256-", 0), 0u);
  EXPECT_EQ(hashes[0].substr(51), "='");
}

TEST(EmbeddedAssets, BytesThatDoNotDecompressAreNoFile) {
  static const unsigned char garbage[] = {0x1b, 0xff, 0x00, 0x42, 0x13};
  static const AssetEntry entries[] = {{"/index.html", garbage, sizeof garbage}};
  const EmbeddedAssets assets(AssetTable{entries, {}});
  EXPECT_FALSE(assets.lookup_asset("/index.html"));
  EXPECT_FALSE(framework::resolve_asset_request(assets, "/"));
}

TEST(EmbeddedAssets, RequestsFindTheirFileOrTheEntryDocument) {
  const EmbeddedAssets assets(fixture_asset_table());
  struct Case {
    const char* request;
    const char* key;
    const char* type;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},
      {"/assets/fixture.js", "/assets/fixture.js", "text/javascript"},
      {"/assets/fixture.js/", "/assets/fixture.js", "text/javascript"},
      {"/assets/%66ixture.css", "/assets/fixture.css", "text/css"},
      {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
      {"/assets/missing-Xyz.js", "/index.html", "text/html"},
      {"/settings/deep/path", "/index.html", "text/html"},
      {"/../../etc/passwd", "/index.html", "text/html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto answer = framework::resolve_asset_request(assets, c.request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->key, c.key);
    EXPECT_EQ(answer->content_type, c.type);
    EXPECT_EQ(answer->body, *assets.lookup_asset(c.key));
  }
}

TEST(EmbeddedAssets, TheProgramsTableHasAnEntryDocument) { EXPECT_TRUE(embedded_assets().lookup_asset("/index.html")); }

}  // namespace
}  // namespace tarnwick::config
