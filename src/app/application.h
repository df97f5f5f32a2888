#pragma once

namespace vellumo {

/// Process entry: options, toolkit set-up, the main window and the event loop.
int runApplication(int argc, char** argv);

} // namespace vellumo
