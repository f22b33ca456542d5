#pragma once
// What an SQLite error met while opening or reading the progress store says about the file, which
// decides what the store does with it: only a file whose contents are no store is moved aside;
// one that merely cannot be opened or read now (locked, failing, or not ours to read) is left
// exactly where it is, so that the progress in it is there again once the trouble has passed.
#include <string>
#include <string_view>

namespace host {

enum class StoreFault {
    passing,      // busy, locked, out of memory, an I/O error: the file may work next time
    denied,       // the system refuses to open the file or its log (another owner, mode 000)
    bad_content,  // not a database, damaged, or a table the store cannot use
    other,        // anything else: nothing is known about the file's contents
};

/// The fault an SQLite result code (primary or extended) stands for, with the system's error
/// number SQLite saw (sqlite3_system_errno; 0 when none).
[[nodiscard]] StoreFault classify_store_error(int code, int system_errno);

/// SQLite's message for an error, with the system's reason added when the file could not be
/// opened: "unable to open database file: Permission denied".
[[nodiscard]] std::string store_error_text(int code, int system_errno, std::string_view message);

}  // namespace host
