#pragma once
// The in-level menu as the game manager sees it: the screen a finished level opens and the one a
// lost life opens. The menus sit above flow/, so menus/' MenuManager implements this and hooks in
// how to find the scene's one; Current() is null in a scene without one.
namespace ch {

class ILevelMenu {
public:
    virtual ~ILevelMenu() = default;
    virtual void Gamefinish() = 0;
    virtual void GameOver() = 0;

    using Finder = ILevelMenu* (*)();
    static void SetFinder(Finder finder) { finder_ = finder; }
    static ILevelMenu* Current() { return finder_ ? finder_() : nullptr; }

private:
    static inline Finder finder_ = nullptr;
};

}  // namespace ch
