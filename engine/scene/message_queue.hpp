#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// A FIFO queue of deferred calls. Each scene tree owns one and flushes it after every
// physics tick and after the process step; calls queued during a flush run in the same
// flush; a call whose target has been freed is skipped.
//
// A call always lands in the queue of the tree its target node is in, whichever queue it
// is pushed to; a call for anything else (an object, a node outside every tree, no target)
// goes to the current tree's queue, or, with no tree alive, to a shared queue that the next
// tree to flush runs first. So a tree that dies takes only its own calls with it.
class MessageQueue {
public:
    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // The current tree's queue, or the shared one while no tree is alive.
    static MessageQueue& get();
    // The calls made while no tree was alive.
    static MessageQueue& shared();

    void push_call(ObjectID target, std::string method, VariantList args);
    void push_set(ObjectID target, std::string property, Variant value);
    // A C++ callable; skipped when `target` (if given) has been freed.
    void push_callable(ObjectID target, std::function<void()> fn);
    // Runs everything queued, including what is queued while it runs, up to a cap per flush.
    void flush();
    size_t size() const { return queue_.size() - head_; }
    void clear();

    static constexpr size_t MAX_PER_FLUSH = 10000;

private:
    // The queue a call for `target` belongs in.
    static MessageQueue& route(ObjectID target);

    struct Message {
        ObjectID target;
        enum Kind { CALL, SET, CALLABLE } kind = CALL;
        std::string name;
        VariantList args;
        std::function<void()> fn;
    };
    std::vector<Message> queue_;
    size_t head_ = 0;
    bool flushing_ = false;
};

}  // namespace engine
