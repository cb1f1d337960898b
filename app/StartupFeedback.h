#pragma once

#include "core/platform/SingleInstance.h"

class QWindow;

// A desktop shows that a program is starting (a busy pointer, a launching entry in its task bar)
// from the launch until the program says that its window is there. A later launch that the
// running instance answers opens no window of its own: the running instance ends that launch's
// feedback in its place and brings its window forward with the identity the launch was given,
// which the window manager's focus rules accept as the user's request.
//
// Threading: the main thread, with the application object's window system.
namespace StartupFeedback {

// Shows, raises and activates `window` for the launch `launch`: under X11, with the launch's
// startup id on the window and the startup-notification "remove" message for it; under Wayland,
// with its activation token.
void raiseFor(QWindow *window, const SingleInstance::StartupIdentity &launch);

// The startup-notification message that ends the sequence `startupId`, its value quoted where
// the protocol asks for it.
QByteArray removeMessage(const QByteArray &startupId);

} // namespace StartupFeedback
