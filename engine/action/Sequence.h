#pragma once
// Runs actions one after the other; time left over by one passes to the next within a frame.

#include "engine/action/ActionInterval.h"

#include <type_traits>
#include <vector>

namespace ht {

class Sequence : public ActionInterval {
public:
    /// Sequence::create(a, b, c, nullptr): the actions up to the first null.
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> actions;
        bool ended = false;
        collect(actions, ended, first);
        (collect(actions, ended, rest), ...);
        return create(actions);
    }
    /// The actions in order (nulls skipped).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    /// The reversed actions in reverse order.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    void abandon() override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return _actions; }

    ~Sequence() override;

protected:
    Sequence() = default;

    template <typename T>
    static void collect(std::vector<FiniteTimeAction*>& out, bool& ended, T item) {
        if constexpr (std::is_pointer_v<T>) {
            if (ended || item == nullptr) { ended = true; return; }
            out.push_back(item);
        } else {
            // A trailing nullptr or NULL ends the list.
            ended = true;
        }
    }

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<double> _starts; // start time of each action, seconds
    size_t _current = 0;         // index of the action now running
    bool _currentStarted = false;
};

} // namespace ht
