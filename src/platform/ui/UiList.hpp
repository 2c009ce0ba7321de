#pragma once
// The interface as text, for the headless state object.
#include <string>
#include <vector>

namespace ch {

class World;

// An active button or label.
struct UiEntry {
    std::string path;  // object path
    std::string kind;  // "button" or "label"
    std::string text;  // a button's: the first label on it or below it
};
// Active buttons and every shown label (those inside buttons too, each by its own path), in
// creation order; an object that is both has both entries.
std::vector<UiEntry> ListUi(World& world);

}  // namespace ch
