#pragma once
// Base of everything a handle can point at (scene objects and behaviours). Handles carry a slot and
// a generation, so a handle to a removed object resolves to null instead of dangling.
#include <cstdint>
#include <vector>

namespace ch {

struct Handle {
    uint32_t slot = 0;  // 0 = none
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    Handle GetHandle() const { return handle_; }
    // The live object for a handle, or null once it has been removed.
    static Object* Resolve(Handle h);

private:
    Handle handle_;
};

// A typed handle. T must derive from Object; use Get() each time instead of keeping the pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->GetHandle() : Handle{}) {}  // NOLINT: implicit by design
    Ref(std::nullptr_t) {}                                                             // NOLINT
    T* Get() const { return static_cast<T*>(Object::Resolve(handle_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    Handle GetHandle() const { return handle_; }
    void Reset() { handle_ = {}; }

private:
    Handle handle_;
};

}  // namespace ch
