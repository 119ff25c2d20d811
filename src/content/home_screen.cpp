#include "content/home_screen.h"

namespace content {

void buildHomeScreens(engine::Scene&) {}

}  // namespace content
