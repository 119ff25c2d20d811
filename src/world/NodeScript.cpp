#include "world/NodeScript.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "world/CarPath.h"

namespace {
CarPath* pathOf(const NodeScript& node) {
    engine::GameObject* car = node.Car.get();
    return car ? car->getComponent<CarPath>() : nullptr;
}
}  // namespace

void NodeScript::start() {
    ThisNodeClass = {*this, Speed};
    CarPath* path = pathOf(*this);
    if (!path) return;
    auto& nodes = path->Nodes;
    if (std::find(nodes.begin(), nodes.end(), this) != nodes.end()) return;
    // A node placed by hand joins its neighbours, and the path relists its nodes.
    if (NodeScript* aft = AftNode.get(); aft && aft->BefNode.get() != this) aft->BefNode = *this;
    if (NodeScript* bef = BefNode.get(); bef && bef->AftNode.get() != this) bef->AftNode = *this;
    path->refillNodesFromParent();
}

void NodeScript::onValidate() {
    ThisNodeClass = {*this, Speed};
    if (CurvePoint) StopPoint = false;
}

void NodeScript::AddNode() {
    if (CarPath* path = pathOf(*this)) path->AddNode();
}

void NodeScript::RemoveNode() {
    if (CarPath* path = pathOf(*this)) {
        std::erase_if(path->Nodes,
                      [this](const engine::Ref<NodeScript>& n) { return n.get() == this; });
        std::erase_if(path->NodesProperties,
                      [this](const NodeListClass& e) { return e.Node.get() == this; });
    }
    NodeScript* bef = BefNode.get();
    NodeScript* aft = AftNode.get();
    if (bef) bef->AftNode = aft;
    if (aft) aft->BefNode = bef;
    scene().destroy(gameObject());
}
