#include "engine/scene/scene_tree.hpp"

#include <algorithm>
#include <deque>

#include "engine/core/assert.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/signal_names.hpp"

namespace engine {

namespace {
// The trees alive, oldest first; the current one is the last. A tree may die out of order
// (a test's second tree outliving the first), so this is a list, not a chain of links.
std::vector<SceneTree*>& live_trees() {
    static std::vector<SceneTree*> trees;
    return trees;
}
}  // namespace

// A one-shot timer made by create_timer(); owned by the tree until it fires.
struct SceneTree::TreeTimer {
    std::unique_ptr<Object> signal_owner;
    double left;
    bool process_in_pause;
};

class SceneTreeTimer : public Object {
    VCLASS(SceneTreeTimer, Object)
public:
    static void bind(ClassBuilder<SceneTreeTimer>& b) { b.signal(scene::signals::TIMEOUT); }
};
VREGISTER(SceneTreeTimer)

VREGISTER(SceneTree)

void SceneTree::bind(ClassBuilder<SceneTree>& b) {
    b.method("set_pause", &SceneTree::set_pause);
    b.method("is_paused", &SceneTree::is_paused);
    b.method("quit", &SceneTree::quit, {0});
    b.method("set_input_as_handled", &SceneTree::set_input_as_handled);
    b.signal(scene::signals::IDLE_FRAME);
    b.signal(scene::signals::PHYSICS_FRAME);
    b.signal(scene::signals::NODE_ADDED, {"node"});
    b.signal(scene::signals::NODE_REMOVED, {"node"});
}

SceneTree* SceneTree::try_get() { return live_trees().empty() ? nullptr : live_trees().back(); }

SceneTree::SceneTree() {
    live_trees().push_back(this);
    root_ = std::make_unique<Node>();
    root_->set_name("root");
    root_->set_pause_mode(PauseMode::STOP);
    root_->set_tree_recursive(this);
    root_->propagate_enter_tree();
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // No area or exit signals reach nodes of a tree that is being torn down.
    tearing_down_ = true;
    if (root_) {
        root_->propagate_exit_tree();
        root_->set_tree_recursive(nullptr);
        root_->propagate_predelete();
        root_.reset();
    }
    timers_.clear();
    destroy_services();
    physics_hooks_.clear();
    auto& trees = live_trees();
    trees.erase(std::remove(trees.begin(), trees.end(), this), trees.end());
}

size_t SceneTree::next_service_slot() {
    static size_t next = 0;
    return next++;
}

void SceneTree::destroy_services() {
    // Latest made first: a service made by another's first use may rely on it to the end.
    std::vector<Service*> made;
    for (Service& s : services_)
        if (s.object) made.push_back(&s);
    std::sort(made.begin(), made.end(), [](const Service* a, const Service* b) { return a->order > b->order; });
    for (Service* s : made) s->object.reset();
    services_.clear();
}

// --- bookkeeping

namespace {
// Tree orders of a full walk are this far apart; a node not yet placed has none.
constexpr uint64_t ORDER_STRIDE = uint64_t(1) << 32;
constexpr uint64_t NO_ORDER = UINT64_MAX;
}  // namespace

void SceneTree::node_entered(Node* n) {
    n->tree_order_ = NO_ORDER;
    if (!structure_dirty_) entered_.push_back(n->get_instance_id());
}

void SceneTree::node_exited(Node* n) {
    exits_pending_ = true;
    ++exit_generation_;
    if (!structure_dirty_) exited_.push_back(n->get_instance_id());
}

void SceneTree::processing_switched_on(Node* n) {
    if (!structure_dirty_) switched_on_.push_back(n->get_instance_id());
    RunningPass& r = running_;
    if (!r.entries || r.walks != walks_ || n->tree_order_ == NO_ORDER) return;
    std::vector<Entry>& pass = *r.entries;
    const bool wanted = r.kind == Pass::PHYSICS ? n->is_physics_processing() : n->is_processing();
    if (!wanted || r.at >= pass.size() || n->tree_order_ <= pass[r.at].order) return;
    auto it = std::lower_bound(pass.begin() + int64_t(r.at) + 1, pass.end(), n->tree_order_,
                               [](const Entry& e, uint64_t order) { return e.order < order; });
    if (it == pass.end() || it->order != n->tree_order_) pass.insert(it, Entry{n, n->get_instance_id(), n->tree_order_});
}

void SceneTree::queue_delete(Node* node) { delete_queue_.push_back(node->get_instance_id()); }

void SceneTree::group_add(std::string_view group, Node* n) {
    Group& g = groups_[std::string(group)];
    g.nodes.push_back(n);
    g.dirty = true;
}

void SceneTree::group_remove(std::string_view group, Node* n) {
    Group* g = find_group(group);
    if (!g) return;
    auto it = std::find(g->nodes.begin(), g->nodes.end(), n);
    if (it != g->nodes.end()) g->nodes.erase(it);
}

SceneTree::Group* SceneTree::find_group(std::string_view name) {
    auto it = groups_.find(std::string(name));
    return it == groups_.end() ? nullptr : &it->second;
}

void SceneTree::rebuild_lists() {
    if (!structure_dirty_) {
        if (entered_.empty() && switched_on_.empty() && !exits_pending_) return;
        if (update_lists()) return;
    }
    entered_.clear();
    switched_on_.clear();
    exited_.clear();
    exits_pending_ = false;
    process_list_.clear();
    physics_list_.clear();
    input_list_.clear();
    unhandled_list_.clear();
    unhandled_key_list_.clear();
    uint64_t order = 0;
    // Depth-first, children in order: tree order.
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        order += ORDER_STRIDE;
        n->tree_order_ = order;
        Entry e{n, n->get_instance_id(), order};
        if (n->is_processing()) process_list_.push_back(e);
        if (n->is_physics_processing()) physics_list_.push_back(e);
        if (n->is_processing_input()) input_list_.push_back(e);
        if (n->is_processing_unhandled_input()) unhandled_list_.push_back(e);
        if (n->is_processing_unhandled_key_input()) unhandled_key_list_.push_back(e);
        for (size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
    }
    for (auto& [name, g] : groups_) g.dirty = true;
    structure_dirty_ = false;
    ++walks_;
}

// Brings the lists up to date with the nodes that came, went or switched on since they were
// made, as a walk of the whole tree would have made them (in tree order). False when it
// cannot (no room between the neighbours of a new subtree, or one of them not placed yet);
// the whole walk is made then.
bool SceneTree::update_lists() {
    std::vector<Entry>* lists[] = {&process_list_, &physics_list_, &input_list_, &unhandled_list_,
                                   &unhandled_key_list_};
    auto wants = [](const Node* n, int list) {
        switch (list) {
            case 0: return n->is_processing();
            case 1: return n->is_physics_processing();
            case 2: return n->is_processing_input();
            case 3: return n->is_processing_unhandled_input();
            default: return n->is_processing_unhandled_key_input();
        }
    };
    auto live_node = [this](ObjectID id) -> Node* {
        Node* n = dynamic_cast<Node*>(ObjectDB::get(id));
        return n && n->tree_ == this ? n : nullptr;
    };
    if (exits_pending_) {
        // Every node listed that is gone, out of the tree, or back in it at a new place left
        // the tree since it was listed, and each exit was noted: the entries of the nodes
        // noted go, found by their ids alone (the nodes themselves may be freed, and reading
        // them all would cost a cache miss each). A bitmap of the ids answers most entries.
        auto by_id = [](ObjectID x, ObjectID y) { return x.value < y.value; };
        std::sort(exited_.begin(), exited_.end(), by_id);
        constexpr uint64_t BITS = 4096;
        uint64_t seen[BITS / 64] = {};
        auto bit = [](ObjectID id) { return (id.value * 0x9E3779B97F4A7C15ull) >> 52; };
        for (ObjectID id : exited_) seen[bit(id) / 64] |= uint64_t(1) << (bit(id) % 64);
        auto gone = [&](const Entry& e) {
            const uint64_t at = bit(e.id);
            if (!(seen[at / 64] >> (at % 64) & 1)) return false;
            return std::binary_search(exited_.begin(), exited_.end(), e.id, by_id);
        };
        for (std::vector<Entry>* list : lists) {
            list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
            VESSA_ASSERT(std::all_of(list->begin(), list->end(),
                                     [this](const Entry& e) {
                                         return ObjectDB::get(e.id) == e.node && e.node->tree_ == this &&
                                                e.node->tree_order_ == e.order;
                                     }),
                         "a node listed for processing left the tree unnoticed");
        }
        exited_.clear();
        exits_pending_ = false;
    }
    std::vector<Entry> added[5];
    std::vector<Node*> subtree;
    for (ObjectID id : entered_) {
        Node* r = live_node(id);
        if (!r || r->tree_order_ != NO_ORDER) continue;  // gone again, or placed with its parent
        while (r->parent_ && r->parent_->tree_order_ == NO_ORDER) r = r->parent_;
        if (!r->parent_) return false;
        // The placed nodes just before and just after the subtree in tree order. Subtrees
        // that came in the same tick and are not placed yet are stepped over (all of a subtree
        // is placed at once, so an unplaced node has no placed descendant): each later finds
        // room in the half of the gap that the one placed before it left.
        const auto& siblings = r->parent_->children_;
        const size_t at = size_t(r->get_index());
        const Node* before = r->parent_;
        for (size_t i = at; i-- > 0;) {
            if (siblings[i]->tree_order_ == NO_ORDER) continue;
            before = siblings[i].get();
            // The last placed node of its subtree.
            for (bool deeper = true; deeper;) {
                deeper = false;
                for (size_t k = before->children_.size(); k-- > 0;) {
                    if (before->children_[k]->tree_order_ == NO_ORDER) continue;
                    before = before->children_[k].get();
                    deeper = true;
                    break;
                }
            }
            break;
        }
        const Node* after = nullptr;
        for (const Node* x = r; x->parent_ && !after; x = x->parent_) {
            const auto& kids = x->parent_->children_;
            for (size_t i = size_t(x->get_index()) + 1; i < kids.size() && !after; ++i)
                if (kids[i]->tree_order_ != NO_ORDER) after = kids[i].get();
        }
        VESSA_ASSERT(before->tree_order_ != NO_ORDER, "the parent of a new subtree is not placed");
        subtree.clear();
        std::vector<const Node*> stack{r};
        while (!stack.empty()) {
            Node* n = const_cast<Node*>(stack.back());
            stack.pop_back();
            if (n->tree_order_ != NO_ORDER) return false;  // a node that was placed before
            subtree.push_back(n);
            for (size_t i = n->children_.size(); i-- > 0;) stack.push_back(n->children_[i].get());
        }
        const uint64_t low = before->tree_order_;
        const uint64_t count = subtree.size() + 1;
        if (!after && low > NO_ORDER / 2) return false;
        const uint64_t high = after ? after->tree_order_ : low + count * ORDER_STRIDE;
        // The first half of the room, so that the next subtree to come at the same place (a
        // list that grows at its end) finds the other half.
        const uint64_t step = std::min(ORDER_STRIDE, (high - low) / (2 * count));
        if (step == 0) return false;
        for (size_t i = 0; i < subtree.size(); ++i) {
            Node* n = subtree[i];
            n->tree_order_ = low + step * (i + 1);
            for (int l = 0; l < 5; ++l)
                if (wants(n, l)) added[l].push_back({n, n->get_instance_id(), n->tree_order_});
        }
    }
    entered_.clear();
    auto by_order = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    for (ObjectID id : switched_on_) {
        Node* n = live_node(id);
        if (!n || n->tree_order_ == NO_ORDER) continue;  // placed with its subtree
        for (int l = 0; l < 5; ++l) {
            if (!wants(n, l)) continue;
            const Entry e{n, id, n->tree_order_};
            const std::vector<Entry>& list = *lists[l];
            auto it = std::lower_bound(list.begin(), list.end(), e, by_order);
            const bool listed = (it != list.end() && it->order == e.order) ||
                                std::any_of(added[l].begin(), added[l].end(),
                                            [&](const Entry& a) { return a.order == e.order; });
            if (!listed) added[l].push_back(e);
        }
    }
    switched_on_.clear();
    for (int l = 0; l < 5; ++l) {
        if (added[l].empty()) continue;
        std::vector<Entry>& list = *lists[l];
        std::sort(added[l].begin(), added[l].end(), by_order);
        const size_t old = list.size();
        list.insert(list.end(), added[l].begin(), added[l].end());
        std::inplace_merge(list.begin(), list.begin() + int64_t(old), list.end(), by_order);
    }
    for (auto& [name, g] : groups_) g.dirty = true;
    return true;
}

void SceneTree::sort_group(Group& g) {
    rebuild_lists();
    if (!g.dirty) return;
    std::stable_sort(g.nodes.begin(), g.nodes.end(), [](Node* a, Node* b) { return a->tree_order_ < b->tree_order_; });
    g.dirty = false;
}

namespace {

// Asks for the lines of a node's own fields ahead of its turn. A prefetch never faults, so a
// node freed meanwhile does no harm.
void prefetch_node(const Node* n) {
    const char* p = reinterpret_cast<const char*>(n);
    for (size_t at = 0; at < sizeof(Node); at += 64) __builtin_prefetch(p + at);
}

}  // namespace

bool SceneTree::entry_alive(const Entry& e, uint64_t gen_at_start) const {
    if (gen_at_start == exit_generation_) return true;
    return ObjectDB::get(e.id) == e.node && e.node->tree_ == this;
}

// --- stepping

void SceneTree::run_pass(Pass kind, double delta) {
    const bool physics = kind == Pass::PHYSICS;
    std::vector<Entry>& listed = physics ? physics_list_ : process_list_;
    std::vector<Entry>& kept = physics ? physics_pass_ : process_pass_;
    const uint64_t gen = exit_generation_;
    std::vector<Entry> list = std::move(kept);
    list.assign(listed.begin(), listed.end());
    const RunningPass outer = running_;
    running_ = RunningPass{&list, kind, 0, walks_};
    std::vector<ObjectID> dropped;
    // Index loop: entries are only ever inserted after the current one.
    for (size_t& i = running_.at; i < list.size(); ++i) {
        // Large crowds do not fit the cache: ask for the node after next early.
        if (i + 2 < list.size()) prefetch_node(list[i + 2].node);
        const Entry e = list[i];
        if (!entry_alive(e, gen)) continue;
        Node* n = e.node;
        if (!(physics ? n->is_physics_processing() : n->is_processing())) {
            dropped.push_back(e.id);
            continue;
        }
        if (paused_ && n->effective_pause_ != PauseMode::PROCESS) continue;
        if (physics) n->_physics_process(delta);
        else n->_process(delta);
    }
    running_ = outer;
    kept = std::move(list);
    if (dropped.empty()) return;
    // Off the list the nodes that are still switched off; the ones gone meanwhile are taken
    // off by their exit.
    auto by_id = [](ObjectID x, ObjectID y) { return x.value < y.value; };
    std::sort(dropped.begin(), dropped.end(), by_id);
    std::erase_if(listed, [&](const Entry& e) {
        if (!std::binary_search(dropped.begin(), dropped.end(), e.id, by_id)) return false;
        if (ObjectDB::get(e.id) != e.node) return false;
        return physics ? !e.node->is_physics_processing() : !e.node->is_processing();
    });
}

void SceneTree::physics_tick(double delta) {
    in_physics_ = true;
    physics_delta_ = delta;
    ++physics_frame_;
    run_frame_waits(physics_frame_waits_);
    rebuild_lists();
    run_pass(Pass::PHYSICS, delta);
    for (auto& hook : physics_hooks_) hook(paused_ ? 0.0 : delta);
    emit_signal(scene::signals::PHYSICS_FRAME);
    in_physics_ = false;
    flush();
}

void SceneTree::process_frame(double delta, double unscaled_delta) {
    process_delta_ = delta;
    ++frame_;
    run_frame_waits(frame_waits_);
    run_timed_waits(delta, unscaled_delta);
    // One-shot tree timers.
    for (size_t i = 0; i < timers_.size();) {
        auto& t = timers_[i];
        if (!paused_ || t->process_in_pause) t->left -= delta;
        if (t->left <= 0) {
            std::unique_ptr<TreeTimer> fired = std::move(t);
            timers_.erase(timers_.begin() + int64_t(i));
            fired->signal_owner->emit_signal(scene::signals::TIMEOUT);
        } else {
            ++i;
        }
    }
    rebuild_lists();
    run_pass(Pass::PROCESS, delta);
    emit_signal(scene::signals::IDLE_FRAME);
    flush();
    if (scene_change_pending_) do_scene_change();
}

void SceneTree::flush() {
    // Deferred calls, then the frees they asked for; repeat until both are empty so that a
    // free requested by a deferred call still happens this tick.
    for (int round = 0; round < 16; ++round) {
        // Calls made before any tree was alive (start-up) run first, once.
        MessageQueue::shared().flush();
        message_queue_.flush();
        if (delete_queue_.empty()) break;
        flush_deletes();
        if (message_queue_.size() == 0) break;
    }
}

void SceneTree::flush_deletes() {
    std::vector<ObjectID> ids;
    ids.swap(delete_queue_);
    for (ObjectID id : ids) {
        Node* n = dynamic_cast<Node*>(ObjectDB::get(id));
        if (!n) continue;
        if (n == root_.get()) {
            log::error("The root node cannot be freed");
            continue;
        }
        if (n->parent_) {
            n->free();
        } else {
            log::warning("queue_free on " + n->get_name() + ", which has no parent: its owner must delete it");
            n->queued_for_deletion_ = false;
        }
    }
}

namespace {
// Resumes the waits that came due, skipping chains cancelled or freed meanwhile. New waits
// registered by the resumed code land in the tree's lists, not in `due`.
template <class W>
void resume_all(std::vector<W>& due) {
    for (auto& w : due) {
        auto root = w.root.lock();
        if (!root || root->done) continue;
        root->waiting_on.clear();
        w.h.resume();
    }
}
}  // namespace

void SceneTree::run_frame_waits(std::vector<FrameWait>& waits) {
    if (waits.empty()) return;
    std::vector<FrameWait> due, kept;
    for (auto& w : waits) (--w.left <= 0 ? due : kept).push_back(std::move(w));
    waits.swap(kept);
    resume_all(due);
}

void SceneTree::run_timed_waits(double delta, double unscaled) {
    if (timed_waits_.empty()) return;
    std::vector<TimedWait> due, kept;
    for (auto& w : timed_waits_) {
        if (w.root.expired()) continue;
        bool counts = true;
        if (paused_ && !(w.flags & WAIT_IGNORE_PAUSE)) {
            Node* pn = dynamic_cast<Node*>(ObjectDB::get(w.pause_node));
            counts = pn && pn->effective_pause_ == PauseMode::PROCESS;
        }
        if (counts) w.left -= (w.flags & WAIT_UNSCALED) ? unscaled : delta;
        (w.left <= 1e-9 ? due : kept).push_back(std::move(w));
    }
    timed_waits_.swap(kept);
    resume_all(due);
}

// --- pause

void SceneTree::set_pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    root_->propagate_pause_notification(paused);
}

// --- groups

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) {
    Group* g = find_group(group);
    if (!g) return {};
    sort_group(*g);
    return g->nodes;
}

Node* SceneTree::get_first_node_in_group(std::string_view group) {
    Group* g = find_group(group);
    if (!g || g->nodes.empty()) return nullptr;
    sort_group(*g);
    return g->nodes.front();
}

int SceneTree::get_group_size(std::string_view group) {
    Group* g = find_group(group);
    return g ? int(g->nodes.size()) : 0;
}

bool SceneTree::has_group(std::string_view group) const {
    auto it = groups_.find(std::string(group));
    return it != groups_.end() && !it->second.nodes.empty();
}

VariantList SceneTree::call_group(std::string_view group, std::string_view method, const VariantList& args) {
    VariantList results;
    Group* g = find_group(group);
    if (!g || g->nodes.empty()) return results;
    sort_group(*g);
    struct Snap {
        Node* n;
        ObjectID id;
    };
    // Reused between calls; a nested group call gets its own.
    static thread_local std::deque<std::vector<Snap>> pool;
    static thread_local size_t depth = 0;
    if (pool.size() <= depth) pool.resize(depth + 1);
    std::vector<Snap>& snap = pool[depth];
    snap.clear();
    struct DepthGuard {
        size_t& d;
        ~DepthGuard() { --d; }
    } guard{++depth};
    for (Node* n : g->nodes) snap.push_back({n, n->get_instance_id()});
    const ClassInfo* last_class = nullptr;
    const MethodInfo* last_method = nullptr;
    for (const Snap& s : snap) {
        if (ObjectDB::get(s.id) != s.n) continue;
        const ClassInfo* ci = s.n->get_class_info();
        if (ci != last_class) {
            last_class = ci;
            last_method = ci->find_method(method);
        }
        if (!last_method) continue;
        if (int(args.size()) < last_method->min_args || int(args.size()) > last_method->max_args) {
            s.n->callv(method, args);  // logs the mismatch
            continue;
        }
        if (last_method->returns_value) results.push_back(last_method->call(s.n, args.data(), int(args.size())));
        else last_method->call(s.n, args.data(), int(args.size()));
    }
    return results;
}

void SceneTree::set_group(std::string_view group, std::string_view property, const Variant& value) {
    for (Node* n : get_nodes_in_group(group)) {
        ObjectID id = n->get_instance_id();
        if (ObjectDB::get(id) == n && n->has_property(property)) n->set(property, value);
    }
}

void SceneTree::notify_group(std::string_view group, int what) {
    for (Node* n : get_nodes_in_group(group)) n->_notification(what);
}

// --- scenes

Node* SceneTree::get_current_scene() const { return dynamic_cast<Node*>(ObjectDB::get(current_scene_)); }

Node* SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
    if (!scene) return nullptr;
    Node* raw = root_->add_child(std::move(scene));
    current_scene_ = raw ? raw->get_instance_id() : ObjectID{};
    return raw;
}

Error SceneTree::change_scene(std::string_view path) {
    Error err = Error::OK;
    auto packed = ResourceLoader::load_as<PackedScene>(path, &err);
    if (!packed) {
        log::error("change_scene: cannot load " + std::string(path));
        return err == Error::OK ? Error::ERR_FILE_NOT_FOUND : err;
    }
    auto scene = packed->instance();
    if (!scene) return Error::ERR_INVALID_DATA;
    change_scene_to(std::move(scene));
    return Error::OK;
}

void SceneTree::change_scene_to(std::unique_ptr<Node> scene) {
    pending_scene_ = std::move(scene);
    scene_change_pending_ = true;
}

void SceneTree::do_scene_change() {
    scene_change_pending_ = false;
    if (Node* old = get_current_scene()) {
        tearing_down_ = true;
        std::unique_ptr<Node> gone = root_->remove_child(old);
        if (gone) gone->propagate_predelete();
        gone.reset();
        tearing_down_ = false;
    }
    current_scene_ = {};
    if (pending_scene_) set_current_scene(std::move(pending_scene_));
    flush();
}

void SceneTree::quit(int exit_code) {
    quit_requested_ = true;
    exit_code_ = exit_code;
}

// --- input

void SceneTree::input_event(const InputEvent& event, bool is_key_event) {
    input_handled_ = false;
    rebuild_lists();
    auto dispatch = [&](const std::vector<Entry>& list, auto call, bool Node::*flag) {
        std::vector<Entry> snap = list;
        const uint64_t gen = exit_generation_;
        // Reverse tree order: later siblings and children before their parents, so the
        // current scene comes before the singletons.
        for (size_t i = snap.size(); i-- > 0;) {
            if (input_handled_) return;
            const Entry& e = snap[i];
            if (!entry_alive(e, gen)) continue;
            Node* n = e.node;
            if (!(n->*flag) || (paused_ && n->effective_pause_ != PauseMode::PROCESS)) continue;
            call(n);
        }
    };
    if (first_input_hook) first_input_hook(event);
    if (input_handled_) return;
    dispatch(
        input_list_, [&](Node* n) { n->_input(event); }, &Node::process_input_);
    if (input_handled_) return;
    if (gui_input_hook) gui_input_hook(event);
    if (input_handled_) return;
    dispatch(
        unhandled_list_, [&](Node* n) { n->_unhandled_input(event); }, &Node::process_unhandled_input_);
    if (input_handled_ || !is_key_event) return;
    dispatch(
        unhandled_key_list_, [&](Node* n) { n->_unhandled_key_input(event); }, &Node::process_unhandled_key_input_);
}

// --- coroutine waits

void SceneTree::add_timed_wait(double seconds, uint32_t flags, ObjectID pause_node, std::weak_ptr<TaskState> root,
                               std::coroutine_handle<> h) {
    timed_waits_.push_back({seconds, flags, pause_node, std::move(root), h});
}

void SceneTree::add_frame_wait(int frames, bool physics, std::weak_ptr<TaskState> root, std::coroutine_handle<> h) {
    (physics ? physics_frame_waits_ : frame_waits_).push_back({frames, std::move(root), h});
}

Object* SceneTree::create_timer(double seconds, bool process_in_pause) {
    auto t = std::make_unique<TreeTimer>();
    t->signal_owner = std::make_unique<SceneTreeTimer>();
    t->left = seconds;
    t->process_in_pause = process_in_pause;
    Object* o = t->signal_owner.get();
    timers_.push_back(std::move(t));
    return o;
}

std::vector<std::string> SceneTree::describe_waits() const {
    std::vector<std::string> out;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        for (auto& d : n->describe_tasks()) out.push_back(d);
        for (const auto& c : n->get_children()) walk(c.get());
    };
    walk(root_.get());
    return out;
}

// --- registration helpers used by the awaiters

namespace detail {

void register_timed_wait(double seconds, uint32_t flags, ObjectID pause_node, std::weak_ptr<TaskState> root,
                         std::coroutine_handle<> h) {
    set_waiting_on(root, std::to_string(seconds) + " s");
    if (SceneTree* t = SceneTree::try_get()) t->add_timed_wait(seconds, flags, pause_node, std::move(root), h);
    else log::error("wait_seconds outside a running tree: the task stays suspended");
}

void register_frame_wait(int frames, bool physics, std::weak_ptr<TaskState> root, std::coroutine_handle<> h) {
    set_waiting_on(root, std::to_string(frames) + (physics ? " physics frame(s)" : " frame(s)"));
    if (SceneTree* t = SceneTree::try_get()) t->add_frame_wait(frames, physics, std::move(root), h);
    else log::error("wait_frames outside a running tree: the task stays suspended");
}

void register_signal_wait(Object* source, const std::string& signal, std::weak_ptr<TaskState> root,
                          std::coroutine_handle<> h, VariantList* out) {
    if (!source) {
        log::error("wait_signal on a null object (signal " + signal + "): the task stays suspended");
        return;
    }
    set_waiting_on(root, "signal " + signal + " of " + source->get_class());
    Object* owner = ObjectDB::get(root_owner(root));
    // One-shot, tied to the task's owner: if the owner dies the connection goes with it.
    source->connect_fn(
        signal, owner,
        [root, h, out](const Variant* args, int argc) {
            auto r = root.lock();
            if (!r || r->done) return;
            out->assign(args, args + argc);
            r->waiting_on.clear();
            h.resume();
        },
        CONNECT_ONESHOT);
}

ObjectID root_owner(const std::weak_ptr<TaskState>& root) {
    auto r = root.lock();
    return r ? r->owner : ObjectID{};
}

void set_waiting_on(const std::weak_ptr<TaskState>& root, std::string what) {
    if (auto r = root.lock()) r->waiting_on = std::move(what);
}

}  // namespace detail

SecondsAwaiter wait_seconds(double seconds, uint32_t flags) { return {seconds, flags, ObjectID{}}; }
SecondsAwaiter wait_seconds(const Node& pause_node, double seconds, uint32_t flags) {
    return {seconds, flags, pause_node.get_instance_id()};
}
SignalAwaiter wait_signal(Object* source, std::string_view signal) { return {source, std::string(signal), {}}; }

}  // namespace engine
