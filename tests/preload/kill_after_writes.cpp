// Preloaded into `chores bot` by the kill test: the process kills itself with SIGKILL right after
// its N-th write to its store (the database file or the logs SQLite keeps beside it). The point
// between two saves the game makes one after the other lasts microseconds, too short for a killer
// outside the process to hit at will; from inside every such point is reached exactly, and the
// same N always stops the same run at the same write.
//
//   CHORES_KILL_STORE          the store's absolute path (its -wal and -journal files count too)
//   CHORES_KILL_AFTER_WRITES   N, from 1; unset or 0: only count, and say how many at exit
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* store = nullptr;
std::size_t store_length = 0;
long kill_after = 0;
long writes = 0;

bool is_store(int fd) {
    if (store == nullptr) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n >= static_cast<ssize_t>(store_length) && std::memcmp(target, store, store_length) == 0;
}

void written(int fd, ssize_t result) {
    if (result < 0 || !is_store(fd)) return;
    ++writes;
    if (kill_after > 0 && writes >= kill_after) ::raise(SIGKILL);
}

template <class F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void start() {
    store = std::getenv("CHORES_KILL_STORE");
    store_length = store != nullptr ? std::strlen(store) : 0;
    if (const char* n = std::getenv("CHORES_KILL_AFTER_WRITES")) kill_after = std::atol(n);
}

__attribute__((destructor)) void finish() {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "kill_after_writes: %ld store writes\n", writes);
    if (n > 0) (void)!::write(2, line, static_cast<std::size_t>(n));
}

}  // namespace

extern "C" {

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t result = real(fd, bytes, count, offset);
    written(fd, result);
    return result;
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t result = real(fd, bytes, count, offset);
    written(fd, result);
    return result;
}

ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t result = real(fd, bytes, count);
    written(fd, result);
    return result;
}

}  // extern "C"
