#pragma once
// The sprite names the game's scenes and templates use, including those swapped in at run time.

#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "game/GameManager.h"
#include "ui/UiManager.h"

namespace content::testing {

/// Loads the scene and gathers every sprite it (and the templates made during play) names.
inline std::set<std::string> spritesOfScene(engine::Engine& engine, int buildIndex) {
    engine.sceneManager().loadSceneNow(buildIndex);
    std::set<std::string> names;
    for (engine::Image* img : engine.scene().findObjectsOfType<engine::Image>(true))
        if (!img->sprite().empty()) names.insert(img->sprite().name);
    // Sprites swapped in at run time.
    for (UiManager* ui : engine.scene().findObjectsOfType<UiManager>(true)) {
        names.insert(ui->onBtnSprite.name);
        names.insert(ui->offBtnSprite.name);
    }
    for (GameManager* gm : engine.scene().findObjectsOfType<GameManager>(true))
        for (const auto* faces : {&gm->happyFaces, &gm->sadFaces})
            for (const engine::Sprite& face : *faces) names.insert(face.name);
    // Templates made during play.
    for (const char* path : {"emoji", "AlertText", "dollarrBurst", "twentyText"}) {
        if (!engine.resources().contains(path)) continue;
        engine::GameObject* made = engine.scene().instantiate(path);
        std::vector<engine::Image*> images;
        if (made) made->getComponentsInChildren(images, true);
        for (engine::Image* img : images)
            if (!img->sprite().empty()) names.insert(img->sprite().name);
    }
    return names;
}

/// Every sprite both scenes and their templates name.
inline std::set<std::string> spritesOfAllScenes(engine::Engine& engine) {
    std::set<std::string> all;
    for (int scene : {kLoadingScene, kGameScene}) all.merge(spritesOfScene(engine, scene));
    return all;
}

}  // namespace content::testing
