package com.hlk.qov;

/** A host activity that has none of the methods the bridges call. */
public final class QOVActivity {
    private QOVActivity() {}
}
