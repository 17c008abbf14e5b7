#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/message_queue.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/object.hpp"

namespace engine {

class InputEvent;

// The tree of nodes: owns the root, runs the physics ticks and process frames, the groups,
// the pause, the deletion queue, the coroutine waits and the scene changes.
//
// One physics tick: physics callbacks in tree order; the physics step hooks (world step,
// area and contact signals); the deferred flush; the frees.
// One process frame: frame and timed coroutine waits; process callbacks in tree order (timers,
// tweens and animation players are nodes and tick in that order too); the deferred flush;
// the frees; a pending scene change.
class SceneTree : public Object {
    VCLASS(SceneTree, Object)
public:
    SceneTree();
    ~SceneTree() override;
    static void bind(ClassBuilder<SceneTree>& b);
    // The tree that runs now (the last one made and still alive), or null.
    static SceneTree* try_get();

    Node* get_root() const { return root_.get(); }

    // --- stepping (Engine calls these; tests may too)
    void physics_tick(double delta);
    void process_frame(double delta, double unscaled_delta);
    void flush();
    // Hooks run inside the physics tick after the physics callbacks (the physics world step).
    void add_physics_step_hook(std::function<void(double)> hook) { physics_hooks_.push_back(std::move(hook)); }
    uint64_t get_frame() const { return frame_; }
    uint64_t get_physics_frame() const { return physics_frame_; }
    double get_process_delta() const { return process_delta_; }
    double get_physics_delta() const { return physics_delta_; }
    bool is_in_physics_tick() const { return in_physics_; }

    // --- pause
    void set_pause(bool paused);
    bool is_paused() const { return paused_; }

    // --- groups (members in tree order)
    std::vector<Node*> get_nodes_in_group(std::string_view group);
    Node* get_first_node_in_group(std::string_view group);
    int get_group_size(std::string_view group);
    bool has_group(std::string_view group) const;
    // Calls `method` on every member that has it, in member order, over a snapshot; members
    // freed during the call are skipped. Gives the results of the members whose method returns
    // a value (the "save" group's status codes), in member order.
    VariantList call_group(std::string_view group, std::string_view method, const VariantList& args = {});
    void set_group(std::string_view group, std::string_view property, const Variant& value);
    void notify_group(std::string_view group, int what);

    // --- scenes
    Node* get_current_scene() const;
    // Replaces the current scene at the end of the frame; the singletons (other children of
    // the root) stay.
    Error change_scene(std::string_view path);
    void change_scene_to(std::unique_ptr<Node> scene);
    // Adds a scene as current at once (start-up, tests).
    Node* set_current_scene(std::unique_ptr<Node> scene);
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return quit_requested_; }
    int get_exit_code() const { return exit_code_; }
    // True while a scene change or the tree's teardown removes nodes (areas then stay silent).
    bool is_tearing_down() const { return tearing_down_; }

    // --- input: dispatches through the first hook, the pre-pass, the GUI hook, unhandled
    // input and unhandled key input; stops once marked handled.
    void input_event(const InputEvent& event, bool is_key_event);
    void set_input_as_handled() { input_handled_ = true; }
    bool is_input_handled() const { return input_handled_; }
    // Sees every event before any node's _input, wherever its installer sits in the tree, and
    // may mark it handled so that no node receives it (the game's input device manager). Also
    // under the tree pause. One installer; it clears the hook when it goes.
    std::function<void(const InputEvent&)> first_input_hook;
    // The GUI's part of the dispatch (installed by the GUI module).
    std::function<void(const InputEvent&)> gui_input_hook;

    // --- coroutine waits
    void add_timed_wait(double seconds, uint32_t flags, ObjectID pause_node, std::weak_ptr<TaskState> root,
                        std::coroutine_handle<> h);
    void add_frame_wait(int frames, bool physics, std::weak_ptr<TaskState> root, std::coroutine_handle<> h);
    // A one-shot timer object: its "timeout" signal fires after `seconds` of game time.
    Object* create_timer(double seconds, bool process_in_pause = true);
    // Every suspended task of every node with what it waits on.
    std::vector<std::string> describe_waits() const;

    // --- deferred calls: this tree's own queue (see MessageQueue), dropped with the tree.
    MessageQueue& get_message_queue() { return message_queue_; }

    // --- services: at most one object of each type per tree (its physics world, its GUI),
    // made on first use with T(SceneTree&) when T has that constructor, else T(). They are
    // destroyed with the tree, after its nodes have left it, the latest made first.
    template <class T>
    T& service() {
        size_t slot = service_slot<T>();
        if (slot >= services_.size()) services_.resize(slot + 1);
        if (!services_[slot].object) {
            if constexpr (std::is_constructible_v<T, SceneTree&>) {
                services_[slot].object = std::make_shared<T>(*this);
            } else {
                services_[slot].object = std::make_shared<T>();
            }
            services_[slot].order = ++service_count_;
        }
        return *static_cast<T*>(services_[slot].object.get());
    }
    // Null when the tree has not made one.
    template <class T>
    T* find_service() const {
        size_t slot = service_slot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].object.get()) : nullptr;
    }

    // --- internal bookkeeping called by Node
    void queue_delete(Node* node);
    void node_entered(Node* n);
    void node_exited(Node* n);
    void structure_changed() { structure_dirty_ = true; }
    // A processing switch of a node in the tree went on.
    void processing_switched_on(Node* n);
    void group_add(std::string_view group, Node* n);
    void group_remove(std::string_view group, Node* n);

private:
    struct Entry {
        Node* node;
        ObjectID id;
        uint64_t order;  // the node's tree order when the entry was made
    };
    struct Group {
        std::vector<Node*> nodes;
        bool dirty = false;
    };
    struct TimedWait {
        double left;
        uint32_t flags;
        ObjectID pause_node;
        std::weak_ptr<TaskState> root;
        std::coroutine_handle<> h;
    };
    struct FrameWait {
        int left;
        std::weak_ptr<TaskState> root;
        std::coroutine_handle<> h;
    };
    struct TreeTimer;
    struct Service {
        // shared_ptr<void> keeps the deleter of the type it was made with.
        std::shared_ptr<void> object;
        uint64_t order = 0;
    };
    // One slot number per service type, the same in every tree.
    static size_t next_service_slot();
    template <class T>
    static size_t service_slot() {
        static const size_t slot = next_service_slot();
        return slot;
    }
    void destroy_services();

    void rebuild_lists();
    bool update_lists();
    Group* find_group(std::string_view name);
    void sort_group(Group& g);
    bool entry_alive(const Entry& e, uint64_t gen_at_start) const;
    void run_frame_waits(std::vector<FrameWait>& waits);
    void run_timed_waits(double delta, double unscaled);
    void flush_deletes();
    void do_scene_change();

    std::unique_ptr<Node> root_;
    ObjectID current_scene_;
    std::unique_ptr<Node> pending_scene_;
    bool scene_change_pending_ = false;
    std::string pending_scene_path_;

    std::vector<Entry> process_list_, physics_list_, input_list_, unhandled_list_, unhandled_key_list_;
    // The lists are made by a walk of the whole tree only when the order of nodes already in
    // it changes. Nodes that came or went, or switched processing on, since they were made are
    // put in or taken out of them in place: tree orders are spaced apart so that a new subtree
    // fits between its neighbours.
    bool structure_dirty_ = true;
    std::vector<ObjectID> entered_, switched_on_, exited_;
    bool exits_pending_ = false;
    // What a pass of the physics and process lists walks: a copy, since a group call made
    // during the pass may bring the lists up to date. Kept to save an allocation per pass.
    std::vector<Entry> physics_pass_, process_pass_;
    // The pass under way. A node switched on during it that comes after the current one in
    // tree order takes its turn in it, as it would have had it stayed listed; nodes found
    // switched off at their turn leave the list after the pass, and come back through
    // processing_switched_on().
    enum class Pass { PROCESS, PHYSICS };
    struct RunningPass {
        std::vector<Entry>* entries = nullptr;
        Pass kind = Pass::PROCESS;
        size_t at = 0;
        uint64_t walks = 0;  // full walks of the tree when it began: a walk renumbers the orders
    };
    RunningPass running_;
    uint64_t walks_ = 0;
    void run_pass(Pass kind, double delta);
    uint64_t exit_generation_ = 0;
    std::unordered_map<std::string, Group> groups_;
    std::vector<ObjectID> delete_queue_;
    std::vector<TimedWait> timed_waits_;
    std::vector<FrameWait> frame_waits_, physics_frame_waits_;
    std::vector<std::unique_ptr<TreeTimer>> timers_;
    std::vector<std::function<void(double)>> physics_hooks_;
    MessageQueue message_queue_;
    std::vector<Service> services_;
    uint64_t service_count_ = 0;

    bool paused_ = false;
    bool input_handled_ = false;
    bool quit_requested_ = false;
    bool tearing_down_ = false;
    bool in_physics_ = false;
    int exit_code_ = 0;
    uint64_t frame_ = 0, physics_frame_ = 0;
    double process_delta_ = 0, physics_delta_ = 1.0 / 60.0;
};

}  // namespace engine
