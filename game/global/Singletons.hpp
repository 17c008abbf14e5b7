#pragma once
#include <cstddef>

#include "engine/core/assert.hpp"

namespace game {

// The registry of the game's singletons, and the one way to reach them.
//
// Every singleton (Config, Save, Helper, InputManager, Integration, Loader, Music, Effects and
// those added after them) and every interface a singleton stands behind (UIInterface,
// PromptIconSource) is reached through two static functions of its own class:
//
//     X::get()      a reference. It asserts that X is there: use it wherever the game cannot
//                   go on without X, which after start-up is nearly everywhere.
//     X::try_get()  a pointer, or nullptr. The name says that absence is legal at this call
//                   (a service that also runs without the interface, a unit test that builds
//                   only some singletons, code that runs while the tree is torn down), and the
//                   caller handles the null.
//
// Nothing else: no instance(), no global pointer of one's own, no lookup of a singleton by its
// node name, no set() slot on an interface. (The few services that always exist, because they
// fall back to the engine's own, keep a get() that returns a reference and a set() for tests to
// install a recorder: PlatformSettings, ScreenCapture, the store and console stand-ins.)
//
// Filling: add_singletons() (Autoload) registers each singleton just before it enters the tree,
// so its own enter-tree and ready, and those of its children, already find it. A singleton
// takes itself out in its destructor (remove()), so a pointer from try_get() is never stale.
// Tests build the registry per test: they add() the singletons and stand-ins they make, and
// drop it all with clear() when the test ends (a Singletons::Scope in the fixture).
class Singletons {
public:
    // Registers `singleton` as the one T. T is the class itself or an interface it stands
    // behind; one object may be registered under several. A second T while one is registered
    // is a broken start-up.
    template <class T>
    static void add(T& singleton) {
        VESSA_ASSERT(find<T>() == nullptr, "a second singleton of one type was registered; remove the first");
        add_entry(key<T>(), &singleton);
    }
    // Takes `singleton` out if it is the registered T; does nothing otherwise.
    template <class T>
    static void remove(T& singleton) {
        remove_entry(key<T>(), &singleton);
    }
    template <class T>
    static T* find() {
        return static_cast<T*>(find_entry(key<T>()));
    }
    // For X::get(): `message` names the singleton and the fix.
    template <class T>
    static T& expect(const char* message) {
        T* s = find<T>();
        VESSA_ASSERT(s != nullptr, message);
        (void)message;  // release builds skip the check
        return *s;
    }

    static void clear();
    static size_t size();

    // Empty at its start and emptied at its end: a test fixture's member, so that no test sees
    // the singletons of another.
    class Scope {
    public:
        Scope() {
            VESSA_ASSERT(size() == 0, "singletons of an earlier test are still registered");
            clear();
        }
        ~Scope() { clear(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    // One address per type, the same in every file that includes this header.
    template <class T>
    static const void* key() {
        static const char k = 0;
        return &k;
    }
    static void add_entry(const void* key, void* singleton);
    static void remove_entry(const void* key, const void* singleton);
    static void* find_entry(const void* key);
};

}  // namespace game
