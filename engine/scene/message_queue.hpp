#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/variant.hpp"

namespace engine {

// The one FIFO queue of deferred calls. Flushed after every physics tick and after the
// process step; calls queued during a flush run in the same flush; a call whose target has
// been freed is skipped.
class MessageQueue {
public:
    static MessageQueue& get();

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
