#include "commands/settings_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "core/file_replacement.h"
#include "system/fake/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace tarnwick::commands {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<no file>";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsPath, FollowsTheBaseDirectoryRulesAndTheHomeFolder) {
  struct Case {
    std::optional<std::string> xdg_config_home, home, account_home;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/x/config", "/home/ada", std::nullopt, "/x/config/com.tarnwick.desktop/settings.json"},
      {"relative/config", "/home/ada", std::nullopt, "/home/ada/.config/com.tarnwick.desktop/settings.json"},
      {"", "/home/ada", std::nullopt, "/home/ada/.config/com.tarnwick.desktop/settings.json"},
      {std::nullopt, "", "/var/lib/ada", "/var/lib/ada/.config/com.tarnwick.desktop/settings.json"},
      {std::nullopt, std::nullopt, "/var/lib/ada", "/var/lib/ada/.config/com.tarnwick.desktop/settings.json"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    system::fake::FakeEnvironment environment;
    if (c.xdg_config_home) environment.set("XDG_CONFIG_HOME", *c.xdg_config_home);
    if (c.home) environment.set("HOME", *c.home);
    environment.set_account_home(c.account_home);
    auto path = settings_path(environment, "com.tarnwick.desktop");
    EXPECT_EQ(path ? std::optional<std::string>(path->string()) : std::nullopt, c.expected)
        << c.xdg_config_home.value_or("<unset>") << " " << c.home.value_or("<unset>");
  }
}

struct SettingsStore : ::testing::Test {
  test::TempFolder folder;
  std::filesystem::path path = folder / "config/com.tarnwick.desktop/settings.json";
};

TEST_F(SettingsStore, AMissingUnreadableOrBrokenFileGivesTheDefaultsAndStaysAsItIs) {
  EXPECT_EQ(load_settings(std::nullopt), Settings{});
  EXPECT_EQ(load_settings(path), Settings{});

  for (const std::string& broken :
       {std::string("{\"showTrayIcon\": false, \"defaultTeamAccess\": 2.5}"),
        std::string("{\"showTrayIcon\": false, \"name\": \"\xff\"}"), std::string("{\"showTrayIcon\": fal")}) {
    write_file(path, broken);
    EXPECT_EQ(load_settings(path), Settings{}) << broken;
    EXPECT_EQ(read_file(path), broken);
  }

  std::filesystem::remove(path);
  std::filesystem::create_directories(path);  // a folder where the file should be
  EXPECT_EQ(load_settings(path), Settings{});
}

// Opening a named pipe for reading waits for a writer; at start that would hold the program forever.
TEST_F(SettingsStore, ANamedPipeInTheFilesPlaceGivesTheDefaultsWithoutWaitingForAWriter) {
  std::filesystem::create_directories(path.parent_path());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto loaded = std::async(std::launch::async, [&] { return load_settings(path); });
  if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "reading the settings waited on the pipe";
    std::_Exit(1);  // the reading thread cannot be stopped
  }
  EXPECT_EQ(loaded.get(), Settings{});
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST_F(SettingsStore, AHandEditedFileIsReadAsWritten) {
  write_file(path,
             "{\n\t\"showTrayIcon\" : false ,\"savedRegions\":[[\"Desk\",2,{\"x\":5,\"y\":6,\"w\":70,\"h\":80,"
             "\"label\":\"mine\"}],{\"name\":\"Desk\",\"displayId\":1,\"rect\":[0,0,1,1]}],\"note\":[1,2]}\n\n");
  const Settings settings = load_settings(path);
  EXPECT_FALSE(settings.showTrayIcon);
  ASSERT_EQ(settings.savedRegions.size(), 2u);  // duplicate names are kept as they are
  EXPECT_EQ(settings.savedRegions[0], (SavedRegion{"Desk", 2, {5, 6, 70, 80}}));
  EXPECT_EQ(settings.savedRegions[1].displayId, 1u);
  EXPECT_TRUE(settings.defaultIsPublic);
}

TEST_F(SettingsStore, TheStartReadsTheFileOfTheApplicationsFolder) {
  system::fake::FakeEnvironment environment;
  environment.set("XDG_CONFIG_HOME", (folder / "config").string());
  write_file(path, "{\"showTrayIcon\": false}");
  auto state = open_settings_state(environment, "com.tarnwick.desktop");
  EXPECT_EQ(state->path(), path);
  EXPECT_FALSE(state->copy().showTrayIcon);
  EXPECT_EQ(read_file(path), "{\"showTrayIcon\": false}");  // not rewritten at start
}

TEST_F(SettingsStore, TheFirstSaveCreatesTheFolderAndTheFile) {
  SettingsState state(Settings{}, path);
  EXPECT_FALSE(std::filesystem::exists(path.parent_path()));
  state.with_settings([](Settings& settings) { settings.defaultTeamAccess = 10; });
  save_settings(state);
  Settings expected;
  expected.defaultTeamAccess = 10;
  EXPECT_EQ(read_file(path), write_settings_file(expected));
  EXPECT_EQ(load_settings(path), expected);
  EXPECT_EQ(folder_entries(path.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStore, AFailedWriteKeepsTheChangeAndTheNextSaveWritesEverything) {
  write_file(folder / "config", "a file where the folder should be");
  SettingsState state(Settings{}, path);
  state.with_settings([](Settings& settings) { settings.showTrayIcon = false; });
  save_settings(state);
  EXPECT_FALSE(state.copy().showTrayIcon);

  std::filesystem::remove(folder / "config");
  state.with_settings([](Settings& settings) { settings.defaultIsPublic = false; });
  save_settings(state);
  const Settings written = load_settings(path);
  EXPECT_FALSE(written.showTrayIcon);
  EXPECT_FALSE(written.defaultIsPublic);
}

TEST_F(SettingsStore, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
  Settings old_settings;
  old_settings.selectedDisplay = 7;
  write_file(path, write_settings_file(old_settings));

  {
    Settings new_settings;
    new_settings.selectedDisplay = 8;
    auto replacement = core::FileReplacement::prepare(path, write_settings_file(new_settings));
    ASSERT_TRUE(replacement) << replacement.error().message;
    EXPECT_EQ(replacement->temporary_path().parent_path(), path.parent_path());
    EXPECT_EQ(read_file(replacement->temporary_path()), write_settings_file(new_settings));
    EXPECT_EQ(load_settings(path), old_settings);
  }  // dropped before the rename, as when the write fails midway
  EXPECT_EQ(load_settings(path), old_settings);
  EXPECT_EQ(folder_entries(path.parent_path()), std::vector<std::string>{"settings.json"});

  // A process killed after writing part of the temporary file leaves it behind; it is never read.
  write_file(path.string() + ".Ab12Cd", "{\"selectedDisplay\": 9, \"showTr");
  EXPECT_EQ(load_settings(path), old_settings);

  auto replacement = core::FileReplacement::prepare(path, "{\"selectedDisplay\": 8}");
  ASSERT_TRUE(replacement);
  ASSERT_TRUE(replacement->commit());
  EXPECT_EQ(load_settings(path).selectedDisplay, 8u);
  EXPECT_FALSE(replacement->commit());
}

TEST_F(SettingsStore, ConcurrentChangesEndWithTheFileHoldingTheLastState) {
  SettingsState state(Settings{}, path);
  std::vector<std::thread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&, writer] {
      for (int round = 0; round < 5; ++round) {
        state.with_settings([&](Settings& settings) {
          settings.savedRegions.push_back({"w" + std::to_string(writer), 1, {0, 0, 40, 40}});
        });
        save_settings(state);
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(load_settings(path), state.copy());
  EXPECT_EQ(load_settings(path).savedRegions.size(), 20u);
  EXPECT_EQ(folder_entries(path.parent_path()), std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace tarnwick::commands
