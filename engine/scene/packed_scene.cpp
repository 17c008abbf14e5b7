#include "engine/scene/packed_scene.hpp"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/class_db.hpp"
#include "engine/scene/node.hpp"

namespace engine {

using json = nlohmann::ordered_json;

// --- resource factory

namespace {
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
    const ClassInfo* cls = nullptr;
    std::shared_ptr<PackedScene> instance;
    std::string name;
    std::vector<std::pair<const PropertyInfo*, Variant>> props;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Variant>>>> overrides;
    std::vector<std::string> groups;
    std::vector<int> children;
};

struct PackedScene::ConnectionTemplate {
    std::string signal, from, to, method;
    VariantList binds;
    uint32_t flags = 0;
};

namespace {

struct Compiler {
    std::string path;
    std::vector<std::string>& errors;
    std::vector<std::string>& warnings;
    std::vector<PackedScene::Reference>& refs;
    std::vector<std::string> stack;  // scenes being compiled, to stop instance cycles

    std::string where(const std::string& node) const { return path + " (node " + node + ")"; }

    Variant plain(const json& j, const std::string& node) {
        switch (j.type()) {
            case json::value_t::null: return {};
            case json::value_t::boolean: return j.get<bool>();
            case json::value_t::number_integer: return j.get<int64_t>();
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
                    const json& v = j.contains("value") ? j["value"] : json();
                    if (t == "Vector2") return coerce(plain(v, node), Variant::Type::VECTOR2, node, "$type");
                    if (t == "Rect2") return coerce(plain(v, node), Variant::Type::RECT2, node, "$type");
                    if (t == "Color") return coerce(plain(v, node), Variant::Type::COLOR, node, "$type");
                    Dictionary fields;
                    for (auto it = j.begin(); it != j.end(); ++it)
                        if (it.key() != "$type") fields.set(it.key(), plain(it.value(), node));
                    std::string err;
                    auto r = ResourceFactory::create(t, fields, err);
                    if (!r) errors.push_back(where(node) + ": " + err);
                    return Variant(r);
                }
                Dictionary d;
                for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), plain(it.value(), node));
                return d;
            }
            default: return {};
        }
    }

    Variant coerce(const Variant& v, Variant::Type want, const std::string& node, const std::string& prop) {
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

    std::vector<std::pair<const PropertyInfo*, Variant>> props_for(const ClassInfo* cls, const json& props,
                                                                  const std::string& node) {
        std::vector<std::pair<const PropertyInfo*, Variant>> out;
        if (props.is_null()) return out;
        if (!props.is_object()) {
            errors.push_back(where(node) + ": \"props\" must be an object");
            return out;
        }
        for (auto it = props.begin(); it != props.end(); ++it) {
            const PropertyInfo* p = cls->find_property(it.key());
            if (!p || !p->setter) {
                warnings.push_back(where(node) + ": unknown property " + it.key() + " of " + cls->name);
                continue;
            }
            out.emplace_back(p, coerce(plain(it.value(), node), p->type, node, it.key()));
        }
        return out;
    }

    int node(const json& j, std::vector<std::unique_ptr<PackedScene::NodeTemplate>>& nodes, const std::string& parent_path) {
        auto t = std::make_unique<PackedScene::NodeTemplate>();
        int index = int(nodes.size());
        nodes.push_back(nullptr);
        if (!j.is_object()) {
            errors.push_back(path + ": a node must be an object (under " + parent_path + ")");
            nodes[size_t(index)] = std::move(t);
            return index;
        }
        t->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : std::string();
        std::string label = parent_path.empty() ? (t->name.empty() ? "root" : t->name) : parent_path + "/" + t->name;
        const ClassInfo* cls = nullptr;
        if (j.contains("instance")) {
            std::string ipath = j["instance"].is_string() ? j["instance"].get<std::string>() : std::string();
            refs.push_back({PackedScene::Reference::RESOURCE, ipath, where(label)});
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
            cls = ClassDB::get(type);
            if (!cls) errors.push_back(where(label) + ": unknown type " + type);
            else if (!cls->factory) errors.push_back(where(label) + ": type " + type + " cannot be instanced");
            else if (!cls->is_a("Node")) errors.push_back(where(label) + ": type " + type + " is not a node");
            t->cls = cls;
        } else {
            errors.push_back(where(label) + ": a node needs a \"type\" or an \"instance\"");
        }
        if (t->name.empty()) {
            if (t->instance) t->name = str::get_basename(t->instance->get_scene_path());
            else if (cls) t->name = cls->name;
            else t->name = "Node";
        }
        if (cls && j.contains("props")) t->props = props_for(cls, j["props"], label);
        if (j.contains("overrides")) {
            if (!t->instance) errors.push_back(where(label) + ": \"overrides\" only applies to instances");
            else if (!j["overrides"].is_object()) errors.push_back(where(label) + ": \"overrides\" must be an object");
            else
                for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it) {
                    std::vector<std::pair<std::string, Variant>> vals;
                    if (it.value().is_object())
                        for (auto p = it.value().begin(); p != it.value().end(); ++p)
                            vals.emplace_back(p.key(), plain(p.value(), label + "/" + it.key()));
                    t->overrides.emplace_back(it.key(), std::move(vals));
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
                    int ci = node(c, nodes, label);
                    t->children.push_back(ci);
                }
        }
        nodes[size_t(index)] = std::move(t);
        return index;
    }
};

thread_local std::vector<std::string> t_compile_stack;

}  // namespace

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
    Compiler c{path, errors, warnings, scene->references_, t_compile_stack};
    c.stack.push_back(path);
    t_compile_stack.push_back(path);
    size_t errors_before = errors.size();
    c.node(doc["root"], scene->nodes_, "");
    if (doc.contains("connections")) {
        if (!doc["connections"].is_array()) {
            errors.push_back(path + ": \"connections\" must be an array");
        } else {
            for (const auto& cj : doc["connections"]) {
                ConnectionTemplate ct;
                auto text = [&](const char* k) { return cj.contains(k) && cj[k].is_string() ? cj[k].get<std::string>() : std::string(); };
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
                        if (f == "deferred") ct.flags |= 1;
                        else if (f == "oneshot") ct.flags |= 4;
                    }
                c.refs.push_back({Reference::METHOD, ct.method, path + " (connection " + ct.from + ":" + ct.signal + " -> " + ct.to + ")"});
                scene->connections_.push_back(std::move(ct));
            }
        }
    }
    t_compile_stack.pop_back();
    if (errors.size() != errors_before) return nullptr;
    // Connection end points must exist: check on a trial instance.
    auto trial = scene->instance();
    if (!trial) {
        errors.push_back(path + ": could not be instanced");
        return nullptr;
    }
    for (const auto& ct : scene->connections_) {
        Node* from = trial->get_node_or_null(ct.from);
        Node* to = trial->get_node_or_null(ct.to);
        if (!from) errors.push_back(path + ": connection source not found: " + ct.from);
        else if (std::string problem = from->get_class_info()->check_signal(ct.signal); !problem.empty())
            errors.push_back(path + ": " + problem + " (connection source " + ct.from + ")");
        if (!to) errors.push_back(path + ": connection target not found: " + ct.to);
        else if (!to->has_method(ct.method))
            errors.push_back(path + ": " + to->get_class() + " at " + ct.to + " has no method " + ct.method);
    }
    for (size_t i = 0; i < scene->nodes_.size(); ++i)
        for (const auto& [opath, vals] : scene->nodes_[i]->overrides) {
            (void)vals;
            (void)opath;
        }
    if (errors.size() != errors_before) return nullptr;
    return scene;
}

std::string PackedScene::get_root_class() const {
    if (nodes_.empty()) return {};
    const NodeTemplate& r = *nodes_[0];
    if (r.cls) return r.cls->name;
    if (r.instance) return r.instance->get_root_class();
    return {};
}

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
    for (const auto& [p, v] : t.props) p->setter(n.get(), v);
    for (const auto& [path, vals] : t.overrides) {
        Node* target = n->get_node_or_null(path);
        if (!target) {
            log::error(scene_path_ + ": override target not found: " + path);
            continue;
        }
        for (const auto& [prop, v] : vals) target->set_indexed(prop, v);
    }
    for (const auto& g : t.groups) n->add_to_group(g, true);
    return n;
}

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
            log::error(scene_path_ + ": connection " + ct.from + ":" + ct.signal + " -> " + ct.to + " has a missing end");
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
// Every scene path and resource path a scene file names, for stepped loading.
void collect_dependencies(const json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if ((it.key() == "instance" || it.key() == "$res") && it.value().is_string()) out.push_back(it.value().get<std::string>());
            else collect_dependencies(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collect_dependencies(e, out);
    }
}
}  // namespace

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
    ResourceLoader::add_format_loader({"json"}, [](const std::string& res_path, const std::string& file, Error& err) -> ResourcePtr {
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

std::unique_ptr<Node> instance_checked(std::string_view path, std::string_view allowed_prefix) {
    std::string p(path);
    bool ok = str::begins_with(p, allowed_prefix) && p.size() > allowed_prefix.size() && p.find("..") == std::string::npos &&
              p.find('\\') == std::string::npos && p.front() != '/' &&
              p.find('/', allowed_prefix.size()) == std::string::npos;
    if (!ok) {
        log::error("Refused to instance " + p + ": only scenes under " + std::string(allowed_prefix) + " are allowed here");
        return nullptr;
    }
    auto scene = PackedScene::load(p);
    if (!scene) return nullptr;
    return scene->instance();
}

}  // namespace engine
