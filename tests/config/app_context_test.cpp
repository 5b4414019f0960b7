#include "config/app_context.h"

#include <gtest/gtest.h>

#include "config/default_icon.h"
#include "framework/assets.h"
#include "framework/grant_table.h"

namespace tarnwick::config {
namespace {

TEST(BuildAppContext, AssemblesTheBuiltInConfiguration) {
  const framework::AppContext context = build_app_context(EmbeddedAssets(fixture_asset_table()));
  const auto& config = context.config;
  EXPECT_EQ(config.product_name, "Tarnwick Desktop");
  EXPECT_EQ(config.version, "3.0.4");
  EXPECT_EQ(config.identifier, "com.tarnwick.desktop");
  EXPECT_FALSE(config.security.content_security_policy);
  EXPECT_FALSE(config.security.dev_content_security_policy);
  EXPECT_FALSE(config.with_global_page_api);
  EXPECT_EQ(config.build.frontend_dist, "../dist");

  ASSERT_EQ(config.windows.size(), 1u);
  const auto& main = config.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "index.html");
  EXPECT_EQ(main.width, 404);
  EXPECT_EQ(main.height, 668);
  EXPECT_TRUE(main.center);
  EXPECT_FALSE(main.resizable);
  EXPECT_FALSE(main.maximizable);
  EXPECT_EQ(main.background_color, (framework::Rgba{15, 13, 22, 255}));
  EXPECT_TRUE(main.visible && main.focused && main.decorations && !main.transparent);

  EXPECT_EQ(core::json::write(config.plugins["deep-link"]), R"({"desktop":{"schemes":["tarnwick"]}})");
  const auto& updater = config.plugins["updater"];
  ASSERT_EQ(updater["endpoints"].size(), 1u);
  const std::string endpoint = updater["endpoints"][0];
  ASSERT_EQ(endpoint.rfind("https://", 0), 0u);
  const std::size_t path = endpoint.find('/', 8);
  ASSERT_NE(path, std::string::npos);
  EXPECT_GT(path, 8u) << "a download host";
  EXPECT_EQ(endpoint.substr(path), "/latest.json") << endpoint;
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);

  EXPECT_EQ(context.package.name, "Tarnwick Desktop");
  EXPECT_EQ(context.package.version, (framework::SemanticVersion{3, 0, 4, "", ""}));
  EXPECT_EQ(context.package.version.text(), "3.0.4");
  EXPECT_EQ(context.package.description, "Tarnwick \u2014 capture any workflow and turn it into a step-by-step guide");
  EXPECT_EQ(context.package.package_name, "tarnwick-desktop");

  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(context.default_window_icon->rgba.data(), default_icon_rgba().data());  // lent, not copied

  ASSERT_TRUE(context.assets);
  EXPECT_TRUE(context.assets->lookup_asset("/index.html"));
  auto* authority = dynamic_cast<const framework::RuntimeAuthority*>(context.authority.get());
  ASSERT_TRUE(authority);
  EXPECT_EQ(authority->grants().allowed_commands.size(), 107u);
  EXPECT_EQ(authority->manifests().size(), 15u);
}

TEST(SemanticVersion, ParsesAndRendersItsParts) {
  auto full = framework::SemanticVersion::parse("1.20.3-beta.1+build.5");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (framework::SemanticVersion{1, 20, 3, "beta.1", "build.5"}));
  EXPECT_EQ(full->text(), "1.20.3-beta.1+build.5");
  for (const char* bad : {"", "3", "3.0", "3.0.4.1", "03.0.4", "3.x.4", "3.0.4-", "3.0.4+"}) {
    EXPECT_FALSE(framework::SemanticVersion::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace tarnwick::config
