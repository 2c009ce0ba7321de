/*
 * Turns a path into parsed JSON in three steps: the file is checked and read whole, its nesting is
 * measured, then nlohmann parses it. Reading reports failure through an error string, which
 * ReadJsonFile turns into a DataError; parsing throws DataError directly. Parser messages go
 * through Excerpt first, so they reach the user short and printable.
 */
#include "platform/core/JsonFile.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/DataError.hpp"

namespace ch {
namespace {

// The parser itself is iterative, but copies and comparisons of a value recurse: refuse deep
// nesting before it is built. Counts brackets outside strings.
void CheckDepth(const std::string& text, const std::string& file) {
    int depth = 0;
    // Brackets inside strings don't nest, so strings are tracked, and escapes too: in "a\"[" the
    // escaped quote doesn't end the string and the bracket isn't counted.
    bool inString = false, escaped = false;
    int line = 1;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 256 open brackets pass; the 257th throws.
            if (++depth > kMaxJsonDepth)
                throw DataError(file + ": malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) +
                                " levels (line " + std::to_string(line) + ")");
        } else if (c == ']' || c == '}') {
            // Unbalanced or mismatched brackets aren't judged here; the parser rejects them.
            --depth;
        }
    }
}

// nlohmann's text without its "[json.exception.xxx.nnn] " prefix, made printable.
std::string OwnWords(const char* what) {
    std::string msg = what;
    // "[json.exception.parse_error.101] parse error at ..." becomes "parse error at ...".
    if (msg.rfind("[json.exception", 0) == 0)
        if (auto cut = msg.find("] "); cut != std::string::npos) msg = msg.substr(cut + 2);
    return Excerpt(msg, 160);
}

template <class J>
J Parse(const std::string& text, const std::string& file) {
    // Must come before parse, which would otherwise build the deep value this check is there to
    // refuse.
    CheckDepth(text, file);
    try {
        return J::parse(text);
    } catch (const typename J::parse_error& e) {
        throw DataError(file + ": malformed JSON: " + OwnWords(e.what()));
    } catch (const typename J::out_of_range& e) {
        throw DataError(file + ": malformed JSON: a number out of range (" + OwnWords(e.what()) + ")");
    } catch (const typename J::exception& e) {
        // The base class of the two above, so it has to be caught last.
        throw DataError(file + ": malformed JSON: " + OwnWords(e.what()));
    }
}

}  // namespace

std::string ReadFileText(const std::string& path, std::string& error, size_t maxBytes) {
    error.clear();
    if (path.empty()) {
        error = "no file name given";
        return {};
    }
    // stat, not open: opening a FIFO blocks until a writer comes.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        int e = errno;
        error = e == ENOENT ? "no such file" : std::generic_category().message(e);
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory, not a file";
        return {};
    }
    // stat follows symlinks, so a link to a regular file passes.
    if (!S_ISREG(st.st_mode)) {
        error = "is not a regular file (a FIFO, device or socket)";
        return {};
    }
    // Refused by its size before anything is read; the shift gives whole megabytes, so 64 << 20
    // bytes reads as "64 MB".
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return {};
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test. A
    // file of 70000 bytes comes as 65536, then 4464, then a read of 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {  // it grew while we read
            error = "is larger than " + std::to_string(maxBytes >> 20) + " MB";
            return {};
        }
    }
    if (in.bad()) {
        error = "cannot be read";
        return {};
    }
    return text;
}

nlohmann::json ParseJson(const std::string& text, const std::string& file) { return Parse<nlohmann::json>(text, file); }

nlohmann::ordered_json ParseOrderedJson(const std::string& text, const std::string& file) {
    return Parse<nlohmann::ordered_json>(text, file);
}

nlohmann::json ReadJsonFile(const std::string& path, const std::string& what) {
    std::string error;
    std::string text = ReadFileText(path, error);
    // An empty file also gives "", so only error tells a failure; the empty text then fails in the
    // parser.
    if (!error.empty()) throw DataError(path + ": cannot open the " + what + ": " + error);
    return ParseJson(text, path);
}

std::string Excerpt(std::string_view text, size_t max) {
    std::string out;
    // Unsigned, so bytes from 0x80 up stay positive and print as two hex digits, such as \xe9.
    for (unsigned char c : text) {
        // Tested before a byte is added, so printable text of exactly max bytes gets no dots.
        if (out.size() >= max) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace ch
