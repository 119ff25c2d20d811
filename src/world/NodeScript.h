#pragma once
// NodeScript: one waypoint of a CarPath. A plain node is passed through, a curve node is
// rounded on a quadratic curve, a stop node holds the object for a while.

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "world/NodeListClass.h"

class NodeScript : public engine::Behaviour {
public:
    bool CurvePoint = false;
    bool StopPoint = false;
    bool SmoothStopping = false;  ///< slow down toward this stop and speed up after it
    float StopTime = 1;           ///< seconds held at a stop
    float EntryDistance = 2;      ///< curve start, from the node toward BefNode
    float ExitDistance = 2;       ///< curve end, from the node toward AftNode
    float Speed = 15;             ///< units per second on the way to this node
    engine::Ref<NodeScript> BefNode;
    engine::Ref<NodeScript> AftNode;
    engine::Vec3 CurveStartPoint{};
    engine::Vec3 CurveEndPoint{};
    engine::Ref<engine::GameObject> Car;  ///< the object carrying the CarPath
    NodeListClass ThisNodeClass;

    void start() override;

    // Authoring.
    /// Called when the node's settings change: a node is never both a curve and a stop.
    void onValidate();
    /// Adds a node at the end of this node's path.
    void AddNode();
    /// Takes this node out of its path, joining its neighbours, and removes its object.
    void RemoveNode();
};
