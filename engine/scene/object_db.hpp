#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/object_id.hpp"

namespace engine {

class Object;

// Maps ids to live objects. An id packs a slot index (low 32 bits) and a serial (high 32
// bits) that is never reused, so a stale id resolves to null in O(1): resolving a stale id is
// how weak references work. Removing one is a broken invariant and stops debug builds.
// Main thread only.
class ObjectDB {
public:
    static ObjectID add(Object* obj);
    static void remove(ObjectID id);
    static Object* get(ObjectID id) {
        // Hot: every signal emission, group call and handle resolves through here. The slot
        // table is read through two plain pointers so that no static guard sits in the way.
        uint32_t index = uint32_t(id.value & 0xffffffffu);
        if (index >= size_) return nullptr;
        const Slot& slot = data_[index];
        return slot.id == id.value ? slot.obj : nullptr;
    }
    // Asks for the slot of `id` ahead of a get() that follows other work.
    static void prefetch(ObjectID id) {
        const uint32_t index = uint32_t(id.value & 0xffffffffu);
        if (index < size_) __builtin_prefetch(data_ + index);
    }
    static size_t live_count();

    struct Slot {
        uint64_t id = 0;
        Object* obj = nullptr;
    };

private:
    static std::vector<Slot>& slots();
    // Mirrors slots().data() and size(); both start at zero before the first object exists.
    inline static const Slot* data_ = nullptr;
    inline static size_t size_ = 0;
};

}  // namespace engine
