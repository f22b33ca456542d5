// The frame's order as documented: docs/runtime.md lists the table the frame runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/runtime.hpp"

namespace {

// Holds docs/runtime.md to the table built from host::Runtime::frame_steps(), so a step's order,
// name or description must change in both places. documented_steps cuts out the text between two
// markers, or returns a message if they are absent, reversed or the file cannot be read. The
// comparison is exact, down to spaces and line ends.
std::string documented_steps() {
    std::ifstream in(std::string(CHORES_SOURCE_DIR) + "/docs/runtime.md");
    std::stringstream all;
    all << in.rdbuf();
    const std::string doc = all.str();
    const std::string begin = "<!-- frame steps -->\n", end = "<!-- end frame steps -->";
    const auto a = doc.find(begin);
    const auto b = doc.find(end);
    if (a == std::string::npos || b == std::string::npos || b < a) return "(no frame steps table)";
    return doc.substr(a + begin.size(), b - a - begin.size());
}

TEST(FrameOrder, TheDocsListTheStepsAsTheFrameRunsThem) {
    std::string table = "| step | what it does |\n|---|---|\n";
    int n = 0;
    for (const host::Runtime::FrameStep& s : host::Runtime::frame_steps())
        table += "| " + std::to_string(++n) + ". " + std::string(s.name) + " | " +
                 std::string(s.what) + " |\n";
    EXPECT_EQ(documented_steps(), table);
}

}  // namespace
