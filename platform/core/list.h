// The live list of a game type. It keeps the semantics the game logic relies
// on while it walks its objects:
//  - an object may remove itself or any other object during a walk;
//  - objects appended during a walk are visited by that same walk;
//  - removing an object twice, or one that is in no list, does nothing;
//  - removal never frees an object that something still holds: the list's
//    own reference is released only after the outermost walk has finished,
//    and shared ownership keeps the object alive for every other holder.
// An object is in at most one list at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace plat {

class ListBase;

// Base of everything that lives in a TList: the list's bookkeeping.
class ListNode {
public:
    bool InList() const { return owner_ != nullptr; }

private:
    friend class ListBase;
    template <class T> friend class TList;
    ListBase* owner_ = nullptr;
    size_t slot_ = 0;
};

class ListBase {
protected:
    static ListBase*& Owner(ListNode& n) { return n.owner_; }
    static size_t& Slot(ListNode& n) { return n.slot_; }
};

template <class T>
class TList : public ListBase {
public:
    using Ptr = std::shared_ptr<T>;

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { Clear(); }

    // Appends at the end. An object already in another list leaves that one.
    void Add(const Ptr& obj) {
        if (!obj) return;
        ListNode& n = *obj;
        if (Owner(n) == this) return;
        if (Owner(n)) static_cast<TList<T>*>(Owner(n))->Remove(obj.get());
        Owner(n) = this;
        Slot(n) = items_.size();
        items_.push_back(obj);
        ++live_;
    }

    // Takes the object out; true when it was in this list.
    bool Remove(T* obj) {
        if (!obj) return false;
        ListNode& n = *obj;
        if (Owner(n) != this) return false;
        Owner(n) = nullptr;
        released_.push_back(std::move(items_[Slot(n)]));
        items_[Slot(n)].reset();
        --live_;
        holes_ = true;
        return true;
    }
    bool Remove(const Ptr& obj) { return Remove(obj.get()); }

    bool Contains(const T* obj) const { return obj && obj->ListNode::owner_ == this; }
    size_t Count() const { return live_; }
    bool Empty() const { return live_ == 0; }

    // Visits every object in order, including those appended meanwhile.
    template <class F>
    void ForEach(F&& f) {
        Walk guard(*this);
        for (size_t i = 0; i < items_.size(); ++i) {
            Ptr p = items_[i];  // held for the call: removal cannot free it
            if (p) f(p);
        }
    }

    // The same walk handing out the objects themselves, without taking a
    // reference per visit: for the walks that only look at every object (a
    // type's neighbours, every shot), where that count is most of their
    // cost. It is as safe as ForEach: an object removed meanwhile stays
    // alive until the walk ends, and objects appended are visited.
    template <class F>
    void ForEachObject(F&& f) {
        Walk guard(*this);
        for (size_t i = 0; i < items_.size(); ++i) {
            T* p = items_[i].get();
            if (p) f(*p);
        }
    }

    // The objects now in the list, in order (a snapshot).
    std::vector<Ptr> Snapshot() const {
        std::vector<Ptr> out;
        out.reserve(live_);
        for (const Ptr& p : items_)
            if (p) out.push_back(p);
        return out;
    }
    Ptr First() const {
        for (const Ptr& p : items_)
            if (p) return p;
        return nullptr;
    }
    Ptr Last() const {
        for (size_t i = items_.size(); i-- > 0;)
            if (items_[i]) return items_[i];
        return nullptr;
    }

    // Removes every object.
    void Clear() {
        for (Ptr& p : items_)
            if (p) {
                Owner(*p) = nullptr;
                released_.push_back(std::move(p));
            }
        if (walking_ == 0) {
            items_.clear();
            holes_ = false;
        } else {
            holes_ = true;  // a walk in progress still visits what is appended
        }
        live_ = 0;
    }

    // Drops the references to removed objects now, outside any walk. Walks do
    // this by themselves when they finish.
    void Collect() {
        if (walking_ == 0) Settle();
    }

private:
    struct Walk {
        explicit Walk(TList& l) : list(l) {
            if (list.walking_++ == 0 && list.holes_) list.Compact();
        }
        ~Walk() {
            if (--list.walking_ == 0) list.Settle();
        }
        TList& list;
    };

    // Closes the gaps left by removals; only ever outside every walk.
    void Compact() {
        {
            size_t out = 0;
            for (size_t i = 0; i < items_.size(); ++i) {
                if (!items_[i]) continue;
                if (out != i) items_[out] = std::move(items_[i]);
                Slot(*items_[out]) = out;
                ++out;
            }
            items_.resize(out);
            holes_ = false;
        }
    }

    // Compacts and drops the list's references to removed objects.
    void Settle() {
        if (holes_) Compact();
        if (!released_.empty()) {
            std::vector<Ptr> drop;
            drop.swap(released_);  // destructors may touch this list again
        }
    }

    std::vector<Ptr> items_;
    std::vector<Ptr> released_;
    size_t live_ = 0;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace plat
