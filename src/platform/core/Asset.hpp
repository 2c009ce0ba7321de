#pragma once
// A reference to an asset file under data/ (a sprite sheet, a sound clip, ...). The module that
// owns the asset type installs a loader for it; loaders cache, so equal paths share one asset.
#include <functional>
#include <memory>
#include <string>

namespace ch {

template <class T>
struct Asset {
    std::string path;  // relative to the data folder
    std::shared_ptr<T> ptr;

    T* Get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

    // fn returns the asset, or null with a message in error.
    using Loader = std::function<std::shared_ptr<T>(const std::string& path, std::string& error)>;
    static Loader& LoaderFn() {
        static Loader loader;
        return loader;
    }
    static std::shared_ptr<T> Load(const std::string& path, std::string& error) {
        if (!LoaderFn()) {
            error = "no loader for this kind of asset";
            return nullptr;
        }
        return LoaderFn()(path, error);
    }
};

}  // namespace ch
