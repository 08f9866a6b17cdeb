package org.lumox.cpp;

import java.util.ArrayList;
import java.util.List;

/** What the native side called on this test host, one line per call, and switches for a test. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    /** What getDeviceDensity answers. */
    public static float density = 1.5f;
    /** Makes getDeviceDensity throw. */
    public static boolean densityThrows = false;

    private Recorder() {}

    public static synchronized void record(String line) {
        calls.add(line);
    }

    /** Every line since the last drain, joined with newlines; the record is emptied. */
    public static synchronized String drain() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }
}
