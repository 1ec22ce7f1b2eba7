#include "engine/prefs/sqlite_preferences.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_statement.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The type column: which alternative of PrefValue a row holds.
enum RowType : int { kInt = 0, kFloat = 1, kString = 2 };

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures that say nothing about the file itself: another process holds it, the disk is full.
// A file is never moved aside for these; the store keeps trying.
bool IsTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL: return true;
    default: return false;
  }
}

class SqlitePreferences final : public PreferenceBackend {
 public:
  explicit SqlitePreferences(std::string path) : path_(std::move(path)) {}
  ~SqlitePreferences() override { Close(); }

  std::map<std::string, PrefValue> LoadAll(Log& log) override;
  bool Write(const std::vector<PrefChange>& changes, Log& log) override;

 private:
  /// Opens and checks the file; on failure `why` says why and `rc` is SQLite's code.
  bool Open(std::string& why, int& rc);
  void Close();
  /// Opens the file, moving a damaged one aside first; false when no file could be used.
  bool OpenOrRecover(Log& log);
  void MoveAside(Log& log, const std::string& why);
  bool ReadRows(std::map<std::string, PrefValue>& out, Log& log, int& rc);
  bool WriteTransaction(const std::vector<PrefChange>& changes, std::string& why, int& rc);
  bool Put(const std::string& key, const PrefValue& v, int& rc);
  bool Remove(const std::string& key, int& rc);
  bool Exec(const char* sql, int& rc);
  std::string Message() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

  std::string path_;
  sqlite3* db_ = nullptr;
  detail::Statement put_, remove_;
  // What the file holds, so a file found damaged while writing can be rebuilt in full.
  std::map<std::string, PrefValue> mirror_;
  bool rebuild_ = false;
  bool failureLogged_ = false;
};

bool SqlitePreferences::Exec(const char* sql, int& rc) {
  rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK;
}

bool SqlitePreferences::Open(std::string& why, int& rc) {
  Close();
  rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = Message();
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 250);
  // WAL: a commit appends to the log and never rewrites pages in place, so a process killed
  // mid-write leaves the last committed state. FULL syncs the log at each commit, so a power
  // cut cannot take back a completed flush either; flushes come at most once a second.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
  if (!Exec(setup, rc)) {
    why = Message();
    Close();
    return false;
  }
  detail::Statement check(db_, "PRAGMA quick_check");
  rc = check.ok() ? check.Step() : SQLITE_ERROR;
  if (rc != SQLITE_ROW || check.Text(0) != "ok") {
    why = rc == SQLITE_ROW ? "integrity check: " + check.Text(0) : Message();
    if (rc == SQLITE_ROW) rc = SQLITE_CORRUPT;
    check = {};
    Close();
    return false;
  }
  check = {};
  put_ = detail::Statement(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
  remove_ = detail::Statement(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!put_.ok() || !remove_.ok()) {
    rc = sqlite3_extended_errcode(db_);
    why = "unexpected table layout: " + Message();
    Close();
    return false;
  }
  return true;
}

void SqlitePreferences::Close() {
  put_ = {};
  remove_ = {};
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePreferences::MoveAside(Log& log, const std::string& why) {
  Close();
  std::error_code ec;
  std::string dest;
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = path_ + ".damaged-" + std::to_string(n);
    if (!fs::exists(candidate, ec) && !fs::exists(candidate + "-wal", ec)) {
      dest = candidate;
      break;
    }
  }
  if (dest.empty() || (fs::rename(path_, dest, ec), ec)) {
    log.Error("preferences file \"" + path_ + "\" is unusable (" + why + ") and could not be moved aside" +
              (ec ? " (" + ec.message() + ")" : std::string()) + "; preferences are kept in memory only");
    return;
  }
  // The write-ahead log belongs to the damaged file; a new file must never replay it.
  if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", dest + "-wal", ec);
  fs::remove(path_ + "-shm", ec);
  log.Error("preferences file \"" + path_ + "\" is unusable (" + why + "); moved aside to \"" + dest +
            "\", starting with empty preferences");
}

bool SqlitePreferences::OpenOrRecover(Log& log) {
  if (db_) return true;
  std::string why;
  int rc = SQLITE_OK;
  if (Open(why, rc)) return true;
  std::error_code ec;
  if (fs::exists(path_, ec) && !IsTransient(rc)) {
    MoveAside(log, why);
    if (fs::exists(path_, ec)) return false;  // still there: never write into a damaged file
    if (Open(why, rc)) return true;
  }
  // One line per outage: the store retries every second until the file can be used.
  if (!failureLogged_)
    log.Error("preferences file \"" + path_ + "\" cannot be used now (" + why + "); preferences are kept in memory until it can");
  failureLogged_ = true;
  return false;
}

bool SqlitePreferences::ReadRows(std::map<std::string, PrefValue>& out, Log& log, int& rc) {
  detail::Statement q(db_, "SELECT key, type, value FROM prefs");
  if (!q.ok()) {
    rc = sqlite3_errcode(db_);
    return false;
  }
  int skipped = 0;
  std::string firstSkipped;
  while ((rc = q.Step()) == SQLITE_ROW) {
    std::string key = q.Text(0);
    int type = q.Int(1);
    int valueType = q.ColumnType(2);
    std::optional<PrefValue> v;
    if (type == kInt && valueType == SQLITE_INTEGER) {
      sqlite3_int64 i = q.Int64(2);
      if (i >= INT32_MIN && i <= INT32_MAX) v = static_cast<std::int32_t>(i);
    } else if (type == kFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
      v = static_cast<float>(q.Double(2));
    } else if (type == kFloat && valueType == SQLITE_NULL) {
      v = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
    } else if (type == kString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
      v = q.Text(2);
    }
    if (!v) {
      if (skipped++ == 0) firstSkipped = key;
      continue;
    }
    out[std::move(key)] = std::move(*v);
  }
  if (rc != SQLITE_DONE) return false;
  if (skipped)
    log.Warning("preferences file \"" + path_ + "\": " + std::to_string(skipped) +
                " entries with an unreadable value were skipped (the first is \"" + firstSkipped + "\")");
  return true;
}

std::map<std::string, PrefValue> SqlitePreferences::LoadAll(Log& log) {
  mirror_.clear();
  rebuild_ = false;
  if (!OpenOrRecover(log)) return {};
  std::map<std::string, PrefValue> out;
  int rc = SQLITE_OK;
  if (!ReadRows(out, log, rc)) {
    // Damage the quick check did not see shows up while reading.
    if (IsTransient(rc)) {
      log.Error("preferences file \"" + path_ + "\" could not be read now (" + sqlite3_errstr(rc) +
                "); starting with empty preferences");
      Close();
      return {};
    }
    MoveAside(log, "reading failed: " + std::string(sqlite3_errstr(rc)));
    OpenOrRecover(log);
    return {};
  }
  mirror_ = out;
  return out;
}

bool SqlitePreferences::Put(const std::string& key, const PrefValue& v, int& rc) {
  put_.Reset();
  put_.BindText(1, key);
  put_.BindInt(2, static_cast<int>(v.index()));
  if (auto* i = std::get_if<std::int32_t>(&v)) put_.BindInt(3, *i);
  else if (auto* f = std::get_if<float>(&v)) put_.BindDouble(3, *f);
  else put_.BindText(3, std::get<std::string>(v));
  rc = put_.Step();
  return rc == SQLITE_DONE;
}

bool SqlitePreferences::Remove(const std::string& key, int& rc) {
  remove_.Reset();
  remove_.BindText(1, key);
  rc = remove_.Step();
  return rc == SQLITE_DONE;
}

bool SqlitePreferences::WriteTransaction(const std::vector<PrefChange>& changes, std::string& why, int& rc) {
  if (!Exec("BEGIN IMMEDIATE", rc)) {
    why = Message();
    return false;
  }
  bool ok = true;
  if (rebuild_) {
    ok = Exec("DELETE FROM prefs", rc);
    for (auto it = mirror_.begin(); ok && it != mirror_.end(); ++it) ok = Put(it->first, it->second, rc);
  }
  for (std::size_t i = 0; ok && i < changes.size(); ++i) {
    const PrefChange& c = changes[i];
    ok = c.value ? Put(c.key, *c.value, rc) : Remove(c.key, rc);
  }
  if (ok) ok = Exec("COMMIT", rc);
  if (!ok) {
    why = Message();
    int ignored;
    Exec("ROLLBACK", ignored);
  }
  return ok;
}

bool SqlitePreferences::Write(const std::vector<PrefChange>& changes, Log& log) {
  std::string why;
  int rc = SQLITE_OK;
  bool ok = false;
  for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
    if (!db_) {
      if (!OpenOrRecover(log)) break;
      rebuild_ = !mirror_.empty();
    }
    ok = WriteTransaction(changes, why, rc);
    if (!ok && IsCorruption(rc)) MoveAside(log, why);  // damaged under us: rebuild a new file once
    else break;
  }
  if (!ok) {
    if (!failureLogged_)
      log.Error("preferences could not be saved to \"" + path_ + "\" (" + (why.empty() ? "not open" : why) +
                "); will retry");
    failureLogged_ = true;
    return false;
  }
  if (failureLogged_) log.Info("preferences saved to \"" + path_ + "\" again");
  failureLogged_ = false;
  rebuild_ = false;
  for (const PrefChange& c : changes) {
    if (c.value) mirror_[c.key] = *c.value;
    else mirror_.erase(c.key);
  }
  return true;
}

}  // namespace

std::unique_ptr<PreferenceBackend> MakeSqlitePreferences(const std::string& path) {
  return std::make_unique<SqlitePreferences>(path);
}

}  // namespace engine
