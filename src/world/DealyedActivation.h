#pragma once
// DealyedActivation: hides the children of its object at start and shows them again, in
// random order, after `delay` seconds.

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

class DealyedActivation : public engine::Behaviour {
public:
    float delay = 0;  ///< seconds to wait before each reveal pass
    /// Children still hidden.
    std::vector<engine::Ref<engine::Transform>> childs;

    void start() override;

private:
    engine::Routine reveal(int passSize);
};
