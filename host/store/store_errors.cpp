#include "host/store/store_errors.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

bool is_denial(int system_errno) {
    return system_errno == EACCES || system_errno == EPERM;
}

}  // namespace

StoreFault classify_store_error(int code, int system_errno) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return StoreFault::passing;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return StoreFault::denied;
        case SQLITE_CANTOPEN:
            return is_denial(system_errno) ? StoreFault::denied : StoreFault::other;
        case SQLITE_ERROR:  // a table of the wrong shape
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return StoreFault::bad_content;
        default:
            return StoreFault::other;
    }
}

std::string store_error_text(int code, int system_errno, std::string_view message) {
    std::string text(message);
    // Only an open's error number is sure to be this failure's: after others it may be stale.
    if ((code & 0xff) == SQLITE_CANTOPEN && system_errno != 0)
        text += std::string(text.empty() ? "" : ": ") + std::strerror(system_errno);
    return text;
}

}  // namespace host
