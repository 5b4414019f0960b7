#include "system/linux/curl_http_transport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stop_token>

#include "tests/support/eventually.h"
#include "tests/support/loopback_server.h"

namespace tarnwick::system::linux_impl {
namespace {

using namespace std::chrono_literals;

class CurlTransport : public ::testing::Test {
 protected:
  std::shared_ptr<HttpClient> make(HttpClientOptions options = {.total_timeout = 1500ms}) {
    auto client = transport->make_client(options);
    EXPECT_TRUE(client);
    return *client;
  }
  HttpRequest post(std::string body = "{}") {
    return {"POST", server.base_url() + "/f", {{"Content-Type", "application/json"}}, std::move(body)};
  }

  test::LoopbackServer server;
  std::unique_ptr<CurlHttpTransport> transport = CurlHttpTransport::create();
};

TEST_F(CurlTransport, SendsHeadersAndBodyWithoutExpectAndReadsTheAnswer) {
  server.respond([](const httplib::Request&, httplib::Response& response) {
    response.status = 201;
    response.set_header("X-Thing", "v");
    response.set_content("answer", "text/plain; charset=utf-8");
  });
  const std::string big(2 * 1024 * 1024, 'x');  // large enough for curl to ask "Expect: 100-continue"
  auto request = post(big);
  request.headers.push_back({"Authorization", "Bearer t"});
  const auto response = make()->send(request);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 201);
  EXPECT_EQ(response->body.value(), "answer");
  EXPECT_EQ(response->header("x-thing"), "v");
  EXPECT_EQ(response->header("content-type"), "text/plain; charset=utf-8");

  const auto sent = server.requests().at(0);
  EXPECT_EQ(sent.body, big);
  EXPECT_EQ(sent.header("Authorization"), "Bearer t");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_FALSE(sent.has_header("Expect"));
}

TEST_F(CurlTransport, RefusesHeadersThatWouldAddLinesOfTheirOwn) {
  auto client = make();
  for (const HttpHeader& header :
       {HttpHeader{"Authorization", "Bearer t\r\nX-Injected: 1"},
        HttpHeader{"Authorization", "Bearer t\nX-Injected: 1"}, HttpHeader{"X-A\r\nX-Injected", "1"},
        HttpHeader{"Authorization", std::string("Bearer t\0x", 10)}}) {
    SCOPED_TRACE(header.name + ": " + header.value);
    auto request = post();
    request.headers.push_back(header);
    EXPECT_FALSE(client->send(request));
  }
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(CurlTransport, NoAnswerFailsTheSend) {
  auto client = make();
  // Without a scheme, curl would guess http and reach the loopback server.
  const std::string schemeless = server.base_url().substr(7) + "/f";
  for (const std::string& url :
       {std::string("http://127.0.0.1:1/"), std::string(), std::string("not a url"),
        std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/"), schemeless, std::string("http:///f")}) {
    SCOPED_TRACE(url);
    const auto response = client->send({"POST", url, {}, "{}"});
    EXPECT_FALSE(response);
  }
  EXPECT_EQ(server.request_count(), 0u);

  server.hold();
  server.respond([this](const httplib::Request&, httplib::Response&) { server.wait_while_held(); });
  const auto unanswered = client->send(post());
  server.release();
  ASSERT_FALSE(unanswered);
  EXPECT_EQ(unanswered.error().code, core::ErrorCode::Timeout);
}

TEST_F(CurlTransport, AnAnswerWhoseBodyFailsKeepsItsStatus) {
  server.respond([this](const httplib::Request& request, httplib::Response& response) {
    const bool stall = request.path == "/stall";
    response.set_content_provider(1000, "application/json",
                                  [this, stall](std::size_t, std::size_t, httplib::DataSink& sink) {
                                    sink.write("{\"a\":", 5);
                                    if (stall) server.wait_while_held();
                                    return false;
                                  });
  });
  auto client = make();
  const auto truncated = client->send(post());
  ASSERT_TRUE(truncated);
  EXPECT_EQ(truncated->status, 200);
  EXPECT_FALSE(truncated->body);

  server.hold();
  auto stalled_request = post();
  stalled_request.url = server.base_url() + "/stall";
  const auto stalled = client->send(stalled_request);
  server.release();
  ASSERT_TRUE(stalled);
  ASSERT_FALSE(stalled->body);
  EXPECT_EQ(stalled->body.error().code, core::ErrorCode::Timeout);
}

TEST_F(CurlTransport, BodiesOverTheLimitFail) {
  server.respond_with(200, std::string(4096, 'x'));
  const auto response = make({.total_timeout = 1500ms, .max_body_bytes = 4095})->send(post());
  ASSERT_TRUE(response);
  ASSERT_FALSE(response->body);
  EXPECT_NE(response->body.error().message.find("larger than 4095"), std::string::npos);
}

TEST_F(CurlTransport, ReusesItsConnectionAcrossRequests) {
  server.respond_with(200, "{}");
  auto client = make();
  ASSERT_TRUE(client->send(post()));
  ASSERT_TRUE(client->send(post()));
  const auto requests = server.requests();
  EXPECT_EQ(requests.at(0).remote_port, requests.at(1).remote_port);
}

// A request stopped by its owner ends soon after, with Cancelled, whether the peer stalls before its
// answer or in the middle of the body; the client's own time-out is far away.
TEST_F(CurlTransport, AStoppedRequestEndsWithCancelled) {
  std::atomic<bool> answering = false;
  server.hold();
  server.respond([this, &answering](const httplib::Request& request, httplib::Response& response) {
    if (request.path == "/before-answer") {
      answering = true;
      server.wait_while_held();
      return;
    }
    response.set_content_provider(1000, "application/octet-stream",
                                  [this, &answering](std::size_t, std::size_t, httplib::DataSink& sink) {
                                    sink.write("part", 4);
                                    answering = true;
                                    server.wait_while_held();
                                    return false;
                                  });
  });
  auto client = make({.total_timeout = std::chrono::minutes(10)});
  for (const char* path : {"/before-answer", "/mid-body"}) {
    SCOPED_TRACE(path);
    answering = false;
    std::stop_source stop;
    auto request = post();
    request.url = server.base_url() + path;
    request.stop = stop.get_token();
    auto sent = std::async(std::launch::async, [&client, request] { return client->send(request); });
    ASSERT_TRUE(test::eventually([&] { return answering.load(); }));
    stop.request_stop();
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the request went on";
    const auto response = sent.get();
    const core::Error error = !response        ? response.error()
                              : response->body ? core::Error("the body arrived whole")
                                               : response->body.error();
    EXPECT_EQ(error.code, core::ErrorCode::Cancelled) << error.message;
  }
  server.release();
}

}  // namespace
}  // namespace tarnwick::system::linux_impl
