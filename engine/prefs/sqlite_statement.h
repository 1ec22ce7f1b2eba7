#pragma once
// A prepared SQLite statement that finalizes itself; used only inside engine/prefs.
#include <sqlite3.h>

#include <climits>
#include <string>
#include <utility>

namespace engine::detail {

class Statement {
 public:
  Statement() = default;
  /// Prepares `sql` on `db`; ok() is false when it could not be prepared.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      Finalize();
      stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }

  bool ok() const { return stmt_ != nullptr; }
  /// Clears the previous run and its bindings.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  /// Binds text by length, so any bytes (including NUL) go through unchanged. Each Bind returns
  /// SQLite's result: a value over the length limit is SQLITE_TOOBIG and must not be stepped.
  int BindText(int i, const std::string& s) {
    if (s.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    return sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  int BindInt(int i, int v) { return sqlite3_bind_int(stmt_, i, v); }
  int BindDouble(int i, double v) { return sqlite3_bind_double(stmt_, i, v); }
  int Step() { return sqlite3_step(stmt_); }

  int ColumnType(int c) const { return sqlite3_column_type(stmt_, c); }
  int Int(int c) const { return sqlite3_column_int(stmt_, c); }
  sqlite3_int64 Int64(int c) const { return sqlite3_column_int64(stmt_, c); }
  double Double(int c) const { return sqlite3_column_double(stmt_, c); }
  std::string Text(int c) const {
    const void* p = sqlite3_column_blob(stmt_, c);
    int n = sqlite3_column_bytes(stmt_, c);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }

 private:
  void Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace engine::detail
