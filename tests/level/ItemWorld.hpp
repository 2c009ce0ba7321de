#pragma once
// A level built in code for items and blocks: the managers, checkpoints, a floor along y = 0 and a
// player that collides and moves through its controller; items come from the shipped prefabs.
#include <string>
#include <vector>

#include "flow/FlowFixture.hpp"
#include "menus/FloatingText.hpp"
#include "motion/Controller2D.hpp"
#include "platform/core/Layers.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics2D.hpp"
#include "platform/ui/UIText.hpp"

namespace ch::test {

class ItemWorld : public FlowFixture {
protected:
    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    // Starts building (End() finishes): the player's feet at (playerX, 0).
    void BeginLevel(const std::vector<float>& checkpoints, float playerX = 0) {
        Begin(checkpoints, playerX);
        gm->FloatingText = Template("FloatingText");
        SceneObject& p = player->Owner();
        p.layer = Layer("Player");
        p.transform.SetLocalPosition({playerX, 0, 0});
        auto& box = p.AddBehaviour<BoxCollider>();
        box.size = {0.7f, 1.3f};
        box.offset = {0, 0.65f};
        auto& c = p.AddBehaviour<Controller2D>();
        c.collisionMask = LayerMask::FromNames({"Ground", "Platform"});
        Solid({-50, -1}, {150, 0});
    }
    SceneObject& Solid(Vec2 min, Vec2 max) {
        SceneObject& o = world().CreateObject("Solid");
        o.layer = Layer("Ground");
        o.transform.SetLocalPosition(Vec3{(min.x + max.x) / 2, (min.y + max.y) / 2, 0});
        o.AddBehaviour<BoxCollider>().size = max - min;
        return o;
    }
    SceneObject& Spawn(const std::string& prefab, Vec2 at) {
        SceneObject* o = Template(prefab).Spawn(world(), Vec3(at));
        EXPECT_NE(o, nullptr) << prefab;
        return *o;
    }
    // A moving object on a layer that only carries a collider (an enemy's body, a shot).
    SceneObject& Mover(const char* layer, Vec2 at) {
        SceneObject& o = world().CreateObject(std::string("Mover on ") + layer);
        o.layer = Layer(layer);
        o.transform.SetLocalPosition(Vec3(at));
        o.AddBehaviour<BoxCollider>().size = {0.6f, 0.6f};
        return o;
    }
    // Teleports the player (its feet) and runs a frame so the physics sees it there.
    void PutPlayer(Vec2 feet) {
        player->GetTransform().SetPosition(Vec3(feet));
        player->velocity = {};
        Frames(1);
    }
    BoxCollider& PlayerBox() const { return *player->Owner().Get<BoxCollider>(); }
    std::vector<std::string> FloatingTexts() {
        std::vector<std::string> out;
        for (auto* t : world().FindAll<FloatingText>())
            if (auto* label = t->Get<UIText>()) out.push_back(label->GetText());
        return out;
    }
    int Count(const std::string& prefab) const {
        int n = 0;
        for (auto* o : world_->Objects()) n += !o->IsDestroyed() && o->prefab == prefab;
        return n;
    }
};

}  // namespace ch::test
