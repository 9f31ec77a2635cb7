#pragma once
// The process's memory as the system sees it.
namespace engine {

/// Hands the pages of freed memory back to the system. The allocator keeps them otherwise, in
/// an arena per thread that allocated them, and after a burst of big short-lived buffers (a
/// song mixed, pictures rasterised) they add up to megabytes of the process's peak. It walks
/// every arena, so it belongs off the frame.
void releaseFreedMemory();

}  // namespace engine
