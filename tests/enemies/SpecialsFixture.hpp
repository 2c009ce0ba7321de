#pragma once
// The enemy level of EnemyFixture with the shipped prefabs of the special enemies placed in it,
// a camera and a level-bounds box, and helpers to walk the player into zones and hit things.
#include <string>

#include "enemies/EnemyFixture.hpp"
#include "motion/Projectile.hpp"
#include "platform/core/Paths.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/scene/SceneManager.hpp"

namespace ch::test {

class SpecialsFixture : public EnemyFixture {
protected:
    // A failed case shows what the game said.
    void TearDown() override {
        if (HasFailure())
            for (const LogLine& l : Log::Lines())
                if (l.level != LogLevel::Info) ADD_FAILURE() << "log: " << l.text;
        EnemyFixture::TearDown();
    }

    // The level of EnemyFixture, a camera at the origin (a 20 x 11.25 view) and bounds whose
    // bottom is at y -10.
    void Specials(const std::vector<float>& checkpoints = {-40}, float playerX = -30) {
        Screen::SetSize(1280, 720);
        SceneManager::LoadList(Paths::Data("scenes.json"));  // the layers the prefabs name
        Level(checkpoints, playerX);
        SceneObject& cam = world().CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.transform.SetPosition({0, 0, -10});
        cam.AddBehaviour<Camera>();
        SceneObject& bounds = world().CreateObject("Bounds");
        bounds.tag = "CameraBounds";
        bounds.transform.SetPosition({0, 0, 0});
        auto& box = bounds.AddBehaviour<BoxCollider>();
        box.size = {100, 20};
        box.isTrigger = true;
        bounds.layer = Layer("Background");
    }

    SceneObject& Place(const std::string& prefab, Vec2 at, const std::string& name = "") {
        SceneObject* o = Template(prefab).Spawn(world(), {at.x, at.y, 0});
        EXPECT_NE(o, nullptr) << prefab;
        if (!name.empty()) o->name = name;
        return *o;
    }
    template <class T>
    T& PlaceGet(const std::string& prefab, Vec2 at, const std::string& name = "") {
        SceneObject& o = Place(prefab, at, name);
        T* t = o.GetInChildren<T>(true);
        EXPECT_NE(t, nullptr) << prefab;
        return *t;
    }

    // Error lines that name this text (the fixture's player, without a controller and an
    // animator, has two errors of its own).
    static int Errors(const std::string& text) {
        int n = 0;
        for (const LogLine& l : Log::Lines()) n += l.level == LogLevel::Error && l.text.find(text) != std::string::npos;
        return n;
    }

    void PlayerAt(Vec2 feet) { player->GetTransform().SetPosition({feet.x, feet.y, 0}); }

    // A shot of the player's, as its gun makes it, flying at the target from half a unit away.
    void Shoot(const SceneObject& target) {
        const Vec3 at = target.transform.Position();
        SceneObject* o = Template("PlayerBullet").Spawn(world(), {at.x - 0.6f, at.y, 0});
        ASSERT_NE(o, nullptr);
        o->Get<Projectile>()->Initialize(player->Owner(), {1, 0}, {0, 0});
    }
    // A strike: the player itself is what hits.
    static void Strike(ICanTakeDamage& target, Player& by) { target.TakeDamage(1, {3, 4}, by.Owner()); }

    // The player back at the first checkpoint: its listeners reset.
    void Respawn() {
        lm->CheckPoints()[0]->SpawnPlayer(*player);
        Frames(1);
    }
};

}  // namespace ch::test
