#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// A list that may be changed while it is walked, by the walker's own call-backs
// or by anything they set off (the action, timer and listener lists).
//
// While a walk is on (walks nest; a walk is the object walk() returns):
//   - add() puts the element in a waiting list; it joins the list when the
//     outermost walk ends, so no walk sees an element added during it;
//   - remove() marks the element; no walk visits it again, and it is swept
//     (destroyed) when the outermost walk ends;
//   - the elements themselves never move, so a reference to the element being
//     visited stays good across its call-back.
// Outside a walk both take effect at once. Lookups (findIf, forEach, size) see
// waiting elements and skip removed ones. The order is stable: elements keep
// the order in which they were added, or, with a Before order, are placed
// after their equals. Sweeping keeps its buffers, so a list whose size settles
// allocates nothing more. An element's destructor may change the list (a
// listener's call-back holding the last reference to a node, say): what it does
// waits for one more settling round.
template <class T, class Before = void>
class DeferredList {
public:
    class Walk;

    DeferredList() = default;
    DeferredList(const DeferredList&) = delete;
    DeferredList& operator=(const DeferredList&) = delete;
    DeferredList(DeferredList&&) noexcept = default;
    DeferredList& operator=(DeferredList&&) noexcept = default;

    // Visits the elements present when it starts, in order, skipping those
    // removed meanwhile. Use it in a range-for; changes wait until the
    // outermost walk ends.
    Walk walk() { return Walk(*this); }
    bool isWalking() const { return depth_ > 0; }

    void add(T value) {
        ++live_;
        if (depth_ > 0) {
            pending_.push_back(std::move(value));
            pendingRemoved_.push_back(0);
        } else {
            place(std::move(value));
        }
    }

    // element: a reference got from this list (a walk, findIf, forEach).
    // Removing an element twice, or one not in the list, does nothing.
    void remove(const T& element) {
        unsigned char* flag = flagOf(element);
        if (!flag || *flag) return;
        ++depth_;
        mark(*flag);
        endWalk();
    }

    bool isRemoved(const T& element) const {
        const unsigned char* flag = const_cast<DeferredList*>(this)->flagOf(element);
        return !flag || *flag;
    }

    // Removes every live element matching pred; returns how many.
    template <class Pred>
    size_t removeIf(Pred pred) {
        size_t n = 0;
        ++depth_;
        for (size_t i = 0; i < items_.size(); ++i)
            if (!removed_[i] && pred(std::as_const(items_[i]))) mark(removed_[i]), ++n;
        for (size_t i = 0; i < pending_.size(); ++i)
            if (!pendingRemoved_[i] && pred(std::as_const(pending_[i]))) mark(pendingRemoved_[i]), ++n;
        endWalk();
        return n;
    }

    void clear() {
        removeIf([](const T&) { return true; });
    }

    // The first live element matching pred, listed ones before waiting ones.
    template <class Pred>
    T* findIf(Pred pred) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (!removed_[i] && pred(std::as_const(items_[i]))) return &items_[i];
        for (size_t i = 0; i < pending_.size(); ++i)
            if (!pendingRemoved_[i] && pred(std::as_const(pending_[i]))) return &pending_[i];
        return nullptr;
    }
    template <class Pred>
    const T* findIf(Pred pred) const {
        return const_cast<DeferredList*>(this)->findIf(pred);
    }

    // Every live element, waiting ones included. f may remove elements but
    // must not add any.
    template <class F>
    void forEach(F&& f) {
        ++depth_;
        for (size_t i = 0; i < items_.size(); ++i)
            if (!removed_[i]) f(items_[i]);
        for (size_t i = 0; i < pending_.size(); ++i)
            if (!pendingRemoved_[i]) f(pending_[i]);
        endWalk();
    }
    template <class F>
    void forEach(F&& f) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (!removed_[i]) f(items_[i]);
        for (size_t i = 0; i < pending_.size(); ++i)
            if (!pendingRemoved_[i]) f(pending_[i]);
    }

    // Live elements, waiting ones included.
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    class Walk {
    public:
        class iterator {
        public:
            T& operator*() const { return list_->items_[i_]; }
            T* operator->() const { return &list_->items_[i_]; }
            iterator& operator++() {
                ++i_;
                skipRemoved();
                return *this;
            }
            bool operator==(const iterator& o) const { return i_ == o.i_; }
            bool operator!=(const iterator& o) const { return i_ != o.i_; }

        private:
            friend class Walk;
            iterator(DeferredList* list, size_t i, size_t end) : list_(list), i_(i), end_(end) { skipRemoved(); }
            void skipRemoved() {
                while (i_ < end_ && list_->removed_[i_]) ++i_;
            }
            DeferredList* list_;
            size_t i_, end_;
        };

        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() { list_.endWalk(); }
        iterator begin() { return iterator(&list_, 0, end_); }
        iterator end() { return iterator(&list_, end_, end_); }

    private:
        friend class DeferredList;
        explicit Walk(DeferredList& list) : list_(list), end_(list.items_.size()) { ++list_.depth_; }
        DeferredList& list_;
        size_t end_;
    };

private:
    void mark(unsigned char& flag) {
        flag = 1;
        --live_;
        anyRemoved_ = true;
    }

    unsigned char* flagOf(const T& element) {
        const T* p = &element;
        std::less<const T*> before;
        if (!items_.empty() && !before(p, items_.data()) && before(p, items_.data() + items_.size()))
            return &removed_[static_cast<size_t>(p - items_.data())];
        if (!pending_.empty() && !before(p, pending_.data()) && before(p, pending_.data() + pending_.size()))
            return &pendingRemoved_[static_cast<size_t>(p - pending_.data())];
        return nullptr;
    }

    void place(T&& value) {
        if constexpr (std::is_void_v<Before>) {
            items_.push_back(std::move(value));
            removed_.push_back(0);
        } else {
            // After its equals: equal keys keep the order they were added in.
            auto at = std::upper_bound(items_.begin(), items_.end(), value, Before{});
            const auto offset = at - items_.begin();
            items_.insert(at, std::move(value));
            removed_.insert(removed_.begin() + offset, 0);
        }
    }

    void endWalk() {
        if (--depth_ > 0) return;
        // Settling moves elements only; what their destructors do (they run
        // last, with the list held) waits for another round.
        while (anyRemoved_ || !pending_.empty()) {
            ++depth_;
            anyRemoved_ = false;
            size_t w = 0;
            for (size_t r = 0; r < items_.size(); ++r) {
                if (removed_[r]) {
                    dead_.push_back(std::move(items_[r]));
                } else {
                    if (w != r) items_[w] = std::move(items_[r]);
                    ++w;
                }
            }
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(w), items_.end());
            removed_.assign(w, 0);
            // Waiting elements join; any added from here on wait for the next round.
            for (size_t i = 0; i < pending_.size(); ++i) {
                if (pendingRemoved_[i]) dead_.push_back(std::move(pending_[i]));
                else place(std::move(pending_[i]));
            }
            pending_.clear();
            pendingRemoved_.clear();
            dead_.clear();
            --depth_;
        }
    }

    std::vector<T> items_;
    std::vector<unsigned char> removed_;  // parallel to items_
    std::vector<T> pending_;              // added during a walk
    std::vector<unsigned char> pendingRemoved_;
    std::vector<T> dead_;  // swept, destroyed once the list is whole again
    size_t live_ = 0;
    int depth_ = 0;
    bool anyRemoved_ = false;
};

}  // namespace eng
