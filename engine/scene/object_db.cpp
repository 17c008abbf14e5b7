/*
 * Hands out ids for live objects from a slot table that grows at its end and reuses the slot freed
 * last. add and remove keep the table, the free list and the live count in step. Code that grows
 * the table must also refresh the mirrored pointer and size, since get reads only those.
 */
#include "engine/scene/object_db.hpp"

#include "engine/core/assert.hpp"
#include "engine/core/variant.hpp"

namespace engine {

namespace {
std::vector<uint32_t> g_free;
uint64_t g_serial = 0;
size_t g_live = 0;
}  // namespace

std::vector<ObjectDB::Slot>& ObjectDB::slots() {
    static std::vector<Slot> s = [] {
        std::vector<Slot> v(1);  // slot 0 stays empty so that id 0 is never valid
        return v;
    }();
    if (!data_) {
        data_ = s.data();
        size_ = s.size();
    }
    return s;
}

ObjectID ObjectDB::add(Object* obj) {
    VESSA_ASSERT(obj != nullptr, "a null object registered");
    if (!Variant::object_resolver) Variant::object_resolver = &ObjectDB::get;
    auto& s = slots();
    uint32_t index;
    if (!g_free.empty()) {
        index = g_free.back();
        g_free.pop_back();
        VESSA_ASSERT(s[index].obj == nullptr, "a free slot of the object table is in use");
    } else {
        index = uint32_t(s.size());
        s.emplace_back();
        data_ = s.data();
        size_ = s.size();
    }
    // The serial rises with each registration, so slot 3 taken with serial 9 gives 0x900000003,
    // and an older id for slot 3 no longer matches.
    uint64_t id = (++g_serial << 32) | index;
    s[index] = {id, obj};
    ++g_live;
    return ObjectID{id};
}

void ObjectDB::remove(ObjectID id) {
    uint32_t index = uint32_t(id.value & 0xffffffffu);
    auto& s = slots();
    // Only an object's own destructor removes its id, once: anything else is a stale id.
    VESSA_ASSERT(index < s.size() && s[index].id == id.value, "a stale or unknown object id removed");
    if (index >= s.size() || s[index].id != id.value) return;
    s[index] = {};
    g_free.push_back(index);
    --g_live;
}

size_t ObjectDB::live_count() { return g_live; }

}  // namespace engine
