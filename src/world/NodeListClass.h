#pragma once
// NodeListClass: one node of a path and its speed, as listed for editing.

#include "engine/scene/ref.h"

class NodeScript;

struct NodeListClass {
    engine::Ref<NodeScript> Node;
    float Speed = 0;
};
