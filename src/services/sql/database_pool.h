// The connections of one loaded database: one writer, which runs every write and whatever
// belongs to the page's session (its PRAGMAs, attachments, transaction control), and reader
// connections, opened on demand, for plain reads. Under WAL those run beside the writer and
// beside each other, so one long read holds up no other request.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "services/sql/connection.h"
#include "util/result.h"

namespace plinvoro::services::sql {

inline constexpr const char* kPoolClosed = "attempted to acquire a connection on a closed pool";

class DatabasePool {
  struct Key {};  // only open() creates pools

 public:
  // The pool with its writer open, or the engine's text when the file cannot be opened.
  static Result<std::shared_ptr<DatabasePool>> open(ConnectionOptions options);
  DatabasePool(Key, ConnectionOptions options, std::unique_ptr<Connection> writer);
  DatabasePool(const DatabasePool&) = delete;
  DatabasePool& operator=(const DatabasePool&) = delete;

  // These three only on the service's writer thread.
  Connection& writer() { return *writer_; }
  // After each command: whether reads may now leave the writer.
  void writer_changed() { shares_reads_ = writer_->shares_reads(); }
  // Refuses new leases, waits for the reads still running (each ends by its deadline) and
  // closes every connection, so the files are free when the page goes on (a restore replaces
  // them).
  void close();

  bool shares_reads() const { return shares_reads_; }
  const std::filesystem::path& file() const { return options_.file; }

  // A reader connection, back in the pool when the lease ends.
  class Lease {
   public:
    Lease(DatabasePool& pool, std::unique_ptr<Connection> connection)
        : pool_(&pool), connection_(std::move(connection)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection* operator->() const { return connection_.get(); }

   private:
    DatabasePool* pool_;
    std::unique_ptr<Connection> connection_;
  };
  // A reader; kPoolClosed once closed, or the engine's text when a new one cannot be opened.
  Result<Lease> reader();

 private:
  void give_back(std::unique_ptr<Connection> connection);

  ConnectionOptions options_;
  std::unique_ptr<Connection> writer_;
  std::atomic<bool> shares_reads_{false};
  std::mutex mutex_;
  std::condition_variable returned_;
  bool closed_ = false;
  std::size_t leased_ = 0;
  std::vector<std::unique_ptr<Connection>> idle_readers_;
};

}  // namespace plinvoro::services::sql
