/*
 * Replaces the running process with the window front-end that sits beside this executable, passing
 * on the arguments kept earlier. keep_arguments has to run before play, or the front-end starts
 * with none.
 */
#include "app/play_launch.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/play.hpp"

namespace app {

namespace {

std::vector<std::string> kept;  // the arguments after the program's name

}  // namespace

void keep_arguments(int argc, char** argv) {
    // With argc 0 both ends are argv, which leaves the list empty.
    kept.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int play(const PlayArgs&, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        err << "chores play: cannot find this executable's folder (/proc/self/exe: " << ec.message()
            << "), where " << play_executable << " is\n";
        return 1;
    }
    const std::string exe = (self.parent_path() / play_executable).string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    // These pointers reach into kept's own strings, so kept must stay unchanged until execv.
    for (std::string& a : kept)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A successful execv discards this process's memory, and any output still buffered with it.
    out.flush();
    err.flush();
    std::cout.flush();
    std::cerr.flush();
    execv(exe.c_str(), argv.data());
    // Only reached when it did not start.
    err << "chores play: cannot start the window front-end " << exe << ": " << std::strerror(errno)
        << "\n";
    return 1;
}

}  // namespace app
