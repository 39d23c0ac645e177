#pragma once

// A bound method: an object together with one of its methods, called later with the object
// that raised the event as `Sender`. Windows keep such values in fields (a button's click
// handler) and may capture and replace them.

#include <functional>

class QObject;

namespace r10::framework {

using NotifyEvent = std::function<void(QObject* Sender)>;

// Binds `method` of `object`. A virtual method is dispatched when the event is raised, so a
// derived window's override is the one that runs.
template <class Object, class Base>
NotifyEvent Bind(Object* object, void (Base::*method)(QObject*)) {
    return [object, method](QObject* sender) { (object->*method)(sender); };
}

} // namespace r10::framework
