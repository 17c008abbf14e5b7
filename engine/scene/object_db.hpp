#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/object_id.hpp"

namespace engine {

class Object;

// Maps ids to live objects. An id packs a slot index (low 32 bits) and a serial (high 32
// bits) that is never reused, so a stale id resolves to null in O(1).
// Main thread only.
class ObjectDB {
public:
    static ObjectID add(Object* obj);
    static void remove(ObjectID id);
    static Object* get(ObjectID id) {
        uint32_t index = uint32_t(id.value & 0xffffffffu);
        auto& s = slots();
        if (index >= s.size()) return nullptr;
        const Slot& slot = s[index];
        return slot.id == id.value ? slot.obj : nullptr;
    }
    static size_t live_count();

private:
    struct Slot {
        uint64_t id = 0;
        Object* obj = nullptr;
    };
    static std::vector<Slot>& slots();
};

}  // namespace engine
