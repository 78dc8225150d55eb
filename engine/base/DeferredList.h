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
//   - the listed elements never move, so a reference to the element being
//     visited stays good across its call-back (one to a waiting element holds
//     only until the next add).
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
        if (depth_ > 0) pending_.push_back({std::move(value), kLive});
        else place(std::move(value));
    }

    // element: a reference got from this list (a walk, findIf, forEach).
    // Removing an element twice, or one not in the list, does nothing.
    void remove(const T& element) {
        Entry* e = entryOf(element);
        if (!e || e->state != kLive) return;
        ++depth_;
        mark(*e);
        endWalk();
    }

    bool isRemoved(const T& element) const {
        const Entry* e = const_cast<DeferredList*>(this)->entryOf(element);
        return !e || e->state != kLive;
    }

    // Removes every live element matching pred; returns how many.
    template <class Pred>
    size_t removeIf(Pred pred) {
        size_t n = 0;
        ++depth_;
        for (std::vector<Entry>* part : {&items_, &pending_})
            for (size_t i = 0; i < part->size(); ++i) {
                Entry& e = (*part)[i];
                if (e.state == kLive && pred(std::as_const(e.value))) mark(e), ++n;
            }
        endWalk();
        return n;
    }

    void clear() {
        removeIf([](const T&) { return true; });
    }

    // The first live element matching pred, listed ones before waiting ones.
    template <class Pred>
    T* findIf(Pred pred) {
        for (std::vector<Entry>* part : {&items_, &pending_})
            for (Entry& e : *part)
                if (e.state == kLive && pred(std::as_const(e.value))) return &e.value;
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
        for (std::vector<Entry>* part : {&items_, &pending_})
            for (size_t i = 0; i < part->size(); ++i)
                if ((*part)[i].state == kLive) f((*part)[i].value);
        endWalk();
    }
    template <class F>
    void forEach(F&& f) const {
        for (const std::vector<Entry>* part : {&items_, &pending_})
            for (const Entry& e : *part)
                if (e.state == kLive) f(e.value);
    }

    // Live elements, waiting ones included.
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Positions count every entry, listed ones first, then waiting ones,
    // removed ones too. In a list without a Before order an element's
    // position holds until a removed element before it is swept (waiting ones
    // join at the end). The position of the next add is entryCount().
    size_t entryCount() const { return items_.size() + pending_.size(); }
    T& atPosition(size_t position) {
        return position < items_.size() ? items_[position].value : pending_[position - items_.size()].value;
    }

    class Walk {
    public:
        class iterator {
        public:
            T& operator*() const { return list_->items_[i_].value; }
            T* operator->() const { return &list_->items_[i_].value; }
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
                while (i_ < end_ && list_->items_[i_].state != kLive) ++i_;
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
    enum State : unsigned char {
        kLive,
        kRemoved,
        kMoved,  // a waiting entry already emptied by the settling
    };
    struct Entry {
        T value;
        State state;
    };

    void mark(Entry& e) {
        e.state = kRemoved;
        --live_;
        anyRemoved_ = true;
    }

    // The entry holding element, found from its address: every entry holds
    // its value at the same offset.
    Entry* entryOf(const T& element) {
        const char* p = reinterpret_cast<const char*>(&element);
        std::less<const char*> before;
        for (std::vector<Entry>* part : {&items_, &pending_}) {
            if (part->empty()) continue;
            const char* first = reinterpret_cast<const char*>(&part->front().value);
            const char* last = reinterpret_cast<const char*>(&part->back().value);
            if (before(p, first) || before(last, p)) continue;
            const auto offset = static_cast<size_t>(p - first);
            if (offset % sizeof(Entry) != 0) return nullptr;
            return &(*part)[offset / sizeof(Entry)];
        }
        return nullptr;
    }

    void place(T&& value) {
        if constexpr (std::is_void_v<Before>) {
            items_.push_back({std::move(value), kLive});
        } else {
            // After its equals: equal keys keep the order they were added in.
            auto at = std::upper_bound(items_.begin(), items_.end(), value,
                                       [](const T& v, const Entry& e) { return Before{}(v, e.value); });
            items_.insert(at, Entry{std::move(value), kLive});
        }
    }

    void endWalk() {
        if (--depth_ > 0) return;
        // Settling moves elements only, and destroys the removed ones one at
        // a time with the list whole and held, so what a destructor does to
        // the list waits for another round.
        while (anyRemoved_ || !pending_.empty()) {
            ++depth_;
            anyRemoved_ = false;
            // Room for all that was there during the walk, removed ones too,
            // so the next frame's like changes fit without allocating.
            items_.reserve(items_.size() + pending_.size());
            // Live ones to the front, in order; the removed ones end up behind.
            size_t w = 0;
            for (size_t r = 0; r < items_.size(); ++r) {
                if (items_[r].state != kLive) continue;
                if (w != r) std::swap(items_[w], items_[r]);
                ++w;
            }
            while (items_.size() > w) {
                [[maybe_unused]] T dead = std::move(items_.back().value);
                items_.pop_back();
            }
            // Waiting ones join; those added from here on wait for the next round.
            const size_t waiting = pending_.size();
            for (size_t i = 0; i < waiting; ++i) {
                if (pending_[i].state != kLive) continue;
                pending_[i].state = kMoved;
                place(std::move(pending_[i].value));
            }
            for (size_t i = 0; i < waiting; ++i) {
                if (pending_[i].state == kMoved) continue;
                pending_[i].state = kMoved;
                [[maybe_unused]] T dead = std::move(pending_[i].value);
            }
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(waiting));
            --depth_;
        }
    }

    std::vector<Entry> items_;
    std::vector<Entry> pending_;  // added during a walk
    size_t live_ = 0;
    int depth_ = 0;
    bool anyRemoved_ = false;
};

}  // namespace eng
