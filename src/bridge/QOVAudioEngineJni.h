#pragma once
// The exported functions of the audio bridge: each makes its JNI call to the
// host activity's static method of the same name (without "JNI"). Names are
// file names, passed through unchanged.

extern "C" {

void setQOVSoundVolumeJNI(float volume);
float getQOVSoundVolumeJNI();  // -1.0 when the call cannot be made
void stopQOVSoundJNI(const char* name);
void playQOVSoundJNI(const char* name);
void preloadQOVSoundJNI(const char* name);
void setQOVMusicVolumeJNI(float volume);
float getQOVMusicVolumeJNI();                 // -1.0 when the call cannot be made
bool isQOVMusicPlayingJNI(const char* name);  // false when the call cannot be made
void rewindQOVMusicJNI(const char* name);
void resumeQOVMusicJNI(const char* name);
void pauseQOVMusicJNI(const char* name);
void stopQOVMusicJNI(const char* name);
void unloadQOVMusicJNI(const char* name);
void playQOVMusicJNI(const char* name, bool loop);
void preloadQOVMusicAsyncJNI(const char* name);
void QOVendJNI();
}
