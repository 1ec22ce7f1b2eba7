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

// Only these prove the file itself is damaged. Everything else (busy, locked, read-only,
// no permission, full disk, I/O) says nothing about what the file holds: it is left in place.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A file URI for read-only access: '%', '?' and '#' would otherwise be read as URI syntax.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(ch) >> 4) & 0xf];
      uri += hex[static_cast<unsigned char>(ch) & 0xf];
    } else {
      uri += ch;
    }
  }
  return uri + query;
}

// How an attempt to open the file ended.
enum class OpenResult { Ok, Damaged, Unavailable };

class SqlitePreferences final : public PreferenceBackend {
 public:
  SqlitePreferences(std::string path, SqlitePreferencesOptions options) : path_(std::move(path)), options_(options) {}
  ~SqlitePreferences() override { Close(); }

  std::map<std::string, PrefValue> LoadAll(Log& log) override;
  bool Write(const std::vector<PrefChange>& changes, Log& log) override;
  bool loaded() const override { return !unread_; }

 private:
  /// Opens and checks the file for writing; on failure `why` says why and `rc` is SQLite's code.
  OpenResult Open(std::string& why, int& rc);
  /// Opens an existing file only to read it (a folder or file that cannot be written).
  OpenResult OpenReadOnly(std::string& why, int& rc);
  OpenResult Check(std::string& why, int& rc, bool prepareWrites);
  void Close();
  /// Opens the file, moving a damaged one aside first; false when no file could be used.
  bool OpenOrRecover(Log& log);
  /// Reads the file without writing to it; false when it cannot be read.
  bool LoadReadOnly(std::map<std::string, PrefValue>& out, Log& log);
  void MoveAside(Log& log, const std::string& why);
  bool ReadRows(std::map<std::string, PrefValue>& out, Log& log, int& rc);
  bool WriteTransaction(const std::vector<PrefChange>& changes, std::string& why, int& rc);
  bool Put(const std::string& key, const PrefValue& v, int& rc);
  bool Remove(const std::string& key, int& rc);
  bool Exec(const char* sql, int& rc);
  std::string Message() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

  std::string path_;
  SqlitePreferencesOptions options_;
  sqlite3* db_ = nullptr;
  detail::Statement put_, remove_;
  // What the file holds, so a file found damaged while writing can be rebuilt in full.
  std::map<std::string, PrefValue> mirror_;
  bool rebuild_ = false;
  bool failureLogged_ = false;
  // The file exists but could not be read: what it holds is unknown, so nothing is written over
  // it in this run (the values live in memory only).
  bool unread_ = false;
};

bool SqlitePreferences::Exec(const char* sql, int& rc) {
  rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK;
}

OpenResult SqlitePreferences::Open(std::string& why, int& rc) {
  Close();
  rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    why = Message();
    Close();
    return IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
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
    return IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  return Check(why, rc, true);
}

OpenResult SqlitePreferences::OpenReadOnly(std::string& why, int& rc) {
  auto attempt = [&](const char* query) {
    Close();
    std::string uri = FileUri(path_, query);
    rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      why = Message();
      Close();
      return IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 250);
    return Check(why, rc, false);
  };
  OpenResult r = attempt("?mode=ro");
  int primary = rc & 0xff;
  if (r != OpenResult::Unavailable || (primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY)) return r;
  // A WAL file in a folder that cannot be written opens read-only only while its side files
  // exist. Without them it is read as immutable; such a read takes no locks, so damage it seems
  // to find is not proof enough to move the file aside.
  r = attempt("?immutable=1");
  return r == OpenResult::Ok ? r : OpenResult::Unavailable;
}

OpenResult SqlitePreferences::Check(std::string& why, int& rc, bool prepareWrites) {
  detail::Statement check(db_, "PRAGMA quick_check");
  rc = check.ok() ? check.Step() : sqlite3_extended_errcode(db_);
  if (rc != SQLITE_ROW || check.Text(0) != "ok") {
    bool failedCheck = rc == SQLITE_ROW;
    why = failedCheck ? "integrity check: " + check.Text(0) : Message();
    if (failedCheck) rc = SQLITE_CORRUPT;
    check = {};
    Close();
    return IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  check = {};
  // A file that is a database but not ours (no such table, other columns) is foreign: damaged.
  detail::Statement layout(db_, "SELECT key, type, value FROM prefs LIMIT 0");
  if (!layout.ok()) {
    rc = sqlite3_extended_errcode(db_);
    why = "unexpected table layout: " + Message();
    Close();
    return (rc & 0xff) == SQLITE_ERROR || IsCorruption(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  layout = {};
  if (!prepareWrites) return OpenResult::Ok;
  // Set once the table exists: the limit covers every row, the schema's own too.
  if (options_.maxValueBytes > 0) sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, options_.maxValueBytes);
  put_ = detail::Statement(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
  remove_ = detail::Statement(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!put_.ok() || !remove_.ok()) {
    rc = sqlite3_extended_errcode(db_);
    why = "unexpected table layout: " + Message();
    Close();
    return (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  return OpenResult::Ok;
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
  OpenResult r = Open(why, rc);
  if (r == OpenResult::Ok) return true;
  std::error_code ec;
  if (r == OpenResult::Damaged && fs::exists(path_, ec)) {
    MoveAside(log, why);
    if (fs::exists(path_, ec)) return false;  // still there: never write into a damaged file
    if (Open(why, rc) == OpenResult::Ok) return true;
  }
  // One line per outage: the store retries every second until the file can be used.
  if (!failureLogged_)
    log.Error("preferences file \"" + path_ + "\" cannot be used now (" + why + "); preferences are kept in memory until it can");
  failureLogged_ = true;
  return false;
}

bool SqlitePreferences::LoadReadOnly(std::map<std::string, PrefValue>& out, Log& log) {
  std::string why;
  int rc = SQLITE_OK;
  OpenResult r = OpenReadOnly(why, rc);
  if (r == OpenResult::Damaged) {
    MoveAside(log, why);
    return true;  // proven damaged: starting over loses nothing that could be read
  }
  if (r == OpenResult::Ok && ReadRows(out, log, rc)) {
    Close();
    failureLogged_ = false;
    log.Warning("preferences file \"" + path_ + "\" can only be read for now; changes are kept in memory until it can be written");
    return true;
  }
  if (r == OpenResult::Ok) why = sqlite3_errstr(rc);
  Close();
  out.clear();
  if (!failureLogged_)
    log.Error("preferences file \"" + path_ + "\" cannot be read (" + why +
              "); it is left as it is and nothing is written over it until it can be read; preferences are kept in memory");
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
  unread_ = false;
  std::map<std::string, PrefValue> out;
  std::string why;
  int rc = SQLITE_OK;
  std::error_code ec;
  OpenResult r = Open(why, rc);
  if (r != OpenResult::Damaged && fs::is_directory(path_, ec)) {
    r = OpenResult::Damaged;
    why = "a folder is in its place";
  }
  if (r == OpenResult::Damaged && fs::exists(path_, ec)) {
    MoveAside(log, why);
    OpenOrRecover(log);
    return {};
  }
  if (r == OpenResult::Unavailable) {
    // Cannot be opened for writing (a read-only folder or file, no permission, busy): read what
    // can be read, and never let a later write replace values this run did not see.
    if (!fs::exists(path_, ec)) {
      if (!failureLogged_)
        log.Error("preferences file \"" + path_ + "\" cannot be used now (" + why + "); preferences are kept in memory until it can");
      failureLogged_ = true;
      return {};
    }
    if (!LoadReadOnly(out, log)) {
      unread_ = true;
      return {};
    }
    mirror_ = out;
    return out;
  }
  if (!ReadRows(out, log, rc)) {
    if (IsCorruption(rc)) {
      // Damage the quick check did not see shows up while reading.
      MoveAside(log, "reading failed: " + std::string(sqlite3_errstr(rc)));
      OpenOrRecover(log);
      return {};
    }
    Close();
    out.clear();
    if (!LoadReadOnly(out, log)) {
      unread_ = true;
      return {};
    }
  }
  if (failureLogged_) log.Info("preferences file \"" + path_ + "\" can be read again");
  failureLogged_ = false;
  mirror_ = out;
  return out;
}

bool SqlitePreferences::Put(const std::string& key, const PrefValue& v, int& rc) {
  put_.Reset();
  // A binding that fails leaves its parameter NULL: stepping then would store a NULL as success.
  if ((rc = put_.BindText(1, key)) != SQLITE_OK) return false;
  if ((rc = put_.BindInt(2, static_cast<int>(v.index()))) != SQLITE_OK) return false;
  if (auto* i = std::get_if<std::int32_t>(&v)) rc = put_.BindInt(3, *i);
  else if (auto* f = std::get_if<float>(&v)) rc = put_.BindDouble(3, *f);
  else rc = put_.BindText(3, std::get<std::string>(v));
  if (rc != SQLITE_OK) return false;
  rc = put_.Step();
  return rc == SQLITE_DONE;
}

bool SqlitePreferences::Remove(const std::string& key, int& rc) {
  remove_.Reset();
  if ((rc = remove_.BindText(1, key)) != SQLITE_OK) return false;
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
    why = (rc & 0xff) == SQLITE_TOOBIG ? "a value is over the length limit" : Message();
    int ignored;
    Exec("ROLLBACK", ignored);
  }
  return ok;
}

bool SqlitePreferences::Write(const std::vector<PrefChange>& changes, Log& log) {
  if (unread_) {
    if (!failureLogged_)
      log.Error("preferences are not saved to \"" + path_ + "\": it could not be read in this run, and its values must not be replaced");
    failureLogged_ = true;
    return false;
  }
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

std::unique_ptr<PreferenceBackend> MakeSqlitePreferences(const std::string& path, SqlitePreferencesOptions options) {
  return std::make_unique<SqlitePreferences>(path, options);
}

}  // namespace engine
