#include "framework/plugins/global_shortcut/linux/xgrabkey_shortcut_backend.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/test_desktop.h"

namespace tarnwick::framework::linux_impl {
namespace {

// Every key a shortcut can name reaches the X server as a keysym (no display needed to look them up).
TEST(XGrabKeyKeys, EveryCanonicalKeyHasAKeysym) {
  const std::vector<std::string> names = canonical_key_names();
  EXPECT_GT(names.size(), 26u + 10u + 24u);
  for (const std::string& name : names) EXPECT_NE(keysym_for_key(name), 0u) << name;
}

struct Fired {
  std::string shortcut;
  ShortcutState state;
};

// Runs `xdotool` with `keys` and spins the main context until the tool has exited and `expected`
// events arrived (or five seconds passed).
void press_keys(const std::vector<std::string>& keys, const std::vector<Fired>& events, std::size_t expected) {
  std::vector<std::string> words{"xdotool", "key", "--delay", "20"};
  words.insert(words.end(), keys.begin(), keys.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  GPid pid = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_async(nullptr, argv.data(), nullptr,
                            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                            &pid, &error))
      << (error ? error->message : "");
  bool exited = false;
  g_child_watch_add(
      pid,
      [](GPid child, gint, gpointer done) {
        g_spawn_close_pid(child);
        *static_cast<bool*>(done) = true;
      },
      &exited);
  // The X server answers from another process: nothing to block on, so look again and again.
  ::tarnwick::test::eventually_serving(
      [] {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
      },
      [&] { return exited && events.size() >= expected; }, std::chrono::seconds(5));
  ASSERT_TRUE(exited);
}

class XGrabKeyShortcutBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    TARNWICK_NEEDS(::tarnwick::test::has_display(), "an X display");
    auto backend = XGrabKeyShortcutBackend::create([this](const Shortcut& shortcut, ShortcutState state) {
      m_events.push_back({to_string(shortcut), state});
    });
    ASSERT_TRUE(backend) << backend.error().message;
    m_backend = std::move(*backend);
  }

  std::vector<Fired> m_events;
  std::unique_ptr<XGrabKeyShortcutBackend> m_backend;
};

TEST_F(XGrabKeyShortcutBackendTest, DeliversPressAndReleaseOfSuperAlt3WithAndWithoutNumLock) {
  ASSERT_TRUE(m_backend->register_shortcut(*parse_shortcut("super+alt+3")));
  ASSERT_TRUE(m_backend->register_shortcut(*parse_shortcut("super+alt+4")));
  EXPECT_TRUE(m_backend->is_registered(*parse_shortcut("Alt+Super+3")));

  press_keys({"alt+3", "super+3", "super+alt+3"}, m_events, 2);
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].shortcut, "super+alt+3");
  EXPECT_EQ(m_events[0].state, ShortcutState::Pressed);
  EXPECT_EQ(m_events[1].state, ShortcutState::Released);

  m_events.clear();
  press_keys({"Num_Lock", "super+alt+4", "Num_Lock"}, m_events, 2);
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].shortcut, "super+alt+4");
  EXPECT_EQ(m_events[0].state, ShortcutState::Pressed);
}

TEST_F(XGrabKeyShortcutBackendTest, ReportsACombinationAnotherClientHoldsAndStaysUsable) {
  const Shortcut taken = *parse_shortcut("super+alt+3");
  ASSERT_TRUE(m_backend->register_shortcut(taken));

  // A second backend is a second X client.
  std::vector<Fired> other_events;
  auto other = XGrabKeyShortcutBackend::create([&](const Shortcut& shortcut, ShortcutState state) {
    other_events.push_back({to_string(shortcut), state});
  });
  ASSERT_TRUE(other);
  auto refused = (*other)->register_shortcut(taken);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, core::ErrorCode::Unavailable);
  EXPECT_NE(refused.error().message.find("already taken"), std::string::npos);
  EXPECT_FALSE((*other)->is_registered(taken));
  ASSERT_TRUE((*other)->register_shortcut(*parse_shortcut("super+alt+4")));

  press_keys({"super+alt+3", "super+alt+4"}, m_events, 2);
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].shortcut, "super+alt+3");
  ASSERT_EQ(other_events.size(), 2u);
  EXPECT_EQ(other_events[0].shortcut, "super+alt+4");
}

TEST_F(XGrabKeyShortcutBackendTest, UnregisterGivesTheCombinationBack) {
  const Shortcut shortcut = *parse_shortcut("super+alt+3");
  ASSERT_TRUE(m_backend->register_shortcut(shortcut));
  ASSERT_TRUE(m_backend->unregister_shortcut(shortcut));
  EXPECT_FALSE(m_backend->is_registered(shortcut));
  EXPECT_EQ(m_backend->unregister_shortcut(shortcut).error().code, core::ErrorCode::NotFound);

  auto other = XGrabKeyShortcutBackend::create(nullptr);
  ASSERT_TRUE(other);
  EXPECT_TRUE((*other)->register_shortcut(shortcut));
}

}  // namespace
}  // namespace tarnwick::framework::linux_impl
