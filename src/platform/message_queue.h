// The window's messages waiting for the program, oldest first: the queue behind every backend's
// PeekMessage and PostMessage.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform.h"

namespace plat {

class MessageQueue {
public:
    void Post(uint32_t id, uint32_t wParam) { queue_.push_back(Message{id, wParam}); }
    // Takes the oldest message into out (which may be null); false when none waits.
    bool Take(Message* out) {
        if (queue_.empty()) return false;
        if (out != nullptr) *out = queue_.front();
        queue_.pop_front();
        return true;
    }
    bool Empty() const { return queue_.empty(); }
    void Clear() { queue_.clear(); }

private:
    std::deque<Message> queue_;
};

}  // namespace plat
