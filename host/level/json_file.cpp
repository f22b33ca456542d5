#include "host/level/json_file.hpp"

#include <cstring>
#include <memory>
#include <string_view>

#include "host/files/data_file.hpp"
#include "host/quote.hpp"

namespace host {

using nlohmann::json;

namespace {

/// The line and column (from 1) of the byte before offset: where the parser stopped.
std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t offset) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < offset && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, col = 1;
        else
            ++col;
    }
    return {line, col};
}

std::string at_line_column(std::string_view text, std::size_t offset) {
    const auto [line, col] = line_column(text, offset);
    return "at line " + std::to_string(line) + ", column " + std::to_string(col);
}

/// The offset just past the bracket that opens nesting level depth + 1, in text that is valid JSON
/// (with comments) up to there.
std::size_t past_depth(std::string_view text, std::size_t depth) {
    std::size_t level = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return i + 1;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return text.size();
}

/// The line of every '{' that opens a JSON object, in the order the parser meets them, in text
/// that is valid JSON with comments.
std::vector<std::uint32_t> object_lines(std::string_view text) {
    std::vector<std::uint32_t> out;
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
            for (std::size_t k = i; k < stop; ++k)
                line += text[k] == '\n';
            i = stop - 1;
        } else if (c == '{') {
            out.push_back(line);
        }
    }
    return out;
}

/// Builds the document from the parser's events as the library's own reader does, but stops at
/// lists and objects nested deeper than kMaxJsonDepth, and keeps what the parser said when the
/// text is wrong.
class DocumentReader {
public:
    explicit DocumentReader(json& root) : root_(root) {}
    /// Records each object's line in lines, from the lines of the text's '{' in order.
    void record_lines(JsonLines* lines, std::vector<std::uint32_t> opening) {
        lines_ = lines;
        opening_ = std::move(opening);
    }

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(json::number_integer_t v) { return add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return add(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return add(v); }
    bool string(json::string_t& v) { return add(v); }
    bool binary(json::binary_t& v) { return add(json::binary(std::move(v))); }
    bool start_object(std::size_t) {
        if (!open(json::value_t::object)) return false;
        if (lines_ && objects_ < opening_.size()) lines_->add(*stack_.back(), opening_[objects_]);
        ++objects_;
        return true;
    }
    bool key(json::string_t& k) {
        slot_ = &stack_.back()->get_ref<json::object_t&>()[k];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
        error_ = {position, token, e.id, e.what()};
        return false;
    }

    struct Error {
        std::size_t position = 0;  // bytes read when the parser stopped
        std::string token;         // the last token read
        int id = 0;                // the library's exception id
        std::string what;
    };
    [[nodiscard]] const Error& error() const { return error_; }
    [[nodiscard]] bool too_deep() const { return too_deep_; }

    /// Where the parser stands, as a field: "objects[2].position[0]".
    [[nodiscard]] std::string open_field() const {
        std::string out;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const json& container = *stack_[i];
            const json* inner = i + 1 < stack_.size() ? stack_[i + 1] : slot_;
            if (container.is_array()) {
                const auto& list = container.get_ref<const json::array_t&>();
                std::size_t index = list.size();  // the element being read is not added yet
                for (std::size_t k = 0; k < list.size(); ++k)
                    if (&list[k] == inner) index = k;
                out += '[' + std::to_string(index) + ']';
                continue;
            }
            for (const auto& [key, value] : container.get_ref<const json::object_t&>())
                if (&value == inner) {
                    if (!out.empty()) out += '.';
                    out += escaped(key);
                }
        }
        return out;
    }

private:
    template <class V>
    json* place(V&& v) {
        if (stack_.empty()) {
            root_ = json(std::forward<V>(v));
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            auto& list = top.get_ref<json::array_t&>();
            list.emplace_back(std::forward<V>(v));
            return &list.back();
        }
        *slot_ = json(std::forward<V>(v));
        return slot_;
    }
    template <class V>
    bool add(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(json::value_t type) {
        if (stack_.size() >= kMaxJsonDepth) {
            too_deep_ = true;
            return false;
        }
        stack_.push_back(place(type));
        return true;
    }

    json& root_;
    std::vector<json*> stack_;
    json* slot_ = nullptr;  // the value of the object key read last
    Error error_;
    bool too_deep_ = false;
    JsonLines* lines_ = nullptr;
    std::vector<std::uint32_t> opening_;
    std::size_t objects_ = 0;
};

/// The parser's message from "syntax error" on, with the text it quotes cut short.
std::string syntax_message(const std::string& what) {
    std::string out = what;
    if (auto at = out.find("syntax error"); at != std::string::npos) out = out.substr(at);
    static constexpr std::string_view last_read = "; last read: '";
    if (auto at = out.find(last_read); at != std::string::npos && out.back() == '\'') {
        const std::size_t from = at + last_read.size();
        out = out.substr(0, from) +
              escaped(std::string_view(out).substr(from, out.size() - from - 1)) + '\'';
    }
    return out;
}

}  // namespace

std::uint32_t JsonLines::line(const json& j) const {
    if (!j.is_object()) return 0;
    auto it = lines_.find(&j.get_ref<const json::object_t&>());
    return it == lines_.end() ? 0 : it->second;
}

void JsonLines::add(const json& object, std::uint32_t line) {
    lines_.emplace(&object.get_ref<const json::object_t&>(), line);
}

std::optional<json> read_json_file(const std::string& file, std::vector<Problem>& problems,
                                   JsonLines* lines) {
    FileProblem problem;
    auto in = ReadableFile::open(file, kMaxJsonFileBytes, problem);
    // One read into a buffer of the file's size (a stream copy costs as much as a tenth of the
    // parse on large scenes), left uninitialised until the read fills it.
    std::unique_ptr<char[]> buffer;
    std::optional<std::size_t> got;
    if (in) {
        if (in->size() > 0) buffer = std::make_unique_for_overwrite<char[]>(in->size());
        got = in->read_into(buffer.get(), problem);
    }
    if (!got) {
        add_problem(problems, {file, "", "", std::move(problem.reason)});
        return std::nullopt;
    }
    return parse_json_text(std::string_view(buffer.get(), *got), file, problems, lines);
}

std::optional<json> parse_json_text(std::string_view text, const std::string& file,
                                    std::vector<Problem>& problems, JsonLines* lines) {
    auto refuse = [&](std::string field, std::string message) -> std::optional<json> {
        add_problem(problems, {file, "", std::move(field), std::move(message)});
        return std::nullopt;
    };
    const std::size_t got = text.size();
    // The parser takes a NUL for the end of the text, which would drop whatever follows it.
    if (const void* nul = got ? std::memchr(text.data(), '\0', got) : nullptr)
        return refuse("",
                      "not valid JSON " +
                          at_line_column(text, static_cast<const char*>(nul) - text.data() + 1) +
                          ": a NUL character");

    json doc;
    DocumentReader reader(doc);
    if (lines) reader.record_lines(lines, object_lines(text));
    try {
        if (json::sax_parse(text, &reader, json::input_format_t::json, /*strict=*/true,
                            /*ignore_comments=*/true))
            return doc;
    } catch (const json::exception& e) {
        return refuse("", std::string("cannot be read as JSON: ") + e.what());
    }
    if (reader.too_deep())
        return refuse("", "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) +
                              " levels " + at_line_column(text, past_depth(text, kMaxJsonDepth)));
    const DocumentReader::Error& e = reader.error();
    if (e.id == 406) {
        // A number past a double's range: where it starts, and the field it is the value of.
        const std::size_t start =
            e.position >= e.token.size() ? e.position - e.token.size() + 1 : e.position;
        return refuse(reader.open_field(), "number out of range " + at_line_column(text, start) +
                                               ": " + escaped(e.token) + " does not fit a double");
    }
    return refuse(
        "", "not valid JSON " + at_line_column(text, e.position) + ": " + syntax_message(e.what));
}

}  // namespace host
