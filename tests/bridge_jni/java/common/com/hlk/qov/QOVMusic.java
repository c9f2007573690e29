package com.hlk.qov;

/**
 * The Java side of the music preload report, as the game's host has it, plus
 * what the tests need: loading the game library the way a host does, and
 * reporting from a thread of Java's own.
 */
public final class QOVMusic {
    public native void nativePreloadComplete(String name);

    /** Loads libquovana through this class's loader, so its natives resolve. */
    public static void load(String path) {
        System.load(path);
    }

    /** Reports a finished preload from a new Java thread, as a host's loader would. */
    public static Thread reportFromNewThread(final String name) {
        Thread thread = new Thread(new Runnable() {
            @Override
            public void run() {
                new QOVMusic().nativePreloadComplete(name);
            }
        }, "preload-report");
        thread.start();
        return thread;
    }

    public static void reportAndWait(String name) throws InterruptedException {
        reportFromNewThread(name).join();
    }
}
