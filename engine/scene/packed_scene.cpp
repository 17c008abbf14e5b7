/*
 * Turns a JSON scene file into a flat list of node templates, then builds a fresh node tree from
 * that list for each call of instance. The loader callback passes the text to compile, where a
 * Compiler walks the JSON, records references and local resources on the scene and collects
 * errors. Checks that need the complete tree run afterwards on TemplateViews, without creating
 * nodes, and a scene with errors is dropped. Nested scenes go through the resource loader and come
 * back into compile, with a thread-local stack to catch cycles.
 */
#include "engine/scene/packed_scene.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <tuple>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/variant_coerce.hpp"

namespace engine {

using json = nlohmann::ordered_json;

// --- resource factory

namespace {
// The map sits in a function so that it is constructed on first use, even when a type is
// registered during static initialisation of another translation unit. std::less<> lets has and
// create look up a string_view without building a std::string.
std::map<std::string, ResourceFactory::Fn, std::less<>>& factories() {
    static std::map<std::string, ResourceFactory::Fn, std::less<>> f;
    return f;
}
}  // namespace

void ResourceFactory::add(const std::string& type, Fn fn) { factories()[type] = std::move(fn); }
bool ResourceFactory::has(std::string_view type) { return factories().count(type) > 0; }
ResourcePtr ResourceFactory::create(std::string_view type, const Dictionary& fields, std::string& error) {
    auto it = factories().find(type);
    if (it == factories().end()) {
        error = "unknown resource type " + std::string(type);
        return nullptr;
    }
    return it->second(fields, error);
}

// --- templates

struct PackedScene::NodeTemplate {
    struct Prop {
        // Found once at compile time, so build calls the setter without a lookup by name. The
        // pointer is borrowed and has to stay valid as long as the template.
        const PropertyInfo* info;
        Variant value;
        // Holds a resource local to the scene: the value is copied for each instance.
        bool local;
    };
    // A value for a node inside an instanced scene, checked against that node's class.
    struct OverrideValue {
        const PropertyInfo* info;  // null for a sub-property path ("modulate:a")
        std::string path;
        Variant value;
        bool local;
    };
    struct Override {
        std::string node;
        std::vector<OverrideValue> values;
    };

    // Null for an instance: its class is that of the inner scene's root, reached through
    // TemplateView::cls or get_root_class.
    const ClassInfo* cls = nullptr;
    std::shared_ptr<PackedScene> instance;
    std::string name;
    std::vector<Prop> props;
    std::vector<Override> overrides;
    std::vector<std::string> groups;
    // Indices into the same scene's template list, in file order. An index stays valid while the
    // list grows during compilation; a reference to an element would not.
    std::vector<int> children;
    // An instance placeholder: the scene it stands for, and what its file sets on that
    // scene's nodes ("." the root, then the override paths), kept until it is replaced.
    std::string placeholder_path;
    std::vector<std::tuple<std::string, std::string, Variant>> placeholder_values;
};

struct PackedScene::ConnectionTemplate {
    std::string signal, from, to, method;
    VariantList binds;
    uint32_t flags = 0;
};

namespace {

using Templates = std::vector<std::unique_ptr<PackedScene::NodeTemplate>>;

// A node of the built tree seen through the templates that make it: the template in its own
// scene first, then, for an instance, the root templates of the scenes it instances, inner
// last. Its children are those of the inner scenes (built first) followed by its own.
struct TemplateView {
    struct Layer {
        const Templates* nodes;
        int index;
    };
    std::vector<Layer> layers;

    // Follows instances from the template down to the first root that is not itself an instance.
    // If node Hud of scene A instances B, and B's root instances C, the layers are Hud in A,
    // template 0 of B and template 0 of C.
    static TemplateView of(const Templates& nodes, int index) {
        TemplateView v;
        v.layers.push_back({&nodes, index});
        while (true) {
            const PackedScene::NodeTemplate& t = *(*v.layers.back().nodes)[size_t(v.layers.back().index)];
            if (!t.instance || t.instance->templates().empty()) break;
            v.layers.push_back({&t.instance->templates(), 0});
        }
        return v;
    }
    const PackedScene::NodeTemplate& at(const Layer& l) const { return *(*l.nodes)[size_t(l.index)]; }
    // Outer layers are instances with a null cls, so the class comes from the innermost one.
    const ClassInfo* cls() const { return at(layers.back()).cls; }
    std::optional<TemplateView> child(std::string_view name) const {
        // Inner scenes' children come first; a later child of the same name is renamed when
        // built, so the first match is the node a path reaches.
        for (auto l = layers.rbegin(); l != layers.rend(); ++l)
            for (int ci : at(*l).children)
                if ((*l->nodes)[size_t(ci)]->name == name) return of(*l->nodes, ci);
        return std::nullopt;
    }
};

// Follows a relative node path from the last view of `stack` (its ancestors before it), as
// get_node_or_null would on a fresh instance. Nothing for paths leaving the stack's root.
std::optional<TemplateView> resolve(std::vector<TemplateView> stack, std::string_view path) {
    // "Panel/Label:text" is followed as "Panel/Label". If nothing is left after the cut, the path
    // means the starting node itself; an absolute path cannot be answered from templates.
    if (auto colon = path.find(':'); colon != std::string_view::npos) path = path.substr(0, colon);
    if (path.empty() || path.front() == '/') return path.empty() ? std::optional(stack.back()) : std::nullopt;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // With "A/../B" the loop pushes A, pops it and looks for B under the starting node. The
        // first entry of the stack is never popped, so a path that climbs above it gives nothing.
        if (part == "..") {
            if (stack.size() < 2) return std::nullopt;
            stack.pop_back();
            continue;
        }
        auto next = stack.back().child(part);
        if (!next) return std::nullopt;
        stack.push_back(std::move(*next));
    }
    return stack.back();
}

// Whether a value from data fits a Vector2, Rect2 or Color parameter once converted (other
// parameter types take what the value converts to as before).
bool fits_parameter(const Variant& v, Variant::Type want) {
    // Parameters of other types accept everything here, so an INT parameter never causes a
    // warning. For the three checked types nil passes too.
    if (want != Variant::Type::VECTOR2 && want != Variant::Type::RECT2 && want != Variant::Type::COLOR) return true;
    return v.is_nil() || v.type() == want || coerce_variant(v, want).type() == want;
}

// State of one compile call. Its references point at the caller's message lists and at members of
// the scene being filled, so it must not outlive either. node has to finish the whole tree before
// check_overrides and check_method_keys run, as they look nodes up by index and path.
struct Compiler {
    std::string path;
    std::vector<std::string>& errors;
    std::vector<std::string>& warnings;
    std::vector<PackedScene::Reference>& refs;
    std::vector<std::string> stack;  // scenes being compiled, to stop instance cycles
    std::unordered_set<const Resource*>& locals;
    // Per template: its parent and its label for messages.
    std::vector<int> parents;
    std::vector<std::string> labels;
    // Inline resources being built around the value being read (a style box inside a theme).
    int resource_depth = 0;
    // Overrides as written, checked once the whole tree is known.
    struct RawOverride {
        int node;
        std::string target;
        std::vector<std::pair<std::string, Variant>> values;
    };
    std::vector<RawOverride> raw_overrides;

    std::string where(const std::string& node) const { return path + " (node " + node + ")"; }

    // Converts JSON to a Variant by recursion. "$res" is tested first and wins when "$type" is
    // present as well; an object with neither becomes a Dictionary. Failures are added to errors
    // and a value is still returned, so one pass can report many of them.
    Variant plain(const json& j, const std::string& node) {
        switch (j.type()) {
            case json::value_t::null: return {};
            case json::value_t::boolean: return j.get<bool>();
            case json::value_t::number_integer: return j.get<int64_t>();
            // The parser stores non-negative integers as unsigned, so 5 arrives here and -5
            // through the case above.
            case json::value_t::number_unsigned: return int64_t(j.get<uint64_t>());
            case json::value_t::number_float: return j.get<double>();
            case json::value_t::string: return j.get<std::string>();
            case json::value_t::array: {
                Array a;
                for (const auto& e : j) a.append(plain(e, node));
                return a;
            }
            case json::value_t::object: {
                if (j.contains("$res")) {
                    std::string p = j["$res"].is_string() ? j["$res"].get<std::string>() : std::string();
                    refs.push_back({PackedScene::Reference::RESOURCE, p, where(node)});
                    auto r = ResourceLoader::load(p);
                    if (!r) errors.push_back(where(node) + ": resource not found: " + p);
                    return Variant(r);
                }
                if (j.contains("$type") && j["$type"].is_string()) {
                    std::string t = j["$type"].get<std::string>();
                    // A missing "value" reads as null, which coerce reports as an error for the
                    // three types below.
                    const json& v = j.contains("value") ? j["value"] : json();
                    if (t == "Vector2") return coerce(plain(v, node), Variant::Type::VECTOR2, node, "$type");
                    if (t == "Rect2") return coerce(plain(v, node), Variant::Type::RECT2, node, "$type");
                    if (t == "Color") return coerce(plain(v, node), Variant::Type::COLOR, node, "$type");
                    bool local = false;
                    if (j.contains("local")) {
                        if (j["local"].is_boolean()) local = j["local"].get<bool>();
                        else errors.push_back(where(node) + ": \"local\" of a " + t + " must be true or false");
                    }
                    Dictionary fields;
                    // Fields are read one level deeper so that a "local" found in them can be told
                    // from one on the outermost resource. For a style box inside a theme, the box
                    // sees depth 1 and the theme sees 0 again after the decrement.
                    ++resource_depth;
                    for (auto it = j.begin(); it != j.end(); ++it)
                        if (it.key() != "$type" && it.key() != "local") fields.set(it.key(), plain(it.value(), node));
                    --resource_depth;
                    std::string err;
                    auto r = ResourceFactory::create(t, fields, err);
                    if (!r) errors.push_back(where(node) + ": " + err);
                    // Only an outermost resource can be local, because copy_locals swaps whole
                    // resources and does not look into their fields. duplicate is tried once and
                    // its result dropped, so that a type that cannot be copied fails at compile
                    // time and not during a build.
                    if (r && local) {
                        if (resource_depth > 0)
                            warnings.push_back(
                                where(node) + ": a " + t +
                                " inside another resource cannot be local to the scene; mark the outer one");
                        else if (!r->duplicate())
                            errors.push_back(where(node) + ": a " + t +
                                             " cannot be local to the scene (it cannot be copied)");
                        else locals.insert(r.get());
                    }
                    return Variant(r);
                }
                Dictionary d;
                for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), plain(it.value(), node));
                return d;
            }
            default: return {};
        }
    }

    // Decides whether build must copy a value for each instance. The search goes through arrays
    // and dictionary values but not into a resource's own fields, matching the rule that a nested
    // resource cannot be local. Dictionary keys are not searched, and copy_locals keeps them as
    // they are.
    bool holds_local(const Variant& v) const {
        if (locals.empty()) return false;
        switch (v.type()) {
            case Variant::Type::RESOURCE: return locals.count(v.to_resource().get()) > 0;
            case Variant::Type::ARRAY:
                for (const auto& e : v.to_array())
                    if (holds_local(e)) return true;
                return false;
            case Variant::Type::DICTIONARY:
                for (const auto& [k, e] : v.to_dictionary())
                    if (holds_local(e)) return true;
                return false;
            default: return false;
        }
    }

    // What does not fit adds an error and comes back unchanged, so callers can carry on and
    // compile rejects the scene at its next error check. A missing resource has its own message
    // and skips the general one at the end. Types without a case here pass through as they are.
    Variant coerce(const Variant& v, Variant::Type want, const std::string& node, const std::string& prop) {
        // Needs exactly n elements, all numeric: for n = 2, [10, 20] passes, while [10] and [10,
        // "20"] do not.
        auto nums = [](const Array& a, size_t n) {
            if (size_t(a.size()) != n) return false;
            for (const auto& e : a)
                if (!e.is_num()) return false;
            return true;
        };
        switch (want) {
            case Variant::Type::FLOAT:
                if (v.is_num()) return v.to_float();
                break;
            case Variant::Type::INT:
                if (v.is_num() || v.type() == Variant::Type::BOOL) return v.to_int();
                break;
            case Variant::Type::BOOL:
                if (v.type() == Variant::Type::BOOL || v.is_num()) return v.to_bool();
                break;
            case Variant::Type::VECTOR2:
                if (v.type() == Variant::Type::VECTOR2) return v;
                if (v.type() == Variant::Type::ARRAY && nums(v.to_array(), 2)) {
                    Array a = v.to_array();
                    return Vector2(a[0].to_float(), a[1].to_float());
                }
                break;
            case Variant::Type::RECT2:
                if (v.type() == Variant::Type::RECT2) return v;
                if (v.type() == Variant::Type::ARRAY && nums(v.to_array(), 4)) {
                    Array a = v.to_array();
                    return Rect2(a[0].to_float(), a[1].to_float(), a[2].to_float(), a[3].to_float());
                }
                break;
            case Variant::Type::COLOR:
                if (v.type() == Variant::Type::COLOR) return v;
                // A string that Color::parse refuses leaves the case through break and ends in the
                // general error. Of the arrays, [1, 0.5, 0] gets an alpha of 1, and a fourth
                // number sets it.
                if (v.is_string()) {
                    if (auto c = Color::parse(v.as_string())) return *c;
                } else if (v.type() == Variant::Type::ARRAY && (nums(v.to_array(), 3) || nums(v.to_array(), 4))) {
                    Array a = v.to_array();
                    return Color(float(a[0].to_float()), float(a[1].to_float()), float(a[2].to_float()),
                                 a.size() == 4 ? float(a[3].to_float()) : 1.f);
                }
                break;
            case Variant::Type::RESOURCE:
                if (v.type() == Variant::Type::RESOURCE || v.is_nil()) return v;
                if (v.is_string()) {
                    refs.push_back({PackedScene::Reference::RESOURCE, v.as_string(), where(node)});
                    auto r = ResourceLoader::load(v.as_string());
                    if (!r) errors.push_back(where(node) + ": resource not found for " + prop + ": " + v.as_string());
                    return Variant(r);
                }
                break;
            case Variant::Type::STRING:
                if (v.is_string()) return v;
                break;
            case Variant::Type::ARRAY:
                if (v.type() == Variant::Type::ARRAY) return v;
                break;
            case Variant::Type::DICTIONARY:
                if (v.type() == Variant::Type::DICTIONARY) return v;
                break;
            default: return v;
        }
        errors.push_back(where(node) + ": property " + prop + " expects " + Variant::type_name(want) + ", got " +
                         v.type_name() + " (" + v.to_string() + ")");
        return v;
    }

    std::vector<PackedScene::NodeTemplate::Prop> props_for(const ClassInfo* cls, const json& props,
                                                           const std::string& node) {
        std::vector<PackedScene::NodeTemplate::Prop> out;
        if (props.is_null()) return out;
        if (!props.is_object()) {
            errors.push_back(where(node) + ": \"props\" must be an object");
            return out;
        }
        for (auto it = props.begin(); it != props.end(); ++it) {
            const PropertyInfo* p = cls->find_property(it.key());
            // An unknown property, or one without a setter, costs a warning and not the scene. Its
            // value is skipped before plain sees it, so resources named there are neither loaded
            // nor listed as references.
            if (!p || !p->setter) {
                warnings.push_back(where(node) + ": unknown property " + it.key() + " of " + cls->name);
                continue;
            }
            Variant v = coerce(plain(it.value(), node), p->type, node, it.key());
            bool local = holds_local(v);
            out.push_back({p, std::move(v), local});
        }
        return out;
    }

    // Compiles one node with its subtree and returns its index. The slot is claimed before the
    // children are read, which numbers parents first: a root with children A (holding B) and C
    // gives root 0, A 1, B 2 and C 3, with parents -1, 0, 1 and 0. nodes, parents and labels grow
    // together here and must keep equal lengths. The slot stays null until the end, so nothing may
    // read it during the recursion.
    int node(const json& j, Templates& nodes, const std::string& parent_path, int parent) {
        auto t = std::make_unique<PackedScene::NodeTemplate>();
        int index = int(nodes.size());
        nodes.push_back(nullptr);
        parents.push_back(parent);
        labels.emplace_back();
        // An empty template fills the slot, so the list holds no null entry even after this error.
        if (!j.is_object()) {
            errors.push_back(path + ": a node must be an object (under " + parent_path + ")");
            nodes[size_t(index)] = std::move(t);
            return index;
        }
        t->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
        const bool placeholder =
            j.contains("placeholder") && j["placeholder"].is_boolean() && j["placeholder"].get<bool>();
        std::string ipath;
        if (j.contains("instance"))
            ipath = j["instance"].is_string() ? j["instance"].get<std::string>() : std::string();
        if (t->name.empty()) {
            if (!ipath.empty()) t->name = str::get_basename(ipath);
            else if (j.contains("type") && j["type"].is_string()) t->name = j["type"].get<std::string>();
            else t->name = "Node";
        }
        // Labels serve messages only. They start at the root's own name, as in Main/Panel, whereas
        // node paths in the file are relative to the root. An empty parent_path is what marks the
        // root.
        std::string label = parent_path.empty() ? t->name : parent_path + "/" + t->name;
        if (parent_path.empty() && !j.contains("name")) label = "root";
        labels[size_t(index)] = label;
        const ClassInfo* cls = nullptr;
        // The class behind the placeholder is not known here, so property names and types go
        // unchecked and values are stored as plain converts them. Resources named in those values
        // are still loaded now.
        if (j.contains("instance") && placeholder) {
            refs.push_back({PackedScene::Reference::RESOURCE, ipath, where(label)});
            if (ipath.empty()) errors.push_back(where(label) + ": a placeholder needs an \"instance\" path");
            if (j.contains("children")) errors.push_back(where(label) + ": a placeholder has no children of its own");
            t->cls = cls = ClassDB::get("InstancePlaceholder");
            t->placeholder_path = ipath;
            // The scene is not read now: what the file sets is kept for it, checked when it is made.
            if (j.contains("props") && j["props"].is_object())
                for (auto it = j["props"].begin(); it != j["props"].end(); ++it)
                    t->placeholder_values.emplace_back(".", it.key(), plain(it.value(), label));
            if (j.contains("overrides") && j["overrides"].is_object())
                for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it)
                    if (it.value().is_object())
                        for (auto p = it.value().begin(); p != it.value().end(); ++p)
                            t->placeholder_values.emplace_back(it.key(), p.key(),
                                                               plain(p.value(), label + "/" + it.key()));
            if (j.contains("groups") && j["groups"].is_array())
                for (const auto& g : j["groups"])
                    if (g.is_string()) t->groups.push_back(g.get<std::string>());
            nodes[size_t(index)] = std::move(t);
            return index;
        }
        if (j.contains("instance")) {
            refs.push_back({PackedScene::Reference::RESOURCE, ipath, where(label)});
            // ipath is compared as text with the scenes being compiled on this thread, this one
            // included. If a instances b and b instances a, the compile of b finds a in its stack
            // and reports it, where loading would go on without end.
            if (std::find(stack.begin(), stack.end(), ipath) != stack.end()) {
                errors.push_back(where(label) + ": scene instances itself: " + ipath);
            } else {
                t->instance = PackedScene::load(ipath);
                if (!t->instance) errors.push_back(where(label) + ": instanced scene not found or broken: " + ipath);
                else cls = ClassDB::get(t->instance->get_root_class());
            }
        } else if (j.contains("type") && j["type"].is_string()) {
            std::string type = j["type"].get<std::string>();
            refs.push_back({PackedScene::Reference::CLASS, type, where(label)});
            // A known class also needs a factory and Node as an ancestor: build calls the factory
            // without a null check and casts the result straight to Node.
            cls = ClassDB::get(type);
            if (!cls) errors.push_back(where(label) + ": unknown type " + type);
            else if (!cls->factory) errors.push_back(where(label) + ": type " + type + " cannot be instanced");
            else if (!cls->is_a("Node")) errors.push_back(where(label) + ": type " + type + " is not a node");
            t->cls = cls;
        } else {
            errors.push_back(where(label) + ": a node needs a \"type\" or an \"instance\"");
        }
        if (cls && j.contains("props")) t->props = props_for(cls, j["props"], label);
        // Overrides are only read here and checked later, because a target may be one of this
        // node's own children, which are compiled further below. The template is remembered by
        // index, since its slot in the list is still null.
        if (j.contains("overrides")) {
            if (!t->instance) errors.push_back(where(label) + ": \"overrides\" only applies to instances");
            else if (!j["overrides"].is_object()) errors.push_back(where(label) + ": \"overrides\" must be an object");
            else
                for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it) {
                    RawOverride o{index, it.key(), {}};
                    if (!it.value().is_object())
                        errors.push_back(where(label) + ": override " + it.key() + " must be an object");
                    else
                        for (auto p = it.value().begin(); p != it.value().end(); ++p)
                            o.values.emplace_back(p.key(), plain(p.value(), label + "/" + it.key()));
                    raw_overrides.push_back(std::move(o));
                }
        }
        if (j.contains("groups")) {
            if (j["groups"].is_array())
                for (const auto& g : j["groups"])
                    if (g.is_string()) t->groups.push_back(g.get<std::string>());
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) errors.push_back(where(label) + ": \"children\" must be an array");
            else
                for (const auto& c : j["children"]) {
                    // The recursion can reallocate nodes, which is why t is held outside the list
                    // and moved in last.
                    int ci = node(c, nodes, label, index);
                    t->children.push_back(ci);
                }
        }
        nodes[size_t(index)] = std::move(t);
        return index;
    }

    // The views from the scene root down to template `index`.
    std::vector<TemplateView> stack_to(const Templates& nodes, int index) const {
        // Walks up until the root's parent, -1, and puts each index in front: B under A under the
        // root gives {0, 1, 2}. resolve needs these ancestors to follow "..", and it starts from
        // the last view.
        std::vector<int> chain;
        for (int i = index; i >= 0; i = parents[size_t(i)]) chain.insert(chain.begin(), i);
        std::vector<TemplateView> out;
        for (int i : chain) out.push_back(TemplateView::of(nodes, i));
        return out;
    }

    // Override targets and their values, against the classes of the instanced scenes' nodes.
    void check_overrides(Templates& nodes) {
        for (RawOverride& o : raw_overrides) {
            PackedScene::NodeTemplate& t = *nodes[size_t(o.node)];
            const std::string label = labels[size_t(o.node)] + "/" + o.target;
            // The stack holds only the instance itself, so a target such as "../Other" leaves it
            // and counts as not found. The tree is complete by now, so the instance's added
            // children can be targets too.
            auto target = resolve({TemplateView::of(nodes, o.node)}, o.target);
            if (!target || !target->cls()) {
                errors.push_back(where(labels[size_t(o.node)]) + ": override target not found: " + o.target);
                continue;
            }
            const ClassInfo* cls = target->cls();
            PackedScene::NodeTemplate::Override out{o.target, {}};
            for (auto& [prop, raw] : o.values) {
                // For "modulate:a" the base is "modulate", which must be a property with a setter.
                // The declared type belongs to the whole property, so a sub-property value is kept
                // as read, and its null info later sends build to set_indexed. Without a colon,
                // find gives npos and base equals prop.
                const std::string base = prop.substr(0, prop.find(':'));
                const PropertyInfo* p = cls->find_property(base);
                if (!p || !p->setter) {
                    warnings.push_back(where(label) + ": unknown property " + prop + " of " + cls->name);
                    continue;
                }
                const bool sub = base.size() != prop.size();
                Variant v = sub ? raw : coerce(raw, p->type, label, prop);
                bool local = holds_local(v);
                out.values.push_back({sub ? nullptr : p, prop, std::move(v), local});
            }
            t.overrides.push_back(std::move(out));
        }
    }

    // Method keys whose arguments can never fit the method's parameters: a warning now, where
    // the file and node can still be named, rather than a wrong value when the key fires.
    void check_method_keys(const Templates& nodes) {
        const ClassInfo* player_cls = ClassDB::get("AnimationPlayer");
        if (!player_cls) return;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const PackedScene::NodeTemplate& t = *nodes[i];
            // Instances have a null cls and are passed over; players inside them are checked when
            // their own scene compiles.
            if (!t.cls || !t.cls->is_a(player_cls)) continue;
            std::string root_path = "..";
            Dictionary anims;
            for (const auto& p : t.props) {
                if (p.info->name == "root_node") root_path = p.value.to_string();
                if (p.info->name == "animations") anims = p.value.to_dictionary();
            }
            if (anims.size() == 0) continue;
            // root_node is followed from the player's place, so its ancestors are needed. Track
            // paths then start at the node found, with a one-entry stack, so a track that climbs
            // above it is skipped.
            auto root = resolve(stack_to(nodes, int(i)), root_path);
            if (!root) continue;  // a root outside the scene is only known in the tree
            const std::vector<TemplateView> root_stack{*root};
            for (const auto& [name, value] : anims) {
                auto anim = value.to_resource_as<Animation>();
                if (!anim) continue;
                for (const auto& track : anim->tracks) {
                    if (track.type != Animation::TrackType::METHOD) continue;
                    auto target = resolve(root_stack, track.node_path);
                    if (!target || !target->cls()) continue;
                    for (const auto& key : track.keys) {
                        const MethodInfo* m = target->cls()->find_method(key.method);
                        if (!m) continue;
                        // Only arguments that have a matching parameter are compared: with three
                        // arguments and two parameters the third is not looked at. The message
                        // counts from 1, so a = 0 is "argument 1".
                        for (size_t a = 0; a < key.args.size() && a < m->arg_types.size(); ++a)
                            if (!fits_parameter(key.args[a], m->arg_types[a]))
                                warnings.push_back(where(labels[i]) + ": animation " + name.to_string() + ", key " +
                                                   key.method + " at " + str::num(key.time) + ": argument " +
                                                   std::to_string(a + 1) + " should be a " +
                                                   Variant::type_name(m->arg_types[a]) + ", got " +
                                                   key.args[a].to_string());
                    }
                }
            }
        }
    }
};

// Paths of the scenes being compiled on this thread, outermost first. A nested load comes back
// into compile without being handed such a list, so it is kept here. Being per thread, it does not
// mistake a scene compiled at the same time on another thread for a cycle.
thread_local std::vector<std::string> t_compile_stack;

// A value holding resources local to the scene, with each of those copied.
Variant copy_locals(const Variant& v, const std::unordered_set<const Resource*>& locals) {
    // Arrays and dictionaries are rebuilt so that the copied resources never end up in the
    // template's own containers; resources not marked local stay shared. plain has already tried
    // duplicate on each marked resource.
    switch (v.type()) {
        case Variant::Type::RESOURCE: {
            const ResourcePtr r = v.to_resource();
            return locals.count(r.get()) ? Variant(r->duplicate()) : v;
        }
        case Variant::Type::ARRAY: {
            Array out;
            for (const auto& e : v.to_array()) out.append(copy_locals(e, locals));
            return out;
        }
        case Variant::Type::DICTIONARY: {
            Dictionary out;
            for (const auto& [k, e] : v.to_dictionary()) out.set(k, copy_locals(e, locals));
            return out;
        }
        default: return v;
    }
}

}  // namespace

const std::vector<std::unique_ptr<PackedScene::NodeTemplate>>& PackedScene::templates() const { return nodes_; }

// Works in two stages with an error check after each: the tree and the connections are read first,
// then paths, overrides and method keys are checked on the finished templates. Messages are added
// to the caller's lists, and the result is null if this call added an error; warnings alone do not
// stop a scene.
std::shared_ptr<PackedScene> PackedScene::compile(const std::string& path, const std::string& json_text,
                                                  std::vector<std::string>& errors,
                                                  std::vector<std::string>& warnings) {
    json doc = json::parse(json_text, nullptr, false);
    if (doc.is_discarded()) {
        errors.push_back(path + ": not valid JSON");
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("root")) {
        errors.push_back(path + ": a scene file needs a \"root\" node");
        return nullptr;
    }
    auto scene = std::make_shared<PackedScene>();
    scene->scene_path_ = path;
    // c.stack copies the enclosing scenes before this path is added to both lists: node checks
    // against c.stack, while nested compiles start from t_compile_stack. The pop further down
    // comes before the error check, so a failed scene does not stay on the stack and look like a
    // cycle to the next compile.
    Compiler c{path, errors, warnings, scene->references_, t_compile_stack, scene->locals_, {}, {}, 0, {}};
    c.stack.push_back(path);
    t_compile_stack.push_back(path);
    // The list may already hold messages, so success is judged by the count and not by whether it
    // is empty.
    size_t errors_before = errors.size();
    c.node(doc["root"], scene->nodes_, "", -1);
    if (doc.contains("connections")) {
        if (!doc["connections"].is_array()) {
            errors.push_back(path + ": \"connections\" must be an array");
        } else {
            for (const auto& cj : doc["connections"]) {
                ConnectionTemplate ct;
                // A missing or non-string entry reads as empty. So does every key when the
                // connection is not an object, which then ends in the error below.
                auto text = [&](const char* k) {
                    return cj.contains(k) && cj[k].is_string() ? cj[k].get<std::string>() : std::string();
                };
                ct.signal = text("signal");
                ct.from = text("from");
                ct.to = text("to");
                ct.method = text("method");
                if (ct.from.empty()) ct.from = ".";
                if (ct.to.empty()) ct.to = ".";
                if (ct.signal.empty() || ct.method.empty()) {
                    errors.push_back(path + ": a connection needs \"signal\" and \"method\"");
                    continue;
                }
                if (cj.contains("binds") && cj["binds"].is_array())
                    for (const auto& b : cj["binds"]) ct.binds.push_back(c.plain(b, "connection " + ct.signal));
                if (cj.contains("flags") && cj["flags"].is_array())
                    for (const auto& f : cj["flags"]) {
                        // The bits combine: ["deferred", "oneshot"] gives 1 | 4 = 5. Other strings
                        // are ignored.
                        if (f == "deferred") ct.flags |= 1;
                        else if (f == "oneshot") ct.flags |= 4;
                    }
                c.refs.push_back({Reference::METHOD, ct.method,
                                  path + " (connection " + ct.from + ":" + ct.signal + " -> " + ct.to + ")"});
                scene->connections_.push_back(std::move(ct));
            }
        }
    }
    t_compile_stack.pop_back();
    // Stopping here avoids follow-on messages from the checks below, such as a connection target
    // missing under an instance that failed to load.
    if (errors.size() != errors_before) return nullptr;
    // Connection ends, override targets and method keys are checked on the templates: the
    // nodes an instance will have are known without making one.
    const std::vector<TemplateView> root_stack{TemplateView::of(scene->nodes_, 0)};
    for (const auto& ct : scene->connections_) {
        const std::string what = path + " (connection " + ct.from + ":" + ct.signal + " -> " + ct.to + ")";
        auto from = resolve(root_stack, ct.from);
        auto to = resolve(root_stack, ct.to);
        // A missing source does not end the iteration, so a bad target in the same connection is
        // reported as well.
        if (!from) errors.push_back(path + ": connection source not found: " + ct.from);
        else if (std::string problem = from->cls() ? from->cls()->check_signal(ct.signal) : std::string();
                 !problem.empty())
            errors.push_back(path + ": " + problem + " (connection source " + ct.from + ")");
        if (!to) {
            errors.push_back(path + ": connection target not found: " + ct.to);
            continue;
        }
        const MethodInfo* m = to->cls() ? to->cls()->find_method(ct.method) : nullptr;
        if (!m) {
            errors.push_back(path + ": " + (to->cls() ? to->cls()->name : std::string("?")) + " at " + ct.to +
                             " has no method " + ct.method);
            continue;
        }
        // Bound arguments follow the signal's own; their types are those of the parameters after.
        const SignalInfo* sig = from && from->cls() ? from->cls()->find_signal(ct.signal) : nullptr;
        if (!sig) continue;
        for (size_t b = 0; b < ct.binds.size(); ++b) {
            // With a signal of one argument, the first bind (b = 0) lands on index 1, the method's
            // second parameter. Binds beyond the declared parameters are not checked.
            size_t param = sig->args.size() + b;
            if (param < m->arg_types.size() && !fits_parameter(ct.binds[b], m->arg_types[param]))
                warnings.push_back(what + ": bound argument " + std::to_string(b + 1) + " of " + ct.method +
                                   " should be a " + Variant::type_name(m->arg_types[param]) + ", got " +
                                   ct.binds[b].to_string());
        }
    }
    c.check_overrides(scene->nodes_);
    c.check_method_keys(scene->nodes_);
    if (errors.size() != errors_before) return nullptr;
    return scene;
}

// An instance has no cls of its own, so the question passes inward until a root with a class is
// reached. An empty string means that no class is known.
std::string PackedScene::get_root_class() const {
    if (nodes_.empty()) return {};
    const NodeTemplate& r = *nodes_[0];
    if (r.cls) return r.cls->name;
    if (r.instance) return r.instance->get_root_class();
    return {};
}

// Builds one template with its subtree and hands ownership to the caller. scene_root is null only
// for the scene's own root, which becomes the owner of the other nodes this scene lists; inside an
// instance, the inner root has already been set as owner. The order matters: children are attached
// before props are set, so a setter finds them in place, and overrides come after props, so an
// override of the same node has the last word.
std::unique_ptr<Node> PackedScene::build(const NodeTemplate& t, Node* scene_root, std::vector<Node*>& made) const {
    std::unique_ptr<Node> n;
    if (t.instance) {
        n = t.instance->instance();
    } else if (t.cls) {
        Object* o = t.cls->factory();
        n.reset(static_cast<Node*>(o));
    }
    if (!n) return nullptr;
    Node* root = scene_root ? scene_root : n.get();
    n->set_name(t.name);
    if (scene_root) n->set_owner(scene_root);
    made.push_back(n.get());
    for (int ci : t.children) {
        auto child = build(*nodes_[size_t(ci)], root, made);
        if (child) n->add_child(std::move(child));
    }
    for (const auto& p : t.props) {
        if (p.local) p.info->setter(n.get(), copy_locals(p.value, locals_));
        else p.info->setter(n.get(), p.value);  // by reference: no copy of the value
    }
    for (const auto& o : t.overrides) {
        Node* target = n->get_node_or_null(o.node);
        // Checked at compile time; only a class that makes children of its own could move one.
        if (!target) {
            log::error(scene_path_ + ": override target not found: " + o.node);
            continue;
        }
        for (const auto& v : o.values) {
            // value refers either to the fresh copy or straight to the template's value, so shared
            // values are passed on without copying.
            const Variant copied = v.local ? copy_locals(v.value, locals_) : Variant();
            const Variant& value = v.local ? copied : v.value;
            if (v.info) v.info->setter(target, value);
            else target->set_indexed(v.path, value);
        }
    }
    // The path is empty for ordinary nodes, since node refuses a placeholder without one. The
    // groups are stored for the scene to come, and the early return keeps the placeholder itself
    // out of them.
    if (!t.placeholder_path.empty())
        if (auto* ph = dynamic_cast<InstancePlaceholder*>(n.get())) {
            ph->set_instance_path(t.placeholder_path);
            for (const auto& [node, prop, value] : t.placeholder_values) ph->set_stored_value(node, prop, value);
            for (const auto& g : t.groups) ph->add_stored_group(g);
            return n;
        }
    for (const auto& g : t.groups) n->add_to_group(g, true);
    return n;
}

// Each call builds a separate tree from unchanged templates; resources not marked local are shared
// between the trees. Connections are made last, because either end may be anywhere in the tree. A
// nested instance has made its own connections before the outer scene applies props and overrides
// to it.
std::unique_ptr<Node> PackedScene::instance() const {
    if (nodes_.empty()) return nullptr;
    std::vector<Node*> made;
    made.reserve(nodes_.size());
    auto root = build(*nodes_[0], nullptr, made);
    if (!root) return nullptr;
    root->set_filename(scene_path_);
    for (const auto& ct : connections_) {
        Node* from = root->get_node_or_null(ct.from);
        Node* to = root->get_node_or_null(ct.to);
        if (!from || !to) {
            log::error(scene_path_ + ": connection " + ct.from + ":" + ct.signal + " -> " + ct.to +
                       " has a missing end");
            continue;
        }
        from->connect(ct.signal, to, ct.method, ct.binds, ct.flags);
    }
    return root;
}

std::shared_ptr<PackedScene> PackedScene::load(std::string_view path) {
    return ResourceLoader::load_as<PackedScene>(path);
}

namespace {
// Every scene path and resource path a scene file names, for stepped loading. A
// placeholder's scene is read only when it is replaced.
void collect_dependencies(const json& j, std::vector<std::string>& out) {
    // Works on key names alone, at any depth and without compiling, so paths may repeat and an
    // "instance" key inside a property value counts as well. A placeholder loses only its own
    // "instance" path; resources named in its props are still listed, as compiling the outer scene
    // loads them.
    if (j.is_object()) {
        const bool placeholder =
            j.contains("placeholder") && j["placeholder"].is_boolean() && j["placeholder"].get<bool>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "instance" && placeholder) continue;
            if ((it.key() == "instance" || it.key() == "$res") && it.value().is_string())
                out.push_back(it.value().get<std::string>());
            else collect_dependencies(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collect_dependencies(e, out);
    }
}
}  // namespace

// The lister and the loader each read the file themselves. An unreadable or invalid file gives an
// empty dependency list, and the loader is the one that reports the problem.
void PackedScene::register_format() {
    ResourceLoader::add_dependency_lister({"json"}, [](const std::string& file) {
        std::vector<std::string> out;
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        json doc = json::parse(ss.str(), nullptr, false);
        if (!doc.is_discarded()) collect_dependencies(doc, out);
        return out;
    });
    ResourceLoader::add_format_loader(
        {"json"}, [](const std::string& res_path, const std::string& file, Error& err) -> ResourcePtr {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                err = Error::ERR_FILE_CANT_OPEN;
                return nullptr;
            }
            std::stringstream ss;
            ss << in.rdbuf();
            std::vector<std::string> errors, warnings;
            // The resource path without its extension is the scene path.
            std::string scene_path = res_path;
            // "ui/menu.json" loses its last five characters and becomes "ui/menu". This text goes
            // on the compile stack, so a cycle is found when "instance" paths are written in the
            // same form.
            if (str::ends_with(scene_path, ".json")) scene_path.resize(scene_path.size() - 5);
            auto scene = compile(scene_path, ss.str(), errors, warnings);
            for (const auto& w : warnings) log::warning(w);
            for (const auto& e : errors) log::error(e);
            if (!scene) {
                err = Error::ERR_PARSE_ERROR;
                return nullptr;
            }
            return scene;
        });
}

// The scene must lie directly under allowed_prefix. With "levels/", the path "levels/one" passes,
// while "levels/a/one", "levels/../one" and "levels/" alone are refused. The prefix is compared as
// text, so pass it with its trailing slash. Null means a refused path, a failed load or a root
// that could not be built.
std::unique_ptr<Node> instance_checked(std::string_view path, std::string_view allowed_prefix) {
    std::string p(path);
    // The length test comes before front(), so p is not empty there even with an empty prefix. The
    // last search starts behind the prefix, so the prefix's own slashes do not count.
    bool ok = str::begins_with(p, allowed_prefix) && p.size() > allowed_prefix.size() &&
              p.find("..") == std::string::npos && p.find('\\') == std::string::npos && p.front() != '/' &&
              p.find('/', allowed_prefix.size()) == std::string::npos;
    if (!ok) {
        log::error("Refused to instance " + p + ": only scenes under " + std::string(allowed_prefix) +
                   " are allowed here");
        return nullptr;
    }
    auto scene = PackedScene::load(p);
    if (!scene) return nullptr;
    return scene->instance();
}

}  // namespace engine
