#include "game/data/StorageManager.h"

#include "engine/base/ProcessReset.h"
#include "engine/storage/UserDefault.h"

namespace {
StorageManager* s_instance = nullptr;
}

StorageManager* StorageManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new StorageManager();
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

// Each set… call of the store is already committed when it returns; flush() then only folds the
// write-ahead log into the file, which keeps it short for a phone that is killed at any moment.
void StorageManager::saveInt(const char* key, int value) {
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
    written(key);
}

void StorageManager::saveDouble(const char* key, double value) {
    auto* store = ht::UserDefault::getInstance();
    store->setDoubleForKey(key, value);
    store->flush();
    written(key);
}

void StorageManager::saveBool(const char* key, bool value) {
    auto* store = ht::UserDefault::getInstance();
    store->setBoolForKey(key, value);
    store->flush();
    written(key);
}

void StorageManager::saveString(const char* key, std::string value) {
    auto* store = ht::UserDefault::getInstance();
    store->setStringForKey(key, value);
    store->flush();
    written(key);
}

void StorageManager::written(const char* key) {
    if (_writeObserver) _writeObserver(key);
}

int StorageManager::loadInt(const char* key) {
    return ht::UserDefault::getInstance()->getIntegerForKey(key);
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
