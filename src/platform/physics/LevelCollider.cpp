/*
 * Sorts a level's shapes into groups of equal tag and layer, and keeps a child object with a
 * LevelPartCollider for each group. Rebuild does the work, and enabling runs it. The parts hold
 * only indices into shapes, so it has to run again whenever that list changes. Disabling switches
 * the parts off but leaves them in parts_, where the next Rebuild takes them up again by position.
 */
#include "platform/physics/LevelCollider.hpp"

#include <algorithm>

#include "platform/core/Layers.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/World.hpp"

namespace ch {

void LevelCollider::OnEnable() { Rebuild(); }

void LevelCollider::OnDisable() {
    for (auto& ref : parts_)
        if (auto* p = ref.Get()) p->SetEnabled(false);
}

void LevelCollider::OnDestroy() {
    for (auto& ref : parts_)
        if (auto* p = ref.Get(); p && !p->Owner().IsDestroyed()) GetWorld().Destroy(p->Owner());
    parts_.clear();
}

// Does nothing while inactive; OnEnable then builds from the shapes as they are by that time.
void LevelCollider::Rebuild() {
    if (!IsActiveAndEnabled()) return;
    struct Group {
        std::string tag;
        int layer;
        std::vector<int> shapes;
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const StaticShape& s = shapes[i];
        std::string tag = s.tag.empty() ? Owner().tag : s.tag;
        // With layerOfShapeLayer {8, -1} on an object of layer 0, layerIndex 0 gives layer 8,
        // while 1, 2 and -1 all give 0.
        int layer = Owner().layer;
        if (s.layerIndex >= 0 && static_cast<size_t>(s.layerIndex) < layerOfShapeLayer.size() &&
            layerOfShapeLayer[s.layerIndex] >= 0)
            layer = layerOfShapeLayer[s.layerIndex];
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const Group& g) { return g.tag == tag && g.layer == layer; });
        if (it == groups.end()) {
            groups.push_back({tag, layer, {}});
            it = groups.end() - 1;
        }
        it->shapes.push_back(static_cast<int>(i));
    }
    // Dead parts are dropped first, so that index g below pairs groups with living parts only.
    std::erase_if(parts_, [](const Ref<LevelPartCollider>& r) { return !r || r->Owner().IsDestroyed(); });
    for (size_t g = 0; g < groups.size(); ++g) {
        LevelPartCollider* part = g < parts_.size() ? parts_[g].Get() : nullptr;
        if (!part) {
            auto& obj = GetWorld().CreateObject("Level geometry", &Owner());
            obj.tag = groups[g].tag;
            obj.layer = groups[g].layer;
            part = &obj.AddBehaviour<LevelPartCollider>();
            parts_.push_back(part);
        }
        // A reused part may have served another group before, so its tag, layer and indices are
        // all set before its collider is rebuilt.
        SceneObject& obj = part->Owner();
        obj.name = "Level geometry " + groups[g].tag + " on " + Layers::LayerName(groups[g].layer);
        obj.tag = groups[g].tag;
        obj.layer = groups[g].layer;
        part->level = this;
        part->shapeIndices = std::move(groups[g].shapes);
        if (part->Enabled())
            part->MarkDirty();
        else
            part->SetEnabled(true);  // builds as it is enabled
    }
    // Parts beyond the number of groups are emptied and disabled but stay listed, ready for a
    // later rebuild with more groups.
    for (size_t g = groups.size(); g < parts_.size(); ++g)
        if (auto* p = parts_[g].Get()) {
            p->shapeIndices.clear();
            p->SetEnabled(false);
        }
}

std::vector<LevelPartCollider*> LevelCollider::Parts() const {
    std::vector<LevelPartCollider*> out;
    for (auto& ref : parts_)
        if (auto* p = ref.Get()) out.push_back(p);
    return out;
}

CH_REGISTER(LevelCollider) { t.Field("layerOfShapeLayer", &LevelCollider::layerOfShapeLayer); }

}  // namespace ch
