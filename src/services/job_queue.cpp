/*
 * Runs queued jobs on worker threads while a watcher thread fails those that have waited too long,
 * so a slow job cannot keep the rest without an answer. Both take jobs from the front of one deque
 * under one mutex, so a job is either run or failed, never both. Callbacks are called with the
 * mutex released and may therefore push again.
 */
#include "services/job_queue.h"

#include <algorithm>
#include <vector>

#include "log/panic.h"

namespace plinvoro::services {

JobQueue::JobQueue(Clock::duration max_wait, std::string timeout_text, std::string shutdown_text,
                   std::size_t threads)
    : max_wait_(max_wait), timeout_text_(std::move(timeout_text)), shutdown_text_(std::move(shutdown_text)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
    workers_.emplace_back([this] {
      panic::install_thread_stack();
      work();
    });
  }
  watcher_ = std::thread([this] {
    panic::install_thread_stack();
    watch();
  });
}

JobQueue::~JobQueue() {
  shut_down();
  for (std::thread& worker : workers_) worker.join();
  watcher_.join();
}

void JobQueue::shut_down() {
  std::deque<Queued> left;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Taking the jobs out under the lock leaves none for a worker or the watcher to answer a
    // second time.
    left.swap(jobs_);
  }
  work_ready_.notify_all();
  watch_ready_.notify_all();
  for (Queued& queued : left) queued.job.fail(shutdown_text_);
}

void JobQueue::push(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      jobs_.push_back(Queued{std::move(job), Clock::now()});
      // A moved-from function has no specified state, so the null set here is what tells the check
      // below that the job was queued.
      job.fail = nullptr;
    }
  }
  if (job.fail) {
    job.fail(shutdown_text_);
    return;
  }
  work_ready_.notify_one();
  watch_ready_.notify_one();
}

void JobQueue::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    work_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Queued queued = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    if (Clock::now() - queued.queued_at > max_wait_) {
      queued.job.fail(timeout_text_);
    } else {
      queued.job.run();
    }
    lock.lock();
  }
}

// Fails the jobs at the front that have waited too long while the worker is busy with a slow one.
void JobQueue::watch() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (jobs_.empty()) {
      watch_ready_.wait(lock);
      continue;
    }
    const auto deadline = jobs_.front().queued_at + max_wait_;
    if (Clock::now() <= deadline) {
      watch_ready_.wait_until(lock, deadline);
      continue;
    }
    std::vector<Job> expired;
    // The front job is the oldest, so the first one still within its time ends the search.
    while (!jobs_.empty() && Clock::now() > jobs_.front().queued_at + max_wait_) {
      expired.push_back(std::move(jobs_.front().job));
      jobs_.pop_front();
    }
    lock.unlock();
    for (Job& job : expired) job.fail(timeout_text_);
    lock.lock();
  }
}

}  // namespace plinvoro::services
