#pragma once
// The application services of a phone: opening a web address in the browser and quitting.
// Addresses open only for http:// and https:// (SDL_OpenURL, never a shell); anything else is
// refused with one warning. A headless run opens nothing and logs "open URL <address>" instead.
// Quit asks the main loop to end after the current step: the window closes, a headless run stops
// stepping, and the saved progress is closed as at any normal exit.
#include <string>
#include <string_view>

namespace ch {

class Application final {
public:
    // True when the address was handed to the browser (or logged, headless).
    static bool OpenUrl(std::string_view url);
    // Whether OpenUrl would accept the address: a non-empty http:// or https:// one with a host
    // and no spaces or control characters.
    static bool IsOpenableUrl(std::string_view url);
    static void SetHeadless(bool headless);

    static void Quit();
    static bool QuitRequested();
    static void ClearQuit();  // a new session (tests)
};

}  // namespace ch
