/*
 * Declares a composite action that holds references to its children and drives them side by side.
 * The variadic create gathers its arguments through collect into a vector and hands that to the
 * vector overload, which builds the object.
 */
#pragma once
// Runs actions at the same time; lasts as long as the longest.

#include "engine/action/ActionInterval.h"

#include <type_traits>
#include <vector>

namespace ht {

class Spawn : public ActionInterval {
public:
    /// Spawn::create(a, b, c, nullptr): the actions up to the first null.
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> actions;
        bool ended = false;
        collect(actions, ended, first);
        (collect(actions, ended, rest), ...);
        return create(actions);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);

    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    void abandon() override;

    ~Spawn() override;

protected:
    Spawn() = default;

    // Appends one argument until the list has ended. A literal nullptr has its own non-pointer
    // type and takes the else branch, while a null pointer variable is caught by the comparison.
    // Once ended is set, later arguments are dropped: create(a, nullptr, b) holds just a.
    template <typename T>
    static void collect(std::vector<FiniteTimeAction*>& out, bool& ended, T item) {
        if constexpr (std::is_pointer_v<T>) {
            if (ended || item == nullptr) { ended = true; return; }
            out.push_back(item);
        } else {
            ended = true;
        }
    }

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    // One flag per entry of _actions, at the same index; true once that child was stopped in this
    // run.
    std::vector<bool> _finished;
};

} // namespace ht
