#pragma once

namespace kadrel {
class CUBOAPRESENTACAO;
}

namespace kadrel::demo {

// The dynamic-report viewer loaded, as a sales screen of the suite would
// load it, with the demo company's coupon sales by branch, day and product
// (not shown; it deletes itself when closed); nullptr when the sales cannot
// be read. Needs the shared connection open.
CUBOAPRESENTACAO* AbreCubo();

} // namespace kadrel::demo
