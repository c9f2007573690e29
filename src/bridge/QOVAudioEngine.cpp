/*
 * Audio requests go to whichever host activeHost() returns at the time of the call, so no host is
 * cached here. Traffic the other way is the preload report: the static preloadComplete passes it
 * to the shared engine, which calls the registered function. That registration is the only state
 * the engine holds.
 */
#include "bridge/QOVAudioEngine.h"

#include "bridge/HostBackend.h"

using qov::activeHost;

QOVAudioEngine* QOVAudioEngine::sharedEngine() {
    static QOVAudioEngine s_engine;
    return &s_engine;
}

void QOVAudioEngine::setQOVSoundVolume(float volume) { activeHost().setQOVSoundVolume(volume); }
float QOVAudioEngine::getQOVSoundVolume() { return activeHost().getQOVSoundVolume(); }
void QOVAudioEngine::stopQOVSound(const char* name) { activeHost().stopQOVSound(name); }
void QOVAudioEngine::playQOVSound(const char* name) { activeHost().playQOVSound(name); }
void QOVAudioEngine::preloadQOVSound(const char* name) { activeHost().preloadQOVSound(name); }

void QOVAudioEngine::setQOVMusicVolume(float volume) { activeHost().setQOVMusicVolume(volume); }
float QOVAudioEngine::getQOVMusicVolume() { return activeHost().getQOVMusicVolume(); }
bool QOVAudioEngine::isQOVMusicPlaying(const char* name) { return activeHost().isQOVMusicPlaying(name); }
void QOVAudioEngine::rewindQOVMusic(const char* name) { activeHost().rewindQOVMusic(name); }
void QOVAudioEngine::resumeQOVMusic(const char* name) { activeHost().resumeQOVMusic(name); }
void QOVAudioEngine::pauseQOVMusic(const char* name) { activeHost().pauseQOVMusic(name); }

// The stop comes before the unload, and both go to the same host because the reference is fetched
// once.
void QOVAudioEngine::stopQOVMusic(const char* name, bool unload) {
    qov::HostBackend& host = activeHost();
    host.stopQOVMusic(name);
    if (unload) host.unloadQOVMusic(name);
}

void QOVAudioEngine::playQOVMusic(const char* name, bool loop) { activeHost().playQOVMusic(name, loop); }
void QOVAudioEngine::preloadQOVMusicAsync(const char* name) { activeHost().preloadQOVMusicAsync(name); }
void QOVAudioEngine::end() { activeHost().QOVend(); }

// The pair is stored without a lock, so register on the main thread, where the native preload
// report is delivered.
void QOVAudioEngine::registerPreloadCompletionFunc(void* target, QOVPreloadCompletionFunc function) {
    m_pPreloadTarget = target;
    m_pPreloadCallback = function;
}

void QOVAudioEngine::preloadComplete(const char* name) { sharedEngine()->m_preloadComplete(name); }

// Both halves are needed: a function registered with a null target is never called. The name from
// the native report lives only for this call, so the receiver must copy it to keep it.
void QOVAudioEngine::m_preloadComplete(const char* name) {
    if (m_pPreloadTarget && m_pPreloadCallback) m_pPreloadCallback(m_pPreloadTarget, name);
}
