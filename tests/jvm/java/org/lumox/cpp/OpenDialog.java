package org.lumox.cpp;

/** The dialogs: the review dialog keeps its listener so a test can press one of its buttons. */
public final class OpenDialog {
    private static JavaNativeListener reviewListener;

    private OpenDialog() {}

    public static void openReview(String text, String b1, String b2, String b3, JavaNativeListener listener) {
        Recorder.record("openReview " + text + " | " + b1 + " | " + b2 + " | " + b3 + " | " + listener.handle);
        reviewListener = listener;
    }

    public static void open(String text) {
        Recorder.record("open " + text);
    }

    /** Presses a button of the open review dialog: the listener reports the answer. */
    public static void pressReview(int answer) {
        JavaNativeListener listener = reviewListener;
        reviewListener = null;
        if (listener != null) listener.answer(answer);
    }
}
