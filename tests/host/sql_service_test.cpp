/*
 * Sends load, execute, select, execute_batch and close to SqlService as JSON requests and checks
 * the JSON or error text that comes back. The fixture loads one database in a temporary folder and
 * switches it to WAL, so reads can run beside the writer. Its helpers fill in the database name
 * and unwrap the answer, which means an answer of the wrong kind already fails inside them.
 * `start` sends a request without waiting, so that tests can run others beside an endless read.
 * SqlDeadline is the same fixture with a 200 ms limit per statement, and the /proc helpers count
 * open files and memory.
 */
#include "services/sql/sql_service.h"

#include <atomic>
#include <fstream>
#include <future>
#include <thread>

#include "service_test_support.h"
#include "services/sql/connection.h"

namespace plinvoro {
namespace {

using nlohmann::json;
using services::sql::SqlService;
using testing_support::call_service;
using testing_support::error_text;
using testing_support::ok_json;

class SqlServiceTest : public ::testing::Test {
 protected:
  // The options come in as a parameter so that a derived fixture can set its own limits. Whatever
  // it passes, with_folder replaces the data folder.
  explicit SqlServiceTest(SqlService::Options options = {}) : service_(with_folder(std::move(options))) {
    EXPECT_EQ(ok_json(call("load", {{"db", kDb}})), kDb);
    // As the page starts: reads then run on connections of their own.
    EXPECT_EQ(ok_json(call("execute", {{"db", kDb}, {"query", "PRAGMA journal_mode = WAL"}})),
              json::array({0, 0}));
  }
  SqlService::Options with_folder(SqlService::Options options) const {
    options.data_dir = folder_.path() / "data";
    return options;
  }

  ipc::Response call(std::string_view command, const json& arguments) {
    return call_service(service_, command, arguments);
  }
  // Sends a request without waiting for its answer.
  std::future<ipc::Response> start(std::string_view command, const json& arguments) {
    ipc::Request request;
    request.command = "plugin:sql|" + std::string(command);
    request.body = arguments.dump();
    // The callback may run after this function has returned, so it shares ownership of the
    // promise. The shared pointer also makes the callback copyable, which a promise alone is not.
    auto answered = std::make_shared<std::promise<ipc::Response>>();
    service_.call(ipc::Call{command, request, {}},
                  [answered](ipc::Response response) { answered->set_value(std::move(response)); });
    return answered->get_future();
  }
  json execute(const std::string& query, const json& values = json::array()) {
    return ok_json(call("execute", {{"db", kDb}, {"query", query}, {"values", values}}));
  }
  json select(const std::string& query, const json& values = json::array()) {
    return ok_json(call("select", {{"db", kDb}, {"query", query}, {"values", values}}));
  }
  // The values are sent even when empty, so a failure here comes from the query and not from a
  // missing argument.
  std::string failure(std::string_view command, const std::string& query, const json& values = json::array()) {
    return error_text(call(command, {{"db", kDb}, {"query", query}, {"values", values}}));
  }
  std::filesystem::path data_dir() const { return folder_.path() / "data"; }

  static constexpr const char* kDb = "sqlite:plinvoro.db";
  // Declared before the service, as the service's options are built from its path. Destruction
  // runs the other way round, so the service has closed its files before the folder is removed.
  testing_support::TempFolder folder_;
  SqlService service_;
};

TEST_F(SqlServiceTest, BindsNumbersAsRealAndOtherValuesAsJsonText) {
  execute("CREATE TABLE t (i INTEGER, r REAL, s TEXT, n ANY)");
  // JSON 1 is bound as 1.0. The INTEGER column turns that back into the integer 1, while the TEXT
  // column stores "1.0". The value true is bound as the text "true".
  execute("INSERT INTO t VALUES ($1, $2, $3, $4)", json::array({1, 2.5, 1, true}));
  execute("INSERT INTO t VALUES ($1, $2, $3, $4)",
          json::array({json::array({1, "a"}), nullptr, json{{"k", 1}}, "text"}));
  // In the second row the array and the object arrive as their JSON text. The INTEGER column keeps
  // "[1,\"a\"]" as text because it does not read as a number.
  EXPECT_EQ(select("SELECT i, typeof(i) AS ti, r, s, n, typeof(n) AS tn FROM t ORDER BY rowid"),
            json::parse(R"([
              {"i":1,"ti":"integer","r":2.5,"s":"1.0","n":"true","tn":"text"},
              {"i":"[1,\"a\"]","ti":"text","r":null,"s":"{\"k\":1}","n":"text","tn":"text"}])"));
}

TEST_F(SqlServiceTest, ParametersTakeTheValueTheirNumberNames) {
  struct Case {
    const char* query;
    json values;
    json expected;
  };
  // To SQLite `$3` is a name, not an index: in the first query it is parameter number 1 because it
  // comes first. The service has to go by the digits, so the values x, y, z give a = z, b = x, c =
  // y.
  const Case cases[] = {
      // "$N" and "?N" bind value N wherever they stand in the text.
      {"SELECT $3 AS a, $1 AS b, $2 AS c", {"x", "y", "z"}, {{"a", "z"}, {"b", "x"}, {"c", "y"}}},
      {"SELECT ?2 AS a, ?1 AS b, ?2 AS c", {"x", "y"}, {{"a", "y"}, {"b", "x"}, {"c", "y"}}},
      // Plain "?" by position; a position without a value is NULL, extra values are ignored.
      {"SELECT ? AS a, ? AS b, ? AS c", {"x", "y"}, {{"a", "x"}, {"b", "y"}, {"c", nullptr}}},
      {"SELECT $2 AS a", {"x", "y", "z"}, {{"a", "y"}}},
      {"SELECT $1 AS a", json::array(), {{"a", nullptr}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(select(c.query, c.values), json::array({c.expected})) << c.query;
  }
  // A name without a number says nothing about which value it takes, so it is refused rather than
  // bound to NULL.
  EXPECT_EQ(failure("select", "SELECT :name", {"x"}),
            "error returned from database: (code: 25) unsupported parameter :name: use $1, ?1 or ?");
}

// Covers how each storage class is written as JSON. In the broken text x'41ff42e282', ff becomes
// one U+FFFD between A and B, and the cut-off sequence e2 82 becomes a single one, not one per
// byte. The real 1.0 is written as 1.
TEST_F(SqlServiceTest, ReadsValuesByStorageClassInColumnOrder) {
  // The answer's text, since key order is what is tested.
  auto raw = [&](const std::string& query) {
    // Compares the body unparsed, because nlohmann::json sorts the keys of an object and would
    // hide the column order.
    return call("select", {{"db", kDb}, {"query", query}, {"values", json::array()}}).body;
  };
  // 9e999 overflows to infinity, which JSON cannot express, so it becomes null like a real NULL.
  // The blob x'00ff10' becomes the list of its byte values 0, 255, 16.
  EXPECT_EQ(raw("SELECT 7 AS z, 1.5 AS a, 'é' AS m, x'00ff10' AS b, NULL AS n, 9e999 AS inf, "
                "-9e999 AS ninf"),
            R"([{"z":7,"a":1.5,"m":"\u00e9","b":[0,255,16],"n":null,"inf":null,"ninf":null}])");
  // Of two columns with one name the later value wins, at the first one's place.
  EXPECT_EQ(raw("SELECT 1 AS id, 2 AS x, 3 AS id"), R"([{"id":3,"x":2}])");
  EXPECT_EQ(select("SELECT 1 WHERE 0"), json::array());

  // Text of any origin still answers valid JSON in ASCII: escapes, a surrogate pair beyond
  // U+FFFF, and U+FFFD for bytes that are not UTF-8.
  EXPECT_EQ(raw("SELECT 'a\"b' || CAST(x'0a0901' AS TEXT) AS \"q\"\"k\", CAST(x'41ff42e282' AS TEXT) AS bad, "
                "'€𝄞' AS wide, 'ß作業' AS \"名前\", 0.1 AS r, 1.0 AS one, -2.5e300 AS big"),
            R"([{"q\"k":"a\"b\n\t\u0001","bad":"A\ufffdB\ufffd","wide":"\u20ac\ud834\udd1e",)"
            R"("\u540d\u524d":"\u00df\u4f5c\u696d","r":0.1,"one":1,"big":-2.5e+300}])");
  // The escapes are only a spelling: parsing gives back the same characters, including the clef
  // sign that travels as the pair d834 dd1e.
  EXPECT_EQ(json::parse(raw("SELECT '€𝄞ß作業' AS v"))[0]["v"], "€𝄞ß作業");
}

TEST_F(SqlServiceTest, ExecuteAnswersRowsAffectedAndLastInsertId) {
  execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
  // The first number is the count of changed rows, the second the last row id: two rows went in
  // and the second got id 2.
  EXPECT_EQ(execute("INSERT INTO t (v) VALUES ('a'), ('b')"), json::array({2, 2}));
  // An UPDATE inserts nothing, so the id of the last insert stays 2.
  EXPECT_EQ(execute("UPDATE t SET v = 'c'"), json::array({2, 2}));
  // Statements that change no rows answer 0, not the count of an earlier statement.
  EXPECT_EQ(execute("CREATE INDEX iv ON t(v)")[0], 0);
  EXPECT_EQ(execute("UPDATE t SET v = 'd' WHERE id = 99")[0], 0);
}

TEST_F(SqlServiceTest, EngineErrorsCarryTheExtendedCode) {
  execute("CREATE TABLE t (id TEXT PRIMARY KEY)");
  execute("INSERT INTO t VALUES ('a')");
  // The code is SQLite's extended one: 19 for a constraint plus 6 * 256 for a primary key gives
  // 1555. The foreign key error below is 19 + 3 * 256 = 787.
  EXPECT_EQ(failure("execute", "INSERT INTO t VALUES ('a')"),
            "error returned from database: (code: 1555) UNIQUE constraint failed: t.id");
  // The kind lets a caller recognise a duplicate without reading the message; a missing table gets
  // the general kind. Both calls also show that `values` may be left out.
  EXPECT_EQ(call("execute", {{"db", kDb}, {"query", "INSERT INTO t VALUES ('a')"}}).error_kind, ErrorKind::Exists);
  EXPECT_EQ(call("select", {{"db", kDb}, {"query", "SELECT * FROM missing"}}).error_kind, ErrorKind::Other);
  EXPECT_EQ(failure("select", "SELECT * FROM missing"),
            "error returned from database: (code: 1) no such table: missing");
  // Foreign keys are on for every connection.
  execute("CREATE TABLE c (p TEXT REFERENCES t(id))");
  EXPECT_EQ(failure("execute", "INSERT INTO c VALUES ('zz')"),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
}

TEST_F(SqlServiceTest, OneCommandRunsExactlyOneStatementAndNoOpenTransaction) {
  execute("CREATE TABLE t (v INTEGER);  -- trailing comment");
  // The trailing semicolon and comment in the statement before this one are accepted; a second
  // real statement after the semicolon is not.
  EXPECT_EQ(failure("execute", "INSERT INTO t VALUES (1); DELETE FROM t"),
            "error returned from database: (code: 1) a query may hold only one statement");
  // Requests share the writing connection, so a transaction left open by one of them would take in
  // the statements of the next.
  EXPECT_EQ(failure("execute", "BEGIN"),
            "error returned from database: (code: 1) a transaction may not stay open after a "
            "command; it was rolled back");
  // The rolled-back transaction does not swallow later statements.
  execute("INSERT INTO t VALUES (1)");
  // Reads run on a connection of their own, so an insert caught in an open transaction would show
  // here as a count of 0.
  EXPECT_EQ(select("SELECT count(*) AS n FROM t"), json::parse(R"([{"n":1}])"));
  // An aggregate answers one row even when nothing matches, so the result is a row with 0 and not
  // an empty list.
  EXPECT_EQ(select("SELECT count(*) AS n FROM t WHERE v = 1 AND 0"), json::parse(R"([{"n":0}])"));
}

TEST_F(SqlServiceTest, PageSettingsHoldForItsLaterStatements) {
  execute("PRAGMA busy_timeout = 8000;");
  // SQLite keeps busy_timeout per connection. It was set through execute and is read through
  // select, so the setting has to hold wherever the select runs.
  EXPECT_EQ(select("PRAGMA busy_timeout"), json::parse(R"([{"timeout":8000}])"));
  // SQLite's usual default is off and the page has not asked for it, so the service must have
  // switched it on.
  EXPECT_EQ(select("PRAGMA foreign_keys"), json::parse(R"([{"foreign_keys":1}])"));
  EXPECT_EQ(select("PRAGMA journal_mode = WAL"), json::parse(R"([{"journal_mode":"wal"}])"));
}

TEST_F(SqlServiceTest, StatementCacheEvictsWithoutLosingStatements) {
  // Each text differs and answers its own number, so a cached statement handed out for the wrong
  // text would show at once.
  for (int i = 0; i < 150; ++i) {
    EXPECT_EQ(select("SELECT " + std::to_string(i) + " AS v")[0]["v"], i);
  }
  // The oldest text is asked for again: if it was evicted in the meantime it has to be prepared
  // anew, with the same result.
  EXPECT_EQ(select("SELECT 0 AS v")[0]["v"], 0);
  // A cached statement is prepared again after the schema changed under it.
  execute("CREATE TABLE t (a INTEGER)");
  // Puts the statement into the cache while the table has one column. The same text after the
  // ALTER must answer both columns, not the old list.
  select("SELECT * FROM t");
  execute("ALTER TABLE t ADD COLUMN b INTEGER");
  execute("INSERT INTO t VALUES (1, 2)");
  EXPECT_EQ(select("SELECT * FROM t"), json::parse(R"([{"a":1,"b":2}])"));
}

TEST_F(SqlServiceTest, LoadCloseAndTheirErrors) {
  // A name that was never loaded and one that was loaded and closed give different errors; the
  // closed case follows below.
  EXPECT_EQ(error_text(call("select", {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}})),
            "database sqlite:other.db not loaded");
  execute("CREATE TABLE t (v)");
  EXPECT_EQ(ok_json(call("close", {{"db", kDb}})), true);
  EXPECT_EQ(failure("select", "SELECT * FROM t"), "attempted to acquire a connection on a closed pool");
  // Loading after a close opens the same file again: table t is still there, and it is empty
  // because nothing was inserted.
  EXPECT_EQ(ok_json(call("load", {{"db", kDb}})), kDb);
  EXPECT_EQ(select("SELECT count(*) AS n FROM t"), json::parse(R"([{"n":0}])"));
  // Without a name every database closes.
  EXPECT_EQ(ok_json(call("load", {{"db", "sqlite:second.db"}})), "sqlite:second.db");
  // The database closed and reloaded above and the second one are both open here, so the two
  // checks that follow show that neither was left out.
  EXPECT_EQ(ok_json(call("close", json::object())), true);
  EXPECT_EQ(failure("select", "SELECT 1"), "attempted to acquire a connection on a closed pool");
  EXPECT_EQ(error_text(call("select", {{"db", "sqlite:second.db"}, {"query", "SELECT 1"}})),
            "attempted to acquire a connection on a closed pool");
  // Closing keeps the file; the part of the url after "sqlite:" is its name in the data folder.
  EXPECT_TRUE(std::filesystem::exists(data_dir() / "second.db"));
}

TEST_F(SqlServiceTest, LoadTakesOnlyABareFileNameInTheDataFolder) {
  // Covers a foreign scheme, no scheme, an empty name and several ways to leave the folder. A
  // backslash is refused too, although Linux would allow it in a file name.
  for (const char* url : {"postgres://x", "plinvoro.db", "sqlite:", "sqlite:../escape.db",
                          "sqlite:/tmp/abs.db", "sqlite:sub/x.db", "sqlite:..", "sqlite:a\\b.db"}) {
    EXPECT_EQ(error_text(call("load", {{"db", url}})), std::string("invalid connection url: ") + url);
  }
  // The name with ".." would have landed here, next to the data folder; a refused load must not
  // create it.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "escape.db"));
}

TEST_F(SqlServiceTest, AuthorizerAllowsOnlyBackupsAndTheListedPragmas) {
  execute("CREATE TABLE t (v TEXT)");
  execute("INSERT INTO t VALUES ('kept')");
  const auto backups = data_dir() / "backups";
  // VACUUM INTO creates the file but not its folder, so the folder has to exist beforehand.
  std::filesystem::create_directories(backups);

  // VACUUM INTO a file in backups/, by parameter and written into the text.
  execute("VACUUM INTO $1;", json::array({(backups / "auto-20261216.db").string()}));
  // The doubled quote is SQL's way to write one quote, so the file is named O'Brien.db and the
  // rule has to judge the name after that step.
  execute("VACUUM INTO '" + (backups / "O''Brien.db").string() + "';");
  ASSERT_TRUE(std::filesystem::exists(backups / "auto-20261216.db"));
  ASSERT_TRUE(std::filesystem::exists(backups / "O'Brien.db"));
  {
    // Opened apart from the service, to show that the copy really holds the row. The block closes
    // it again before the same file is attached further down.
    auto copy = services::sql::Connection::open({backups / "auto-20261216.db", {}, {10}, 100});
    ASSERT_TRUE(copy) << copy.error();
    const auto rows = (*copy)->select("SELECT v FROM t", json::array());
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(*rows, R"([{"v":"kept"}])");
  }

  // Refused when the statement is prepared, or (VACUUM INTO) when it runs.
  const std::string denied = "error returned from database: (code: 23) not authorized";
  // VACUUM INTO attaches its target internally while it runs, so the authorizer first meets the
  // file name then, and SQLite words that refusal differently. The code stays 23.
  const std::string denied_at_run = "error returned from database: (code: 23) authorization denied";
  const std::string outside = (folder_.path() / "outside.db").string();
  // Starts with the backups folder and yet ends outside it, so comparing the beginning of the path
  // is not enough.
  const std::string climbing = (backups / ".." / "plinvoro-copy.db").string();
  EXPECT_EQ(failure("execute", "VACUUM INTO $1", {outside}), denied_at_run);
  EXPECT_EQ(failure("execute", "VACUUM INTO $1", {climbing}), denied_at_run);
  // A relative name would be resolved against the working directory of the process, not the data
  // folder.
  EXPECT_EQ(failure("execute", "VACUUM INTO $1", {"backups/relative.db"}), denied_at_run);
  // SQLite tells the authorizer the file name of an ATTACH only when it is written as a literal.
  // With a parameter there is no name to judge, so the statement is refused while it is prepared.
  EXPECT_EQ(failure("execute", "ATTACH $1 AS other", {outside}), denied);
  // DETACH is admitted: it only ends an attachment, and main cannot be detached.
  execute("ATTACH '" + (backups / "auto-20261216.db").string() + "' AS kept");
  // Reads of an attached file go to the connection that attached it.
  EXPECT_EQ(select("SELECT v FROM kept.t"), json::parse(R"([{"v":"kept"}])"));
  execute("DETACH kept");
  // After the DETACH a read must not find the attached table through a connection or a cached
  // statement that still knows it.
  EXPECT_NE(failure("select", "SELECT v FROM kept.t").find("no such table: kept.t"), std::string::npos);
  EXPECT_NE(failure("execute", "DETACH main").find("cannot detach database main"), std::string::npos);
  // The refused statements must stop before SQLite creates the target file.
  EXPECT_FALSE(std::filesystem::exists(outside));

  for (const char* allowed : {"PRAGMA journal_mode", "PRAGMA synchronous = NORMAL",
                              "PRAGMA table_info(t)", "PRAGMA integrity_check",
                              "PRAGMA quick_check", "PRAGMA FOREIGN_KEYS = ON", "PRAGMA foreign_key_check"}) {
    EXPECT_EQ(call("select", {{"db", kDb}, {"query", allowed}}).kind, ipc::Response::Kind::Json)
        << allowed;
  }
  for (const char* refused : {"PRAGMA writable_schema = ON", "PRAGMA trusted_schema = ON",
                              "PRAGMA cache_size", "PRAGMA database_list"}) {
    EXPECT_EQ(failure("execute", refused), denied) << refused;
  }
  // SQLite's message goes on to name the function, so only the common part is searched for.
  EXPECT_NE(failure("select", "SELECT load_extension('/tmp/nothing.so')").find("not authorized"),
            std::string::npos);
  // Defensive mode: turning the journal off, which lets ordinary SQL corrupt the file, is ignored.
  EXPECT_EQ(select("PRAGMA journal_mode = OFF"), json::parse(R"([{"journal_mode":"wal"}])"));
}

TEST_F(SqlServiceTest, BatchCommitsAllOrNothing) {
  execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT UNIQUE)");
  // The third statement leaves out `values`, which stands for no parameters.
  const json batch = {{"db", kDb},
                      {"statements",
                       {{{"query", "INSERT INTO t (v) VALUES ($1)"}, {"values", {"a"}}},
                        {{"query", "INSERT INTO t (v) VALUES ($1)"}, {"values", {"b"}}},
                        {{"query", "UPDATE t SET v = v || 'x'"}}}}};
  // One pair of changed rows and last insert id per statement, in order. The UPDATE changes both
  // rows and leaves the id at 2.
  EXPECT_EQ(ok_json(call("execute_batch", batch)), json::parse("[[1,1],[1,2],[2,2]]"));

  // The first batch turned 'a' into 'ax', so the second insert here breaks the UNIQUE rule. The
  // 'c' already inserted before it must go again, and 'd' must not appear.
  const json failing = {{"db", kDb},
                        {"statements",
                         {{{"query", "INSERT INTO t (v) VALUES ('c')"}, {"values", json::array()}},
                          {{"query", "INSERT INTO t (v) VALUES ('ax')"}, {"values", json::array()}},
                          {{"query", "INSERT INTO t (v) VALUES ('d')"}, {"values", json::array()}}}}};
  // 2067 is 19 for a constraint plus 8 * 256 for UNIQUE.
  EXPECT_EQ(error_text(call("execute_batch", failing)),
            "error returned from database: (code: 2067) UNIQUE constraint failed: t.v");
  EXPECT_EQ(select("SELECT v FROM t ORDER BY id"), json::parse(R"([{"v":"ax"},{"v":"bx"}])"));

  // A batch may not end its own transaction halfway.
  const json committing = {{"db", kDb},
                           {"statements",
                            {{{"query", "DELETE FROM t"}}, {{"query", " /* x */ commit"}}}}};
  EXPECT_EQ(error_text(call("execute_batch", committing)),
            "error returned from database: (code: 1) a batch runs in one transaction and may not "
            "begin or end one");
  // Both rows are still there, so the DELETE in front of the refused commit had no lasting effect.
  EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 2);
  // A failure found only at COMMIT (a deferred foreign key) also leaves nothing behind.
  execute("CREATE TABLE p (id TEXT PRIMARY KEY)");
  execute("CREATE TABLE c (p TEXT REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)");
  // The first insert is valid by itself and the second names a parent that does not exist. The sum
  // of both counts below must be 0, so the valid one may not stay either.
  const json dangling = {{"db", kDb},
                         {"statements",
                          {{{"query", "INSERT INTO p VALUES ('a')"}}, {{"query", "INSERT INTO c VALUES ('zz')"}}}}};
  EXPECT_EQ(error_text(call("execute_batch", dangling)),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");
  EXPECT_EQ(select("SELECT (SELECT count(*) FROM p) + (SELECT count(*) FROM c) AS n")[0]["n"], 0);
  // SQLite keeps the transaction open when COMMIT fails on a deferred key, so the batch has to
  // roll it back itself before this statement can stand alone.
  execute("INSERT INTO p VALUES ('b')");
  EXPECT_EQ(select("SELECT count(*) AS n FROM p")[0]["n"], 1) << "no transaction stays open";
  // A batch without statements is valid and answers an empty list, not an error.
  EXPECT_EQ(ok_json(call("execute_batch", {{"db", kDb}, {"statements", json::array()}})), json::array());
  // A malformed statement is reported as an argument error with the command's name, without the
  // database prefix and code.
  EXPECT_EQ(error_text(call("execute_batch", {{"db", kDb}, {"statements", {{{"values", json::array()}}}}})),
            "invalid arguments for plugin:sql|execute_batch: `query` must be a text");
}

TEST(SqlServiceQueue, RequestsWaitingTooLongTimeOut) {
  testing_support::TempFolder folder;
  SqlService service({folder.path(), std::chrono::milliseconds(50)});
  // The journal mode is left as it is here. Without WAL the reads have no connections of their
  // own, which is what lets one slow select hold up the next request.
  ASSERT_EQ(ok_json(call_service(service, "load", json{{"db", "sqlite:q.db"}})), "sqlite:q.db");
  // A slow statement holds the worker; a request behind it gives up after its wait. Quick requests
  // are sent until one finds the worker taken, so no sleep guesses when the slow one has started.
  std::atomic<bool> slow_done = false;
  std::thread slow([&] {
    call_service(service, "select",
                 json{{"db", "sqlite:q.db"},
                      {"query", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                "WHERE x < 2000000) SELECT count(*) AS n FROM c"}});
    slow_done = true;
  });
  ipc::Response quick;
  // Declared outside the loop and set again in each round, so that the time measured is that of
  // the last request alone.
  auto start = std::chrono::steady_clock::now();
  do {
    start = std::chrono::steady_clock::now();
    quick = call_service(service, "select", json{{"db", "sqlite:q.db"}, {"query", "SELECT 1"}});
  } while (quick.kind != ipc::Response::Kind::Error && !slow_done);
  const auto waited = std::chrono::steady_clock::now() - start;
  // A thread must be joined before its object is destroyed, and it uses the service and the flag
  // by reference.
  slow.join();
  EXPECT_EQ(error_text(quick), "pool timed out while waiting for an open connection");
  // The wait is set to 50 ms; the wide margin allows for a loaded machine while still showing that
  // the request did not wait without limit.
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
}

// The recursion has no WHERE to end it, so the count is never reached and the statement stops only
// when it is interrupted.
constexpr const char* kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) AS n FROM c";

class SqlDeadline : public SqlServiceTest {
 protected:
  // The helper is static because it is called before the base class exists.
  SqlDeadline() : SqlServiceTest(short_deadline()) {}
  static SqlService::Options short_deadline() {
    SqlService::Options options;
    // The error text gives this limit in seconds, as 0.2 s.
    options.deadline = std::chrono::milliseconds(200);
    return options;
  }
};

TEST_F(SqlDeadline, StatementsPastTheirDeadlineStopWithAClearErrorAndLeaveNothingBehind) {
  const std::string stopped =
      "error returned from database: (code: 9) the statement ran longer than 0.2 s and was stopped";
  execute("CREATE TABLE t (v INTEGER)");
  // One read and one write command, so that the limit is shown on both paths.
  EXPECT_EQ(failure("select", kEndless), stopped);
  EXPECT_EQ(failure("execute", kEndless), stopped);
  // The insert succeeds before the endless statement runs into the limit, so there is something to
  // roll back.
  const json batch = {{"db", kDb},
                      {"statements", {{{"query", "INSERT INTO t VALUES (1)"}}, {{"query", kEndless}}}}};
  EXPECT_EQ(error_text(call("execute_batch", batch)), stopped);
  // The connections serve the next requests, and the stopped batch wrote nothing.
  EXPECT_EQ(execute("INSERT INTO t VALUES (2)"), json::array({1, 1}));
  // Only the 2 is left. Its insert also got row id 1, which the batch's row would have held had it
  // stayed.
  EXPECT_EQ(select("SELECT v FROM t"), json::parse(R"([{"v":2}])"));
}

// How many of this process's open files are the database or its journal files.
int open_database_files() {
  int count = 0;
  // Each entry is a link from an open descriptor to its file, so a file opened twice counts twice.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A descriptor may be closed between the listing and the reading of its link; such an entry is
    // skipped instead of throwing.
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    // The prefix also matches the -wal and -shm files that WAL mode keeps beside the database.
    if (!error && target.filename().string().starts_with("plinvoro.db")) ++count;
  }
  return count;
}

TEST_F(SqlDeadline, CloseWaitsForTheReadsStillRunningAndLeavesNoFileOpen) {
  auto long_read = start("select", {{"db", kDb}, {"query", kEndless}});
  EXPECT_EQ(select("SELECT 1 AS one"), json::parse(R"([{"one":1}])"));
  // Shows that the count does see the open files, so the 0 after the close means something.
  EXPECT_GT(open_database_files(), 0);
  // The endless read is still under way or just being stopped here; its 200 ms limit keeps the
  // wait short. The answer may come only after the files are closed.
  EXPECT_EQ(ok_json(call("close", {{"db", kDb}})), true);
  // A restore may now replace the files.
  EXPECT_EQ(open_database_files(), 0);
  ASSERT_EQ(long_read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The read must end with an error and not with a count; its wording is left open here.
  EXPECT_EQ(long_read.get().kind, ipc::Response::Kind::Error);
}

TEST_F(SqlServiceTest, ALongReadHoldsUpNoOtherRequestAndStopsAtShutdown) {
  execute("CREATE TABLE t (v INTEGER)");
  auto long_read = start("select", {{"db", kDb}, {"query", kEndless}});

  // Requested after it, answered while it runs: a read, a write, and a read of that write.
  EXPECT_EQ(select("SELECT 1 AS one"), json::parse(R"([{"one":1}])"));
  // In WAL mode a reader does not block the writer, so this insert need not wait for the endless
  // select.
  EXPECT_EQ(execute("INSERT INTO t VALUES (1)"), json::array({1, 1}));
  // A new read sees the committed row, although the long read still holds an older view of the
  // database.
  EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 1);
  // A select that writes goes to the writer.
  EXPECT_EQ(select("INSERT INTO t VALUES (2) RETURNING v"), json::parse(R"([{"v":2}])"));
  // Waiting zero seconds only asks for the state. That the long read is unanswered proves that the
  // requests above did not queue behind it.
  EXPECT_EQ(long_read.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  // Must interrupt the running statement, not just refuse new ones; the read would otherwise not
  // end by itself.
  service_.shut_down();
  ASSERT_EQ(long_read.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(error_text(long_read.get()),
            "error returned from database: (code: 9) the host is shutting down; the statement was stopped");
  // Once shut down, the service answers new requests like a closed database, so callers still get
  // an answer.
  EXPECT_EQ(failure("select", "SELECT 1"), "attempted to acquire a connection on a closed pool");
}

// The resident memory of this process, in bytes.
std::size_t resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The line reads "VmRSS:", blanks, a number and "kB". substr drops the six characters of the
    // label, stoul skips the blanks and stops after the digits, and 1024 turns the unit into
    // bytes.
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6)) * 1024;
  }
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

TEST_F(SqlServiceTest, LargeDistinctStatementsDoNotStayInMemory) {
  // 16 << 20 is 16,777,216 characters, so each statement text is a little over 16 MiB.
  const std::string filler(16u << 20, 'x');
  // The number makes each text different, so no request can be served by the statement of an
  // earlier one.
  auto large = [&](int i) { return "SELECT " + std::to_string(i) + " AS n, length('" + filler + "') AS l"; };
  EXPECT_EQ(select(large(0))[0]["l"], filler.size());
  // Measured after the first large request, so the buffers that one request needs are already part
  // of the starting value.
  const std::size_t before = resident_bytes();
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(select(large(i))[0]["n"], i);
  // Kept, these eight would hold about 480 MiB (each text and its statement's copy of it); what
  // remains is the passing buffers of one request.
  const std::size_t after = resident_bytes();
  // The limit of 192 MiB lies far below what keeping the statements would take, and leaves room
  // for memory the allocator holds on to.
  EXPECT_LT(after, before + (192u << 20)) << "grew from " << (before >> 20) << " to " << (after >> 20) << " MiB";
}

TEST_F(SqlServiceTest, BatchRefusesTransactionControlHoweverItIsWritten) {
  execute("CREATE TABLE t (v TEXT UNIQUE)");
  failure("execute", "COMMIT");  // fails outside a batch, but leaves the statement in the cache
  // An empty statement before the semicolon, a comment, lower case and END, which means COMMIT,
  // are other ways to write the same control. Savepoints are refused as well.
  for (const char* control : {";COMMIT", " ; END", ";ROLLBACK", "/* x */ commit", "COMMIT",
                              "begin immediate", "SAVEPOINT s", "RELEASE s"}) {
    // Both inserts use one value in a UNIQUE column. Had the control ended the transaction, the
    // first row would stay, and the count below would not be 0.
    const json batch = {{"db", kDb},
                        {"statements",
                         {{{"query", "INSERT INTO t VALUES ('kept?')"}},
                          {{"query", control}},
                          {{"query", "INSERT INTO t VALUES ('kept?')"}}}}};
    EXPECT_EQ(error_text(call("execute_batch", batch)),
              "error returned from database: (code: 1) a batch runs in one transaction and may not "
              "begin or end one")
        << control;
    // Also keeps the rounds apart: each control starts from an empty table.
    EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 0) << control;
  }
}

}  // namespace
}  // namespace plinvoro
