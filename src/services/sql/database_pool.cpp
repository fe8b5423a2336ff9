#include "services/sql/database_pool.h"

namespace plinvoro::services::sql {

DatabasePool::DatabasePool(ConnectionOptions options)
    : options_(std::move(options)), writer_(std::make_unique<Connection>(options_)) {
  writer_changed();
}

DatabasePool::Lease::~Lease() {
  if (connection_) pool_->give_back(std::move(connection_));
}

std::optional<DatabasePool::Lease> DatabasePool::reader() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return std::nullopt;
    ++leased_;
    if (!idle_readers_.empty()) {
      auto connection = std::move(idle_readers_.back());
      idle_readers_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // At most one reader per reader thread exists, so the pool stays as small as the threads.
  try {
    return Lease(*this, std::make_unique<Connection>(options_));
  } catch (...) {
    give_back(nullptr);
    throw;
  }
}

void DatabasePool::give_back(std::unique_ptr<Connection> connection) {
  std::unique_lock lock(mutex_);
  if (closed_) {
    // Closed before close() returns, so the files are free once it has.
    lock.unlock();
    connection.reset();
    lock.lock();
  } else if (connection) {
    idle_readers_.push_back(std::move(connection));
  }
  --leased_;
  lock.unlock();
  returned_.notify_all();
}

void DatabasePool::close() {
  std::vector<std::unique_ptr<Connection>> readers;
  {
    std::unique_lock lock(mutex_);
    closed_ = true;
    returned_.wait(lock, [this] { return leased_ == 0; });
    readers.swap(idle_readers_);
  }
  readers.clear();
  writer_.reset();
}

}  // namespace plinvoro::services::sql
