#pragma once
// The in-game music and the tag sound, played by the host by file name
// ("T1_Layer0.ogg"). Preloads are asynchronous; the host's completion report
// reaches the registered function on the main thread.

// Called with the registered target and the file name that finished loading.
typedef void (*QOVPreloadCompletionFunc)(void* target, const char* name);

class QOVAudioEngine {
public:
    static QOVAudioEngine* sharedEngine();

    void setQOVSoundVolume(float volume);
    float getQOVSoundVolume();  // -1.0 when the host cannot be asked
    void stopQOVSound(const char* name);
    void playQOVSound(const char* name);
    void preloadQOVSound(const char* name);

    void setQOVMusicVolume(float volume);
    float getQOVMusicVolume();                 // -1.0 when the host cannot be asked
    bool isQOVMusicPlaying(const char* name);  // false when the host cannot be asked
    void rewindQOVMusic(const char* name);
    void resumeQOVMusic(const char* name);
    void pauseQOVMusic(const char* name);
    // Stops, then with unload also frees the file in the host.
    void stopQOVMusic(const char* name, bool unload);
    void playQOVMusic(const char* name, bool loop);
    void preloadQOVMusicAsync(const char* name);
    // Stops and frees everything the host holds for audio.
    void end();

    // Replaces any earlier registration; (nullptr, nullptr) silences reports.
    void registerPreloadCompletionFunc(void* target, QOVPreloadCompletionFunc function);
    // Hands a finished preload to the registered function, synchronously.
    static void preloadComplete(const char* name);
    void m_preloadComplete(const char* name);

private:
    QOVAudioEngine() = default;
    QOVAudioEngine(const QOVAudioEngine&) = delete;
    QOVAudioEngine& operator=(const QOVAudioEngine&) = delete;

    void* m_pPreloadTarget = nullptr;
    QOVPreloadCompletionFunc m_pPreloadCallback = nullptr;
};
