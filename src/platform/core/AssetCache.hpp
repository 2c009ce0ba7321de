#pragma once
// The one cache of loaded assets (pictures, sprite sheets, animations, sounds): one per World and
// kind, so a run never sees what another World loaded. Each kind's module installs its reader
// with Install, which also makes Asset<T> fields load through the cache.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Asset.hpp"
#include "platform/core/World.hpp"

namespace ch {

template <class T>
class AssetCache final : public WorldModule {
public:
    // Reads the asset under key, or returns null with a message in error.
    using Reader = std::shared_ptr<T> (*)(const std::string& key, std::string& error);

    explicit AssetCache(World& /*world*/) {}

    // The asset under key, read the first time this world asks; a failed read is not kept.
    std::shared_ptr<T> Get(const std::string& key, std::string& error) {
        if (auto it = items_.find(key); it != items_.end()) return it->second;
        if (!reader_) {
            error = "no loader for this kind of asset";
            return nullptr;
        }
        auto asset = reader_(key, error);
        if (asset) items_.emplace(key, asset);
        return asset;
    }
    size_t Size() const { return items_.size(); }
    void Clear() { items_.clear(); }

    // Through the current World's cache; with no World, read each time.
    static std::shared_ptr<T> Load(const std::string& key, std::string& error) {
        if (World::HasCurrent()) return World::Current().Module<AssetCache<T>>().Get(key, error);
        if (!reader_) {
            error = "no loader for this kind of asset";
            return nullptr;
        }
        return reader_(key, error);
    }

    // Called once, from a static initialiser of the module that reads this kind.
    static bool Install(Reader reader) {
        reader_ = reader;
        Asset<T>::LoaderFn() = [](const std::string& path, std::string& error) { return T::Load(path, error); };
        return true;
    }

private:
    static inline Reader reader_ = nullptr;  // code, not state: the same for every World
    std::map<std::string, std::shared_ptr<T>> items_;
};

}  // namespace ch
