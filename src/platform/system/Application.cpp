/*
 * Checks web addresses before handing them to SDL, and holds the headless and quit flags in one
 * state shared by the whole process. Quit only raises its flag, which stays up until ClearQuit.
 */
#include "platform/system/Application.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.hpp"

namespace ch {
namespace {
struct State {
    bool headless = false;
    bool quit = false;
};
State& St() {
    static State s;
    return s;
}

// Only s is lowered, so the prefix must be given in lower case. The size check comes first so that
// std::equal cannot read past the end of s.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char p, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == p;
           });
}
}  // namespace

bool Application::IsOpenableUrl(std::string_view url) {
    size_t scheme = StartsWithNoCase(url, "https://") ? 8 : StartsWithNoCase(url, "http://") ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    if (url[scheme] == '/' || url[scheme] == '?' || url[scheme] == '#') return false;  // no host
    return std::none_of(url.begin(), url.end(), [](char c) {
        // As unsigned values, bytes above 0x7f pass; a signed char would make them negative and
        // refuse them.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool Application::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opening '{}': only http:// and https:// addresses open", url);
        return false;
    }
    if (St().headless) {
        Log::Info("open URL {}", url);
        return true;
    }
    // SDL needs a terminated string, which a string_view does not promise, hence the copy.
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning("Could not open '{}': {}", url, SDL_GetError());
        return false;
    }
    return true;
}

void Application::SetHeadless(bool headless) { St().headless = headless; }

void Application::Quit() {
    if (!St().quit) Log::Info("Quit");
    St().quit = true;
}
bool Application::QuitRequested() { return St().quit; }
void Application::ClearQuit() { St().quit = false; }

}  // namespace ch
