#pragma once
// How the process's allocator treats large blocks.

namespace os {

// Blocks of up to 32 MiB come from the heap and freed memory stays there up to
// 64 MiB, instead of every block above 128 KiB being mapped at allocation and
// unmapped when freed. Writing a PDF page allocates and frees buffers of
// hundreds of kilobytes, page after page; fresh mappings fault in every 4 KiB
// they touch. Called once at start-up, before the work begins.
void KeepLargeBlocks();

} // namespace os
