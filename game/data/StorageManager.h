#pragma once
// The single door to the persistent key-value store: one typed write and read per value type.

#include "engine/base/Ref.h"
#include "engine/storage/StoreTransaction.h"

#include <cstdint>
#include <functional>
#include <string>

class StorageManager : public ht::Ref {
  public:
    /// The singleton, created on the first call.
    static StorageManager* getInstance();

    /// Groups the saves of one game step: every save… while a Batch lives is committed together,
    /// once, durably, when the outermost Batch ends (a kill before that leaves none of them).
    /// Reads see the values at once; the write observer still sees each key as it is saved.
    class Batch {
      public:
        Batch() = default;
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        ht::StoreTransaction _transaction;
    };

    /// Store a value; outside a Batch it is on disk when the call returns.
    void saveInt(const char* key, int value);
    /// A time in seconds since the epoch, 64 bits (an int stored as 32 bits reads as it is).
    void saveInt64(const char* key, int64_t value);
    void saveDouble(const char* key, double value);
    void saveBool(const char* key, bool value);
    void saveString(const char* key, std::string value);
    /// The stored value, or 0 / 0.0 / false / "" when the key was never written.
    int loadInt(const char* key);
    int64_t loadInt64(const char* key);
    /// True when the key holds a value that is no int: stored with another type, or a form no
    /// whole number can be read from (a damaged value). False for a missing key.
    bool holdsNonInt(const char* key);
    /// Copies the store's write-ahead log into its file (at each scene change).
    void checkpoint();
    double loadDouble(const char* key);
    bool loadBool(const char* key);
    std::string loadString(const char* key);

    /// Called with the key after every save… (tests and tools watch the order of writes).
    using WriteObserver = std::function<void(const std::string& key)>;
    void setWriteObserver(WriteObserver observer) { _writeObserver = std::move(observer); }

  private:
    StorageManager() = default;
    void written(const char* key);

    WriteObserver _writeObserver;
};
