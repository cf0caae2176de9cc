// Weak handle to a scene node: {index, generation}. Index 0 means none; a handle to a
// removed node reads as none from the end of the frame of its removal on.
#pragma once

#include <cstdint>

namespace platform {

class Node;

struct NodeRef {
    uint32_t index = 0;
    uint32_t generation = 0;

    Node* get() const;  // nullptr when none or removed
    Node* operator->() const { return get(); }
    Node& operator*() const { return *get(); }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    bool operator==(const NodeRef&) const = default;
};

}  // namespace platform
