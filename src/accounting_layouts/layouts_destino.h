#pragma once

namespace kadrel {

// Writers of the accounting systems other than Morvane, fed by the
// accounting-movement form.

} // namespace kadrel
