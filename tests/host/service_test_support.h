// Calling a service as a transport would, and waiting for its one answer.
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ipc/message.h"
#include "ipc/service.h"

namespace plinvoro::testing_support {

// Sends one request to a service and blocks until its callback delivers the answer, then helps
// tests take that answer apart. The text overload does the work: the callback fills a promise, and
// after 60 seconds without an answer the test is marked failed and an error response comes back
// instead. The JSON overload dumps its arguments and goes through the same path. ok_json and
// error_text check the kind before handing out the body, and TempFolder gives a test its own place
// for files.
inline ipc::Response call_service(ipc::Service& service, std::string_view command, std::string body,
                                  std::span<const int> scopes = {},
                                  std::map<std::string, std::string> headers = {}) {
  ipc::Request request;
  request.command = "plugin:" + std::string(service.name()) + "|" + std::string(command);
  request.body = std::move(body);
  request.headers = std::move(headers);
  std::promise<ipc::Response> answer;
  auto future = answer.get_future();
  service.call(ipc::Call{command, request, scopes},
               [&answer](ipc::Response response) { answer.set_value(std::move(response)); });
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "no answer to " << request.command;
    return ipc::Response::error("no answer");
  }
  return future.get();
}

inline ipc::Response call_service(ipc::Service& service, std::string_view command,
                                  const nlohmann::json& arguments, std::span<const int> scopes = {}) {
  return call_service(service, command, arguments.dump(), scopes);
}

// The JSON of a successful answer; fails the test with the error text otherwise.
inline nlohmann::json ok_json(const ipc::Response& response) {
  // EXPECT records the failure but does not stop the test, so the null return below keeps plain
  // error text out of parse, which would throw.
  EXPECT_EQ(response.kind, ipc::Response::Kind::Json) << response.body;
  if (response.kind != ipc::Response::Kind::Json) return nullptr;
  return nlohmann::json::parse(response.body);
}

inline std::string error_text(const ipc::Response& response) {
  EXPECT_EQ(response.kind, ipc::Response::Kind::Error) << response.body;
  return response.body;
}

// A fresh folder below the test temp folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    // Tells apart several folders made by one test; the process id does the same for parallel test
    // processes.
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("plinvoro-" + std::string(info ? info->name() : "test") + "-" +
             std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace plinvoro::testing_support
