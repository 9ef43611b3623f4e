#pragma once

#include <QEvent>
#include <QKeyEvent>

// For windows that act when a key is released: true for the release that acts (not an
// auto-repeat). Its press is taken without acting. The application's key router never
// delivers a release whose press went to another window, so the Enter that closed a
// message box or another window cannot act here.
inline bool Soltou(QEvent* event) {
    return event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat();
}
