package com.hlk.qov;

/**
 * A host activity whose methods have the bridges' names but not their
 * signatures: other argument or result types, an argument missing or extra,
 * or an instance method where a static one is wanted. Every lookup fails.
 */
public final class QOVActivity {
    private QOVActivity() {}

    public static void setQOVSoundVolume(double volume) {}
    public static double getQOVSoundVolume() { return 0.25; }
    public static void stopQOVSound(CharSequence name) {}
    public static void playQOVSound(String name, int priority) {}
    public static void preloadQOVSound() {}
    public static void setQOVMusicVolume(int volume) {}
    public static int getQOVMusicVolume() { return 1; }
    public static int isQOVMusicPlaying(String name) { return 1; }
    public void rewindQOVMusic(String name) {}
    public static boolean resumeQOVMusic(String name) { return true; }
    public static void pauseQOVMusic(String[] names) {}
    public static void stopQOVMusic(String name, boolean unload) {}
    public static void unloadQOVMusic(Object name) {}
    public static void playQOVMusic(String name) {}
    public static void preloadQOVMusicAsync(String name, Runnable done) {}
    public void QOVend() {}

    public static void postFacebook(byte[] text) {}
    public static void showLeaderboard(String name) {}
    public static String showAchievements() { return ""; }
    public void showDashboard() {}
    public static int submitData() { return 0; }
    public static void logoutUser(boolean everywhere) {}
    public static Boolean isUserLoggedIn() { return Boolean.TRUE; }
    public static void postScore(long score) {}
    public static void updateAchievementPercentage(String id, double percent) {}
    public static void unlockAchievement(int id) {}
}
