#include "app/stopped_requests.h"

#include <gtest/gtest.h>

#include "system/fake/fake_http_transport.h"

namespace tarnwick::app {
namespace {

// The program's stop reaches every request that has none of its own; a request with its own (the
// updater's download) keeps it.
TEST(StoppedRequests, ARequestWithoutAStopOfItsOwnEndsWithTheProgramsStop) {
  auto fake = std::make_shared<system::fake::FakeHttpTransport>();
  std::stop_source program;
  auto client = stopped_with(program.get_token(), fake)->make_client({});
  ASSERT_TRUE(client) << client.error().message;
  system::HttpRequest plain;
  plain.url = "http://127.0.0.1:9/upload";
  std::stop_source own;
  system::HttpRequest owned = plain;
  owned.stop = own.get_token();
  (void)(*client)->send(plain);
  (void)(*client)->send(owned);

  const auto sent = fake->requests();
  ASSERT_EQ(sent.size(), 2u);
  program.request_stop();
  EXPECT_TRUE(sent[0].stop.stop_requested());
  EXPECT_FALSE(sent[1].stop.stop_requested());
  own.request_stop();
  EXPECT_TRUE(sent[1].stop.stop_requested());
}

}  // namespace
}  // namespace tarnwick::app
