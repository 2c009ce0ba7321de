/*
 * Feeds ReadJsonFile broken, missing and odd files and checks that it throws a DataError which
 * begins with the path and gives the reason in the project's wording. A second test covers
 * Excerpt, which makes raw bytes printable and cuts long text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/DataError.hpp"
#include "platform/core/JsonFile.hpp"

namespace ch {
namespace {

namespace fs = std::filesystem;

// Every data file goes through ReadJsonFile: each row is a file that aborted, hung or spoke the
// parser's words before.
TEST(JsonFile, FaultsAreOneLineInOurWords) {
    fs::path dir = fs::temp_directory_path() / ("cinderhop-jsonfile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Returns a function that writes the file, not a path: the rows share f.json, so it must be
    // written just before it is read. The text is captured by copy because the parameter is gone
    // by then.
    auto text = [&](std::string t) {
        return [&dir, t] {
            std::ofstream(dir / "f.json", std::ios::binary) << t;
            return (dir / "f.json").string();
        };
    };
    struct Case {
        const char* what;
        std::function<std::string()> make;
        std::string expected;
    };
    const Case cases[] = {
        {"number beyond a double", text(R"({"x": 5e919})"), "malformed JSON: a number out of range"},
        {"syntax", text("{\"x\": 1,,}"), "malformed JSON: parse error at line 1"},
        {"deep nesting", text(std::string(5000, '[') + std::string(5000, ']')), "nested deeper than 256 levels"},
        {"missing", [&] { return (dir / "absent.json").string(); }, "cannot open the scene list: no such file"},
        {"directory",
         [&] {
             fs::create_directories(dir / "d");
             return (dir / "d").string();
         },
         "is a directory, not a file"},
        {"FIFO",
         [&] {
             ::mkfifo((dir / "p").c_str(), 0600);
             // Opening a FIFO for reading waits for a writer, so the kind of file has to be
             // checked before the open.
             return (dir / "p").string();
         },
         "is not a regular file"},
        {"device", [] { return std::string("/dev/zero"); }, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = c.make();
        try {
            ReadJsonFile(path, "scene list");
            ADD_FAILURE() << "read";
        } catch (const DataError& e) {
            std::string msg = e.what();
            // rfind from position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(msg.rfind(path + ": ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
        }
    }
    // A byte-order mark and strings with brackets are fine.
    EXPECT_EQ(ReadJsonFile(text("\xEF\xBB\xBF{\"a\": \"[[{\\\"\"}")())["a"], "[[{\"");
    fs::remove_all(dir);
}

TEST(JsonFile, ExcerptsArePrintableAndShort) {
    // The explicit length 5 keeps the zero byte and what follows it in the string.
    EXPECT_EQ(Excerpt(std::string("a\0b\r\n", 5)), "a\\x00b\\x0d\\x0a");
    EXPECT_EQ(Excerpt(std::string(100, 'k'), 10), "kkkkkkkkkk...");
}

}  // namespace
}  // namespace ch
