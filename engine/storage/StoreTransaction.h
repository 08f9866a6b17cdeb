#pragma once
// Scoped store transaction: the writes made while it lives are committed together when it ends.

#include "engine/storage/UserDefault.h"

namespace ht {

/// Begins a store transaction when made and commits it when it goes out of scope, unless
/// rollback() (or commit()) ended it first. Nests like UserDefault::beginTransaction. A store
/// closed meanwhile (the driver's kill) has already dropped the transaction; nothing is done then.
class StoreTransaction {
  public:
    StoreTransaction() : _store(UserDefault::getInstance()) {
        _store->beginTransaction();
        _session = _store->sessionId();
    }
    ~StoreTransaction() { commit(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    /// Ends the transaction now, keeping its writes.
    void commit() {
        if (live()) _store->commitTransaction();
        _ended = true;
    }
    /// Ends the transaction now, dropping its writes.
    void rollback() {
        if (live()) _store->rollbackTransaction();
        _ended = true;
    }

  private:
    bool live() const { return !_ended && _store->sessionId() == _session; }

    UserDefault* _store;
    unsigned _session = 0;
    bool _ended = false;
};

} // namespace ht
