#pragma once
// The saved game in the browser: the store file lives in Emscripten's IDBFS folder, and each
// durable commit is copied to IndexedDB before the next frame runs.

namespace ht::web {

/// The page's script (save.js) mounts IDBFS at kFolder, loads it and decides whether this tab
/// owns the save (one tab at a time). Commits mark the store dirty; flush() starts the copy to
/// IndexedDB, and frames wait while isBusy() so nothing drawn afterwards runs ahead of the save.
class WebSave {
  public:
    static constexpr const char* kFolder = "/save";
    static constexpr const char* kStoreFile = "/save/honeytale.db";

    /// A commit was made (the store's commit listener).
    static void markDirty() { _dirty = true; }
    /// Starts copying to IndexedDB when something was committed since the last copy.
    static void flush();
    /// A copy is under way or due: the next frame waits.
    static bool isBusy();
    /// False in a tab that plays without saving (another tab has the save, or no IndexedDB).
    static bool ownsSave();

  private:
    static bool _dirty;
};

} // namespace ht::web
