#pragma once
// Bridge to the Java side's nend native banners (class "org/lumox/cpp/NendLumoxNativeModule").
// Missing Java methods make the calls no-ops.

class NendLumoxNativeModule {
  public:
    /// The Java class.
    static constexpr const char* kClass = "org/lumox/cpp/NendLumoxNativeModule";

    /// Hands the engine view's scale factors (x, y) to the Java side.
    static void initPara();
    /// Creates a native banner: spot id, API key, style (the Java side's), x, y (design points)
    /// and scale. Sends the current scale factors first.
    static void createBanner(const char* spotId, const char* apiKey, int style, int x, int y, float scale);
    /// Hides (true) or shows (false) the native banner of a spot.
    static void bannerHidden(const char* spotId, bool hidden);
};
