/*
 * Defers calls by object ID and replays them in the order they were pushed. A push picks the queue
 * from its target, not from the queue it was called on. flush() then walks queue_ with head_ as
 * the read position and looks each target up again by ID just before running its call.
 */
#include "engine/scene/message_queue.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/object_db.hpp"
#include "engine/scene/scene_tree.hpp"

namespace engine {

MessageQueue& MessageQueue::shared() {
    static MessageQueue q;
    return q;
}

MessageQueue& MessageQueue::get() {
    SceneTree* tree = SceneTree::try_get();
    return tree ? tree->get_message_queue() : shared();
}

MessageQueue& MessageQueue::route(ObjectID target) {
    if (target) {
        auto* node = dynamic_cast<Node*>(ObjectDB::get(target));
        if (SceneTree* tree = node ? node->get_tree() : nullptr) return tree->get_message_queue();
    }
    return get();
}

void MessageQueue::push_call(ObjectID target, std::string method, VariantList args) {
    route(target).queue_.push_back({target, Message::CALL, std::move(method), std::move(args), {}});
}

void MessageQueue::push_set(ObjectID target, std::string property, Variant value) {
    route(target).queue_.push_back({target, Message::SET, std::move(property), VariantList{std::move(value)}, {}});
}

void MessageQueue::push_callable(ObjectID target, std::function<void()> fn) {
    route(target).queue_.push_back({target, Message::CALLABLE, {}, {}, std::move(fn)});
}

void MessageQueue::flush() {
    if (flushing_) return;  // a flush started inside a flush would reorder calls
    flushing_ = true;
    size_t ran = 0;
    while (head_ < queue_.size()) {
        // The count is tested before a message is taken, so with 10001 queued, 10000 run and the
        // last stays whole for the next flush.
        if (ran++ >= MAX_PER_FLUSH) {
            log::error("Deferred call queue overflow: more than 10000 calls in one flush; the rest wait for the next");
            break;
        }
        // Moved out first: the call may push more messages, and a growing vector would leave a
        // reference into it dangling.
        Message m = std::move(queue_[head_++]);
        Object* obj = m.target ? ObjectDB::get(m.target) : nullptr;
        // A CALL or SET without a target is dropped, while a callable without one still runs.
        if (m.target ? !obj : m.kind != Message::CALLABLE) continue;
        switch (m.kind) {
            case Message::CALL: obj->callv(m.name, m.args); break;
            case Message::SET: obj->set_indexed(m.name, m.args[0]); break;
            case Message::CALLABLE: m.fn(); break;
        }
    }
    if (head_ >= queue_.size()) {
        queue_.clear();
        head_ = 0;
    } else if (head_ > 4096) {
        queue_.erase(queue_.begin(), queue_.begin() + int64_t(head_));
        head_ = 0;
    }
    flushing_ = false;
}

void MessageQueue::clear() {
    queue_.clear();
    head_ = 0;
}

}  // namespace engine
