#pragma once
// The game in progress as characters, attacks and shots see it: whether it is being played, its
// bullets, its points and its floating texts. The game flow sits above motion/, so flow/'s
// GameManager implements this and hooks in how to find the scene's one; Current() is null in a
// scene without a game manager.
#include <string>

#include "platform/core/Math.hpp"

namespace ch {

class IGame {
public:
    virtual ~IGame() = default;
    virtual bool IsPlaying() const = 0;  // the player is in control
    virtual bool InMenu() const = 0;     // the level's opening, before play starts
    virtual int Bullets() const = 0;
    virtual void AddBullet(int addbullet) = 0;
    virtual void AddPoint(int addpoint) = 0;
    virtual void ShowFloatingText(const std::string& text, Vec2 positon, Color color) = 0;

    using Finder = IGame* (*)();
    static void SetFinder(Finder finder) { finder_ = finder; }
    static IGame* Current() { return finder_ ? finder_() : nullptr; }

private:
    static inline Finder finder_ = nullptr;
};

}  // namespace ch
