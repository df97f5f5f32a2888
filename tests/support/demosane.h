#pragma once

#include "platform/result.h"

namespace vellumo::test {

/// Points SANE at the shipped demo scanner (the test backend) for this process, as
/// `--demo-scanner` does, and keeps the backend loaded so leak reports can name it. Fails once
/// SANE is running or when the demo folder is missing.
Result<QString> useDemoSane();

} // namespace vellumo::test
