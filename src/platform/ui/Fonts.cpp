/*
 * Finds a DejaVu Sans file by trying places in order and returning the first that exists. A folder
 * given to SetSearchFolder replaces the system's places for all later calls.
 */
#include "platform/ui/Fonts.hpp"

#include <cstdio>
#include <filesystem>

namespace ch {
namespace {
std::string& Folder() {
    // Made on first use, so it is ready even if called while other statics are being set up.
    static std::string folder;
    return folder;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    // The error_code form makes an unreadable path count as no file instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string FcMatch(const char* pattern) {
    // A fixed command line: nothing from data reaches the shell.
    std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}
}  // namespace

void Fonts::SetSearchFolder(const std::string& folder) { Folder() = folder; }

std::string Fonts::Find(bool bold, std::string& error) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    const char* pattern = bold ? "DejaVu Sans:bold" : "DejaVu Sans";
    std::string system = "/usr/share/fonts/truetype/dejavu/";
    // With a folder set, both later steps are skipped: a font missing there is a failure even if
    // the system has it.
    if (!Folder().empty() && IsFile(Folder() + "/" + file)) return Folder() + "/" + file;
    if (Folder().empty() && IsFile(system + file)) return system + file;
    if (Folder().empty()) {
        // Tried last, since it starts a process.
        std::string matched = FcMatch(pattern);
        // fc-match falls back to any font; only take DejaVu Sans itself.
        if (IsFile(matched) && matched.find("DejaVuSans") != std::string::npos) return matched;
    }
    error = std::string("no font found: looked for ") + file + " in " + (Folder().empty() ? system : Folder() + "/") +
            (Folder().empty() ? std::string(" and through fc-match '") + pattern + "'" : std::string()) +
            " (install the package fonts-dejavu-core)";
    return {};
}

}  // namespace ch
