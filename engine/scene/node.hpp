#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/transform2d.hpp"
#include "engine/scene/message_queue.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/task.hpp"

namespace engine {

class SceneTree;
class InputEvent;

enum class PauseMode { INHERIT = 0, STOP = 1, PROCESS = 2 };

// A node of the scene tree. Parents own their children.
//
// Lifecycle, for a subtree added to a node inside the tree:
//   1. enter-tree, top-down (parent before children): groups joined, _enter_tree(), "tree_entered";
//   2. ready, bottom-up (children before parent), once per node lifetime: _ready(), "ready".
// Removal runs exit-tree bottom-up, children in reverse order: _exit_tree(), "tree_exiting",
// groups left; then "tree_exited". A removed node stays alive, owned by whoever took it.
// Deletion by free(), queue_free(), a scene change or the tree's end runs exit-tree first,
// then NOTIFICATION_PREDELETE for every node of the subtree (bottom-up), then deletes.
//
// Processing: the _process/_physics_process/_input hooks are called while their switch is on
// and the class overrides the hook. Which hooks a class overrides is read at its registration
// (VCLASS), so plain nodes cost nothing per frame; the base hooks are empty, and an override
// may call them. Every switch starts on; is_processing() and the like report whether the hook
// is called. A subclass without its own VCLASS cannot be read and gets every hook called.
class Node : public Object {
    VCLASS(Node, Object)
public:
    enum Notification {
        NOTIFICATION_ENTER_TREE = 10,
        NOTIFICATION_EXIT_TREE = 11,
        NOTIFICATION_MOVED_IN_PARENT = 12,
        NOTIFICATION_READY = 13,
        NOTIFICATION_PAUSED = 14,
        NOTIFICATION_UNPAUSED = 15,
        NOTIFICATION_PARENTED = 18,
        NOTIFICATION_UNPARENTED = 19,
        NOTIFICATION_PREDELETE = 1,
    };

    Node();
    ~Node() override;
    static void bind(ClassBuilder<Node>& b);

    // --- hooks
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double) {}
    virtual void _physics_process(double) {}
    virtual void _input(const InputEvent&) {}
    virtual void _unhandled_input(const InputEvent&) {}
    virtual void _unhandled_key_input(const InputEvent&) {}

    // --- names and paths
    const std::string& get_name() const { return name_; }
    void set_name(std::string_view name);
    // The absolute path, "/root/World/Player".
    std::string get_path() const;
    // Relative ("a/b", "..", ".") and absolute ("/root/...") paths. Logs when missing.
    Node* get_node(std::string_view path) const;
    Node* get_node_or_null(std::string_view path) const;
    template <class T>
    T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node_or_null(path));
    }
    bool has_node(std::string_view path) const { return get_node_or_null(path) != nullptr; }
    // The path from this node to `other` ("../Sibling/Child").
    std::string get_path_to(const Node* other) const;
    // First descendant whose name matches the glob pattern.
    Node* find_node(std::string_view pattern, bool recursive = true) const;
    Node* find_parent(std::string_view pattern) const;

    // --- hierarchy
    Node* get_parent() const { return parent_; }
    SceneTree* get_tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    Node* add_child(std::unique_ptr<Node> child);
    template <class T>
    requires std::is_base_of_v<Node, T> T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        add_child(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    // Makes a node of type T, names it and adds it.
    template <class T, class... A>
    T* add_new(std::string_view name, A&&... args) {
        auto n = std::make_unique<T>(std::forward<A>(args)...);
        n->set_name(name);
        return add_child(std::move(n));
    }
    Node* add_child_at(std::unique_ptr<Node> child, int index);
    // Adds right after `sibling` (a child of this node).
    Node* add_child_below_node(Node* sibling, std::unique_ptr<Node> child);
    // Detaches the child (running exit-tree) and hands over its ownership.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);
    // Moves to the end of the parent's children: drawn last, on top.
    void raise();
    int get_child_count() const { return int(children_.size()); }
    Node* get_child(int i) const;
    const std::vector<std::unique_ptr<Node>>& get_children() const { return children_; }
    std::vector<Node*> get_children_list() const;
    int get_index() const;
    bool is_a_parent_of(const Node* n) const;
    // Moves under `new_parent`. Keeps the global transform when asked (2D nodes), the name
    // (a clash gets the smallest free numeric suffix), the owner and the groups.
    void reparent(Node* new_parent, bool keep_global_transform = true);

    // The root of the scene instance this node came from; kept across reparenting.
    Node* get_owner() const;
    void set_owner(Node* owner);
    // The scene path an instance root was made from ("actors/objects/Stone"); empty otherwise.
    const std::string& get_filename() const { return filename_; }
    void set_filename(std::string path) { filename_ = std::move(path); }

    // --- groups
    void add_to_group(std::string_view group, bool persistent = false);
    void remove_from_group(std::string_view group);
    bool is_in_group(std::string_view group) const;
    std::vector<std::string> get_groups() const;

    // --- processing and pause
    void set_process(bool on);
    bool is_processing() const { return process_ && process_needed_ && (hooks() & HOOK_PROCESS); }
    void set_physics_process(bool on);
    bool is_physics_processing() const {
        return physics_process_ && physics_process_needed_ && (hooks() & HOOK_PHYSICS_PROCESS);
    }
    void set_process_input(bool on);
    bool is_processing_input() const { return process_input_ && (hooks() & HOOK_INPUT); }
    void set_process_unhandled_input(bool on);
    bool is_processing_unhandled_input() const { return process_unhandled_input_ && (hooks() & HOOK_UNHANDLED_INPUT); }
    void set_process_unhandled_key_input(bool on);
    bool is_processing_unhandled_key_input() const {
        return process_unhandled_key_input_ && (hooks() & HOOK_UNHANDLED_KEY_INPUT);
    }
    void set_pause_mode(PauseMode mode);
    PauseMode get_pause_mode() const { return pause_mode_; }
    // False while the tree is paused, unless this node (or the ancestor it inherits from)
    // is in the process pause mode.
    bool can_process() const;
    bool is_paused_mode_process() const { return effective_pause_ == PauseMode::PROCESS; }
    // Seconds since the last frame or physics tick, scaled.
    double get_process_delta_time() const;
    double get_physics_process_delta_time() const;

    // --- freeing
    // Asks for deletion at the end of the current tick or frame. A class may refuse by
    // overriding this; force_free() cannot be refused.
    virtual void queue_free();
    void force_free();
    // Deletes now (exit-tree first). Only for nodes with a parent; a parentless node is
    // deleted by whoever owns it.
    void free();
    bool is_queued_for_deletion() const { return queued_for_deletion_; }

    // --- deferred calls
    template <class... A>
    void call_deferred(std::string_view method, A&&... args) {
        MessageQueue::get().push_call(get_instance_id(), std::string(method),
                                      VariantList{to_variant(std::forward<A>(args))...});
    }
    void set_deferred(std::string_view property, const Variant& value) {
        MessageQueue::get().push_set(get_instance_id(), std::string(property), value);
    }
    // A C++ callable run from the deferred queue, skipped if this node has been freed by then.
    void defer(std::function<void()> fn) { MessageQueue::get().push_callable(get_instance_id(), std::move(fn)); }

    // --- coroutines
    // Starts a task owned by this node: it runs until its first wait now, and is destroyed
    // with the node (never resumed after).
    TaskHandle start(Task<void> task);
    void cancel_tasks();
    int get_running_task_count() const;
    // What each suspended task waits on, for debugging.
    std::vector<std::string> describe_tasks() const;

    bool is_ready() const { return ready_done_; }
    // Prints the subtree with classes, for debugging.
    std::string print_tree_pretty() const;

    // 2D nodes keep their global transform across a reparent through these.
    virtual std::optional<Transform2D> _get_global_transform_for_reparent() const { return std::nullopt; }
    virtual void _set_global_transform_for_reparent(const Transform2D&) {}

    // Copies the subtree: properties, groups, filename, and the connections made by method name
    // between nodes of it, wired to the copies. Connections to nodes outside the subtree and C++
    // callables are not copied: the code that made them makes them again for the copy.
    std::unique_ptr<Node> duplicate() const;

protected:
    // For a class whose hook has nothing to do for a while (a stopped animation, a timer that
    // is not running, a ray switched off): the node leaves the tree's pass until it has work
    // again, and costs nothing per frame meanwhile. The switches above stay the user's: a
    // hook runs while both its switch and its need are on.
    void set_process_needed(bool on);
    void set_physics_process_needed(bool on);

private:
    friend class SceneTree;
    friend class TaskHandle;
    // Forms of the above that bind by name.
    std::string get_name_copy() const { return name_; }
    void set_name_str(std::string n) { set_name(n); }
    void add_to_group_str(std::string g, bool persistent) { add_to_group(g, persistent); }
    void remove_from_group_str(std::string g) { remove_from_group(g); }
    bool is_in_group_str(std::string g) const { return is_in_group(g); }

    void set_tree_recursive(SceneTree* tree);
    void propagate_enter_tree();
    void propagate_ready();
    void propagate_exit_tree();
    void propagate_after_exit();
    void propagate_predelete();
    // NodeHook bits of the hooks this node's class overrides, kept from the first tree entry.
    uint32_t hooks() const { return hooks_ != HOOKS_UNREAD ? hooks_ : read_hooks(); }
    uint32_t read_hooks() const;
    void propagate_pause_notification(bool paused);
    void update_effective_pause();
    std::string unique_child_name(std::string_view wanted, const Node* ignore) const;
    void attach_child(std::unique_ptr<Node> child, int index);
    void mark_structure_changed();
    void clean_finished_tasks();

    std::string name_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    // Name lookups for nodes with many children, so that adding thousands of same-named
    // children stays linear: name -> child, and per base name the lowest suffix that may be free.
    struct ChildIndex {
        std::unordered_map<std::string, Node*> by_name;
        std::unordered_map<std::string, int> next_suffix;
    };
    std::unique_ptr<ChildIndex> child_index_;
    void index_add(Node* child);
    void index_remove(Node* child);
    ObjectID owner_;
    std::string filename_;
    struct GroupEntry {
        std::string name;
        bool persistent;
    };
    std::vector<GroupEntry> groups_;
    std::vector<std::shared_ptr<TaskState>> tasks_;

    PauseMode pause_mode_ = PauseMode::INHERIT;
    PauseMode effective_pause_ = PauseMode::STOP;
    bool process_ = true;
    bool physics_process_ = true;
    bool process_needed_ = true;
    bool physics_process_needed_ = true;
    bool process_input_ = true;
    bool process_unhandled_input_ = true;
    bool process_unhandled_key_input_ = true;
    static constexpr uint8_t HOOKS_UNREAD = 0xff;
    uint8_t hooks_ = HOOKS_UNREAD;
    bool ready_done_ = false;
    bool queued_for_deletion_ = false;
    // Set while this node's own child list is walked by enter/exit-tree propagation.
    int blocked_ = 0;
    // Position in the tree's last depth-first walk; orders groups and processing.
    uint64_t tree_order_ = 0;
};

}  // namespace engine
