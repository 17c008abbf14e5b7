/*
 * Keeps the table of classes by name, with the properties, methods and signals each one declares.
 * ClassDB::add() creates an entry, the add_ methods fill it, and the base pointers link it to its
 * parents, so a lookup on a class also finds what it inherits. Property and method lookups go
 * through flattened caches that are built on first use, while signals are searched along the chain
 * each time.
 */
#include "engine/scene/class_db.hpp"

#include <algorithm>
#include <map>

#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/variant_coerce.hpp"

namespace engine {

namespace {
// A static inside a function is built on the first call, so classes registered during static
// initialization find it ready whatever the order of the source files. std::less<> allows lookups
// by string_view without making a string.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> r;
    return r;
}
}  // namespace

void ClassInfo::add_property(PropertyInfo p) {
    // Held by pointer so its address stays the same when the vector grows; the cache and callers
    // keep raw pointers to it.
    properties_.push_back(std::make_unique<PropertyInfo>(std::move(p)));
    // Resets this class only. Derived classes copy inherited entries into their own caches, so a
    // base must be complete before the first lookup on a class derived from it.
    prop_cache_built_ = false;
}
void ClassInfo::add_method(MethodInfo m) {
    methods_.push_back(std::make_unique<MethodInfo>(std::move(m)));
    method_cache_built_ = false;
}
void ClassInfo::add_signal(SignalInfo s) {
    // Looks only at this class's own signals, not at those of its bases.
    VESSA_ASSERT(std::none_of(signals_.begin(), signals_.end(), [&](const auto& own) { return own->name == s.name; }),
                 "a signal declared twice by one class");
    signals_.push_back(std::make_unique<SignalInfo>(std::move(s)));
}

void ClassInfo::build_caches() const {
    if (!prop_cache_built_) {
        prop_cache_.clear();
        // Goes from this class up to the root, and emplace() keeps the first entry of a name, so a
        // derived declaration hides the one in its base.
        for (const ClassInfo* c = this; c; c = c->base)
            for (const auto& p : c->properties_) prop_cache_.emplace(p->name, p.get());
        prop_cache_built_ = true;
    }
    if (!method_cache_built_) {
        method_cache_.clear();
        for (const ClassInfo* c = this; c; c = c->base)
            for (const auto& m : c->methods_) method_cache_.emplace(m->name, m.get());
        method_cache_built_ = true;
    }
}

const PropertyInfo* ClassInfo::find_property(std::string_view n) const {
    build_caches();
    auto it = prop_cache_.find(std::string(n));
    return it == prop_cache_.end() ? nullptr : it->second;
}
const MethodInfo* ClassInfo::find_method(std::string_view n) const {
    build_caches();
    auto it = method_cache_.find(std::string(n));
    return it == method_cache_.end() ? nullptr : it->second;
}
// The nearest class wins, as with properties. Null if no class in the chain declares the signal.
const SignalInfo* ClassInfo::find_signal(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& s : c->signals_)
            if (s->name == n) return s.get();
    return nullptr;
}
// An empty result means the signal exists; otherwise the text is ready to use as an error message.
std::string ClassInfo::check_signal(std::string_view signal) const {
    if (find_signal(signal)) return {};
    return name + " has no signal \"" + std::string(signal) + "\"";
}
// A class counts as its own kind. A null argument gives false, as the loop ends before comparing
// with null.
bool ClassInfo::is_a(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}
bool ClassInfo::is_a(std::string_view other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == other) return true;
    return false;
}
std::vector<const PropertyInfo*> ClassInfo::all_properties() const {
    std::vector<const ClassInfo*> chain;
    // Inserting at the front puts the root first: for C derived from B derived from A, the chain
    // ends as A, B, C. Inherited properties therefore come before a class's own, and one declared
    // again appears twice.
    for (const ClassInfo* c = this; c; c = c->base) chain.insert(chain.begin(), c);
    std::vector<const PropertyInfo*> out;
    for (auto* c : chain)
        for (const auto& p : c->properties_) out.push_back(p.get());
    return out;
}
// Here the class's own methods come first and the root's last, the reverse of all_properties(). An
// overridden method is listed once for each class that declares it.
std::vector<const MethodInfo*> ClassInfo::all_methods() const {
    std::vector<const MethodInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->methods_) out.push_back(m.get());
    return out;
}
std::vector<const SignalInfo*> ClassInfo::all_signals() const {
    std::vector<const SignalInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& s : c->signals_) out.push_back(s.get());
    return out;
}

// A value that can't be converted only causes a warning, and the result is still returned to the
// caller. index counts from 0, so the message adds 1.
Variant detail::adapt_arg(const Variant& v, Variant::Type want, const Object* obj, const char* method, int index) {
    Variant out = coerce_variant(v, want);
    if (out.type() != want)
        log::warning(std::string(obj ? obj->get_class() : std::string("?")) + "." + method + ": argument " +
                     std::to_string(index + 1) + " should be a " + Variant::type_name(want) + ", got " + v.type_name() +
                     " (" + v.to_string() + ")");
    return out;
}

ClassInfo* ClassDB::add(const std::string& name, const ClassInfo* base) {
    auto& r = registry();
    // Creates an empty slot for a new name, so a filled one means the name is already taken.
    auto& slot = r[name];
    if (slot) {
        // Two classes of one name (in two namespaces, or a copied VREGISTER): scene files and
        // instancing by name could reach only one of them. Fatal in every build.
        log::error("Two classes are registered under the name " + name + ": rename one of them");
        detail::assert_failed("!slot", "two classes registered under one name", __FILE__, __LINE__);
    }
    // The base must be registered first, and as this very object, since is_a() compares addresses.
    VESSA_ASSERT(!base || get(base->name) == base, "a class registered on a base that is not in the registry");
    slot = std::make_unique<ClassInfo>();
    slot->name = name;
    slot->base = base;
    // The registry stays the owner; the pointer is for filling the entry in. No factory is set
    // here, and instantiate() refuses a class without one.
    return slot.get();
}

const ClassInfo* ClassDB::get(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

bool ClassDB::exists(std::string_view name) { return get(name) != nullptr; }

// Returns null, with a logged error, for an unknown or abstract class. Nothing here keeps or frees
// the new object.
Object* ClassDB::instantiate(std::string_view name) {
    const ClassInfo* info = get(name);
    if (!info) {
        log::error("Unknown class: " + std::string(name));
        return nullptr;
    }
    if (!info->factory) {
        log::error("Class cannot be instanced (abstract): " + std::string(name));
        return nullptr;
    }
    return info->factory();
}

// The names come out sorted, as the map is ordered by key.
std::vector<std::string> ClassDB::class_names() {
    std::vector<std::string> out;
    for (const auto& [k, v] : registry()) out.push_back(k);
    return out;
}

}  // namespace engine
