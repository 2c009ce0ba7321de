#pragma once
// A level built in code for enemy tests: the managers, a player with a collider, checkpoints, flat
// ground along y = 0 and enemies with a trigger box and a controller, as the prefabs make them.
#include <string>
#include <vector>

#include "enemies/EnemyAI.hpp"
#include "enemies/MonsterSimpleAI.hpp"
#include "enemies/MonsterSnail.hpp"
#include "flow/FlowFixture.hpp"
#include "platform/core/Layers.hpp"
#include "platform/physics/Collider.hpp"

namespace ch::test {

class EnemyFixture : public FlowFixture {
protected:
    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    // Managers, the player at (playerX, 1) with a 0.7 x 1.3 box, checkpoints, and ground from
    // x -50 to 50 under y = 0. Enemies made before End() belong to the checkpoints.
    void Level(const std::vector<float>& checkpoints = {-40}, float playerX = -30) {
        Begin(checkpoints, playerX);
        SceneObject& p = player->Owner();
        p.layer = Layer("Player");
        auto& box = p.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        gm->FloatingText = Template("FloatingText");
        Solid({-50, -2}, {50, 0});
    }

    SceneObject& Solid(Vec2 min, Vec2 max) {
        SceneObject& o = world().CreateObject("Solid");
        o.layer = Layer("Ground");
        o.transform.SetLocalPosition(Vec3{(min.x + max.x) / 2, (min.y + max.y) / 2, 0});
        o.AddBehaviour<BoxCollider>().size = max - min;
        return o;
    }

    // A 0.7 x 0.6 enemy with its feet at feet; fields may be set until the first frame.
    template <class T = MonsterSimpleAI>
    T& Enemy(Vec2 feet, const std::string& name = "Enemy") {
        SceneObject& o = world().CreateObject(name);
        o.layer = Layer("Enemies");
        o.transform.SetLocalPosition(Vec3{feet.x, feet.y, 0});
        auto& box = o.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 0.6f};
        box.offset = {0, 0.3f};
        box.isTrigger = true;
        o.AddBehaviour<Controller2D>().collisionMask = LayerMask::Of(Layer("Ground"));
        T& e = o.AddBehaviour<T>();
        e.hurtSound = Clip("hit");
        e.deadSound = Clip("enemy_dead");
        return e;
    }

    static Vec2 Feet(const Behaviour& b) { return b.GetTransform().Position().xy(); }
    static bool CollidersOn(const Behaviour& b) { return b.Get<BoxCollider>()->Enabled(); }
    int Count(const std::string& prefab) const {
        int n = 0;
        for (auto* o : world_->Objects()) n += o->prefab == prefab && !o->IsDestroyed();
        return n;
    }
};

}  // namespace ch::test
