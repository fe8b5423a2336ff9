#include "services/sql/database_pool.h"

namespace plinvoro::services::sql {

Result<std::shared_ptr<DatabasePool>> DatabasePool::open(ConnectionOptions options) {
  auto writer = Connection::open(options);
  if (!writer) return writer.failure();
  return std::make_shared<DatabasePool>(Key{}, std::move(options), *std::move(writer));
}

DatabasePool::DatabasePool(Key, ConnectionOptions options, std::unique_ptr<Connection> writer)
    : options_(std::move(options)), writer_(std::move(writer)) {
  writer_changed();
}

DatabasePool::Lease::~Lease() {
  if (connection_) pool_->give_back(std::move(connection_));
}

Result<DatabasePool::Lease> DatabasePool::reader() {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return Error{kPoolClosed};
    ++leased_;
    if (!idle_readers_.empty()) {
      auto connection = std::move(idle_readers_.back());
      idle_readers_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  // At most one reader per reader thread exists, so the pool stays as small as the threads.
  // Until the lease exists, however this is left (a failed open, a throw), the count goes back.
  struct Counted {
    DatabasePool* pool;
    ~Counted() {
      if (pool) pool->give_back(nullptr);
    }
  } counted{this};
  auto connection = Connection::open(options_);
  if (!connection) return connection.failure();
  counted.pool = nullptr;
  return Lease(*this, *std::move(connection));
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
