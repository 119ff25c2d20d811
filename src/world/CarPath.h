#pragma once
// CarPath: drives its object along a path of NodeScript waypoints, at each node's speed,
// turning smoothly toward where it heads, rounding curve nodes and halting at stop nodes.

#include <cstddef>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "world/NodeListClass.h"

class NodeScript;

class CarPath : public engine::Behaviour {
public:
    std::vector<engine::Ref<NodeScript>> Nodes;  ///< in travel order
    std::vector<NodeListClass> NodesProperties;  ///< per-node speeds shown for editing
    float RotationSpeed = 50;
    int NumberOfTurnPoints = 100;  ///< samples per curve node
    float NodeThreshold = 0.25f;   ///< distance at which a path point counts as reached
    bool Repeat = true;
    bool ReverseDirections = false;
    bool SingleSpeedForAllNodes = false;
    float SingleSpeed = 0;
    engine::Ref<engine::GameObject> NodeParent;
    std::vector<engine::Vec3> points;  ///< the points actually travelled
    engine::Quat SampledRotation = engine::Quat::identity();
    float OriginalSpeed = 0;  ///< a node's speed saved while a stop or restart changes it

    void start() override;

    // Authoring.
    /// Called when the path's settings change: pushes the edited speeds into the nodes.
    void onValidate();
    /// Stores the curve nodes' start and end points, as drawing the path does.
    void storeCurvePoints();
    void AddNode();
    void RemoveNode();
    void ReevaluatePath();
    void RecalculatePath();
    void SampleRotation();
    void MTSP();
    /// Lists the NodeScript children of NodeParent as the nodes, in child order.
    void refillNodesFromParent();

    // State of the follow routine.
    size_t currentNode = 0;
    size_t currentPoint = 0;
    engine::Vec3 approaching{};
    bool stopping = false;
    bool restarting = false;

private:
    enum class Bands { AtStart, OnRecalculate };
    void applySpeedBands(Bands table);
    void buildPoints();
    void beginFollowing();
    float restoredSpeed() const;
    engine::Routine Following();
};
