/*
 * Passes typed reads and writes through to ht::UserDefault and, after each write, hands the key to
 * an optional observer. The object keeps no values of its own, so two reads of a key differ only
 * if the store changed. It is built on first use and dropped by a process-reset hook, after which
 * the next getInstance() builds and registers anew.
 */
#include "game/data/StorageManager.h"

#include "engine/base/ProcessReset.h"
#include "engine/storage/UserDefault.h"

namespace {
StorageManager* s_instance = nullptr;
}

StorageManager* StorageManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new StorageManager();
        // Clearing the pointer matters as much as the release: without it getInstance() would go
        // on handing out the released object. An observer set on the old instance does not carry
        // over to the new one.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

// Each set… call of the store is one durable commit when it returns (or part of the Batch's one
// commit): the log is synced at the commit. No checkpoint after it; that only added syncs.
void StorageManager::saveInt(const char* key, int value) {
    ht::UserDefault::getInstance()->setIntegerForKey(key, value);
    written(key);
}

void StorageManager::saveInt64(const char* key, int64_t value) {
    ht::UserDefault::getInstance()->setInteger64ForKey(key, value);
    written(key);
}

void StorageManager::saveDouble(const char* key, double value) {
    ht::UserDefault::getInstance()->setDoubleForKey(key, value);
    written(key);
}

void StorageManager::saveBool(const char* key, bool value) {
    ht::UserDefault::getInstance()->setBoolForKey(key, value);
    written(key);
}

void StorageManager::saveString(const char* key, std::string value) {
    ht::UserDefault::getInstance()->setStringForKey(key, value);
    written(key);
}

void StorageManager::written(const char* key) {
    // Calling an empty std::function throws, so the test is needed whenever no observer is set.
    if (_writeObserver) _writeObserver(key);
}

int StorageManager::loadInt(const char* key) {
    return ht::UserDefault::getInstance()->getIntegerForKey(key);
}

int64_t StorageManager::loadInt64(const char* key) {
    return ht::UserDefault::getInstance()->getInteger64ForKey(key);
}

bool StorageManager::holdsNonInt(const char* key) {
    ht::UserDefault* store = ht::UserDefault::getInstance();
    // The key test comes first, so a missing key gives false whatever holdsInteger() would answer
    // for it.
    return store->hasKey(key) && !store->holdsInteger(key);
}

void StorageManager::checkpoint() {
    ht::UserDefault::getInstance()->flush();
}

double StorageManager::loadDouble(const char* key) {
    return ht::UserDefault::getInstance()->getDoubleForKey(key);
}

bool StorageManager::loadBool(const char* key) {
    return ht::UserDefault::getInstance()->getBoolForKey(key);
}

std::string StorageManager::loadString(const char* key) {
    return ht::UserDefault::getInstance()->getStringForKey(key);
}
