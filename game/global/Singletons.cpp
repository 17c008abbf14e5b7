#include "game/global/Singletons.hpp"

#include <vector>

namespace game {

namespace {

struct Entry {
    const void* key;
    void* singleton;
};

// A dozen entries at most: a linear scan is as quick as any map and keeps no order to mind.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

}  // namespace

void Singletons::add_entry(const void* key, void* singleton) { entries().push_back({key, singleton}); }

void Singletons::remove_entry(const void* key, const void* singleton) {
    std::vector<Entry>& list = entries();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->key == key && it->singleton == singleton) {
            list.erase(it);
            return;
        }
}

void* Singletons::find_entry(const void* key) {
    for (const Entry& e : entries())
        if (e.key == key) return e.singleton;
    return nullptr;
}

void Singletons::clear() { entries().clear(); }

size_t Singletons::size() { return entries().size(); }

}  // namespace game
