// TObject, the base of every game type, and the helpers for a type's live list.
#pragma once

#include <memory>

#include "platform/core/list.h"

// Position and motion in virtual-screen pixels; speeds are added per tick
// times Delta; Direction is in degrees. Type-level operations (UpdateAll and
// the rest) are static members of each type, called through its prototype.
class TObject : public plat::ListNode, public std::enable_shared_from_this<TObject> {
public:
    virtual ~TObject() = default;

    float X = 0.0f;
    float Y = 0.0f;
    float XSpeed = 0.0f;
    float YSpeed = 0.0f;
    float Direction = 0.0f;

    static int UpdateAll() { return 0; }
    // One tick of this object.
    virtual int Update() { return 0; }
    // Takes the object out of its type's list; calling it again does nothing.
    virtual int Destroy() { return 0; }
};

// A shared pointer to this object as its own type, for adding it to a list.
template <class T>
std::shared_ptr<T> SelfPtr(T* obj) {
    return std::static_pointer_cast<T>(obj->shared_from_this());
}

// Calls Update on every live object of a list; objects may leave the list
// (or add others) while it runs.
template <class T>
void UpdateList(plat::TList<T>& list) {
    list.ForEach([](const std::shared_ptr<T>& obj) { obj->Update(); });
}

// The live list of a type and the type-level walks every effect, cell and
// backdrop object shares. A type derives from TListed<itself> (on TObject) or,
// for the small effects made by the thousand, TListed<itself, plat::ListNode>,
// and writes only its own Update and drawing; a type that must let go of
// something as it leaves hides Destroy with its own, and DestroyAll calls
// that one.
template <class T, class Base = TObject>
class TListed : public Base {
public:
    static inline plat::TList<T> List;

    // One tick of every live object of the type (from the world update).
    static int UpdateAll() {
        UpdateList(List);
        return 0;
    }
    // Takes the object out of its type's list; calling it again does nothing.
    int Destroy() {
        List.Remove(static_cast<T*>(this));
        return 0;
    }
    // Every object leaves the list through its type's Destroy (a new run).
    static void DestroyAll() {
        List.ForEach([](const std::shared_ptr<T>& obj) { obj->Destroy(); });
    }
};
