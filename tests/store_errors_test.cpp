// How the progress store reads an SQLite error: only a file whose contents are no store may be
// moved aside; a denied open or read, a lock or a failing disk leave the file where it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>

#include "host/store/store_errors.hpp"

namespace {

using host::StoreFault;

TEST(StoreErrors, OnlyBadContentIsTakenForAFileThatHoldsNoStore) {
    struct Case {
        int code;
        int system_errno;
        StoreFault fault;
    };
    const Case cases[] = {
        {SQLITE_CANTOPEN, EACCES, StoreFault::denied},  // mode 000, another user's file
        {SQLITE_CANTOPEN, EPERM, StoreFault::denied},
        {SQLITE_PERM, 0, StoreFault::denied},
        {SQLITE_AUTH, 0, StoreFault::denied},
        {SQLITE_CANTOPEN, EISDIR, StoreFault::other},  // a folder where the store should be
        {SQLITE_CANTOPEN, 0, StoreFault::other},
        {SQLITE_BUSY, 0, StoreFault::passing},
        {SQLITE_LOCKED, 0, StoreFault::passing},
        {SQLITE_IOERR_READ, EACCES, StoreFault::passing},
        {SQLITE_FULL, 0, StoreFault::passing},
        {SQLITE_NOMEM, 0, StoreFault::passing},
        {SQLITE_NOTADB, 0, StoreFault::bad_content},
        {SQLITE_CORRUPT, 0, StoreFault::bad_content},
        {SQLITE_FORMAT, 0, StoreFault::bad_content},
        {SQLITE_ERROR, 0, StoreFault::bad_content},  // a settings table of the wrong shape
        {SQLITE_MISUSE, 0, StoreFault::other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(sqlite3_errstr(c.code)) + ", errno " +
                     std::to_string(c.system_errno));
        EXPECT_EQ(host::classify_store_error(c.code, c.system_errno), c.fault);
    }
}

TEST(StoreErrors, AnOpenThatFailedSaysTheSystemsReason) {
    EXPECT_EQ(host::store_error_text(SQLITE_CANTOPEN, EACCES, "unable to open database file"),
              "unable to open database file: Permission denied");
    EXPECT_EQ(host::store_error_text(SQLITE_CANTOPEN, 0, "unable to open database file"),
              "unable to open database file");
    EXPECT_EQ(host::store_error_text(SQLITE_IOERR_READ, EACCES, "disk I/O error"), "disk I/O error")
        << "after other errors the system's error number may be an earlier one's";
}

}  // namespace
