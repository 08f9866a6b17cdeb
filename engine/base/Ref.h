#pragma once
// Intrusive reference counting with an autorelease pool drained once per frame.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ht {

/// Base of every engine object that is shared by pointer (nodes, actions, listeners, managers).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; deletes the object when none is left.
    void release();
    /// Hands one reference to the current autorelease pool, released when the frame ends.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    /// Number of Ref objects alive in the process (for leak checks across scene changes).
    static int64_t liveCount();

protected:
    Ref();

private:
    unsigned _referenceCount = 1;
};

/// Collects autoreleased objects and releases them together.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    /// Releases every collected object once. Objects autoreleased while draining go to the next drain.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

/// Creates a T with `new`, runs `init(args...)`, and autoreleases it; null when init fails.
template <typename T, typename... Args>
T* createAndInit(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Smart holder that retains on copy and releases on destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : _p(o._p) { if (_p) _p->retain(); }
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { T* t = _p; _p = o._p; o._p = t; return *this; }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

} // namespace ht
