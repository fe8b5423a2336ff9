// A first-in, first-out queue of jobs run on its own threads (one by default, so in order): a
// service's workers, so that no caller (the window's main thread included) waits on disk or
// database. A job that waited longer than `max_wait` is failed instead of run; jobs left at
// shutdown or destruction are failed too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plinvoro::services {

class JobQueue {
 public:
  using Clock = std::chrono::steady_clock;
  struct Job {
    std::function<void()> run;
    std::function<void(const std::string& error)> fail;
  };

  JobQueue(Clock::duration max_wait, std::string timeout_text, std::string shutdown_text,
           std::size_t threads = 1);
  ~JobQueue();
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  void push(Job job);
  // Fails the waiting jobs and every later one at once; running jobs finish on their own.
  // Joins nothing, so a job blocked for good cannot hold up the caller.
  void shut_down();

 private:
  struct Queued {
    Job job;
    Clock::time_point queued_at;
  };
  void work();
  void watch();

  const Clock::duration max_wait_;
  const std::string timeout_text_, shutdown_text_;
  std::mutex mutex_;
  std::condition_variable work_ready_, watch_ready_;
  std::deque<Queued> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
  std::thread watcher_;
};

}  // namespace plinvoro::services
