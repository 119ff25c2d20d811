#include "ui/sound_manager.h"

// Silent until the audio engine arrives.
void SoundManager::onButtonTap() {}
void SoundManager::onCrash() {}
void SoundManager::onDollarGet() {}
void SoundManager::onHorn() {}
void SoundManager::onLose() {}
void SoundManager::onWon() {}
void SoundManager::onNoNet() {}
void SoundManager::onUnlock() {}
void SoundManager::onDollarCollect() {}
