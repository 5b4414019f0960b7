#include "commands/settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tarnwick::commands {
namespace {

constexpr const char* default_file =
    "{\n"
    "  \"savedRegions\": [],\n"
    "  \"lastRegion\": null,\n"
    "  \"selectedDisplay\": null,\n"
    "  \"defaultIsPublic\": true,\n"
    "  \"defaultTeamAccess\": 20,\n"
    "  \"showTrayIcon\": true\n"
    "}";

Settings filled() {
  Settings settings;
  settings.savedRegions = {{"Browser", 2, {1930, 10.5, 640, 480}}, {"__last", 1, {0, 0, 50, 50}}};
  settings.lastRegion = SavedRegion{"__last", 1, {100, 200, 300, 400}};
  settings.selectedDisplay = 4294967295u;
  settings.defaultIsPublic = false;
  settings.defaultTeamAccess = -7;
  settings.showTrayIcon = false;
  return settings;
}

TEST(SettingsFile, DefaultsWriteTheGoldenBytes) { EXPECT_EQ(write_settings_file(Settings{}), default_file); }

TEST(SettingsFile, AFilledRecordIsWrittenPrettyAndReadsBackUnchanged) {
  const std::string text = write_settings_file(filled());
  EXPECT_EQ(text,
            "{\n"
            "  \"savedRegions\": [\n"
            "    {\n"
            "      \"name\": \"Browser\",\n"
            "      \"displayId\": 2,\n"
            "      \"rect\": {\n"
            "        \"x\": 1930.0,\n"
            "        \"y\": 10.5,\n"
            "        \"w\": 640.0,\n"
            "        \"h\": 480.0\n"
            "      }\n"
            "    },\n"
            "    {\n"
            "      \"name\": \"__last\",\n"
            "      \"displayId\": 1,\n"
            "      \"rect\": {\n"
            "        \"x\": 0.0,\n"
            "        \"y\": 0.0,\n"
            "        \"w\": 50.0,\n"
            "        \"h\": 50.0\n"
            "      }\n"
            "    }\n"
            "  ],\n"
            "  \"lastRegion\": {\n"
            "    \"name\": \"__last\",\n"
            "    \"displayId\": 1,\n"
            "    \"rect\": {\n"
            "      \"x\": 100.0,\n"
            "      \"y\": 200.0,\n"
            "      \"w\": 300.0,\n"
            "      \"h\": 400.0\n"
            "    }\n"
            "  },\n"
            "  \"selectedDisplay\": 4294967295,\n"
            "  \"defaultIsPublic\": false,\n"
            "  \"defaultTeamAccess\": -7,\n"
            "  \"showTrayIcon\": false\n"
            "}");
  auto read = read_settings_file(text);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(*read, filled());
}

TEST(SettingsFile, ReadingTakesWhatIsThereAndRejectsABrokenFileAsAWhole) {
  Settings hidden_tray;
  hidden_tray.showTrayIcon = false;
  Settings private_default;
  private_default.defaultIsPublic = false;
  Settings renamed_last;
  renamed_last.lastRegion = SavedRegion{"mine", 3, {1, 2, 3, 4}};
  Settings third_display;
  third_display.selectedDisplay = 3;
  Settings negative_team;
  negative_team.defaultTeamAccess = -5;

  struct Case {
    const char* text;
    std::optional<Settings> expected;  // none: the file is refused
  };
  const Case cases[] = {
      {"{\"showTrayIcon\": false}", hidden_tray},
      {"{\"theme\": \"dark\", \"defaultIsPublic\": false}", private_default},
      {"{}\n\t \r\n", Settings{}},
      {"{\"lastRegion\": {\"name\": \"mine\", \"displayId\": 3, \"rect\": [1, 2, 3, 4]}}", renamed_last},
      {"[[], null, 3]", third_display},
      {"{\"defaultTeamAccess\": -5}", negative_team},
      {"{\"lastRegion\": null, \"selectedDisplay\": null}", Settings{}},
      {"{\"defaultTeamAccess\": 2.5}", std::nullopt},
      {"{\"defaultTeamAccess\": 20.0}", std::nullopt},
      {"{\"defaultTeamAccess\": 9223372036854775808}", std::nullopt},
      {"{\"defaultTeamAccess\": 1e400}", std::nullopt},  // beyond a double: an error, not an infinity
      {"{\"selectedDisplay\": -1}", std::nullopt},
      {"{\"selectedDisplay\": 4294967296}", std::nullopt},
      {"{\"showTrayIcon\": null}", std::nullopt},
      {"{\"showTrayIcon\": \"false\"}", std::nullopt},
      {"{\"defaultTeamAccess\": 10, \"defaultTeamAccess\": 20}", std::nullopt},
      {"{\"savedRegions\": [{\"name\": \"a\", \"displayId\": 1}]}", std::nullopt},
      {"{\"savedRegions\": [{\"name\": \"a\", \"name\": \"b\", \"displayId\": 1, \"rect\": [0, 0, 1, 1]}]}",
       std::nullopt},
      {"{\"showTrayIcon\": false} x", std::nullopt},
      {"{\"showTrayIcon\": false}{}", std::nullopt},
      {"[[], null, null, true, 20, true, 1]", std::nullopt},
      {"\"settings\"", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = read_settings_file(c.text);
    if (c.expected) {
      ASSERT_TRUE(read) << read.error().message;
      EXPECT_EQ(*read, *c.expected);
    } else {
      EXPECT_FALSE(read);
    }
  }
}

TEST(SettingsFile, EveryTruncationOfAWrittenFileIsRefused) {
  const std::string text = write_settings_file(filled());
  for (std::size_t length = 0; length < text.size(); ++length) {
    EXPECT_FALSE(read_settings_file(std::string_view(text).substr(0, length))) << "cut at " << length;
  }
}

TEST(SettingsFile, ListsLeaveOutOnlyRegionsNamedExactlyLast) {
  const std::vector<SavedRegion> stored = {
      {"__last", 1, {0, 0, 10, 10}}, {"__Last", 1, {0, 0, 20, 20}}, {"Work", 2, {1, 2, 3, 4}}, {"__last ", 1, {}}};
  EXPECT_EQ(core::json::write(saved_regions_json(stored)),
            "[{\"name\":\"__Last\",\"displayId\":1,\"rect\":{\"x\":0.0,\"y\":0.0,\"w\":20.0,\"h\":20.0}},"
            "{\"name\":\"Work\",\"displayId\":2,\"rect\":{\"x\":1.0,\"y\":2.0,\"w\":3.0,\"h\":4.0}},"
            "{\"name\":\"__last \",\"displayId\":1,\"rect\":{\"x\":0.0,\"y\":0.0,\"w\":0.0,\"h\":0.0}}]");
}

}  // namespace
}  // namespace tarnwick::commands
