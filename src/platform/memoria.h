#pragma once

namespace kadrel {

// Hands the heap's free pages back to the system. After a large piece of work
// is let go (a report of thousands of pages, a workbook) the allocator would
// otherwise keep them in the process for the rest of its life.
void DevolveMemoriaLivre();

} // namespace kadrel
