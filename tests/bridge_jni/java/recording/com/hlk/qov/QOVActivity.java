package com.hlk.qov;

import java.util.ArrayList;
import java.util.List;

/**
 * Test stand-in for the game's host activity: every static method the bridges
 * call writes down its name and arguments as "name(arg,arg)" and answers
 * with the configurable fields below.
 */
public final class QOVActivity {
    private static final List<String> calls = new ArrayList<>();
    private static Thread lastCaller;

    public static float soundVolume = 0.25f;
    public static float musicVolume = 0.5f;
    public static boolean musicPlaying = true;
    public static boolean loggedIn = false;
    /** The one method that throws instead of answering; null for none. */
    public static String throwFrom = null;
    /** When set, preloadQOVMusicAsync reports back from a new thread. */
    public static boolean reportPreloads = false;

    private QOVActivity() {}

    private static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(',');
            line.append(args[i]);
        }
        calls.add(line.append(')').toString());
        lastCaller = Thread.currentThread();
        if (name.equals(throwFrom)) throw new IllegalStateException("the test host fails in " + name);
    }

    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    /** Whether the thread of the last call is still attached and running. */
    public static synchronized boolean lastCallerAlive() {
        return lastCaller != null && lastCaller.isAlive();
    }

    public static void setQOVSoundVolume(float volume) { record("setQOVSoundVolume", volume); }
    public static float getQOVSoundVolume() { record("getQOVSoundVolume"); return soundVolume; }
    public static void stopQOVSound(String name) { record("stopQOVSound", name); }
    public static void playQOVSound(String name) { record("playQOVSound", name); }
    public static void preloadQOVSound(String name) { record("preloadQOVSound", name); }
    public static void setQOVMusicVolume(float volume) { record("setQOVMusicVolume", volume); }
    public static float getQOVMusicVolume() { record("getQOVMusicVolume"); return musicVolume; }
    public static boolean isQOVMusicPlaying(String name) { record("isQOVMusicPlaying", name); return musicPlaying; }
    public static void rewindQOVMusic(String name) { record("rewindQOVMusic", name); }
    public static void resumeQOVMusic(String name) { record("resumeQOVMusic", name); }
    public static void pauseQOVMusic(String name) { record("pauseQOVMusic", name); }
    public static void stopQOVMusic(String name) { record("stopQOVMusic", name); }
    public static void unloadQOVMusic(String name) { record("unloadQOVMusic", name); }
    public static void playQOVMusic(String name, boolean loop) { record("playQOVMusic", name, loop); }
    public static void preloadQOVMusicAsync(String name) {
        record("preloadQOVMusicAsync", name);
        if (reportPreloads) QOVMusic.reportFromNewThread(name);
    }
    public static void QOVend() { record("QOVend"); }

    public static void postFacebook(String text) { record("postFacebook", text); }
    public static void showLeaderboard() { record("showLeaderboard"); }
    public static void showAchievements() { record("showAchievements"); }
    public static void showDashboard() { record("showDashboard"); }
    public static void submitData() { record("submitData"); }
    public static void logoutUser() { record("logoutUser"); }
    public static boolean isUserLoggedIn() { record("isUserLoggedIn"); return loggedIn; }
    public static void postScore(String score) { record("postScore", score); }
    public static void updateAchievementPercentage(String id, float percent) {
        record("updateAchievementPercentage", id, percent);
    }
    public static void unlockAchievement(String id) { record("unlockAchievement", id); }
}
