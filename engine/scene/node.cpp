/*
 * Keeps the ownership tree of nodes and carries subtrees into and out of a SceneTree. Adding a
 * child links it first, then sets the tree pointer on its whole subtree, then runs the enter pass
 * and the ready pass; removal runs the exit pass while all links still stand and cuts them
 * afterwards. While a node's children are walked by the enter, exit or predelete pass, blocked_
 * makes add and remove on that node fail. Sibling names stay unique because attaching and renaming
 * both go through unique_child_name(), and path lookup relies on that. Coroutines are held in
 * tasks_ and tied to their node by object ID.
 */
#include "engine/scene/node.hpp"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/core/strings.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/signal_names.hpp"

namespace engine {

VREGISTER(Node)

void Node::bind(ClassBuilder<Node>& b) {
    b.property("name", &Node::get_name_copy, &Node::set_name_str);
    b.property("pause_mode", &Node::get_pause_mode, &Node::set_pause_mode);
    b.method("queue_free", &Node::queue_free);
    b.method("free", &Node::free);
    b.method("set_process", &Node::set_process);
    b.method("set_physics_process", &Node::set_physics_process);
    b.method("set_process_input", &Node::set_process_input);
    b.method("set_process_unhandled_input", &Node::set_process_unhandled_input);
    b.method("is_processing", &Node::is_processing);
    b.method("is_physics_processing", &Node::is_physics_processing);
    b.method("add_to_group", &Node::add_to_group_str, {false});
    b.method("remove_from_group", &Node::remove_from_group_str);
    b.method("is_in_group", &Node::is_in_group_str);
    b.method("get_child_count", &Node::get_child_count);
    b.method("get_index", &Node::get_index);
    b.method("raise", &Node::raise);
    b.method("is_inside_tree", &Node::is_inside_tree);
    b.method_vararg("get_node", [](Node* n, const Variant* a, int c) -> Variant {
        return c > 0 ? Variant(n->get_node(a[0].to_string())) : Variant();
    });
    b.method_vararg("get_node_or_null", [](Node* n, const Variant* a, int c) -> Variant {
        return c > 0 ? Variant(n->get_node_or_null(a[0].to_string())) : Variant();
    });
    b.method_vararg("get_parent", [](Node* n, const Variant*, int) -> Variant { return Variant(n->get_parent()); });
    b.method_vararg("get_owner", [](Node* n, const Variant*, int) -> Variant { return Variant(n->get_owner()); });
    b.method_vararg("get_path", [](Node* n, const Variant*, int) -> Variant { return n->get_path(); });
    // The first argument is the method name and the rest are passed on. With the name alone the
    // range a + 1 to a + c is empty, so the call gets no arguments.
    b.method_vararg("call_deferred", [](Node* n, const Variant* a, int c) -> Variant {
        if (c > 0) MessageQueue::get().push_call(n->get_instance_id(), a[0].to_string(), VariantList(a + 1, a + c));
        return {};
    });
    b.signal(scene::signals::READY);
    b.signal(scene::signals::TREE_ENTERED);
    b.signal(scene::signals::TREE_EXITING);
    b.signal(scene::signals::TREE_EXITED);
    b.signal(scene::signals::RENAMED);
}

Node::Node() : name_("Node") {}

Node::~Node() {
    // Suspended coroutines go first: nothing of this node may be touched by them again.
    tasks_.clear();
    // No hook, notification or signal is sent from here: in a destructor the subclass part of the
    // object is already gone. Only the tree's own records are cleared.
    if (tree_) {
        // Deleted while still inside the tree (the tree itself is going away): leave quietly.
        for (auto& g : groups_) tree_->group_remove(g.name, this);
        tree_->node_exited(this);
    }
    // Children are destroyed by the unique_ptrs; make sure none of them reaches back here.
    for (auto& c : children_) {
        VESSA_ASSERT(c->parent_ == this, "a child whose parent link points elsewhere");
        c->parent_ = nullptr;
    }
}

// --- hooks

uint32_t Node::read_hooks() const {
    // typeid(*this) gives the final class of the object, so the comparison holds only when that
    // very class registered itself.
    const ClassInfo* info = get_class_info();
    // A subclass without VCLASS reports its registered base, whose overrides may not be its
    // own: call every hook rather than miss one.
    const bool registered = info->type && *info->type == typeid(*this);
    return registered ? info->hooks : HOOK_ALL;
}

// --- names and paths

void Node::set_name(std::string_view name) {
    // An empty name becomes "Node", and "a/b:c" becomes "a_b_c", since get_node_or_null() would
    // split or cut the name at those characters.
    std::string wanted = name.empty() ? std::string("Node") : std::string(name);
    // Node names may not hold path characters.
    for (char& c : wanted)
        if (c == '/' || c == ':') c = '_';
    // Passing this keeps the node's own current name from counting as a clash, so setting the same
    // name again ends at the next line without a signal.
    if (parent_) wanted = parent_->unique_child_name(wanted, this);
    if (wanted == name_) return;
    // The index finds its entry through the child's current name, so the old entry must go before
    // name_ changes and the new one be added after.
    if (parent_) parent_->index_remove(this);
    name_ = std::move(wanted);
    if (parent_) parent_->index_add(this);
    emit_signal(scene::signals::RENAMED);
}

namespace {
// Below this many children a name is found by scanning the list. The index is built when the 16th
// child is attached, and is then kept even if the count falls again.
constexpr size_t INDEX_THRESHOLD = 16;

// "Pinata12" -> ("Pinata", 12); a name without a numeric suffix gives 0.
std::pair<std::string, int> split_suffix(std::string_view name) {
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    // All-digit names such as "123" and names with no digits at the end stay whole with suffix 0.
    // So do suffixes of more than nine digits, which keeps std::stoi within the range of int: the
    // largest value it gets is 999999999.
    if (end == 0 || end == name.size() || name.size() - end > 9) return {std::string(name), 0};
    return {std::string(name.substr(0, end)), std::stoi(std::string(name.substr(end)))};
}
}  // namespace

void Node::index_add(Node* child) {
    if (!child_index_) {
        if (children_.size() < INDEX_THRESHOLD) return;
        child_index_ = std::make_unique<ChildIndex>();
        // The child is left out of this fill and added below like any later one, so the assertion
        // checks it against all its siblings.
        for (const auto& c : children_)
            if (c.get() != child) child_index_->by_name.emplace(c->name_, c.get());
    }
    const bool fresh = child_index_->by_name.emplace(child->name_, child).second;
    VESSA_ASSERT(fresh, "two children of one node share a name");
    (void)fresh;
}

void Node::index_remove(Node* child) {
    if (!child_index_) return;
    auto it = child_index_->by_name.find(child->name_);
    // The entry is erased only if it is this child's own, so a sibling registered under the name
    // keeps its place.
    if (it != child_index_->by_name.end() && it->second == child) child_index_->by_name.erase(it);
    auto [base, suffix] = split_suffix(child->name_);
    // A freed suffix lowers the search start. With "Pinata" and "Pinata2" to "Pinata5" taken the
    // start is 6; removing "Pinata3" sets it to 3, and the next clash gets "Pinata3". Suffixes
    // below 2 don't matter, as the search never starts lower.
    if (suffix >= 2) {
        auto h = child_index_->next_suffix.find(base);
        if (h != child_index_->next_suffix.end() && suffix < h->second) h->second = suffix;
    }
}

// Returns the wanted name if no child other than `ignore` has it, or else the base name with a
// free number. It only picks the name: the caller must store it and update the index.
std::string Node::unique_child_name(std::string_view wanted, const Node* ignore) const {
    auto taken = [&](std::string_view n) {
        if (child_index_) {
            auto it = child_index_->by_name.find(std::string(n));
            return it != child_index_->by_name.end() && it->second != ignore;
        }
        for (const auto& c : children_)
            if (c.get() != ignore && c->name_ == n) return true;
        return false;
    };
    if (!taken(wanted)) return std::string(wanted);
    // Strip a numeric suffix so "Pinata2" clashing again becomes "Pinata3", not "Pinata22".
    std::string base = split_suffix(wanted).first;
    // The plain name counts as the first, so the first duplicate of "Pinata" is "Pinata2". The
    // search doesn't start from the wanted number: if "Pinata5" clashes while "Pinata2" is free,
    // the result is "Pinata2", not "Pinata6".
    int from = 2;
    if (child_index_) {
        auto h = child_index_->next_suffix.find(base);
        if (h != child_index_->next_suffix.end()) from = h->second;
    }
    for (int i = from;; ++i) {
        std::string candidate = base + std::to_string(i);
        if (!taken(candidate)) {
            // Every suffix below i is taken: the next search may start after it.
            if (child_index_) child_index_->next_suffix[base] = i + 1;
            return candidate;
        }
    }
}

std::string Node::get_path() const {
    // A node without a parent gives "/root" when it is in a tree and just its name when it isn't.
    if (!parent_) return tree_ ? "/" + name_ : name_;
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    std::string out;
    // Only the topmost ancestor decides whether the path is absolute: "/root/World/Player" inside
    // a tree, "World/Player" in a detached subtree.
    bool absolute = chain.back()->tree_ != nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (absolute || it != chain.rbegin()) out += "/";
        out += (*it)->name_;
    }
    return out;
}

Node* Node::get_node_or_null(std::string_view path) const {
    // A ":property" part belongs to property paths, not to nodes.
    if (auto colon = path.find(':'); colon != std::string_view::npos) path = path.substr(0, colon);
    const Node* cur = this;
    if (path.empty() || path == ".") return const_cast<Node*>(this);
    // An absolute path climbs to the topmost ancestor, in a tree or not. For "/root/World" the
    // first segment "root" must equal that node's name, and the loop below then resolves "World"
    // from there.
    if (path.front() == '/') {
        while (cur->parent_) cur = cur->parent_;
        path.remove_prefix(1);
        // The first segment names the root itself.
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != cur->name_) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Node*>(cur);
        path.remove_prefix(slash + 1);
    }
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash is harmless: after "a/" the last
    // segment is empty and is skipped. In the same way "a//b" resolves like "a/b".
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg == "..") {
            // Going above the topmost node gives null, not the topmost node again.
            cur = cur->parent_;
            if (!cur) return nullptr;
        } else if (!seg.empty() && seg != ".") {
            const Node* found = nullptr;
            if (cur->child_index_) {
                auto it = cur->child_index_->by_name.find(std::string(seg));
                if (it != cur->child_index_->by_name.end()) found = it->second;
            } else {
                for (const auto& c : cur->children_)
                    if (c->name_ == seg) {
                        found = c.get();
                        break;
                    }
            }
            if (!found) return nullptr;
            cur = found;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(cur);
}

Node* Node::get_node(std::string_view path) const {
    Node* n = get_node_or_null(path);
    if (!n) log::error("Node not found: \"" + std::string(path) + "\" (relative to \"" + get_path() + "\")");
    return n;
}

// Returns "." for the node itself and an empty string when `other` is null or hangs under a
// different root, so the two cases can be told apart.
std::string Node::get_path_to(const Node* other) const {
    if (!other) return {};
    std::vector<const Node*> mine, theirs;
    for (const Node* n = this; n; n = n->parent_) mine.push_back(n);
    for (const Node* n = other; n; n = n->parent_) theirs.push_back(n);
    if (mine.back() != theirs.back()) return {};
    // Both lists run from the node up to the root. Shared ancestors are popped until the last
    // entry of each is the deepest common one. For two children X and Y of World, the lists [X,
    // World, root] and [Y, World, root] lose root.
    while (mine.size() > 1 && theirs.size() > 1 && mine[mine.size() - 2] == theirs[theirs.size() - 2]) {
        mine.pop_back();
        theirs.pop_back();
    }
    std::string out;
    // One ".." for each step from this node up to the common ancestor, then the names down to
    // `other`. From /root/A/X to /root/B that gives two steps up and "B": "../../B".
    for (size_t i = 0; i + 1 < mine.size(); ++i) out += out.empty() ? ".." : "/..";
    for (size_t i = theirs.size() - 1; i-- > 0;) {
        if (!out.empty()) out += "/";
        out += theirs[i]->name_;
    }
    return out.empty() ? "." : out;
}

// Direct children are tested before any of them is searched deeper, so a matching child wins over
// a match further down under an earlier sibling. Below that, branches are searched one after
// another.
Node* Node::find_node(std::string_view pattern, bool recursive) const {
    for (const auto& c : children_)
        if (str::match(c->name_, pattern)) return c.get();
    if (recursive)
        for (const auto& c : children_)
            if (Node* n = c->find_node(pattern, true)) return n;
    return nullptr;
}

Node* Node::find_parent(std::string_view pattern) const {
    for (Node* p = parent_; p; p = p->parent_)
        if (str::match(p->name_, pattern)) return p;
    return nullptr;
}

// --- hierarchy

Node* Node::get_child(int i) const {
    // Negative indices count from the end: with three children, -1 becomes 2 and -4 becomes -1,
    // which gives null.
    if (i < 0) i += get_child_count();
    if (i < 0 || i >= get_child_count()) return nullptr;
    return children_[size_t(i)].get();
}

// A copy of the pointers, so a caller may add, remove or move children while going through it. The
// pointers don't own the nodes and dangle once a node is deleted.
std::vector<Node*> Node::get_children_list() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

int Node::get_index() const {
    if (!parent_) return -1;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return -1;
}

// True for an ancestor at any depth, not only the direct parent. A node is not its own parent
// here, and null gives false.
bool Node::is_a_parent_of(const Node* n) const {
    for (const Node* p = n ? n->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

Node* Node::add_child(std::unique_ptr<Node> child) { return add_child_at(std::move(child), -1); }

Node* Node::add_child_below_node(Node* sibling, std::unique_ptr<Node> child) {
    // A null sibling, or one with another parent, gives -1, which appends the child at the end.
    // The foreign sibling is logged, but the child is still added.
    int at = sibling && sibling->parent_ == this ? sibling->get_index() + 1 : -1;
    if (sibling && sibling->parent_ != this)
        log::error("add_child_below_node: " + sibling->get_name() + " is not a child of " + name_);
    return add_child_at(std::move(child), at);
}

// The child is taken by value, so a refused one is destroyed when the call returns null; a raw
// pointer to it must not be used after that.
Node* Node::add_child_at(std::unique_ptr<Node> child, int index) {
    if (!child) {
        log::error("add_child: null child given to " + name_);
        return nullptr;
    }
    if (child->parent_) {
        log::error("add_child: " + child->name_ + " already has a parent");
        return nullptr;
    }
    // A node placed under its own descendant would form a loop in which the nodes own each other
    // and no root reaches them.
    if (child.get() == this || child->is_a_parent_of(this)) {
        log::error("add_child: cannot add " + child->name_ + " under its own descendant");
        return nullptr;
    }
    // A walk over children_ by index is under way further up the stack; an insertion now could
    // make it skip a child or visit one twice.
    if (blocked_ > 0) {
        log::error("add_child: " + name_ +
                   " is busy setting up its children; use call_deferred(\"add_child\", ...) instead");
        return nullptr;
    }
    Node* raw = child.get();
    attach_child(std::move(child), index);
    raw->_notification(NOTIFICATION_PARENTED);
    if (tree_) {
        // The whole subtree gets its tree pointer before the first enter hook runs, as
        // propagate_enter_tree() asserts it. Ready follows only after every node of the subtree
        // has entered.
        raw->set_tree_recursive(tree_);
        raw->propagate_enter_tree();
        raw->propagate_ready();
    }
    return raw;
}

void Node::attach_child(std::unique_ptr<Node> child, int index) {
    VESSA_ASSERT(!child->parent_ && !child->tree_, "a node attached while it still has a parent or a tree");
    // The name is settled before the child is listed and indexed, because index_add() asserts that
    // it is unique. It is written directly, so a changed name sends no "renamed" signal here.
    child->name_ = unique_child_name(child->name_, child.get());
    child->parent_ = this;
    // Any negative or too large index appends. This differs from move_child(), where negative
    // indices count from the end.
    if (index < 0 || index > int(children_.size())) index = int(children_.size());
    Node* raw = child.get();
    children_.insert(children_.begin() + index, std::move(child));
    index_add(raw);
    // A child joining a tree is placed in its lists as it enters.
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->parent_ != this) {
        log::error("remove_child: " + (child ? child->name_ : std::string("null")) + " is not a child of " + name_);
        return nullptr;
    }
    if (blocked_ > 0) {
        log::error("remove_child: " + name_ +
                   " is busy setting up its children; use call_deferred(\"remove_child\", ...) instead");
        return nullptr;
    }
    // The exit pass runs with parent and tree links intact, so hooks can still use paths and
    // groups. Only then is the tree pointer cleared on the whole subtree.
    if (child->tree_) {
        child->propagate_exit_tree();
        child->set_tree_recursive(nullptr);
    }
    // Searched after the exit hooks, which may have moved siblings and so changed the child's
    // position.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    VESSA_ASSERT(it != children_.end(), "a node whose parent does not list it among its children");
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    index_remove(out.get());
    out->parent_ = nullptr;  // the tree heard of its exit
    out->_notification(NOTIFICATION_UNPARENTED);
    // The child's own tree pointer is already null, so the parent's tells whether it has just left
    // a tree. Handlers of "tree_exited" therefore see the node outside.
    if (tree_) out->propagate_after_exit();
    return out;
}

void Node::move_child(Node* child, int to_index) {
    if (!child || child->parent_ != this) {
        log::error("move_child: not a child of " + name_);
        return;
    }
    int from = child->get_index();
    // With four children, -1 becomes 3, and 9 is clamped to 3.
    if (to_index < 0) to_index += int(children_.size());
    to_index = std::clamp(to_index, 0, int(children_.size()) - 1);
    if (from == to_index) return;
    auto up = std::move(children_[size_t(from)]);
    // After the erase, to_index is the final position: moving A to 2 in [A, B, C, D] leaves [B, C,
    // D] and then gives [B, C, A, D]. The node never leaves the tree, so no enter or exit hook
    // runs.
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + to_index, std::move(up));
    mark_structure_changed();
    child->_notification(NOTIFICATION_MOVED_IN_PARENT);
}

void Node::raise() {
    if (parent_) parent_->move_child(this, parent_->get_child_count() - 1);
}

void Node::reparent(Node* new_parent, bool keep_global_transform) {
    if (!new_parent || !parent_ || new_parent == parent_) {
        if (!parent_) log::error("reparent: " + name_ + " has no parent");
        return;
    }
    // Read while the node still hangs under its old parent, since the move replaces the ancestors
    // that a global transform depends on.
    std::optional<Transform2D> xf = keep_global_transform ? _get_global_transform_for_reparent() : std::nullopt;
    ObjectID owner = owner_;
    std::unique_ptr<Node> self = parent_->remove_child(this);
    // The old parent is busy or refused; the node stays where it was and remove_child() has logged
    // why.
    if (!self) return;
    new_parent->add_child(std::move(self));
    owner_ = owner;
    if (xf) _set_global_transform_for_reparent(*xf);
}

// The owner is kept as an ID, not a pointer, so an owner that has been freed reads as null.
Node* Node::get_owner() const { return owner_ ? dynamic_cast<Node*>(ObjectDB::get(owner_)) : nullptr; }
void Node::set_owner(Node* owner) { owner_ = owner ? owner->get_instance_id() : ObjectID{}; }

void Node::mark_structure_changed() {
    if (tree_) tree_->structure_changed();
}

void Node::set_tree_recursive(SceneTree* tree) {
    tree_ = tree;
    for (auto& c : children_) c->set_tree_recursive(tree);
}

void Node::propagate_enter_tree() {
    VESSA_ASSERT(tree_ && (!parent_ || parent_->tree_ == tree_), "a node entering a tree its parent is not in");
    // Read here, never during construction, when the object is not yet of its final class.
    if (hooks_ == HOOKS_UNREAD) hooks_ = uint8_t(read_hooks());
    // Parents enter before their children, so the parent's effective mode is already settled when
    // a child inherits it.
    update_effective_pause();
    // The tree and the groups know the node before its own hook runs, so code in _enter_tree() can
    // already rely on its membership.
    tree_->node_entered(this);
    for (auto& g : groups_) tree_->group_add(g.name, this);
    _notification(NOTIFICATION_ENTER_TREE);
    _enter_tree();
    emit_signal(scene::signals::TREE_ENTERED);
    ++blocked_;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_enter_tree();
    --blocked_;
}

void Node::propagate_ready() {
    // Children may add children in their ready; walk by index.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_ready();
    // Ready runs once in a node's life: a node removed and added again enters the tree again but
    // skips this. The tree_ test covers a node that a hook of its children has taken out of the
    // tree meanwhile.
    if (!ready_done_ && tree_) {
        // Set before the hook, so is_ready() is already true inside _ready() and a nested pass
        // can't run it twice.
        ready_done_ = true;
        _notification(NOTIFICATION_READY);
        _ready();
        emit_signal(scene::signals::READY);
    }
}

void Node::propagate_exit_tree() {
    ++blocked_;
    // Children leave first, the last one first, which mirrors the order in which they entered.
    for (size_t i = children_.size(); i-- > 0;) children_[i]->propagate_exit_tree();
    --blocked_;
    _notification(NOTIFICATION_EXIT_TREE);
    _exit_tree();
    emit_signal(scene::signals::TREE_EXITING);
    if (tree_) {
        // Groups are left only after the hook and the signal, so both still find the node in them.
        // groups_ itself is kept, and the node joins them again at its next entry.
        for (auto& g : groups_) tree_->group_remove(g.name, this);
        tree_->node_exited(this);
    }
}

void Node::propagate_after_exit() {
    for (auto& c : children_) c->propagate_after_exit();
    emit_signal(scene::signals::TREE_EXITED);
}

void Node::propagate_predelete() {
    ++blocked_;
    for (size_t i = children_.size(); i-- > 0;) children_[i]->propagate_predelete();
    --blocked_;
    _notification(NOTIFICATION_PREDELETE);
}

// --- groups

void Node::add_to_group(std::string_view group, bool persistent) {
    // A second call for the same group changes nothing, not even the persistent flag given the
    // first time.
    if (is_in_group(group)) return;
    groups_.push_back({std::string(group), persistent});
    if (tree_) tree_->group_add(group, this);
}

void Node::remove_from_group(std::string_view group) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const GroupEntry& g) { return g.name == group; });
    if (it == groups_.end()) return;
    // The entry is erased last because `group` may be a view of that entry's own name.
    if (tree_) tree_->group_remove(group, this);
    groups_.erase(it);
}

bool Node::is_in_group(std::string_view group) const {
    for (const auto& g : groups_)
        if (g.name == group) return true;
    return false;
}

std::vector<std::string> Node::get_groups() const {
    std::vector<std::string> out;
    for (const auto& g : groups_) out.push_back(g.name);
    return out;
}

// --- processing and pause

void Node::set_process(bool on) {
    if (process_ == on) return;
    process_ = on;
    // Only switching on is reported to the tree; switching off just changes what is_processing()
    // answers. The other switches below follow the same pattern, and a call that changes nothing
    // ends early.
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_physics_process(bool on) {
    if (physics_process_ == on) return;
    physics_process_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_process_needed(bool on) {
    if (process_needed_ == on) return;
    process_needed_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_physics_process_needed(bool on) {
    if (physics_process_needed_ == on) return;
    physics_process_needed_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_process_input(bool on) {
    if (process_input_ == on) return;
    process_input_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_process_unhandled_input(bool on) {
    if (process_unhandled_input_ == on) return;
    process_unhandled_input_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}
void Node::set_process_unhandled_key_input(bool on) {
    if (process_unhandled_key_input_ == on) return;
    process_unhandled_key_input_ = on;
    if (on && tree_) tree_->processing_switched_on(this);
}

void Node::set_pause_mode(PauseMode mode) {
    pause_mode_ = mode;
    // Outside a tree only the setting is stored; propagate_enter_tree() works out the effective
    // mode on entry.
    if (tree_) update_effective_pause();
}

void Node::update_effective_pause() {
    PauseMode eff = pause_mode_;
    // INHERIT without a parent means STOP. Under a PROCESS menu, an INHERIT button therefore gets
    // PROCESS, while the same button in a detached subtree whose ancestors all inherit gets STOP.
    if (eff == PauseMode::INHERIT) eff = parent_ ? parent_->effective_pause_ : PauseMode::STOP;
    if (eff == effective_pause_ && tree_ && ready_done_) {
        // Children follow only when something changed above them.
    }
    effective_pause_ = eff;
    // A child with a mode of its own doesn't depend on this node, so its whole branch can be left
    // alone.
    for (auto& c : children_)
        if (c->pause_mode_ == PauseMode::INHERIT) c->update_effective_pause();
}

bool Node::can_process() const {
    // A node outside a tree never processes. While the tree runs, the pause mode doesn't matter,
    // so even a STOP node gets true.
    if (!tree_) return false;
    if (!tree_->is_paused()) return true;
    return effective_pause_ == PauseMode::PROCESS;
}

double Node::get_process_delta_time() const { return tree_ ? tree_->get_process_delta() : 0.0; }
double Node::get_physics_process_delta_time() const { return tree_ ? tree_->get_physics_delta() : 1.0 / 60.0; }

// Every node of the subtree is told, parents first, whatever its pause mode; a node that cares has
// to ask can_process() itself.
void Node::propagate_pause_notification(bool paused) {
    _notification(paused ? NOTIFICATION_PAUSED : NOTIFICATION_UNPAUSED);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_pause_notification(paused);
}

// --- freeing

void Node::queue_free() { force_free(); }

void Node::force_free() {
    if (queued_for_deletion_) return;
    // The flag makes a second request do nothing, so a node can't be queued for deletion twice.
    queued_for_deletion_ = true;
    if (tree_) {
        tree_->queue_delete(this);
    } else if (SceneTree* t = SceneTree::try_get()) {
        t->queue_delete(this);
    }
}

void Node::free() {
    if (!parent_) {
        log::error("free: " + name_ + " has no parent; delete it through its owner instead");
        return;
    }
    std::unique_ptr<Node> self = parent_->remove_child(this);
    if (!self) return;  // the parent is busy; remove_child said so
    // Sent before the destructors start, while each object of the subtree is still complete. The
    // caller must not touch the node once free() has returned from here.
    self->propagate_predelete();
    // `self` goes out of scope here and deletes the node and its subtree.
}

// --- coroutines

namespace {
uint64_t g_task_serial = 0;
}

TaskHandle Node::start(Task<void> task) {
    // An invalid task gives an empty handle, on which cancel() does nothing.
    if (!task.valid()) return {};
    clean_finished_tasks();
    auto h = task.release();
    auto state = std::make_shared<TaskState>();
    state->owner = get_instance_id();
    state->serial = ++g_task_serial;
    state->handle = h;
    // The promise must know its state, and tasks_ must list it, before the first resume: the body
    // may start a signal wait or cancel itself at once, and both go through them.
    h.promise().root = state;
    h.promise().started = true;
    tasks_.push_back(state);
    TaskHandle handle(state);
    // Keep the state alive while it runs even if the node is freed meanwhile.
    std::shared_ptr<TaskState> keep = state;
    h.resume();
    // A task that never had to wait, or was cancelled in its first run, is dropped here instead of
    // staying until the next start() cleans up.
    if (keep->done) {
        auto it = std::find(tasks_.begin(), tasks_.end(), keep);
        if (it != tasks_.end() && ObjectDB::get(keep->owner) == this) tasks_.erase(it);
    }
    return handle;
}

void Node::clean_finished_tasks() {
    std::erase_if(tasks_, [](const std::shared_ptr<TaskState>& s) { return s->done; });
}

// Drops only this node's references. A state that start() is still holding on the stack lives
// until that call ends.
void Node::cancel_tasks() { tasks_.clear(); }

int Node::get_running_task_count() const {
    int n = 0;
    // Finished tasks can stay in the list until the next cleanup, so each one is checked instead
    // of taking the list's size.
    for (const auto& t : tasks_) n += !t->done;
    return n;
}

std::vector<std::string> Node::describe_tasks() const {
    std::vector<std::string> out;
    for (const auto& t : tasks_)
        if (!t->done) out.push_back(get_path() + ": " + (t->waiting_on.empty() ? "running" : t->waiting_on));
    return out;
}

void TaskHandle::cancel() {
    // The handle holds its state weakly, so cancelling a task that is already gone does nothing.
    auto s = state_.lock();
    if (!s) return;
    if (Node* owner = dynamic_cast<Node*>(ObjectDB::get(s->owner))) {
        auto& tasks = owner->tasks_;
        std::erase(tasks, s);
    }
    // The local reference still keeps the state alive here, and start(), if it is running this
    // task, sees the mark when resume() returns.
    s->done = true;
}

// Returns true when the source has the signal, so the wait can go on. Otherwise the whole task is
// cancelled, not just the innermost coroutine, and false tells the caller that there is nothing to
// wait for.
bool detail::accept_signal_wait(Object* source, const std::string& signal, std::weak_ptr<TaskState> root) {
    std::string problem =
        source ? source->get_class_info()->check_signal(signal) : "a null object has no signal \"" + signal + "\"";
    if (problem.empty()) return true;
    Node* owner = dynamic_cast<Node*>(ObjectDB::get(root_owner(root)));
    // Logged first: ending the chain may destroy the frame that holds `signal`.
    log::error("wait_signal: " + problem + "; the task of " +
               (owner ? owner->get_path() : std::string("a freed node")) + " ends here");
    TaskHandle(std::move(root)).cancel();
    return false;
}

void detail::start_task_on(Object* owner, Task<void> task) {
    // The handle is dropped because the node itself keeps the task. Without a node as owner the
    // task is never resumed here.
    if (Node* n = dynamic_cast<Node*>(owner)) {
        n->start(std::move(task));
        return;
    }
    log::error("A coroutine method was called on " + (owner ? owner->get_class() : std::string("null")) +
               ", which is not a node and cannot own it");
}

// --- debugging and copying

std::string Node::print_tree_pretty() const {
    std::string out;
    // A std::function, because a plain lambda has no name by which to call itself. Each level is
    // indented by two more spaces.
    std::function<void(const Node*, int)> walk = [&](const Node* n, int depth) {
        out += std::string(size_t(depth) * 2, ' ') + n->name_ + " (" + n->get_class() + ")\n";
        for (const auto& c : n->children_) walk(c.get(), depth + 1);
    };
    walk(this, 0);
    return out;
}

std::unique_ptr<Node> Node::duplicate() const {
    // Maps each source node to its copy. Owners and connections are wired only after the whole
    // subtree exists, since they may point to nodes that are copied later.
    std::unordered_map<const Node*, Node*> map;
    std::function<std::unique_ptr<Node>(const Node*)> copy = [&](const Node* src) -> std::unique_ptr<Node> {
        Object* obj = ClassDB::instantiate(src->get_class());
        std::unique_ptr<Node> dst(dynamic_cast<Node*>(obj));
        if (!dst) {
            // The class made an object that isn't a node, or none at all, in which case the delete
            // does nothing. A child that can't be copied is left out with its whole branch; if the
            // root can't be, the result is null.
            delete obj;
            return nullptr;
        }
        for (const PropertyInfo* p : src->get_class_info()->all_properties())
            if (p->getter && p->setter && p->name != "name") p->setter(dst.get(), p->getter(src));
        // Written straight to the field, which is why the property loop skips "name": no signal is
        // sent for a node still being built.
        dst->name_ = src->name_;
        dst->filename_ = src->filename_;
        dst->groups_ = src->groups_;
        dst->pause_mode_ = src->pause_mode_;
        map[src] = dst.get();
        for (const auto& c : src->children_)
            if (auto cc = copy(c.get())) {
                Node* raw = cc.get();
                dst->attach_child(std::move(cc), -1);
                raw->_notification(NOTIFICATION_PARENTED);
            }
        return dst;
    };
    auto out = copy(this);
    if (!out) return nullptr;
    // Owners inside the copy point into the copy.
    for (auto& [src, dst] : map) {
        Node* owner = src->get_owner();
        // An owner outside the subtree isn't in the map, so the copy is left without one. This is
        // also the case for a node that has no owner.
        auto it = owner ? map.find(owner) : map.end();
        if (it != map.end()) dst->owner_ = it->second->get_instance_id();
    }
    // Connections between nodes of the subtree join the copies, in their original order.
    for (auto& [src, dst] : map)
        for (const ConnectionInfo& c : src->get_connections()) {
            // An empty method name marks a connection that can't be made again by name.
            if (c.method.empty()) continue;
            // A freed target, or one that isn't a node, becomes null here. The map never holds
            // null, so it is skipped like a target outside the subtree.
            auto it = map.find(dynamic_cast<const Node*>(ObjectDB::get(c.target)));
            if (it == map.end()) continue;
            dst->connect(c.signal, it->second, c.method, c.binds, c.flags);
        }
    return out;
}

}  // namespace engine
